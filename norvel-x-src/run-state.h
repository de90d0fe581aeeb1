// run-state: the run-wide state below the driver and the modules: the simulation clock,
// the run's counters and project counts, the run control being run, the airflow solves'
// histogram and failure count, and the per-node contaminant maxima. The driver (simulate)
// owns and resets it; modules read it and count into it, and never call the driver.
#ifndef NORVEL_RUN_STATE_H
#define NORVEL_RUN_STATE_H

#include <cstdint>

#include "heap.h"

struct RunControl;

/* Exit status of a run that completed with errors: ERRORs (refused input values of the
 * time-series or restart readers, a solver's), airflow solves that did not converge, names
 * not found; its results are kept. 1 is a stop
 * by the user, 2 a FATAL end. */
enum { NX_STATUS_INPUT_ERRORS = 3 };

/* The run plan beside the run mode (runMode): what the run control fixes for the whole run,
 * settled once by the driver before the network is prepared. The loops step by its step;
 * each per-step model gets the length of its step as an argument (the CVODE loop's steps
 * are its own). */
struct RunPlan {
  int32_t step;           // time step of the transient and cyclic loops, CVODE's first (s)
  int32_t listStep;       // listing step (s)
  int32_t screenStep;     // screen step (s)
  int steady;             // one set of results at the start date and time
  int startDay;           // the simulation's start: day of the year and time of day (s), as
  int32_t startTime;      // the source and filter models count their ages from it
};
extern RunPlan runPlan;

/* The simulation clock: where the run is. */
struct SimClock {
  int _dayofy;            // current day of the year 1..365
  int32_t _stepEndTime;   // time of day at the end of the current step (s)
  int32_t stepStart;      // time of day the current step starts at (s)
  int endDay;             // last day of the run
  int32_t endTime;        // time of day the run ends at (s)
};
extern SimClock simClock;

/* Counters of the run printed by rangeDWC beside the linear solvers' ones (solver-stats). */
struct RunStats {
  float lastStep;         // length of the run's last step (s); the plan's step until one is taken
  int timeSteps, stepIterations;
  int solveAf, fillAf;
  int solveHt, solveMfn, solveMft, solveSts;
  float maxStableStep;    // s
  int dcSet, cubicA, cubicN, cdzSim, ductsLagrangian, ductsEulerian;
  int ductLaminar, ductTransitional, ductTurbulent;
  float afTime;           // time spent computing airflows (s)
};
extern RunStats runStats;

/* Project counts logged after preparation ("Number of --"). */
struct SimCounts {
  int contaminants, nonTrace, daySchedules, weekSchedules, filters, reactions, windProfiles;
  int sourceElements, flowElements, airflowNodes, airflowPaths, sourceSinks;
};
extern SimCounts simCounts;

/* The run control of the project being run; null until it is read. */
extern RunControl *simRc;

/* Newton iterations per airflow solve, bins 0 .. afmaxi + 1 ("facBins"). */
extern IdxVec<int32_t> facBins;
/* Per node and species (nodes 1..n, species 0..nctm-1): cyclic test values, run maxima. */
extern IdxMat<float> _Mftst;
extern IdxMat<float> _Mfmax;

/* Airflow solves that ended unconverged in this run (the end of the run reports them). */
extern int afFailureCount;
/* Further failures are only logged (set after the first console report or by the user). */
extern int ignoreAfFailures;
/* Clears both (start of a run). */
void run_af_failures_reset(void);

#endif
