// Tests of the CFD line sweeps: lines solved exactly against systems built from a chosen
// solution, both elimination directions on every axis, the floor of a vanishing pivot, the
// solve-step pass reading zeros beyond the x range, and a 7-point system converging to its
// exact linear solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cfd-sweep.h"
#include "test-cfd-grid.h"
#include "test-param-name.h"

namespace {

/* The node (t along axis, the middle of the other two axes of a 3-cell cross-section). */
void node(int axis, int t, int &i, int &j, int &k) {
  i = j = k = 2;
  (axis == 0 ? i : axis == 1 ? j : k) = t;
}
Idx3d<double> CfdFields::*const nextOf[3] = {&CfdFields::AE, &CfdFields::AN, &CfdFields::AT};
Idx3d<double> CfdFields::*const prevOf[3] = {&CfdFields::AW, &CfdFields::AS, &CfdFields::AB};

struct LineCase {
  const char *what;
  int axis;
  int niter;   // odd: forward, even: backward
};

class CfdLineFive : public ::testing::TestWithParam<LineCase> {};

// Five cells along the axis, one cell across. The solution is chosen first; the sources are
// then what makes it exact: BS_t = AP_t phi_t - next_t phi_t+1 - prev_t phi_t-1 - (off-line
// terms), with the boundary ends phi_1 and phi_7 fixed. One sweep must return it.
TEST_P(CfdLineFive, OneSweepIsExact) {
  const LineCase &c = GetParam();
  int n[3] = {1, 1, 1};
  n[c.axis] = 5;
  CfdTestGrid g(n[0], n[1], n[2]);
  const double phi[8] = {0, 1.0, -2.0, 0.5, 4.0, 3.0, -1.0, 2.5};   // t = 1..7
  const double ap[8] = {0, 0, 5.0, 3.0, 6.0, 4.0, 7.0, 0};
  const double nx[8] = {0, 0, 1.0, 2.0, 0.5, 1.5, 2.0, 0};
  const double pv[8] = {0, 0, 0.5, 1.0, 2.5, 1.0, 3.0, 0};
  const double offLink = 0.25, offValue = 8.0;   // every off-line link, and the values there
  CfdTestGrid::uniform(offLink, offLink, offLink, offLink, offLink, offLink, 0, 0);
  CfdTestGrid::each([&](int i, int j, int k) { cfdf.U(i, j, k) = offValue; });
  for (int t = 1; t <= 7; t++) {
    int i, j, k;
    node(c.axis, t, i, j, k);
    cfdf.U(i, j, k) = phi[t];
  }
  for (int t = 2; t <= 6; t++) {
    int i, j, k;
    node(c.axis, t, i, j, k);
    cfdf.AP(i, j, k) = ap[t];
    (cfdf.*nextOf[c.axis])(i, j, k) = nx[t];
    (cfdf.*prevOf[c.axis])(i, j, k) = pv[t];
    cfdf.BS(i, j, k) = ap[t] * phi[t] - nx[t] * phi[t + 1] - pv[t] * phi[t - 1] - 4 * offLink * offValue;
    cfdf.U(i, j, k) = 100.0;   // start far from the answer
  }
  cfdRun.cfd_niter = c.niter;
  CfdCoefs coefs = cfd_fine_coefs();
  cfd_line_sweep(c.axis, cfdf.U, coefs, cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1, &cfdf.STORE);
  for (int t = 1; t <= 7; t++) {
    int i, j, k;
    node(c.axis, t, i, j, k);
    EXPECT_NEAR(cfdf.U(i, j, k), phi[t], 1e-12) << c.what << " t=" << t;
    if (t >= 2 && t <= 6) {
      EXPECT_EQ(cfdf.STORE(i, j, k), cfdf.U(i, j, k)) << c.what;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Lines, CfdLineFive,
                         ::testing::Values(LineCase{"x forward", 0, 1}, LineCase{"x backward", 0, 2},
                                           LineCase{"y forward", 1, 3}, LineCase{"y backward", 1, 0},
                                           LineCase{"z forward", 2, 5}, LineCase{"z backward", 2, 4}), ParamName());

struct OneCellCase {
  const char *what;
  double ap;
  double expected;
};

// One interior cell: the line solve is phi = (all neighbour terms + BS) / den, with den below
// 1e-10 in magnitude replaced by +1e-10 whatever its sign. Neighbours: east 2, west 3, north 5,
// south 7, top 11, bottom 13, each link 1e-3 (sum 0.041), BS 0.009: the numerator is 0.05.
TEST(CfdLineOne, ValueIsNeighboursOverDen) {
  const OneCellCase cases[] = {
      {"regular", 4.0, 0.05 / 4.0},
      {"zero den", 0.0, 0.05 / 1e-10},
      {"tiny negative den", -5e-11, 0.05 / 1e-10},
      {"small negative den kept", -2e-10, 0.05 / -2e-10},
  };
  for (const OneCellCase &c : cases)
    for (int axis = 0; axis < 3; axis++)
      for (int niter = 1; niter <= 2; niter++) {
        CfdTestGrid g(1, 1, 1);
        CfdTestGrid::uniform(1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3, c.ap, 0.009);
        cfdf.U(3, 2, 2) = 2;
        cfdf.U(1, 2, 2) = 3;
        cfdf.U(2, 3, 2) = 5;
        cfdf.U(2, 1, 2) = 7;
        cfdf.U(2, 2, 3) = 11;
        cfdf.U(2, 2, 1) = 13;
        cfdRun.cfd_niter = niter;
        cfd_line_sweep(axis, cfdf.U, cfd_fine_coefs(), 2, 2, 2, nullptr);
        EXPECT_NEAR(cfdf.U(2, 2, 2), c.expected, 1e-9 * std::fabs(c.expected))
            << c.what << " axis " << axis << " niter " << niter;
        EXPECT_EQ(cfdf.U(3, 2, 2), 2.0);   // line ends are read, never written
        EXPECT_EQ(cfdf.U(1, 2, 2), 3.0);
      }
}

// The elimination direction follows the parity of cfd_niter. On a singular line the floored
// pivot falls on the last cell eliminated, so each direction picks another of the solutions:
// rows phi2 = phi3 + 1 and phi3 = phi2 - 1 (AP 1, the inner links 1, ends 0). Forward: den3 =
// 1 - 1 = 0 -> 1e-10, c3 = (q2 + q3)/1e-10 = 0, so phi3 = 0 and phi2 = 1. Backward: den2 = 0,
// so phi2 = 0 and phi3 = phi2 + q3 = -1.
TEST(CfdLineDirection, OddAndEvenIterationsDiffer) {
  for (int niter = 1; niter <= 2; niter++) {
    CfdTestGrid g(2, 1, 1);
    CfdTestGrid::uniform(0, 0, 0, 0, 0, 0, 1.0, 0);
    cfdf.AE(2, 2, 2) = 1.0;
    cfdf.AW(3, 2, 2) = 1.0;
    cfdf.BS(2, 2, 2) = 1.0;
    cfdf.BS(3, 2, 2) = -1.0;
    cfdRun.cfd_niter = niter;
    cfd_sweep_x(2, 3, 2, 2, cfdf.U);
    if (niter == 1) {
      EXPECT_DOUBLE_EQ(cfdf.U(2, 2, 2), 1.0);
      EXPECT_DOUBLE_EQ(cfdf.U(3, 2, 2), 0.0);
    } else {
      EXPECT_DOUBLE_EQ(cfdf.U(2, 2, 2), 0.0);
      EXPECT_DOUBLE_EQ(cfdf.U(3, 2, 2), -1.0);
    }
  }
}

// A solve-step pass: the x sweep works on the variable, the y and z sweeps on STORE, which
// holds zeros outside what the x sweep solved. One cell, links 1, AP 6, BS 6, every boundary
// value of the variable 12: x gives (6 x 12 + 6)/6 = 13 (in the variable and STORE); y and z
// see only zeros around the cell: 6/6 = 1, which the pass copies back.
TEST(CfdSweepPass, YAndZReadZerosOutsideTheXRange) {
  CfdTestGrid g(1, 1, 1);
  CfdTestGrid::uniform(1, 1, 1, 1, 1, 1, 6, 6);
  CfdTestGrid::each([](int i, int j, int k) { cfdf.T(i, j, k) = 12.0; });
  cfdRun.cfd_niter = 1;
  cfd_sweep_x(2, 2, 2, 2, cfdf.T);
  EXPECT_DOUBLE_EQ(cfdf.T(2, 2, 2), 13.0);
  EXPECT_DOUBLE_EQ(cfdf.STORE(2, 2, 2), 13.0);
  cfdf.T(2, 2, 2) = 12.0;
  cfd_sweep_pass(2, 2, 2, cfdf.T);
  EXPECT_DOUBLE_EQ(cfdf.T(2, 2, 2), 1.0);
  EXPECT_DOUBLE_EQ(cfdf.T(1, 2, 2), 12.0);   // boundary untouched
}

// A staggered range (last x index NI-2): the x sweep leaves STORE(NI-1) at zero, so the y
// sweep next to it reads 0 there, not the variable's boundary face value.
TEST(CfdSweepPass, StaggeredRangeLeavesTheFaceOutOfStore) {
  CfdTestGrid g(3, 1, 1);   // NI = 5: a U range 2..3
  CfdTestGrid::uniform(0, 0, 0, 0, 0, 0, 1, 0);
  cfdf.AE(3, 2, 2) = 1.0;
  cfdf.U(4, 2, 2) = 9.0;
  cfdRun.cfd_niter = 1;
  cfd_sweep_x(2, 3, 2, 2, cfdf.U);
  EXPECT_DOUBLE_EQ(cfdf.U(3, 2, 2), 9.0);
  EXPECT_DOUBLE_EQ(cfdf.STORE(4, 2, 2), 0.0);
  cfd_sweep_y(2, 3, 2, 2, cfdf.STORE);   // AE x STORE(4) = 0, where the variable holds 9
  EXPECT_DOUBLE_EQ(cfdf.STORE(3, 2, 2), 0.0);
}

double maxResidual(const Idx3d<double> &phi, int li, int lj, int lk) {
  double r = 0.0;
  for (int i = 2; i <= li; i++)
    for (int j = 2; j <= lj; j++)
      for (int k = 2; k <= lk; k++)
        r = std::max(r, std::fabs(cfdf.AE(i, j, k) * phi(i + 1, j, k) + cfdf.AW(i, j, k) * phi(i - 1, j, k) +
                                  cfdf.AN(i, j, k) * phi(i, j + 1, k) + cfdf.AS(i, j, k) * phi(i, j - 1, k) +
                                  cfdf.AT(i, j, k) * phi(i, j, k + 1) + cfdf.AB(i, j, k) * phi(i, j, k - 1) +
                                  cfdf.BS(i, j, k) - cfdf.AP(i, j, k) * phi(i, j, k)));
  return r;
}

// 7-point operator with constant, symmetric link pairs (x 1, y 2, z 0.5; AP their sum 7) and
// no source: every linear field phi = 1 + 2i - 3j + 0.5k satisfies it exactly. The fixed
// boundary values enter as the builders put them: each link to a boundary node cut and its
// term (link x boundary value) moved into BS, since a pass reads zeros beyond the swept range.
TEST(CfdSweepPass, SevenPointSystemConvergesToTheLinearField) {
  CfdTestGrid g(12, 10, 8);
  CfdTestGrid::uniform(1, 1, 2, 2, 0.5, 0.5, 7, 0);
  auto exact = [](int i, int j, int k) { return 1.0 + 2.0 * i - 3.0 * j + 0.5 * k; };
  auto boundary = [](int i, int j, int k) { return i == 1 || i == cfdf.NI || j == 1 || j == cfdf.NJ || k == 1 || k == cfdf.NK; };
  CfdTestGrid::each([&](int i, int j, int k) {
    if (boundary(i, j, k)) return;
    struct Link { Idx3d<double> *a; int di, dj, dk; } links[6] = {
        {&cfdf.AE, 1, 0, 0}, {&cfdf.AW, -1, 0, 0}, {&cfdf.AN, 0, 1, 0},
        {&cfdf.AS, 0, -1, 0}, {&cfdf.AT, 0, 0, 1}, {&cfdf.AB, 0, 0, -1}};
    for (const Link &l : links)
      if (boundary(i + l.di, j + l.dj, k + l.dk)) {
        cfdf.BS(i, j, k) += (*l.a)(i, j, k) * exact(i + l.di, j + l.dj, k + l.dk);
        (*l.a)(i, j, k) = 0.0;
      }
  });
  int li = cfdf.NI - 1, lj = cfdf.NJ - 1, lk = cfdf.NK - 1;
  double previous = maxResidual(cfdf.P, li, lj, lk);
  for (int pass = 1; pass <= 150; pass++) {
    cfdRun.cfd_niter = pass;
    cfd_sweep_pass(li, lj, lk, cfdf.P);
    double r = maxResidual(cfdf.P, li, lj, lk);
    if (previous > 1e-11) {
      EXPECT_LT(r, previous) << "pass " << pass;
    }
    previous = r;
  }
  double err = 0.0;
  for (int i = 2; i <= li; i++)
    for (int j = 2; j <= lj; j++)
      for (int k = 2; k <= lk; k++) err = std::max(err, std::fabs(cfdf.P(i, j, k) - exact(i, j, k)));
  EXPECT_LT(err, 1e-9);
}

}  // namespace
