// sky-mat: skyline storage and the symmetric and non-symmetric skyline factorisations,
// and the dense LU factorisation. Owns the envelope layout; the equation numbering
// comes from the matrix set-up and the ordering of gpskc.
#include "sky-mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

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

struct SkyCompact;
static SkyCompact *compact_find(const SkyMat *sky);
static void compact_free(SkyMat *sky);
static void compact_drop(SkyMat *sky);

void sky_free(SkyMat *sky) {
  compact_free(sky);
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
  compact_drop(sky);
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
  compact_drop(sky);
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

static bool compact_solve(const SkyMat *sky, const IdxVec<double> &x);

void lus_sky_n(const SkyMat *sky, const IdxVec<double> &x) {
  solverStats.lusSkyN++;
  int n = sky->n;
  if (n <= 0) return;
  if (compact_solve(sky, x)) return;
  sky_forward(sky, x);
  for (int j = n; j >= 1; j--) {
    x[j] *= sky->ad[j];
    int q = sky->lau[j];
    if (q > 0) vec_axpy(q, rag_row(sky->au, j), &x[j - q], -x[j]);
  }
}

void lus_sky_n_pair(const SkyMat *sky, const IdxVec<double> &x, const IdxVec<double> &y) {
  if (sky->n > 0 && compact_find(sky)) {   // two single solves: the same values
    lus_sky_n(sky, x);
    lus_sky_n(sky, y);
    return;
  }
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

/* ---------------------------------------------------------------- compact factors */

/* The non-zero elements of the non-symmetric factors, L by rows and U by columns, each in
 * ascending order. Every inner product of the envelope's factorisation and solves is added up
 * term for term as there: each term goes to the partial sum its place in the envelope run
 * gives it (vec_dot's four, then the remainder). The terms left out are products with an
 * element that is exactly zero, which change no partial sum (one that starts at +0 is never
 * -0) while the other factor is finite; so whenever every value is finite the factors and
 * solutions are the envelope's, bit for bit. Otherwise (and for a right side holding a -0,
 * which the envelope's additions of zero products could turn into +0) the envelope's own
 * arithmetic runs: the factorisation from the start, or the solve on envelopes filled from
 * these factors. */
struct SkyCompact {
  bool valid = false;       // holds the last factorisation
  bool envelopes = false;   // al and au hold it too (the solves use them)
  std::vector<int> colStart, colRow, colPos;   // A above the diagonal by columns: row, position in sa
  std::vector<int> lStart, lCol, uStart, uRow;
  std::vector<double> lVal, uVal;
  std::vector<std::pair<int, int>> lNegZero, uNegZero;   // (row, column) of the elements that are -0
  std::vector<std::pair<int, double>> nearZero;           // (row, pivot) of the reports to make
  std::vector<double> row, col, rhs;                      // one row of L and one column of U [0..n]; b
};

/* Beside the SkyMat, found by the SkyMat itself, so that it (inside counted storage) keeps its
 * size. The entry lives as long as the SkyMat does: sky_free ends it, and sky_setup, which
 * makes every SkyMat, starts by freeing; a fill or a factorisation of the envelopes drops its
 * factors. */
static std::unordered_map<const SkyMat *, std::unique_ptr<SkyCompact>> compactOf;

static SkyCompact *compact_find(const SkyMat *sky) {
  if (compactOf.empty()) return nullptr;
  auto it = compactOf.find(sky);
  return it == compactOf.end() ? nullptr : it->second.get();
}

static void compact_free(SkyMat *sky) {
  if (!compactOf.empty()) compactOf.erase(sky);
}

static void compact_drop(SkyMat *sky) {
  if (SkyCompact *c = compact_find(sky)) c->valid = c->envelopes = false;
}

/* vec_dot of an envelope run from..to-1 against a stored run (idx ascending, all below to):
 * the product of the stored value at k with x[k - shift] goes to partial sum (k - from) & 3
 * inside the unrolled part, to the remainder after it. */
static inline double run_dot(const int *idx, const double *val, int b, int e, const double *x, int shift, int from,
                             int to) {
  const int *p = idx + b, *end = idx + e;
  if (p < end && *p < from) p = std::lower_bound(p, end, from);
  int lim = from + ((to - from) & ~3);
  double s[4] = {0.0, 0.0, 0.0, 0.0};
  for (; p < end && *p < lim; p++) s[(*p - from) & 3] += val[p - idx] * x[*p - shift];
  double sum = (s[0] + s[1]) + (s[2] + s[3]);
  for (; p < end; p++) sum += val[p - idx] * x[*p - shift];
  return sum;
}

/* A's entries above the diagonal by columns, in the order sky_fill_n writes them. */
static void compact_columns(SkyCompact *c, int n, const IdxVec<int> &ija) {
  c->colStart.assign((size_t)n + 2, 0);
  for (int i = 1; i <= n; i++)
    for (int k = ija[i]; k < ija[i + 1]; k++) {
      int cc = ija[k];
      if (cc > i && cc <= n) c->colStart[(size_t)cc + 1]++;
    }
  for (int j = 1; j <= n; j++) c->colStart[(size_t)j + 1] += c->colStart[j];
  size_t total = (size_t)c->colStart[(size_t)n + 1];
  c->colRow.resize(total);
  c->colPos.resize(total);
  std::vector<int> &next = c->uStart;   // work: the next free place of each column
  next.assign(c->colStart.begin(), c->colStart.end());
  for (int i = 1; i <= n; i++)
    for (int k = ija[i]; k < ija[i + 1]; k++) {
      int cc = ija[k];
      if (cc > i && cc <= n) {
        int t = next[cc]++;
        c->colRow[t] = i;
        c->colPos[t] = k;
      }
    }
}

/* luf_sky_n's arithmetic on one row of L and one column of U at a time; false when a value
 * is not finite or a pivot is 0 (the envelope's factorisation then runs and reports). */
static bool compact_factor(SkyMat *sky, SkyCompact *c, const IdxVec<int> &ija, const IdxVec<double> &sa) {
  int n = sky->n;
  compact_columns(c, n, ija);
  c->row.assign((size_t)n + 1, 0.0);
  c->col.assign((size_t)n + 1, 0.0);
  double *row = c->row.data(), *col = c->col.data();
  c->lStart.assign((size_t)n + 2, 0);
  c->uStart.assign((size_t)n + 2, 0);
  c->lCol.clear(), c->lVal.clear(), c->uRow.clear(), c->uVal.clear();
  // Room for whole envelopes: the pages that stay unused are never touched, and the
  // vectors never move.
  c->lCol.reserve((size_t)sky->nl), c->lVal.reserve((size_t)sky->nl);
  c->uRow.reserve((size_t)sky->nu), c->uVal.reserve((size_t)sky->nu);
  c->lNegZero.clear(), c->uNegZero.clear(), c->nearZero.clear();
  for (int i = 1; i <= n; i++) {
    int p = sky->lal[i], q = sky->lau[i];
    int fr = i - p, fc = i - q;
    for (int j = fr; j < i; j++) row[j] = 0.0;
    for (int k = ija[i]; k < ija[i + 1]; k++)
      if (ija[k] < i) row[ija[k]] = sa[k];
    for (int j = fc; j < i; j++) col[j] = 0.0;
    for (int t = c->colStart[i]; t < c->colStart[(size_t)i + 1]; t++) col[c->colRow[t]] = sa[c->colPos[t]];
    // Row i of L.
    for (int j = fr; j < i; j++) {
      double v = row[j];
      int qj = sky->lau[j];
      if (qj > 0) {
        int fj = j - qj, from = fj > fr ? fj : fr;
        v -= run_dot(c->uRow.data(), c->uVal.data(), c->uStart[j], c->uStart[(size_t)j + 1], row, 0, from, j);
      }
      double l = v * sky->ad[j];
      row[j] = l;
      if (!std::isfinite(l)) return false;
      if (l != 0.0) {
        c->lCol.push_back(j);
        c->lVal.push_back(l);
      } else if (std::signbit(l)) {
        c->lNegZero.emplace_back(i, j);
      }
    }
    c->lStart[(size_t)i + 1] = (int)c->lCol.size();
    // Column i of U (its topmost element needs no update).
    for (int j = fc + 1; j < i; j++) {
      int pj = sky->lal[j];
      if (pj == 0) continue;
      int fj = j - pj, from = fj > fc ? fj : fc;
      col[j] -= run_dot(c->lCol.data(), c->lVal.data(), c->lStart[j], c->lStart[(size_t)j + 1], col, 0, from, j);
    }
    for (int j = fc; j < i; j++) {
      double u = col[j];
      if (!std::isfinite(u)) return false;
      if (u != 0.0) {
        c->uRow.push_back(j);
        c->uVal.push_back(u);
      } else if (std::signbit(u)) {
        c->uNegZero.emplace_back(j, i);
      }
    }
    c->uStart[(size_t)i + 1] = (int)c->uRow.size();
    double d = sa[i];
    if (p > 0 && q > 0) {
      int from = fr > fc ? fr : fc;
      d -= vec_dot(i - from, row + from, col + from);
    }
    if (!std::isfinite(d) || d == 0.0) return false;
    if (std::fabs(d) < PIVOT_MIN) c->nearZero.emplace_back(i, d);
    double r = 1.0 / d;
    if (!std::isfinite(r)) return false;
    sky->ad[i] = r;
  }
  return true;
}

int sky_factor_n(SkyMat *sky, int m, const IdxVec<int> &ija, const IdxVec<double> &sa) {
  int n = sky->n;
  if (sky->symmetric || n <= 0 || m != n) {
    sky_fill_n(sky, m, ija, sa);
    return luf_sky_n(sky);
  }
  std::unique_ptr<SkyCompact> &slot = compactOf[sky];
  if (!slot) slot.reset(new SkyCompact);
  SkyCompact *c = slot.get();
  c->valid = c->envelopes = false;
  if (!compact_factor(sky, c, ija, sa)) {
    sky_fill_n(sky, m, ija, sa);
    return luf_sky_n(sky);
  }
  solverStats.lufSkyN++;
  int nearZero = 0;
  for (const auto &rd : c->nearZero)
    nearZero |= sky_pivot_test(rd.second, sky->eqnName ? sky->eqnName[rd.first] : rd.first, "eqn ", 6);
  c->valid = true;
  return nearZero;
}

/* The envelopes as luf_sky_n leaves them, from the compact factors. */
static void compact_envelopes(const SkyMat *sky, SkyCompact *c) {
  rag_clear(sky->al);
  rag_clear(sky->au);
  for (int i = 1; i <= sky->n; i++) {
    double *li = rag_row(sky->al, i) - (i - sky->lal[i]);   // li[column]
    for (int t = c->lStart[i]; t < c->lStart[(size_t)i + 1]; t++) li[c->lCol[t]] = c->lVal[t];
    double *uj = rag_row(sky->au, i) - (i - sky->lau[i]);   // uj[row]
    for (int t = c->uStart[i]; t < c->uStart[(size_t)i + 1]; t++) uj[c->uRow[t]] = c->uVal[t];
  }
  for (const auto &rc : c->lNegZero) rag_row(sky->al, rc.first)[rc.second - (rc.first - sky->lal[rc.first])] = -0.0;
  for (const auto &rc : c->uNegZero) rag_row(sky->au, rc.second)[rc.first - (rc.second - sky->lau[rc.second])] = -0.0;
  c->envelopes = true;
}

/* lus_sky_n on the compact factors; false when the envelope's solve must run instead (x
 * then holds b as on entry). */
static bool compact_solve(const SkyMat *sky, const IdxVec<double> &x) {
  SkyCompact *c = compact_find(sky);
  if (!c || !c->valid || c->envelopes) return false;
  int n = sky->n;
  double *xb = x.at(1);   // x[i] at xb[i - 1]
  for (int i = 0; i < n; i++)
    if (!std::isfinite(xb[i]) || (xb[i] == 0.0 && std::signbit(xb[i]))) {
      compact_envelopes(sky, c);
      return false;
    }
  c->rhs.assign(xb, xb + n);
  const int *lCol = c->lCol.data(), *lStart = c->lStart.data();
  const double *lVal = c->lVal.data();
  for (int i = 2; i <= n; i++) {
    int b = lStart[i], e = lStart[i + 1];
    if (b < e) xb[i - 1] -= run_dot(lCol, lVal, b, e, xb, 1, i - sky->lal[i], i);
  }
  const int *uRow = c->uRow.data(), *uStart = c->uStart.data();
  const double *uVal = c->uVal.data();
  bool finite = true;
  for (int j = n; j >= 1; j--) {
    double xj = xb[j - 1] *= sky->ad[j];
    finite &= std::isfinite(xj);
    double a = -xj;
    for (int t = uStart[j]; t < uStart[j + 1]; t++) xb[uRow[t] - 1] += a * uVal[t];
  }
  if (finite) return true;
  std::memcpy(xb, c->rhs.data(), sizeof(double) * (size_t)n);
  compact_envelopes(sky, c);
  return false;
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
