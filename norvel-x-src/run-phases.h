// run-phases: the wall-clock time a run spends in each of its phases (reading the project,
// preparing the network, setting up the equation systems, solving, writing results), so a
// benchmark can see where a whole run goes. Owns only the phase clock; the run driver and
// the result writers say where a phase begins.
#ifndef NORVEL_RUN_PHASES_H
#define NORVEL_RUN_PHASES_H

enum RunPhase {
  RUN_PHASE_NONE = -1,
  RUN_PHASE_READ,      // project file read and checked
  RUN_PHASE_PREPARE,   // airflow network, ducts, controls and run lists built
  RUN_PHASE_SETUP,     // equation systems, first inputs and controls
  RUN_PHASE_SOLVE,     // airflow and contaminant solutions, every step
  RUN_PHASE_WRITE,     // result files opened, written and closed; memory given back
  RUN_PHASE_COUNT
};

/* Seconds spent in each phase since the last run_phase_reset: wall-clock time, and the
 * processor time of the process (std::clock), which a busy machine disturbs less. */
extern double runPhaseSeconds[RUN_PHASE_COUNT];
extern double runPhaseCpuSeconds[RUN_PHASE_COUNT];

/* Clears the times; no phase is running. */
void run_phase_reset(void);
/* Ends the running phase (its time is added) and starts p (RUN_PHASE_NONE: none).
 * Returns the phase that was running. */
RunPhase run_phase_enter(RunPhase p);

/* A stretch of another phase inside the running one (results written between steps). */
struct RunPhaseScope {
  RunPhase outer;
  explicit RunPhaseScope(RunPhase p) : outer(run_phase_enter(p)) {}
  ~RunPhaseScope() { run_phase_enter(outer); }
  RunPhaseScope(const RunPhaseScope &) = delete;
  RunPhaseScope &operator=(const RunPhaseScope &) = delete;
};

#endif
