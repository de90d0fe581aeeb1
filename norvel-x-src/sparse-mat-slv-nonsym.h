// sparse-mat-slv-nonsym: the iterative solvers on the row-indexed sparse storage and
// their kernels: entry lookup, matrix-vector products, the incomplete Cholesky factor
// with preconditioned CG, diagonally scaled biconjugate gradients and SOR.
#ifndef NORVEL_SPARSE_MAT_SLV_NONSYM_H
#define NORVEL_SPARSE_MAT_SLV_NONSYM_H

#include "heap.h"

/* Row-indexed sparse matrix of n equations, both vectors over 1..length:
 * sa[1..n] is the diagonal; ija[1] = n + 2; row i's off-diagonal entries are at positions
 * ija[i] .. ija[i+1]-1, with their column in ija[k] (ascending) and value in sa[k].
 * A symmetric matrix stores only the columns below the diagonal. */
struct SaMatrix {
  int n;
  int length;
  IdxVec<int> ija;
  IdxVec<double> sa;
};

struct SasnSolver;  // solv-se
struct AfSlae;      // solv-se

/* Incomplete Cholesky factor A ~ Ut U without fill, structure built once by pcg_xref and
 * refilled before each pcg_factor. U is the strict upper part by rows (iu/ju/au), L = Ut by
 * rows (il/jl/al); ad is the diagonal before and 1/sqrt(pivot) after the factorisation. */
struct PcgFactor {
  int n;
  int nnz;  // off-diagonal entries of the upper triangle
  IdxVec<int> iu, ju, il, jl;
  IdxVec<double> ad, au, al;
  IdxVec<int> utol;  // U entry -> position of the same value in L
  IdxVec<int> atou;  // U entry (i, j) -> position in sa of the stored entry (j, i)
  IdxVec<double> t1;
  IdxVec<int> j1, j2;
};

/* y = A x (non-symmetric), y = A x (symmetric, lower triangle stored), y = At x. */
void sa_matvec(const IdxVec<double> &sa, const IdxVec<int> &ija, const IdxVec<double> &x,
               const IdxVec<double> &y, int n);
void sa_matvec_sym(const IdxVec<double> &sa, const IdxVec<int> &ija, const IdxVec<double> &x,
                   const IdxVec<double> &y, int n);
void sa_matvec_t(const IdxVec<double> &sa, const IdxVec<int> &ija, const IdxVec<double> &x,
                 const IdxVec<double> &y, int n);

/* Builds the factor structure of rows 1..n from the set-up structure p (each row listing
 * its diagonal) and its cross references to the symmetric SaMatrix index ija. Columns above
 * n are left out. Returns the number of cross reference errors reported. */
int pcg_xref(PcgFactor *f, int n, const IdxVec<int> &ija, const IdxVec<int> &p);
void pcg_xref_free(PcgFactor *f);

/* Factorisation in place; 0, or the first equation whose pivot is not positive. */
int pcg_factor(PcgFactor *f);
/* z = (Ut U)^-1 r. */
void pcg_precond(const PcgFactor *f, const IdxVec<double> &r, const IdxVec<double> &z);

/* Conjugate gradients on the airflow system from x as starting guess; the number of
 * iterations performed. */
int sa_pcg(AfSlae *af);

/* Start of sa_bcg on a first call: x = 0 and 1 when b is zero, else a starting guess when
 * x is zero throughout. */
int bcg_start(const IdxVec<double> &sa, const IdxVec<double> &b, const IdxVec<double> &x, int n);
/* Diagonally scaled biconjugate gradients over the solver's N equations; 1 when the
 * solution is accepted, 0 when not (the caller may try again from x). A breakdown of the
 * recurrences restarts them from the current iterate with the residual as the shadow
 * residual; one that recurs right after such a restart ends the call with BCG_BROKE_DOWN,
 * x the last iterate: the method cannot go on with this system, which is not to say it
 * has no solution. A first call scales the solver's matrix and b in place. */
enum { BCG_BROKE_DOWN = -1 };
int sa_bcg(SasnSolver *s, int first, float tol, const IdxVec<double> &b, const IdxVec<double> &x);
/* Successive over-relaxation sweeps over the first m equations. */
void sa_sor(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x);

#endif
