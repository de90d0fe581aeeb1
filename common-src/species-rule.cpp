// species-rule: the rule over the simulated species' values (molar mass, initial non-trace
// sums, the non-trace count) and the engine's messages for it; see species-rule.h.
#include "species-rule.h"

#include <algorithm>

#include "prj-read.h"
#include "prj-types.h"

const char SPECIES_MOLAR_MASS_TEXT[] = "Invalid molar mass of a simulated species, species ";
const char SPECIES_INITIAL_SUM_TEXT[] = "Unreasonable initial mass fractions";
const char SPECIES_ONE_NON_TRACE_TEXT[] = "Cannot process only one non-trace contaminant";

int species_molar_mass_ok(float molwt) { return molwt > 0.0f; }

int species_initial_sum_ok(double S) { return !(S < SPECIES_SUM_LEAST); }

int species_one_non_trace_refused(int nonTrace, MfMode mf, MfSolver solver) {
  return nonTrace == 1 && mf != MfMode::None && solver != MfSolver::ShortStep;
}

void species_run_mode(int sim_af, int sim_mf, int mf_solver, int contaminants, MfMode *mf, MfSolver *solver) {
  AfMode af = af_mode_of(sim_af);
  *mf = mf_mode_of(sim_mf);
  *solver = mf_solver_of(mf_solver);
  if (af == AfMode::DuctBalance || af == AfMode::BuildingFlowTest || af == AfMode::PressurizationTest) {
    *mf = af == AfMode::BuildingFlowTest ? MfMode::Steady : MfMode::None;
    *solver = MfSolver::Default;
  }
  if (contaminants <= 0) *mf = MfMode::None;
  if (*mf == MfMode::None) *solver = MfSolver::Default;
}

static bool isNonTrace(int32_t k) { return Ctm[k] && Ctm[k]->t; }

/* The node's initial non-trace sum as the engine takes it: the float fractions added in
 * double, a missing vector as zeros. */
static double nonTraceSum(const float *CC0) {
  double S = 0.0;
  for (int32_t k = 0; k < nctm; k++)
    if (isNonTrace(k)) S += CC0 ? (double)CC0[k] : 0.0;
  return S;
}

static void sumProblem(std::vector<SpeciesProblem> *out, SpeciesPlace place, int32_t number, double S) {
  if (!species_initial_sum_ok(S))
    out->push_back({SpeciesFault::InitialSum, place, number, S, SPECIES_INITIAL_SUM_TEXT});
}

std::vector<SpeciesProblem> species_rule_check(const RunControl *rc) {
  std::vector<SpeciesProblem> out;
  if (nctm <= 0 || !Ctm) return out;
  int nonTrace = 0;
  for (int32_t k = 0; k < nctm; k++) {
    const Species *sp = Ctm[k];
    if (!sp) continue;
    if (!species_molar_mass_ok(sp->molwt))
      out.push_back({SpeciesFault::MolarMass, SpeciesPlace::Species, sp->head.nr, sp->molwt,
                     SPECIES_MOLAR_MASS_TEXT + std::to_string(sp->head.nr)});
    nonTrace += sp->t != 0;
  }
  // The engine meets them in the species section, whose records go by number.
  std::sort(out.begin(), out.end(), [](const SpeciesProblem &x, const SpeciesProblem &y) { return x.number < y.number; });
  if (nonTrace > 0) {
    for (int32_t i = 1; i <= ZnLst.count; i++)
      if (ZnLst.vec[i]) sumProblem(&out, SpeciesPlace::Zone, ZnLst.vec[i]->nr, nonTraceSum(ZnLst.vec[i]->CC0));
    for (int32_t j = 1; j <= JctLst.count; j++)
      if (JctLst.vec[j]) sumProblem(&out, SpeciesPlace::Junction, JctLst.vec[j]->nr, nonTraceSum(JctLst.vec[j]->CC0));
    double S = 0.0;
    for (int32_t k = 0; k < nctm; k++)
      if (isNonTrace(k)) S += Ctm[k]->CCdef;
    sumProblem(&out, SpeciesPlace::Ambient, 0, S);
  }
  if (rc) {
    MfMode mf;
    MfSolver solver;
    species_run_mode(rc->sim_af, rc->sim_mf, rc->mf_solver, nctm, &mf, &solver);
    if (species_one_non_trace_refused(nonTrace, mf, solver))
      out.push_back({SpeciesFault::OneNonTrace, SpeciesPlace::ContaminantsLine, 0, 1.0, SPECIES_ONE_NON_TRACE_TEXT});
  }
  return out;
}
