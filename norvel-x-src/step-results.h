// step-results: the result writers that run with the SIM step records besides the SIM file
// itself (the results database and the zone detail files), put in the loop's hooks by the
// run driver when it opens the result files.
#ifndef NORVEL_STEP_RESULTS_H
#define NORVEL_STEP_RESULTS_H

struct RunControl;

/* Opens the database or removes an old one, removes old zone detail files (the transient
 * phase writes new ones), and installs the step, steady and zone-file hooks. */
void step_results_open(const RunControl *rc);

#endif
