// af-net: what preparation builds beside the node and link lists and every module reads: the
// network's pool, the item maps, the mass-fraction tables, the shared words and the links of
// each simple AHS, and the nodes' gage pressures derived from the records. The builder is af-prep.
#include "af-net.h"

#include <cmath>

#include "prj-read.h"
#include "run-state.h"

unsigned stepChangesForced = 0;
AfSkipCounts afSkipCounts = {};

float afConstOne = 1.0f;
float afZeroWord = 0.0f;

IdxVec<AfNode *> afZoneNodes;
IdxVec<AfNode *> afJctNodes;
IdxVec<AfLink *> afPathLinks;
IdxVec<AfLink *> afDuctLinks;
IdxVec<AfLink *> afTermLinks;

IdxMat<double> MfZone, MfZone0, MfJct, MfJct0;
IdxVec<float> aCC0;
int prepH2O = -1;
float prepHumidityRatio = 0.0f;
int prepErrors = 0;

int prepStsCellCount = 0;

AfCfdBoundary *afCfdBoundaries = nullptr;
int afCfdBoundaryCount = 0;

/* The network's pool and the AHS link sets; af_net_free returns them to their start. */
struct NetState {
  BlockPool *pool;      // "af-block": nodes, links, built-in elements
  size_t blockSize;     // bytes per "af-block" block, set for the network
  /* Supply and return paths of every simple AHS (counted heap: their number is the
   * project's, not bounded by a pool block). */
  AhsLinkSet *ahsSets;
  int ahsSetCount;
};
static const NetState netAtStart = {nullptr, 32000, nullptr, 0};
static NetState ns = netAtStart;

static void ahsSetsFree(void);

RunControl *prepRc(void) { return simRc ? simRc : &PrjRunControl; }

void *af_prep_alloc(size_t n, const char *tag) {
  if (!ns.pool) ns.pool = blk_new(ns.blockSize, "af-block");
  return blk_alc_any(&ns.pool, n, tag);
}

void af_net_block_size(size_t bytes) { ns.blockSize = bytes; }

void af_net_free(void) {
  afZoneNodes = free_v(afZoneNodes, "ZnNodes");
  afJctNodes = free_v(afJctNodes, "JctNodes");
  afPathLinks = free_v(afPathLinks, "PthLinks");
  afDuctLinks = free_v(afDuctLinks, "DctLinks");
  afTermLinks = free_v(afTermLinks, "TrmLinks");
  MfZone = free_m(MfZone, "MfZone");
  MfZone0 = free_m(MfZone0, "MfZone0");
  MfJct = free_m(MfJct, "MfJct");
  MfJct0 = free_m(MfJct0, "MfJct0");
  aCC0 = free_v(aCC0, "aCC0");
  if (ns.pool) ns.pool = blk_free(ns.pool, "af-block");
  afNodeList = afAmbient = nullptr;
  afLinkList = nullptr;
  afNodeCount = afLinkCount = 0;
  afCfdBoundaries = nullptr;   // the coupling's storage: only forgotten with the links it names
  afCfdBoundaryCount = 0;
  ahsSetsFree();
  ns = netAtStart;
  prepStsCellCount = 0;
  prepH2O = -1;
  prepHumidityRatio = 0.0f;
  prepErrors = 0;
}

AfNode *af_zone_node(const Zone *z) {
  if (!z) return nullptr;
  if (z == &AmbientZone) return afAmbient;
  if (!afZoneNodes || z->nr < afZoneNodes.lo || z->nr > afZoneNodes.hi) return nullptr;
  return afZoneNodes[z->nr];
}

/* ---- simple AHS link sets ---------------------------------------------------------- */

static void ahsSetsFree(void) {
  for (int i = 0; i < ns.ahsSetCount; i++)
    if (ns.ahsSets[i].links) free_e(ns.ahsSets[i].links, sizeof(AfLink *) * (size_t)(ns.ahsSets[i].nSupply + ns.ahsSets[i].nReturn));
  if (ns.ahsSets) free_e(ns.ahsSets, sizeof(AhsLinkSet) * (size_t)ns.ahsSetCount);
  ns.ahsSets = nullptr;
  ns.ahsSetCount = 0;
}

/* A supply path leaves the supply node for its zone; a return path enters the return node. */
static bool ahsSupplyOf(const AfLink *L, const AfNode *sup) { return (L->flags & AFL_AHS_SR) && L->from == sup; }
static bool ahsReturnOf(const AfLink *L, const AfNode *ret) { return (L->flags & AFL_AHS_SR) && L->to == ret; }

int ahs_collect_links(void) {
  ahsSetsFree();
  int n = 0;
  for (const AfLink *L = afLinkList; L; L = L->next)
    if (L->flags & AFL_AHS_REC) n++;
  if (n == 0) return 0;
  ns.ahsSets = static_cast<AhsLinkSet *>(alc_e(sizeof(AhsLinkSet) * (size_t)n, "ahs-sets"));
  ns.ahsSetCount = n;
  int k = 0;
  for (AfLink *R = afLinkList; R; R = R->next) {
    if (!(R->flags & AFL_AHS_REC)) continue;
    AhsLinkSet *s = &ns.ahsSets[k++];
    s->supply = R->to;
    s->ret = R->from;
    s->recirc = R;
    for (const AfLink *L = afLinkList; L; L = L->next) {
      if (ahsSupplyOf(L, s->supply)) s->nSupply++;
      if (ahsReturnOf(L, s->ret)) s->nReturn++;
    }
    if (s->nSupply + s->nReturn == 0) continue;
    s->links = static_cast<AfLink **>(alc_e(sizeof(AfLink *) * (size_t)(s->nSupply + s->nReturn), "ahs-links"));
    int i = 0, j = s->nSupply;
    for (AfLink *L = afLinkList; L; L = L->next) {
      if (ahsSupplyOf(L, s->supply)) s->links[i++] = L;
      if (ahsReturnOf(L, s->ret)) s->links[j++] = L;
    }
  }
  return n;
}

const AhsLinkSet *ahs_link_set(const AfNode *sup, const AfNode *ret) {
  for (int i = 0; i < ns.ahsSetCount; i++) {
    const AhsLinkSet *s = &ns.ahsSets[i];
    if ((!sup || s->supply == sup) && (!ret || s->ret == ret)) return s;
  }
  return nullptr;
}

/* What the gage pressures were last made from besides the nodes' pressures and densities
 * (the airflow state, which the step's changes tell) and their fixed heights. */
struct GageInputs {
  const AfNode *ambient;
  double g, Pb, rho, R, T;
  int stackD;
};
static GageInputs gageLast = {};
static StepSeen gageSeen;

static bool sameInputs(const GageInputs &a, const GageInputs &b) {
  return a.ambient == b.ambient && af_same_bits(a.g, b.g) && af_same_bits(a.Pb, b.Pb) && af_same_bits(a.rho, b.rho) &&
         af_same_bits(a.R, b.R) && af_same_bits(a.T, b.T) && a.stackD == b.stackD;
}

unsigned af_gage_pressure(const StepChanges &ch) {
  double g = afSim.grav, Pb = afSim.Pb;
  const AfNode *a = afAmbient;
  GageInputs now = {a, g, Pb, a ? a->rho : 0.0, a ? a->R : 0.0, a ? a->T : 0.0, afSim.stackD};
  // Their own moves are not among what they are made of.
  if (step_still_holds(gageSeen, ch, STEP_STATE & ~STEP_GAGE) && sameInputs(now, gageLast)) {
    afSkipCounts.gage++;
    return 0;
  }
  bool moved = false;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (n == afAmbient) {
      if (!af_same_bits(0.0f, n->Pgage)) moved = true;
      n->Pgage = 0.0f;
      continue;
    }
    double gage;
    if (n->insideZone && n->zoneNode) {
      const AfNode *z = n->zoneNode;
      gage = (n->height - z->height) * g * z->rho + (n->P - z->P);
    } else {
      double zl = n->level ? n->level->refHt : 0.0, rhoL, Pl;
      if (!afSim.stackD || !a) {
        rhoL = a ? a->rho : 0.0;
        Pl = -g * rhoL * zl;
      } else {
        double E = exp(-zl * g / (a->R * a->T));
        Pl = E * Pb - Pb;
        rhoL = E * Pb / (a->R * a->T);
      }
      gage = (n->height - zl) * g * rhoL + (n->P - Pl);
    }
    // A gage pressure that moved is a change the extremes must see.
    float Pg = (float)gage;
    if (!af_same_bits(Pg, n->Pgage)) moved = true;
    n->Pgage = Pg;
  }
  gageLast = now;
  return moved ? STEP_GAGE : 0u;
}
