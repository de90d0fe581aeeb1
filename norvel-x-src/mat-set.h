// mat-set: the equation systems of a run: the airflow system AfMat (numbering of the
// airflow nodes, sparse structure, optional renumbering, linear solver storage, link
// positions) and the contaminant systems MfMat. Filling the values is FillAf's, the
// Newton solvers' (solv-af) and the contaminant assembly's; solving is solv-se's.
#ifndef NORVEL_MAT_SET_H
#define NORVEL_MAT_SET_H

#include <cstdint>
#include <cstdio>

#include <vector>

#include "heap.h"
#include "mf-species.h"
#include "run-mode.h"
#include "solv-se.h"
#include "source-sink-models.h"
#include "step-changes.h"

struct RunControl;
struct BlsNode;
struct DvrNode;
struct AfLink;

/* The airflow equation system (tag "af_mat", one per run). Equations 1..nv are the
 * variable-pressure nodes, nv+1..N the constant-pressure ones; the linear solvers solve
 * only the first nv. The solver record s carries slae (afslae), the PCG limit (N + 10) and
 * tolerance (aflcnvg) and every vector: "af-ija", "af-sa" (the Jacobian), "af-b", "af-x". */
struct AfMat {
  int N;            // equations: one per airflow node
  int length;       // length of the SaMatrix vectors
  int nv;           // unknowns: the variable-pressure nodes
  int method;       // afcalc: 0 under-relaxation, 1 trust region, other none; -1 when nv = 0
  int itmax;        // afmaxi
  float abscnvg;    // 2 afacnvg (kg/s)
  float relcnvg;    // afrcnvg
  float relax;      // afrelax
  int symmetric;    // 1
  int af_transient; // the airflow is transient (renumbering is always tried then)
  int aflinit;      // the linear start solves (FillAfLinear)
  int tsdens;       // node air masses follow P during the iteration
  int logIter;      // extra[0] && extra[1]: one log line per iteration
  int logSolve;     // extra[1]: timing and one log line per solve
  int converged;    // the last Newton solve passed its test; 0: it stopped at the iteration
                    // limit with the last iterate (the caller reports it)
  AfSlae s;
};

/* The run's airflow system; null outside a run. */
extern AfMat *afMat;

/* Builds the system for the current network (afNodeList, afLinkList) with the settings of
 * rc; equation numbers go into the nodes, off-diagonal positions into the links. Lists the
 * set-up to log (may be null). Returns the new record (also kept in afMat). */
AfMat *af_mat_setup(const RunControl *rc, FILE *log);
/* The SaMatrix vectors, b, x and the storage of the chosen linear solver from the set-up
 * structure p (length entries). An unknown solver is FATAL "Invalid method: ". */
void af_mat_alloc(AfMat *m, int length, const IdxVec<int> &p, FILE *log);
/* Frees everything, the record last; returns null. afMat is cleared when it was m. */
AfMat *af_mat_free(AfMat *m);

/* ---- set-up structure --------------------------------------------------------------- */

/* One column of a row's list (largest column first); entries come from a pool "spcol". */
struct SpCol {
  SpCol *next;
  int column;
};
/* Inserts the column into the row's list unless it is there. */
void spcol_insert(const IdxVec<SpCol *> &heads, BlockPool **pool, int row, int column);
/* The structure vector "ijf" of rows 1..n from the lists: [1..n+1] row starts (the first
 * n + 2), then each row's columns in ascending order, diagonal included. *size gets its
 * length. */
IdxVec<int> spcol_struct(const IdxVec<SpCol *> &heads, int n, int *size);

/* ---- contaminant systems -------------------------------------------------------------- */

/* The last assembly of a contaminant system in the time loop, kept for the next while what
 * its link and reaction terms are made of stays the same: the airflow state (the step's
 * changes: flows, air masses), the values they read beyond it (reads: the upstream mass fractions of
 * fixed-concentration nodes and of the outdoor air, the air masses of reacting zones and
 * other systems' species a reaction takes in) and the filters' penetrations. The source and sink models run at every assembly; the
 * kept K and e stand only while what they put in is the same bit for bit, so every sum is
 * the one a whole assembly makes, in the same order. */
struct MfRead {
  const double *at;
  int count;
};
struct MfSlot {
  double *Mf;
  int eqn;
};
struct MfKeptTerms {
  bool held = false;                // an assembly is kept and the airflow state held since
  StepSeen stateSeen;               // the loop's step of the last assembly
  bool sources = false;             // the source and sink models put terms in
  // Their part alone: the entries of K and e they went to and the values they made there
  // (K and e themselves hold the whole assembly, kept in place).
  CssTouched sourceAt;
  std::vector<double> sourceK, sourceE;
  // The source and sink models' terms of a step go first into these (K 1..length, e 1..N at
  // 0..), all 0 between assemblies: only the entries they went to are read and cleared.
  std::vector<double> scratchK, scratchE;
  CssTouched touched;               // the entries of the step's terms in them
  std::vector<MfRead> reads;        // and the values read, at (count each) in readValues
  std::vector<double> readValues;
  std::vector<AfLink *> filtered;   // the links with a filter, their penetrations of the
  std::vector<float> penetrations;  // system's species (s1 - s0 each)
  // M and the rows of nodes without air mass or of fixed concentration, as the last fill
  // found them (mf_fill): they move only with the air masses.
  StepSeen massSeen;
  std::vector<int> fixedRows, steadyRows;
  // Every node's mass fraction of every species of the system and its equation, in list
  // order, for the moves between the nodes and x: found at the first move after the set-up.
  std::vector<MfSlot> slots;
  uint64_t slotsStructure = 0;      // the structure they were found for; 0: none
};

/* A contaminant system ("MFn_mat" all or the non-trace species, "MFt_mat" the trace
 * species): m unknowns first, then the known-value equations of the constant zones. */
struct MfMat {
  int m;            // unknowns
  int N;            // equations
  int length;       // SaMatrix vector length (full non-symmetric structure)
  IdxVec<int> ija;  // "mfmem-ija"
  uint64_t structure;   // the structure's version (mat_new_structure), new whenever ija is
                        // built; what is found once per structure is found again when it moves
  IdxVec<double> K; // "mfmem-K": rate matrix
  IdxVec<double> e; // "mfmem-e"
  float gamma;
  IdxVec<double> A; // "mfmem-A": system matrix
  IdxVec<double> b, M, x, ic;  // "mfmem-b", "mfmem-M", "mfmem-x", "mfmem-ic"
  SasnSolver solver;
  int s0, s1;       // species range s0 <= k < s1
  // Where each link's flow terms go in K, found at the first assembly after the set-up (as
  // the airflow system keeps offDiag): per link, per direction (from -> to, then to ->
  // from) and species, the entry (downstream, upstream). Outside the counted heap so the run
  // log's memory lines do not move.
  std::vector<int> pathPos;
  uint64_t pathStructure;   // the structure and species range pathPos was found for (0: none)
  int pathS0, pathS1;
  // Species groups no entry joins, each solved on its own (mf-species); empty: the system
  // is solved whole by solver. partMethod: the parts' method (solver holds none then).
  std::vector<MfPart> parts;
  int partMethod;
  std::vector<double> partsA;   // A as the parts were last prepared from (1..length at 0..)
  MfKeptTerms kept;
};

/* Numbers the species equations of the nodes in species range [s0, s1) and the sink stores'
 * own equations (every store is an unknown, also one beside a constant-concentration zone),
 * builds the structure (diagonals, links, store-zone pairs, reactions), renumbers it for the
 * skyline solver when rs asks, allocates the vectors and sets up the solver. The sink store
 * lists may be null. */
void mf_mat_setup(MfMat *mf, const char *tag, BlsNode *bls, DvrNode *dvr, int s0, int s1, int rs,
                  MfMode mode, float gamma, int slae, int maxi, float relcnvg, float abscnvg, float relax,
                  FILE *log);
void mf_mat_free(MfMat *mf);
/* A structure version no matrix has had yet (from 1): whoever builds a system's structure
 * gives it one, so that a structure rebuilt where the last one lay is seen as new. */
uint64_t mat_new_structure(void);
/* The sink stores' part of the equation listing: "Boundary layer sink node numbers:" and
 * "Deposition/resuspension sink node numbers:" tables (source/sink number, own equation,
 * species), each only when its list has members. */
void mat_list_sink_eqns(BlsNode *bls, DvrNode *dvr, FILE *log);

#endif
