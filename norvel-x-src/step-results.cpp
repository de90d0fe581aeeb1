// step-results: fans the SIM step records out to the database and the zone detail files,
// and a steady run's one record to the database and the summary files.
#include "step-results.h"

#include "sim-out.h"
#include "sqlite-out.h"
#include "summary.h"
#include "zone-detail.h"

/* Every SIM step record: the transient start, each listing step, 00:00 of each new day. */
static void stepRecord(int32_t t, int listing) {
  if (!listing) return;
  sqlout_step();
  rz_step(t);
}

void step_results_steady(void) {
  sqlout_step();
  summary_steady_results();
}

void step_results_open(const RunControl *rc) {
  sqlout_open_or_remove(rc);
  rz_remove_old();
  simStepOutputHook = stepRecord;
}
