// cvode-exclusions: the checks before a CVODE run.
#include "cvode-exclusions.h"

#include "shell-env.h"
#include "error-trap.h"
#include "kind-tables.h"
#include "mat-set.h"
#include "prj-read.h"
#include "run-lists.h"
#include "run-mode.h"
#include "sim-transient.h"
#include "source-sink-models.h"

// Either sign is enough: a bridge address that is set, or the loop's hook answering state 2. A
// hook that is not installed counts as no bridge.
static int bridgeConnected(void) {
  return bridgeAddress != nullptr || (simLoopOps->bridgeState && simLoopOps->bridgeState() == 2);
}
static int exposuresExist(void) {
  return occLists.exposureCount > 0 || (simLoopOps->exposureCount && simLoopOps->exposureCount() > 0);
}
static int burstSourceExists(void) {
  for (const CssSim *c = cssLists.all; c; c = c->next) {
    // A source without a record or element gets kind -1, which the range test below rejects, so
    // the model table is indexed only from 0 to CSE_KINDS - 1.
    int kind = c->ss && c->ss->elem ? c->ss->elem->kind : -1;
    if (kind >= 0 && kind < CSE_KINDS && CssModelTable[kind] == css_brs) return 1;
  }
  return 0;
}

int cvode_exclusions(const MfMat *mf) {
  int found = 0;
  // Sets found and goes on, so one attempt lists several reasons; simulate_cvode turns the
  // returned 1 into a single FATAL.
  auto refuse = [&](const char *text) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, text, "");
    found = 1;
  };
  if (runMode.mf != MfMode::Transient) refuse("CVODE requires transient calculations");
  if (bridgeConnected()) refuse("CVODE does not support bridge functionality");
  if (exposuresExist()) refuse("CVODE does not support exposures");
  if (burstSourceExists()) refuse("CVODE does not support burst sources");
  if (mf && mf->solver.method == SASN_BCG) {
    refuse("CVODE cannot use BCG matrix method");
    return found;
  }
  return found;
}
