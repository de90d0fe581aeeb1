// species-rule: the rule over the simulated species' values (molar mass, initial non-trace
// sums, the non-trace count) and the engine's messages for it; see species-rule.h.
#include "species-rule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "prj-types.h"

const char SPECIES_MOLAR_MASS_TEXT[] = "Invalid molar mass of a simulated species, species ";
const char SPECIES_INITIAL_SUM_TEXT[] = "Unreasonable initial mass fractions";
const char SPECIES_ONE_NON_TRACE_TEXT[] = "Cannot process only one non-trace contaminant";
const char SPECIES_DEFAULT_TEXT[] = "Default mass fraction above 1, species ";
const char SPECIES_DEFAULT_NEGATIVE_TEXT[] = "Default mass fraction < 0, species ";
const char SPECIES_ZONE_NEGATIVE_TEXT[] = "Zone initial mass fraction(s) < 0";
const char SPECIES_JUNCTION_NEGATIVE_TEXT[] = "Junction initial mass fraction(s) < 0";
const char SPECIES_ZONE_NOT_FINITE_TEXT[] = "Zone initial mass fraction(s) not finite";
const char SPECIES_JUNCTION_NOT_FINITE_TEXT[] = "Junction initial mass fraction(s) not finite";
const char SPECIES_ZONE_ABOVE_ONE_TEXT[] = "Zone initial mass fraction(s) above 1";
const char SPECIES_JUNCTION_ABOVE_ONE_TEXT[] = "Junction initial mass fraction(s) above 1";

// A NaN molar mass fails the comparison and is refused with zero and the negative ones.
int species_molar_mass_ok(float molwt) { return molwt > 0.0f; }

// Both ends are allowed; NaN fails both comparisons and is refused.
int species_default_ok(float CCdef) { return CCdef >= 0.0f && CCdef <= 1.0f; }

const char *species_default_text(float CCdef) {
  if (species_default_ok(CCdef)) return nullptr;
  return CCdef < 0.0f ? SPECIES_DEFAULT_NEGATIVE_TEXT : SPECIES_DEFAULT_TEXT;
}

// Only a low sum is refused: 0.85 fails, while 0.9 itself and 1.3 pass.
int species_initial_sum_ok(double S) { return !(S < SPECIES_SUM_LEAST); }

int species_one_non_trace_refused(int nonTrace, MfMode mf, MfSolver solver) {
  // One non-trace species is refused with the Default or Cvode solver in any contaminant mode but
  // None; with ShortStep, or with none or two of them, the run goes on.
  return nonTrace == 1 && mf != MfMode::None && solver != MfSolver::ShortStep;
}

// Settles the pair in steps that build on each other: the stored numbers first, then what the
// airflow mode forces, then the species count, and the solver last because it depends on the final
// mode.
void species_run_mode(int sim_af, int sim_mf, int mf_solver, int contaminants, MfMode *mf, MfSolver *solver) {
  AfMode af = af_mode_of(sim_af);
  *mf = mf_mode_of(sim_mf);
  *solver = mf_solver_of(mf_solver);
  // These three airflow modes override the stored contaminant settings. A building flow test
  // stored with Cyclic and Cvode becomes Steady with Default; a duct balance becomes None with
  // Default.
  if (af == AfMode::DuctBalance || af == AfMode::BuildingFlowTest || af == AfMode::PressurizationTest) {
    *mf = af == AfMode::BuildingFlowTest ? MfMode::Steady : MfMode::None;
    *solver = MfSolver::Default;
  }
  // This comes after the airflow override so that a building flow test without species also ends
  // at None.
  if (contaminants <= 0) *mf = MfMode::None;
  if (*mf == MfMode::None) *solver = MfSolver::Default;
}

SpeciesValueFault species_initial_value_fault(double v) {
  // Tested before the sign, so that minus infinity is reported as not finite and not as negative.
  // The negated comparison is what catches NaN, since every ordered comparison with it is false.
  if (!(std::fabs(v) <= FLT_MAX)) return SpeciesValueFault::NotFinite;   // NaN too
  if (v < 0.0) return SpeciesValueFault::Negative;
  // No species makes up more than the whole air: the others would be left negative.
  return v > 1.0 ? SpeciesValueFault::AboveOne : SpeciesValueFault::None;
}

const char *species_initial_value_text(SpeciesValueFault fault, bool junction) {
  switch (fault) {
    case SpeciesValueFault::Negative: return junction ? SPECIES_JUNCTION_NEGATIVE_TEXT : SPECIES_ZONE_NEGATIVE_TEXT;
    case SpeciesValueFault::NotFinite: return junction ? SPECIES_JUNCTION_NOT_FINITE_TEXT : SPECIES_ZONE_NOT_FINITE_TEXT;
    case SpeciesValueFault::AboveOne: return junction ? SPECIES_JUNCTION_ABOVE_ONE_TEXT : SPECIES_ZONE_ABOVE_ONE_TEXT;
    default: return nullptr;
  }
}

// The null test comes first because the species table may hold empty entries; such an entry never
// counts as non-trace.
static bool isNonTrace(const SpeciesTables &t, int32_t k) { return t.species[k] && t.species[k]->t; }

/* The node's first refused value (its place in the fractions in *at). */
static SpeciesValueFault valueFault(const SpeciesTables &t, const float *CC0, double *at) {
  // A node without a fractions vector skips the loop and has no fault, in line with its values
  // being taken as zeros. All species are looked at here, trace ones too, unlike in the sum.
  for (int32_t k = 0; CC0 && k < t.count; k++) {
    SpeciesValueFault f = species_initial_value_fault(CC0[k]);
    if (f != SpeciesValueFault::None) {
      *at = CC0[k];
      return f;
    }
  }
  return SpeciesValueFault::None;
}

/* The node's initial non-trace sum as the engine takes it: the float fractions added in
 * double, a missing vector as zeros. */
static double nonTraceSum(const SpeciesTables &t, const float *CC0) {
  // Summing floats in double keeps rounding from building up over many species. A missing vector
  // gives 0, which is below the least sum, so such a node is refused as soon as any species is
  // non-trace.
  double S = 0.0;
  for (int32_t k = 0; k < t.count; k++)
    if (isNonTrace(t, k)) S += CC0 ? (double)CC0[k] : 0.0;
  return S;
}

static void sumProblem(std::vector<SpeciesProblem> *out, SpeciesPlace place, int32_t number, double S) {
  if (!species_initial_sum_ok(S))
    out->push_back({SpeciesFault::InitialSum, place, number, S, SPECIES_INITIAL_SUM_TEXT});
}

std::vector<SpeciesProblem> species_rule_check(const SpeciesTables &t, const RunControl *rc) {
  std::vector<SpeciesProblem> out;
  // With no species there is nothing to judge, and the one non-trace check could not apply either,
  // as its count would be 0.
  if (t.count <= 0 || !t.species) return out;
  int nonTrace = 0;
  for (int32_t k = 0; k < t.count; k++) {
    const Species *sp = t.species[k];
    if (!sp) continue;
    // One species can add two problems, molar mass first and then default; the stable sort below
    // keeps that order within a number.
    if (!species_molar_mass_ok(sp->molwt))
      out.push_back({SpeciesFault::MolarMass, SpeciesPlace::Species, sp->head.nr, sp->molwt,
                     SPECIES_MOLAR_MASS_TEXT + std::to_string(sp->head.nr)});
    if (const char *refused = species_default_text(sp->CCdef))
      out.push_back({SpeciesFault::Default, SpeciesPlace::Species, sp->head.nr, sp->CCdef,
                     refused + std::to_string(sp->head.nr)});
    // Counted even when the species was refused above, so the later checks still see the full
    // number of non-trace species.
    nonTrace += sp->t != 0;
  }
  // The engine meets them in the species section, whose records go by number (a record's
  // molar mass before its default).
  std::stable_sort(out.begin(), out.end(), [](const SpeciesProblem &x, const SpeciesProblem &y) { return x.number < y.number; });
  // The values as the reader meets them, zones then junctions; a node refused here is not summed.
  std::vector<bool> zoneRefused(t.zones.size()), junctionRefused(t.junctions.size());
  // Pass 0 takes the zones and pass 1 the junctions, which gives the problems their promised
  // order.
  for (int pass = 0; pass < 2; pass++) {
    const std::vector<SpeciesNode> &nodes = pass ? t.junctions : t.zones;
    std::vector<bool> &refused = pass ? junctionRefused : zoneRefused;
    for (size_t i = 0; i < nodes.size(); i++) {
      double v = 0.0;
      SpeciesValueFault f = valueFault(t, nodes[i].CC0, &v);
      // At most one problem a node: valueFault stops at the first refused value. For fractions
      // 0.2, -0.1, 3.0 the node is listed once, as negative, with -0.1 as its value.
      if (f == SpeciesValueFault::None) continue;
      refused[i] = true;
      out.push_back({SpeciesFault::InitialValue, pass ? SpeciesPlace::Junction : SpeciesPlace::Zone, nodes[i].number, v,
                     species_initial_value_text(f, pass != 0)});
    }
  }
  // Without non-trace species every sum would be 0 and every node refused, so the sums are skipped
  // altogether.
  if (nonTrace > 0) {
    for (size_t i = 0; i < t.zones.size(); i++)
      if (!zoneRefused[i]) sumProblem(&out, SpeciesPlace::Zone, t.zones[i].number, nonTraceSum(t, t.zones[i].CC0));
    for (size_t i = 0; i < t.junctions.size(); i++)
      if (!junctionRefused[i])
        sumProblem(&out, SpeciesPlace::Junction, t.junctions[i].number, nonTraceSum(t, t.junctions[i].CC0));
    // The ambient has no fractions vector of its own here; its sum comes from the species'
    // defaults, and it is reported under number 0. Defaults refused above are still added in.
    double S = 0.0;
    for (int32_t k = 0; k < t.count; k++)
      if (isNonTrace(t, k)) S += t.species[k]->CCdef;
    sumProblem(&out, SpeciesPlace::Ambient, 0, S);
  }
  if (rc) {
    MfMode mf;
    MfSolver solver;
    // The modes must be settled before the test: a run control may store a contaminant mode that
    // the airflow mode or the species count turns off, and the raw numbers would then refuse a run
    // that solves no contaminants.
    species_run_mode(rc->sim_af, rc->sim_mf, rc->mf_solver, t.count, &mf, &solver);
    if (species_one_non_trace_refused(nonTrace, mf, solver))
      out.push_back({SpeciesFault::OneNonTrace, SpeciesPlace::ContaminantsLine, 0, 1.0, SPECIES_ONE_NON_TRACE_TEXT});
  }
  return out;
}
