// Linear solver selection: the airflow system by afslae, the contaminant systems by
// their method, with known-value equations after the unknowns, the BiCG retries, the
// degenerate systems and the storage balance.
#include <gtest/gtest.h>

#include "solv-se.h"
#include "solver-stats.h"
#include "test-linsys.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

/* The airflow solver record with the storage of one afslae, as the matrix set-up makes it. */
struct AfRig {
  TestSystem s;
  AfSlae af = {};
  std::vector<double> b, x, w[6];
  AfRig(TestSystem sys, int slae) : s(std::move(sys)) {
    int n = s.n;
    b = s.rhs;
    x.assign(n, 0.0);
    af.n = n;
    af.slae = slae;
    af.pcgLimit = n + 10;
    af.pcgTol = 1e-10f;
    af.ija = idx_view(s.ija);
    af.sa = idx_view(s.sa);
    af.b = idx_view(b);
    af.x = idx_view(x);
    for (auto &v : w) v.assign(n, 0.0);
    IdxVec<double> *vecs[6] = {&af.p, &af.pp, &af.r, &af.rr, &af.z, &af.zz};
    for (int k = 0; k < 6; k++) *vecs[k] = idx_view(w[k]);
    if (slae == 0) sky_setup(n, af.ija, 1, &af.sky, nullptr);
    if (slae == 1) pcg_xref(&af.pcg, n, af.ija, idx_view(s.structure));
    if (slae == 2) af.aa = alc_m<double>(1, n, 1, n, "af-aa");
  }
  ~AfRig() {
    sky_free(&af.sky);
    pcg_xref_free(&af.pcg);
    if (af.aa) free_m(af.aa, "af-aa");
  }
};

/* A contaminant system of N equations whose last `known` are known-value nodes:
 * identity rows whose right side is the known value. */
TestSystem contaminant_system(int N, int known, unsigned seed) {
  TestSystem s = test_random_system(N, 3, false, seed);
  for (int i = N - known + 1; i <= N; i++)
    for (int j = 1; j <= N; j++) s.at(i, j) = (i == j) ? 1.0 : 0.0;
  test_finish(s);
  return s;
}

struct SasnRig {
  TestSystem s;
  SasnSolver sv;
  std::vector<double> values, b, x;
  SasnRig(TestSystem sys, int method, int m, float rel, float abs = 1e-15f) : s(std::move(sys)) {
    sasn_reset(&sv);
    sasn_setup(&sv, s.n, m, (int)s.ija.size(), idx_view(s.ija), method, 200, rel, abs, 1.0f, nullptr);
    values = s.sa;
    b = s.rhs;
    x.assign(s.n, 0.0);
    for (int j = m + 1; j <= s.n; j++) x[j - 1] = s.solution[j - 1];  // known values on entry
  }
  ~SasnRig() { sasn_free(&sv); }
  int solve() {
    int r = slae_setup_n(&sv, idx_view(values));
    return r + 10 * slae_solve_n(&sv, idx_view(b), idx_view(x));
  }
};

}  // namespace

TEST(SlaeSolveS, EveryMethodSolvesRandomSpdSystems) {
  struct {
    int slae;
    double tol;
  } cases[] = {{0, 1e-10}, {1, 3e-10}, {2, 1e-10}};
  for (auto c : cases)
    for (unsigned seed = 1; seed <= 3; seed++) {
      SCOPED_TRACE(testing::Message() << "afslae " << c.slae << " seed " << seed);
      AfRig rig(test_random_system(70, 3, true, seed), c.slae);
      slae_solve_s(&rig.af);
      EXPECT_LE(test_rel_error(rig.af.x, rig.s.solution, 70), c.tol);
    }
}

TEST(SlaeSolveS, ZeroRightSideGivesZeroForEveryMethod) {
  for (int slae = 0; slae <= 2; slae++) {
    SCOPED_TRACE(slae);
    AfRig rig(test_random_system(15, 2, true, 4), slae);
    for (auto &v : rig.b) v = 0.0;
    for (auto &v : rig.x) v = 5.0;
    EXPECT_EQ(slae_solve_s(&rig.af), 0);
    for (double v : rig.x) EXPECT_EQ(v, 0.0);
  }
}

TEST(SlaeSolveS, UnknownMethodDoesNothing) {
  AfRig rig(test_random_system(5, 1, true, 5), 7);
  for (auto &v : rig.x) v = 5.0;
  EXPECT_EQ(slae_solve_s(&rig.af), 0);
  for (double v : rig.x) EXPECT_EQ(v, 5.0);
}

TEST(SlaeSolveN, EveryMethodSolvesWithKnownValueNodes) {
  const int N = 40, known = 4, m = N - known;
  struct {
    int method;
    double tol;
  } cases[] = {{SASN_SKYLINE, 1e-10}, {SASN_BCG, 3e-9}, {SASN_SOR, 3e-9}, {SASN_DENSE, 1e-10}};
  for (auto c : cases)
    for (unsigned seed = 1; seed <= 3; seed++) {
      SCOPED_TRACE(testing::Message() << "method " << c.method << " seed " << seed);
      SasnRig rig(contaminant_system(N, known, seed), c.method, m, 1e-9f);
      EXPECT_EQ(rig.solve(), 0);
      EXPECT_LE(test_rel_error(idx_view(rig.x), rig.s.solution, m), c.tol);
      if (c.method == SASN_SKYLINE || c.method == SASN_DENSE) {
        for (int j = m + 1; j <= N; j++) EXPECT_EQ(rig.x[j - 1], rig.b[j - 1]);
      }
    }
}

TEST(SlaeSolveN, ZeroRightSideGivesZeroForEveryMethod) {
  for (int method = 0; method <= 3; method++) {
    SCOPED_TRACE(method);
    SasnRig rig(test_random_system(20, 3, false, 6), method, 20, 1e-8f);
    for (auto &v : rig.b) v = 0.0;
    if (method != SASN_SOR)
      for (auto &v : rig.x) v = 5.0;  // overwritten by the solve (BiCG: b = 0 ends at once)
    EXPECT_EQ(rig.solve(), 0);
    for (double v : rig.x) EXPECT_EQ(v, 0.0);
  }
}

TEST(SlaeSolveN, NoUnknownsTouchesNothing) {
  for (int method = 0; method <= 3; method++) {
    SCOPED_TRACE(method);
    SasnRig rig(contaminant_system(5, 5, 7), method, 0, 1e-8f);
    for (auto &v : rig.x) v = 5.0;
    EXPECT_EQ(slae_setup_n(&rig.sv, idx_view(rig.values)), 0);
    EXPECT_EQ(slae_solve_n(&rig.sv, idx_view(rig.b), idx_view(rig.x)), 0);
    for (double v : rig.x) EXPECT_EQ(v, 5.0);
  }
}

TEST(SlaeSolveN, MethodOutsideTheTableIsRefused) {
  SasnRig rig(test_random_system(5, 1, false, 8), 6, 5, 1e-8f);
  EXPECT_EQ(slae_setup_n(&rig.sv, idx_view(rig.values)), 0);
  EXPECT_EQ(slae_solve_n(&rig.sv, idx_view(rig.b), idx_view(rig.x)), -1);
}

TEST(SlaeSolveN, BcgRetriesWithTighterToleranceFromTheClippedIterate) {
  // Unit diagonal (the scaling changes nothing), solution (1, 0.5, 0.25). With relcnvg 0.5
  // the first attempt stops after one pass at x3 = -0.0356: clipped to 0 and rejected. From
  // there a tolerance of 0.5 would stop after one pass again; the retry's 0.5 / 32 takes
  // three passes (the Krylov space of three equations) and is accepted.
  TestSystem s = test_random_system(3, 0, false, 1);
  const double a[3][3] = {{1.0, -0.375, 0.125}, {0.5, 1.0, 0.5}, {-0.375, 0.375, 1.0}};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) s.at(i, j) = a[i - 1][j - 1];
  s.solution = {1.0, 0.5, 0.25};
  test_finish(s);
  ASSERT_EQ(s.rhs, (std::vector<double>{0.84375, 1.125, 0.0625}));
  SasnRig rig(s, SASN_BCG, 3, 0.5f, 1e-12f);
  solver_stats_reset();
  EXPECT_EQ(rig.solve(), 0);
  EXPECT_EQ(solverStats.saBcg, 2);
  EXPECT_EQ(solverStats.saBcgIter, 1 + 3);
  EXPECT_LT(test_rel_error(idx_view(rig.x), rig.s.solution, 3), 1e-12);
}

TEST(SlaeSolveN, BcgGivesUpAfterTwelveAttempts) {
  TestSystem s = test_random_system(20, 3, false, 10);
  s.solution[2] = -0.5;  // never acceptable: clipped to 0 after every attempt
  test_finish(s);
  SasnRig rig(s, SASN_BCG, 20, 1e-8f);
  solver_stats_reset();
  ReportCapture cap;
  EXPECT_EQ(rig.solve(), 10);
  EXPECT_EQ(solverStats.saBcg, 12);
  EXPECT_EQ(rig.x[2], 0.0);
  EXPECT_EQ(cap.all, "");
}

/* Breakdowns of the BiCG recurrences on systems that have a solution (unit diagonals, so
 * the scaling changes nothing; the start x0 given, so it is kept).
 * - A one-way pair, B taking half of A's value, with the starting residual (1, 0) in A's
 *   row only: the first pass (alpha 1) solves A and leaves the shadow residual
 *   (1, 0) - alpha At (1, 0) = 0 while B's residual is 0.5; the recurrences start again with
 *   the residual as the shadow and the next pass solves B.
 * - A system whose starting residual r = (1, -1, 0) has (A r).r = -1 + 1 = 0: no shadow
 *   residual but r itself to restart from, so the skyline solves it (the third equation a
 *   known value, 2, in the first's row). */
TEST(SlaeSolveN, BcgBreakdownsAreSolvedAll) {
  struct {
    const char *name;
    int n, m;
    std::vector<double> a;   // n by n, by rows
    std::vector<double> x0, solution;
    int restarts, direct;
  } cases[] = {
      {"shadow residual vanishes", 2, 2, {1, 0, -0.5, 1}, {1, 1}, {2, 1.5}, 1, 0},
      {"(A r).r = 0 from the start", 3, 2, {1, 2, -0.5, 0, 1, 0, 0, 0, 1}, {1, 1.5, 2}, {4, 0.5, 2}, 0, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TestSystem s = test_random_system(c.n, 0, false, 1);
    for (int i = 1; i <= c.n; i++)
      for (int j = 1; j <= c.n; j++) s.at(i, j) = c.a[(size_t)((i - 1) * c.n + j - 1)];
    s.solution = c.solution;
    test_finish(s);
    SasnRig rig(s, SASN_BCG, c.m, 1e-8f);
    rig.x = c.x0;
    solver_stats_reset();
    ReportCapture cap;
    int result = -1;
    ASSERT_NO_THROW(result = rig.solve()) << cap.all;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(cap.all, "");
    for (int i = 0; i < c.n; i++) EXPECT_NEAR(rig.x[(size_t)i], c.solution[(size_t)i], 1e-15) << i;
    EXPECT_EQ(solverStats.saBcgRestarts, c.restarts);
    EXPECT_EQ(solverStats.saBcgDirect, c.direct);
  }
}

/* Pivot reports of the contaminant methods' set-up and of the BiCG scaling. */
TEST(SlaeSetupN, PivotReports) {
  struct {
    int method;
    double d;
    const char *text;
    int result;
  } cases[] = {
      {SASN_SOR, 0.0, "FATAL Zero on the diagonal, eqn 2\n", -1},
      {SASN_SOR, 1e-9, "ERROR Near zero on the diagonal, eqn 2\n", 1},
      {SASN_SKYLINE, 1e-9, "ERROR Near zero on the diagonal, eqn 2  1e-09\n", 1},
      {SASN_DENSE, 1e-9, "ERROR Near zero on the diagonal, row 2\n", 1},
      {SASN_BCG, 0.0, "FATAL Zero on the diagonal, eqn 2\n", -1},
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " d " << c.d);
    TestSystem s = test_random_system(4, 0, false, 11);
    s.at(2, 2) = c.d;
    test_finish(s);
    SasnRig rig(s, c.method, 4, 1e-8f);
    ReportCapture cap;
    if (c.result < 0) {
      EXPECT_THROW(rig.solve(), NvFatalExit);
    } else {
      EXPECT_EQ(slae_setup_n(&rig.sv, idx_view(rig.values)), c.result);
    }
    EXPECT_TRUE(cap.contains(c.text)) << cap.all;
  }
}

TEST(SasnSetup, ChangingMethodReleasesTheOldStorage) {
  int64_t before = test_heap_net();
  {
    TestSystem s = contaminant_system(25, 3, 12);
    SasnSolver sv;
    sasn_reset(&sv);
    EXPECT_EQ(sv.method, SASN_NONE);
    for (int method : {SASN_SKYLINE, SASN_BCG, SASN_DENSE, SASN_SOR, SASN_SKYLINE})
      sasn_setup(&sv, 25, 22, (int)s.ija.size(), idx_view(s.ija), method, 50, 1e-6f, 1e-12f, 1.0f, nullptr);
    EXPECT_GT(test_heap_net(), before);
    sasn_free(&sv);
    EXPECT_EQ(sv.method, SASN_NONE);
  }
  EXPECT_EQ(test_heap_net(), before);
}

TEST(SasnSetup, SkylineSizesAreListed) {
  TestSystem s = contaminant_system(6, 1, 13);
  SasnSolver sv;
  sasn_reset(&sv);
  FILE *log = test_log_file();
  sasn_setup(&sv, 6, 5, (int)s.ija.size(), idx_view(s.ija), SASN_SKYLINE, 50, 1e-6f, 1e-12f, 1.0f, log);
  EXPECT_NE(test_read_log(log).find("     Number of rows: 5\n"), std::string::npos);
  fclose(log);
  sasn_free(&sv);
}

/* A set-up with values bit-identical to the last prepared ones keeps the factor (counted as a
 * set-up all the same); any changed bit, -0.0 for 0.0 included, prepares anew; the solutions
 * match a fresh solver's bit for bit either way. */
TEST(SlaeSetupN, UnchangedValuesKeepTheFactor) {
  for (int method = 0; method <= 3; method++) {
    SCOPED_TRACE(method);
    const int N = 30, known = 3, m = N - known;
    SasnRig rig(contaminant_system(N, known, 14), method, m, 1e-10f);
    // The system as filled before every set-up (the BiCG scales its copy in place).
    std::vector<double> vals = rig.values, b0 = rig.b, x0 = rig.x;
    solver_stats_reset();
    auto solveWith = [&](SasnRig &r) {
      r.values = vals;
      r.b = b0;
      r.x = x0;
      EXPECT_EQ(r.solve(), 0);
      return r.x;
    };
    std::vector<double> first = solveWith(rig);
    EXPECT_EQ(solveWith(rig), first);
    EXPECT_EQ(solverStats.factorsKept, 1);
    int setups = method == SASN_SKYLINE ? solverStats.lufSkyN : method == SASN_DENSE ? solverStats.lufGe : 2;
    EXPECT_EQ(setups, 2);
    // One off-diagonal changed: the next set-up prepares anew and solves the new system.
    const size_t off = (size_t)N + 1;   // first stored off-diagonal (ija[N + 1] = N + 2)
    vals[off] *= 0.5;
    std::vector<double> changed = solveWith(rig);
    EXPECT_EQ(solverStats.factorsKept, 1);
    SasnRig fresh(contaminant_system(N, known, 14), method, m, 1e-10f);
    EXPECT_EQ(solveWith(fresh), changed);
    // A zero's sign is a changed bit.
    vals[off] = 0.0;
    solveWith(rig);
    vals[off] = -0.0;
    solveWith(rig);
    EXPECT_EQ(solverStats.factorsKept, 1);
  }
}

/* After a near-zero pivot every set-up repeats its report, even on unchanged values. */
TEST(SlaeSetupN, NearZeroPivotIsReportedAtEverySetUp) {
  TestSystem s = test_random_system(4, 0, false, 11);
  s.at(2, 2) = 1e-9;
  test_finish(s);
  SasnRig rig(s, SASN_SKYLINE, 4, 1e-8f);
  solver_stats_reset();
  for (int k = 1; k <= 2; k++) {
    ReportCapture cap;
    EXPECT_EQ(slae_setup_n(&rig.sv, idx_view(rig.values)), 1);
    EXPECT_TRUE(cap.contains("ERROR Near zero on the diagonal, eqn 2")) << cap.all;
  }
  EXPECT_EQ(solverStats.factorsKept, 0);
}
