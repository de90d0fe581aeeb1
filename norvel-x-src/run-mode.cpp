// run-mode: decoding of the run control's mode numbers into runMode.
#include "run-mode.h"

#include "error-trap.h"
#include "prj-types.h"
#include "species-rule.h"

// Turns the three mode numbers into named modes and the flags derived from them. Both
// run_mode_decode and run_mode_settle end in run_mode_decode_numbers, so the flags are worked out
// in one place. Results are returned by value; runMode itself is not assigned here.
RunMode runMode = {};

static bool inRange(int v, int last) { return v >= 0 && v <= last; }

RunMode run_mode_decode_numbers(int sim_af, int sim_mf, int mf_solver) {
  RunMode m = {};
  m.af = af_mode_of(sim_af);
  m.afTest = m.af == AfMode::DuctBalance || m.af == AfMode::BuildingFlowTest || m.af == AfMode::PressurizationTest;
  m.mf = mf_mode_of(sim_mf);
  m.solver = mf_solver_of(mf_solver);
  m.afTransient = m.af == AfMode::Transient;
  m.mfTransient = m.mf == MfMode::Transient || m.mf == MfMode::Cyclic;
  // A test run is steady whatever its contaminant mode; steady airflow counts only while
  // contaminants are neither transient nor cyclic.
  m.steady = m.afTest || (m.af == AfMode::Steady && !m.mfTransient);
  m.shortStep = m.mf != MfMode::None && m.solver == MfSolver::ShortStep;
  m.cvode = m.mf != MfMode::None && m.solver == MfSolver::Cvode;
  return m;
}

RunMode run_mode_decode(const RunControl *rc) {
  if (!rc) return run_mode_decode_numbers(0, 0, 0);
  return run_mode_decode_numbers(rc->sim_af, rc->sim_mf, rc->mf_solver);
}

RunMode run_mode_settle(const RunControl *rc, int contaminants) {
  RunMode m = run_mode_decode(rc);
  MfMode mf;
  MfSolver solver;
  species_run_mode(mode_number(m.af), mode_number(m.mf), mode_number(m.solver), contaminants, &mf, &solver);
  // Decoded afresh because species_run_mode may give another mf or solver, which would leave flags
  // such as steady and cvode stale.
  return run_mode_decode_numbers(mode_number(m.af), mode_number(mf), mode_number(solver));
}

int run_mode_check(const RunControl *rc, const char *prjFile) {
  struct Number {
    const char *name;
    int value, last;
  };
  const Number numbers[] = {{"sim_af", rc->sim_af, AF_MODE_LAST}, {"sim_mf", rc->sim_mf, MF_MODE_LAST}, {"mf_solver", rc->mf_solver, MF_SOLVER_LAST}};
  int bad = 0;
  for (const Number &n : numbers) {
    // With a last mode of 3, both 0 and 3 pass while -1 and 4 are reported.
    if (inRange(n.value, n.last)) continue;
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s: run control %s = %d is not one of its modes 0 to %d",
                 prjFile ? prjFile : "", n.name, n.value, n.last);
    bad++;
  }
  return bad;
}
