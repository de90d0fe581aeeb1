// source-sink-models: generation and removal of each source/sink kind, the sink stores'
// coupling terms, occupant generation over the occupancy schedules, and the totals.
#include "source-sink-models.h"

#include <cmath>
#include <unordered_map>

#include "af-net.h"
#include "error-trap.h"
#include "kind-tables.h"
#include "prj-read.h"
#include "run-state.h"
#include "schedules.h"
#include "sparse-index.h"
#include "sts-cells.h"

int css_elapsed(int day, int time) {
  int now = simClock._dayofy;
  int d = simClock._stepEndTime - time;
  if (now > day) return (now - day) * 86400 + d;
  if (now < day) return (now - day + 365) * 86400 + d;
  return d;
}

/* ---- state records beside the list members ----------------------------------------- */

/* The network's list records carry no model state; each member gets its record here on first
 * use, found by the member's address (the lists live unchanged for the whole run). */
struct StateSlot {
  void *record;
  size_t size;
};
// Never destroyed: a run that ends through finish (exit) mid-run still holds its records
// here, and the table must outlive the static destructors that run before the process ends.
static std::unordered_map<const void *, StateSlot> &stateMap = *new std::unordered_map<const void *, StateSlot>;

static int speciesIndex(const Species *s) {
  for (int k = 0; k < nctm; k++)
    if (Ctm[k] == s) return k;
  return -1;
}

/* The element's species, -1 for none simulated. */
static int elementSpecies(const SourceSinkElement *e) {
  return !e ? -1 : e->spcsIdx >= 0 && e->spcsIdx < nctm ? e->spcsIdx : speciesIndex(e->spcs);
}

static int memberSpecies(const SourceSinkElement *e, const char *what) {
  int k = elementSpecies(e);
  if (k < 0)
    errorReport(FATAL, __FILE__, __LINE__, what, " of a contaminant that is not simulated: ",
                e ? e->head.name : "?", "");
  return k;
}

static const float *kindData(const SourceSinkElement *e) {
  static const float none[CSE_MAXFLOAT] = {0.0f, 0.0f, 0.0f, 0.0f};
  return e && e->data ? static_cast<const CseParams *>(e->data)->f : none;
}

template <class T> static T *lookup(const void *key, bool *made) {
  auto it = stateMap.find(key);
  *made = it == stateMap.end();
  if (!*made) return static_cast<T *>(it->second.record);
  T *s = static_cast<T *>(alc_e(sizeof(T), "css_state"));
  stateMap[key] = StateSlot{s, sizeof(T)};
  return s;
}

CssState *css_state(CssSim *c) {
  bool made;
  CssState *s = lookup<CssState>(c, &made);
  if (made) {
    const SourceSinkElement *e = c->ss ? c->ss->elem : nullptr;
    s->sim = c;
    s->kd = kindData(e);
    s->kind = e ? e->kind : -1;
    s->species = memberSpecies(e, "Source/sink");
  }
  return s;
}

CssStore *css_bls_store(const BlsNode *b) {
  bool made;
  CssStore *s = lookup<CssStore>(b, &made);
  if (made) {
    s->species = memberSpecies(b->elem, "Boundary layer sink");
    s->mass = b->mass;
    if (!(kindData(b->elem)[2] > 0.0f))
      errorReport(FATAL, __FILE__, __LINE__, "Partition coefficient must be above 0: ",
                  b->elem ? b->elem->head.name : "?", "");
  }
  return s;
}

CssStore *css_dvr_store(const DvrNode *d) {
  bool made;
  CssStore *s = lookup<CssStore>(d, &made);
  if (made) {
    s->species = memberSpecies(d->elem, "Deposition sink");
    s->mass = (double)kindData(d->elem)[2] * d->mult;
  }
  return s;
}

OccState *css_occ_state(const OccGenSim *o) {
  bool made;
  OccState *s = lookup<OccState>(o, &made);
  if (made) {
    s->species = o->gen ? speciesIndex(o->gen->spcs) : -1;
    if (s->species < 0) errorReport(FATAL, __FILE__, __LINE__, "Occupant generation of a contaminant that is not simulated", "");
  }
  return s;
}

void css_free(void) {
  for (auto &kv : stateMap) free_e(kv.second.record, kv.second.size);
  stateMap.clear();
}

/* ---- models ----------------------------------------------------------------------- */

static double multValue(const CssState *s) {
  const float *v = s->sim->multValue;
  return v ? *v : 1.0;
}
static double multOf(const CssState *s) { return s->sim->ss ? s->sim->ss->mult : 1.0; }
static const AfNode *zoneOf(const CssState *s) { return s->sim->node; }

static void startNow(CssState *s) {
  s->started = 1;
  s->startDay = simClock._dayofy;
  s->startTime = simClock._stepEndTime;
}


static void ccf_model(CssState *s) {
  double sm = multValue(s) * multOf(s);
  s->G = s->kd[0] * sm;
  s->R = s->kd[1] * sm;
}

static void cut_model(CssState *s) {
  double sm = multValue(s) * multOf(s);
  float Cc = s->kd[1];
  // At a cutoff of 0 the zone is always at or above it: the source is off.
  if (!(Cc > 0.0f)) {
    s->G = s->R = 0.0;
    return;
  }
  s->G = s->kd[0] * sm;
  s->R = s->kd[0] / Cc * sm;
}

static void prs_model(CssState *s) {
  double dp = zoneOf(s)->Pgage;   // Pa, relative to the ambient at the zone's height
  s->R = 0.0;
  s->G = dp < 0.0 ? s->kd[0] * multValue(s) * multOf(s) * pow(-dp, (double)s->kd[1]) : 0.0;
}

static void dvs_model(CssState *s) {
  s->G = 0.0;
  s->R = (double)s->kd[0] * zoneOf(s)->rho * s->kd[1] * multOf(s) * multValue(s);
}

static void drs_model(CssState *s) {
  s->G = 0.0;
  s->R = (double)s->kd[0] * zoneOf(s)->volume * zoneOf(s)->rho * multOf(s) * multValue(s);
}

static void eds_model(CssState *s) {
  double v = multValue(s);
  s->G = 0.0;
  if (v <= 0.0) {
    s->started = 0;
  } else if (!s->started) {
    startNow(s);
    s->G0 = v * s->kd[0] * multOf(s);
  }
  if (s->G0 > 0.0) s->G = s->G0 * exp(-(double)s->kd[1] * css_elapsed(s->startDay, s->startTime));
}

static void brs_model(CssState *s, float dt) {
  double v = multValue(s);
  s->G = s->R = 0.0;
  if (!s->started) {
    // A steady solve (dt 0) has no step to spread the mass over; starting there would leave
    // the release step behind and lose Mb, so the burst waits for the first step.
    if (v <= 0.0 || !(dt > 0.0f)) return;
    startNow(s);
  }
  if (css_elapsed(s->startDay, s->startTime) == 0) s->G = s->kd[0] * v * multOf(s) * (1.0f / dt);
  if (v == 0.0) s->started = 0;
}

static void plm_model(CssState *s) {
  double a = s->kd[0], b = s->kd[1], tm = s->kd[2];
  s->G = s->R = 0.0;
  if (!s->started) {
    if (multValue(s) <= 0.0) return;
    startNow(s);
    // The power law has no finite value at t = 0: a model time below 1 s holds the value
    // at 1 s until then.
    double th = (tm >= 1.0 ? tm : 1.0) / 3600.0;
    s->G0 = a * pow(th, -b);
  }
  double t = css_elapsed(s->startDay, s->startTime);
  s->G = multOf(s) * (t <= tm || t < 1.0 ? s->G0 : a * pow(t / 3600.0, -b));
}

static void pkm_model(CssState *s) {
  s->G = s->R = 0.0;
  if (!s->started) {
    if (multValue(s) > 0.0) startNow(s);
    return;
  }
  double t = css_elapsed(s->startDay, s->startTime);
  if (t <= 0.0) return;   // the log-normal peak is 0 at its start
  // No peak time: nothing to emit (and no log of 0, which the Windows math hook ends a run on).
  if (!(s->kd[2] > 0.0f)) return;
  double z = log(t * s->kd[2]) * s->kd[1];   // kd: Gp, 1/s_fit, 1/tp
  if (!std::isfinite(z)) return;             // no peak time or width: nothing to emit
  s->G = multOf(s) * s->kd[0] * exp(-0.5 * z * z);
}

static bool decayStart(CssState *s) {
  if (!s->started) {
    if (multValue(s) <= 0.0) {
      s->G = s->R = 0.0;
      return false;
    }
    startNow(s);
  }
  s->R = 0.0;
  return true;
}

static void sxd_model(CssState *s) {
  if (!decayStart(s)) return;
  double t = css_elapsed(s->startDay, s->startTime) / 3600.0;   // h
  s->G = s->kd[0] * exp(-(double)s->kd[1] * t) * multOf(s) / 3.6e9;   // mg/h -> kg/s
}

static void dxd_model(CssState *s) {
  if (!decayStart(s)) return;
  double t = css_elapsed(s->startDay, s->startTime) / 3600.0;
  s->G = (s->kd[0] * exp(-(double)s->kd[1] * t) + s->kd[2] * exp(-(double)s->kd[3] * t)) * multOf(s) / 3.6e9;
}

void css_none(CssSim *, float) {}
void css_ccf(CssSim *c, float) { ccf_model(css_state(c)); }
void css_cut(CssSim *c, float) { cut_model(css_state(c)); }
void css_prs(CssSim *c, float) { prs_model(css_state(c)); }
void css_dvs(CssSim *c, float) { dvs_model(css_state(c)); }
void css_drs(CssSim *c, float) { drs_model(css_state(c)); }
void css_eds(CssSim *c, float) { eds_model(css_state(c)); }
void css_brs(CssSim *c, float dt) { brs_model(css_state(c), dt); }
void css_plm(CssSim *c, float) { plm_model(css_state(c)); }
void css_pkm(CssSim *c, float) { pkm_model(css_state(c)); }
void css_sxd(CssSim *c, float) { sxd_model(css_state(c)); }
void css_dxd(CssSim *c, float) { dxd_model(css_state(c)); }

void css_model(CssSim *c, float dt) {
  int kind = c->ss && c->ss->elem ? c->ss->elem->kind : -1;
  CssModelFunc m = kind >= 0 && kind < CSE_KINDS ? CssModelTable[kind] : nullptr;
  if (!m) {
    errorReportf(FATAL, __FILE__, __LINE__, "Invalid source/sink type: %d", kind);
    return;
  }
  m(c, dt);
}

/* ---- occupancy ---------------------------------------------------------------------- */


/* Calls add(node, length in s, point) for each interval of the step of dt seconds ending at
 * the run clock's step end in the exposure's occupancy schedule of the current day type
 * (point: the schedule point that starts it); a steady solve (dt 0) counts the zone occupied
 * at the step end for one second. Intervals without a zone are skipped. */
template <class F> static void walkOccupancyPoints(const OccGenSim *o, OccState *st, float dt, F add) {
  const Exposure *x = o->exposure;
  const OccupancySchedule *os = x ? x->osch[schedDayType] : nullptr;
  if (!os || os->npts < 1) return;
  float end = (float)simClock._stepEndTime;
  float t = end - dt;
  if (!(dt > 0.0f)) t = end - 1.0f;
  AfNode *const *nodes = occ_sched_nodes(os);
  if (!nodes) return;
  while (t < end) {
    float d = time_list_advance(&st->cursor, &t, end, os->time, os->npts);
    if (!(d > 0.0f)) break;
    AfNode *n = st->cursor >= 0 && st->cursor < os->npts ? nodes[st->cursor] : nullptr;
    if (n) add(n, d, st->cursor);
  }
}
template <class F> static void walkOccupancy(const OccGenSim *o, OccState *st, float dt, F add) {
  walkOccupancyPoints(o, st, dt, [&](AfNode *n, float d, int) { add(n, d); });
}

static double occRate(const OccGenSim *o) {
  double v = o->multValue ? *o->multValue : 1.0;
  return v * (o->gen ? o->gen->rate : 0.0f) * (o->exposure ? o->exposure->mult : 0.0f);
}

/* ---- assembly ------------------------------------------------------------------------ */

static bool nonTrace(int k) { return k >= 0 && k < nctm && Ctm[k] && Ctm[k]->t; }

/* Where the assembly under way records the entries its terms go to (css_assemble's touched). */
static CssTouched *touchedNow = nullptr;

static void addK(const IdxVec<double> &K, const IdxVec<int> &ija, int row, int col, double v) {
  if (!K || row <= 0 || col <= 0) return;
  if (touchedNow) {
    int p = row == col ? row : sa_find(ija, row, col);
    if (p > 0) {
      K[p] += v;
      touchedNow->k.push_back(p);
      return;
    }
  }
  mf_add_at(K, ija, row, col, v);   // reports a missing entry
}

static void addE(const IdxVec<double> &e, int row, double v) {
  if (!e || row <= 0) return;
  e[row] += v;
  if (touchedNow) touchedNow->e.push_back(row);
}

/* A node's net source rate gains v; the node is listed for the next assembly's clearing. */
static void addSourceFlow(AfNode *n, double v) {
  n->sourceFlow += v;
  cssLists.sourceFlowNodes.push_back(n);
}

/* Boundary-layer coefficients: d, the zone-to-film transfer (kg/s), and d/kp, the release. */
static void blsCoefficients(const BlsNode *b, CssStore *st) {
  const float *kd = kindData(b->elem);   // h, rho_f, kp, ms
  double s = b->multValue ? *b->multValue : 1.0;
  double d = s * kd[0] * kd[1] * b->mult;
  st->removal = d;
  st->release = d / kd[2];
}

static void dvrCoefficients(const DvrNode *v, CssStore *st) {
  const float *kd = kindData(v->elem);   // vd, r, Ad, Ar
  double s = v->multValue ? *v->multValue : 1.0;
  st->removal = (double)kd[0] * kd[2] * v->mult * (v->zone ? v->zone->rho : 0.0);
  st->release = (double)kd[1] * kd[3] * s;
}

/* A sink store's exchange with its zone (kg/s): removal from the zone into the store and
 * release back from the store's value C. A non-trace species' net exchange also goes into
 * the zone's source flow, as the airflow balance counts it. */
static void storeTerms(const IdxVec<double> &K, const IdxVec<int> &ija, const CssStore *st, AfNode *zone,
                       double C) {
  int z = st->zoneEqn, o = st->eqn;
  addK(K, ija, z, z, -st->removal);
  addK(K, ija, z, o, st->release);
  addK(K, ija, o, o, -st->release);
  addK(K, ija, o, z, st->removal);
  if (nonTrace(st->species) && zone) addSourceFlow(zone, C * st->release - zone->Mf[st->species] * st->removal);
}

/* A pressure-driven source reads its zone's gage pressure, derived from the node pressures.
 * The steady initialisation fills the contaminant systems before it derives them, and the
 * start value (0 Pa) would switch such a source off in a steady run and in the first step of
 * a transient one; so they are derived here from the pressures in hand (they only depend on
 * those and on the ambient). */
static void gagePressuresForPrs(const CssSim *list) {
  for (const CssSim *c = list; c; c = c->next) {
    int kind = c->ss && c->ss->elem ? c->ss->elem->kind : -1;
    if (kind >= 0 && kind < CSE_KINDS && CssModelTable[kind] == css_prs) {
      af_gage_pressure();
      return;
    }
  }
}

/* The nodes' net air sources start every assembly from 0. Only non-trace species add to
 * them, and every node one added to since the last clearing is listed: the others are 0
 * (as they were made, or cleared), so only the listed ones are cleared, and the zones of
 * this assembly's non-trace sources and stores. */
static void clearSourceFlows(const CssSet &set) {
  for (AfNode *n : cssLists.sourceFlowNodes) n->sourceFlow = 0.0;
  cssLists.sourceFlowNodes.clear();
  for (const CssSim *c = set.sources; c; c = c->next)
    if (c->node && c->ss && nonTrace(elementSpecies(c->ss->elem))) c->node->sourceFlow = 0.0;
  for (const BlsNode *b = set.bls; b; b = b->next)
    if (b->zone && nonTrace(elementSpecies(b->elem))) b->zone->sourceFlow = 0.0;
  for (const DvrNode *v = set.dvr; v; v = v->next)
    if (v->zone && nonTrace(elementSpecies(v->elem))) v->zone->sourceFlow = 0.0;
}

/* Runs a source's model; its state, or null for an instance without a zone. */
static CssState *runSource(CssSim *c, float dt) {
  css_model(c, dt);
  return c->node ? css_state(c) : nullptr;
}

void css_assemble(const IdxVec<double> &K, const IdxVec<int> &ija, const IdxVec<double> &e, const CssSet &set,
                  float step, CssTouched *touched) {
  struct Recording {
    explicit Recording(CssTouched *t) {
      touchedNow = t;
      if (t) t->k.clear(), t->e.clear();
    }
    ~Recording() { touchedNow = nullptr; }
  } recording(touched);
  clearSourceFlows(set);
  gagePressuresForPrs(set.sources);
  for (CssSim *c = set.sources; c; c = c->next) {
    CssState *s = runSource(c, step);
    if (!s) continue;
    AfNode *z = c->node;
    int eq = z->speciesEqn ? z->speciesEqn[s->species] : 0;
    addE(e, eq, s->G);
    addK(K, ija, eq, eq, -s->R);
    if (nonTrace(s->species)) addSourceFlow(z, s->G - z->Mf[s->species] * s->R);
  }
  for (BlsNode *b = set.bls; b; b = b->next) {
    CssStore *st = css_bls_store(b);
    blsCoefficients(b, st);
    storeTerms(K, ija, st, b->zone, b->C);
  }
  for (DvrNode *v = set.dvr; v; v = v->next) {
    CssStore *st = css_dvr_store(v);
    dvrCoefficients(v, st);
    storeTerms(K, ija, st, v->zone, v->C);
  }
  for (OccGenSim *o = set.occ; o; o = o->next) {
    OccState *st = css_occ_state(o);
    st->Go = occRate(o);
    float span = step > 0.0f ? step : 1.0f;
    int k = st->species;
    walkOccupancy(o, st, step, [&](AfNode *n, float d) {
      double g = d * st->Go / span;   // kg/s
      addE(e, n->speciesEqn ? n->speciesEqn[k] : 0, g);
      if (nonTrace(k)) addSourceFlow(n, g);
    });
  }
}

/* ---- short time step ------------------------------------------------------------------- */

/* Calls add(cell, weight) for each cell of the box lo..hi in zone n: the zone's record with
 * weight 1, or the cells of a one-dimensional zone's range with 1/count each. */
template <class F> static void eachCell(AfNode *n, const float lo[3], const float hi[3], int item, F add) {
  StsRange r = sts_range(n, lo, hi, "Source", item);
  if (!r.first || r.count <= 0) return;
  double w = 1.0 / r.count;
  StsCell *c = r.first;
  for (int i = 0; i < r.count && c; i++, c = c->next) add(c, w);
}

/* The occupancy walk of the step with the record each interval's point lies in (a cell of
 * a one-dimensional zone). */
template <class F> static void walkOccupancyCells(const OccGenSim *o, OccState *st, float dt, F add) {
  const OccupancySchedule *os = o->exposure ? o->exposure->osch[schedDayType] : nullptr;
  walkOccupancyPoints(o, st, dt, [&](AfNode *n, float d, int p) {
    StsCell *c = n->cdzn ? &n->cdzn->cells[os && os->cell ? os->cell[p] : 0] : static_cast<StsCell *>(n->stsCell);
    if (c) add(n, c, d);
  });
}

void css_assemble_sts(const CssSet &set, float step) {
  double dt = step;
  clearSourceFlows(set);
  gagePressuresForPrs(set.sources);
  for (CssSim *c = set.sources; c; c = c->next) {
    CssState *s = runSource(c, step);
    if (!s) continue;
    AfNode *z = c->node;
    const SourceSink *ss = c->ss;
    int k = s->species;
    float lo[3] = {ss ? ss->Xmin : 0.0f, ss ? ss->Ymin : 0.0f, ss ? ss->Hmin : 0.0f};
    float hi[3] = {ss ? ss->Xmax : 0.0f, ss ? ss->Ymax : 0.0f, ss ? ss->Hmax : 0.0f};
    eachCell(z, lo, hi, ss ? ss->nr : 0, [&](StsCell *cell, double w) {
      cell->sFMf[k] += (s->G - cell->Mf[k] * s->R) * w;
      s->released += dt * s->G * w;
      s->removed += cell->Mf[k] * s->R * dt * w;
    });
    if (nonTrace(k)) addSourceFlow(z, s->G - z->Mf[k] * s->R);
  }
  for (BlsNode *b = set.bls; b; b = b->next) {
    CssStore *st = css_bls_store(b);
    blsCoefficients(b, st);
    int k = st->species;
    double S = 0.0;
    eachCell(b->zone, b->loc, b->loc + 3, b->ssNr, [&](StsCell *cell, double w) {
      double x = (b->C * st->release - cell->Mf[k] * st->removal) * w;
      cell->sFMf[k] += x;
      S += x;
    });
    if (st->mass > 0.0) b->C -= dt * S / st->mass;
    if (nonTrace(k) && b->zone) addSourceFlow(b->zone, S);
    if (S >= 0.0)
      st->released += dt * S;
    else
      st->removed -= dt * S;
  }
  for (DvrNode *v = set.dvr; v; v = v->next) {
    CssStore *st = css_dvr_store(v);
    dvrCoefficients(v, st);
    int k = st->species;
    double S = 0.0, Sf = 0.0, Sg = 0.0, W = 0.0;
    eachCell(v->zone, v->loc, v->loc + 3, v->ssNr, [&](StsCell *cell, double w) {
      double f = st->release * v->C, g = cell->Mf[k] * st->removal;
      cell->sFMf[k] += w * (f - g);
      S += f - g;
      Sf += f;
      Sg += g;
      W = w;
    });
    if (st->mass > 0.0) v->C -= W * dt * S / st->mass;
    if (nonTrace(k) && v->zone) addSourceFlow(v->zone, W * S);
    st->removed += W * dt * Sg;
    st->released += W * dt * Sf;
  }
  for (OccGenSim *o = set.occ; o; o = o->next) {
    OccState *st = css_occ_state(o);
    st->Go = occRate(o);
    int k = st->species;
    walkOccupancyCells(o, st, step, [&](AfNode *n, StsCell *cell, float d) {
      double g = d * st->Go / dt;   // kg/s
      cell->sFMf[k] += g;
      if (n->flags & AFN_VARC) st->released += d * st->Go;
      if (nonTrace(k)) addSourceFlow(n, g);
    });
  }
}

void css_accumulate(const CssSet &set, float dt) {
  for (CssSim *c = set.sources; c; c = c->next) {
    CssState *s = css_state(c);
    s->released += s->G * dt;
    if (c->node) s->removed += c->node->Mf[s->species] * s->R * dt;
  }
  for (BlsNode *b = set.bls; b; b = b->next) {
    CssStore *st = css_bls_store(b);
    st->released += b->C * st->release * dt;
    if (b->zone) st->removed += b->zone->Mf[st->species] * st->removal * dt;
  }
  for (DvrNode *v = set.dvr; v; v = v->next) {
    CssStore *st = css_dvr_store(v);
    st->released += v->C * st->release * dt;
    if (v->zone) st->removed += v->zone->Mf[st->species] * st->removal * dt;
  }
  for (OccGenSim *o = set.occ; o; o = o->next) {
    OccState *st = css_occ_state(o);
    walkOccupancy(o, st, dt, [&](AfNode *n, float d) {
      if (n->flags & AFN_VARC) st->released += d * st->Go;
    });
  }
}
