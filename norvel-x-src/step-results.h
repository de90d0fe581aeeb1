// step-results: the result writers that run with the SIM step records besides the SIM file
// itself (the results database and the zone detail files): the step hook set when the
// driver opens the result files, the steady record and zone files entries of sim-ops.
#ifndef NORVEL_STEP_RESULTS_H
#define NORVEL_STEP_RESULTS_H

struct RunControl;

/* Opens the database or removes an old one, removes old zone detail files (the transient
 * phase writes new ones), and installs the step hook. */
void step_results_open(const RunControl *rc);
/* The one step record of a steady run: the database and the summary files (the steady
 * results entry of the run's table, sim-ops). */
void step_results_steady(void);

#endif
