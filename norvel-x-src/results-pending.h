// results-pending: the result files that the run control can ask for but this build does not
// write yet. A run that asks for one says so once per file, instead of ending as if it had
// written it. When a writer joins the run, its row leaves the table.
#ifndef NORVEL_RESULTS_PENDING_H
#define NORVEL_RESULTS_PENDING_H

struct RunControl;

/* One WARNING "<file>: asked for by the run control, not written by this build" for each
 * such file the run control asks for; returns how many. */
int results_warn_pending(const RunControl *rc);

#endif
