// mf-species: species of a contaminant system that no term ties together are solved apart.
// The species of a system fall into groups: two species share a group when an entry of the
// system's structure joins an equation of one to an equation of the other (a reaction, the
// only term that does). With more than one group, each group is solved as a system of its
// own (its equations in the whole system's order), instead of the whole system whose
// skyline envelope spans every species; groups whose matrices come out bit-identical in a
// step use one factor. Assembly stays the whole system's (mf-system); this module gathers
// each group's values from it and scatters the solution back.
#ifndef NORVEL_MF_SPECIES_H
#define NORVEL_MF_SPECIES_H

#include <cstdio>

#include "heap.h"
#include "solv-se.h"

struct MfMat;
struct BlsNode;
struct DvrNode;

/* One group's system: N equations, the first m unknowns, in SaMatrix layout. */
struct MfPart {
  int m = 0, N = 0, length = 0;
  IdxVec<int> eqn;           // "mfpart-eqn" [1..N]: each equation's number in the whole system
  IdxVec<int> pos;           // "mfpart-pos" [1..length]: each value's position in the whole system
  IdxVec<int> ija;           // "mfpart-ija"
  IdxVec<double> A, b, x;    // "mfpart-A" [1..length], "mfpart-b", "mfpart-x" [1..N]
  int first = 0;             // the first part of the same structure (itself when it is that one)
  int ready = 0;             // the solver's storage is set up (on first use: a part that always
                             // shares another's factor never allocates one)
  int solved = 0;            // solved in this step's pass
  int use = -1;              // the part whose solver (factor) it used last: itself, or an
                             // earlier part of the same structure with the same values
  SasnSolver solver;
};

/* 0: every system is solved whole (tests compare the results of both ways); default 1. */
extern int mfSplitSpecies;

/* The species groups of a system whose structure (ija), numbering (the nodes' species
 * equations and the stores of bls and dvr) and solver are set: with more than one group and
 * the skyline method, builds the parts, sets up and lists the first part of each structure
 * and returns 1; otherwise (one group, another method, or mfSplitSpecies 0) returns 0 and the
 * whole system is solved. */
int mf_parts_setup(MfMat *mf, BlsNode *bls, DvrNode *dvr, int method, int maxi, float relcnvg, float abscnvg,
                   float relax, FILE *log);
void mf_parts_free(MfMat *mf);
/* Prepares and solves the system for its current A and b into x, part by part when it has
 * parts, else whole. The run's counters count one set-up and one solve of the system either
 * way (a set-up is kept when no part factorised). */
void mf_system_solve(MfMat *mf);
/* The two halves of mf_system_solve for a caller that prepares once and solves many times
 * (CVODE): prepares the system (its parts) for the current A, nonzero when a preparation met
 * a near-zero pivot; then solves it for b into x as often as wanted, nonzero when a solve
 * failed. They count as the whole does: one set-up, one solve. */
int mf_system_setup(MfMat *mf);
int mf_system_solve_prepared(MfMat *mf);

#endif
