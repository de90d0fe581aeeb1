// sparse-index: binary search of a row's sorted column indices.
#include "sparse-index.h"

#include "error-trap.h"

int sa_find(const IdxVec<int> &ija, int i, int c) {
  int lo = ija[i], hi = ija[i + 1] - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (ija[mid] == c) return mid;
    if (ija[mid] < c) lo = mid + 1;
    else hi = mid - 1;
  }
  // No entry sits at 0, as positions start at n + 2; an empty row (ija[i] == ija[i + 1]) lands
  // here at once.
  return 0;
}

void mf_add_at(const IdxVec<double> &K, const IdxVec<int> &ija, int row, int col, double v) {
  // The diagonal has no column index in ija, so sa_find would report it missing.
  if (row == col) {
    K[row] += v;
    return;
  }
  int p = sa_find(ija, row, col);
  if (p <= 0) {
    errorReportf(FATAL, __FILE__, __LINE__, "Missing contaminant matrix entry (%d, %d)", row, col);
    return;
  }
  K[p] += v;
}
