// mat-set: numbering, sparse structure, renumbering and solver storage of the airflow
// system AfMat and the contaminant systems MfMat. The structure is gathered row by row in
// column lists and then turned into the structure vector gpskc works on.
#include "mat-set.h"

#include <cstring>

#include "af-net.h"
#include "error-trap.h"
#include "gpskc.h"
#include "mf-system.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-lists.h"
#include "source-sink-models.h"
#include "sparse-index.h"
#include "string-util.h"
#include "run-state.h"

// Turns the node and link lists into two kinds of sparse equation system, one for airflow and one
// for a range of species. Both set-ups take the same path: number the unknowns ahead of the known
// values, collect each row's columns in pooled lists, flatten these into one structure vector,
// renumber it if that is asked for and worthwhile, then allocate the matrix vectors and the
// solver. Equation numbers live in the nodes and sink stores, so they must change together with
// the structure and be final before the matrix index is built from it. The free functions undo a
// set-up.
AfMat *afMat = nullptr;

// A null log makes this do nothing, so the set-up code can write its fixed texts without testing
// the log itself.
static void logText(FILE *log, const char *text) {
  if (log) fputs(text, log);
}

/* ---- set-up structure ------------------------------------------------------------- */

/* Each row's list runs from its largest column down: the rows that grow long (the ambient's,
 * a shaft's) get their columns in ascending order, one per link, and so insert at the head
 * instead of walking the whole row. */
void spcol_insert(const IdxVec<SpCol *> &heads, BlockPool **pool, int row, int column) {
  // at points to the link that leads to the current entry, not to the entry, so inserting at the
  // head, in the middle or at the end is the same assignment.
  SpCol **at = &heads[row];
  while (*at && (*at)->column > column) at = &(*at)->next;
  // Parallel links between the same two nodes ask for the same entry more than once; the column
  // must stay single, because every list entry becomes a matrix position.
  if (*at && (*at)->column == column) return;
  SpCol *c = static_cast<SpCol *>(blk_alc(pool, sizeof(SpCol), "spcol"));
  c->column = column;
  c->next = *at;
  *at = c;
}

// Flattens the lists in two passes, the first only to learn the size. With n = 2 and both rows
// holding columns 1 and 2 there are 4 entries, so the size is 7: p[1] = 4, p[2] = 6, p[3] = 8, and
// the columns lie in p[4..7].
IdxVec<int> spcol_struct(const IdxVec<SpCol *> &heads, int n, int *size) {
  int entries = 0;
  for (int i = 1; i <= n; i++)
    for (const SpCol *c = heads[i]; c; c = c->next) entries++;
  *size = n + 1 + entries;
  IdxVec<int> p = alc_v<int>(1, *size, "ijf");
  int next = n + 2;
  for (int i = 1; i <= n; i++) {
    p[i] = next;
    for (const SpCol *c = heads[i]; c; c = c->next) next++;
    // The lists run from the largest column down, so the row is filled backwards from its end. For
    // a row that starts at 4 with the list 2, 1, next becomes 6, then p[5] = 2 and p[4] = 1.
    int at = next;
    for (const SpCol *c = heads[i]; c; c = c->next) p[--at] = c->column;   // ascending
  }
  // The closing start lies one past the last entry, so row n has an end like the other rows.
  p[n + 1] = next;
  return p;
}

static int structEntries(const IdxVec<SpCol *> &heads, int n) {
  int entries = 0;
  for (int i = 1; i <= n; i++)
    for (const SpCol *c = heads[i]; c; c = c->next) entries++;
  return entries;
}

static void logStructure(FILE *log, int N, int entries) {
  if (!log) return;
  fprintf(log, "  Number of equations: %d\n", N);
  fprintf(log, "    Non-zero elements: %d\n", entries);
  // The entries count the diagonal and both triangles, hence the division by the full N * N: 10
  // entries with N = 4 give 0.625. The product is formed in float, so a large N cannot overflow an
  // int, and N = 0 prints 0 instead of dividing by zero.
  fprintf(log, "Initial fill fraction: %.3f\n", N > 0 ? (double)((float)entries / ((float)N * (float)N)) : 0.0);
}

/* ---- airflow system --------------------------------------------------------------- */

static inline bool varP(const AfNode *n) { return (n->flags & AFN_VARP) != 0; }

// The order of the steps matters: nodes are numbered, the structure is built and perhaps
// renumbered, the matrix index is made from it, and only then are the links' positions looked up
// in that index.
AfMat *af_mat_setup(const RunControl *rc, FILE *log) {
  AfMat *m = static_cast<AfMat *>(alc_e(sizeof(AfMat), "af_mat"));
  afMat = m;
  m->N = afNodeCount;
  m->method = rc->afcalc;
  m->itmax = rc->afmaxi;
  m->abscnvg = 2.0f * rc->afacnvg;
  m->relcnvg = rc->afrcnvg;
  m->relax = rc->afrelax;
  m->symmetric = 1;
  m->af_transient = run_mode_decode(rc).af == AfMode::Transient;
  m->aflinit = rc->aflinit;
  m->tsdens = rc->tsdens;
  m->logSolve = rc->extra[1] != 0;
  m->logIter = rc->extra[0] != 0 && rc->extra[1] != 0;
  m->s.slae = rc->afslae;
  m->s.pcgLimit = m->N + 10;
  m->s.pcgTol = rc->aflcnvg;
  // Refused before any storage exists, so that nothing is left behind.
  if (!af_slae_known(m->s.slae)) errorReport(FATAL, __FILE__, __LINE__, "Invalid method: ", fmtInt(m->s.slae), "");

  // Unknowns first, so that the solvers work on one leading block of the system.
  int nv = 0, nc = 0;
  // Two walks over the same list give each group consecutive numbers in list order. A list of
  // variable, constant, variable nodes gets the equations 1, 3, 2, with nv = 2.
  for (AfNode *n = afNodeList; n; n = n->next)
    if (varP(n)) n->equation = ++nv;
  for (AfNode *n = afNodeList; n; n = n->next)
    if (!varP(n)) n->equation = nv + ++nc;
  m->nv = m->s.n = nv;
  if (log) {
    fprintf(log, "%4d variable pressure nodes\n", nv);
    fprintf(log, "%4d constant pressure nodes\n", nc);
  }
  if (nv + nc != m->N) errorReport(FATAL, __FILE__, __LINE__, "Incorrect AF node count", "");
  int total = 0;
  for (AfNode *n = afNodeList; n; n = n->next) total++;
  if (total != m->N) errorReport(FATAL, __FILE__, __LINE__, "Incorrect total node count", "");

  IdxVec<SpCol *> heads = alc_v<SpCol *>(1, m->N, "spc");
  BlockPool *pool = blk_new(2000, "spcol");
  // Every node gets its diagonal, also the constant ones, whose rows hold nothing else because the
  // links to them are skipped below.
  for (AfNode *n = afNodeList; n; n = n->next) spcol_insert(heads, &pool, n->equation, n->equation);
  for (AfLink *L = afLinkList; L; L = L->next) {
    if ((L->flags & AFL_NOSTRUCT) || !varP(L->from) || !varP(L->to)) continue;
    // Both triangles are entered although the matrix is stored as symmetric: the renumbering needs
    // every neighbour listed in every row. The upper one is dropped when the index vector is made.
    spcol_insert(heads, &pool, L->from->equation, L->to->equation);
    spcol_insert(heads, &pool, L->to->equation, L->from->equation);
  }
  logStructure(log, m->N, structEntries(heads, m->N));
  int size = 0;
  IdxVec<int> p = spcol_struct(heads, m->N, &size);
  blk_free(pool, "spcol");
  free_v(heads, "spc");

  if (m->s.slae == 0) {
    logText(log, " Matrix Profile Analysis:\n");
    float avg = 0.0f;
    sa_profile(nv, p, &avg, log);
    // Only the skyline solver's storage depends on the profile, so this lies within the slae 0
    // branch. A steady airflow is renumbered only when its average profile exceeds 30.
    if (rc->afrs && (m->af_transient || avg > 30.0f)) {
      IdxVec<int> perm = alc_v<int>(1, m->N, "perm");
      // Passing nv as the number of equations to reorder keeps the constant-pressure nodes behind
      // the unknowns, so the leading block stays intact.
      if (sa_reorder(p, perm, size, m->N, nv, log)) {
        sa_permute(p, perm, size, m->N);
        // perm is indexed by the old number and gives the new one. The nodes must follow the
        // permuted structure here, or later lookups by equation would hit other nodes' entries.
        for (AfNode *n = afNodeList; n; n = n->next) n->equation = perm[n->equation];
        sa_profile(nv, p, &avg, log);
      }
      free_v(perm, "perm");
    }
  }
  if (rc->list > 0) sa_fill_count(m->N, p, log);
  // Without unknowns there is nothing to iterate on; -1 matches neither Newton method, and the log
  // below then says "no method."
  if (nv == 0) m->method = -1;

  af_mat_alloc(m, size, p, log);

  for (AfLink *L = afLinkList; L; L = L->next) {
    // 0 stays as the mark of a link without an off-diagonal entry: one that touches a
    // constant-pressure node or has both ends at the same equation.
    L->offDiag = 0;
    if (!varP(L->from) || !varP(L->to)) continue;
    int a = L->from->equation, b = L->to->equation;
    if (a == b) continue;
    // Only the lower triangle is stored, so the larger equation is the row: a link between
    // equations 2 and 5 is looked up as row 5, column 2, whichever way it points.
    L->offDiag = sa_find(m->s.ija, a > b ? a : b, a > b ? b : a);
  }

  if (log) {
    fputs("Solve nonlinear equations by Newton-Raphson with ", log);
    if (m->method == 0) {
      fputs("simple under relaxation.\n", log);
      fprintf(log, "  relax = %g, relcnvg = %g, abscnvg = %g, itmax = %d\n", m->relax, m->relcnvg, m->abscnvg,
              m->itmax);
    } else if (m->method == 1) {
      fputs("variable trust region.\n", log);
      fprintf(log, "  relcnvg = %g, abscnvg = %g, itmax = %d\n", m->relcnvg, m->abscnvg, m->itmax);
    } else {
      fputs("no method.\n", log);
    }
    fputs("Solve Jacobian SLAE by ", log);
    af_slae_describe(&m->s, log);
    fflush(log);
  }
  free_v(p, "ijf");
  return m;
}

// The vectors cover all N equations, while the solver storage is sized for the nv unknowns. The
// index vector must be written before af_slae_alloc, which receives the record that holds it.
void af_mat_alloc(AfMat *m, int size, const IdxVec<int> &p, FILE *log) {
  AfSlae &s = m->s;
  int N = m->N, nv = m->nv;
  m->length = sa_count_struct(p, N, 1);
  s.ija = alc_v<int>(1, m->length, "af-ija");
  sa_lower_struct(p, s.ija, N, 1);
  s.sa = alc_v<double>(1, m->length, "af-sa");
  s.b = alc_v<double>(1, N, "af-b");
  s.x = alc_v<double>(1, N, "af-x");
  af_slae_alloc(&s, nv, p, log);
}

AfMat *af_mat_free(AfMat *m) {
  if (!m) return nullptr;
  AfSlae &s = m->s;
  s.ija = free_v(s.ija, "af-ija");
  s.sa = free_v(s.sa, "af-sa");
  s.b = free_v(s.b, "af-b");
  s.x = free_v(s.x, "af-x");
  af_slae_free(&s);
  if (afMat == m) afMat = nullptr;
  free_e(m, sizeof(AfMat));
  return nullptr;
}

/* ---- contaminant systems ---------------------------------------------------------- */

static bool isJunction(const AfNode *n) { return n->kind == AFN_KIND_JUNCTION || n->kind == AFN_KIND_TERMINAL; }
static bool isVarZone(const AfNode *n) { return n->kind == AFN_KIND_ZONE && (n->flags & AFN_VARC); }

static int listLength(const BlsNode *b) {
  int n = 0;
  for (; b; b = b->next) n++;
  return n;
}
static int listLength(const DvrNode *d) {
  int n = 0;
  for (; d; d = d->next) n++;
  return n;
}

// Numbers run on through next without gaps. With two species, one variable zone, one junction, one
// constant zone and no stores, the zone gets 1 and 2, the junction 3 and 4, so m = 4, and the
// constant zone 5 and 6, so N = 6.
void mf_mat_setup(MfMat *mf, const char *tag, BlsNode *bls, DvrNode *dvr, int s0, int s1, int rs, MfMode mode,
                  float gamma, int slae, int maxi, float relcnvg, float abscnvg, float relax, FILE *log) {
  (void)tag;
  int ns = s1 - s0;
  // Link positions and kept terms belong to the previous structure and must not outlive it when a
  // system is set up again.
  mf->pathPos.clear();
  mf->pathStructure = 0;
  mf->kept = MfKeptTerms();
  mf->s0 = s0;
  mf->s1 = s1;
  int vz = 0, vj = 0, cz = 0;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (isJunction(n)) vj++;
    else if (isVarZone(n)) vz++;
    else cz++;
  }
  // Unknowns first: the variable zones, each followed by its sink stores (with renumbering
  // asked for, all stores ahead of the zones: the reorderer decides the order then), then
  // the junctions; the constant zones close the system as known values.
  mf_store_reset(bls, dvr);
  int next = 0;
  if (rs) next = mf_number_zone_stores(nullptr, bls, dvr, next);
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (isJunction(n) || !isVarZone(n)) continue;
    for (int k = s0; k < s1; k++) n->speciesEqn[k] = ++next;
    if (!rs) next = mf_number_zone_stores(n, bls, dvr, next);
  }
  // A store in a constant-concentration zone still changes with time: it is an unknown
  // even though its zone is not, so it must not be left without an equation.
  next = mf_number_zone_stores(nullptr, bls, dvr, next);
  for (AfNode *n = afNodeList; n; n = n->next)
    if (isJunction(n))
      for (int k = s0; k < s1; k++) n->speciesEqn[k] = ++next;
  // Everything numbered up to here is an unknown, so m has to be taken before the constant zones
  // are numbered.
  mf->m = next;
  for (AfNode *n = afNodeList; n; n = n->next)
    if (!isJunction(n) && !isVarZone(n))
      for (int k = s0; k < s1; k++) n->speciesEqn[k] = ++next;
  mf->N = next;
  if (log) {
    fprintf(log, "\nSet up Mf matrix:\n");
    fprintf(log, "%4d boundary layer sink nodes\n", listLength(bls));
    fprintf(log, "%4d deposition/resuspension nodes\n", listLength(dvr));
    fprintf(log, "%4d variable Mf zone nodes\n", vz);
    fprintf(log, "%4d variable Mf jctn nodes\n", vj);
    fprintf(log, "%4d constant Mf zone nodes\n", cz);
    fprintf(log, "%4d contaminants\n", ns);
  }
  // With no equations at all the set-up ends here, before any vector or solver is allocated.
  if (mf->N <= 0) return;

  IdxVec<SpCol *> heads = alc_v<SpCol *>(1, mf->N, "spc");
  BlockPool *pool = blk_new(2000, "spcol");
  for (int i = 1; i <= mf->N; i++) spcol_insert(heads, &pool, i, i);
  for (AfLink *L = afLinkList; L; L = L->next)
    for (int k = s0; k < s1; k++) {
      // A link joins its two nodes species by species. Unlike in the airflow system, links to
      // constant nodes are entered too, since the unknowns depend on those known values.
      int a = L->from->speciesEqn[k], b = L->to->speciesEqn[k];
      spcol_insert(heads, &pool, a, b);
      spcol_insert(heads, &pool, b, a);
    }
  mf_extra_structure(heads, &pool, bls, dvr, s0, s1);
  logStructure(log, mf->N, structEntries(heads, mf->N));
  int size = 0;
  IdxVec<int> p = spcol_struct(heads, mf->N, &size);
  blk_free(pool, "spcol");
  free_v(heads, "spc");

  logText(log, " Matrix Profile Analysis:\n");
  float avg = 0.0f;
  sa_profile(mf->m, p, &avg, log);
  logText(log, "Solve simultaneous linear equations by ");
  static const char *const names[] = {"non-symmetric SKYline method.\n", "Biconjugate Gradient method.\n",
                                      "Successive Over-Relaxation method.\n", "LU decomposition method.\n"};
  // A slae outside 0..2 selects LU decomposition, so 7 becomes 3; the clamped value also keeps the
  // index into names in range.
  int method = slae >= 0 && slae <= 2 ? slae : 3;
  logText(log, names[method]);
  if (method == 0 && rs && (mode == MfMode::Transient || mode == MfMode::Cyclic || avg > 30.0f)) {
    IdxVec<int> perm = alc_v<int>(1, mf->N, "perm");
    if (sa_reorder(p, perm, size, mf->N, mf->m, log)) {
      sa_permute(p, perm, size, mf->N);
      // Equation numbers are held in three places: the structure, the nodes and the sink stores.
      // All three take the same perm, or their entries would no longer match.
      for (AfNode *n = afNodeList; n; n = n->next)
        for (int k = s0; k < s1; k++) n->speciesEqn[k] = perm[n->speciesEqn[k]];
      mf_store_renumber(perm, bls, dvr);
      logText(log, " Optimized Matrix:\n");
      sa_profile(mf->m, p, &avg, log);
    }
    free_v(perm, "perm");
  }
  if (log && simRc && simRc->list > 0) sa_fill_count(mf->N, p, log);

  // The 0 asks for both triangles, as flow terms differ by direction. Two fully coupled equations
  // take 5 places here, against 4 in symmetric storage.
  mf->length = sa_count_struct(p, mf->N, 0);
  mf->ija = alc_v<int>(1, mf->length, "mfmem-ija");
  sa_lower_struct(p, mf->ija, mf->N, 0);
  mf->structure = mat_new_structure();
  free_v(p, "ijf");
  mf->K = alc_v<double>(1, mf->length, "mfmem-K");
  mf->A = alc_v<double>(1, mf->length, "mfmem-A");
  mf->e = alc_v<double>(1, mf->N, "mfmem-e");
  mf->b = alc_v<double>(1, mf->N, "mfmem-b");
  mf->M = alc_v<double>(1, mf->N, "mfmem-M");
  mf->x = alc_v<double>(1, mf->N, "mfmem-x");
  mf->ic = alc_v<double>(1, mf->N, "mfmem-ic");
  mf->gamma = gamma;
  sasn_reset(&mf->solver);
  // When the system splits into separately solved species groups, the whole-system solver is not
  // set up. It was reset just before, so mf_mat_free can free it in either case.
  if (!mf_parts_setup(mf, bls, dvr, method, maxi, relcnvg, abscnvg, relax, log))
    sasn_setup(&mf->solver, mf->N, mf->m, mf->length, mf->ija, method, maxi, relcnvg, abscnvg, relax, log);
}

void mf_mat_free(MfMat *mf) {
  mf_parts_free(mf);
  sasn_free(&mf->solver);
  mf->e = free_v(mf->e, "mfmem-e");
  mf->b = free_v(mf->b, "mfmem-b");
  mf->M = free_v(mf->M, "mfmem-M");
  mf->x = free_v(mf->x, "mfmem-x");
  mf->ic = free_v(mf->ic, "mfmem-ic");
  mf->K = free_v(mf->K, "mfmem-K");
  mf->A = free_v(mf->A, "mfmem-A");
  mf->ija = free_v(mf->ija, "mfmem-ija");
  // Assigning a new vector gives up the memory as well, which clear() would keep.
  mf->pathPos = std::vector<int>();
  mf->pathStructure = 0;
  mf->structure = 0;
  mf->kept = MfKeptTerms();
}

// Counts up before returning, so the first version is 1 and 0 stays free to mean that no structure
// exists.
uint64_t mat_new_structure(void) {
  static uint64_t last = 0;
  return ++last;
}

// Gives an empty name for a species index outside 0..nctm-1 or an empty Ctm slot, so the listing
// can print every store.
static const char *storeSpecies(const CssStore *st) {
  return st->species >= 0 && st->species < nctm && Ctm[st->species] ? Ctm[st->species]->head.name : "";
}

// Reads the equation numbers from the stores, so it has to run after the set-up to show the
// numbers left by any renumbering.
void mat_list_sink_eqns(BlsNode *bls, DvrNode *dvr, FILE *log) {
  if (!log) return;
  if (bls) {
    fputs("Boundary layer sink node numbers:\n", log);
    fputs("  S/S |  eqn |  ctm\n", log);
    for (BlsNode *b = bls; b; b = b->next) {
      const CssStore *st = css_bls_store(b);
      fprintf(log, "%5d : %4d :  %s\n", b->ssNr, st->eqn, storeSpecies(st));
    }
  }
  if (dvr) {
    fputs("Deposition/resuspension sink node numbers:\n", log);
    fputs("  S/S |  eqn |  ctm\n", log);
    for (DvrNode *d = dvr; d; d = d->next) {
      const CssStore *st = css_dvr_store(d);
      fprintf(log, "%5d : %4d :  %s\n", d->ssNr, st->eqn, storeSpecies(st));
    }
  }
}
