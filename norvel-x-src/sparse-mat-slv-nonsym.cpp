// sparse-mat-slv-nonsym: the iterative solvers on the row-indexed sparse storage and
// their kernels: entry lookup, matrix-vector products, the incomplete Cholesky factor
// with preconditioned CG, diagonally scaled biconjugate gradients and SOR.
#include "sparse-mat-slv-nonsym.h"

#include <cmath>

#include "error-trap.h"
#include "sky-mat.h"
#include "solv-se.h"
#include "solver-stats.h"
#include "sparse-index.h"
#include "string-util.h"
#include "vec-kernels.h"

/* ---------------------------------------------------------------- kernels */

/* Sum of sa[k] x[ija[k]] over positions from .. to-1, four at a time. */
static inline double row_sum(const IdxVec<double> &sa, const IdxVec<int> &ija, const IdxVec<double> &x,
                             int from, int to) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int k = from;
  for (; k + 3 < to; k += 4) {
    s0 += sa[k] * x[ija[k]];
    s1 += sa[k + 1] * x[ija[k + 1]];
    s2 += sa[k + 2] * x[ija[k + 2]];
    s3 += sa[k + 3] * x[ija[k + 3]];
  }
  for (; k < to; k++) s0 += sa[k] * x[ija[k]];
  return (s0 + s1) + (s2 + s3);
}

void sa_matvec(const IdxVec<double> &sa, const IdxVec<int> &ija, const IdxVec<double> &x,
               const IdxVec<double> &y, int n) {
  for (int i = 1; i <= n; i++) y[i] = sa[i] * x[i] + row_sum(sa, ija, x, ija[i], ija[i + 1]);
}

void sa_matvec_sym(const IdxVec<double> &sa, const IdxVec<int> &ija, const IdxVec<double> &x,
                   const IdxVec<double> &y, int n) {
  for (int i = 1; i <= n; i++) y[i] = sa[i] * x[i];
  for (int i = 1; i <= n; i++) {
    double xi = x[i], yi = 0.0;
    for (int k = ija[i]; k < ija[i + 1]; k++) {
      int j = ija[k];
      yi += sa[k] * x[j];
      y[j] += sa[k] * xi;
    }
    y[i] += yi;
  }
}

void sa_matvec_t(const IdxVec<double> &sa, const IdxVec<int> &ija, const IdxVec<double> &x,
                 const IdxVec<double> &y, int n) {
  for (int i = 1; i <= n; i++) y[i] = sa[i] * x[i];
  for (int i = 1; i <= n; i++) {
    double xi = x[i];
    for (int k = ija[i]; k < ija[i + 1]; k++) y[ija[k]] += sa[k] * xi;
  }
}

/* ---------------------------------------------------------------- IC(0) factor */

void pcg_xref_free(PcgFactor *f) {
  if (f->iu.data) f->iu = free_v(f->iu, "iu");
  if (f->ju.data) f->ju = free_v(f->ju, "ju");
  if (f->il.data) f->il = free_v(f->il, "il");
  if (f->jl.data) f->jl = free_v(f->jl, "jl");
  if (f->au.data) f->au = free_v(f->au, "au");
  if (f->al.data) f->al = free_v(f->al, "al");
  if (f->utol.data) f->utol = free_v(f->utol, "utol");
  if (f->atou.data) f->atou = free_v(f->atou, "atou");
  if (f->ad.data) f->ad = free_v(f->ad, "ad");
  if (f->t1.data) f->t1 = free_v(f->t1, "t1");
  if (f->j1.data) f->j1 = free_v(f->j1, "j1");
  if (f->j2.data) f->j2 = free_v(f->j2, "j2");
  f->n = f->nnz = 0;
}

int pcg_xref(PcgFactor *f, int n, const IdxVec<int> &ija, const IdxVec<int> &p) {
  pcg_xref_free(f);
  if (n <= 0) return 0;
  int nnz = 0;
  for (int k = 1; k <= n; k++)
    for (int e = p[k]; e < p[k + 1]; e++)
      if (p[e] > k && p[e] <= n) nnz++;
  f->n = n;
  f->nnz = nnz;
  f->iu = alc_v<int>(1, n + 1, "iu");
  f->il = alc_v<int>(1, n + 1, "il");
  f->ju = alc_v<int>(1, nnz + 1, "ju");
  f->jl = alc_v<int>(1, nnz + 1, "jl");
  f->au = alc_v<double>(1, nnz + 1, "au");
  f->al = alc_v<double>(1, nnz + 1, "al");
  f->utol = alc_v<int>(1, nnz + 1, "utol");
  f->atou = alc_v<int>(1, nnz + 1, "atou");
  f->ad = alc_v<double>(1, n, "ad");
  f->t1 = alc_v<double>(1, n, "t1");
  f->j1 = alc_v<int>(1, n, "j1");
  f->j2 = alc_v<int>(1, n, "j2");
  int iu = 1, il = 1;
  f->iu[1] = f->il[1] = 1;
  for (int k = 1; k <= n; k++) {
    for (int e = p[k]; e < p[k + 1]; e++) {
      int c = p[e];
      if (c > k && c <= n && iu <= nnz) f->ju[iu++] = c;
      else if (c < k && il <= nnz) f->jl[il++] = c;
    }
    f->iu[k + 1] = iu;
    f->il[k + 1] = il;
  }
  int errors = 0;
  int auErr = 0, ulErr = 0;
  for (int k = 1; k <= n; k++)
    for (int e = f->iu[k]; e < f->iu[k + 1]; e++) {
      int c = f->ju[e];
      f->atou[e] = sa_find(ija, c, k);
      if (f->atou[e] == 0) auErr++;
      f->utol[e] = 0;
      for (int lo = f->il[c], hi = f->il[c + 1] - 1; lo <= hi;) {
        int mid = lo + (hi - lo) / 2;
        if (f->jl[mid] == k) {
          f->utol[e] = mid;
          break;
        }
        if (f->jl[mid] < k) lo = mid + 1;
        else hi = mid - 1;
      }
      if (f->utol[e] == 0) ulErr++;
    }
  if (auErr) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "A-U cross reference error", "");
    errors++;
  }
  if (ulErr) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "U-L cross reference error", "");
    errors++;
  }
  return errors;
}

int pcg_factor(PcgFactor *f) {
  int n = f->n;
  IdxVec<int> &iu = f->iu, &ju = f->ju, &j1 = f->j1, &j2 = f->j2;
  IdxVec<double> &au = f->au, &ad = f->ad, &t1 = f->t1;
  for (int i = 1; i <= n; i++) j1[i] = j2[i] = 0;
  for (int i = 1; i <= n; i++) {
    int s = iu[i], e = iu[i + 1];
    for (int k = s; k < e; k++) {
      t1[ju[k]] = au[k];
      j1[ju[k]] = 1;
    }
    double d = ad[i];
    if (!(d > 0.0)) return i;
    ad[i] = std::sqrt(1.0 / d);
    // Rows b already factored with an entry in column i update row i inside its pattern.
    int b = j2[i];
    while (b != 0) {
      int nextB = j2[b];
      int pos = j1[b];
      double u = au[pos];
      pos++;
      j1[b] = pos;
      int end = iu[b + 1];
      if (end - pos >= 2) {
        int c = ju[pos];
        j2[b] = j2[c];
        j2[c] = b;
      }
      for (int k = pos; k < end; k++)
        if (j1[ju[k]] != 0 && ju[k] > i) t1[ju[k]] -= au[k] * u;
      b = nextB;
    }
    j2[i] = 0;
    if (e > s) {
      if (e - s >= 2) {
        int c = ju[s];
        j2[i] = j2[c];
        j2[c] = i;
      }
      j1[i] = s;
      for (int k = s; k < e; k++) {
        int j = ju[k];
        double v = t1[j] * ad[i];
        au[k] = v;
        ad[j] -= v * v;
        j1[j] = 0;
      }
    }
  }
  return 0;
}

void pcg_precond(const PcgFactor *f, const IdxVec<double> &r, const IdxVec<double> &z) {
  int n = f->n;
  for (int j = 1; j <= n; j++) {
    double s = r[j];
    for (int k = f->il[j]; k < f->il[j + 1]; k++) s -= f->al[k] * z[f->jl[k]];
    z[j] = f->ad[j] * s;
  }
  for (int i = n; i >= 1; i--) {
    double s = z[i];
    for (int k = f->iu[i]; k < f->iu[i + 1]; k++) s -= f->au[k] * z[f->ju[k]];
    z[i] = f->ad[i] * s;
  }
}

/* ---------------------------------------------------------------- PCG */

int sa_pcg(AfSlae *af) {
  solverStats.saPcg++;
  int n = af->n, limit = af->pcgLimit;
  const IdxVec<double> &x = af->x, &b = af->b, &r = af->r, &p = af->p, &z = af->z, &q = af->zz;
  if (n <= 0) return 0;
  sa_matvec_sym(af->sa, af->ija, x, q, n);
  for (int i = 1; i <= n; i++) r[i] = b[i] - q[i];
  double beta = std::sqrt(vec_sumsq(n, b));
  if (!(beta > 0.0)) {
    for (int i = 1; i <= n; i++) x[i] = 0.0;
    return 0;
  }
  int k = 0, converged = 0;
  double rho0 = 1.0;
  // A starting guess that is exact leaves r = 0, and the first pass would divide 0 by 0.
  if (vec_sumsq(n, r) == 0.0) converged = 1;
  while (!converged && k <= limit) {
    pcg_precond(&af->pcg, r, z);
    double rho = vec_dot(n, &r[1], &z[1]);
    if (k == 0)
      for (int i = 1; i <= n; i++) p[i] = z[i];
    else
      vec_axpy1(n, z, p, rho / rho0);
    sa_matvec_sym(af->sa, af->ija, p, q, n);
    double delta = vec_dot(n, &p[1], &q[1]);
    if (delta == 0.0) errorReport(FATAL, __FILE__, __LINE__, "Denominator = 0", "");
    double alpha = rho / delta;
    vec_axpy(n, &p[1], &x[1], alpha);
    vec_axpy(n, &q[1], &r[1], -alpha);
    k++;
    if ((float)(std::sqrt(vec_sumsq(n, r)) / beta) <= af->pcgTol) {
      converged = 1;
      break;
    }
    rho0 = rho;
  }
  if (!converged)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "PCG did not converge in ", fmtInt(limit), " iterations", "");
  solverStats.saPcgIter += k;
  return k;
}

/* ---------------------------------------------------------------- BiCG */

int bcg_start(const IdxVec<double> &sa, const IdxVec<double> &b, const IdxVec<double> &x, int n) {
  int zeroB = 1, zeroX = 1;
  for (int i = 1; i <= n; i++) {
    if (b[i] != 0.0) zeroB = 0;
    if (x[i] != 0.0) zeroX = 0;
  }
  if (zeroB) {
    for (int i = 1; i <= n; i++) x[i] = 0.0;
    return 1;
  }
  if (zeroX)
    for (int i = 1; i <= n; i++) x[i] = b[i] / sa[i] + 1e-12;
  return 0;
}

int sa_bcg(SasnSolver *s, int first, float tol, const IdxVec<double> &b, const IdxVec<double> &x) {
  solverStats.saBcg++;
  int n = s->N;
  const IdxVec<double> &sa = s->values;
  const IdxVec<int> &ija = s->ija;
  if (n <= 0) return 1;
  IdxVec<double> v[6];  // r, r~, p, p~, z, z~: consecutive runs of the "sasn-bcg" block
  for (int k = 0; k < 6; k++) {
    v[k].data = &s->work[1] + (size_t)k * n;
    v[k].lo = 1;
    v[k].hi = n;
  }
  IdxVec<double> &r = v[0], &rt = v[1], &p = v[2], &pt = v[3], &z = v[4], &zt = v[5];
  if (first) {
    if (bcg_start(sa, b, x, n)) return 1;
    for (int i = 1; i <= n; i++) {
      double d = sa[i];
      sky_pivot_test(d, i, "eqn ", 0);
      double inv = 1.0 / d;
      sa[i] = 1.0;
      b[i] *= inv;
      for (int k = ija[i]; k < ija[i + 1]; k++) sa[k] *= inv;
    }
  }
  double beta = std::sqrt(vec_sumsq(n, b));
  if (!(beta > 0.0)) {  // a zero right side on a later call: the solution is zero
    for (int i = 1; i <= n; i++) x[i] = 0.0;
    return 1;
  }
  sa_matvec(sa, ija, x, r, n);
  for (int i = 1; i <= n; i++) {
    r[i] = b[i] - r[i];
    rt[i] = r[i];
  }
  int passes = 0, brokeDown = 0;
  double rho0 = 0.0;
  // The shadow residual is the residual itself (at the start and after a restart): a zero
  // denominator then is no accident of the shadow sequence, and no restart mends it.
  int shadowIsResidual = 1;
  // A breakdown of the recurrences (r.r~ = 0 or (A p).p~ = 0 while r is not 0: on a
  // one-way, upwind system the shadow residual can vanish outright) starts them again
  // from the current iterate, with the residual as the new shadow residual.
  auto restart = [&]() {
    for (int i = 1; i <= n; i++) rt[i] = p[i] = pt[i] = r[i];
    shadowIsResidual = 1;
    solverStats.saBcgRestarts++;
    return vec_sumsq(n, r);
  };
  // An exact starting guess (a later call on an unchanged system) leaves r = 0, where the
  // first pass would meet a zero denominator; it goes straight to the acceptance.
  int kEnd = vec_sumsq(n, r) == 0.0 ? 1 : s->maxi;
  for (int k = 1; k < kEnd; k++) {
    double rho = vec_dot(n, &r[1], &rt[1]);
    if (k == 1) {
      for (int i = 1; i <= n; i++) {
        p[i] = r[i];
        pt[i] = rt[i];
      }
    } else if (rho == 0.0) {   // r is not 0 here: the last pass's test would have stopped
      rho = restart();
    } else {
      double bk = rho / rho0;
      vec_axpy1(n, r, p, bk);
      vec_axpy1(n, rt, pt, bk);
    }
    sa_matvec(sa, ija, p, z, n);
    double delta = vec_dot(n, &z[1], &pt[1]);
    if (delta == 0.0 && !shadowIsResidual) {
      rho = restart();
      sa_matvec(sa, ija, p, z, n);
      delta = vec_dot(n, &z[1], &pt[1]);
    }
    if (delta == 0.0) {
      brokeDown = 1;
      break;
    }
    sa_matvec_t(sa, ija, pt, zt, n);
    double alpha = rho / delta;
    vec_axpy(n, &p[1], &x[1], alpha);
    vec_axpy(n, &z[1], &r[1], -alpha);
    vec_axpy(n, &zt[1], &rt[1], -alpha);
    shadowIsResidual = 0;
    passes++;
    if (tol >= (float)(std::sqrt(vec_sumsq(n, r)) / beta)) break;
    rho0 = rho;
  }
  solverStats.saBcgIter += passes;
  if (brokeDown) return BCG_BROKE_DOWN;

  // Acceptance on the true residual: no negative mass fraction, and every component above
  // the absolute floor within the relative tolerance of the system (not of the retry).
  sa_matvec(sa, ija, x, r, n);
  int negative = 0;
  for (int i = 1; i <= n; i++) {
    r[i] = b[i] - r[i];
    if (x[i] < 0.0) {
      x[i] = 0.0;
      negative = 1;
    }
  }
  if (negative) return 0;
  for (int i = 1; i <= n; i++)
    if (x[i] > s->abscnvg && r[i] > s->relcnvg * x[i]) return 0;
  return 1;
}

/* ---------------------------------------------------------------- SOR */

void sa_sor(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x) {
  solverStats.saSor++;
  int m = s->m;
  const IdxVec<double> &sa = s->values, &w = s->work;
  const IdxVec<int> &ija = s->ija;
  int sweeps = 0;
  for (int sweep = 1; sweep <= s->maxi; sweep++) {
    int converged = 1;
    for (int j = 1; j <= m; j++) {
      double g = b[j] - sa[j] * x[j] - row_sum(sa, ija, x, ija[j], ija[j + 1]);
      double h = w[j] * g;
      x[j] += h;
      if (!(std::fabs(h) <= s->relcnvg * x[j])) converged = 0;
    }
    sweeps++;
    if (converged) break;
  }
  solverStats.saSorIter += sweeps;
}
