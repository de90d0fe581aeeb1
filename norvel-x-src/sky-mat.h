// sky-mat: skyline storage and the symmetric and non-symmetric skyline factorisations,
// and the dense LU factorisation. Owns the envelope layout; the equation numbering
// comes from the matrix set-up and the ordering of gpskc.
#ifndef NORVEL_SKY_MAT_H
#define NORVEL_SKY_MAT_H

#include <cstdio>

#include "heap.h"
#include "mem-report.h"

/* Skyline storage of a square matrix of n equations. The lower triangle is held by rows
 * (row i for columns i - lal[i] .. i - 1), the upper by columns (column j for rows
 * j - lau[j] .. j - 1); every position inside an envelope is stored. Each triangle is one
 * contiguous block (ragged arrays): element k = 1..lal[i] of row i is al[i][k], in column
 * i - lal[i] + k - 1; element k = 1..lau[j] of column j is au[j][k], in row j - lau[j] + k - 1.
 * After luf_sky_s: L (unit lower, in al) and D (reciprocal pivots in ad), A = L D Lt.
 * After luf_sky_n: L in al, the strict upper part of U in au, 1/U(i,i) in ad, A = L U. */
struct SkyMat {
  int n;
  int symmetric;  // non-zero: lower triangle only, lau and au absent
  int nu;         // stored upper-triangle elements
  int nl;         // stored lower-triangle elements
  IdxVec<int> lau;
  IdxVec<int> lal;
  IdxRagged<double> au;
  IdxVec<double> ad;
  IdxRagged<double> al;
  IdxVec<int> eqnName;  // when set, [1..n]: the number a pivot report gives each row (the
                        // rows are a part of a larger system); else the row's own
};

/* Sizes the envelopes of rows 1..n from the SaMatrix index vector ija (off-diagonal
 * columns only; columns above n are ignored) and allocates them, freeing any storage the
 * SkyMat held. Lists the sizes to log when it is not null. */
void sky_setup(int n, const IdxVec<int> &ija, int symmetric, SkyMat *sky, FILE *log);
void sky_free(SkyMat *sky);

/* Copies SaMatrix values into the envelopes: symmetric from the lower entries; the
 * non-symmetric one for rows 1..m, entries in columns above m skipped. */
void sky_fill_s(const IdxVec<double> &sa, const IdxVec<int> &ija, SkyMat *sky);
void sky_fill_n(SkyMat *sky, int m, const IdxVec<int> &ija, const IdxVec<double> &sa);

/* Factorisations in place. A zero pivot is FATAL, a pivot below 2^-23 an ERROR after
 * which the factorisation goes on; the non-symmetric one returns 1 after such an ERROR. */
void luf_sky_s(SkyMat *sky);
int luf_sky_n(SkyMat *sky);
/* sky_fill_n and luf_sky_n in one, for a non-symmetric SkyMat with m = n: the same factors
 * bit for bit and the same reports, but only their non-zero elements are kept, outside the
 * envelopes, which stay untouched (a profile ordering leaves most of the envelope zero).
 * Until the next fill or factorisation the solves below work on these. A matrix or a
 * factor that is not finite goes the envelope's way instead. */
int sky_factor_n(SkyMat *sky, int m, const IdxVec<int> &ija, const IdxVec<double> &sa);
/* Solves A x = b in place: x[1..n] holds b on entry. */
void lus_sky_s(const SkyMat *sky, const IdxVec<double> &x);
void lus_sky_n(const SkyMat *sky, const IdxVec<double> &x);
/* Two right sides in one pass over the factor: x and y come out bit for bit as two calls
 * of lus_sky_n leave them (counted as two solves). */
void lus_sky_n_pair(const SkyMat *sky, const IdxVec<double> &x, const IdxVec<double> &y);

/* Dense LU without row exchanges, a[1..n][1..n] in place (reciprocal pivots on the
 * diagonal); returns 1 when a near-zero pivot was reported. */
int luf_ge(const IdxMat<double> &a, int n);
void lus_ge(const IdxMat<double> &a, const IdxVec<double> &x, int n);

/* Shared pivot test (2^-23): FATAL on 0, ERROR on a smaller magnitude. The text of the
 * equation number follows `what` ("eqn " or "row "); valueWidth > 0 adds the value.
 * Returns 1 after the ERROR. */
int sky_pivot_test(double d, int eqn, const char *what, int valueWidth);

#endif
