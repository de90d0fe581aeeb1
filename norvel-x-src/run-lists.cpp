// run-lists: preparation steps that do not build the airflow network: run-control state,
// ambient water vapour, schedules in use, source/sink and sink-node lists, occupant
// bindings, and the adjustments each airflow run type makes to the run control and nodes.
#include "run-lists.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "af-net.h"
#include "error-trap.h"
#include "prj-read.h"
#include "run-mode.h"

// Turns the run control and the project's schedule, source and occupant records into the globals
// and linked lists that a run reads. The steps depend on order: prep_sim_state allocates the
// schedule values that bound multipliers may point into, prep_css_bind builds one chain of source
// instances, and prep_css_lists then takes that chain apart into solver lists. prep_run_mode comes
// last, because the list builders decode the solver from the run control it rewrites, and a flow
// test empties lists already built.
IdxVec<float> WshValue;
IdxVec<DaySchedule *> DshInUse;
IdxVec<WeekSchedule *> WshInUse;
int dshInUseCount = 0, wshInUseCount = 0;
CssLists cssLists;
OccLists occLists;
int prepDayType = 0;

enum { CSE_BLS = 4, CSE_DVR = 8 };

// Pointers obtained from sched_value_ref die with WshValue here, so no bound multiplier may be
// read afterwards.
void run_lists_free(void) {
  WshValue = free_v(WshValue, "WshValue");
  DshInUse = free_v(DshInUse, "DshInUse");
  WshInUse = free_v(WshInUse, "WshInUse");
  dshInUseCount = wshInUseCount = 0;
  cssLists = CssLists();   // records live in the preparation pool
  occLists = OccLists();
}

// Returns an address, not a value, so a multiplier bound once follows each later write to
// WshValue. A null schedule gives null without an error.
float *sched_value_ref(const WeekSchedule *w) {
  if (!w) return nullptr;
  // The bounds are tested before the number indexes WshLst.vec. The last test compares addresses:
  // a record whose number is in range but which is not the one held in that slot is refused too.
  if (!WshValue || !WshLst.vec || w->head.nr < WshValue.lo || w->head.nr > WshValue.hi || WshLst.vec[w->head.nr] != w) {
    errorReport(FATAL, __FILE__, __LINE__, "Week schedule is not in the schedule list: ", w->head.name, "");
    return nullptr;
  }
  return &WshValue[w->head.nr];
}

/* ---- simulation state and ambient humidity ------------------------------------------ */

void prep_sim_state(void) {
  RunControl *rc = prepRc();
  prepDayType = rc->ssWeather.day;
  AmbientZone.T0 = rc->ssWeather.Ta;
  AmbientZone.P0 = (float)rc->Pb;
  afSim.Pb = rc->Pb;   // read in double: a float would move it by up to 4 mPa
  afSim.Ws = rc->ssWeather.Ws;
  afSim.Wd = rc->ssWeather.Wd;
  // A zero or negative gravity in the run control leaves the value afSim already holds.
  if (rc->grav > 0.0f) afSim.grav = rc->grav;
  afSim.Tadj = rc->Tadj;
  afSim.densZP = rc->densZP;
  afSim.stackD = rc->stackD;
  afSim.wp = rc->wp;
  // Index 0 is a valid species, so -1 stands for no water vapour.
  prepH2O = -1;
  if (WshLst.count > 0) WshValue = alc_v<float>(1, WshLst.count, "WshValue");
}

// Gets the saturation pressure at Ta, scales it by rh to the vapour pressure Pw, and relates Pw to
// the remaining dry-air pressure. At 293.15 K, 101325 Pa and rh 0.5, Pws is about 2339 Pa and Pw
// about 1169 Pa, so W = 0.62472 * 1169 / 100156, about 0.0073.
float humidity_ratio(float Ta, float Pb, float rh) {
  double T = Ta;
  // Out-of-range input is reported with the caller's Ta, then the calculation goes on with the
  // limit, so a result still comes back.
  if (T < 203.0) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__, " T < 203: %g", Ta);
    T = 203.0;
  } else if (T > 373.0) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__, " T > 373: %g", Ta);
    T = 373.0;
  }
  double lnPws;
  // Both fits yield the natural logarithm of the pressure in Pa; they are split at the triple
  // point of water.
  if (T < 273.16)   // over ice
    lnPws = 6.3925247 - 5674.5359 / T - 0.009677843 * T + 6.2215701e-7 * T * T + 2.0747825e-9 * T * T * T -
            9.484024e-13 * T * T * T * T + 4.1635019 * log(T);
  else              // over water
    lnPws = 1.3914993 - 5800.2206 / T - 0.048640239 * T + 4.1764768e-5 * T * T - 1.4452093e-8 * T * T * T +
            6.5459673 * log(T);
  float Pws = (float)exp(lnPws);   // Pa
  float Pw = rh * Pws;
  return 0.62472f * Pw / (Pb - Pw);
}

void prep_ambient_mf(void) {
  RunControl *rc = prepRc();
  prepH2O = -1;
  prepHumidityRatio = 0.0f;
  if (nctm <= 0) return;
  aCC0 = alc_v<float>(0, nctm - 1, "aCC0");
  for (int k = 0; k < nctm; k++) {
    aCC0[k] = Ctm[k] ? Ctm[k]->CCdef : 0.0f;
    if (Ctm[k] && strcmp(Ctm[k]->head.name, "H2O") == 0) prepH2O = k;   // the last one wins
  }
  // Written as a negation so that a NaN humidity also stops here. Without a positive humidity, H2O
  // keeps its species default in aCC0 and prepHumidityRatio stays 0.
  if (prepH2O < 0 || !(rc->ssWeather.rh > 0.0f)) return;
  float W = humidity_ratio(rc->ssWeather.Ta, rc->ssWeather.Pb, rc->ssWeather.rh);
  prepHumidityRatio = W;
  // W is per kg of dry air, while aCC0 takes the fraction of the moist air: W = 0.01 becomes 0.01
  // / 1.01, about 0.0099.
  aCC0[prepH2O] = W / (W + 1.0f);
}

/* ---- schedules ------------------------------------------------------------------ */

void prep_schedule_lists(void) {
  // Counts first, then fills vectors of exactly that size. The tests in the counting and filling
  // loops must stay the same, or the fill would run past the end.
  int nd = 0, nw = 0;
  for (int i = 1; i <= DshLst.count; i++) nd += DshLst.vec[i] && DshLst.vec[i]->head.used > 0;
  for (int i = 1; i <= WshLst.count; i++) nw += WshLst.vec[i] && WshLst.vec[i]->head.used > 0;
  // With nothing in use the vector is not allocated, so readers must go by the count.
  if (nd > 0) DshInUse = alc_v<DaySchedule *>(0, nd - 1, "DshInUse");
  if (nw > 0) WshInUse = alc_v<WeekSchedule *>(0, nw - 1, "WshInUse");
  dshInUseCount = wshInUseCount = 0;
  for (int i = 1; i <= DshLst.count; i++)
    if (DshLst.vec[i] && DshLst.vec[i]->head.used > 0) DshInUse[dshInUseCount++] = DshLst.vec[i];
  for (int i = 1; i <= WshLst.count; i++)
    if (WshLst.vec[i] && WshLst.vec[i]->head.used > 0) WshInUse[wshInUseCount++] = WshLst.vec[i];
}

/* ---- source/sink instances -------------------------------------------------------- */

void prep_css_bind(MultBinder bind) {
  cssLists = CssLists();
  // tail points at the link to fill next, which keeps number order and needs no special case for
  // the first record.
  CssSim **tail = &cssLists.instances;
  for (int i = 1; i <= CssLst.count; i++) {
    SourceSink *ss = CssLst.vec[i];
    if (!ss) continue;
    // next is not set in this loop, so the end of the chain relies on the pool handing out zeroed
    // records.
    CssSim *c = static_cast<CssSim *>(af_prep_alloc(sizeof(CssSim), "css"));
    c->ss = ss;
    c->node = af_zone_node(ss->zone);
    bind(&c->multValue, ss->ctrl, ss->cdvf, ss->cdvfName, ss->sched);
    *tail = c;
    tail = &c->next;
    cssLists.instanceCount++;
  }
}

// Inserts at the head and overwrites item->next: instances 1, 2, 3 end up as 3, 2, 1.
template <class T> static void push(T **list, T *item) {
  item->next = *list;
  *list = item;
}

// A missing species counts as trace.
static bool nonTraceSpecies(const Species *s) { return s && s->t; }

/* Fills the fields a boundary-layer and a deposition node share. */
template <class T> static void fillSinkNode(T *n, const CssSim *c) {
  const SourceSink *ss = c->ss;
  n->zone = c->node;
  n->elem = ss->elem;
  // Shares the instance's pointer, so prep_css_bind must have bound it before the node is filled.
  n->multValue = c->multValue;
  n->mult = ss->mult;
  n->C = ss->CC0;
  float loc[6] = {ss->Xmin, ss->Ymin, ss->Hmin, ss->Xmax, ss->Ymax, ss->Hmax};
  memcpy(n->loc, loc, sizeof loc);
  n->spcs = ss->elem ? ss->elem->spcs : nullptr;
  n->cdvf = ss->cdvf;
  n->ssNr = ss->nr;
}

// k counts from 0, so 3 reads the fourth value. A missing element or missing data reads as 0.
static float elementValue(const SourceSinkElement *e, int k) {
  return e && e->data ? static_cast<const CseParams *>(e->data)->f[k] : 0.0f;
}

void prep_css_lists(void) {
  // Before the run-mode adjustments: the solver as the run control holds it.
  bool combined = run_mode_decode(prepRc()).solver != MfSolver::Default;
  // The chain is detached first because push relinks these same records into the solver lists.
  // From here on instanceCount counts only the ordinary sources kept.
  CssSim *c = cssLists.instances;
  cssLists.instances = nullptr;
  cssLists.instanceCount = 0;
  while (c) {
    // Saved now, since push may overwrite c->next.
    CssSim *next = c->next;
    const SourceSink *ss = c->ss;
    const SourceSinkElement *e = ss->elem;
    // -1 matches neither sink kind, so an instance without an element is sorted as an ordinary
    // source.
    int kind = e ? e->kind : -1;
    bool nt = nonTraceSpecies(e ? e->spcs : nullptr);
    if (kind == CSE_BLS) {
      BlsNode *b = static_cast<BlsNode *>(af_prep_alloc(sizeof(BlsNode), "bls"));
      fillSinkNode(b, c);
      b->mass = (double)elementValue(e, 3) * ss->mult;
      // Inactive is decided before the solver; zero, negative and NaN multipliers all land there.
      // blsCount includes these nodes.
      push(!(ss->mult > 0.0f) ? &cssLists.blsInactive
           : combined         ? &cssLists.blsAll
           : nt               ? &cssLists.blsNonTrace
                              : &cssLists.blsTrace,
           b);
      cssLists.blsCount++;
    } else if (kind == CSE_DVR) {
      DvrNode *d = static_cast<DvrNode *>(af_prep_alloc(sizeof(DvrNode), "dvr"));
      fillSinkNode(d, c);
      // Unlike the boundary-layer case, the element's third value counts as well: if it is 0 the
      // node is inactive whatever its multiplier.
      push(!(elementValue(e, 2) * ss->mult > 0.0f) ? &cssLists.dvrInactive
           : combined                              ? &cssLists.dvrAll
           : nt                                    ? &cssLists.dvrNonTrace
                                                   : &cssLists.dvrTrace,
           d);
      cssLists.dvrCount++;
    } else if (ss->mult != 0.0f) {
      // A zero multiplier drops the instance from every list; a negative one is kept.
      push(combined ? &cssLists.all : nt ? &cssLists.nonTrace : &cssLists.trace, c);
      cssLists.instanceCount++;
    }
    c = next;
  }
}

/* ---- occupants ------------------------------------------------------------------ */

void prep_occupant_lists(MultBinder bind) {
  bool combined = run_mode_decode(prepRc()).solver != MfSolver::Default;
  occLists = OccLists();
  OccGenSim **all = &occLists.all, **nt = &occLists.nonTrace, **tr = &occLists.trace;
  for (int i = 1; i <= PxLst.count; i++) {
    Exposure *x = PxLst.vec[i];
    if (!x) continue;
    for (OccGeneration *g = x->gens; g; g = g->next) {
      OccGenSim *o = static_cast<OccGenSim *>(af_prep_alloc(sizeof(OccGenSim), "ocg"));
      o->gen = g;
      o->exposure = x;
      // The null control node means an occupant's multiplier never comes from a control output.
      bind(&o->multValue, nullptr, g->cdvf, g->cdvfName, g->sched);
      *all = o;
      all = &o->next;
      if (combined) continue;
      // The split lists keep their own order through copies of the record.
      OccGenSim *copy = static_cast<OccGenSim *>(af_prep_alloc(sizeof(OccGenSim), "ocg"));
      *copy = *o;
      // The copy must not carry a link into the full list; it shares only the multiplier pointer
      // with the original.
      copy->next = nullptr;
      // Selects which tail to advance, so one piece of code appends to either list.
      OccGenSim ***tail = nonTraceSpecies(g->spcs) ? &nt : &tr;
      **tail = copy;
      *tail = &copy->next;
    }
  }
  OccSchedSim **st = &occLists.schedules;
  for (int i = 1; i <= OshLst.count; i++) {
    OccupancySchedule *o = OshLst.vec[i];
    if (!o) continue;
    OccSchedSim *s = static_cast<OccSchedSim *>(af_prep_alloc(sizeof(OccSchedSim), "osch"));
    s->osch = o;
    if (o->npts > 0) {
      s->nodes = static_cast<AfNode **>(af_prep_alloc(sizeof(AfNode *) * (size_t)o->npts, "oschz"));
      for (int k = 0; k < o->npts; k++) s->nodes[k] = o->zone ? af_zone_node(o->zone[k]) : nullptr;
    }
    *st = s;
    st = &s->next;
  }
  // Null also when slot 1 is empty, even if later exposures exist; exposureCount likewise includes
  // empty slots.
  occLists.first = PxLst.count > 0 ? PxLst.vec[1] : nullptr;
  occLists.exposureCount = PxLst.count;
}

AfNode *const *occ_sched_nodes(const OccupancySchedule *os) {
  for (const OccSchedSim *s = occLists.schedules; s && os; s = s->next)
    if (s->osch == os) return s->nodes;
  return nullptr;
}

/* ---- run-mode adjustments ------------------------------------------------------- */

static void flowTestAdjust(RunControl *rc) {
  if (nctm != 1) {
    errorReport(FATAL, __FILE__, __LINE__, "Flow validation mode requires one trace contaminant", "");
    return;
  }
  for (AfNode *n = afNodeList; n; n = n->next) {
    n->reactions = nullptr;
    // The ambient and the zones flagged AFN_AHSZ keep their AFN_VARC flag as it was.
    if (n->kind == AFN_KIND_ZONE && n != afAmbient && !(n->flags & AFN_AHSZ)) n->flags &= ~(uint32_t)AFN_VARC;
  }
  cssLists.nonTrace = cssLists.trace = nullptr;
  cssLists.blsNonTrace = cssLists.blsTrace = nullptr;
  cssLists.dvrNonTrace = cssLists.dvrTrace = nullptr;
  occLists.trace = nullptr;
  rc->sim_mf = mode_number(MfMode::Steady);
}

/* The unconditioned zones are solved against the building held at the test pressure; the
 * ambient stays the fixed reference at 0 Pa: solving for it as well would leave no
 * constant-pressure node outside, and its mass balance would force the flow through the
 * building boundary to zero. */
static void pressurizationAdjust(void) {
  for (AfNode *n = afNodeList; n; n = n->next) {
    // Tested before AFN_AMBT, so the ambient stays fixed whatever its other flags say.
    if (n == afAmbient) {
      n->flags &= ~(uint32_t)AFN_VARP;
      n->P = n->P0 = 0.0;
    } else if (n->flags & AFN_AMBT) {
      n->flags |= AFN_VARP;
    } else {
      n->flags &= ~(uint32_t)AFN_VARP;
    }
  }
}

int prep_run_mode(void) {
  RunControl *rc = prepRc();
  AfMode af = run_mode_decode(rc).af;
  if (af == AfMode::Steady) rc->achBW = rc->age = rc->ageBW = 0;
  int test = run_mode_decode(rc).afTest;
  if (test) {
    rc->tsdens = 0;
    // Must precede flowTestAdjust, which sets the mode to Steady again for the flow test.
    rc->sim_mf = mode_number(MfMode::None);
    rc->mf_solver = mode_number(MfSolver::Default);
    if (af == AfMode::BuildingFlowTest) flowTestAdjust(rc);
    if (af == AfMode::PressurizationTest) pressurizationAdjust();
    afSim.windFromBridge = 0;
    snprintf(rc->wthFile, sizeof rc->wthFile, "null");
    snprintf(rc->ctmFile, sizeof rc->ctmFile, "null");
    rc->wpcUse = 0;
    rc->pfsave = rc->zfsave = 1;
    rc->zcsave = rc->vol = rc->ach = rc->achBW = rc->cbw = rc->exp = rc->expBW = 0;
    rc->age = rc->ageBW = rc->rzf = rc->rzm = rc->rz1 = 0;
  }
  if (nctm <= 0) rc->sim_mf = mode_number(MfMode::None);
  // Decoded afresh because the lines above may have changed sim_mf. A pressurization test arrives
  // here with None and loses its contaminant outputs too; a flow test with its one species is
  // Steady and skips this block.
  if (run_mode_decode(rc).mf == MfMode::None) {
    rc->mf_solver = mode_number(MfSolver::Default);
    rc->zcsave = rc->cbw = rc->exp = rc->expBW = rc->rzf = rc->rzm = rc->rz1 = 0;
    rc->csm = rc->srf = rc->zcq = rc->bcx = rc->dcx = 0;
  }
  return test;
}
