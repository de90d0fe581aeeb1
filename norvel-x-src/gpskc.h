// gpskc: equation ordering and the sparse structure utilities around it. Owns the
// profile-reducing renumbering (Gibbs-King, with the Gibbs-Poole-Stockmeyer bandwidth
// variant), the structure-to-SaMatrix conversion, permutation, profile and fill picture.
#ifndef NORVEL_GPSKC_H
#define NORVEL_GPSKC_H

#include <cstdio>

#include "heap.h"

/* A structure (input of the matrix set-up) is one int vector p: p[1..n+1] are row
 * starts (p[1] = n + 2), row i's columns are p[p[i]] .. p[p[i+1]-1], ascending, the
 * diagonal included. A permutation perm[k] is the new number of equation k. */

int max_of(int a, int b);
int min_of(int a, int b);

/* Length of the SaMatrix vectors for structure p: n + 1 + the kept off-diagonals
 * (below the diagonal when symmetric, else every column other than the diagonal up to n). */
int sa_count_struct(const IdxVec<int> &p, int n, int symmetric);

/* Writes the SaMatrix index vector ija (sized by sa_count_struct) for structure p. */
void sa_lower_struct(const IdxVec<int> &p, const IdxVec<int> &ija, int n, int symmetric);

/* Decides a renumbering of equations 1..n of structure p (size entries); perm[1..count]
 * is set, equations after n keep their numbers. Writes its notes to log (may be null).
 * Returns 1 when perm differs from the identity, else 0. */
int sa_reorder(const IdxVec<int> &p, const IdxVec<int> &perm, int size, int count, int n, FILE *log);

/* Renumbers the symmetric structure rstart[1..n+1] / connec (every row lists its
 * diagonal and all its neighbours) by Gibbs-King (profile = 1) or Gibbs-Poole-Stockmeyer
 * (profile = 0). perm[1..n] is replaced only by a strictly better numbering.
 * Returns 0 when it ran to the end, 1 when it gave up (perm untouched). */
int gpskc_order(int n, const IdxVec<int> &rstart, const IdxVec<int> &connec, const IdxVec<int> &perm,
                int profile);

/* Rewrites structure p (size entries, n rows) in place in the numbering of perm. */
void sa_permute(const IdxVec<int> &p, const IdxVec<int> &perm, int size, int n);

/* Lists average profile and bandwidth of structure p to log (may be null); the
 * average profile goes to *avgProfile, the bandwidth is returned. */
int sa_profile(int n, const IdxVec<int> &p, float *avgProfile, FILE *log);

/* Draws the matrix of structure p and its skyline fill to log (n up to 4094). */
void sa_fill_count(int n, const IdxVec<int> &p, FILE *log);

#endif
