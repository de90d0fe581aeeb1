// mf-system: the contaminant balances d(M_i C_ik)/dt = sum_j K_(ik,jk') C_jk' + e_ik (kg/s),
// K everything proportional to a solved concentration and e the rest; the theta-method step,
// the steady solves and the hooks of the clock.
#include "mf-system.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "af-net.h"
#include "error-trap.h"
#include "filter-models.h"
#include "mat-set.h"
#include "node-help.h"
#include "result-check.h"
#include "prj-read.h"
#include "run-mode.h"
#include "schedules.h"
#include "solv-se.h"
#include "sparse-index.h"
#include "solv-af.h"
#include "sparse-mat-slv-nonsym.h"
#include "run-state.h"

int mf_reload = 0;
MfMat *mfNonTrace = nullptr, *mfTrace = nullptr, *mfCombined = nullptr;

void mf_attach(MfMat *nonTrace, MfMat *trace, MfMat *combined) {
  mfNonTrace = nonTrace;
  mfTrace = trace;
  mfCombined = combined;
}

CssSet mf_set_nontrace(void) {
  return CssSet{cssLists.nonTrace, cssLists.blsNonTrace, cssLists.dvrNonTrace, occLists.nonTrace};
}
CssSet mf_set_trace(void) {
  return CssSet{cssLists.trace, cssLists.blsTrace, cssLists.dvrTrace, occLists.trace};
}
CssSet mf_set_all(void) { return CssSet{cssLists.all, cssLists.blsAll, cssLists.dvrAll, occLists.all}; }

/* ---- numbering and structure ---------------------------------------------------------- */

void mf_store_reset(BlsNode *bls, DvrNode *dvr) {
  for (BlsNode *b = bls; b; b = b->next) css_bls_store(b)->eqn = css_bls_store(b)->zoneEqn = 0;
  for (DvrNode *d = dvr; d; d = d->next) css_dvr_store(d)->eqn = css_dvr_store(d)->zoneEqn = 0;
}

template <class T> static int numberStore(T *node, CssStore *st, const AfNode *zone, int next) {
  if (st->eqn > 0 || (zone && node->zone != zone)) return next;
  st->eqn = ++next;
  st->zoneEqn = node->zone && node->zone->speciesEqn ? node->zone->speciesEqn[st->species] : 0;
  return next;
}

int mf_number_zone_stores(const AfNode *zone, BlsNode *bls, DvrNode *dvr, int next) {
  for (BlsNode *b = bls; b; b = b->next) next = numberStore(b, css_bls_store(b), zone, next);
  for (DvrNode *d = dvr; d; d = d->next) next = numberStore(d, css_dvr_store(d), zone, next);
  return next;
}

void mf_store_renumber(const IdxVec<int> &perm, BlsNode *bls, DvrNode *dvr) {
  for (BlsNode *b = bls; b; b = b->next) {
    CssStore *st = css_bls_store(b);
    st->eqn = perm[st->eqn];
    st->zoneEqn = perm[st->zoneEqn];
  }
  for (DvrNode *d = dvr; d; d = d->next) {
    CssStore *st = css_dvr_store(d);
    st->eqn = perm[st->eqn];
    st->zoneEqn = perm[st->zoneEqn];
  }
}

int mf_store_count(BlsNode *bls, DvrNode *dvr) {
  int n = 0;
  for (BlsNode *b = bls; b; b = b->next) n++;
  for (DvrNode *d = dvr; d; d = d->next) n++;
  return n;
}

/* The zone's equation is taken here, after every node has its number. */
static void storePair(const IdxVec<SpCol *> &heads, BlockPool **pool, CssStore *st, const AfNode *zone) {
  st->zoneEqn = zone && zone->speciesEqn ? zone->speciesEqn[st->species] : 0;
  if (st->eqn <= 0 || st->zoneEqn <= 0) {
    errorReport(FATAL, __FILE__, __LINE__, "Sink store without an equation number", "");
    return;
  }
  spcol_insert(heads, pool, st->zoneEqn, st->eqn);
  spcol_insert(heads, pool, st->eqn, st->zoneEqn);
}

void mf_extra_structure(const IdxVec<SpCol *> &heads, BlockPool **pool, BlsNode *bls, DvrNode *dvr, int s0,
                        int s1) {
  for (BlsNode *b = bls; b; b = b->next) storePair(heads, pool, css_bls_store(b), b->zone);
  for (DvrNode *d = dvr; d; d = d->next) storePair(heads, pool, css_dvr_store(d), d->zone);
  for (AfNode *n = afNodeList; n; n = n->next) {
    const KineticReaction *r = n->reactions;
    if (!r || !(n->volume > 0.0f) || !n->speciesEqn) continue;
    for (int t = 0; t < r->nterms; t++) {
      int p = r->prod[t], s = r->src[t];
      if (p < s0 || p >= s1 || s < s0 || s >= s1) continue;
      int row = n->speciesEqn[p], col = n->speciesEqn[s];
      // A reaction acts one way (the source species makes the product), but the structure
      // is kept symmetric with an entry that stays 0: the profile reorderer works on a
      // symmetric structure only, and would otherwise leave the system unordered with a
      // warning about a "missing" entry that no term ever fills.
      if (row != col) {
        spcol_insert(heads, pool, row, col);
        spcol_insert(heads, pool, col, row);
      }
    }
  }
}

/* ---- assembly ------------------------------------------------------------------------ */

/* The position in K of the entry (row, col): the diagonal's own index, else the search of
 * the row; 0 when the structure has no such entry. */
static int entryAt(const IdxVec<int> &ija, int row, int col) { return row == col ? row : sa_find(ija, row, col); }

static void findPathPositions(MfMat *mf, int s0, int s1) {
  mf->pathPos.clear();
  for (AfLink *L = afLinkList; L; L = L->next) {
    const int *a = L->from->speciesEqn, *b = L->to->speciesEqn;
    for (int k = s0; k < s1; k++) mf->pathPos.push_back(a && b ? entryAt(mf->ija, b[k], a[k]) : 0);
    for (int k = s0; k < s1; k++) mf->pathPos.push_back(a && b ? entryAt(mf->ija, a[k], b[k]) : 0);
  }
  mf->pathStructure = mf->structure;
  mf->pathS0 = s0;
  mf->pathS1 = s1;
}

/* One flow F (kg/s, > 0) from node up to node down through a filter of penetrations P;
 * Cup: the upstream side's mass fractions (the node's, or the outdoor values of an envelope
 * opening); pos: the entries (down, up) of species s0.. in K. reads, when given, gets Cup
 * where the terms take it in. */
static void flowTerms(MfMat *mf, double F, const AfNode *up, const AfNode *down, const double *Cup, const float *P,
                      const int *pos, int s0, int s1, std::vector<MfRead> *reads) {
  const IdxVec<double> &K = mf->K, &e = mf->e;
  bool upVar = up->flags & AFN_VARC, downVar = down->flags & AFN_VARC;
  if (reads && !upVar && downVar && (reads->empty() || reads->back().at != Cup + s0))
    reads->push_back(MfRead{Cup + s0, s1 - s0});
  for (int k = s0; k < s1; k++) {
    double pk = P ? P[k] : 1.0;
    int i = up->speciesEqn[k], j = down->speciesEqn[k];
    if (upVar) {
      K[i] -= F;
      if (downVar) {
        int p = pos[k - s0];
        if (p > 0) K[p] += pk * F;
        else mf_add_at(K, mf->ija, j, i, pk * F);   // reports the missing entry
      }
    } else if (downVar) {
      e[j] += pk * Cup[k] * F;
    }
  }
}

/* The link positions were found for this structure and species range (a structure without a
 * version, one built by hand, never keeps them). */
static bool pathPositionsHold(const MfMat *mf, int s0, int s1) {
  return mf->structure != 0 && mf->pathStructure == mf->structure && mf->pathS0 == s0 && mf->pathS1 == s1;
}

static void pathTerms(MfMat *mf, int s0, int s1, std::vector<MfRead> *reads) {
  if (!pathPositionsHold(mf, s0, s1)) findPathPositions(mf, s0, s1);
  const int ns = s1 - s0;
  const int *pos = mf->pathPos.data();
  for (AfLink *L = afLinkList; L; L = L->next, pos += 2 * ns) {
    const float *P = flt_penetration(L);   // once per link and assembly
    const double flows[2] = {L->F0, L->F1};
    for (double F : flows) {
      if (F > 0.0)
        flowTerms(mf, F, L->from, L->to, L->MfFrom ? L->MfFrom : L->from->Mf, P, pos, s0, s1, reads);
      else if (F < 0.0)
        flowTerms(mf, -F, L->to, L->from, L->MfTo ? L->MfTo : L->to->Mf, P, pos + ns, s0, s1, reads);
    }
  }
}

void mf_path_terms(MfMat *mf, int s0, int s1) { pathTerms(mf, s0, s1, nullptr); }

/* First-order reactions: for a term (coefficient k in 1/s, product p, source s) the product's
 * balance gains k M C_s (kg/s). A source outside the system's range is a known value. reads,
 * when given, gets the air masses and those known values. */
static void reactionTerms(MfMat *mf, int s0, int s1, std::vector<MfRead> *reads) {
  for (AfNode *n = afNodeList; n; n = n->next) {
    const KineticReaction *r = n->reactions;
    if (!r || !(n->volume > 0.0f) || !n->speciesEqn) continue;
    for (int t = 0; t < r->nterms; t++) {
      int p = r->prod[t], s = r->src[t];
      if (r->coef[t] == 0.0f || p < s0 || p >= s1 || s < 0 || s >= nctm) continue;
      int row = n->speciesEqn[p];
      double kM = (double)r->coef[t] * n->mass;   // kg/s
      if (reads && (reads->empty() || reads->back().at != &n->mass)) reads->push_back(MfRead{&n->mass, 1});
      if (s < s0 || s >= s1) {
        mf->e[row] += kM * n->Mf[s];
        if (reads) reads->push_back(MfRead{&n->Mf[s], 1});
      } else {
        mf_add_at(mf->K, mf->ija, row, n->speciesEqn[s], kM);
      }
    }
  }
}

void mf_add_cfd_outflow(const IdxVec<double> &rhs, int s0, int s1) {
  if (!rhs) return;
  for (int i = 0; i < afCfdBoundaryCount; i++) {
    const AfCfdBoundary *bc = &afCfdBoundaries[i];
    const AfNode *o = bc->outNode;
    if (!o || !o->speciesEqn) continue;
    for (int s = s0; s < s1 && s < bc->outCount; s++) {
      int row = o->speciesEqn[s];
      if (row >= rhs.lo && row <= rhs.hi) rhs[row] += bc->out[s];
    }
  }
}

/* ---- the assembly kept between steps ------------------------------------------------- */

static bool sameDoubles(const double *a, const double *b, size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

/* The source and sink models' terms of this step, in the scratch vectors, are those of the
 * kept assembly: the same entries in the same order, the same values. */
static bool sourcesSame(const MfKeptTerms &k) {
  const CssTouched &now = k.touched, &then = k.sourceAt;
  if (now.k != then.k || now.e != then.e) return false;
  for (size_t i = 0; i < now.k.size(); i++)
    if (std::memcmp(&k.scratchK[(size_t)now.k[i] - 1], &k.sourceK[i], sizeof(double))) return false;
  for (size_t i = 0; i < now.e.size(); i++)
    if (std::memcmp(&k.scratchE[(size_t)now.e[i] - 1], &k.sourceE[i], sizeof(double))) return false;
  return true;
}

/* The kept assembly still stands for this one: nothing its link and reaction terms are made
 * of moved, and the source and sink models (in the scratch vectors when sources) put in
 * what they put in then. Runs the filters' models, as the link terms do. */
static bool keptTermsHold(MfMat *mf, bool sources, int s0, int s1) {
  const MfKeptTerms &k = mf->kept;
  if (!k.held || k.sources != sources || !pathPositionsHold(mf, s0, s1) || afCfdBoundaryCount != 0) return false;
  const double *value = k.readValues.data();
  for (const MfRead &r : k.reads) {
    if (!sameDoubles(r.at, value, (size_t)r.count)) return false;
    value += r.count;
  }
  const size_t ns = (size_t)(s1 - s0);
  for (size_t l = 0; l < k.filtered.size(); l++)
    if (std::memcmp(flt_penetration(k.filtered[l]) + s0, &k.penetrations[l * ns], ns * sizeof(float))) return false;
  return !sources || sourcesSame(k);
}

/* The link and reaction terms on top of the source and sink models' ones, kept for the next
 * steps when the airflow state held still since the last assembly (held: it may then hold
 * on). K and e themselves keep the assembly: only mf_assemble writes them. */
static void flowPart(MfMat *mf, bool sources, int s0, int s1, bool held) {
  MfKeptTerms &k = mf->kept;
  bool keep = held && afCfdBoundaryCount == 0 && mf->length > 0 && mf->N > 0;
  k.held = false;
  if (!keep) {
    reactionTerms(mf, s0, s1, nullptr);
    pathTerms(mf, s0, s1, nullptr);
    return;
  }
  k.sources = sources;
  k.reads.clear();
  reactionTerms(mf, s0, s1, &k.reads);
  pathTerms(mf, s0, s1, &k.reads);
  k.readValues.clear();
  for (const MfRead &r : k.reads) k.readValues.insert(k.readValues.end(), r.at, r.at + r.count);
  k.filtered.clear();
  k.penetrations.clear();
  for (AfLink *L = afLinkList; L; L = L->next)
    if (L->filter) {
      const float *P = flt_last_penetration(L);
      k.filtered.push_back(L);
      k.penetrations.insert(k.penetrations.end(), P + s0, P + s1);
    }
  k.held = true;
}

/* The source and sink models' terms of a step in the loop into the scratch vectors (all 0
 * before), the entries they went to in k.touched. */
static void sourcesToScratch(MfMat *mf, const CssSet &set, float dt) {
  MfKeptTerms &k = mf->kept;
  if (k.scratchK.size() != (size_t)mf->length) k.scratchK.assign((size_t)mf->length, 0.0);
  if (k.scratchE.size() != (size_t)mf->N) k.scratchE.assign((size_t)mf->N, 0.0);
  IdxVec<double> K, e;
  K.data = k.scratchK.data(), K.lo = 1, K.hi = mf->length;
  e.data = k.scratchE.data(), e.lo = 1, e.hi = mf->N;
  css_assemble(K, mf->ija, e, set, dt, &k.touched);
}

/* The scratch vectors back to all 0; when put, their values go into K and e (cleared before:
 * the same as the models adding into them) and are kept as the source terms of the kept
 * assembly. */
static void scratchOut(MfMat *mf, bool put) {
  MfKeptTerms &k = mf->kept;
  if (put) {
    k.sourceAt.k = k.touched.k;
    k.sourceAt.e = k.touched.e;
    k.sourceK.resize(k.touched.k.size());
    k.sourceE.resize(k.touched.e.size());
    for (size_t i = 0; i < k.touched.k.size(); i++) {
      int p = k.touched.k[i];
      mf->K[p] = k.sourceK[i] = k.scratchK[(size_t)p - 1];
    }
    for (size_t i = 0; i < k.touched.e.size(); i++) {
      int r = k.touched.e[i];
      mf->e[r] = k.sourceE[i] = k.scratchE[(size_t)r - 1];
    }
  }
  for (int p : k.touched.k) k.scratchK[(size_t)p - 1] = 0.0;
  for (int r : k.touched.e) k.scratchE[(size_t)r - 1] = 0.0;
}

int mf_assemble(MfMat *mf, const CssSet &set, int s0, int s1, float dt, const StepChanges &ch) {
  bool sources = set.sources || set.bls || set.dvr || set.occ;
  MfKeptTerms &k = mf->kept;
  // The airflow state held since the last assembly; else nothing kept stands.
  bool held = step_still_holds(k.stateSeen, ch, STEP_STATE);
  if (!held) k.held = false;
  // In the loop the source and sink models' terms go first into the scratch vectors: when
  // they and everything else are as the kept assembly's, K and e hold this one already.
  bool scratch = sources && ch.step > 0 && mf->length > 0 && mf->N > 0;
  if (scratch) sourcesToScratch(mf, set, dt);
  if (held && keptTermsHold(mf, sources, s0, s1)) {
    if (scratch) scratchOut(mf, false);
    afSkipCounts.assembly++;   // K and e are the kept assembly's as they stand
    return 1;
  }
  for (int i = 1; i <= mf->length; i++) mf->K[i] = 0.0;
  for (int i = 1; i <= mf->N; i++) mf->e[i] = 0.0;
  if (scratch) scratchOut(mf, true);
  else if (sources) css_assemble(mf->K, mf->ija, mf->e, set, dt);
  if (ch.step <= 0) {
    reactionTerms(mf, s0, s1, nullptr);
    pathTerms(mf, s0, s1, nullptr);
  } else {
    flowPart(mf, sources, s0, s1, held);
  }
  // e is built afresh at every assembly, so every fill is a first fill of the right side.
  mf_add_cfd_outflow(mf->e, s0, s1);
  return 1;
}

/* ---- one step -------------------------------------------------------------------------- */

/* Every node's mass fraction of the system's species with its equation, found once per
 * structure: the moves between the nodes and x in the time loop go through them instead of
 * the node list (the same values; each goes to its own place, so the order is free). */
static const std::vector<MfSlot> &nodeSlots(MfMat *mf) {
  MfKeptTerms &k = mf->kept;
  if (mf->structure == 0 || k.slotsStructure != mf->structure) {
    k.slots.clear();
    for (AfNode *n = afNodeList; n; n = n->next) {
      if (!n->Mf || !n->speciesEqn) continue;
      for (int s = mf->s0; s < mf->s1; s++) k.slots.push_back(MfSlot{&n->Mf[s], n->speciesEqn[s]});
    }
    k.slotsStructure = mf->structure;
  }
  return k.slots;
}

static void putMf(MfMat *mf, const CssSet &set, int s0, int s1, const StepChanges &ch) {
  if (ch.step <= 0 || s0 != mf->s0 || s1 != mf->s1) {
    mf_put_mf(mf->x, set.bls, set.dvr, s0, s1);
    return;
  }
  for (const MfSlot &q : nodeSlots(mf)) mf->x[q.eqn] = *q.Mf;
  mf_put_store_mf(mf->x, set.bls, set.dvr);
}

/* The solution into the nodes and stores (node_scatter_mf); the remainder species of the
 * non-trace system is not one of x's. */
static void scatterMf(MfMat *mf, const CssSet &set, int remainder, const StepChanges &ch) {
  if (remainder || ch.step <= 0) {
    node_scatter_mf(mf->x, set.bls, set.dvr, mf->s0, mf->s1, remainder);
    return;
  }
  for (const MfSlot &q : nodeSlots(mf)) *q.Mf = mf->x[q.eqn];
  node_scatter_store_mf(mf->x, set.bls, set.dvr);
}

static void identityRow(MfMat *mf, int i) {
  for (int p = mf->ija[i]; p < mf->ija[i + 1]; p++) mf->A[p] = 0.0;
  mf->A[i] = 1.0;
  mf->b[i] = mf->x[i];
}

/* A row of the steady balance K x + e = 0 (a node that stores no air). */
static void steadyRow(MfMat *mf, int i) {
  for (int p = mf->ija[i]; p < mf->ija[i + 1]; p++) mf->A[p] = mf->K[p];
  mf->A[i] = mf->K[i];
  mf->b[i] = -mf->e[i];
  if (mf->A[i] == 0.0) identityRow(mf, i);   // no flow either: it keeps its value
}

void mf_fill(MfMat *mf, const CssSet &set, int s0, int s1, int first, float dt, const StepChanges &ch) {
  double theta = mf->gamma;
  int m = mf->m;
  if (first) {
    const int own = mf == mfTrace ? MF_RELOAD_TRACE : MF_RELOAD_NONTRACE;
    if (mf_reload & own) {
      // The species masses the step starts from are those the changed fractions give with
      // the air the nodes hold now.
      for (AfNode *n = afNodeList; n; n = n->next) {
        if (!n->Mf0 || !n->speciesEqn) continue;
        const bool variable = (n->flags & AFN_VARC) != 0;
        for (int k = s0; k < s1; k++) {
          mf->x[n->speciesEqn[k]] = n->Mf0[k];
          if (variable && n->speciesEqn[k] <= m) mf->M[n->speciesEqn[k]] = n->mass0;
        }
      }
      mf_reload &= ~own;
    }
    // The explicit part from the last assembly (K, e, M of the previous step, x its solution).
    if (theta < 1.0) {
      if (m > 0) sa_matvec(mf->K, mf->ija, mf->x, mf->ic, m);
      for (int i = 1; i <= m; i++)
        mf->ic[i] = (mf->e[i] + mf->ic[i]) * (1.0 - theta) * dt + mf->x[i] * mf->M[i];
    } else {
      for (int i = 1; i <= m; i++) mf->ic[i] = mf->M[i] * mf->x[i];
    }
  }
  mf_assemble(mf, set, s0, s1, dt, ch);
  // M and the special rows move only with the air masses.
  MfKeptTerms &kept = mf->kept;
  if (step_still_holds(kept.massSeen, ch, STEP_STATE)) {
    afSkipCounts.mass++;
  } else {
    mf_put_mass(mf->M, set.bls, set.dvr, s0, s1);
    kept.fixedRows.clear();
    kept.steadyRows.clear();
    for (AfNode *n = afNodeList; n; n = n->next) {
      if (!n->speciesEqn) continue;
      bool fixed = !(n->flags & AFN_VARC);
      if (!fixed && n->mass > 0.0) continue;
      for (int k = s0; k < s1; k++) (fixed ? kept.fixedRows : kept.steadyRows).push_back(n->speciesEqn[k]);
    }
  }
  putMf(mf, set, s0, s1, ch);
  double tdt = theta * dt;
  for (int p = 1; p <= mf->length; p++) mf->A[p] = -tdt * mf->K[p];
  for (int i = 1; i <= mf->N; i++) {
    mf->A[i] += mf->M[i];
    mf->b[i] = tdt * mf->e[i] + (i <= m ? mf->ic[i] : 0.0);
  }
  // Each special row is the node's own: the order they are written in does not matter.
  for (int i : kept.fixedRows) identityRow(mf, i);
  for (int i : kept.steadyRows) steadyRow(mf, i);
}

static bool allFinite(const IdxVec<double> &x, int n) {
  bool finite = true;
  for (int i = 1; i <= n; i++) finite &= std::isfinite(x[i]);
  return finite;
}

static void solveStep(MfMat *mf, const CssSet &set, int first, int remainder, float dt, const StepChanges &ch) {
  mf_fill(mf, set, mf->s0, mf->s1, first, dt, ch);
  mf_system_solve(mf);
  scatterMf(mf, set, remainder, ch);
  // NaN passes the test for negatives. Without the remainder species every value the scatter
  // wrote (every node has equations when there are species) is an entry of x: while those
  // are all finite the walk over the nodes and stores would find nothing.
  if (remainder || !allFinite(mf->x, mf->N)) mf_check_finite(mf->s0, mf->s1, set.bls, set.dvr);
  mf_check_negative(mf->m, mf->x, mf->s0, mf->s1);
}

void solve_Mfn(MfMat *mf, int first, float dt, const StepChanges &ch) {
  runStats.solveMfn++;
  solveStep(mf, mf_set_nontrace(), first, 1, dt, ch);
  mf_node_gas_const();
  mf_node_mass();
}

void solve_Mft(MfMat *mf, int first, float dt, const StepChanges &ch) {
  runStats.solveMft++;
  solveStep(mf, mf_set_trace(), first, 0, dt, ch);
}

/* ---- steady solves --------------------------------------------------------------------- */

static void steadyFill(MfMat *mf, const CssSet &set, float dt) {
  mf_assemble(mf, set, mf->s0, mf->s1, dt);
  mf_put_mass(mf->M, set.bls, set.dvr, mf->s0, mf->s1);
  mf_put_mf(mf->x, set.bls, set.dvr, mf->s0, mf->s1);
}

void mf_steady_fill_n(MfMat *mf, float dt) {
  steadyFill(mf, mf_set_nontrace(), dt);
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf) continue;
    double rest = 1.0;
    for (int k = 1; k < mf->s1; k++) rest -= n->Mf[k];
    n->Mf[0] = rest;
  }
}

void mf_steady_fill_t(MfMat *mf, float dt) { steadyFill(mf, mf_set_trace(), dt); }

void mf_fill_combined(MfMat *mf, float dt) { mf_assemble(mf, mf_set_all(), mf->s0, mf->s1, dt); }

void mf_steady_system(MfMat *mf) {
  if (mf->m <= 0) return;
  for (int p = 1; p <= mf->length; p++) mf->A[p] = mf->K[p];
  for (int i = 1; i <= mf->N; i++) {
    mf->b[i] = -mf->e[i];
    if (mf->A[i] == 0.0) identityRow(mf, i);
  }
  // A sink or reaction in a zone of fixed concentration puts terms in its row; the zone
  // keeps its value all the same.
  for (AfNode *n = afNodeList; n; n = n->next) {
    if ((n->flags & AFN_VARC) || !n->speciesEqn) continue;
    for (int k = mf->s0; k < mf->s1; k++) identityRow(mf, n->speciesEqn[k]);
  }
}

static void steadySolve(MfMat *mf, const CssSet &set, int remainder) {
  mf_steady_system(mf);
  if (mf->m <= 0) return;
  mf_system_solve(mf);
  node_scatter_mf(mf->x, set.bls, set.dvr, mf->s0, mf->s1, remainder);
  mf_check_finite(mf->s0, mf->s1, set.bls, set.dvr);
}

void mf_steady_solve_n(MfMat *mf) {
  mf_steady_fill_n(mf, 0.0f);   // steady: no storage
  steadySolve(mf, mf_set_nontrace(), 1);
  mf_node_gas_const();
}

void mf_steady_solve_t(MfMat *mf) {
  mf_steady_fill_t(mf, 0.0f);
  steadySolve(mf, mf_set_trace(), 0);
}

/* ---- the clock's and the time loop's calls -------------------------------------------- */

void mf_net_sources(float dt) {
  CssSet set = mf_set_nontrace();
  set.occ = nullptr;
  css_assemble(IdxVec<double>(), IdxVec<int>(), IdxVec<double>(), set, dt);
}

void mf_net_sources_now(void) {
  // Without contaminants the sources act on nothing, and no step adds their rates either.
  if (nctmNonTrace <= 0 || runMode.mf == MfMode::None) return;
  // The default solver keeps the non-trace sources apart; the two others one list of all,
  // whose trace members add nothing to the rates.
  CssSet set = runMode.solver == MfSolver::Default
                   ? mf_set_nontrace()
                   : CssSet{cssLists.all, cssLists.blsAll, cssLists.dvrAll, occLists.all};
  set.occ = nullptr;   // as each step's rates: the occupants' generation stays out of the airflow
  std::vector<CssState> kept;
  for (CssSim *c = set.sources; c; c = c->next) kept.push_back(*css_state(c));
  css_assemble(IdxVec<double>(), IdxVec<int>(), IdxVec<double>(), set, 0.0f);
  size_t i = 0;
  for (CssSim *c = set.sources; c; c = c->next) *css_state(c) = kept[i++];
}

/* Whether the run has source/sink instances of non-trace species (a super element's are its
 * sub-elements'): the air that a steady airflow must carry out. */
static bool nonTraceSourcesExist(void) {
  for (const CssSim *list : {cssLists.all, cssLists.nonTrace})
    for (const CssSim *c = list; c; c = c->next)
      if (c->ss && c->ss->elem && c->ss->elem->spcs && c->ss->elem->spcs->t) return true;
  return false;
}

unsigned mf_steady_airflow_follows_sources(void) {
  if (runMode.afTransient || nctmNonTrace <= 0 || !afMat) return 0;
  bool moved = false;
  for (const AfNode *n = afNodeList; n && !moved; n = n->next)
    moved = (n->flags & AFN_VARP) && n->sourceFlow != n->fillSource;
  // Solved with the multipliers of the moment the sources moved, the airflow would hold a
  // control's value of that moment for the rest of the run: each integrator a value of
  // another moment (its steps end elsewhere), and none the value the control settles at.
  if (!moved && nonTraceSourcesExist())
    for (const AfLink *L = afLinkList; L && !moved; L = L->next)
      moved = (L->multValue ? *L->multValue : 1.0f) != L->fillMult;
  if (!moved) return 0;
  // No storage term (steady), the densities, stack and wind terms as they stand: the
  // initialisation's densities, which a steady airflow keeps for the run.
  sim_solve_af(afMat, 0.0f);
  af_gage_pressure();
  return STEP_AIRFLOW | STEP_GAGE;
}

void mf_step_end(float dt) {
  css_accumulate(mf_set_nontrace(), dt);
  css_accumulate(mf_set_trace(), dt);
  flt_summary_step(dt);
}

static const char *speciesName(const Species *s) { return s ? s->head.name : ""; }

void mf_list_final_stores(FILE *log) {
  if (!log) return;
  BlsNode *bls[] = {cssLists.blsAll, cssLists.blsNonTrace, cssLists.blsTrace};
  DvrNode *dvr[] = {cssLists.dvrAll, cssLists.dvrNonTrace, cssLists.dvrTrace};
  if (bls[0] || bls[1] || bls[2]) {
    fputs("Final boundary layer concentrations:\n", log);
    fputs("Sink #  Mass Fraction  Contaminant\n", log);
    for (BlsNode *list : bls)
      for (BlsNode *b = list; b; b = b->next) fprintf(log, "%6d  %13.5e  %s\n", b->ssNr, b->C, speciesName(b->spcs));
  }
  if (dvr[0] || dvr[1] || dvr[2]) {
    fputs("Final deposition/resuspension surface concentrations:\n", log);
    fputs("Sink #  Mass/Area  Contaminant\n", log);
    for (DvrNode *list : dvr)
      for (DvrNode *d = list; d; d = d->next) fprintf(log, "%6d  %13.5e  %s\n", d->ssNr, d->C, speciesName(d->spcs));
  }
}

void mf_ops_nontrace_gas(void) {
  if (!mfNonTrace) return;
  mf_normalize();
  mf_node_gas_const();
}
void mf_ops_nontrace_steady(void) {
  if (!mfNonTrace) return;
  mf_steady_solve_n(mfNonTrace);
}
void mf_ops_nontrace_init(void) {
  if (!mfNonTrace) return;
  mf_steady_fill_n(mfNonTrace, 0.0f);   // steady: no storage
}
int mf_ops_trace_steady(void) {
  if (!mfTrace) return 0;
  if (simRc && runMode.mf == MfMode::Steady) {
    mf_steady_solve_t(mfTrace);
    return 1;
  }
  mf_steady_fill_t(mfTrace, 0.0f);   // steady: no storage
  return 0;
}
void mf_ops_start_masses(void) {
  // The explicit part of a step takes M of the last fill as the step's start masses.
  if (mfNonTrace) {
    CssSet set = mf_set_nontrace();
    mf_put_mass(mfNonTrace->M, set.bls, set.dvr, mfNonTrace->s0, mfNonTrace->s1);
  }
  if (mfTrace) {
    CssSet set = mf_set_trace();
    mf_put_mass(mfTrace->M, set.bls, set.dvr, mfTrace->s0, mfTrace->s1);
  }
}
void mf_ops_schedules(int dayType, int32_t t) {
  sched_new_day(dayType, t - 1);
  sched_update(t);
}

void mf_free_run(void) {
  css_free();
  flt_free();
  sched_free();
  mfNonTrace = mfTrace = nullptr;
  mf_reload = 0;
}
