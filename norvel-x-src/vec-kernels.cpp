// vec-kernels: the unrolled inner loops of the linear solvers that are not inline in the
// header (axpy1, sum of squares, element-wise product). Four elements per pass, then the
// remainder one by one.
#include "vec-kernels.h"

#include <cassert>

void vec_axpy1(int n, const IdxVec<double> &x, const IdxVec<double> &y, double a) {
  if (n <= 0) return;
  assert(x.hi >= n && y.hi >= n);
  const double *xs = x.at(1);
  double *ys = y.at(1);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    ys[i] = a * ys[i] + xs[i];
    ys[i + 1] = a * ys[i + 1] + xs[i + 1];
    ys[i + 2] = a * ys[i + 2] + xs[i + 2];
    ys[i + 3] = a * ys[i + 3] + xs[i + 3];
  }
  for (; i < n; i++) ys[i] = a * ys[i] + xs[i];
}

double vec_sumsq(int n, const IdxVec<double> &x) {
  if (n <= 0) return 0.0;
  assert(x.hi >= n);
  const double *xs = x.at(1);
  return vec_dot(n, xs, xs);
}

void vec_mult(int n, const double *x, double *y) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    y[i] *= x[i];
    y[i + 1] *= x[i + 1];
    y[i + 2] *= x[i + 2];
    y[i + 3] *= x[i + 3];
  }
  for (; i < n; i++) y[i] *= x[i];
}
