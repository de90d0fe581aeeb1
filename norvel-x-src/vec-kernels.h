// vec-kernels: the five unrolled double-vector loops under the direct and iterative
// linear solvers. Owns nothing but the loops; storage belongs to the callers.
#ifndef NORVEL_VEC_KERNELS_H
#define NORVEL_VEC_KERNELS_H

#include "heap.h"

/* Two indexing conventions, kept as the solvers use them:
 * - 0-based kernels (vec_axpy, vec_dot, vec_mult) take raw pointers to the first of n
 *   contiguous doubles, so a solver can hand over any run inside a block (an envelope
 *   row of a ragged array, or &v[1] of a [1..n] vector) without forming a pointer
 *   outside that block.
 * - 1-based kernels (vec_axpy1, vec_sumsq) take [lo..hi] vectors from alc_v and touch
 *   elements 1..n; the vectors must cover that range (lo <= 1, hi >= n).
 * n <= 0 touches nothing and gives sums of 0. Loops handle four elements per pass. */

/* y[i] += a * x[i], i = 0..n-1. */
inline void vec_axpy(int n, const double *x, double *y, double a) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    y[i] += a * x[i];
    y[i + 1] += a * x[i + 1];
    y[i + 2] += a * x[i + 2];
    y[i + 3] += a * x[i + 3];
  }
  for (; i < n; i++) y[i] += a * x[i];
}

/* y[i] = a * y[i] + x[i], i = 1..n (a = 0 copies x into y). */
void vec_axpy1(int n, const IdxVec<double> &x, const IdxVec<double> &y, double a);

/* Sum of x[i] * y[i], i = 0..n-1. Inline, as is vec_axpy: the skyline's rows are mostly
 * short, and a call per row cost more than the row's work. */
inline double vec_dot(int n, const double *x, const double *y) {
  // Four partial sums summed pairwise; the remainder joins the total last.
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += x[i] * y[i];
    s1 += x[i + 1] * y[i + 1];
    s2 += x[i + 2] * y[i + 2];
    s3 += x[i + 3] * y[i + 3];
  }
  double s = (s0 + s1) + (s2 + s3);
  for (; i < n; i++) s += x[i] * y[i];
  return s;
}

/* Two sums of a[i] x[i] and a[i] y[i] in one pass over a, each added up exactly as
 * vec_dot adds up its one. */
inline void vec_dot_pair(int n, const double *a, const double *x, const double *y, double *sx, double *sy) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, t0 = 0.0, t1 = 0.0, t2 = 0.0, t3 = 0.0;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += a[i] * x[i];
    s1 += a[i + 1] * x[i + 1];
    s2 += a[i + 2] * x[i + 2];
    s3 += a[i + 3] * x[i + 3];
    t0 += a[i] * y[i];
    t1 += a[i + 1] * y[i + 1];
    t2 += a[i + 2] * y[i + 2];
    t3 += a[i + 3] * y[i + 3];
  }
  double s = (s0 + s1) + (s2 + s3), t = (t0 + t1) + (t2 + t3);
  for (; i < n; i++) {
    s += a[i] * x[i];
    t += a[i] * y[i];
  }
  *sx = s;
  *sy = t;
}

/* x[i] += ax * u[i] and y[i] += ay * u[i], i = 0..n-1, in one pass over u: each as
 * vec_axpy leaves it. */
inline void vec_axpy_pair(int n, const double *u, double *x, double ax, double *y, double ay) {
  for (int i = 0; i < n; i++) {
    x[i] += ax * u[i];
    y[i] += ay * u[i];
  }
}

/* Sum of x[i]^2, i = 1..n. */
double vec_sumsq(int n, const IdxVec<double> &x);

/* y[i] = x[i] * y[i], i = 0..n-1. */
void vec_mult(int n, const double *x, double *y);

#endif
