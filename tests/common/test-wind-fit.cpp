// Tests of wind-fit: the periodic spline (hand-solved profiles, smoothness and periodicity
// at every joint, refused profiles), the trigonometric form and its evaluation, and the
// dense solver's pivot checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "error-trap.h"
#include "heap.h"
#include "test-support.h"
#include "wind-fit.h"

namespace {

/* Spline rows in the record's form: one pointer per point to five floats. */
struct SplineRows {
  float data[WPF_MAXPTS][5];
  float *rows[WPF_MAXPTS];
  SplineRows() {
    for (int j = 0; j < WPF_MAXPTS; j++) {
      std::fill(data[j], data[j] + 5, -99.0f);  // anything the fit forgets shows
      rows[j] = data[j];
    }
  }
};

int errorsNow() { return errorReport(-1, __FILE__, __LINE__, ""); }
void resetErrors() { errorReport(-2, __FILE__, __LINE__, ""); }

/* ---- periodic spline ------------------------------------------------------------------ */

TEST(WpfSpline, CosineLikeProfileMatchesTheHandSolution) {
  // Points every 90 degrees, y = 1, 0, -1, 0, 1: h = 90, slopes -1/90, -1/90, 1/90, 1/90.
  // The cyclic system 360 M1 + 90 M2 + 90 M4 = -12/90, ... has M = (-1/2700, 0, 1/2700, 0),
  // so b = s - (2 S_j + S_j+1) h / 6, c = S_j / 2, d = (S_j+1 - S_j) / (6 h) give:
  const float x[] = {0, 90, 180, 270, 360};
  const float y[] = {1, 0, -1, 0, 1};
  const double expected[5][5] = {
      {0, 1, 0, -1.0 / 5400, 1.0 / 1458000},
      {90, 0, -1.0 / 60, 0, 1.0 / 1458000},
      {180, -1, 0, 1.0 / 5400, -1.0 / 1458000},
      {270, 0, 1.0 / 60, 0, -1.0 / 1458000},
      {360, 1, 0, 0, 0},
  };
  SplineRows r;
  ReportCapture cap;
  ASSERT_EQ(wpf_spline(5, x, y, r.rows), 1);
  EXPECT_EQ(cap.all, "");
  for (int j = 0; j < 5; j++)
    for (int k = 0; k < 5; k++)
      EXPECT_NEAR(r.data[j][k], expected[j][k], 1e-6 * std::max(1e-6, std::fabs(expected[j][k])))
          << "row " << j << " value " << k;
  // Half way along the first segment: 1 - 2025/5400 + 91125/1458000 = 0.6875.
  double t = 45;
  EXPECT_NEAR(((r.data[0][4] * t + r.data[0][3]) * t + r.data[0][2]) * t + r.data[0][1], 0.6875, 1e-6);
}

TEST(WpfSpline, ThreePointsUseOneOffDiagonalPerRow) {
  // 0, 120, 360 with 0.5, -0.5, 0.5: h = 120, 240; s = -1/120, 1/240. Row 1 is
  // 720 M1 + 120 M2 = 6 (s0 - s1) = -0.075, row 2 is 240 M1 + 720 M2 = 0.075 (each keeps the
  // later of its two off-diagonal entries); det 489600, M1 = -63/489600, M2 = 72/489600.
  const float x[] = {0, 120, 360};
  const float y[] = {0.5f, -0.5f, 0.5f};
  const double D = 489600;
  const double expected[2][3] = {
      {-1.0 / 120 + 1080 / D, -63 / (2 * D), 135 / D / 720},      // b0, c0, d0
      {1.0 / 240 - 3240 / D, 72 / (2 * D), -135 / D / 1440},      // b1, c1, d1
  };
  SplineRows r;
  ASSERT_EQ(wpf_spline(3, x, y, r.rows), 1);
  for (int j = 0; j < 2; j++)
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(r.data[j][k + 2], expected[j][k], 1e-5 * std::fabs(expected[j][k])) << j << "," << k;
  EXPECT_EQ(r.data[2][0], 360.0f);
  EXPECT_EQ(r.data[2][1], 0.5f);
}

TEST(WpfSpline, UnevenProfileIsSmoothAndPeriodicAtEveryJoint) {
  const float x[] = {0, 60, 150, 200, 300, 360};
  const float y[] = {0.5f, 0.1f, -0.4f, -0.2f, 0.3f, 0.5f};
  const int n = 6;
  SplineRows r;
  ASSERT_EQ(wpf_spline(n, x, y, r.rows), 1);
  double slopeScale = 0, curveScale = 0;
  for (int j = 0; j < n - 1; j++) {
    slopeScale = std::max(slopeScale, std::fabs((double)r.data[j][2]));
    curveScale = std::max(curveScale, std::fabs(2.0 * r.data[j][3]));
  }
  for (int j = 0; j < n - 1; j++) {
    const float *row = r.data[j];
    EXPECT_EQ(row[0], x[j]);
    EXPECT_EQ(row[1], y[j]);
    double h = x[j + 1] - x[j];
    // The next segment, wrapping from the last one to the first.
    const float *next = r.data[(j + 1) % (n - 1)];
    double value = ((row[4] * h + row[3]) * h + row[2]) * h + row[1];
    double slope = (3 * row[4] * h + 2 * row[3]) * h + row[2];
    double curve = 6 * row[4] * h + 2 * row[3];
    EXPECT_NEAR(value, y[j + 1], 1e-5) << "segment " << j;
    EXPECT_NEAR(slope, next[2], 1e-4 * slopeScale) << "segment " << j;
    EXPECT_NEAR(curve, 2 * next[3], 1e-4 * curveScale) << "segment " << j;
  }
}

TEST(WpfSpline, ConstantProfileHasNoSlopeOrCurvature) {
  const float x[] = {0, 45, 90, 200, 360};
  const float y[] = {0.3f, 0.3f, 0.3f, 0.3f, 0.3f};
  SplineRows r;
  ASSERT_EQ(wpf_spline(5, x, y, r.rows), 1);
  for (int j = 0; j < 5; j++) {
    EXPECT_EQ(r.data[j][0], x[j]);
    EXPECT_EQ(r.data[j][1], 0.3f);
    for (int k = 2; k < 5; k++) EXPECT_EQ(r.data[j][k], 0.0f) << j << "," << k;
  }
}

TEST(WpfSpline, RefusedProfiles) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char *what;
    std::vector<float> x, y;
    const char *shown;
    int counted;
  } cases[] = {
      {"two points", {0, 360}, {0.5f, 0.5f}, "ERROR too few data points for spline\n", 1},
      {"not periodic", {0, 90, 360}, {0.5f, 0.1f, 0.4f},
       "ERROR  Wind pressure profile data is not periodic\n", 0},  // the editor's box
      {"repeated angle", {0, 90, 90, 180, 360}, {0.5f, 0.1f, 0.2f, -0.3f, 0.5f},
       "ERROR Wind pressure profile angles must increase, point 3 (90 after 90)\n", 1},
      {"falling angle", {0, 180, 90, 360}, {0.5f, 0.1f, 0.2f, 0.5f},
       "ERROR Wind pressure profile angles must increase, point 3 (90 after 180)\n", 1},
      {"NaN angle", {0, nan, 180, 360}, {0.5f, 0.1f, 0.2f, 0.5f},
       "ERROR Wind pressure profile angles must increase, point 2 (nan after 0)\n", 1},
  };
  for (const Case &c : cases) {
    SplineRows r;
    resetErrors();
    ReportCapture cap;
    EXPECT_EQ(wpf_spline((int)c.x.size(), c.x.data(), c.y.data(), r.rows), 0) << c.what;
    EXPECT_EQ(cap.all, c.shown) << c.what;
    EXPECT_EQ(errorsNow(), c.counted) << c.what;
  }
  resetErrors();
}

TEST(WpfSpline, MorePointsThanAProfileHoldsAreRefused) {
  std::vector<float> x(WPF_MAXPTS + 1), y(WPF_MAXPTS + 1, 0.2f);
  for (size_t i = 0; i < x.size(); i++) x[i] = 20.0f * i;
  SplineRows r;
  float coef[4] = {7, 7, 7, 7};
  resetErrors();
  ReportCapture cap;
  EXPECT_EQ(wpf_spline((int)x.size(), x.data(), y.data(), r.rows), 0);
  EXPECT_EQ(wpf_trig((int)x.size(), x.data(), y.data(), coef), 0);
  EXPECT_EQ(cap.count("ERROR"), 2);
  EXPECT_TRUE(cap.contains("Too many wind pressure profile points: 18"));
  EXPECT_EQ(errorsNow(), 2);
  EXPECT_EQ(coef[0], 7.0f);
  resetErrors();
}

/* ---- trigonometric form --------------------------------------------------------------- */

struct TrigCase {
  std::vector<float> x, y;
  int ok;
  float A[4];
};

TEST(WpfTrig, CoefficientsFromTheRightAnglePoints) {
  const TrigCase cases[] = {
      {{0, 90, 180, 270, 360}, {0.6f, -0.5f, -0.3f, -0.5f, 0.6f}, 1, {0.3f, 0.9f, -1.0f, 0.0f}},
      // Every 45 degrees: the points between the right angles are passed over.
      {{0, 45, 90, 135, 180, 225, 270, 315, 360},
       {0.6f, 0.9f, 0.2f, 0.9f, -0.3f, 0.9f, -0.5f, 0.9f, 0.6f}, 1, {0.3f, 0.9f, -0.3f, 0.7f}},
      // Within 0.01 degree counts as the right angle.
      {{0.005f, 90.009f, 180, 270, 360}, {0.1f, 0.2f, 0.3f, 0.4f, 0.1f}, 1, {0.4f, -0.2f, 0.6f, -0.2f}},
  };
  for (const TrigCase &c : cases) {
    float A[4] = {0, 0, 0, 0};
    ASSERT_EQ(wpf_trig((int)c.x.size(), c.x.data(), c.y.data(), A), c.ok);
    for (int k = 0; k < 4; k++) EXPECT_NEAR(A[k], c.A[k], 1e-6) << k;
  }
}

TEST(WpfTrig, FailsWithoutAllFiveRightAngles) {
  const std::vector<float> cases[] = {
      {0, 90, 180, 360},        // no 270
      {10, 90, 180, 270, 360},  // no 0
      {0, 90, 180, 270},        // no 360
      {0, 90.02f, 180, 270, 360},
  };
  ReportCapture cap;
  for (const std::vector<float> &x : cases) {
    std::vector<float> y(x.size(), 0.4f);
    float A[4] = {0, 0, 0, 0};
    EXPECT_EQ(wpf_trig((int)x.size(), x.data(), y.data(), A), 0);
    for (float a : A) EXPECT_EQ(a, 0.0f);  // as allocated
  }
  float A[4] = {0, 0, 0, 0};
  EXPECT_EQ(wpf_trig(0, nullptr, nullptr, A), 0);
  EXPECT_EQ(cap.all, "");
}

TEST(WpfTrig, HarmonicValueAgainstHandValues) {
  const float A[4] = {0.3f, 0.9f, -1.0f, 0.0f};  // from 0.6, -0.5, -0.3, -0.5 at 0..270
  const float B[4] = {0.3f, 0.9f, -0.3f, 0.7f};  // from 0.6, 0.2, -0.3, -0.5
  struct {
    const float *coef;
    double theta, value;
  } cases[] = {
      {A, 0, 0.6}, {A, 90, -0.5}, {A, 180, -0.3}, {A, 270, -0.5}, {A, 360, 0.6},
      // 45 deg: c = s = 2^-0.5: 0.5 (0.3 * 2^-0.25 + 0.9 * 2^-0.375 - 1.0 * 0.25)
      {A, 45, 0.5 * (0.3 * std::pow(2.0, -0.25) + 0.9 * std::pow(2.0, -0.375) - 0.25)},
      // 135 deg: c = -2^-0.5, s = 2^-0.5
      {A, 135, 0.5 * (0.3 * std::pow(2.0, -0.25) - 0.9 * std::pow(2.0, -0.375) - 0.25)},
      {B, 90, 0.2}, {B, 270, -0.5}, {B, -90, -0.5},
  };
  // The angle factor 0.0174532925 misses pi/180 by 2e-11, so at 90 and 270 degrees cos is
  // about 2e-9 and 5e-9 rather than 0; its square root puts up to 0.5 A0 7e-5 = 1.1e-5 on
  // the value there.
  for (const auto &c : cases) {
    bool nearRightAngle = std::fmod(std::fabs(c.theta), 180.0) == 90.0;
    EXPECT_NEAR(WpfHarmonicValue(c.theta, c.coef), c.value, nearRightAngle ? 2e-5 : 2e-6) << c.theta;
  }
  EXPECT_NEAR(WpfHarmonicValue(45, A), 0.3481319, 1e-6);
}

/* ---- dense solver --------------------------------------------------------------------- */

struct DenseSystem {
  IdxMat<double> a;
  IdxVec<double> b;
  int m;
  DenseSystem(int m_, std::vector<double> rows, std::vector<double> rhs) : m(m_) {
    a = alc_m<double>(1, m, 1, m, "test a");
    b = alc_v<double>(1, m, "test b");
    for (int i = 1; i <= m; i++) {
      b[i] = rhs[i - 1];
      for (int j = 1; j <= m; j++) a(i, j) = rows[(i - 1) * m + (j - 1)];
    }
  }
  ~DenseSystem() {
    free_m(a, "test a");
    free_v(b, "test b");
  }
};

TEST(DenseSolve, SolvesWithoutPivoting) {
  // 4x + y = 1, 2x + 3y = 2: x = 0.1, y = 0.6.
  DenseSystem two(2, {4, 1, 2, 3}, {1, 2});
  ReportCapture cap;
  ASSERT_EQ(dense_solve(two.a, two.b, 2), 0);
  EXPECT_NEAR(two.b[1], 0.1, 1e-15);
  EXPECT_NEAR(two.b[2], 0.6, 1e-15);
  // A last row that becomes -0.2 x3 = -0.6 after elimination; solution 1, 2, 3.
  DenseSystem three(3, {2, 1, 1, 1, 3, 2, 1, 0, 0}, {7, 13, 1});
  ASSERT_EQ(dense_solve(three.a, three.b, 3), 0);
  EXPECT_NEAR(three.b[1], 1, 1e-14);
  EXPECT_NEAR(three.b[2], 2, 1e-14);
  EXPECT_NEAR(three.b[3], 3, 1e-14);
  EXPECT_EQ(cap.all, "");
}

TEST(DenseSolve, PivotChecks) {
  resetErrors();
  {
    ReportCapture cap;
    DenseSystem s(2, {0, 1, 1, 0}, {1, 1});
    EXPECT_EQ(dense_solve(s.a, s.b, 2), 1);
    EXPECT_EQ(cap.all, "ERROR Zero on the diagonal, row 1\n");
  }
  {
    ReportCapture cap;  // dependent rows: the second pivot becomes 4 - 2 * 2 = 0
    DenseSystem s(2, {1, 2, 2, 4}, {1, 1});
    EXPECT_EQ(dense_solve(s.a, s.b, 2), 1);
    EXPECT_EQ(cap.all, "ERROR Zero on the diagonal, row 2\n");
  }
  EXPECT_EQ(errorsNow(), 2);
  {
    ReportCapture cap;  // 1e-8 x + y = 1, x + y = 2: x and y both 1 to within 1e-8
    DenseSystem s(2, {1e-8, 1, 1, 1}, {1, 2});
    EXPECT_EQ(dense_solve(s.a, s.b, 2), 0);
    EXPECT_EQ(cap.all, "WARNING Near zero on the diagonal, row 1\n");
    EXPECT_NEAR(s.b[1], 1, 1e-6);
    EXPECT_NEAR(s.b[2], 1, 1e-6);
  }
  EXPECT_EQ(errorsNow(), 2);  // the warning is not counted
  {
    ReportCapture cap;  // a system larger than its arrays is refused, not read past
    DenseSystem s(2, {4, 1, 2, 3}, {1, 2});
    EXPECT_EQ(dense_solve(s.a, s.b, 3), 1);
    EXPECT_EQ(cap.count("ERROR"), 1);
  }
  resetErrors();
}

}  // namespace
