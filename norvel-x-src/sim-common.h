// sim-common: the simulation clock's midnight roll-over and year wrap (the calendar rules are
// sim-calendar's), the per-step schedules, controls and controlled temperatures, and the
// steady initialisation every run performs before any transient phase.
#ifndef NORVEL_SIM_COMMON_H
#define NORVEL_SIM_COMMON_H

#include <cstdint>

#include "sim-calendar.h"
#include "step-changes.h"

/* Contaminant steps of the steady initialisation, filled in by the transport module; a null
 * entry is a step that does not apply to the run (no such system). */
struct SimMfOps {
  void (*nonTraceGas)(void);     // normalise non-trace mass fractions, node gas constants
  void (*nonTraceSteady)(void);  // fill, set up and solve the steady non-trace system
  void (*nonTraceInit)(void);    // fill the non-trace system with the initial state
  int (*traceSteady)(void);      // fill (and for sim_mf 1 solve, returning 1) the trace system
  void (*steadyResults)(void);   // other result writers of a steady run (database, SRF, ACH, AGE)
  void (*schedules)(int dayType, int32_t t);  // schedules start their day and are evaluated at t
  void (*occupancy)(int dayType, int32_t t, float dt);  // exposures: zones' occupancy over the step
  void (*endOfDay)(void);        // end-of-day outputs other than the SIM day summary
  int (*restartRead)(void);      // restart record: 0 restored, 1 not used
  void (*startMasses)(void);     // the systems' air masses the first step starts from: the nodes'
};
/* The table of the run's mode (sim-ops); an empty one until the driver chooses. */
extern const SimMfOps *simMfOps;

/* Moves the clock to 00:00 of the next day (day 365 wraps to 1 and the time-series inputs
 * are read again from their start); with output the day's summary before and the 00:00
 * record after. Returns what the time loop must count as changed: everything at the year's
 * wrap (the inputs' rows and the value files' nodes are made anew), else nothing. */
unsigned sim_next_day(int output);
/* Schedules, controls, occupancy and controlled node temperatures at time of day t (s).
 * Returns the changes it made to the airflow state (STEP_CONTROLS | STEP_DENSITIES when a
 * driven temperature set a density), else 0; the list of driven nodes is kept between the
 * steps of the loop while the structure holds. */
unsigned sim_step_controls(int32_t t, float dt, int output, const StepChanges &ch = StepChanges::outside());
/* The schedules alone (no control or occupancy step) at time of day t of a day of calendar
 * cal, as sim_step_controls reads them. */
void sim_step_schedules(const SimCalendar &cal, int32_t t);
/* Steady initialisation; steady set: the run's one set of results is written. */
void sim_init_steady(int steady);
/* 0 when the run starts from the restart file, 1 when not. */
int sim_init_restart(void);

/* Ideal gas test of the steady passes: |rho R T - (P + Pb)| <= 2.220446049250313e-14 rho R T
 * at every node. */
int sim_gas_law_holds(void);

#endif
