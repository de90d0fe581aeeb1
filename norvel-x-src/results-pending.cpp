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

// Every result file is written now; the table stays for the next one not yet written (the
// null entry keeps it a valid array).
const PendingResult pendingResults[] = {
    {nullptr, nullptr},
};

}  // namespace

int results_warn_pending(const RunControl *rc) {
  int n = 0;
  if (!rc) return 0;
  for (const PendingResult &r : pendingResults) {
    if (!r.file || !r.asked(rc)) continue;
    errorReport(WARNING, __FILE__, __LINE__, r.file, ": asked for by the run control, not written by this build", "");
    n++;
  }
  return n;
}
