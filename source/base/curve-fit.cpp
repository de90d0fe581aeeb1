// curve-fit: Gaussian elimination, the point sort and the least-squares polynomial.
#include "curve-fit.h"

#include <cmath>
#include <vector>

#include "error-trap.h"

// Solves small linear systems and fits polynomials through them. PolyFitLeastSquares sets up the
// normal equations as rows with the right side in an extra last column, GaussSolve overwrites that
// column with the solution, and PolyEval takes the resulting coefficients, lowest power first. The
// solver destroys the coefficients it is given, and it swaps row contents rather than pointers, so
// the solution stays in the caller's row order.
int GaussSolve(double **rows, int n) {
  for (int i = 0; i < n; i++) {
    double big = 0.0;
    for (int k = 0; k < n; k++) big = fmax(big, fabs(rows[i][k]));
    // A row without coefficients stays as it is: the elimination meets it as a zero pivot.
    if (big == 0.0) continue;
    // Includes the right side (k = n), which keeps the equation the same. With the largest
    // coefficient at size 1, the units of a row do not sway the pivot choice.
    for (int k = 0; k <= n; k++) rows[i][k] *= 1.0 / big;
  }
  for (int a = 0; a < n; a++) {
    int pivot = a;
    for (int i = a + 1; i < n; i++)
      if (fabs(rows[i][a]) > fabs(rows[pivot][a])) pivot = i;
    if (fabs(rows[pivot][a]) < 1.1754943508222875e-38) {
      char row[16];
      snprintf(row, sizeof row, "%d", a);
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Zero pivot element, row ", row, "");
      return 1;
    }
    if (pivot != a)
      for (int k = a; k <= n; k++) std::swap(rows[a][k], rows[pivot][k]);
    // From here the diagonal holds the pivot's reciprocal; the elimination and the back
    // substitution multiply by it.
    rows[a][a] = 1.0 / rows[a][a];
    for (int i = a + 1; i < n; i++) {
      if (rows[i][a] == 0.0) continue;
      const double e = rows[i][a] * rows[a][a];
      // Starts right of column a: the entries below the pivot keep old values, which nothing reads
      // again.
      for (int k = a + 1; k <= n; k++) rows[i][k] -= e * rows[a][k];
    }
  }
  // Goes upwards because each row needs the solutions of the rows below, already in their column
  // n.
  for (int i = n - 1; i >= 0; i--) {
    double sum = rows[i][n];
    for (int k = i + 1; k < n; k++) sum -= rows[i][k] * rows[k][n];
    rows[i][n] = sum * rows[i][i];
  }
  return 0;
}

void SortDataPoints(int count, float *x, float *y) {
  for (int i = 1; i < count; i++)
    for (int j = i; j > 0 && x[j] < x[j - 1]; j--) {
      std::swap(x[j], x[j - 1]);
      std::swap(y[j], y[j - 1]);
    }
}

int PolyFitLeastSquares(double *a, const float *x, const float *y, int n, int degree) {
  // Also turns away n = 0, since degree is at least 0 here.
  if (degree < 0 || n - 1 < degree) return 1;
  const int m = degree + 1;
  std::vector<double> powers((size_t)n * m);   // x_i^k
  for (int i = 0; i < n; i++) {
    double p = 1.0;
    for (int k = 0; k < m; k++, p *= x[i]) powers[(size_t)i * m + k] = p;
  }
  std::vector<double> store((size_t)m * (m + 1), 0.0);
  std::vector<double *> rows((size_t)m);
  for (int r = 0; r < m; r++) {
    rows[r] = &store[(size_t)r * (m + 1)];
    // Entry (r, c) sums x^(r+c) and the right side y x^r. The points (0,1), (1,3), (2,5) with
    // degree 1 give 3 3 | 9 and 3 5 | 13, solved by a = 1, 2.
    for (int c = 0; c < m; c++)
      for (int i = 0; i < n; i++) rows[r][c] += powers[(size_t)i * m + r] * powers[(size_t)i * m + c];
    for (int i = 0; i < n; i++) rows[r][m] += y[i] * powers[(size_t)i * m + r];
  }
  if (GaussSolve(rows.data(), m)) return 1;
  for (int k = 0; k < m; k++) a[k] = rows[k][m];
  return 0;
}

double PolyEval(double x, const double *a, int degree) {
  if (degree < 0) return 0.0;
  double y = a[degree];
  // For a = 1, 2, 3 and x = 2, y runs 3, 8, 17.
  for (int k = degree - 1; k >= 0; k--) y = y * x + a[k];
  return y;
}

int CheckFittedCurve(const char *title, int n, const CsfPoint *pts, int mode, int *flags, const char **messages) {
  if (mode < 1 || mode > 3) return 0;
  return CSFchk(title, n, pts, mode, flags, messages);
}
