// results-pending: the table of result files not written by this build, each with the run
// control switches that ask for it.
#include "results-pending.h"

#include "error-trap.h"
#include "prj-types.h"

namespace {

struct PendingResult {
  const char *file;                       // what the user looks for
  bool (*asked)(const RunControl *rc);    // the run control asks for it
};

const PendingResult pendingResults[] = {
    {"ACH file (.ach, air change rates)", [](const RunControl *rc) { return rc->ach || rc->achBW; }},
    {"AGE file (.age, age of air)", [](const RunControl *rc) { return rc->age || rc->ageBW; }},
    {"CBW file (.cbw, concentration statistics)", [](const RunControl *rc) { return rc->cbw != 0; }},
    {"EBW file (.ebw, occupant exposure)", [](const RunControl *rc) { return rc->exp || rc->expBW; }},
    {"Zone detail files (.rzf, .rzm, .rz1)", [](const RunControl *rc) { return rc->rzf || rc->rzm || rc->rz1; }},
    {"CSM file (.csm, contaminant summary)", [](const RunControl *rc) { return rc->csm != 0; }},
    {"SRF file (.srf, surface sink results)", [](const RunControl *rc) { return rc->srf != 0; }},
    {"CEX file (.cex, contaminant exfiltration)", [](const RunControl *rc) { return rc->bcx || rc->dcx; }},
    {"Results database (.sqlite3)", [](const RunControl *rc) { return rc->pfq || rc->zfq || rc->zcq; }},
};

}  // namespace

int results_warn_pending(const RunControl *rc) {
  int n = 0;
  if (!rc) return 0;
  for (const PendingResult &r : pendingResults) {
    if (!r.asked(rc)) continue;
    errorReport(WARNING, __FILE__, __LINE__, r.file, ": asked for by the run control, not written by this build", "");
    n++;
  }
  return n;
}
