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
    {"EBW file (.ebw, occupant exposure)", [](const RunControl *rc) { return rc->exp || rc->expBW; }},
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
