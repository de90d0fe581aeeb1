// wind-fit: periodic cubic spline and trigonometric fits of wind pressure profiles, and the
// dense solver of the spline's cyclic system. The two programs differ only in how a profile
// that does not close on itself is reported (an uncounted box in the editor, through its core
// hooks).
#include "wind-fit.h"

#include <cmath>
#include <cstdio>

#include "core-hooks.h"
#include "error-trap.h"

static const double DEG_TO_RAD = 0.0174532925;       // rad/deg as profiles have always used
static const double PIVOT_SMALL = 1.1920928955078125e-7;  // 2^-23
static const double ROW_ZERO = 1e-12;

/* Point count and angle order that both fits need: more points than a profile holds would
 * read past its arrays, and a repeated angle makes a zero-length spline segment.
 * Returns 0 when usable, else 1 after a counted ERROR. */
static int checkProfilePoints(int n, const float *x) {
  char num[40];
  if (n > WPF_MAXPTS) {
    snprintf(num, sizeof num, "%d", n);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Too many wind pressure profile points: ", num, "");
    return 1;
  }
  for (int j = 0; j + 1 < n; j++) {
    if (!(x[j + 1] > x[j])) {  // also refuses NaN angles
      snprintf(num, sizeof num, "%d (%g after %g)", j + 2, (double)x[j + 1], (double)x[j]);
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Wind pressure profile angles must increase, point ", num, "");
      return 1;
    }
  }
  return 0;
}

static void reportNotPeriodic() {
  static const char text[] = " Wind pressure profile data is not periodic";
  // The editor shows it in its box (not counted); without that hook it is a counted ERROR.
  if (coreHooks().showMessage)
    coreHooks().showMessage(ERROR_SEV, text);
  else
    errorReport(ERROR_SEV, __FILE__, __LINE__, text, "");
}

static float cleanRowValue(double v) { return std::fabs(v) < ROW_ZERO ? 0.0f : (float)v; }

int wpf_spline(int n, const float *x, const float *y, float *const *rows) {
  if (n < 3) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "too few data points for spline", "");
    return 0;
  }
  if (checkProfilePoints(n, x)) return 0;
  if (y[n - 1] != y[0]) {
    reportNotPeriodic();
    return 0;
  }

  // Segment widths h [deg] and slopes s [1/deg], j = 0..n-2.
  double h[WPF_MAXPTS], s[WPF_MAXPTS];
  for (int j = 0; j + 1 < n; j++) {
    h[j] = (double)x[j + 1] - x[j];
    s[j] = ((double)y[j + 1] - y[j]) / h[j];
  }

  // Cyclic system for the second derivatives M_1..M_m at x_0..x_m-1 (x_n-1 repeats x_0).
  int m = n - 1;
  IdxMat<double> a = alc_m<double>(1, m, 1, m, "spln-c");
  IdxVec<double> rhs = alc_v<double>(0, m, "spln-S");
  // Filled in the order m, 1, 2..m-1: with three points the two off-diagonal entries of a
  // row fall in the same column and the later one stands.
  a(m, m - 1) = h[n - 3];
  a(m, m) = 2.0 * (h[n - 3] + h[n - 2]);
  a(m, 1) = h[n - 2];
  rhs[m] = 6.0 * (s[n - 2] - s[n - 3]);
  a(1, m) = h[n - 2];
  a(1, 1) = 2.0 * (h[0] + h[n - 2]);
  a(1, 2) = h[0];
  rhs[1] = 6.0 * (s[0] - s[n - 2]);
  for (int k = 2; k <= m - 1; k++) {
    a(k, k - 1) = h[k - 2];
    a(k, k) = 2.0 * (h[k - 2] + h[k - 1]);
    a(k, k + 1) = h[k - 1];
    rhs[k] = 6.0 * (s[k - 1] - s[k - 2]);
  }
  if (dense_solve(a, rhs, m)) {
    free_m(a, "spln-c");
    free_v(rhs, "spln-S");
    return 0;
  }
  free_m(a, "spln-c");

  double S[WPF_MAXPTS];  // second derivative at each point [1/deg^2]
  for (int j = 0; j <= n - 2; j++) S[j] = rhs[j + 1];
  S[n - 1] = S[0];
  for (int j = 0; j <= n - 2; j++) {
    rows[j][0] = cleanRowValue(x[j]);
    rows[j][1] = cleanRowValue(y[j]);
    rows[j][2] = cleanRowValue(s[j] - (2.0 * S[j] + S[j + 1]) * h[j] / 6.0);
    rows[j][3] = cleanRowValue(S[j] / 2.0);
    rows[j][4] = cleanRowValue((S[j + 1] - S[j]) / (6.0 * h[j]));
  }
  rows[n - 1][0] = x[n - 1];
  rows[n - 1][1] = y[n - 1];
  rows[n - 1][2] = rows[n - 1][3] = rows[n - 1][4] = 0.0f;
  free_v(rhs, "spln-S");
  return 1;
}

int wpf_trig(int n, const float *x, const float *y, float *coef) {
  if (n <= 0) return 0;
  if (checkProfilePoints(n, x)) return 0;
  // The coefficients at 0, 90, 180, 270 and 360 degrees, in that order.
  double c[5];
  int taken = 0;
  double target = 0.0;
  for (int i = 0; i < n && taken < 5; i++) {
    if (std::fabs((double)x[i] - target) <= 0.01) {
      c[taken++] = y[i];
      target += 90.0;
    }
  }
  if (taken != 5) return 0;
  coef[0] = (float)(c[0] + c[2]);
  coef[1] = (float)(c[0] - c[2]);
  coef[2] = (float)(c[1] + c[3]);
  coef[3] = (float)(c[1] - c[3]);
  return 1;
}

float WpfHarmonicValue(double theta, const float *coef) {
  double phi = theta * DEG_TO_RAD;
  double c = std::cos(phi), s = std::sin(phi);
  double ac = std::fabs(c);
  double sign = c > 0.0 ? 1.0 : (c < 0.0 ? -1.0 : 0.0);
  double s2 = s * s;
  return (float)(0.5 * (coef[0] * std::sqrt(ac) + coef[1] * sign * std::pow(ac, 0.75) +
                        coef[2] * s2 * s2 + coef[3] * s));
}

int dense_solve(const IdxMat<double> &a, const IdxVec<double> &b, int m) {
  if (m < 1 || !a || !b || a.r0 > 1 || a.r1 < m || a.c0 > 1 || a.c1 < m || b.lo > 1 || b.hi < m) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "dense_solve: arrays do not cover the system", "");
    return 1;
  }
  char num[16];
  // Row i is reduced by every row above it; the multipliers stay in the lower part and
  // each pivot is kept as its reciprocal.
  for (int i = 1; i <= m; i++) {
    for (int k = 1; k < i; k++) {
      double f = a(i, k) * a(k, k);
      a(i, k) = f;
      for (int j = k + 1; j <= m; j++) a(i, j) -= f * a(k, j);
      b[i] -= f * b[k];
    }
    double pivot = a(i, i);
    if (std::fabs(pivot) < PIVOT_SMALL) {
      snprintf(num, sizeof num, "%d", i);
      if (pivot == 0.0) {
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Zero on the diagonal, row ", num, "");
        return 1;
      }
      errorReport(WARNING, __FILE__, __LINE__, "Near zero on the diagonal, row ", num, "");
    }
    a(i, i) = 1.0 / pivot;
  }
  for (int i = m; i >= 1; i--) {
    double sum = b[i];
    for (int j = i + 1; j <= m; j++) sum -= a(i, j) * b[j];
    b[i] = sum * a(i, i);
  }
  return 0;
}
