// duct-net: groups junctions into duct networks by the segments joining them, looks for
// loops with a fan, shares segment volume and leakage out to the junctions, and derives the
// per-segment and per-terminal coefficients the duct flow models read.
#include "duct-net.h"

#include <cmath>
#include <cstdio>

#include "af-net.h"
#include "afe-sim.h"
#include "error-trap.h"
#include "prj-read.h"
#include "string-util.h"

// Turns the duct segments and junctions of the project into numbered networks, per-junction sums
// and the records that the flow models read. duct_networks numbers the junctions in jctNetwork,
// and duct_lin_all adds each usable segment's shares to the volume and leakage vectors; whichever
// runs first creates all three vectors. duct_lin_coef condenses a segment into a DuctSummary, from
// which duct_link_data and duct_sts_duct fill their records. For the short time step, the networks
// must be numbered before duct_sts_junction copies the numbers, and the junction records must
// exist before duct_sts_duct and duct_sts_end look them up.
IdxVec<int> jctNetwork;
IdxVec<float> jctDuctVolume;
IdxVec<float> jctLeakCoef;
int ductNetworkCount = 0;

static const char *const NET_ERROR = "Error in duct network analysis; call Orvik";

StsDuctLists stsDuctLists;

// byJunction is freed before the struct is reset, since the reset would lose its pointer. The list
// heads are only cleared, not walked.
void duct_net_free(void) {
  stsDuctLists.byJunction = free_v(stsDuctLists.byJunction, "jctnLst");
  stsDuctLists = StsDuctLists();   // records live in the preparation pool
  jctNetwork = free_v(jctNetwork, "jctNet");
  jctDuctVolume = free_v(jctDuctVolume, "jctVol");
  jctLeakCoef = free_v(jctLeakCoef, "jctLeak");
  ductNetworkCount = 0;
}

// Existing vectors are kept at their old size, so duct_net_free has to come between two projects
// with different junction counts.
static void ensureJunctionVectors(void) {
  int J = JctLst.count;
  if (J <= 0 || jctNetwork) return;
  jctNetwork = alc_v<int>(1, J, "jctNet");
  jctDuctVolume = alc_v<float>(1, J, "jctVol");
  jctLeakCoef = alc_v<float>(1, J, "jctLeak");
}

/* ---- networks ------------------------------------------------------------------- */

struct DuctPair {   // "plt"
  // The one link serves the list of unassigned pairs, then the network's list, then the loop list,
  // so a pair is in one list at a time.
  DuctPair *next;
  int n, m;         // junction numbers
  int seg;          // segment number
};

static int pairNet(const DuctPair *p, int which) { return jctNetwork[which ? p->m : p->n]; }

/* Leaves of the pair graph are cut off until none remain; what is left are loops. */
static DuctPair *loopPairs(DuctPair *list) {
  int J = JctLst.count;
  // The counting below starts from the zeros alc_v is relied on to give. A junction's degree is
  // the number of pair ends that meet there.
  IdxVec<int> degree = alc_v<int>(1, J, "degree");
  for (DuctPair *p = list; p; p = p->next) {
    degree[p->n]++;
    degree[p->m]++;
  }
  DuctPair *left = list;
  for (bool removed = true; removed;) {
    removed = false;
    DuctPair **link = &left;
    while (*link) {
      DuctPair *p = *link;
      // With pairs 1-2, 2-3, 3-1 and 3-4 the degrees are 2, 2, 3, 1: 3-4 is cut, junction 3 drops
      // to 2, and the triangle stays. A cut can expose a pair already passed over, hence the
      // repeated sweeps.
      if (degree[p->n] == 1 || degree[p->m] == 1) {
        degree[p->n]--;
        degree[p->m]--;
        *link = p->next;
        removed = true;
      } else {
        link = &p->next;
      }
    }
  }
  free_v(degree, "degree");
  return left;
}

static bool isDuctFan(int kind) { return kind == AFE_DCT_FAN || kind == AFE_DCT_CMF || kind == AFE_DCT_CVF; }

/* Collects the network of start (already numbered) from pairs; returns the other pairs. */
static DuctPair *duct_net_loops(int start, DuctPair *pairs) {
  int a = jctNetwork[start];
  DuctPair *net = nullptr, **netTail = &net;
  // One sweep is not enough, because a pair may connect only through a later one. From start 2
  // with pairs 1-2, 3-4, 2-3, the first sweep takes 1-2 and 2-3, which numbers junction 3, and the
  // second takes 3-4.
  for (bool moved = true; moved;) {
    moved = false;
    DuctPair **link = &pairs;
    while (*link) {
      DuctPair *p = *link;
      // Either end is enough to join; the other end then gets the number too, and so carries the
      // search onward.
      if (pairNet(p, 0) == a || pairNet(p, 1) == a) {
        jctNetwork[p->n] = jctNetwork[p->m] = a;
        *link = p->next;
        p->next = nullptr;
        *netTail = p;
        netTail = &p->next;
        moved = true;
      } else {
        link = &p->next;
      }
    }
  }
  if (!net) {
    errorReport(FATAL, __FILE__, __LINE__, NET_ERROR, "");
    return nullptr;
  }

  // loopPairs relinks net itself, so net is no longer the whole network after this call.
  DuctPair *loops = loopPairs(net);
  bool fan = false;
  for (DuctPair *p = loops; p && !fan; p = p->next) {
    const FlowElement *e = DctLst.vec[p->seg]->elem;
    fan = e && isDuctFan(e->kind);
  }
  FILE *log = errLogStream();
  if (fan && log) {
    fprintf(log, "WARNING: Duct network # %d has a loop with a fan.\n", a);
    fprintf(log, "  This may cause duct sequencing to fail.\n");
    fprintf(log, "  Loop duct segment(s) with a fan:");
    for (DuctPair *p = loops; p; p = p->next) {
      const FlowElement *e = DctLst.vec[p->seg]->elem;
      if (e && isDuctFan(e->kind)) fprintf(log, " %d", p->seg);
    }
    fprintf(log, "\n");
  }
  return pairs;
}

static void logNetworks(int n) {
  FILE *log = errLogStream();
  if (!log || !prepRc() || prepRc()->list <= 0) return;
  fprintf(log, "%d Duct Networks\n", n);
  // Number 0 is listed as well: it holds the junctions that no network reached.
  for (int i = 0; i <= n; i++) {
    fprintf(log, "      network # %d - jctns:\n", i);
    int k = 0;
    for (int j = 1; j <= JctLst.count; j++) {
      if (jctNetwork[j] != i) continue;
      fprintf(log, " %5d", j);
      if (++k % 16 == 0) fprintf(log, "\n");
    }
    // Ends a partly filled row only; after exactly 16 junctions the loop has already written the
    // line break.
    if (k % 16 != 0) fprintf(log, "\n");
  }
  fprintf(log, "\n");
}

// Returns the number of networks, or 0 without junctions or after an error that stops the
// numbering. The pairs live in a pool of their own, which each exit after its creation frees.
int duct_networks(void) {
  ensureJunctionVectors();
  ductNetworkCount = 0;
  if (JctLst.count <= 0) return 0;
  BlockPool *pool = blk_new(4000, "md-block");
  DuctPair *pairs = nullptr, **tail = &pairs;
  for (int d = 1; d <= DctLst.count; d++) {
    const DuctSegment *s = DctLst.vec[d];
    if (!s || !s->from || !s->to) {
      blk_free(pool, "md-block");
      errorReport(FATAL, __FILE__, __LINE__, NET_ERROR, "");
      return 0;
    }
    DuctPair *p = static_cast<DuctPair *>(blk_alc(&pool, sizeof(DuctPair), "plt"));
    p->n = s->from->nr;
    p->m = s->to->nr;
    p->seg = d;
    // Clears numbers left by an earlier call; the check on start below depends on it.
    jctNetwork[p->n] = jctNetwork[p->m] = 0;
    *tail = p;
    tail = &p->next;
  }
  int n = 0;
  while (pairs) {
    int start = pairs->m;
    // A finished network has taken every pair that touches it, so a remaining pair must still have
    // unnumbered ends.
    if (jctNetwork[start] != 0) {
      blk_free(pool, "md-block");
      errorReport(FATAL, __FILE__, __LINE__, NET_ERROR, "");
      return 0;
    }
    jctNetwork[start] = ++n;
    pairs = duct_net_loops(start, pairs);   // the pairs of the other networks
  }
  blk_free(pool, "md-block");
  ductNetworkCount = n;
  logNetworks(n);
  // A junction that no segment touches is never numbered and is reported here.
  for (int j = 1; j <= JctLst.count; j++)
    if (jctNetwork[j] == 0) errorReport(FATAL, __FILE__, __LINE__, NET_ERROR, "");
  return n;
}

/* ---- segment coefficients ------------------------------------------------------- */

/* Refuses shape values the duct models divide by; 0 when the element is usable. */
static int ductShapeError(const FlowElement *e, const DuctTrailer *t) {
  if (e->kind == AFE_DCT_DWC) {
    if (!(t->Dh > 0.0f)) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Hydraulic diameter must be above 0, element: ", e->head.name, "");
      return 1;
    }
    if (!(t->area > 0.0f)) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Duct area must be above 0, element: ", e->head.name, "");
      return 1;
    }
  }
  return 0;
}

/* Laminar coefficient of a Darcy-Colebrook duct: the coefficient for which the laminar law
 * gives the Darcy-Weisbach flow at Re 30 with standard air. */
static float dwcLaminar(float L, float Dh, float A, float C) {
  // 5.44875e-4 is 30 x 1.81625e-5, from Re = m Dh / (mu A). A duct with Dh 0.2 and A 0.0314 gives
  // about 8.55e-5 kg/s.
  double mref = 5.44875e-4 * A / Dh;   // kg/s at Re 30, mu 1.81625e-5 Pa s
  double f30 = 64.0 / 30.0;
  double dPref = (L / Dh * f30 + C) * mref * mref / (2.0 * (double)A * A * AF_RHO0);   // Pa
  // Keeps the division below finite when length and loss coefficient are both 0.
  if (dPref < 1e-10) dPref = 1e-10;
  return (float)(mref * AF_MU0 / (dPref * AF_RHO0));
}

// Returns 1 with *s filled, or 0 with *s at its defaults. The leakage becomes a coefficient for a
// 0.65 power law: rate 0.5 at 25 Pa, length 10 and perimeter 1.2 give 0.0005 x 12 / 25^0.65, about
// 7.4e-4.
int duct_lin_coef(const DuctSegment *d, DuctSummary *s) {
  *s = DuctSummary();
  const FlowElement *e = d->elem;
  if (!e) return 0;
  if (e->kind < AFE_DCT_DWC || e->kind > AFE_DCT_PSQ) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid element type ", fmtInt(e->kind), "");
    return 0;
  }
  const DuctTrailer *t = afeDuctTrailer(e);
  if (!t || ductShapeError(e, t)) return 0;
  s->L = d->len;
  s->Dh = t->Dh;
  s->A = t->area;
  s->volume = t->area * d->len;
  if (e->kind == AFE_DCT_DWC) s->lam = dwcLaminar(d->len, t->Dh, t->area, d->sllc);
  // The leakage rate is given in L/s per m2 of duct surface at the reference difference.
  if (t->leakDp > 0.0f)
    s->leak = (float)(t->leakRate * 0.001 * d->len * t->perimeter / pow((double)t->leakDp, 0.65));
  return 1;
}

void duct_lin_all(void) {
  ensureJunctionVectors();
  for (int d = 1; d <= DctLst.count; d++) {
    const DuctSegment *seg = DctLst.vec[d];
    if (!seg) continue;
    DuctSummary s;
    if (!duct_lin_coef(seg, &s)) continue;
    const Junction *ends[2] = {seg->from, seg->to};
    for (const Junction *j : ends) {
      if (!j) continue;
      // The sums are added to what the vectors hold, so a second call without duct_net_free
      // between would double them.
      jctDuctVolume[j->nr] += 0.5f * s.volume;
      // Only junctions with t of 0 collect leakage; the half that falls to a terminal end is not
      // added anywhere.
      if (j->t == 0) jctLeakCoef[j->nr] += 0.5f * s.leak;
    }
  }
}

void duct_link_data(AfLink *link, const DuctSegment *d, const DuctSummary *s) {
  DuctLinkData *dd = static_cast<DuctLinkData *>(af_prep_alloc(sizeof(DuctLinkData), "dd"));
  link->duct = dd;
  float *v = dd->v;
  v[DLD_LEN] = s->L;
  v[DLD_AIN] = v[DLD_AOUT] = s->A;
  v[DLD_SLLC] = d->sllc;
  v[DLD_LEAK] = s->leak;
  v[DLD_LAM] = s->lam;
  link->mult = 1.0;
  // Other kinds stop here with the plain fields and a mult of 1.0; the rest applies to
  // Darcy-Colebrook ducts alone.
  if (!d->elem || d->elem->kind != AFE_DCT_DWC || !(s->Dh > 0.0f)) return;
  const AfeData *ed = afeData(d->elem);
  double e = ed->v[AFE_DWC_RELRGH];
  double f2300 = dwc_friction(e, 2300.0, 0.04);
  double f3500 = dwc_friction(e, 3500.0, 0.04);
  double LD = s->L / s->Dh, C = d->sllc;
  // Between Re 2300 and 3500 friction is taken as a straight line in Re.
  double slope = (f3500 - f2300) / 1200.0;
  v[DLD_BLAM] = (float)((f2300 * LD + C) * 2300.0 * 2300.0);
  v[DLD_BTURB] = (float)((f3500 * LD + C) * 3500.0 * 3500.0);
  // With that line, (f LD + C) Re^2 becomes A3 Re^3 + A2 Re^2. At Re 2300 the slope terms cancel
  // and leave BLAM, and at 3500 the sum equals BTURB, so the pieces meet without a jump.
  v[DLD_A3] = (float)(slope * LD);
  v[DLD_A2] = (float)((f2300 - 2300.0 * slope) * LD + C);
  v[DLD_LASTG] = 5.0f;
  v[DLD_LASTRE] = 2900.0f;
  link->solverState = 0.04f;
  link->mult = 0.02;
}

FlowElement *duct_term_element(const Junction *j) {
  FlowElement *e = static_cast<FlowElement *>(af_prep_alloc(sizeof(FlowElement), "afe"));
  TermElemData *td = static_cast<TermElemData *>(af_prep_alloc(sizeof(TermElemData), "trm"));
  const TerminalData &t = j->term;
  e->head.nr = j->nr;
  snprintf(e->head.name, NAMELEN, "trm%d", (int)j->nr);
  e->kind = AFE_D_TERM;
  e->func = opening_flow;
  e->data = td;
  e->dataSize = (int32_t)sizeof(TermElemData);
  td->Kt = t.Ct;
  td->Kb = t.Cb;
  td->A = t.Ad;
  td->designFlow = t.Qd;
  td->balance = t.balance;
  // Both loss coefficients act in series on the area Ad. A sum or an area not above 0 is reported,
  // and the element is returned without turb and lam being computed.
  float K = t.Ct + t.Cb;
  if (!(K > 0.0f)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid loss coefficient for terminal ", fmtInt(j->nr), "");
    return e;
  }
  if (!(t.Ad > 0.0f)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Duct area must be above 0 for terminal ", fmtInt(j->nr), "");
    return e;
  }
  // From m = A sqrt(2 rho dP / K): Ad 0.01 with K 2 gives turb 0.01.
  td->turb = (float)(t.Ad * sqrt(2.0 / K));
  // Flow at Reynolds number 30 with sqrt(A) as the length (kg/s).
  double mref = 5.44875e-4 * sqrt((double)t.Ad);
  double turb = td->turb;
  double dPref = mref * mref / (turb * turb * AF_RHO0);   // Pa
  if (dPref < 1e-10) dPref = 1e-10;
  // Chosen so that the laminar law gives mref at dPref, the pressure at which the turbulent law
  // gives the same flow.
  td->lam = (float)(mref * AF_MU0 / (dPref * AF_RHO0));
  return e;
}

/* ---- short time step records ---------------------------------------------------- */

template <class T> static void append(T **head, T *item) {
  while (*head) head = &(*head)->next;
  *head = item;
}

static double *speciesVector(const char *tag) {
  // Without contaminants there are no vectors, and the Mf pointers of the lag data are null.
  if (nctm <= 0) return nullptr;
  return static_cast<double *>(af_prep_alloc(sizeof(double) * (size_t)nctm, tag));
}

StsJunction *duct_sts_junction(const Junction *j, AfNode *n) {
  StsJunction *r = static_cast<StsJunction *>(af_prep_alloc(sizeof(StsJunction), "jctn"));
  r->node = n;
  r->terminal = j->t != 0;
  r->network = jctNetwork ? jctNetwork[j->nr] : 0;
  r->nr = j->nr;
  if (!stsDuctLists.byJunction && JctLst.count > 0)
    stsDuctLists.byJunction = alc_v<StsJunction *>(1, JctLst.count, "jctnLst");
  if (stsDuctLists.byJunction) stsDuctLists.byJunction[j->nr] = r;
  append(&stsDuctLists.junctions, r);
  return r;
}

static StsJunction *junctionRecord(const Junction *j) {
  // Null for a missing junction, a number out of range, or no junction record made yet.
  if (!j || !stsDuctLists.byJunction || j->nr < 1 || j->nr > stsDuctLists.byJunction.hi) return nullptr;
  return stsDuctLists.byJunction[j->nr];
}

StsDuct *duct_sts_duct(const DuctSegment *d, AfLink *link, const DuctSummary *s) {
  StsDuct *r = static_cast<StsDuct *>(af_prep_alloc(sizeof(StsDuct), "duct"));
  LagData *g = static_cast<LagData *>(af_prep_alloc(sizeof(LagData), "lagdata"));
  g->Mf = speciesVector("Mf");
  g->Mf0 = speciesVector("Mf0");
  g->MfL = speciesVector("MfL");
  g->L = s->L;
  g->Dh = s->Dh;
  g->A = s->A;
  g->seg = d->nr;
  r->lag = g;
  r->n = junctionRecord(d->from);
  r->m = junctionRecord(d->to);
  r->link = link;
  r->nr = d->nr;
  // Both ends of a segment lie in the same network, so the from end decides; without its record
  // the number is 0.
  r->network = r->n ? r->n->network : 0;
  append(&stsDuctLists.ducts, r);
  return r;
}

StsDuctEnd *duct_sts_end(const Junction *j, AfLink *link, int leak) {
  StsDuctEnd *r = static_cast<StsDuctEnd *>(af_prep_alloc(sizeof(StsDuctEnd), leak ? "leak" : "term"));
  r->jct = junctionRecord(j);
  r->zone = link ? link->to : nullptr;
  r->link = link;
  r->nr = j->nr;
  // leak selects the list as well as the allocation tag: non-zero goes to leaks, 0 to terminals.
  append(leak ? &stsDuctLists.leaks : &stsDuctLists.terminals, r);
  return r;
}
