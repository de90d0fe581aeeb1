// cfd-output: the hooks of the run driver. The ".dat" and ".ret" files are opened with the
// run's other files and kept open from run to run; ".out" opens itself with its first record.
#include "cfd-output.h"

#include <string>

#include "cfd-ctm.h"
#include "cfd-ewc.h"
#include "cfd-field-out.h"
#include "cfd-flow.h"
#include "cfd-ret.h"
#include "cfd-state.h"

namespace {

FILE *datStream = nullptr;

void openReports(const char *base) {
  if (!cfd_ret_file()) cfd_ret_open((std::string(base) + ".ret").c_str());
  if (!datStream) datStream = cfd_dat_open((std::string(base) + ".dat").c_str());
}

void fieldWriter(int frame) {
  if (frame && !datStream) openReports(cpl.cfd_base_name);
  cfd_write_tecplot(frame ? datStream : nullptr, frame ? cfdTecLabels : 0);
}

void ewcWrite(void) { makeewc(); }

}  // namespace

void cfd_output_hooks_install(void) {
  cfdFlowHooks.ctmSolve = cfd_ctm_solve;
  cfdFlowHooks.ctmReport = cfd_ctm_report;
  cfdFlowHooks.fieldWriter = fieldWriter;
  cfdFlowHooks.retReport = cfd_write_ret;
  cfdFlowHooks.ewcWrite = ewcWrite;
  cfdFlowHooks.openReports = openReports;
}

void cfd_output_close(int drop) {
  cfd_out_file_close(drop);
  cfd_dat_close(drop);
  datStream = nullptr;
  cfd_ret_close(drop);
}
