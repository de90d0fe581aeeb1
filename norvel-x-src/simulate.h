// simulate: the run driver run_sim, one whole simulation from reading the project to the
// end-of-run statistics, with the equation-system set-up (mat_init), the release of the
// simulation memory (free_sim) and the statistics (rangeDWC). The run modes it dispatches
// to, and the result files it opens, belong to their own modules.
#ifndef NORVEL_SIMULATE_H
#define NORVEL_SIMULATE_H

#include <cstdint>

#include "heap.h"

struct RunControl;
struct BlsNode;
struct DvrNode;

/* The simulation clock as the driver starts it. */
struct SimClock {
  int _dayofy;            // current day of the year 1..365
  int32_t _stepEndTime;   // time of day at the end of the current step (s)
  int32_t stepStart;      // time of day the run starts at (s)
  int endDay;             // last day of the run
  int32_t endTime;        // time of day the run ends at (s)
  int32_t _time_step;     // s
  float stepF;            // _time_step as a float (s)
  float stepRecip;        // 1 / _time_step (1/s)
  int32_t listStep;       // listing step (s)
  int32_t screenStep;     // screen step (s)
  int steady;             // one set of results at the start date and time
};
extern SimClock simClock;

/* Counters of the run printed by rangeDWC beside the linear solvers' ones (solver-stats). */
struct RunStats {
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

/* One whole simulation; abnormal ends leave through finish. Returns 0. */
int run_sim(void);

/* Reads the project with the engine build of the reader: 0 read (simRc set), 1 refused
 * (reported). Goes through simProjectReader. */
int sim_read_project(const char *path);
/* The reader the driver uses: readPrjFile with its PrjRunControl (tests put fakes here). */
extern int (*simProjectReader)(const char *path, RunControl **rc);

/* FATAL unless the time step is positive and divides the day and the listing step is a
 * positive multiple of it: a run must never start on steps it cannot keep. */
void sim_check_steps(int32_t t_step, int32_t t_list);
/* Sets the clock from the run control (the steady, cyclic or transient start), and
 * sim_mf to 0 for the test and balancing modes. */
void sim_set_clock(RunControl *rc, SimClock *clock);
/* The run mode chosen for the dispatch, as the log names it. */
const char *sim_run_mode_text(const RunControl *rc, int steady);
/* A stop asked by the user (dialog Stop or Close) ends the run: finish(1). */
void sim_check_stop(void);

void mat_init(void);
/* The combined contaminant system of all species that mat_init builds for the CVODE solver
 * (the default solver's systems are attached to mf-system instead); null in other runs. */
struct MfMat;
MfMat *mat_combined(void);
/* Equation numbers of species first .. end - 1 per node, then the tables of the system's
 * boundary-layer and deposition sink stores (bls, dvr; either may be null), to the run log. */
void mat_list_eqns(const char *title, BlsNode *bls, DvrNode *dvr, int firstSpecies, int endSpecies);
void free_sim(void);
void rangeDWC(void);
void prj_free_sim_lists(void);

#endif
