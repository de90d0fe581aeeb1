// solv-se: linear solver selection. Owns the airflow solver record and the contaminant
// solver storage SasnSolver, and turns the run control's choice into calls of the
// skyline, dense and iterative solvers through one operations table per side.
#ifndef NORVEL_SOLV_SE_H
#define NORVEL_SOLV_SE_H

#include <utility>
#include <vector>

#include "heap.h"
#include "sky-mat.h"
#include "sparse-mat-slv-nonsym.h"

/* What the airflow Jacobian's solvers read; the airflow system record holds one. The
 * system has N equations of which the first n (the variable-pressure nodes) are solved. */
struct AfSlae {
  int n;           // unknowns solved
  int slae;        // afslae: 0 symmetric skyline, 1 PCG, 2 dense
  int pcgLimit;    // PCG iteration limit
  float pcgTol;    // PCG relative tolerance (aflcnvg)
  IdxVec<int> ija;     // "af-ija", lower triangle
  IdxVec<double> sa;   // "af-sa"
  IdxVec<double> b;    // "af-b"
  IdxVec<double> x;    // "af-x", also the PCG starting guess
  IdxVec<double> p, pp, r, rr, z, zz;  // "af-p" .. "af-zz", PCG work of n
  IdxMat<double> aa;   // "af-aa", n by n
  SkyMat sky;
  PcgFactor pcg;
};

enum SasnMethod { SASN_SKYLINE = 0, SASN_BCG = 1, SASN_SOR = 2, SASN_DENSE = 3, SASN_NONE = 4 };

/* Storage of the chosen method for one contaminant system of N equations whose first m
 * are unknowns; the known-value equations come after them. */
struct SasnSolver {
  int N;
  int m;
  int length;
  IdxVec<int> ija;        // shared with the system
  IdxVec<double> values;  // remembered by slae_setup_n
  int method;
  int maxi;
  float relcnvg;
  float abscnvg;
  float relax;
  SkyMat skyline;         // method 0; method 1 after a breakdown (its envelopes over all N)
  IdxVec<double> work;    // "sasn-bcg" (6N) or "sasn-sor" (m)
  IdxMat<double> dense;   // "sasn-aa" (m by m)
  // The values the method was last prepared with (1..length at [0..length-1]) and that
  // preparation's near-zero report: a step whose matrix is bit-identical keeps the factor.
  // Outside the counted heap so the run log's memory lines do not move.
  std::vector<double> prepared;
  int preparedNearZero;
  // The entries (row, position) of the columns beyond m, row by row, found once for the
  // structure (knownIja, m): their known values move to the right side at every solve.
  std::vector<std::pair<int, int>> known;
  const int *knownIja = nullptr;
  int knownM = -1;
};

/* 1 when slae names an airflow method (0 skyline, 1 PCG, 2 dense). */
int af_slae_known(int slae);
/* The storage of af->slae's method for the nv unknowns (p: the system's set-up structure);
 * an unknown method is FATAL "Invalid method: ". */
void af_slae_alloc(AfSlae *af, int nv, const IdxVec<int> &p, FILE *log);
/* Frees the method's storage (nothing for an unknown method). */
void af_slae_free(AfSlae *af);
/* The method's name (and settings) as the end of the run log's "Solve Jacobian SLAE by "
 * line. */
void af_slae_describe(const AfSlae *af, FILE *log);
/* Solves the airflow system for b into x; the PCG iteration count or 0. */
int slae_solve_s(AfSlae *af);

/* 0: every set-up prepares anew (tests compare the results of both ways); default 1. */
extern int sasnKeepFactors;

void sasn_reset(SasnSolver *s);
void sasn_setup(SasnSolver *s, int N, int m, int length, const IdxVec<int> &ija, int method, int maxi,
                float relcnvg, float abscnvg, float relax, FILE *log);
void sasn_free(SasnSolver *s);
/* Prepares the solve for the current values; 1 after a near-zero pivot, else 0. Values
 * bit-identical to the last prepared ones keep that preparation (a factor is not redone),
 * except after a near-zero pivot, whose report each preparation repeats. */
int slae_setup_n(SasnSolver *s, const IdxVec<double> &values);
/* Solves (b may be changed); 0, 1 when the biconjugate gradients failed twelve times, -1
 * for a method outside 0..3. */
int slae_solve_n(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x);
/* Two right sides of one prepared system, each as slae_solve_n solves it (the skyline in
 * one pass over its factor); the first non-zero result of the two, else 0. */
int slae_solve_n_pair(SasnSolver *s, const IdxVec<double> &b1, const IdxVec<double> &x1, const IdxVec<double> &b2,
                      const IdxVec<double> &x2);

#endif
