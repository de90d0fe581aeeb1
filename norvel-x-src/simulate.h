// simulate: the run driver run_sim, one whole simulation from reading the project to the
// end-of-run statistics, with the equation-system set-up (mat_init), the release of the
// simulation memory (free_sim) and the statistics (rangeDWC). The run modes it dispatches
// to, and the result files it opens, belong to their own modules.
#ifndef NORVEL_SIMULATE_H
#define NORVEL_SIMULATE_H

#include <cstdint>

#include "run-state.h"

struct BlsNode;
struct DvrNode;

/* One whole simulation; abnormal ends leave through finish (the input test too: status 0,
 * or NX_STATUS_INPUT_ERRORS when its first inputs held refused values or a name was not
 * found). Returns 0; 2 when the run completed without a result file it was asked for
 * (run_result_lost; the others are kept) or had nothing to simulate (ERROR " Nothing to
 * simulate", no result written); NX_STATUS_INPUT_ERRORS (run-state) when it completed with
 * errors (run_errors, an airflow solve that did not converge, a name not found). */
int run_sim(void);

/* Reads the project with the engine build of the reader: 0 read (simRc set), 1 refused
 * (reported). Goes through simProjectReader. */
int sim_read_project(const char *path);
/* The reader the driver uses: readPrjFile with its PrjRunControl (tests put fakes here). */
extern int (*simProjectReader)(const char *path, RunControl **rc);

/* FATAL unless the time step is positive and divides the day and the listing step is a
 * positive multiple of it: a run must never start on steps it cannot keep. */
void sim_check_steps(int32_t t_step, int32_t t_list);
/* The run plan, settled once from the run control and the project's contaminant count: the
 * run mode (runMode; preparation brings the numbers of rc to it, sim_mf 0 here for the test
 * modes), the plan's step, listing and screen steps and start, and the clock at the steady,
 * cyclic or transient start. */
void sim_plan_run(RunControl *rc, RunPlan *plan, SimClock *clock);
/* The run mode chosen for the dispatch, as the log names it. */
const char *sim_run_mode_text(const RunControl *rc, int steady);
/* A stop asked by the user (dialog Stop or Close) ends the run: finish(1). */
void sim_check_stop(void);

void mat_init(void);
/* Equation numbers of species first .. end - 1 per node, then the tables of the system's
 * boundary-layer and deposition sink stores (bls, dvr; either may be null), to the run log. */
void mat_list_eqns(const char *title, BlsNode *bls, DvrNode *dvr, int firstSpecies, int endSpecies);
void free_sim(void);
void rangeDWC(void);
void prj_free_sim_lists(void);

#endif
