// run-state: the run-wide state's storage; the driver resets it, the modules read it.
#include "run-state.h"

RunPlan runPlan;
SimClock simClock;
RunStats runStats;
SimCounts simCounts;
RunControl *simRc = nullptr;
IdxVec<int32_t> facBins;
IdxMat<float> _Mftst;
IdxMat<float> _Mfmax;
int afFailureCount = 0;
int ignoreAfFailures = 0;

void run_af_failures_reset(void) {
  ignoreAfFailures = 0;
  afFailureCount = 0;
}
