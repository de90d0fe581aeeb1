// sky-mat: skyline storage and the symmetric and non-symmetric skyline factorisations,
// and the dense LU factorisation. Owns the envelope layout; the equation numbering
// comes from the matrix set-up and the ordering of gpskc.
#include "sky-mat.h"

#include <cmath>
#include <cstring>

#include "error-trap.h"
#include "solver-stats.h"
#include "string-util.h"
#include "vec-kernels.h"

/* Smallest pivot magnitude accepted silently: 2^-23, the single-precision epsilon. */
static const double PIVOT_MIN = 1.1920928955078125e-7;

int sky_pivot_test(double d, int eqn, const char *what, int valueWidth) {
  if (std::fabs(d) >= PIVOT_MIN) return 0;
  if (d == 0.0) {
    errorReport(FATAL, __FILE__, __LINE__, "Zero on the diagonal, ", what, fmtInt(eqn), "");
    return 1;  // only when an exit hook returns
  }
  if (valueWidth > 0)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Near zero on the diagonal, ", what, fmtInt(eqn), " ",
                fmtFloat((float)d, valueWidth), "");
  else
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Near zero on the diagonal, ", what, fmtInt(eqn), "");
  return 1;
}

/* ---------------------------------------------------------------- storage */

/* Start of row i of a ragged triangle as a plain run for the kernels (element 1 first). */
static inline double *rag_row(const IdxRagged<double> &a, int i) { return a.data + a.start[i - a.r0]; }

static void rag_clear(const IdxRagged<double> &a) {
  if (a.data) std::memset(a.data, 0, sizeof(double) * (a.total > 0 ? a.total : 1));
}

void sky_free(SkyMat *sky) {
  sky->al = free_ragged(sky->al);
  if (sky->lal.data) sky->lal = free_v(sky->lal, "lal");
  if (sky->ad.data) sky->ad = free_v(sky->ad, "ad");
  sky->au = free_ragged(sky->au);
  if (sky->lau.data) sky->lau = free_v(sky->lau, "lau");
  sky->nl = sky->nu = 0;
}

void sky_setup(int n, const IdxVec<int> &ija, int symmetric, SkyMat *sky, FILE *log) {
  sky_free(sky);
  sky->n = n;
  sky->symmetric = symmetric;
  if (n <= 0) return;
  sky->lal = alc_v<int>(1, n, "lal");
  if (!symmetric) sky->lau = alc_v<int>(1, n, "lau");
  for (int i = 1; i <= n; i++) {
    for (int k = ija[i]; k < ija[i + 1]; k++) {
      int c = ija[k];
      if (c < i) {
        if (i - c > sky->lal[i]) sky->lal[i] = i - c;
      } else if (!symmetric && c > i) {
        if (c > n) break;  // known-value columns lie beyond the skyline
        if (c - i > sky->lau[c]) sky->lau[c] = c - i;
      }
    }
  }
  sky->ad = alc_v<double>(1, n, "ad");
  sky->al = alc_ragged<double>(1, n, sky->lal, "al", &sky->nl);
  if (!symmetric) sky->au = alc_ragged<double>(1, n, sky->lau, "au", &sky->nu);
  if (log) {
    fprintf(log, " Skyline Matrix:\n");
    fprintf(log, "     Number of rows: %d\n", n);
    fprintf(log, "     Lower Triangle: %d elements\n", sky->nl);
    fprintf(log, "     Upper Triangle: %d elements\n", sky->nu);
    float fill = (float)(sky->nl + n + sky->nu) / ((float)n * (float)n);
    fprintf(log, "     Fill fraction: %.3f\n", fill);
  }
}

/* ---------------------------------------------------------------- filling */

void sky_fill_s(const IdxVec<double> &sa, const IdxVec<int> &ija, SkyMat *sky) {
  int n = sky->n;
  if (n <= 0) return;
  for (int i = 1; i <= n; i++) sky->ad[i] = sa[i];
  rag_clear(sky->al);
  for (int i = 1; i <= n; i++) {
    int first = i - sky->lal[i];
    for (int k = ija[i]; k < ija[i + 1]; k++) {
      int c = ija[k];
      if (c < i) rag_row(sky->al, i)[c - first] = sa[k];
    }
  }
}

void sky_fill_n(SkyMat *sky, int m, const IdxVec<int> &ija, const IdxVec<double> &sa) {
  if (m <= 0 || sky->n <= 0) return;
  if (m > sky->n) m = sky->n;
  for (int i = 1; i <= m; i++) sky->ad[i] = sa[i];
  rag_clear(sky->al);
  rag_clear(sky->au);
  for (int i = 1; i <= m; i++) {
    int first = i - sky->lal[i];
    for (int k = ija[i]; k < ija[i + 1]; k++) {
      int c = ija[k];
      if (c < i) rag_row(sky->al, i)[c - first] = sa[k];
      else if (c > i && c <= m) rag_row(sky->au, c)[i - (c - sky->lau[c])] = sa[k];
    }
  }
}

/* ---------------------------------------------------------------- factorisations */

void luf_sky_s(SkyMat *sky) {
  solverStats.lufSkyS++;
  int n = sky->n;
  for (int i = 1; i <= n; i++) {
    int p = sky->lal[i];
    int f = i - p;  // first stored column of row i
    double *ri = rag_row(sky->al, i);
    // g(i,j) = a(i,j) - sum_k g(i,k) l(j,k): row i still holds g, rows j < i hold l.
    for (int j = f + 1; j < i; j++) {
      int pj = sky->lal[j];
      if (pj == 0) continue;
      int fj = j - pj;
      int from = fj > f ? fj : f;
      ri[j - f] -= vec_dot(j - from, ri + (from - f), rag_row(sky->al, j) + (from - fj));
    }
    double d = sky->ad[i];
    for (int j = f; j < i; j++) {
      double gij = ri[j - f];
      double lij = gij * sky->ad[j];
      ri[j - f] = lij;
      d -= gij * lij;
    }
    sky_pivot_test(d, i, "eqn ", 8);
    sky->ad[i] = 1.0 / d;
  }
}

int luf_sky_n(SkyMat *sky) {
  solverStats.lufSkyN++;
  int n = sky->n, nearZero = 0;
  for (int i = 1; i <= n; i++) {
    int p = sky->lal[i], q = sky->lau[i];
    int fr = i - p;  // first column of row i of L
    int fc = i - q;  // first row of column i of U
    double *li = rag_row(sky->al, i);
    double *ui = rag_row(sky->au, i);
    for (int j = fr; j < i; j++) {
      int qj = sky->lau[j];
      double v = li[j - fr];
      if (qj > 0) {
        int fj = j - qj;
        int from = fj > fr ? fj : fr;
        v -= vec_dot(j - from, li + (from - fr), rag_row(sky->au, j) + (from - fj));
      }
      li[j - fr] = v * sky->ad[j];
    }
    for (int j = fc + 1; j < i; j++) {
      int pj = sky->lal[j];
      if (pj == 0) continue;
      int fj = j - pj;
      int from = fj > fc ? fj : fc;
      ui[j - fc] -= vec_dot(j - from, rag_row(sky->al, j) + (from - fj), ui + (from - fc));
    }
    double d = sky->ad[i];
    if (p > 0 && q > 0) {
      int from = fr > fc ? fr : fc;
      d -= vec_dot(i - from, li + (from - fr), ui + (from - fc));
    }
    nearZero |= sky_pivot_test(d, sky->eqnName ? sky->eqnName[i] : i, "eqn ", 6);
    sky->ad[i] = 1.0 / d;
  }
  return nearZero;
}

/* ---------------------------------------------------------------- solves */

/* Forward substitution with the unit lower factor, rows 2..n. */
static void sky_forward(const SkyMat *sky, const IdxVec<double> &x) {
  for (int i = 2; i <= sky->n; i++) {
    int p = sky->lal[i];
    if (p > 0) x[i] -= vec_dot(p, rag_row(sky->al, i), &x[i - p]);
  }
}

void lus_sky_s(const SkyMat *sky, const IdxVec<double> &x) {
  solverStats.lusSkyS++;
  int n = sky->n;
  if (n <= 0) return;
  sky_forward(sky, x);
  vec_mult(n, &sky->ad[1], &x[1]);
  for (int j = n; j >= 1; j--) {
    int p = sky->lal[j];
    if (p > 0) vec_axpy(p, rag_row(sky->al, j), &x[j - p], -x[j]);
  }
}

void lus_sky_n(const SkyMat *sky, const IdxVec<double> &x) {
  solverStats.lusSkyN++;
  int n = sky->n;
  if (n <= 0) return;
  sky_forward(sky, x);
  for (int j = n; j >= 1; j--) {
    x[j] *= sky->ad[j];
    int q = sky->lau[j];
    if (q > 0) vec_axpy(q, rag_row(sky->au, j), &x[j - q], -x[j]);
  }
}

void lus_sky_n_pair(const SkyMat *sky, const IdxVec<double> &x, const IdxVec<double> &y) {
  solverStats.lusSkyN += 2;
  int n = sky->n;
  if (n <= 0) return;
  for (int i = 2; i <= n; i++) {
    int p = sky->lal[i];
    if (p <= 0) continue;
    double sx, sy;
    vec_dot_pair(p, rag_row(sky->al, i), &x[i - p], &y[i - p], &sx, &sy);
    x[i] -= sx;
    y[i] -= sy;
  }
  for (int j = n; j >= 1; j--) {
    x[j] *= sky->ad[j];
    y[j] *= sky->ad[j];
    int q = sky->lau[j];
    if (q <= 0) continue;
    vec_axpy_pair(q, rag_row(sky->au, j), &x[j - q], -x[j], &y[j - q], -y[j]);
  }
}

/* ---------------------------------------------------------------- dense */

int luf_ge(const IdxMat<double> &a, int n) {
  solverStats.lufGe++;
  int nearZero = 0;
  for (int i = 1; i <= n; i++) {
    double *ri = a.row(i);  // element (i, c) at ri[c - 1]
    for (int j = 1; j < i; j++) {
      if (ri[j - 1] == 0.0) continue;
      const double *rj = a.row(j);
      double m = ri[j - 1] * rj[j - 1];
      ri[j - 1] = m;
      if (j < n) vec_axpy(n - j, rj + j, ri + j, -m);
    }
    nearZero |= sky_pivot_test(ri[i - 1], i, "row ", 0);
    ri[i - 1] = 1.0 / ri[i - 1];
  }
  return nearZero;
}

void lus_ge(const IdxMat<double> &a, const IdxVec<double> &x, int n) {
  solverStats.lusGe++;
  if (n <= 0) return;
  for (int i = 2; i <= n; i++) x[i] -= vec_dot(i - 1, a.row(i), &x[1]);
  x[n] *= a(n, n);
  for (int i = n - 1; i >= 1; i--) {
    const double *ri = a.row(i);
    x[i] = (x[i] - vec_dot(n - i, ri + i, &x[i + 1])) * ri[i - 1];
  }
}
