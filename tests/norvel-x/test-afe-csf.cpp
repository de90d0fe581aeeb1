// Tests of the cubic-spline element fits: the four-point example worked by hand, fit
// refusals, evaluation beyond the data, Newton and bisection inversions round trip, the
// check of rising curves (a falling one is refused) and the curve flow functions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "afe-csf.h"
#include "afe-sim.h"
#include "error-trap.h"
#include "test-support.h"

namespace {

std::vector<CsfPoint> points(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<CsfPoint> p;
  for (auto &q : xy) p.push_back({q.first, q.second, 0, 0, 0});
  return p;
}

/* (0,0) (1,1) (2,4) (3,9): chords 1, 3, 5; straight end segments with slopes 1 and 5, and
 * between them the Hermite cubic with end slopes 1 and 5: y = 1 + t + 2 t^2. */
TEST(CsfFit, FourPointExample) {
  auto p = points({{0, 0}, {1, 1}, {2, 4}, {3, 9}});
  ASSERT_EQ(CSFfit(4, p.data()), 0);
  EXPECT_DOUBLE_EQ(p[0].b, 1.0);
  EXPECT_DOUBLE_EQ(p[0].c, 0.0);
  EXPECT_DOUBLE_EQ(p[1].b, 1.0);
  EXPECT_DOUBLE_EQ(p[1].c, 2.0);
  EXPECT_DOUBLE_EQ(p[1].d, 0.0);
  EXPECT_DOUBLE_EQ(p[2].b, 5.0);
  EXPECT_DOUBLE_EQ(p[2].c, 0.0);
  int seg = 0;
  double dy, d2y;
  EXPECT_DOUBLE_EQ(CSFeval(3.5, 4, p.data(), &seg, &dy, &d2y), 11.5);
  EXPECT_EQ(seg, 2);
  EXPECT_DOUBLE_EQ(dy, 5.0);
  EXPECT_DOUBLE_EQ(CSFeval(-1.0, 4, p.data(), &seg, &dy, nullptr), -1.0);
  EXPECT_EQ(seg, 0);
  EXPECT_DOUBLE_EQ(CSFeval(1.5, 4, p.data(), &seg, &dy, &d2y), 1 + 0.5 + 2 * 0.25);
  EXPECT_DOUBLE_EQ(dy, 1 + 4 * 0.5);
  EXPECT_DOUBLE_EQ(d2y, 4.0);
  // continuity of y and y' at the knots
  for (int k = 1; k <= 2; k++) {
    double yl, yr, dl, dr;
    int s = 0;
    yl = CSFeval(p[k].x - 1e-9, 4, p.data(), &s, &dl, nullptr);
    yr = CSFeval(p[k].x, 4, p.data(), &s, &dr, nullptr);
    EXPECT_NEAR(yl, yr, 1e-8);
    EXPECT_NEAR(dl, dr, 1e-7);
  }
}

TEST(CsfFit, LongerCurveSolvesTheSlopeSystem) {
  // y = x^3 on 0..6: the interior slopes make the second derivative continuous at interior
  // knots 2..4 (the system's rows); check that property directly.
  auto p = points({{0, 0}, {1, 1}, {2, 8}, {3, 27}, {4, 64}, {5, 125}, {6, 216}});
  ASSERT_EQ(CSFfit(7, p.data()), 0);
  for (int k = 2; k <= 4; k++) {
    int s = 0;
    double l2, r2;
    CSFeval(p[k].x - 1e-9, 7, p.data(), &s, nullptr, &l2);
    CSFeval(p[k].x, 7, p.data(), &s, nullptr, &r2);
    EXPECT_NEAR(l2, r2, 1e-5) << k;
  }
  for (int k = 0; k < 7; k++) {
    int s = 3;
    EXPECT_NEAR(CSFeval(p[k].x, 7, p.data(), &s, nullptr, nullptr), p[k].y, 1e-12);
  }
}

TEST(CsfFit, RepeatedAndUnorderedPointsAreRefused) {
  ReportCapture cap;
  auto p = points({{0, 0}, {1, 1}, {1, 2}, {3, 9}});
  EXPECT_EQ(CSFfit(4, p.data()), 1);
  EXPECT_TRUE(cap.contains("Multiple data points  at x = 1"));
  auto q = points({{0, 0}, {2, 1}, {1.5, 2}, {3, 9}});
  EXPECT_EQ(CSFfit(4, q.data()), 1);
  EXPECT_TRUE(cap.contains("Data points out of order at x = 1.5"));
  EXPECT_EQ(cap.count("ERROR"), 2);
}

TEST(CsfInverse, NewtonAndBisectionRoundTrip) {
  auto p = points({{-10, -1}, {0, 0}, {10, 1}, {30, 1.8}, {60, 2.5}, {100, 3}});
  ASSERT_EQ(CSFfit(6, p.data()), 0);
  ASSERT_EQ(CSFchk("rising", 6, p.data(), 1, nullptr, nullptr), 0);
  for (double x : {-40.0, -3.0, 0.5, 7.0, 33.0, 99.0, 150.0, 400.0}) {
    int seg = 0;
    double Y = CSFeval(x, 6, p.data(), &seg, nullptr, nullptr);
    double yp, xn = 20.0, xb = 20.0;
    seg = 0;
    ASSERT_EQ(CSFinvNewton(Y, 6, p.data(), &seg, &xn, &yp), 0) << x;
    EXPECT_NEAR(xn, x, 1e-9 * (1 + fabs(x)));
    seg = 4;
    ASSERT_EQ(CSFinvBisect(Y, 6, p.data(), &seg, &xb, &yp), 0) << x;
    EXPECT_NEAR(xb, x, 1e-9 * (1 + fabs(x)));
    int s2 = 0;
    double dy;
    CSFeval(x, 6, p.data(), &s2, &dy, nullptr);
    EXPECT_NEAR(yp, dy, 1e-6 * fabs(dy));
  }
}

TEST(CsfInverse, BisectionFailsWhereTheCurveNeverReachesTheTarget) {
  auto p = points({{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}});   // flat beyond x = 3
  ASSERT_EQ(CSFfit(5, p.data()), 0);
  int seg = 0;
  double x = 0, yp;
  EXPECT_EQ(CSFinvBisect(5.0, 5, p.data(), &seg, &x, &yp), 1);
}

TEST(CsfCheck, RisingCurvePassesFallingCurveIsRefused) {
  LogCapture log;
  auto up = points({{0, 0}, {1, 1}, {2, 4}, {3, 9}});
  ASSERT_EQ(CSFfit(4, up.data()), 0);
  EXPECT_EQ(CSFchk("rise", 4, up.data(), 1, nullptr, nullptr), 0);
  auto down = points({{0, 0}, {1, 1}, {2, 0.5}, {3, 2}});
  ASSERT_EQ(CSFfit(4, down.data()), 0);
  int flags[3] = {0, 0, 0};
  const char *labels[3] = {nullptr, nullptr, nullptr};
  EXPECT_EQ(CSFchk("fall", 4, down.data(), 1, flags, labels), 1);
  EXPECT_EQ(flags[1], 1);   // the cubic between x = 1 and 2 turns down
  EXPECT_STREQ(labels[1], "y' = 0");
  std::string t = log.text();
  EXPECT_NE(t.find("CSFchk: fall"), std::string::npos);
  EXPECT_NE(t.find("y' = 0 at x = "), std::string::npos);
  auto flat = points({{0, 1}, {1, 1}, {2, 2}, {3, 3}});
  ASSERT_EQ(CSFfit(4, flat.data()), 0);
  EXPECT_EQ(CSFchk("flat", 4, flat.data(), 1, flags, labels), 1);
  EXPECT_STREQ(labels[0], "y' = 0");
}

TEST(CsfCheck, FilterCurvesAndBadType) {
  auto p = points({{0, 0.2}, {1, 0.5}, {2, 0.9}, {3, 1.2}});
  ASSERT_EQ(CSFfit(4, p.data()), 0);
  const char *labels[3] = {};
  EXPECT_EQ(CSFchk("filter", 4, p.data(), 2, nullptr, labels), 1);
  EXPECT_STREQ(labels[2], "y' != 0");   // the last point: y > 1, then a slope
  ReportCapture cap;
  EXPECT_THROW(CSFchk("x", 4, p.data(), 4, nullptr, nullptr), NvFatalExit);
  EXPECT_TRUE(cap.contains("Invalid value for equation type: 4"));
}

/* Flow functions on a link between two nodes of density 1.2 and 1.0. */
struct CurveLink {
  AfNode from{}, to{};
  AfLink L{};
  FlowElement e{};
  AfeCsfData c{};
  std::vector<CsfPoint> p;
  float one = 1.0f;
  CurveLink(int kind, std::vector<CsfPoint> pts) : p(std::move(pts)) {
    from.rho = 1.2;
    to.rho = 1.0;
    e.kind = (int16_t)kind;
    e.func = AfeFlowFunctions[kind];
    e.data = &c;
    c.npts = (int16_t)p.size();
    c.pts = p.data();
    CSFfit(c.npts, c.pts);
    L.from = &from;
    L.to = &to;
    L.element = &e;
    L.multValue = &one;
    L.mult = 2.0;
  }
};

TEST(CsfFlow, CurvesOfPressureAndTheirInverses) {
  // F(dP) through (0,0) (1,1) (2,4) (3,9): at dP 3.5 the straight end gives 11.5
  CurveLink f(AFE_CSF_FSP, points({{0, 0}, {1, 1}, {2, 4}, {3, 9}}));
  f.L.dP = 3.5;
  afe_call(&f.L);
  EXPECT_DOUBLE_EQ(f.L.F0, 2 * 11.5);
  EXPECT_DOUBLE_EQ(f.L.dFdP, 2 * 5.0);
  CurveLink q(AFE_DCT_QSP, points({{0, 0}, {1, 1}, {2, 4}, {3, 9}}));
  q.L.dP = -1.0;   // reverse: the to node's density
  afe_call(&q.L);
  EXPECT_DOUBLE_EQ(q.L.F0, 2 * 1.0 * -1.0);
  // dP(F) through (0,0) (1,1) (2,4) (3,9): dP 11.5 beyond the last point inverts linearly to 3.5
  CurveLink i(AFE_CSF_PSF, points({{0, 0}, {1, 1}, {2, 4}, {3, 9}}));
  i.L.dP = 11.5;
  afe_call(&i.L);
  EXPECT_NEAR(i.L.F0, 2 * 3.5, 1e-10);
  EXPECT_NEAR(i.L.dFdP, 2 / 5.0, 1e-10);
  EXPECT_NEAR(i.L.solverState, 3.5f, 1e-6);
  EXPECT_EQ(i.L.splineSeg, 2);
  i.L.dP = 2.0;   // in the cubic: 1 + t + 2 t^2 = 2 at t = 0.5
  afe_call(&i.L);
  EXPECT_NEAR(i.L.F0, 2 * 1.5, 1e-9);
  CurveLink v(AFE_DCT_PSQ, points({{0, 0}, {1, 1}, {2, 4}, {3, 9}}));
  v.L.dP = 4.0;
  afe_call(&v.L);
  EXPECT_NEAR(v.L.F0, 2 * 1.2 * 2.0, 1e-9);
}

}  // namespace
