// cfd-state: the coupling state and the run-level values, and their reset to a steady,
// uncoupled run.
#include "cfd-state.h"

#include <cstring>

CouplingState cpl;
CfdRunValues cfdRun;

void cfd_state_reset(void) {
  // The pool holds the schedule entries and the coupling records: a reset run starts without them.
  if (cpl.cpl_pool) blk_free(cpl.cpl_pool, "cplms-block");
  cpl = CouplingState();
  cpl.cfd_af_steady = 1;
  cpl.cfd_ctm_steady = 1;
  cpl.cpl_max_iter = 1;
  cpl.cpl_pass_count = 1;
  cpl.cpl_cpr_active = 1;
  cpl.cpl_report_level = 2;
  cfdRun = CfdRunValues();
  cfdRun.cfd_first_run = 1;
  for (double &dt : cfdRun.falseDt) dt = 1e30;   // no false time stepping
}

void *cpl_alloc(size_t n, const char *tag) {
  if (!cpl.cpl_pool) cpl.cpl_pool = blk_new(8000, "cplms-block");
  return blk_alc_any(&cpl.cpl_pool, n, tag);
}

namespace {
struct StateStart {
  StateStart() { cfd_state_reset(); }
} stateStart;
}
