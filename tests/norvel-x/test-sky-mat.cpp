// Skyline and dense direct solvers: envelope sizing, fills, factorisations and solves
// against known solutions, the pivot reports and the storage balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "error-trap.h"
#include "sky-mat.h"
#include "solver-stats.h"
#include "test-linsys.h"
#include "test-support.h"

namespace {

/* Solves s by one direct method; x[1..n] returned. */
enum Direct { SKY_S, SKY_N, DENSE };

/* Storage of one direct solve, released even when a FATAL report ends the solve. */
struct DirectStore {
  SkyMat sky = {};
  IdxMat<double> a;
  ~DirectStore() {
    sky_free(&sky);
    if (a) free_m(a, "test-aa");
  }
};

std::vector<double> solve_direct(TestSystem &s, Direct how) {
  int n = s.n;
  std::vector<double> x = s.rhs;
  DirectStore st;
  if (how == DENSE) {
    st.a = alc_m<double>(1, n, 1, n, "test-aa");
    for (int i = 1; i <= n; i++)
      for (int j = 1; j <= n; j++) st.a(i, j) = s.at(i, j);
    luf_ge(st.a, n);
    lus_ge(st.a, idx_view(x), n);
    return x;
  }
  sky_setup(n, idx_view(s.ija), how == SKY_S, &st.sky, nullptr);
  if (how == SKY_S) {
    sky_fill_s(idx_view(s.sa), idx_view(s.ija), &st.sky);
    luf_sky_s(&st.sky);
    lus_sky_s(&st.sky, idx_view(x));
  } else {
    sky_fill_n(&st.sky, n, idx_view(s.ija), idx_view(s.sa));
    luf_sky_n(&st.sky);
    lus_sky_n(&st.sky, idx_view(x));
  }
  return x;
}

}  // namespace

struct DirectCase {
  const char *name;
  Direct how;
  bool symmetric;
  int n, links;
};

TEST(DirectSolvers, RandomSystemsSolveToKnownSolution) {
  const DirectCase cases[] = {
      {"skyline LDLt, SPD", SKY_S, true, 80, 3},
      {"skyline LU, SPD", SKY_N, true, 80, 3},
      {"skyline LU, non-symmetric", SKY_N, false, 80, 3},
      {"dense LU, SPD", DENSE, true, 50, 4},
      {"dense LU, non-symmetric", DENSE, false, 50, 4},
      {"skyline LU, one equation", SKY_N, false, 1, 0},
  };
  for (const auto &c : cases)
    for (unsigned seed = 1; seed <= 3; seed++) {
      SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
      TestSystem s = test_random_system(c.n, c.links, c.symmetric, seed);
      if (c.how == SKY_N && c.symmetric) {  // full storage of the symmetric matrix
        s.symmetric = false;
        test_finish(s);
      }
      std::vector<double> x = solve_direct(s, c.how);
      EXPECT_LT(test_rel_error(idx_view(x), s.solution, c.n), 1e-10);
    }
}

TEST(DirectSolvers, FactorsHoldHandComputedValues) {
  // A = [4 2; 2 5] = L D Lt with l21 = 0.5, d = (4, 4); ad holds the reciprocals.
  std::vector<int> ija = {4, 4, 5, 1};
  std::vector<double> sa = {4, 5, 0, 2};
  SkyMat sky = {};
  sky_setup(2, idx_view(ija), 1, &sky, nullptr);
  sky_fill_s(idx_view(sa), idx_view(ija), &sky);
  luf_sky_s(&sky);
  EXPECT_DOUBLE_EQ(sky.ad[1], 0.25);
  EXPECT_DOUBLE_EQ(sky.ad[2], 0.25);
  EXPECT_DOUBLE_EQ(sky.al[2][1], 0.5);
  sky_free(&sky);
  // A = [2 1; 6 8] = L U with l21 = 3, u12 = 1, u22 = 8 - 3 = 5.
  std::vector<int> ijn = {4, 5, 6, 2, 1};
  std::vector<double> san = {2, 8, 0, 1, 6};
  sky_setup(2, idx_view(ijn), 0, &sky, nullptr);
  sky_fill_n(&sky, 2, idx_view(ijn), idx_view(san));
  EXPECT_EQ(luf_sky_n(&sky), 0);
  EXPECT_DOUBLE_EQ(sky.al[2][1], 3.0);
  EXPECT_DOUBLE_EQ(sky.au[2][1], 1.0);
  EXPECT_DOUBLE_EQ(sky.ad[1], 0.5);
  EXPECT_DOUBLE_EQ(sky.ad[2], 0.2);
  sky_free(&sky);
}

TEST(SkySetup, DiagonalAndTridiagonalEnvelopes) {
  // Diagonal of 4: nothing stored off the diagonal, fill fraction 4 / 16.
  std::vector<int> diag = {6, 6, 6, 6, 6};
  SkyMat sky = {};
  FILE *log = test_log_file();
  sky_setup(4, idx_view(diag), 0, &sky, log);
  EXPECT_EQ(sky.nl, 0);
  EXPECT_EQ(sky.nu, 0);
  EXPECT_EQ(test_read_log(log),
            " Skyline Matrix:\n     Number of rows: 4\n     Lower Triangle: 0 elements\n"
            "     Upper Triangle: 0 elements\n     Fill fraction: 0.250\n");
  fclose(log);
  // Tridiagonal of 5, non-symmetric storage: widths and heights 1 from row 2 on,
  // fill fraction (3n - 2) / n^2 = 13 / 25.
  TestSystem t = test_random_system(5, 0, false, 1);
  for (int i = 1; i < 5; i++) t.at(i, i + 1) = t.at(i + 1, i) = 0.5;
  test_finish(t);
  log = test_log_file();
  sky_setup(5, idx_view(t.ija), 0, &sky, log);
  for (int i = 1; i <= 5; i++) {
    EXPECT_EQ(sky.lal[i], i > 1 ? 1 : 0);
    EXPECT_EQ(sky.lau[i], i > 1 ? 1 : 0);
  }
  EXPECT_EQ(sky.nl, 4);
  EXPECT_EQ(sky.nu, 4);
  EXPECT_NE(test_read_log(log).find("     Fill fraction: 0.520\n"), std::string::npos);
  fclose(log);
  sky_free(&sky);
}

TEST(SkySetup, FarLeftEntryWidensTheEnvelope) {
  // Row 5 has an entry in column 1 only: positions 1..4 of row 5 are all stored.
  TestSystem s = test_random_system(5, 0, true, 2);
  s.at(5, 1) = s.at(1, 5) = -0.4;
  s.at(1, 1) = s.at(5, 5) = 2.0;
  test_finish(s);
  SkyMat sky = {};
  sky_setup(5, idx_view(s.ija), 1, &sky, nullptr);
  EXPECT_EQ(sky.lal[5], 4);
  EXPECT_EQ(sky.nl, 4);
  sky_fill_s(idx_view(s.sa), idx_view(s.ija), &sky);
  luf_sky_s(&sky);
  std::vector<double> x = s.rhs;
  lus_sky_s(&sky, idx_view(x));
  EXPECT_LT(test_rel_error(idx_view(x), s.solution, 5), 1e-12);
  sky_free(&sky);
}

TEST(SkySetup, KnownValueColumnsBeyondTheSkylineAreIgnored) {
  // Three unknowns of a four-row system: column 4 never enters the envelopes or the fill.
  std::vector<int> ija = {6, 7, 8, 9, 9, 4, 4, 4};
  std::vector<double> sa = {2, 2, 2, 1, 0, 9, 9, 9};
  SkyMat sky = {};
  sky_setup(3, idx_view(ija), 0, &sky, nullptr);
  EXPECT_EQ(sky.nl + sky.nu, 0);
  sky_fill_n(&sky, 3, idx_view(ija), idx_view(sa));
  EXPECT_EQ(luf_sky_n(&sky), 0);
  std::vector<double> x = {4, 6, 8};
  lus_sky_n(&sky, idx_view(x));
  EXPECT_EQ(x, (std::vector<double>{2, 3, 4}));
  sky_free(&sky);
}

TEST(SkySetup, StorageIsReleasedAndBalanced) {
  int64_t before = test_heap_net();
  TestSystem s = test_random_system(30, 3, false, 4);
  SkyMat sky = {};
  sky_setup(30, idx_view(s.ija), 0, &sky, nullptr);
  sky_setup(30, idx_view(s.ija), 1, &sky, nullptr);  // the second set-up frees the first
  EXPECT_EQ(sky.nu, 0);
  EXPECT_FALSE(sky.au);
  sky_free(&sky);
  EXPECT_EQ(test_heap_net(), before);
}

/* Pivot reports of the three factorisations. */
struct PivotCase {
  const char *name;
  Direct how;
  double d1;
  const char *fatal;  // null: no FATAL
  const char *error;  // null: no ERROR
};

TEST(DirectSolvers, PivotTestReportsZeroAndNearZero) {
  const PivotCase cases[] = {
      {"LDLt zero", SKY_S, 0.0, "FATAL Zero on the diagonal, eqn 1\n", nullptr},
      {"LU zero", SKY_N, 0.0, "FATAL Zero on the diagonal, eqn 1\n", nullptr},
      {"dense zero", DENSE, 0.0, "FATAL Zero on the diagonal, row 1\n", nullptr},
      {"LDLt near zero", SKY_S, 1e-9, nullptr, "ERROR Near zero on the diagonal, eqn 1    1e-09\n"},
      {"LU near zero", SKY_N, 1e-9, nullptr, "ERROR Near zero on the diagonal, eqn 1  1e-09\n"},
      {"dense near zero", DENSE, -1e-9, nullptr, "ERROR Near zero on the diagonal, row 1\n"},
      {"LU just above 2^-23", SKY_N, 1.2e-7, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Diagonal system: the solution is b / d whatever the pivot.
    TestSystem s = test_random_system(3, 0, c.how == SKY_S, 5);
    s.at(1, 1) = c.d1;
    s.solution = {2.0, 1.0, 1.0};
    test_finish(s);
    ReportCapture cap;
    int errorsBefore = errorReport(-1, __FILE__, __LINE__, "");
    if (c.fatal) {
      EXPECT_THROW(solve_direct(s, c.how), NvFatalExit);
      EXPECT_TRUE(cap.contains(c.fatal)) << cap.all;
      continue;
    }
    std::vector<double> x = solve_direct(s, c.how);
    EXPECT_NEAR(x[0], 2.0, 1e-12);
    if (c.error) {
      EXPECT_TRUE(cap.contains(c.error)) << cap.all;
      EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), errorsBefore + 1);
    } else {
      EXPECT_EQ(cap.all, "");
    }
  }
}

TEST(DirectSolvers, NearZeroPivotIsReturnedByTheLuFactorisations) {
  std::vector<int> ija = {3, 3};
  std::vector<double> sa = {5e-8, 0};
  SkyMat sky = {};
  sky_setup(1, idx_view(ija), 0, &sky, nullptr);
  sky_fill_n(&sky, 1, idx_view(ija), idx_view(sa));
  ReportCapture cap;
  EXPECT_EQ(luf_sky_n(&sky), 1);
  sky_free(&sky);
  IdxMat<double> a = alc_m<double>(1, 1, 1, 1, "test-aa");
  a(1, 1) = 5e-8;
  EXPECT_EQ(luf_ge(a, 1), 1);
  EXPECT_DOUBLE_EQ(a(1, 1), 2e7);
  free_m(a, "test-aa");
}

TEST(DirectSolvers, EachCallIsCounted) {
  solver_stats_reset();
  TestSystem s = test_random_system(6, 2, true, 6);
  solve_direct(s, SKY_S);
  solve_direct(s, DENSE);
  EXPECT_EQ(solverStats.lufSkyS, 1);
  EXPECT_EQ(solverStats.lusSkyS, 1);
  EXPECT_EQ(solverStats.lufGe, 1);
  EXPECT_EQ(solverStats.lusGe, 1);
  EXPECT_EQ(solverStats.lufSkyN, 0);
}

/* Two right sides through one factor in one pass give, bit for bit, what two single solves
 * give: random non-symmetric systems whose envelope rows run from a few to dozens of
 * entries (the four-wide sums and their remainders). */
TEST(DirectSolvers, PairSolveMatchesTwoSingleSolvesBitForBit) {
  for (unsigned seed = 1; seed <= 4; seed++) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    TestSystem s = test_random_system(90, 4, false, seed);
    SkyMat sky = {};
    sky_setup(s.n, idx_view(s.ija), 0, &sky, nullptr);
    sky_fill_n(&sky, s.n, idx_view(s.ija), idx_view(s.sa));
    luf_sky_n(&sky);
    std::vector<double> x1 = s.rhs, y1(s.rhs.size());
    for (size_t i = 0; i < y1.size(); i++) y1[i] = s.rhs[i] * (0.5 + (double)(i % 7)) - 1e-3 * (double)i;
    std::vector<double> x2 = x1, y2 = y1;
    int before = solverStats.lusSkyN;
    lus_sky_n(&sky, idx_view(x1));
    lus_sky_n(&sky, idx_view(y1));
    lus_sky_n_pair(&sky, idx_view(x2), idx_view(y2));
    EXPECT_EQ(solverStats.lusSkyN, before + 4);
    EXPECT_EQ(0, memcmp(x1.data(), x2.data(), sizeof(double) * x1.size()));
    EXPECT_EQ(0, memcmp(y1.data(), y2.data(), sizeof(double) * y1.size()));
    EXPECT_LT(test_rel_error(idx_view(x2), s.solution, s.n), 1e-10);
    int widest = 0;
    for (int i = 1; i <= s.n; i++) widest = std::max(widest, sky.lal[i]);
    EXPECT_GT(widest, 8);
    sky_free(&sky);
  }
}

/* sky_factor_n keeps only the non-zero elements of the factors, yet its factors, reports and
 * solutions must be the envelope's bit for bit: random non-symmetric systems whose structure
 * holds many entries of value 0 (a flow matrix's upstream entries), with right sides that
 * are plain, that hold a -0 or an infinity, and a pivot near zero. */
TEST(DirectSolvers, CompactFactorsMatchTheEnvelopesBitForBit) {
  struct Case {
    const char *name;
    int rhsKind;      // 0 plain, 1 a -0 in b, 2 an infinity in b
    bool nearZero;    // pivot of equation 1 below 2^-23
  };
  const Case cases[] = {{"plain", 0, false}, {"-0 in b", 1, false}, {"infinite b", 2, false},
                        {"near-zero pivot", 0, true}};
  for (const Case &c : cases)
    for (unsigned seed = 1; seed <= 3; seed++) {
      SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
      TestSystem s = test_random_system(120, 4, false, seed);
      // Entries kept in the structure with the value 0 (and one -0): most of the
      // envelope's elements stay 0 in the factors.
      int zeroed = 0;
      for (int i = 1; i <= s.n; i++)
        for (int k = s.ija[i - 1]; k < s.ija[i]; k++)
          if ((i + k) % 3 != 0) s.sa[k - 1] = (zeroed++ == 5) ? -0.0 : 0.0;
      if (c.nearZero) s.sa[0] = 1e-9;
      std::vector<double> b = s.rhs;
      if (c.rhsKind == 1) b[7] = -0.0;
      if (c.rhsKind == 2) b[60] = HUGE_VAL;

      SkyMat env = {}, cmp = {};
      sky_setup(s.n, idx_view(s.ija), 0, &env, nullptr);
      sky_setup(s.n, idx_view(s.ija), 0, &cmp, nullptr);
      ReportCapture capEnv;
      sky_fill_n(&env, s.n, idx_view(s.ija), idx_view(s.sa));
      int nearEnv = luf_sky_n(&env);
      std::string reportsEnv = capEnv.all;
      ReportCapture capCmp;
      int before = solverStats.lufSkyN;
      int nearCmp = sky_factor_n(&cmp, s.n, idx_view(s.ija), idx_view(s.sa));
      EXPECT_EQ(solverStats.lufSkyN, before + 1);
      EXPECT_EQ(nearCmp, nearEnv);
      EXPECT_EQ(capCmp.all, reportsEnv);
      EXPECT_EQ(nearEnv, c.nearZero ? 1 : 0);
      EXPECT_EQ(0, memcmp(&env.ad[1], &cmp.ad[1], sizeof(double) * (size_t)s.n));
      // The envelopes of the compact factorisation are left as allocated (all 0).
      EXPECT_TRUE(std::all_of(cmp.al.data, cmp.al.data + cmp.al.total, [](double v) { return v == 0.0; }));
      EXPECT_TRUE(std::all_of(cmp.au.data, cmp.au.data + cmp.au.total, [](double v) { return v == 0.0; }));
      size_t nonZero = 0;
      for (size_t k = 0; k < env.al.total; k++) nonZero += env.al.data[k] != 0.0;
      EXPECT_LT(nonZero, env.al.total / 2);

      for (int pass = 0; pass < 2; pass++) {   // the factors serve any number of solves
        std::vector<double> xe = b, xc = b;
        lus_sky_n(&env, idx_view(xe));
        lus_sky_n(&cmp, idx_view(xc));
        EXPECT_EQ(0, memcmp(xe.data(), xc.data(), sizeof(double) * xe.size()));
      }
      std::vector<double> xe = b, ye = s.rhs, xc = b, yc = s.rhs;
      lus_sky_n_pair(&env, idx_view(xe), idx_view(ye));
      lus_sky_n_pair(&cmp, idx_view(xc), idx_view(yc));
      EXPECT_EQ(0, memcmp(xe.data(), xc.data(), sizeof(double) * xe.size()));
      EXPECT_EQ(0, memcmp(ye.data(), yc.data(), sizeof(double) * ye.size()));
      // A fill and factorisation of the envelope take over from the compact factors.
      sky_fill_n(&cmp, s.n, idx_view(s.ija), idx_view(s.sa));
      luf_sky_n(&cmp);
      std::vector<double> x2 = s.rhs, x3 = s.rhs;
      lus_sky_n(&cmp, idx_view(x2));
      lus_sky_n(&env, idx_view(x3));
      EXPECT_EQ(0, memcmp(x2.data(), x3.data(), sizeof(double) * x2.size()));
      sky_free(&env);
      sky_free(&cmp);
    }
}

/* A zero pivot (or a factor that is not finite) goes the envelope's way: the same FATAL. */
TEST(DirectSolvers, CompactFactorisationReportsAZeroPivotAsTheEnvelopes) {
  TestSystem s = test_random_system(10, 2, false, 9);
  s.sa[3] = 0.0;   // equation 4: no other term reaches its pivot unless a row above adds one
  for (int k = s.ija[3]; k < s.ija[4]; k++) s.sa[k - 1] = 0.0;
  for (int i = 1; i <= s.n; i++)
    for (int k = s.ija[i - 1]; k < s.ija[i]; k++)
      if (s.ija[k - 1] == 4) s.sa[k - 1] = 0.0;
  SkyMat sky = {};
  sky_setup(s.n, idx_view(s.ija), 0, &sky, nullptr);
  ReportCapture cap;
  EXPECT_THROW(sky_factor_n(&sky, s.n, idx_view(s.ija), idx_view(s.sa)), NvFatalExit);
  EXPECT_TRUE(cap.contains("FATAL Zero on the diagonal, eqn 4\n")) << cap.all;
  sky_free(&sky);
}
