// sim-common: the simulation clock's rules (elapsed time, midnight roll-over, year wrap,
// day types), the per-step schedules, controls and controlled temperatures, and the steady
// initialisation every run performs before any transient phase.
#ifndef NORVEL_SIM_COMMON_H
#define NORVEL_SIM_COMMON_H

#include <cstdint>

/* The calendar of the current day (the clock itself is simClock, simulate). */
struct SimCalendar {
  int dayType;   // 1..12: 1..7 the days of the week, higher values special days
  int weekday;   // 1..7, from the weather file
  int dst;       // daylight saving in effect (weather file), else 0
};
extern SimCalendar simCal;

/* Contaminant steps of the steady initialisation, filled in by the transport module; a null
 * entry is a step that does not apply to the run (no such system). */
struct SimMfOps {
  void (*nonTraceGas)(void);     // normalise non-trace mass fractions, node gas constants
  void (*nonTraceSteady)(void);  // fill, set up and solve the steady non-trace system
  void (*nonTraceInit)(void);    // fill the non-trace system with the initial state
  int (*traceSteady)(void);      // fill (and for sim_mf 1 solve, returning 1) the trace system
  void (*steadyResults)(void);   // other result writers of a steady run (database, SRF, ACH, AGE)
  void (*schedules)(int dayType, int32_t t);  // schedules start their day and are evaluated at t
  void (*occupancy)(int dayType, int32_t t);  // exposures: zones' occupancy
  void (*endOfDay)(void);        // end-of-day outputs other than the SIM day summary
  int (*restartRead)(void);      // restart record: 0 restored, 1 not used
};
/* The table of the run's mode (sim-ops); an empty one until the driver chooses. */
extern const SimMfOps *simMfOps;

/* The calendar of the start day: the weather file's day tables when it is open, else the
 * steady weather's day type (run lists). Called once the first inputs are read. */
void sim_calendar_start(void);
/* With the weather file open: the clock's day type from its day table, the weekday and
 * daylight-saving flag as its reader last set them (after it has read the clock's day). */
void sim_calendar_weather(void);
/* The end of a run that starts on startDay: an end at 00:00 of another day is 24:00 of the
 * day before, where the transient loop stops; any other end is kept. The loop, the SIM
 * header and the restart header all take the run's end from here. */
void sim_run_end(int startDay, int *endDay, int32_t *endTime);
/* Seconds from (day, time) to the clock's day and step end time, across the year end. */
int32_t sim_elapsed(int day, int32_t time);
/* Moves the clock to 00:00 of the next day (day 365 wraps to 1 and the time-series inputs
 * are read again from their start); with output the day's summary before and the 00:00
 * record after. */
void sim_next_day(int output);
/* Schedules, controls, occupancy and controlled node temperatures at time of day t (s). */
void sim_step_controls(int32_t t, int output);
/* Steady initialisation; steady set: the run's one set of results is written. */
void sim_init_steady(int steady);
/* 0 when the run starts from the restart file, 1 when not. */
int sim_init_restart(void);

struct AfMat;
/* The airflow solve of the run: SolveAf at reciprocal time step rdt (1/s; 0 steady), then
 * a solve that stopped at the iteration limit reported (WARNING with the failing nodes the
 * first time, a log line afterwards; in dialog mode the user may stop the run or ignore
 * further failures), then every result checked finite (FATAL otherwise), then the balance
 * of every node the fill isolated checked at m->relcnvg (FATAL naming the worst: its held
 * pressure cannot balance it). Returns the Newton iterations. */
int sim_solve_af(AfMat *m, float rdt);
/* The report of a solve that did not converge at relcnvg (sim_solve_af). */
void sim_af_not_converged(const AfMat *m, float relcnvg);

/* Ideal gas test of the steady passes: |rho R T - (P + Pb)| <= 2.220446049250313e-14 rho R T
 * at every node. */
int sim_gas_law_holds(void);

#endif
