// run-mode: decoding of the run control's mode numbers into runMode.
#include "run-mode.h"

#include "prj-types.h"

RunMode runMode = {};

RunMode run_mode_decode(const RunControl *rc) {
  RunMode m = {};
  if (!rc) return m;
  m.af = rc->sim_af >= 0 && rc->sim_af <= 4 ? (AfMode)rc->sim_af : AfMode::Steady;
  m.afTest = m.af == AfMode::DuctBalance || m.af == AfMode::BuildingFlowTest || m.af == AfMode::PressurizationTest;
  m.mf = !m.afTest && rc->sim_mf >= 0 && rc->sim_mf <= 3 ? (MfMode)rc->sim_mf : MfMode::None;
  m.solver = m.mf != MfMode::None && rc->mf_solver >= 0 && rc->mf_solver <= 2 ? (MfSolver)rc->mf_solver
                                                                               : MfSolver::Default;
  m.mfTransient = m.mf == MfMode::Transient || m.mf == MfMode::Cyclic;
  m.steady = m.afTest || (m.af == AfMode::Steady && !m.mfTransient);
  return m;
}

void run_mode_set(const RunControl *rc) { runMode = run_mode_decode(rc); }
