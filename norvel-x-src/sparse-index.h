// sparse-index: the row-indexed sparse storage's entry lookup (ija: rows' starts in 1..n+1,
// then each row's column indices in ascending order; the diagonal stored apart in 1..n),
// and the addition into a stored entry that every fill of such a matrix uses.
#ifndef NORVEL_SPARSE_INDEX_H
#define NORVEL_SPARSE_INDEX_H

#include "heap.h"

/* Position k (ija[k] = c) of an entry known to be stored in row i; 0 when it is not. */
int sa_find(const IdxVec<int> &ija, int i, int c);
/* K(row, col) += v in the row-indexed storage; an entry the structure lacks is FATAL (the
 * structure was built for every term assembled, so it is a numbering fault). */
void mf_add_at(const IdxVec<double> &K, const IdxVec<int> &ija, int row, int col, double v);

#endif
