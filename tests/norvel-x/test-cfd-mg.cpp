// Tests of the CFD multigrid: the Galerkin coarse coefficients keep zero row sums and
// symmetry, restriction and prolongation scale a constant by 32 w^2, and the cycle converges
// on a Poisson problem to the line sweeps' answer with either smoother, on a two-dimensional
// grid with empty coarse levels, and with an odd cell count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cfd-sweep.h"
#include "test-cfd-grid.h"
#include "test-param-name.h"

namespace {

/* A reproducible value in [lo, lo + 1) for node (i, j, k) and a salt. */
double hashed(int i, int j, int k, int salt, double lo) {
  unsigned h = (unsigned)(i * 73856093) ^ (unsigned)(j * 19349663) ^ (unsigned)(k * 83492791) ^ (unsigned)(salt * 2654435761u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return lo + (h % 100000) / 100000.0;
}

// Positive links, AP their sum: every fine row sums to zero. With one constant weight
// everywhere (boundary cells too) every coarse row must too: cAP = sum of the coarse links.
TEST(CfdMgCoarse, ZeroRowSumsStayZero) {
  CfdTestGrid g(8, 6, 4, 1);
  CfdTestGrid::each([](int i, int j, int k) {
    double e = hashed(i, j, k, 1, 0.5), w = hashed(i, j, k, 2, 0.5), n = hashed(i, j, k, 3, 0.5);
    double s = hashed(i, j, k, 4, 0.5), t = hashed(i, j, k, 5, 0.5), b = hashed(i, j, k, 6, 0.5);
    cfdf.AE(i, j, k) = e, cfdf.AW(i, j, k) = w, cfdf.AN(i, j, k) = n;
    cfdf.AS(i, j, k) = s, cfdf.AT(i, j, k) = t, cfdf.AB(i, j, k) = b;
    cfdf.AP(i, j, k) = e + w + n + s + t + b;
  });
  cfd_mg_set_levels(cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1);
  cfd_mg_use_level(1);
  ASSERT_EQ(cfdMg.Lx, 5);
  ASSERT_EQ(cfdMg.Ly, 4);
  ASSERT_EQ(cfdMg.Lz, 3);
  cfd_mg_coarse_coef(cfdf.AP, cfdf.AE, cfdf.AW, cfdf.AN, cfdf.AS, cfdf.AT, cfdf.AB, cfdf.REST_AVEP, cfdf.AP_1,
                     cfdf.AE_1, cfdf.AW_1, cfdf.AN_1, cfdf.AS_1, cfdf.AT_1, cfdf.AB_1);
  for (int I = 2; I <= 5; I++)
    for (int J = 2; J <= 4; J++)
      for (int K = 2; K <= 3; K++) {
        double links = cfdf.AE_1(I, J, K) + cfdf.AW_1(I, J, K) + cfdf.AN_1(I, J, K) + cfdf.AS_1(I, J, K) +
                       cfdf.AT_1(I, J, K) + cfdf.AB_1(I, J, K);
        EXPECT_NEAR(cfdf.AP_1(I, J, K), links, 1e-12 * links) << I << "," << J << "," << K;
        EXPECT_GT(cfdf.AE_1(I, J, K), 0.0);
      }
}

// A symmetric fine operator (AE(i) = AW(i+1), AN(j) = AS(j+1), AT(k) = AB(k+1)) stays
// symmetric on the coarse level with any weights, since restriction and prolongation use
// the same w (4w) of a cell.
TEST(CfdMgCoarse, SymmetryIsKept) {
  CfdTestGrid g(8, 8, 4, 1);
  CfdTestGrid::each([](int i, int j, int k) {
    cfdf.AE(i, j, k) = hashed(i, j, k, 1, 1.0);
    cfdf.AN(i, j, k) = hashed(i, j, k, 2, 1.0);
    cfdf.AT(i, j, k) = hashed(i, j, k, 3, 1.0);
    cfdf.AP(i, j, k) = 10.0;
    cfdf.REST_AVEP(i, j, k) = hashed(i, j, k, 4, 0.1);
  });
  CfdTestGrid::each([](int i, int j, int k) {
    if (i > 1) cfdf.AW(i, j, k) = cfdf.AE(i - 1, j, k);
    if (j > 1) cfdf.AS(i, j, k) = cfdf.AN(i, j - 1, k);
    if (k > 1) cfdf.AB(i, j, k) = cfdf.AT(i, j, k - 1);
  });
  cfd_mg_set_levels(cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1);
  cfd_mg_use_level(1);
  cfd_mg_coarse_coef(cfdf.AP, cfdf.AE, cfdf.AW, cfdf.AN, cfdf.AS, cfdf.AT, cfdf.AB, cfdf.REST_AVEP, cfdf.AP_1,
                     cfdf.AE_1, cfdf.AW_1, cfdf.AN_1, cfdf.AS_1, cfdf.AT_1, cfdf.AB_1);
  for (int I = 2; I <= cfdMg.Lx; I++)
    for (int J = 2; J <= cfdMg.Ly; J++)
      for (int K = 2; K <= cfdMg.Lz; K++) {
        if (I < cfdMg.Lx) {
          EXPECT_NEAR(cfdf.AE_1(I, J, K), cfdf.AW_1(I + 1, J, K), 1e-13);
        }
        if (J < cfdMg.Ly) {
          EXPECT_NEAR(cfdf.AN_1(I, J, K), cfdf.AS_1(I, J + 1, K), 1e-13);
        }
        if (K < cfdMg.Lz) {
          EXPECT_NEAR(cfdf.AT_1(I, J, K), cfdf.AB_1(I, J, K + 1), 1e-13);
        }
      }
}

// Restriction sums 8 children with weight w: 8w; prolongation sets each child to 4w times
// that: 32 w^2 (w = 0.3: 2.88).
TEST(CfdMgTransfer, ConstantScalesBy32wSquared) {
  CfdTestGrid g(6, 4, 4, 1);
  CfdTestGrid::each([](int i, int j, int k) {
    cfdf.REST_AVEP(i, j, k) = 0.3;
    cfdf.RES_PHIMG_0(i, j, k) = 1.0;
  });
  cfd_mg_set_levels(cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1);
  cfd_mg_use_level(1);
  cfd_mg_restrict(cfdf.REST_AVEP, cfdf.RES_PHIMG_0, cfdf.RES_PHIMG_1);
  EXPECT_NEAR(cfdf.RES_PHIMG_1(2, 2, 2), 2.4, 1e-14);
  cfd_mg_prolong(cfdf.REST_AVEP, cfdf.RES_PHIMG_1, cfdf.PHIMGP_2);
  for (int i = 2; i <= 7; i++)
    for (int j = 2; j <= 5; j++)
      for (int k = 2; k <= 5; k++) EXPECT_NEAR(cfdf.PHIMGP_2(i, j, k), 2.88, 1e-14);
}

/* Poisson problem: links 1, AP 6, a source varying over the cells, zero boundary. */
void poisson(void) {
  CfdTestGrid::uniform(1, 1, 1, 1, 1, 1, 6, 0);
  CfdTestGrid::each([](int i, int j, int k) { cfdf.BS(i, j, k) = hashed(i, j, k, 7, -0.5); });
}

/* One multigrid call on the Poisson problem, the array stale first filled with value. */
void callWithStale(Idx3d<double> CfdFields::*stale, double value) {
  poisson();
  CfdTestGrid::each([&](int i, int j, int k) { (cfdf.*stale)(i, j, k) = value; });
  cfdMg.solution = &cfdf.T;
  cfd_multigrid(cfdf.REST_AVEP, cfdf.REST_COAP, cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1);
}

/* The line sweeps' solution, to round-off, in field. */
void sweepSolution(const Idx3d<double> &field) {
  for (int pass = 1; pass <= 2000; pass++) {
    cfdRun.cfd_niter = pass;
    cfd_sweep_pass(cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1, field);
  }
}

double maxDiff(const Idx3d<double> &a, const Idx3d<double> &b) {
  double d = 0.0;
  CfdTestGrid::each([&](int i, int j, int k) { d = std::max(d, std::fabs(a(i, j, k) - b(i, j, k))); });
  return d;
}

struct MgCase {
  const char *what;
  int ni, nj, nk;
  int smooth;
};
class CfdMgPoisson : public ::testing::TestWithParam<MgCase> {};

TEST_P(CfdMgPoisson, RepeatedCallsReachTheLineSweepSolution) {
  const MgCase &c = GetParam();
  CfdTestGrid g(c.ni, c.nj, c.nk, 1, c.smooth);
  poisson();
  sweepSolution(cfdf.TS);
  double scale = 0.0;
  CfdTestGrid::each([&](int i, int j, int k) { scale = std::max(scale, std::fabs(cfdf.TS(i, j, k))); });
  ASSERT_GT(scale, 0.05);
  cfdMg.solution = &cfdf.T;
  for (int call = 1; call <= 60; call++) {
    cfdRun.cfd_niter = call;
    cfd_multigrid(cfdf.REST_AVEP, cfdf.REST_COAP, cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1);
  }
  EXPECT_LT(maxDiff(cfdf.T, cfdf.TS), 1e-6 * scale) << c.what;
  EXPECT_LE(cfdMg.lastResidual, 1e-4);
  EXPECT_EQ(cfdMg.cycles, 1);   // converged: one cycle is enough
}
INSTANTIATE_TEST_SUITE_P(Smoothers, CfdMgPoisson,
                         ::testing::Values(MgCase{"point smoother", 16, 12, 8, 0}, MgCase{"line smoother", 16, 12, 8, 1},
                                           MgCase{"odd counts, point", 13, 9, 7, 0},
                                           MgCase{"odd counts, line", 13, 9, 7, 1},
                                           MgCase{"two-dimensional, point", 10, 1, 8, 0},
                                           MgCase{"two-dimensional, line", 10, 1, 8, 1}), ParamName());

// One cell in y: both coarse levels are empty and each cycle is the two fine smoothing steps;
// the coarse arrays are never touched.
TEST(CfdMgLevels, TwoDimensionalGridSkipsTheCoarseLevels) {
  CfdTestGrid g(10, 1, 8, 1);
  callWithStale(&CfdFields::PHIMGP_1, 5.0);
  EXPECT_EQ(cfdMg.level[1][1], 1);
  EXPECT_EQ(cfdMg.level[2][1], 1);
  CfdTestGrid::each([](int i, int j, int k) { EXPECT_EQ(cfdf.PHIMGP_1(i, j, k), 5.0); });
}

// Five cells in x (interior 2..6): level 1 holds cells 2..3 covering fine 2..5, so fine cell 6
// gets no correction: zero, whatever the array held before.
TEST(CfdMgLevels, OddCountLeavesTheLastCellUncorrected) {
  CfdTestGrid g(5, 4, 4, 1);
  callWithStale(&CfdFields::PHIMGP_2, 7.0);
  EXPECT_EQ(cfdMg.level[1][0], 3);
  bool someCorrection = false;
  for (int j = 2; j <= 5; j++)
    for (int k = 2; k <= 5; k++) {
      EXPECT_EQ(cfdf.PHIMGP_2(6, j, k), 0.0);
      for (int i = 2; i <= 5; i++) someCorrection |= cfdf.PHIMGP_2(i, j, k) != 0.0;
    }
  EXPECT_TRUE(someCorrection);
}

// A residual that cannot fall below 1e-4 in one call (a source a million times larger) runs
// exactly six cycles.
TEST(CfdMgLevels, AtMostSixCycles) {
  CfdTestGrid g(16, 16, 16, 1);
  poisson();
  CfdTestGrid::each([](int i, int j, int k) { cfdf.BS(i, j, k) *= 1e6; });
  cfdMg.solution = &cfdf.T;
  cfd_multigrid(cfdf.REST_AVEP, cfdf.REST_COAP, cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1);
  EXPECT_EQ(cfdMg.cycles, 6);
  EXPECT_GT(cfdMg.lastResidual, 1e-4);
}

// The point smoother divides a vanishing AP (below 1e-10) by AP + 1e-10: a cell with AP 0 takes
// its neighbours over 1e-10.
TEST(CfdMgSmooth, ZeroCentreDividesByTheGuard) {
  CfdTestGrid g(1, 1, 1, 1);
  CfdTestGrid::uniform(0, 0, 0, 0, 0, 0, 0, 2e-12);
  cfd_mg_set_levels(2, 2, 2);
  cfd_mg_use_level(0);
  cfdMg.passes = 1;
  cfdMg.noResidual = 0;
  cfd_smooth(cfdf.T, cfdf.RES_PHIMG_0, cfdf.BS, cfdf.AP, cfdf.AE, cfdf.AW, cfdf.AN, cfdf.AS, cfdf.AT, cfdf.AB);
  EXPECT_NEAR(cfdf.T(2, 2, 2), 0.02, 1e-15);
  EXPECT_DOUBLE_EQ(cfdf.RES_PHIMG_0(2, 2, 2), 2e-12);   // residual S - AP phi with AP 0
}

}  // namespace
