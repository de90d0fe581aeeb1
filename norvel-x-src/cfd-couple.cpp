// cfd-couple: the coupling to the zonal CFD model, off in this build. Every operation is
// safe to call with the coupling off and changes nothing.
#include "cfd-couple.h"

#include "error-trap.h"
#include "string-util.h"

int cfdCouplingActive = 0;
int cfdCtmSimType = 0;
int cfdCtmCoupling = 0;
int cfdCtmPasses = 0;

void cfd_couple_init(int method) {
  cfdCouplingActive = 0;
  cfdCtmCoupling = 0;
  cfdCtmPasses = 0;
  if (method <= 0) return;
  // Running the network alone while the project expects coupled CFD zones would give
  // results that look valid and are not.
  errorReport(FATAL, __FILE__, __LINE__, "CFD coupling is not available in this build (run control cfd = ",
              fmtInt(method), ")", "");
}

int cfd_couple_af(void) { return 0; }
int cfd_couple_ctm(void) { return 0; }
void cfd_zone_flags(unsigned value) {}
void cfd_zone_conc(int mode) {}
void cfd_path_dp(AfLink *link, double &dpTo, double &dpFrom) {}
int cfd_ctm_bc(const IdxVec<double> &e, int ctmCoupling) { return 1; }
