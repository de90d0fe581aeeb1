// balance: duct balancing and its ".bal" report. During balancing each fan is a constant
// mass flow of its terminals' total design flow times a factor, and each balance terminal
// reads its damper multiplier sig = 1 / (Cb + 1) from its fan system, so that the opening
// model's damper loss (1 - sig) / sig is the balance loss coefficient Cb being sought.
#include "balance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "af-density.h"
#include "af-net.h"
#include "afe-sim.h"
#include "shell-env.h"
#include "error-trap.h"
#include "mat-set.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-log.h"
#include "sim-common.h"
#include "sim-out.h"
#include "run-state.h"
#include "solv-af.h"
#include "sqlite-out.h"
#include "string-util.h"

BalDat *balanceSystems = nullptr;

/* The report: its work file is made when the set-up starts, so that a report that cannot be
 * written stops the run before any work; its text is gathered here and written once
 * (writeReport), so that no earlier stage's bytes can follow "end". */
static struct {
  FILE *file;
  char path[PRJ_PATH];
  std::string text;
} bal;

static void balOpen(void) {
  bal.file = nullptr;
  bal.text.clear();
  if (PathMerge(bal.path, sizeof bal.path, _pdrive, _pdir, _prjname, ".bal") >= 0) bal.file = open_output_file(bal.path, "w");
  if (!bal.file) errorReport(FATAL, __FILE__, __LINE__, "Could not open BAL file; is it already open?", "");
}

/* The gathered text and "end", written once; the stream stays open under its work name. */
static void writeReport(void) {
  if (!bal.file) return;
  bal_put_end(bal.text);
  fputs(bal.text.c_str(), bal.file);
  bal.text.clear();
}

/* The state the run ends in: link maxima, one SIM step and day summary, one database step. */
static void recordState(void) {
  af_gage_pressure();
  extremes_set_steady(1);
  writeSim_stepTime(simClock._stepEndTime);
  sqlout_step();
  writeSim_daySummary();
}

static const TermElemData *termData(const AfLink *L) { return static_cast<const TermElemData *>(L->element->data); }
static TermElemData *termDataMut(AfLink *L) { return static_cast<TermElemData *>(L->element->data); }

static bool isDuctFan(const AfLink *L) {
  int k = L->element ? L->element->kind : -1;
  return k == AFE_DCT_FAN || k == AFE_DCT_CMF || k == AFE_DCT_CVF;
}

/* ---- the walk from each terminal to its fan ------------------------------------------ */

/* After a move through duct D: a fan ends the walk there, another terminal ends it
 * without a fan; a walker that has walked as many ducts as there are is circling a loop
 * and stops, still walking. */
static void afterMove(BalWalker *w, AfLink *D, int nDucts, int *finishCount) {
  w->moves++;
  if (isDuctFan(D)) {
    w->state = BAL_AT_FAN;
    w->fan = D;
  } else if (w->node->kind == AFN_KIND_TERMINAL) {
    w->state = BAL_AT_TERMINAL;
  }
  if (w->state != BAL_WALKING) w->finished = ++*finishCount;
}

void balance_walk(BalWalker *walkers) {
  std::vector<AfLink *> ducts;   // "duct": the duct links in list order
  for (AfLink *L = afLinkList; L; L = L->next)
    if (L->kind == AFL_KIND_DUCT) ducts.push_back(L);
  int nDucts = (int)ducts.size(), finishCount = 0;
  auto stuck = [nDucts](const BalWalker *w) { return w->moves >= nDucts; };

  // First step: out of the terminal's own junction through the first duct at it.
  for (AfLink *D : ducts)
    for (BalWalker *w = walkers; w; w = w->next) {
      if (w->state != BAL_WALKING || w->moves > 0 || w->node != w->terminal->from) continue;
      if (D->from != w->node && D->to != w->node) continue;
      w->node = D->from == w->node ? D->to : D->from;
      afterMove(w, D, nDucts, &finishCount);
    }

  // Then a supply walker goes against each duct's flow and a return walker with it.
  for (bool moved = true; moved;) {
    moved = false;
    for (AfLink *D : ducts)
      for (BalWalker *w = walkers; w; w = w->next) {
        if (w->state != BAL_WALKING || stuck(w)) continue;
        bool forward = (D->F0 > 0.0) == (w->dir < 0);   // from the first node to the second
        AfNode *at = forward ? D->from : D->to;
        if (w->node != at) continue;
        w->node = forward ? D->to : D->from;
        afterMove(w, D, nDucts, &finishCount);
        moved = true;
      }
  }
}

/* ---- set-up ------------------------------------------------------------------------- */

static BalWalker *newWalkers(BlockPool **pool, int *count, int *badDirections) {
  BalWalker *first = nullptr, *last = nullptr;
  *count = *badDirections = 0;
  for (AfLink *L = afLinkList; L; L = L->next) {
    if (L->kind != AFL_KIND_TERMINAL || !L->element || !termData(L)->balance) continue;
    BalWalker *w = static_cast<BalWalker *>(blk_alc(pool, sizeof(BalWalker), "terminal"));
    memset(w, 0, sizeof *w);
    double Fd = termData(L)->designFlow;
    w->terminal = L;
    w->node = L->from;
    w->dir = Fd > 0.0 ? 1 : -1;
    w->prev = last;
    (last ? last->next : first) = w;
    last = w;
    ++*count;
    // A terminal without a design flow has no direction (and nothing to divide by).
    if (Fd == 0.0 || w->dir * L->F0 <= 0.0) {
      bal_put_direction(bal.text, L->itemNr, L->F0, Fd);
      ++*badDirections;
    }
  }
  return first;
}

/* The network's constant mass flow element of a fan system: the terminals' total design
 * flow (kg/s), scaled by the link's multiplier sig[0]. */
static FlowElement *constantFlowFan(const FlowElement *was, double flow) {
  FlowElement *e = static_cast<FlowElement *>(af_prep_alloc(sizeof(FlowElement), "pe"));
  AfeData *d = static_cast<AfeData *>(af_prep_alloc(sizeof(AfeData), "cmf"));
  *e = *was;
  e->kind = AFE_DCT_CMF;
  e->func = fan_cmf_flow;
  e->data = d;
  e->dataSize = (int32_t)sizeof(AfeData);
  d->v[AFE_FAN_FLOW] = (float)fabs(flow);
  return e;
}

static BalDat *newSystem(AfLink *fan, const std::vector<BalWalker *> &members) {
  int n = (int)members.size();
  BalDat *s = static_cast<BalDat *>(af_prep_alloc(sizeof(BalDat), "BalDat"));
  s->n = n;
  s->fan = fan;
  s->pp = static_cast<AfLink **>(af_prep_alloc(sizeof(AfLink *) * (size_t)(n + 1), "pp"));
  s->sig = static_cast<float *>(af_prep_alloc(sizeof(float) * (size_t)(n + 1), "sig"));
  s->Fd = static_cast<double *>(af_prep_alloc(sizeof(double) * (size_t)(n + 1), "Fd"));
  s->AdFd = static_cast<double *>(af_prep_alloc(sizeof(double) * (size_t)(n + 1), "AdFd"));
  if (fan->element && fan->element->kind == AFE_DCT_FAN) {
    s->curveFan = 1;
    memcpy(s->a, afeFan(fan->element)->a, sizeof s->a);
  }
  s->pp[0] = fan;
  s->sig[0] = 1.0f;
  s->Fd[0] = 0.0;
  fan->multValue = &s->sig[0];
  for (int j = 1; j <= n; j++) {
    AfLink *L = members[(size_t)j - 1]->terminal;
    TermElemData *td = termDataMut(L);
    s->pp[j] = L;
    s->Fd[j] = td->designFlow;
    s->AdFd[j] = 2.0 * (double)td->A * td->A / (s->Fd[j] * s->Fd[j]);
    s->Fd[0] += s->Fd[j];
    s->sig[j] = 1.0f / (td->Kb + 1.0f);
    td->Kb = 0.0f;
    L->multValue = &s->sig[j];
    if (j > 1 && s->Fd[j] * s->Fd[1] < 0.0) s->mixed = 1;
  }
  fan->element = constantFlowFan(fan->element, s->Fd[0]);
  return s;
}

/* Fan systems of the walkers that reached a fan; within a system the terminals in the
 * order the walkers finished, latest first. */
static void groupByFan(BalWalker *walkers) {
  std::vector<BalWalker *> done;
  for (BalWalker *w = walkers; w; w = w->next)
    if (w->state == BAL_AT_FAN) done.push_back(w);
  std::sort(done.begin(), done.end(), [](const BalWalker *a, const BalWalker *b) { return a->finished > b->finished; });
  std::vector<AfLink *> fans;
  for (BalWalker *w : done)
    if (std::find(fans.begin(), fans.end(), w->fan) == fans.end()) fans.push_back(w->fan);
  balanceSystems = nullptr;
  for (AfLink *fan : fans) {
    std::vector<BalWalker *> members;
    for (BalWalker *w : done)
      if (w->fan == fan) members.push_back(w);
    BalDat *s = newSystem(fan, members);
    s->next = balanceSystems;
    balanceSystems = s;
  }
}

/* Walkers stopped in a given state: their code-4 lines; the number of them. */
static int unterminatedLines(const BalWalker *walkers, int state) {
  int n = 0;
  for (const BalWalker *w = walkers; w; w = w->next) {
    if (w->state != state) continue;
    bal_put_unterminated(bal.text, w->terminal->itemNr, w->dir, w->node->itemNr);
    n++;
  }
  return n;
}

/* The report stays open: nothing to balance is a normal end, whose report duct_balance keeps
 * with the run's other results; after a stop the driver keeps it alone, once it has dropped
 * the others (balance_keep_report). */
static int setupFailed(int code, int severity, const char *message) {
  writeReport();
  recordState();
  errorReport(severity, __FILE__, __LINE__, message, "");
  return code;
}

int balance_setup(BlockPool **pool) {
  balOpen();
  bal_put_status(bal.text, BAL_DIRECTION);
  int count, bad;
  BalWalker *walkers = newWalkers(pool, &count, &bad);
  if (count == 0) {
    bal.text.clear();
    bal_put_status(bal.text, BAL_NOTHING);
    return setupFailed(BAL_NOTHING, WARNING, "There are no terminals to balance");
  }
  if (bad > 0) return setupFailed(BAL_DIRECTION, ERROR_SEV, "Invalid flow direction(s)");

  bal.text.clear();
  balance_walk(walkers);
  bal_put_status(bal.text, BAL_UNTERMINATED);
  if (unterminatedLines(walkers, BAL_WALKING) > 0)
    return setupFailed(BAL_UNTERMINATED, ERROR_SEV, "Failed to terminate link(s)");
  if (unterminatedLines(walkers, BAL_AT_TERMINAL) > 0)
    return setupFailed(BAL_UNTERMINATED, ERROR_SEV, "Failed to terminate link(s) at a fan");

  bal.text.clear();
  groupByFan(walkers);
  bool mixed = false;
  for (const BalDat *s = balanceSystems; s; s = s->next) mixed = mixed || s->mixed;
  if (mixed) {
    bal_put_status(bal.text, BAL_MIXED);
    for (const BalDat *s = balanceSystems; s; s = s->next) {
      if (!s->mixed) continue;
      bal_put_fan(bal.text, s->fan->itemNr);
      for (int j = 1; j <= s->n; j++) bal_put_terminal(bal.text, s->pp[j]->itemNr);
    }
    return setupFailed(BAL_MIXED, ERROR_SEV, "Fan system includes supply and return terminals");
  }
  bal.text.clear();
  return 0;
}

/* ---- iterations ----------------------------------------------------------------------- */

int balance_log(BalDat *sys, double *Fc, double x) {
  int n = sys->n;
  xlog_printf(" Fan system %d (%d terminals):\n", sys->fan->nr, n);
  Fc[0] = 0.0;
  for (int j = 1; j <= n; j++) {
    Fc[j] = sys->pp[j]->F0;
    Fc[0] += Fc[j];
  }
  xlog_printf("  Relative Flows:");
  for (int j = 0; j <= n; j++) xlog_printf(" %8.6f", Fc[j] / sys->Fd[j]);
  xlog_printf("\n");
  xlog_flush();

  int within = 1;
  for (int j = 1; j <= n; j++)
    if (fabs(Fc[j] - sys->Fd[j]) > fabs(sys->Fd[j] * x)) within = 0;
  if (Fc[0] != 0.0) sys->sig[0] = (float)(sys->Fd[0] / Fc[0]) * sys->sig[0];
  for (int j = 1; j <= n; j++) {
    if (!(fabs(Fc[j]) > fabs(sys->Fd[j]))) continue;
    const AfLink *L = sys->pp[j];
    const AfNode *up = L->dP >= 0.0 ? L->from : L->to;
    // The balance coefficient at which this terminal would pass its design flow at its
    // present pressure difference, and a quarter beyond it from the present one.
    double c = fabs(L->dP) * sys->AdFd[j] * up->rho - termData(L)->Kt;
    double Cb = (1.0 - sys->sig[j]) / sys->sig[j];
    sys->sig[j] = (float)(1.0 / ((c - Cb) * 0.25 + c + 1.0));
  }
  return within;
}

float fan_operating_point(const BalDat *sys) {
  const AfLink *fan = sys->fan;
  float h = (float)(afAmbient->rho / 1.2041);   // density ratio to the curve's standard air
  float q = (float)fabs(fan->F0);               // kg/s
  float m = (float)-fan->dP;                    // rise needed (Pa)
  const float *a = sys->a;
  auto R = [&](float s) {
    float v = q / (s * h);
    return s * s * h * (((a[3] * v + a[2]) * v + a[1]) * v + a[0]);
  };
  float r1 = R(1.0f);
  if (r1 == m) return 1.0f;
  float lo = 1.0f, hi = 1.0f;
  bool found = false;
  for (int k = 0; k < 7 && !found; k++) {
    if (r1 > m) {
      hi = lo;
      lo *= 0.5f;
      found = R(lo) <= m;
    } else {
      lo = hi;
      hi *= 2.0f;
      found = R(hi) >= m;
    }
  }
  if (!found) return 0.0f;
  float rlo = R(lo);
  while (hi - lo > 1e-5f) {
    float mid = 0.5f * (lo + hi), r = R(mid);
    if (r == m) return mid;
    if ((r < m) == (rlo < m)) {
      lo = mid;
      rlo = r;
    } else {
      hi = mid;
    }
  }
  return 0.5f * (lo + hi);
}

/* ---- the report and the run type ---------------------------------------------------- */

void balance_keep_report(void) {
  if (!bal.file) return;
  FILE *f = bal.file;
  bal.file = nullptr;
  if (close_output_file(f, 1) != 0) errorReport(FATAL, __FILE__, __LINE__, "Could not write BAL file", "");
}

void balance_end(void) {
  writeReport();
  // Into the run's batch: it takes its name with the SIM record of the balanced state, or the
  // earlier run's report stays with the earlier results.
  balance_keep_report();
  recordState();
}

static void writeResults(int converged) {
  bal_put_status(bal.text, converged ? BAL_CONVERGED : BAL_NOT_CONVERGED);
  for (const BalDat *s = balanceSystems; s; s = s->next) {
    const double speed = s->curveFan ? fan_operating_point(s) : 0.0;
    bal_put_fan_result(bal.text, s->fan->itemNr, s->fan->F0, -s->fan->dP, s->curveFan ? &speed : nullptr);
    for (int j = s->n; j >= 1; j--) {
      const AfLink *L = s->pp[j];
      bal_put_terminal_result(bal.text, L->itemNr, L->F0 / s->Fd[j], (1.0 - s->sig[j]) / s->sig[j]);
    }
  }
}

int duct_balance(BlockPool **mbPool) {
  RunControl *rc = simRc;
  xlog_printf("Duct balancing function called\n");
  for (AfNode *n = afNodeList; n; n = n->next) n->T = 293.15;
  if (afAmbient) afAmbient->T = rc->ssWeather.Ta;
  afSim.Ws = afSim.Wd = 0.0f;
  sim_init_steady(0);

  if (*mbPool) errorReport(FATAL, __FILE__, __LINE__, "_mb not NULL, call Ferrin", "");
  *mbPool = blk_new(2000, "mb-block");
  int code = balance_setup(mbPool);
  *mbPool = blk_free(*mbPool, "mb-block");
  if (code == BAL_NOTHING) {
    balance_keep_report();   // a normal end: the report goes with the run's other results
    return 0;
  }
  if (code != 0) return code;

  int most = 0;
  for (const BalDat *s = balanceSystems; s; s = s->next)
    if (s->n > most) most = s->n;
  IdxVec<double> Fc = alc_v<double>(0, most, "Fc");
  double tolerance = 10.0 * rc->afrcnvg;
  int limit = 2 * rc->afmaxi, k = 0;
  bool converged = false;
  while (!converged && k < limit) {
    k++;
    xlog_printf("Iteration %d:\n", k);
    if (rc->afcalc == 1) SolveAfSTR(afMat, 0.0f);   // steady: no storage term
    else if (rc->afcalc == 0) SolveAfSUR(afMat, 0.0f);
    else errorReport(FATAL, __FILE__, __LINE__, "Invalid method, Call Ferrin", "");
    converged = true;
    for (BalDat *s = balanceSystems; s; s = s->next)
      if (!balance_log(s, Fc.at(0), tolerance)) converged = false;
  }
  writeResults(converged);
  balance_end();
  if (converged) errorReport(NOTE, __FILE__, __LINE__, "Duct balancing complete", "");
  else errorReport(WARNING, __FILE__, __LINE__, "Duct balance failed to converge in ", fmtInt(k), " iterations", "");
  Fc = free_v(Fc, "Fc");
  balanceSystems = nullptr;   // their records go with the network's pool
  return 0;
}
