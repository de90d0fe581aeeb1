// csf-spline: cubic-spline curves through measured points (straight end segments, Hermite
// cubics between): the fit, its check, evaluation and the two inversions. The core owns them
// because the project reader fits and checks every curve it reads; the flow functions of the
// curve-fit element kinds that use them are the engine's (afe-csf).
#include "csf-spline.h"

#include <cmath>
#include <cstdio>

#include "error-trap.h"
#include "heap.h"
#include "string-util.h"

// Reports one offending x, rounded to four significant digits: 1234.56 is shown as 1235.
static void fitError(const char *text, double x) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.4g", x);
  errorReport(ERROR_SEV, __FILE__, __LINE__, text, buf, "");
}

int CSFfit(int n, CsfPoint *p) {
  if (n < 2) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Too few data points for spline", "");
    return 1;
  }
  // All spacings are checked before anything is allocated, so the early returns hold no memory. A
  // repeated x would also make the slope division below divide by zero.
  for (int k = 0; k + 1 < n; k++) {
    double h = p[k + 1].x - p[k].x;
    if (h == 0.0) {
      fitError("Multiple data points  at x = ", p[k + 1].x);
      return 1;
    }
    // Written as a negation so that a NaN spacing, which passes the equality test above, is
    // rejected here too.
    if (!(h > 0.0)) {
      fitError("Data points out of order at x = ", p[k + 1].x);
      return 1;
    }
  }
  IdxVec<double> h = alc_v<double>(0, n - 1, "spln-dx");
  IdxVec<double> s = alc_v<double>(0, n - 1, "spln-b");
  IdxVec<double> m = alc_v<double>(0, n - 1, "spln-m");
  for (int k = 0; k + 1 < n; k++) {
    h[k] = p[k + 1].x - p[k].x;
    s[k] = (p[k + 1].y - p[k].y) / h[k];
  }
  // Point slopes: the end segments are straight, so m_1 = s_0 and m_(n-2) = s_(n-2); the
  // slopes between follow from continuous second derivatives (tridiagonal system).
  if (n >= 3) {
    // With n = 3 both lines write m[1], but no cubic segment exists then, so the value is not
    // used. With n = 4 these two slopes are all the single cubic needs and no system is solved.
    m[1] = s[0];
    m[n - 2] = s[n - 2];
  }
  int lo = 2, hi = n - 3;
  if (hi >= lo) {
    IdxMat<double> t = alc_m<double>(lo, hi, 0, 2, "spln-t");
    IdxVec<double> r = alc_v<double>(lo, hi, "spln-r");
    // Row k ties the slopes at points k-1, k and k+1. For unit spacing it reads m[k-1] + 4 m[k] +
    // m[k+1] = 3 (s[k-1] + s[k]).
    for (int k = lo; k <= hi; k++) {
      t(k, 0) = h[k];
      t(k, 1) = 2.0 * (h[k - 1] + h[k]);
      t(k, 2) = h[k - 1];
      r[k] = 3.0 * (h[k] * s[k - 1] + h[k - 1] * s[k]);
    }
    // The slopes just outside lo..hi are already known, so their terms move to the right side.
    // With n = 5 there is one row and both corrections apply to it.
    r[lo] -= t(lo, 0) * m[lo - 1];
    r[hi] -= t(hi, 2) * m[hi + 1];
    for (int k = lo + 1; k <= hi; k++) {   // elimination, no pivoting (diagonally dominant)
      double f = t(k, 0) / t(k - 1, 1);
      t(k, 1) -= f * t(k - 1, 2);
      r[k] -= f * r[k - 1];
    }
    m[hi] = r[hi] / t(hi, 1);
    for (int k = hi - 1; k >= lo; k--) m[k] = (r[k] - t(k, 2) * m[k + 1]) / t(k, 1);
    free_v(r, "spln-r");
    free_m(t, "spln-t");
  }
  // Clears the last point too: it starts no segment, and its coefficients stay zero.
  for (int k = 0; k < n; k++) p[k].b = p[k].c = p[k].d = 0.0;
  p[0].b = s[0];
  p[n - 2].b = s[n - 2];
  for (int k = 1; k <= n - 3; k++) {
    p[k].b = m[k];
    // c and d make the cubic reach the next point with slope m[k+1]. With h = 1, s = 1 and both
    // slopes 0, c = 3 and d = -2, so at t = 1 y has risen by 3 - 2 = 1 and y' = 6 - 6 = 0.
    p[k].c = (3.0 * s[k] - 2.0 * m[k] - m[k + 1]) / h[k];
    p[k].d = (m[k] - 2.0 * s[k] + m[k + 1]) / (h[k] * h[k]);
  }
  free_v(m, "spln-m");
  free_v(s, "spln-b");
  free_v(h, "spln-dx");
  return 0;
}

double CSFeval(double x, int n, const CsfPoint *p, int *seg, double *dy, double *d2y) {
  if (n < 2) {
    if (dy) *dy = 0.0;
    if (d2y) *d2y = 0.0;
    return n == 1 ? p[0].y : 0.0;
  }
  int last = n - 2;
  // The cached segment is only a starting guess; clamping it lets a caller pass a stale index, or
  // none at all.
  int i = seg ? *seg : 0;
  if (i < 0) i = 0;
  if (i > last) i = last;
  // Search in strides of four, then single segments.
  while (i >= 4 && x < p[i - 3].x) i -= 4;
  while (i > 0 && x < p[i].x) i--;
  while (i + 4 <= last && x >= p[i + 4].x) i += 4;
  while (i < last && x >= p[i + 1].x) i++;
  const CsfPoint &q = p[i];
  // t is measured from the segment's left point and is negative for x before the first point. A
  // knot belongs to the segment on its right, except the last point.
  double t = x - q.x;
  if (dy) *dy = (3.0 * q.d * t + 2.0 * q.c) * t + q.b;
  if (d2y) *d2y = 6.0 * q.d * t + 2.0 * q.c;
  if (seg) *seg = i;
  return ((q.d * t + q.c) * t + q.b) * t + q.y;
}

// On failure *x keeps the start value, so another method can begin from it; *seg and *dy may
// already have changed.
int CSFinvNewton(double Y, int n, const CsfPoint *p, int *seg, double *x, double *dy) {
  double xx = *x, prev = 0.0, yp = 0.0;
  for (int it = 1; it <= 200; it++) {
    double y = CSFeval(xx, n, p, seg, &yp, nullptr);
    if (dy) *dy = yp;
    // A flat spot gives no Newton step, so the search ends before the division.
    if (yp == 0.0 || !std::isfinite(y)) return 1;
    double step = (y - Y) / yp;
    xx -= step;
    if (!std::isfinite(xx)) return 1;
    // The first six steps may wander; after that each must be at most 0.75 of the one before,
    // which stops cycling and divergence early.
    if (it > 6 && fabs(step) > 0.75 * fabs(prev)) return 1;
    // The relative limit takes over from the absolute one once |x| exceeds 1000.
    if (fabs(step) <= 1e-12 || fabs(step) <= 1e-15 * fabs(xx)) {
      *x = xx;
      return 0;
    }
    prev = step;
  }
  return 1;
}

// Relies on a rising curve: y below Y moves the search to larger x, y above Y to smaller x.
int CSFinvBisect(double Y, int n, const CsfPoint *p, int *seg, double *x, double *dy) {
  double x0 = *x, lo = x0, hi = x0;
  double y0 = CSFeval(x0, n, p, seg, nullptr, nullptr);
  // Bracket by steps growing threefold; a curve that never reaches Y has no bracket.
  if (y0 < Y) {
    double step = 1.0, xx = x0;
    int k = 0;
    // Probes x0 + 1, x0 + 4, x0 + 13 and so on; lo stays at x0.
    do {
      xx += step;
      step *= 3.0;
      if (++k > 200) return 1;
    } while (CSFeval(xx, n, p, seg, nullptr, nullptr) < Y);
    hi = xx;
  } else if (y0 > Y) {
    double step = 1.0, xx = x0;
    int k = 0;
    do {
      xx -= step;
      step *= 3.0;
      if (++k > 200) return 1;
    } while (CSFeval(xx, n, p, seg, nullptr, nullptr) > Y);
    lo = xx;
  }
  double mid = 0.5 * (lo + hi);
  int halvings = 0;
  // Beyond |mid| = 2500 the relative limit ends the loop, because neighbouring doubles may lie
  // further apart than 1e-12. If the start already gave Y, lo equals hi and the loop is skipped.
  while (hi - lo > 1e-12 && hi - lo > 4e-16 * fabs(mid)) {
    mid = 0.5 * (lo + hi);
    double y = CSFeval(mid, n, p, seg, nullptr, nullptr);
    if (y < Y)
      lo = mid;
    else if (y > Y)
      hi = mid;
    else
      break;
    if (++halvings > 1000) return 1;
    mid = 0.5 * (lo + hi);
  }
  *x = mid;
  // Evaluates once more so that *seg and *dy belong to the returned x.
  CSFeval(mid, n, p, seg, dy, nullptr);
  return 0;
}

/* ---- check ------------------------------------------------------------------------- */

struct ChkState {
  FILE *log;
  int *flags;
  const char **labels;
  int found;
};

// Flags are set but never cleared here, so the caller must zero them first. A later problem on the
// same segment replaces its label.
static void problem(ChkState *s, const char *label, double x, int seg) {
  if (s->log) fprintf(s->log, "     %s at x = %g, segment %d\n", label, x, seg);
  if (s->flags) s->flags[seg] = 1;
  if (s->labels) s->labels[seg] = label;
  s->found = 1;
}

/* Zeros of y' = 3 d t^2 + 2 c t + b on a segment into t[0..1]; returns their count. */
static int slopeZeros(const CsfPoint &q, double t[2]) {
  if (q.d != 0.0) {
    double A = 3.0 * q.d, B = 2.0 * q.c, D = B * B - 4.0 * A * q.b;
    if (D < 0.0) return 0;
    double r = sqrt(D);
    // The roots are not limited to the segment, and their order follows the sign of d: b = 0, c =
    // 3, d = -2 gives t[0] = 1, t[1] = 0.
    t[0] = (-B - r) / (2.0 * A);
    t[1] = (-B + r) / (2.0 * A);
    return D == 0.0 ? 1 : 2;
  }
  if (q.c != 0.0) {
    t[0] = -q.b / (2.0 * q.c);
    return 1;
  }
  // A straight segment reports no zeros even when it is flat; callers must look at b for that.
  return 0;
}

int CSFchk(const char *name, int n, const CsfPoint *p, int type, int *flags, const char **labels) {
  if (type < 1 || type > 3)
    errorReport(FATAL, __FILE__, __LINE__, "Invalid value for equation type: ", fmtInt(type), "");
  if (n < 2) return 0;
  ChkState s = {errLogFile ? *errLogFile : nullptr, flags, labels, 0};
  if (s.log) fprintf(s.log, "CSFchk: %s\nseg #    x            y            y'           y\"\n", name);
  int seg = 0;
  for (int i = 0; i + 1 < n; i++) {
    const CsfPoint &q = p[i];
    double h = p[i + 1].x - q.x;
    double y1, y2;
    double y = CSFeval(q.x, n, p, &seg, &y1, &y2);
    if (s.log) fprintf(s.log, "%4d  %12.4e %12.4e %12.4e %12.4e\n", i, q.x, y, y1, y2);
    double tz[2];
    int nz = slopeZeros(q, tz);
    if (type == 1) {
      if (q.b <= 0.0) problem(&s, q.b == 0.0 && q.c == 0.0 && q.d == 0.0 ? "y' = 0" : "y' <= 0", q.x, i);
      // Both ends count, so a zero slope at a knot can be reported by the segments on either side.
      for (int k = 0; k < nz; k++)
        if (q.d != 0.0 && tz[k] >= 0.0 && tz[k] <= h) problem(&s, "y' = 0", q.x + tz[k], i);
    } else {
      if (y > 1.0) problem(&s, "y > 1", q.x, i);
      if (y < 0.0) problem(&s, "y < 0", q.x, i);
      if (type == 3 && y1 > 0.0) problem(&s, "y' > 0", q.x, i);
      for (int k = 0; k < nz; k++) {
        // Turning points at the knots are left out, since y at the knots is tested separately.
        // Inside a segment only a turning point can carry y beyond its end values.
        if (!(tz[k] > 1e-5 * h && tz[k] < 0.99999 * h)) continue;
        double t = tz[k], ye = ((q.d * t + q.c) * t + q.b) * t + q.y;
        if (s.log) fprintf(s.log, "    y' = 0 at x = %12.4e, y = %12.4e\n", q.x + t, ye);
        if (ye > 1.0) problem(&s, "y > 1", q.x + t, i);
        if (ye < 0.0) problem(&s, "y < 0", q.x + t, i);
      }
      // The end segments are straight, so zero slope here and at the last point means the curve
      // stays constant outside the data.
      if (i == 0 && y1 != 0.0) problem(&s, "y' != 0", q.x, i);
      if (i == n - 2) {
        double yl1, yl = CSFeval(p[n - 1].x, n, p, &seg, &yl1, nullptr);
        if (yl > 1.0) problem(&s, "y > 1", p[n - 1].x, i);
        if (yl < 0.0) problem(&s, "y < 0", p[n - 1].x, i);
        if (yl1 != 0.0) problem(&s, "y' != 0", p[n - 1].x, i);
      }
    }
    // An inner right-hand knot is evaluated on the next segment, so y" in this row is that
    // segment's value.
    y = CSFeval(p[i + 1].x, n, p, &seg, &y1, &y2);
    if (s.log) fprintf(s.log, "      %12.4e %12.4e %12.4e %12.4e\n", p[i + 1].x, y, y1, y2);
  }
  return s.found;
}
