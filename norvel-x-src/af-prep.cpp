// af-prep: builds the airflow nodes (zones, junctions and terminals, the ambient last) and
// links (paths, duct segments, each junction's terminal or leak), gives them their built-in
// elements and checks the network before any matrix is set up.
#include "af-prep.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bridge.h"
#include "afe-sim.h"
#include "ctrl-bind.h"
#include "duct-net.h"
#include "error-trap.h"
#include "mem-report.h"
#include "node-help.h"
#include "prj-read.h"
#include "run-lists.h"
#include "expos.h"
#include "run-mode.h"
#include "sts.h"
#include "run-state.h"
#include "string-util.h"
#include "weather.h"
#include "wpc-file.h"

/* The preparation's own state beside the network it builds: the built-in elements of simple
 * air-handling systems and duct leaks (records of the network's pool). */
struct PrepState {
  FlowElement *builtinAhs, *builtinAhr, *builtinAho, *builtinAhx, *builtinJlk;
};
static const PrepState prepAtStart = {nullptr, nullptr, nullptr, nullptr, nullptr};
static PrepState ps = prepAtStart;

/* Block size of "af-block" for a network of the project's size: 32000 bytes for a small
 * one; for a large one blocks of about half its node and link records, at most 16 MB. Such
 * blocks come from the system zeroed (no clearing pass), get large pages (mem-pages: a
 * block not aligned to them loses at most one at each end, little of 16 MB), and the
 * unused tail of the last block is never touched, so it takes no memory. */
static size_t prepBlockFor(int64_t nodes, int64_t links) {
  int64_t bytes = (nodes * (int64_t)sizeof(AfNode) + links * (int64_t)sizeof(AfLink)) / 2;
  const int64_t small = 32000, large = 16 * 1024 * 1024;
  if (bytes < small) return (size_t)small;
  return (size_t)((bytes < large ? bytes : large) + 7) & ~(size_t)7;
}
/* A name cut to its field as snprintf with "%s" cuts it (size - 1 characters at most, then
 * the end), without the formatter's cost on every one of the network's records. */
static void putName(char *out, size_t size, const char *in) {
  size_t n = strnlen(in, size - 1);
  memcpy(out, in, n);
  out[n] = '\0';
}

static const char *const FIX_ERRORS = "Fix errors, may need to call Orvik";

void af_prep_free(void) {
  env_paths_free();
  duct_net_free();
  ctrl_state_free();
  run_lists_free();
  af_net_free();
  ps = prepAtStart;
}

static FILE *logStream(void) { return errLogStream(); }

/* The value a scheduled or controlled quantity reads: control output, value-file column,
 * week schedule, else fallback. */
static float *drivingValue(ControlNode *ctrl, int cdvf, const char *cdvfName, WeekSchedule *sched,
                           float *fallback) {
  if (ctrl) return ctrl_output_ref(ctrl);
  if (cdvf == 1 || cdvf == 2) {
    float *v = fallback;
    prep_bind_column(&v, cdvf, cdvfName);
    return v;
  }
  if (sched) return sched_value_ref(sched);
  return fallback;
}

static float levelElevation(const Level *l) { return l ? l->refHt : 0.0f; }

/* ---- mass-fraction tables (minimal form) ------------------------------------------ */

static void mfTablesMinimal(void) {
  int ns = nctm;
  if (ns <= 0) return;
  int Z = ZnLst.count, J = JctLst.count;
  MfZone = alc_m<double>(0, Z, 0, ns - 1, "MfZone");
  MfZone0 = alc_m<double>(0, Z, 0, ns - 1, "MfZone0");
  for (int k = 0; k < ns; k++) MfZone(0, k) = MfZone0(0, k) = aCC0 ? aCC0[k] : 0.0;
  for (int i = 1; i <= Z; i++) {
    const Zone *z = ZnLst.vec[i];
    for (int k = 0; k < ns; k++) MfZone(i, k) = MfZone0(i, k) = (z && z->CC0) ? z->CC0[k] : 0.0;
  }
  if (J <= 0) return;
  MfJct = alc_m<double>(0, J - 1, 0, ns - 1, "MfJct");
  MfJct0 = alc_m<double>(0, J - 1, 0, ns - 1, "MfJct0");
  for (int j = 1; j <= J; j++) {
    const Junction *jc = JctLst.vec[j];
    for (int k = 0; k < ns; k++) MfJct(j - 1, k) = MfJct0(j - 1, k) = (jc && jc->CC0) ? jc->CC0[k] : 0.0;
  }
}

/* Gas constant of each node from its non-trace mass fractions normalised by their sum,
 * R = sum C_k 8314.41 / M_k (J/(kg K)); a node without non-trace mass keeps the air value. */
static void mixtureGasConstMinimal(void) {
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf) continue;
    double R = 0.0, S = 0.0;
    for (int k = 0; k < nctm; k++) {
      const Species *s = Ctm[k];
      if (!s || !s->t || !(s->molwt > 0.0f)) continue;
      R += n->Mf[k] * 8314.41 / s->molwt;
      S += n->Mf[k];
    }
    if (S > 0.0) n->R = R / S;
  }
}

/* ---- nodes ------------------------------------------------------------------------ */

static AfNode *newNode(AfNode ***tail, int nr) {
  AfNode *n = static_cast<AfNode *>(af_prep_alloc(sizeof(AfNode), "afnd"));
  n->nr = nr;
  **tail = n;
  *tail = &n->next;
  return n;
}

static void setMassFractions(AfNode *n, const IdxMat<double> &cur, const IdxMat<double> &start, int row) {
  if (!cur) return;
  n->Mf = cur.row(row);
  n->Mf0 = start.row(row);
}

static float maxf(float a, float b) { return a > b ? a : b; }

/* The short time step's record of zone z (node n): a one-dimensional zone's cells along its
 * axis (N = L / dx rounded, at least 1) or one well-mixed "cdc" record. Returns the cells. A
 * cell length not above 0 or an axis of length 0 cannot give cells of any use and stops the
 * run (an axis of length 0 would make 1/dx infinite). */
static int stsZoneRecord(const Zone *z, AfNode *n) {
  if (z->axs <= 0) {
    sts_make_cell(n);
    return 1;
  }
  float elev = levelElevation(z->level);
  float p1[3] = {z->X1, z->Y1, z->H1 + elev}, p2[3] = {z->X2, z->Y2, z->H2 + elev};
  Cdzn *c = sts_make_cdzn(n, p1, p2, z->celldx, z->Dax);
  double dx = z->celldx, actual = c->dx;
  // The cell records are made only below a million cells; more would leave the zone as one
  // well-mixed cell while the run reports success.
  double wanted = dx > 0.0 ? c->L / dx : 0.0;
  if (wanted >= STS_MAX_ZONE_CELLS) {
    prepErrors++;
    errorReportf(ERROR_SEV, __FILE__, __LINE__,
                 "1-D C-D zone %d (%s): an axis of L=%.3f m in cells of dx=%g m needs %.0f cells; at most %d cells "
                 "can be made (a larger cell length)",
                 (int)z->nr, z->name, (double)c->L, dx, wanted, STS_MAX_ZONE_CELLS - 1);
    return c->N;
  }
  bool bad = !(dx > 0.0) || actual == 0.0;
  if (bad) prepErrors++;
  if (bad || actual > 1.5 * dx)
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "1-D C-D zone %d: cell dx=%.3f, L=%.3f, ==> N=%d, dx=%.3f\n",
                 (int)z->nr, dx, (double)c->L, c->N, actual);
  return c->N;
}

/* The default solver sets the air's remainder species (Ctm[0]) to 1 minus the other
 * non-trace fractions after every solve, so a term of its own never shows in its results:
 * said once, naming it. CVODE and the short time step add such a term to the air and scale
 * the air's fractions to 1, so nothing is lost there. */
static void warnRemainderTerms(const RunMode &mode) {
  if (nctm <= 0 || !Ctm[0] || !Ctm[0]->t || mode.mf == MfMode::None || mode.solver != MfSolver::Default) return;
  bool acted = false;
  for (const SourceSink *s = CssFirst; s && !acted; s = s->next) acted = s->spcsIdx == 0;
  for (const OccGeneration *g = PxsFirst; g && !acted; g = g->nextAll) acted = g->spcsIdx == 0;
  for (int32_t i = 1; i <= KnrLst.count && !acted; i++) {
    const KineticReaction *r = KnrLst.vec[i];
    for (int32_t k = 0; r && k < r->nterms && !acted; k++) acted = r->prod[k] == 0 && r->coef[k] != 0.0f;
  }
  if (!acted) return;
  errorReportf(WARNING, __FILE__, __LINE__,
               "%s carries the air's remainder (1 minus the other non-trace species): its own sources, sinks, "
               "generators and reaction terms leave it unchanged",
               Ctm[0]->head.name);
}

int make_af_nodes(void) {
  RunControl *rc = prepRc();
  // Before the run-mode adjustments: the numbers as the run control holds them.
  RunMode mode = run_mode_decode(rc);
  int Z = ZnLst.count, J = JctLst.count, count = 0;
  AfNode **tail = &afNodeList;
  afNodeList = afAmbient = nullptr;
  CfdZoneCount = 0;
  prepStsCellCount = 0;
  sts_forget_records();
  bool stsCells = mode.shortStep;
  if (Z > 0) afZoneNodes = alc_v<AfNode *>(1, Z, "ZnNodes");
  if (J > 0) afJctNodes = alc_v<AfNode *>(1, J, "JctNodes");

  for (int i = 1; i <= Z; i++) {
    Zone *z = ZnLst.vec[i];
    if (!z) {
      errorReport(FATAL, __FILE__, __LINE__, "Bad zone ", fmtInt(i), "");
      return count;
    }
    AfNode *n = newNode(&tail, ++count);
    n->kind = AFN_KIND_ZONE;
    n->itemNr = z->nr;
    n->flags = (uint32_t)(uint16_t)z->f;
    n->height = levelElevation(z->level) + z->relHt;
    n->volume = z->Vol;
    n->absThreshold = rc->afacnvg * 2.4f * maxf(z->Vol, 0.01f);
    n->T = z->T0;
    n->W = 1e-5;
    n->reactions = z->reaction;
    n->P = (n->flags & AFN_VARP) ? 0.0 : z->P0;
    n->P0 = n->P;
    setMassFractions(n, MfZone, MfZone0, i);
    putName(n->name, sizeof n->name, z->name);
    n->tempSource = drivingValue(z->ctrl, z->cdvf, z->cdvfName, z->sched, nullptr);
    n->level = z->level;
    if (z->f & 0x20) {
      n->cfdZone = 1;
      putName(n->cfdName, sizeof n->cfdName, z->cfdName);
      CfdZoneCount++;
    }
    afZoneNodes[i] = n;
    if (stsCells) prepStsCellCount += stsZoneRecord(z, n) * nctm;
  }

  for (int j = 1; j <= J; j++) {
    Junction *jc = JctLst.vec[j];
    if (!jc) {
      errorReport(FATAL, __FILE__, __LINE__, "Bad junction ", fmtInt(j), "");
      return count;
    }
    AfNode *n = newNode(&tail, ++count);
    n->kind = jc->t ? AFN_KIND_TERMINAL : AFN_KIND_JUNCTION;
    n->itemNr = jc->nr;
    n->flags = AFN_VARP | AFN_VARC;
    n->height = levelElevation(jc->level) + jc->relHt;
    n->volume = jctDuctVolume ? jctDuctVolume[j] : 0.0f;
    n->absThreshold = rc->afacnvg * 2.4f * maxf(n->volume, 0.001f);
    n->T = jc->T0;
    n->P = n->P0 = 0.0;
    n->reactions = jc->reaction;
    setMassFractions(n, MfJct, MfJct0, j - 1);
    n->level = jc->level;
    if (jc->zone && jc->zone != &AmbientZone) {
      n->zoneNode = af_zone_node(jc->zone);
      n->insideZone = 1;
    }
    n->tempSource = drivingValue(jc->ctrl, jc->cdvf, jc->cdvfName, jc->sched, nullptr);
    afJctNodes[j] = n;
    if (mode.solver == MfSolver::ShortStep) duct_sts_junction(jc, n);
  }

  AfNode *a = newNode(&tail, ++count);
  a->kind = AFN_KIND_ZONE;
  a->itemNr = 0;
  a->level = LevFirst;
  a->height = 0.0f;
  a->flags = AFN_AMBT;
  a->T = rc->ssWeather.Ta;
  a->P = a->P0 = 0.0;
  setMassFractions(a, MfZone, MfZone0, 0);
  snprintf(a->name, sizeof a->name, "ambt");
  afAmbient = a;
  if (stsCells) sts_make_cell(a);
  afNodeCount = count;

  for (AfNode *n = afNodeList; n; n = n->next) {
    n->R = 287.055;
    n->cp = 1003.5f;
    if (nctm > 0) n->speciesEqn = static_cast<int *>(af_prep_alloc(sizeof(int) * (size_t)nctm, "ns"));
    if (n->volume > 0.0f)
      n->flags |= AFN_VOL;
    else
      n->flags &= ~(uint32_t)AFN_VOL;
    if (rc->dodMdt) n->flags |= AFN_STORE;
  }
  bool nonTrace = false;
  for (int k = 0; k < nctm; k++) nonTrace = nonTrace || (Ctm[k] && Ctm[k]->t);
  if (nonTrace) {
    warnRemainderTerms(mode);
    // The initial compositions are checked (and made to sum to 1) once, before the gas
    // constants and densities are taken from them.
    node_init_mf();
    mixtureGasConstMinimal();
    // The short time step's variable-temperature transport needs the mixture's specific heat.
    if (mode.solver == MfSolver::ShortStep && rc->sim_vjt) mf_node_cp();
  }

  double Pb = rc->ssWeather.Pb;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!(n->T > 0.0)) {
      // A density from a zero temperature would poison every flow; the run must stop.
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "Temperature must be above 0 K: node %d%c, T = %g", n->nr,
                   af_node_letter(n->kind), n->T);
      prepErrors++;
      continue;
    }
    n->rho = (n->P + Pb) / (n->R * n->T);
  }
  return count;
}

/* ---- element checks --------------------------------------------------------------- */

int afe_check_element(const FlowElement *e) {
  if (!e || !e->data) return 0;
  switch (e->kind) {
    case AFE_QFR_QAB:
    case AFE_QFR_FAB:
    case AFE_QFR_CRACK:
    case AFE_QFR_TEST2:
      if (afeData(e)->v[AFE_QFR_B] == 0.0f) {
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Quadratic coefficient b must not be 0, element: ", e->head.name,
                    "");
        return 1;
      }
      // A negative linear term gives a flow at zero pressure difference that jumps sign at 0.
      if (!(afeData(e)->v[AFE_QFR_A] >= 0.0f)) {
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Quadratic coefficient a must not be below 0, element: ",
                    e->head.name, "");
        return 1;
      }
      return 0;
    case AFE_SRV_TKB:
      if (!(afeData(e)->v[AFE_SRV_P0] > 0.0f)) {
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Pressure p0 must be above 0, element: ", e->head.name, "");
        return 1;
      }
      return 0;
    case AFE_FAN_FAN:
    case AFE_DCT_FAN:
      if (!(afeFan(e)->rdens > 0.0f)) {
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Fan reference density must be above 0, element: ",
                    e->head.name, "");
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

/* Each element is checked once, however many links use it. */
struct CheckedElements {
  const FlowElement **seen;
  int n, cap;
};

static void checkElementOnce(CheckedElements *c, FlowElement *e) {
  if (!e) return;
  for (int i = 0; i < c->n; i++)
    if (c->seen[i] == e) return;
  if (c->n < c->cap) c->seen[c->n++] = e;
  if (!e->func && e->kind >= 0 && e->kind < AFE_FILE_KINDS) e->func = AfeFlowFunctions[e->kind];
  if (afeIsCurveKind(e->kind) && (!e->data || afeCsf(e)->fitStatus))
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad spline fit for element: ", e->head.name, "");
  afe_check_element(e);
}

/* ---- links ------------------------------------------------------------------------ */

static AfLink *newLink(AfLink ***tail, int *count, int kind, int item, const char *tag) {
  AfLink *L = static_cast<AfLink *>(af_prep_alloc(sizeof(AfLink), tag));
  L->nr = ++*count;
  L->kind = kind;
  L->itemNr = item;
  L->windP = &afZeroWord;
  L->multValue = &afConstOne;
  **tail = L;
  *tail = &L->next;
  return L;
}

static int ambientSide(const AfNode *from, const AfNode *to) {
  bool f = from->flags & AFN_AMBT, t = to->flags & AFN_AMBT;
  return f == t ? 0 : (f ? 1 : -1);
}

static void noNode(const char *what, int item, char end) {
  char buf[40];
  snprintf(buf, sizeof buf, " No pointer to node %c", end);
  errorReport(ERROR_SEV, __FILE__, __LINE__, what, fmtInt(item), buf, "");
}

/* Upstream mass fractions and wind pressure slot of one link end facing the ambient. */
static void envelopeEnd(AfLink *L, bool fromSide) {
  AfNode *n = fromSide ? L->from : L->to;
  double **mf = fromSide ? &L->MfFrom : &L->MfTo;
  *mf = n->Mf;
  int e = L->envIndex;
  if (n != afAmbient || e == 0) return;
  if (ENV_wP && e <= ENV_wP.hi) {
    L->windP = &ENV_wP[e];
    ENV_wPs[e] = fromSide ? 1.0f : -1.0f;
  }
  if (ENV_Mf && e <= ENV_Mf.r1) *mf = ENV_Mf.row(e);
}

int make_af_links(void) {
  // Its own ERRORs stop the preparation; those before it (the ambient humidity's limits)
  // stay counted for the run's end.
  const int errorsBefore = errorReport(-1, __FILE__, __LINE__, "");
  int P = PthLst.count, D = DctLst.count, J = JctLst.count, count = 0;
  bool shortStep = run_mode_decode(prepRc()).solver == MfSolver::ShortStep;
  AfLink **tail = &afLinkList;
  afLinkList = nullptr;
  if (P > 0) afPathLinks = alc_v<AfLink *>(1, P, "PthLinks");
  if (D > 0) afDuctLinks = alc_v<AfLink *>(1, D, "DctLinks");
  if (J > 0) afTermLinks = alc_v<AfLink *>(1, J, "TrmLinks");
  CheckedElements checked = {nullptr, 0, P + D};
  if (checked.cap > 0)
    checked.seen = static_cast<const FlowElement **>(alc_e(sizeof(FlowElement *) * (size_t)checked.cap, "links"));

  // The implicit paths of each simple AHS belong to it.
  IdxVec<int> ahsOf;
  if (P > 0) ahsOf = alc_v<int>(1, P, "nodes");
  for (int a = 1; a <= AhsLst.count; a++) {
    const SimpleAhs *h = AhsLst.vec[a];
    if (!h) continue;
    int paths[3] = {h->pr, h->ps, h->px};
    for (int p : paths)
      if (p >= 1 && p <= P) ahsOf[p] = h->head.nr;
  }

  for (int p = 1; p <= P; p++) {
    FlowPath *path = PthLst.vec[p];
    if (!path || path->nr != p) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad path ", fmtInt(p), "");
      continue;
    }
    AfNode *from = af_zone_node(path->from), *to = af_zone_node(path->to);
    if (!from) noNode(" Path ", p, 'N');
    if (!to) noNode(" Path ", p, 'M');
    if (!from || !to) continue;
    AfLink *L = newLink(&tail, &count, AFL_KIND_PATH, p, "path");
    L->flags = (uint32_t)(uint16_t)path->f;
    L->from = from;
    L->to = to;
    if (!(L->flags & AFL_AHS_SR)) L->ambtSide = ambientSide(from, to);
    L->element = path->elem;
    if (L->element && L->element->kind > AFE_SUP_AFE) {
      // Duct and built-in kinds read duct or terminal data that a path link does not carry.
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid element type ", fmtInt(L->element->kind), ", path ",
                  fmtInt(p), "");
    } else if (L->element) {
      // A constant-flow fan has no wind pressure and no AHS role.
      if (L->element->kind == AFE_FAN_CMF || L->element->kind == AFE_FAN_CVF) L->flags &= AFL_NOSTRUCT;
      checkElementOnce(&checked, L->element);
    }
    L->filter = path->filter;
    L->windProfile = path->wpf;
    L->multValue = drivingValue(path->ctrl, path->cdvf, path->cdvfName, path->sched, &afConstOne);
    L->X = path->X;
    L->Y = path->Y;
    L->height = levelElevation(path->level) + path->relHt;
    L->hf = L->height - from->height;
    L->ht = L->height - to->height;
    L->mult = path->mult;
    L->wPmod = path->wPmod;
    L->wazm = path->wazm;
    L->wPset = path->wPset;
    L->Fahs = path->Fahs;
    L->envFlags = path->f;
    L->envIndex = env_path_index(p);
    L->ahs = path->ahs ? path->ahs->head.nr : (ahsOf ? ahsOf[p] : 0);
    for (int k = 0; k < 3; k++) L->cfd[k] = path->cfdData[k];
    putName(L->cfdName, sizeof L->cfdName, path->cfdName);
    afPathLinks[p] = L;
  }

  for (int d = 1; d <= D; d++) {
    DuctSegment *seg = DctLst.vec[d];
    if (!seg || seg->nr != d) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad duct ", fmtInt(d), "");
      continue;
    }
    AfNode *from = seg->from && afJctNodes ? afJctNodes[seg->from->nr] : nullptr;
    AfNode *to = seg->to && afJctNodes ? afJctNodes[seg->to->nr] : nullptr;
    if (!from) noNode(" Duct ", d, 'N');
    if (!to) noNode(" Duct ", d, 'M');
    if (!from || !to) continue;
    AfLink *L = newLink(&tail, &count, AFL_KIND_DUCT, d, "duct");
    L->from = from;
    L->to = to;
    L->element = seg->elem;
    checkElementOnce(&checked, L->element);
    L->filter = seg->filter;
    L->multValue = drivingValue(seg->ctrl, seg->cdvf, seg->cdvfName, seg->sched, &afConstOne);
    L->height = from->height;
    L->dz = to->height - from->height;
    DuctSummary s;
    duct_lin_coef(seg, &s);
    duct_link_data(L, seg, &s);
    afDuctLinks[d] = L;
    if (shortStep) duct_sts_duct(seg, L, &s);
  }

  for (int j = 1; j <= J; j++) {
    Junction *jc = JctLst.vec[j];
    if (!jc || jc->nr != j) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad junction ", fmtInt(j), "");
      continue;
    }
    AfNode *jn = afJctNodes[j];
    AfNode *zn = af_zone_node(jc->zone);
    if (jc->t) {
      if (!zn) {
        noNode(" Terminal ", j, 'M');
        continue;
      }
      AfLink *L = newLink(&tail, &count, AFL_KIND_TERMINAL, j, "terminal");
      L->from = jn;
      L->to = zn;
      L->ambtSide = (zn->flags & AFN_AMBT) ? -1 : 0;
      L->X = jc->X;
      L->Y = jc->Y;
      L->height = jn->height;
      L->ht = jn->height - zn->height;
      L->multValue = drivingValue(jc->ctrl, 0, "", jc->sched, &afConstOne);
      L->filter = jc->term.filter;
      L->windProfile = jc->term.wpf;
      L->wPset = jc->term.wPset;
      L->wPmod = jc->term.wPmod;
      L->wazm = jc->term.wazm;
      L->flags = (uint32_t)(uint16_t)jc->f;
      L->envFlags = jc->f;
      L->envIndex = env_terminal_index(j);
      L->mult = 0.0;
      if ((L->flags & AFL_WIND) && (L->envIndex < 1 || L->envIndex > envOpeningCount))
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid wind flag or ENVindex: ", fmtInt(L->envIndex),
                    ", terminal: ", fmtInt(j), "");
      L->element = duct_term_element(jc);
      L->duct = static_cast<DuctLinkData *>(af_prep_alloc(sizeof(DuctLinkData), "dd"));
      L->duct->v[DLD_AIN] = L->duct->v[DLD_AOUT] = jc->term.Ad;
      afTermLinks[j] = L;
      if (shortStep) duct_sts_end(jc, L, 0);
    } else if (jctLeakCoef && jctLeakCoef[j] > 0.0f) {
      if (!zn) {
        noNode(" Leak ", j, 'M');
        continue;
      }
      AfLink *L = newLink(&tail, &count, AFL_KIND_LEAK, j, "leak");
      L->flags = AFL_LEAK;
      L->from = jn;
      L->to = zn;
      L->X = jc->X;
      L->Y = jc->Y;
      L->height = jn->height;
      L->ht = jn->height - zn->height;
      L->ambtSide = (zn->flags & AFN_AMBT) ? -1 : 0;
      L->mult = 1.0;
      L->duct = static_cast<DuctLinkData *>(af_prep_alloc(sizeof(DuctLinkData), "dd"));
      L->duct->v[DLD_LEAK] = jctLeakCoef[j];
      afTermLinks[j] = L;
      if (shortStep) duct_sts_end(jc, L, 1);
    }
  }

  for (AfLink *L = afLinkList; L; L = L->next) {
    envelopeEnd(L, true);
    envelopeEnd(L, false);
  }
  afLinkCount = count;
  ahsOf = free_v(ahsOf, "nodes");
  if (checked.seen) free_e(checked.seen, sizeof(FlowElement *) * (size_t)checked.cap);
  if (errorReport(-1, __FILE__, __LINE__, "") > errorsBefore) errorReport(FATAL, __FILE__, __LINE__, FIX_ERRORS, "");
  return count;
}

/* ---- built-in elements ------------------------------------------------------------ */

static FlowElement *builtin(const char *name, int kind, AfeFlowFunc func) {
  FlowElement *e = static_cast<FlowElement *>(af_prep_alloc(sizeof(FlowElement), "afe"));
  snprintf(e->head.name, NAMELEN, "%s", name);
  e->kind = (int16_t)kind;
  e->func = func;
  return e;
}

static void assignBuiltinElements(void) {
  ps.builtinAhs = builtin("ahs", AFE_AHS_SR, ahs_sr_flow);
  ps.builtinAhr = builtin("ahr", AFE_AHS_XOR, ahs_recirc_flow);
  ps.builtinAho = builtin("aho", AFE_AHS_XOR, ahs_oa_flow);
  ps.builtinAhx = builtin("ahx", AFE_AHS_XOR, ahs_exhaust_flow);
  ps.builtinJlk = builtin("jlk", AFE_D_LEAK, d_leak_flow);
  for (AfLink *L = afLinkList; L; L = L->next) {
    if (L->element) continue;
    if (L->flags & AFL_AHS_SR)
      L->element = ps.builtinAhs;
    else if (L->flags & AFL_AHS_REC)
      L->element = ps.builtinAhr;
    else if (L->flags & AFL_AHS_OA)
      L->element = ps.builtinAho;
    else if (L->flags & AFL_AHS_EXH)
      L->element = ps.builtinAhx;
    else if (L->flags & AFL_LEAK)
      L->element = ps.builtinJlk;
    else
      errorReport(FATAL, __FILE__, __LINE__, "Undefined element type, path ", fmtInt(L->nr), "");
  }
}

/* ---- network checks --------------------------------------------------------------- */

static bool linksNodes(const AfLink *L) {
  if (!L->element) return false;
  int k = L->element->kind;
  bool fan = (k >= AFE_FAN_CMF && k <= AFE_FAN_FAN) || (k >= AFE_DCT_FAN && k <= AFE_DCT_CVF);
  return !fan && k != AFE_D_LEAK;
}

int link_af_nodes(void) {
  int N = afNodeCount;
  if (N <= 0) return 0;
  IdxVec<int> mark = alc_v<int>(1, N, "Nodes");
  int pos = 0;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (n->nr != ++pos || pos > N) {
      free_v(mark, "Nodes");
      errorReport(FATAL, __FILE__, __LINE__, "Node numbers not sequential", "");
      return 1;
    }
    mark[pos] = (n->flags & AFN_VARP) ? 0 : 1;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (AfLink *L = afLinkList; L; L = L->next) {
      if (!linksNodes(L)) continue;
      int &a = mark[L->from->nr], &b = mark[L->to->nr];
      if (a != b) {
        a = b = 1;
        changed = true;
      }
    }
  }
  int unlinked = 0;
  FILE *log = logStream();
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (mark[n->nr]) continue;
    if (unlinked++ == 0 && log) fprintf(log, "Unlinked nodes:\n");
    if (log) fprintf(log, n->kind != AFN_KIND_ZONE ? " junction: %4d\n" : "     zone: %4d\n", n->itemNr);
  }
  free_v(mark, "Nodes");
  if (unlinked) {
    if (log) fflush(log);
    errorReport(FATAL, __FILE__, __LINE__, "Zones/junctions not linked to ambient by variable flow path", "");
    return 1;
  }
  return 0;
}

void check_zone_links(void) {
  int N = afNodeCount;
  if (N < 3) return;
  IdxVec<int> partner = alc_v<int>(1, N, "nodes");
  IdxVec<AfNode *> node = alc_v<AfNode *>(1, N, "T");
  for (AfNode *n = afNodeList; n; n = n->next) node[n->nr] = n;
  for (AfLink *L = afLinkList; L; L = L->next) {
    int ends[2][2] = {{L->from->nr, L->to->nr}, {L->to->nr, L->from->nr}};
    for (auto &e : ends) {
      int &p = partner[e[0]];
      if (p == 0)
        p = e[1];
      else if (p != e[1])
        p = -1;
    }
  }
  int count = 0;
  for (int i = 1; i <= N; i++) count += partner[i] > 0;
  if (count > 0) {
    char buf[96];
    snprintf(buf, sizeof buf, "%d zones linked to only one other zone. See XLog file for details.", count);
    errorReport(WARNING, __FILE__, __LINE__, buf, "");
    FILE *log = logStream();
    if (log) {
      fprintf(log, "  Check that inter-zone flow can occur.\n");
      fprintf(log, "  zone1 zone2   T1 [C] T2 [C]\n");
      for (int i = 1; i <= N; i++) {
        if (partner[i] <= 0) continue;
        const AfNode *a = node[i], *b = node[partner[i]];
        if (a == afAmbient)
          fprintf(log, "   ambt");
        else
          fprintf(log, "  %5d", a->nr);
        if (b == afAmbient)
          fprintf(log, "  ambt");
        else
          fprintf(log, " %5d", b->nr);
        fprintf(log, "  %6.2f %6.2f\n", a->T - 273.15, b->T - 273.15);
      }
      fprintf(log, "\n");
    }
  }
  free_v(node, "T");
  free_v(partner, "nodes");
}

void mark_two_way(void) {
  for (AfLink *L = afLinkList; L; L = L->next)
    if (L->element && (L->element->kind == AFE_DOR_DOOR || L->element->kind == AFE_DOR_PL2))
      L->flags |= AFL_TWOWAY;
}

static void warnConstantPressure(void) {
  int count = 0;
  for (AfNode *n = afNodeList; n; n = n->next)
    if (n != afAmbient && !(n->flags & (AFN_VARP | AFN_AHSZ))) count++;
  if (count == 0) return;
  char buf[112];
  snprintf(buf, sizeof buf, "%d constant pressure zone(s) - not normally used. See XLog file for details.", count);
  errorReport(WARNING, __FILE__, __LINE__, buf, "");
  FILE *log = logStream();
  if (!log) return;
  fprintf(log, " *** Constant pressure zones:");
  for (AfNode *n = afNodeList; n; n = n->next)
    if (n != afAmbient && !(n->flags & (AFN_VARP | AFN_AHSZ))) fprintf(log, " %d", n->itemNr);
  fprintf(log, "\n\n");
}

static void setCounts(void) {
  int nonTrace = 0;
  for (int k = 0; k < nctm; k++) nonTrace += Ctm[k] && Ctm[k]->t;
  simCounts.contaminants = nctm;
  simCounts.nonTrace = nonTrace;
  simCounts.daySchedules = DshLst.count;
  simCounts.weekSchedules = WshLst.count;
  simCounts.filters = FltLst.count;
  simCounts.reactions = KnrLst.count;
  simCounts.windProfiles = WpfLst.count;
  simCounts.sourceElements = CseLst.count;
  simCounts.flowElements = (AfeIdx ? AfeIdx.count() : 0) + (DfeIdx ? DfeIdx.count() : 0);
  simCounts.airflowNodes = afNodeCount;
  simCounts.airflowPaths = afLinkCount;
  simCounts.sourceSinks = CssLst.count;
}

int prj_prepare(void) {
  RunControl *rc = prepRc();
  if (rc->list > 2) log_note("begin prj_prepare()", __FILE__, __LINE__);
  af_prep_free();
  af_net_block_size(prepBlockFor((int64_t)ZnLst.count + JctLst.count + 1,
                               (int64_t)PthLst.count + DctLst.count + JctLst.count));
  prep_sim_state();
  prep_ambient_mf();
  input_species_from_project();
  mfTablesMinimal();
  ctrl_state_init();

  // Envelope openings, with the outdoor mass fractions when the bridge supplies them.
  env_wpc_setup(bridge_envelope_mf(rc));
  if (rc->wpcUse) PLDlist_create(1);
  duct_networks();
  duct_lin_all();

  make_af_nodes();
  make_af_links();
  prep_css_bind(prep_bind_mult);
  assignBuiltinElements();
  ahs_collect_links();
  env_paths_setup();
  link_af_nodes();

  prep_schedule_lists();
  prep_css_lists();
  prep_occupant_lists(prep_bind_mult);
  expos_prepare();
  if (CtLst.count > 0) ctrl_sequence();
  if (prep_run_mode()) bridge_set_state(BRIDGE_OFF);
  check_zone_links();
  if (runMode.af != AfMode::PressurizationTest) warnConstantPressure();

  // Bindings made before link building (zone and junction temperatures) or after it
  // (source/sinks, occupants) are not covered by its error check.
  if (prepErrors > 0) errorReport(FATAL, __FILE__, __LINE__, FIX_ERRORS, "");
  setCounts();
  if (rc->list > 2) log_note("prj_prepare() complete", __FILE__, __LINE__);
  return 0;
}
