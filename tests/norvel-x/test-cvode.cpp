// The CVODE integrator's engine side: the state of species masses and back, the Jacobian
// and the linear solver hooks (I - gamma J solved by each contaminant solver against a dense
// solve done here), and the refusals. The integration itself is tested end to end
// (tests/e2e/mf-cvode*.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cvode-exclusions.h"
#include "node-help-mass-state.h"
#include "nxcv-jac-intfc.h"
#include "run-mode.h"
#include "sim-transient.h"
#include "sparse-index.h"
#include "test-mf-net.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

/* Two trace species; a variable room (60 kg, 50 m3) swept from outdoors, a room held at a
 * fixed concentration feeding it, a boundary-layer store of species 0 in each room (the one
 * beside the fixed room has the fixed room's column in its row), a reaction 0 -> 1. */
struct CvodeNet {
  MfTestNet net;
  AfNode *room, *fixedRoom, *ambt;
  TestBlsSink *sinkVar = nullptr, *sinkFixed = nullptr;
  KineticReaction react = KineticReaction();
  int32_t prod[2] = {1, 0}, src[2] = {0, 0};
  float coef[2] = {2e-3f, -2e-3f};
  CssSet set = CssSet();

  explicit CvodeNet(int method) {
    net.addSpecies("a", false);
    net.addSpecies("b", false);
    net.finishSpecies();
    room = net.addNode(true, 60.0, 50.0f, {2e-4, 1e-5});
    fixedRoom = net.addNode(false, 30.0, 25.0f, {1e-3, 5e-4});
    ambt = net.addNode(false, 0.0, 0.0f, {0.0, 0.0});
    net.addLink(ambt, room, 0.01);
    net.addLink(fixedRoom, room, 0.02);
    net.addLink(room, ambt, 0.03);
    react.nterms = 2;
    react.prod = prod;
    react.src = src;
    react.coef = coef;
    room->reactions = &react;
    sinkVar = new TestBlsSink(room);
    sinkFixed = new TestBlsSink(fixedRoom);
    sinkVar->b.next = &sinkFixed->b;
    sinkVar->b.C = 3e-4;
    sinkFixed->b.C = 1e-4;
    net.addStore(css_bls_store(&sinkVar->b), room, 0);
    net.addStore(css_bls_store(&sinkFixed->b), fixedRoom, 0);
    net.build(0, 2, 1.0f);
    sasn_free(&net.mat.solver);
    sasn_setup(&net.mat.solver, net.mat.N, net.mat.m, net.mat.length, net.mat.ija, method, 500, 1e-13f, 1e-30f,
               1.0f, nullptr);
    set = CssSet{nullptr, &sinkVar->b, nullptr, nullptr};
    setRunClock(1, 600, 1, 0);
    mf_assemble(&net.mat, set, 0, 2, 600.0f);
  }
  ~CvodeNet() {
    delete sinkVar;
    delete sinkFixed;
  }
  /* K(i, j) of the last assembly (0 where nothing is stored). */
  double K(int i, int j) const {
    if (i == j) return net.mat.K[i];
    int p = sa_find(net.mat.ija, i, j);
    return p > 0 ? net.mat.K[p] : 0.0;
  }
  /* The mass that turns state entry j into the concentration K acts on; 0 for fixed nodes. */
  double massOf(int j) const {
    for (int k = 0; k < 2; k++) {
      if (room->speciesEqn[k] == j) return room->mass;
      if (fixedRoom->speciesEqn[k] == j || ambt->speciesEqn[k] == j) return 0.0;
    }
    if (css_bls_store(&sinkVar->b)->eqn == j) return css_bls_store(&sinkVar->b)->mass;
    if (css_bls_store(&sinkFixed->b)->eqn == j) return css_bls_store(&sinkFixed->b)->mass;
    return -1.0;
  }
};

/* Gaussian elimination with partial pivoting of an n x n system (row-major). */
std::vector<double> denseSolve(std::vector<double> A, std::vector<double> b, int n) {
  for (int c = 0; c < n; c++) {
    int p = c;
    for (int r = c + 1; r < n; r++)
      if (std::fabs(A[(size_t)(r * n + c)]) > std::fabs(A[(size_t)(p * n + c)])) p = r;
    for (int k = 0; k < n; k++) std::swap(A[(size_t)(c * n + k)], A[(size_t)(p * n + k)]);
    std::swap(b[(size_t)c], b[(size_t)p]);
    for (int r = c + 1; r < n; r++) {
      double f = A[(size_t)(r * n + c)] / A[(size_t)(c * n + c)];
      for (int k = c; k < n; k++) A[(size_t)(r * n + k)] -= f * A[(size_t)(c * n + k)];
      b[(size_t)r] -= f * b[(size_t)c];
    }
  }
  std::vector<double> x((size_t)n);
  for (int r = n - 1; r >= 0; r--) {
    double s = b[(size_t)r];
    for (int k = r + 1; k < n; k++) s -= A[(size_t)(r * n + k)] * x[(size_t)k];
    x[(size_t)r] = s / A[(size_t)(r * n + r)];
  }
  return x;
}

}  // namespace

/* Each solver (skyline, SOR, dense) solves A d = r, A = I - gamma J, J = K with each
 * unknown's column divided by its mass, as a dense solve of the same A does; the fixed
 * concentrations in x (what the right side left there) and the right side's entries of
 * the known equations change nothing, and no factor scales the correction. */
class CvodeLinSolve : public ::testing::TestWithParam<int> {};

TEST_P(CvodeLinSolve, SolvesIMinusGammaJLikeADenseSolve) {
  CvodeNet c(GetParam());
  MfTestNet &n = c.net;
  int N = n.mat.N, m = n.mat.m;
  ASSERT_EQ(m, 4);   // two species of the room and the two stores
  ASSERT_LT(m, N);
  CvodeLinSys ls;
  cvode_lsys_init(&ls, &n.mat, c.set);
  const double gamma = 250.0;   // s
  for (int round = 0; round < 2; round++) {
    cvode_lsys_build(&ls, gamma);
    ASSERT_EQ(cvode_lsys_setup(&ls), 0);
    // A = I - gamma J of the unknowns, by hand from K and the masses
    std::vector<double> A((size_t)(m * m)), r((size_t)N), d((size_t)N);
    for (int i = 1; i <= m; i++)
      for (int j = 1; j <= m; j++)
        A[(size_t)((i - 1) * m + j - 1)] = (i == j ? 1.0 : 0.0) - gamma * c.K(i, j) / c.massOf(j);
    for (int i = 0; i < N; i++) r[(size_t)i] = 1e-6 * (i + 1) * (i % 2 ? -1.0 : 1.0);
    for (int i = m + 1; i <= N; i++) n.mat.x[i] = 0.5;   // fixed mass fractions left by the right side
    std::vector<double> want = denseSolve(A, std::vector<double>(r.begin(), r.begin() + m), m);
    ASSERT_EQ(cvode_lsys_solve(&ls, r.data(), d.data()), 0);
    for (int i = 0; i < m; i++) EXPECT_NEAR(d[(size_t)i], want[(size_t)i], 1e-9 * std::fabs(want[(size_t)i]) + 1e-20) << i;
    for (int i = m; i < N; i++) EXPECT_EQ(d[(size_t)i], 0.0) << i;
    // the same vector as right side and solution (CVODE may pass one for both)
    std::vector<double> same = r;
    ASSERT_EQ(cvode_lsys_solve(&ls, same.data(), same.data()), 0);
    for (int i = 0; i < m; i++) EXPECT_NEAR(same[(size_t)i], want[(size_t)i], 1e-9 * std::fabs(want[(size_t)i]) + 1e-20);
  }
  EXPECT_EQ(ls.setups, 2);
  cvode_lsys_free(&ls);
}

INSTANTIATE_TEST_SUITE_P(Solvers, CvodeLinSolve, ::testing::Values(SASN_SKYLINE, SASN_SOR, SASN_DENSE), ParamName());

/* J's columns: an unknown's by its mass, a fixed node's 0 (its concentration never moves). */
TEST(CvodeJacobian, ColumnsScaledByTheMassOfTheirState) {
  CvodeNet c(SASN_DENSE);
  MfMat &mf = c.net.mat;
  CvodeLinSys ls;
  cvode_lsys_init(&ls, &mf, c.set);
  IdxVec<double> J = alc_v<double>(1, mf.length, "test-J");
  EXPECT_EQ(cvode_jac(&ls, J), 0);
  int checked = 0;
  for (int i = 1; i <= mf.N; i++)
    for (int j = 1; j <= mf.N; j++) {
      int p = i == j ? i : sa_find(mf.ija, i, j);
      if (p <= 0) continue;
      double mass = c.massOf(j);
      ASSERT_GE(mass, 0.0) << j;
      EXPECT_DOUBLE_EQ(J[p], mass > 0.0 ? c.K(i, j) / mass : 0.0) << i << " " << j;
      checked += c.K(i, j) != 0.0;
    }
  EXPECT_GT(checked, 6);
  J = free_v(J, "test-J");
  cvode_lsys_free(&ls);
}

/* Species masses and back; fixed nodes keep 0 in the state and their fractions in x. */
TEST(CvodeState, MassesAndFractionsBothWays) {
  CvodeNet c(SASN_DENSE);
  MfMat &mf = c.net.mat;
  IdxVec<double> q = alc_v<double>(1, mf.N, "test-q");
  cvode_mf_to_state(&mf, c.set, q);
  EXPECT_DOUBLE_EQ(q[c.room->speciesEqn[0]], 60.0 * 2e-4);
  EXPECT_DOUBLE_EQ(q[c.room->speciesEqn[1]], 60.0 * 1e-5);
  EXPECT_DOUBLE_EQ(q[css_bls_store(&c.sinkVar->b)->eqn], 10.0 * 3e-4);
  EXPECT_EQ(q[c.fixedRoom->speciesEqn[0]], 0.0);
  EXPECT_EQ(q[c.ambt->speciesEqn[1]], 0.0);
  q[c.room->speciesEqn[0]] = 0.03;
  q[css_bls_store(&c.sinkFixed->b)->eqn] = 0.02;
  for (int i = 1; i <= mf.N; i++) mf.x[i] = -1.0;
  cvode_state_to_mf(&mf, c.set, q);
  EXPECT_DOUBLE_EQ(c.room->Mf[0], 0.03 / 60.0);   // trace species: the air mass stays
  EXPECT_DOUBLE_EQ(c.room->mass, 60.0);
  EXPECT_DOUBLE_EQ(c.sinkFixed->b.C, 0.02 / 10.0);
  EXPECT_DOUBLE_EQ(mf.x[c.room->speciesEqn[0]], 0.03 / 60.0);
  EXPECT_DOUBLE_EQ(mf.x[c.fixedRoom->speciesEqn[1]], 5e-4);
  EXPECT_DOUBLE_EQ(mf.x[css_bls_store(&c.sinkFixed->b)->eqn], 0.002);
  for (int i = 1; i <= mf.N; i++) mf.x[i] = 7.0;
  cvode_fix_known(&mf, mf.x);
  for (int i = 1; i <= mf.N; i++) EXPECT_EQ(mf.x[i], i <= mf.m ? 7.0 : 0.0) << i;
  q = free_v(q, "test-q");
}

/* In the time loop the moves read which nodes are variable and their air masses again only
 * when the step's changes say the airflow state may have moved: a new step with such a bit,
 * a bit added within the step after the last look, or a step skipped; outside the loop at
 * every call. */
TEST(CvodeState, FlagsAndMassesReadAgainWhenTheStepSaysTheyMoved) {
  CvodeNet c(SASN_DENSE);
  MfMat &mf = c.net.mat;
  IdxVec<double> q = alc_v<double>(1, mf.N, "test-q"), s = alc_v<double>(1, mf.N, "test-s");
  cvode_mf_to_state(&mf, c.set, q);
  const int e0 = c.room->speciesEqn[0], e1 = c.room->speciesEqn[1];
  const double q0 = q[e0];
  struct Look {
    StepChanges ch;
    double mass;     // the room's air mass set before the look
    double useMass;  // the one the look must divide by
  };
  const Look looks[] = {
      {StepChanges{0u, 1}, 60.0, 60.0},             // a new structure is read whatever the bits
      {StepChanges{STEP_MASSES, 2}, 120.0, 120.0},  // the masses moved
      {StepChanges{0u, 3}, 120.0, 120.0},
      {StepChanges{STEP_CONTROLS, 3}, 150.0, 150.0},  // a bit added within the step
      {StepChanges{0u, 5}, 80.0, 80.0},             // a step skipped
      {StepChanges::outside(), 40.0, 40.0},         // outside the loop
  };
  for (size_t i = 0; i < sizeof looks / sizeof looks[0]; i++) {
    c.room->mass = looks[i].mass;
    cvode_state_to_mf(&mf, c.set, q, looks[i].ch);
    EXPECT_DOUBLE_EQ(c.room->Mf[0], q0 / looks[i].useMass) << i;
    EXPECT_DOUBLE_EQ(mf.x[e0], q0 / looks[i].useMass) << i;
    cvode_column_scale(&mf, c.set, s, looks[i].ch);
    EXPECT_DOUBLE_EQ(s[e1], 1.0 / looks[i].useMass) << i;
  }
  // A zone the CFD coupling holds at given concentrations (everything moved): its fractions
  // are copied into x, its derivatives and column factors are 0 though its equations are
  // among the unknowns.
  c.room->flags &= ~(uint32_t)AFN_VARC;
  c.room->Mf[0] = 4e-4;
  const StepChanges all{STEP_ALL, 6};
  cvode_state_to_mf(&mf, c.set, q, all);
  EXPECT_EQ(mf.x[e0], 4e-4);
  ASSERT_LE(e0, mf.m);
  for (int i = 1; i <= mf.N; i++) mf.x[i] = 7.0;
  cvode_fix_known(&mf, mf.x, all);
  EXPECT_EQ(mf.x[e0], 0.0);
  EXPECT_EQ(mf.x[e1], 0.0);
  EXPECT_EQ(mf.x[css_bls_store(&c.sinkVar->b)->eqn], 7.0);
  cvode_column_scale(&mf, c.set, s, all);
  EXPECT_EQ(s[e0], 0.0);
  c.room->flags |= AFN_VARC;
  q = free_v(q, "test-q");
  s = free_v(s, "test-s");
  cvode_state_release();
}

/* With non-trace species the air is their sum: its mass and every fraction follow. */
TEST(CvodeState, NonTraceAirMassIsTheSumOfItsSpecies) {
  MfTestNet net;
  AfNode *zone = net.addNonTraceAirZone();   // 30 kg: 99 % N2, 1 % CO2
  net.build(0, 2, 1.0f);
  CssSet set = CssSet();
  IdxVec<double> q = alc_v<double>(1, net.mat.N, "test-q");
  cvode_mf_to_state(&net.mat, set, q);
  EXPECT_DOUBLE_EQ(q[zone->speciesEqn[0]] + q[zone->speciesEqn[1]], 30.0);
  q[zone->speciesEqn[1]] = 0.6;   // 0.3 kg of CO2 more
  cvode_state_to_mf(&net.mat, set, q);
  EXPECT_NEAR(zone->mass, 30.3, 1e-12);
  EXPECT_NEAR(zone->Mf[1], 0.6 / 30.3, 1e-15);
  EXPECT_NEAR(zone->Mf[0] + zone->Mf[1], 1.0, 1e-15);
  q = free_v(q, "test-q");
}

TEST(CvodeState, MasslessVariableNodeIsFound) {
  MfTestNet net;
  net.addSpecies("a", false);
  net.finishSpecies();
  net.addNode(true, 60.0, 50.0f, {0.0});
  AfNode *junction = net.addNode(true, 0.0, 0.0f, {0.0});
  net.addNode(false, 0.0, 0.0f, {0.0});
  net.build(0, 1, 1.0f);
  EXPECT_EQ(cvode_massless_node(), junction);
  junction->volume = 0.1f;
  EXPECT_EQ(cvode_massless_node(), nullptr);
}

/* Each refusal: its ERROR, and a report that something was refused. */
struct ExclusionCase {
  const char *name;
  MfMode mode;
  int exposures;
  bool burst;
  int method;
  std::vector<const char *> errors;
};
class CvodeExclusions : public ::testing::TestWithParam<ExclusionCase> {};

TEST_P(CvodeExclusions, ReportsEachReason) {
  const ExclusionCase &c = GetParam();
  MfTestNet net;
  net.addSpecies("a", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 60.0, 50.0f, {0.0});
  net.addNode(false, 0.0, 0.0f, {0.0});
  net.build(0, 1, 1.0f);
  net.mat.solver.method = c.method;
  CssTestSource burst(5, {0.006f}, 0, 1.0f, zone);
  if (c.burst) cssLists.all = &burst.sim;
  RunMode saved = runMode;
  runMode.mf = c.mode;
  occLists.exposureCount = c.exposures;
  // The run operations an earlier run in this process chose would count its exposures too.
  const SimLoopOps *savedLoop = simLoopOps;
  static const SimLoopOps noLoopOps = {};
  simLoopOps = &noLoopOps;
  ReportCapture cap;
  int refused = cvode_exclusions(&net.mat);
  simLoopOps = savedLoop;
  runMode = saved;
  net.mat.solver.method = SASN_DENSE;
  EXPECT_EQ(refused, c.errors.empty() ? 0 : 1) << c.name;
  EXPECT_EQ(cap.count("ERROR"), (int)c.errors.size()) << cap.all;
  for (const char *e : c.errors) EXPECT_TRUE(cap.contains(e)) << c.name << ": " << cap.all;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CvodeExclusions,
    ::testing::Values(
        ExclusionCase{"none", MfMode::Transient, 0, false, SASN_SKYLINE, {}},
        ExclusionCase{"cyclic", MfMode::Cyclic, 0, false, SASN_SKYLINE, {"CVODE requires transient calculations"}},
        ExclusionCase{"steady", MfMode::Steady, 0, false, SASN_DENSE, {"CVODE requires transient calculations"}},
        ExclusionCase{"exposures", MfMode::Transient, 2, false, SASN_SOR, {"CVODE does not support exposures"}},
        ExclusionCase{"burst", MfMode::Transient, 0, true, SASN_SKYLINE, {"CVODE does not support burst sources"}},
        ExclusionCase{"bcg", MfMode::Transient, 0, false, SASN_BCG, {"CVODE cannot use BCG matrix method"}},
        ExclusionCase{"all",
                      MfMode::Cyclic,
                      1,
                      true,
                      SASN_BCG,
                      {"CVODE requires transient calculations", "CVODE does not support exposures",
                       "CVODE does not support burst sources", "CVODE cannot use BCG matrix method"}}), ParamName());
