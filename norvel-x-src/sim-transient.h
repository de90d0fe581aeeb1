// sim-transient: the transient loop (sim_transient), the work of one time step in its fixed
// order (sim_step), cyclic runs (sim_cyclic), the user polls between steps, and the end of a
// day and of a run. The clock's roll-over and the step controls are sim-common's; the result
// writers, integrators and the bridge of other modules are reached through simLoopOps.
#ifndef NORVEL_SIM_TRANSIENT_H
#define NORVEL_SIM_TRANSIENT_H

#include <cstdint>

#include "step-changes.h"

/* What the loop calls in modules that may be absent from a build or a run; a null entry is a
 * step that does not apply. */
struct SimLoopOps {
  int (*bridgeState)(void);       // 0 no bridge, 1 lost or ending, 2 connected and started
  void (*bridgeExchange)(void);   // the step's exchange with the controller
  unsigned (*stsStep)(float dt, const StepChanges &ch);   // short time step method: transport,
                                  // gage pressures, dose,
                                  // filter and envelope steps and the CEX row of the step
  int (*exposureCount)(void);     // occupant exposures of the run
  void (*doseStep)(float dt);     // each exposure's dose for the step of dt seconds
  void (*envelopeStep)(float dt); // contaminant exchange through the envelope (CEX)
  void (*cexRow)(int32_t t);      // a CEX row at step end time t (s)
  void (*dayLines)(void);         // ACH, CBW, AGE day lines and the day's exposure statistics
  void (*runFinals)(void);        // final ACH, CBW, AGE and exposure statistics
  void (*cexSum)(void);           // the CEX sum row
  void (*csmWrite)(void);         // the CSM summary file
  void (*stsSetup)(void);         // short time step structures before the first step
  void (*zoneFiles)(int mode);    // zone detail files: 1 open, 2 finish
  void (*cvodeRun)(void);         // the CVODE loop, which runs the whole transient phase
};
/* The table of the run's mode (sim-ops); an empty one until the driver chooses. */
extern const SimLoopOps *simLoopOps;

/* Where the console poll gets its key and its answers (tests put their own here). */
extern int (*simPollKey)(void);               // kbd_poll
extern int (*simPollAsk)(const char *text);   // ask_yes_no

/* Runs from the clock's current step end to the end day and time; output 0 writes nothing
 * (the pre-days of a cyclic run). FATAL "Start time must be a multiple of the listing time
 * step" when the start time and the listing step do not divide one another. A quit request
 * closes the run and ends the process through finish(1). */
void sim_transient(int output);
/* The work of one step ending at the clock's step end time; rec: what moved (the step adds
 * what it moves itself). */
void sim_step(int output, StepRecord &rec);
/* Repeats the start day without output until the daily maxima converge, then runs it once
 * more with output. A run that has not converged after SIM_CYCLIC_MAX_DAYS days ends its
 * repetition with a WARNING and writes the output day; an "assume convergence" request takes
 * the day just ended as converged. */
void sim_cyclic(void);
enum { SIM_CYCLIC_MAX_DAYS = 365 };
/* 0 go on, 1 assume convergence requested, 2 quit requested. */
int sim_poll_user(void);
/* The console's start prompt ("Press <alt>P ..."); nothing in dialog mode. */
void sim_poll_prompt(void);
void sim_end_day(void);
void sim_end_run(void);
/* What every loop (the time loop, CVODE) writes at its start time t0 with outputs: the SIM
 * step record and its hook's rows, with startRecord a restart record of the start state
 * (CVODE's; the time loop writes none), and the surface sinks' start row. The restart
 * records of a run come from here, the day ends (sim_end_of_day_rest) and its end
 * (sim_end_run) only, whatever the loop. */
void sim_loop_start(int output, int32_t t0, int startRecord);
/* The airflow (transient) and the default solver's non-trace species, iterated while the
 * densities move, as one step of the loop does it (the CVODE loop runs it too). */
void sim_density_loop(float dt);
/* Raises _Mfmax to the current node mass fractions (the nodes with fractions are listed once
 * per structure in the time loop). */
void track_max_conc(const StepChanges &ch = StepChanges::outside());
/* The ideal gas test of the density loop: |rho R T - p| <= 10 afrcnvg rho R T at every
 * node, p = P + Pb with densZP and Pb without (the pressure the densities are made from). */
bool dens_converged(void);
/* Cyclic convergence test of a finished day against the previous day's maxima (_Mftst). */
bool sim_cyclic_converged(void);
/* Steps a run from (day0, t0) to (day1, t1) takes at step dt (s); an end at 00:00 is the
 * end of the day before. Over the year end when day1 is before day0. */
int sim_step_count(int day0, int32_t t0, int day1, int32_t t1, int32_t dt);

/* The driver's transient phase after the steady (or restart) initialisation: the short time
 * step set-up, the new restart file, the zone files, then the CVODE loop, the cyclic days or
 * the transient loop by the run control, and the restart file kept. */
void sim_transient_phase(void);

/* What a day's end writes besides the SIM summary (sim_next_day writes that first): the
 * restart record and the summaries' day lines. */
void sim_end_of_day_rest(void);
/* The restart read of sim_init_restart, for every loop: the record of the run control's
 * restart date and time, and on success the contaminant systems (CVODE's combined one too)
 * filled from the restored state and the record's balance checked. 0 restored, 1 not. A
 * loop goes on from the record's step (rst_restored_step) as the run that wrote it would. */
int sim_restart_read(void);

/* Days the last sim_cyclic ran without output (tests and the log). */
extern int simCyclicDays;

#endif
