// solv-af: Newton-Raphson on the nodal mass balances of the airflow network. The Jacobian
// J = -dF/dP comes from FillAf; x solves J x = -F, so x is the negative Newton correction
// and every update subtracts it (the wind and stack terms of the links stay as they are).
// The run's solve (sim_solve_af) reports a solve that did not converge and checks its results.
#include "solv-af.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "af-net.h"
#include "afe-sim.h"
#include "error-trap.h"
#include "msg-box.h"
#include "node-help.h"
#include "prj-afe.h"
#include "result-check.h"
#include "run-log.h"
#include "run-state.h"
#include "shell-env.h"
#include "string-util.h"
#include "time-convert.h"
#include "csf-spline.h"

static const double DBL_EPS = 2.220446049250313e-16;

static inline bool varP(const AfNode *n) { return (n->flags & AFN_VARP) != 0; }


void FillAf(AfMat *m, float rdt) { FillAfTarget(AfFillTarget{m->s.sa, m->s.b}, rdt); }

/* ---- convergence ---------------------------------------------------------------- */

static inline bool nodePasses(const AfNode *n, float relcnvg) {
  return !varP(n) || fabs(n->sumF) <= relcnvg * n->sumAbsF || n->sumAbsF <= n->absThreshold;
}

int af_converged(float relcnvg) {
  for (AfNode *n = afNodeList; n; n = n->next)
    if (!nodePasses(n, relcnvg)) return 0;
  return 1;
}

double af_residual_sq(void) {
  double r = 0.0;
  for (AfNode *n = afNodeList; n; n = n->next) r += n->sumF * n->sumF;
  return r;
}

static char nodeLetter(const AfNode *n) { return af_node_letter(n->kind); }

/* ---- mass balances after a solve -------------------------------------------------- */

/* A node the fill isolated lost its variable-pressure flag: the solver no longer moves its
 * pressure, and its flow sums are no longer kept. (A CFD zone whose pressure the coupling
 * holds is constant too, but not isolated: its balance is the CFD model's.) */
static inline bool isolatedNode(const AfMat *, const AfNode *n) { return !varP(n) && (n->flags & AFN_ISOL); }

/* Every node's mass balance as the solver sees it: sum(F) and sum|F| (kg/s) per equation,
 * the isolated nodes' from the flows their links carry now (the source flow included). */
struct NodeBalances {
  std::vector<double> F, S;
  void of(const AfMat *m) {
    F.assign((size_t)m->N + 1, 0.0);
    S.assign((size_t)m->N + 1, 0.0);
    bool isolated = false;
    for (const AfNode *n = afNodeList; n; n = n->next) {
      if (n->equation < 1 || n->equation > m->N) continue;
      if (isolatedNode(m, n)) {
        isolated = true;
        F[n->equation] = n->sourceFlow;
        S[n->equation] = fabs(n->sourceFlow);
      } else {
        F[n->equation] = n->sumF;
        S[n->equation] = n->sumAbsF;
      }
    }
    if (!isolated) return;
    for (const AfLink *L = afLinkList; L; L = L->next) {
      double q = L->F0 + L->F1, a = fabs(L->F0) + fabs(L->F1);
      if (isolatedNode(m, L->from)) {
        F[L->from->equation] -= q;
        S[L->from->equation] += a;
      }
      if (isolatedNode(m, L->to)) {
        F[L->to->equation] += q;
        S[L->to->equation] += a;
      }
    }
  }
  bool passes(const AfMat *m, const AfNode *n, float relcnvg) const {
    if (!varP(n) && !isolatedNode(m, n)) return true;
    double f = F[n->equation], s = S[n->equation];
    return fabs(f) <= relcnvg * s || s <= n->absThreshold;
  }
  double relError(const AfNode *n) const {
    double s = S[n->equation];
    return s != 0.0 ? fabs(F[n->equation]) / s : 0.0;
  }
};

AfImbalance af_worst_imbalance(const AfMat *m, float relcnvg, int isolatedOnly) {
  AfImbalance w = {nullptr, 0.0, 0.0, 0};
  if (!m || m->N < 1) return w;
  NodeBalances b;
  b.of(m);
  double worst = -1.0;
  for (const AfNode *n = afNodeList; n; n = n->next) {
    if (n->equation < 1 || n->equation > m->N || b.passes(m, n, relcnvg)) continue;
    if (isolatedOnly && !isolatedNode(m, n)) continue;
    double e = b.relError(n);
    if (e > worst) {
      worst = e;
      w = {n, b.F[n->equation], b.S[n->equation], isolatedNode(m, n) ? 1 : 0};
    }
  }
  return w;
}

char af_node_letter(const AfNode *n) { return nodeLetter(n); }

void af_log_unconverged_nodes(const AfMat *m, float relcnvg) {
  NodeBalances b;
  b.of(m);
  xlog_printf(" node    sum(F)      sum|F|      rel err\n");
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (n->equation < 1 || n->equation > m->N || b.passes(m, n, relcnvg)) continue;
    xlog_printf("%4d%c  %11.3e %11.3e", n->itemNr, nodeLetter(n), b.F[n->equation], b.S[n->equation]);
    xlog_printf(" %11.3e\n", b.relError(n));
  }
  xlog_flush();
}

/* ---- one Newton step -------------------------------------------------------------- */

/* b = -F, then x solves J x = b for the first nv equations; the others keep x = b (0 for
 * the constant-pressure nodes). Returns the PCG iterations. */
static int newtonSolve(AfMat *m) {
  AfSlae &s = m->s;
  for (AfNode *n = afNodeList; n; n = n->next) s.b[n->equation] = varP(n) ? -n->sumF : 0.0;
  for (int i = m->nv + 1; i <= m->N; i++) s.x[i] = s.b[i];
  // The iterative solver starts from zero: the last correction is no guess for this one.
  if (s.slae == 1)
    for (int i = 1; i <= m->nv; i++) s.x[i] = 0.0;
  return slae_solve_s(&s);
}

/* P := Psaved - lambda x, dP := dPsaved - lambda (x_from - x_to); with save the current
 * values are the saved ones. */
static void applyStep(AfMat *m, double lambda, bool fromSaved) {
  const IdxVec<double> &x = m->s.x;
  for (AfNode *n = afNodeList; n; n = n->next)
    if (varP(n)) n->P = (fromSaved ? n->Psaved : n->P) - lambda * x[n->equation];
  for (AfLink *L = afLinkList; L; L = L->next)
    L->dP = (fromSaved ? L->dPsaved : L->dP) - lambda * (x[L->from->equation] - x[L->to->equation]);
}

/* Largest relative error, its node and the rms (leaving out E >= 0.999 when dropUnit). */
struct ErrorSummary {
  double Emax, Erms;
  const AfNode *at;
  int unitCount;
};
static ErrorSummary errorSummary(const AfMat *m, bool dropUnit) {
  ErrorSummary e = {0.0, 0.0, afNodeList, 0};
  double sum = 0.0;
  for (const AfNode *n = afNodeList; n; n = n->next) {
    double Ei = n->sumAbsF > n->absThreshold && n->sumAbsF > 0.0 ? fabs(n->sumF) / n->sumAbsF : 0.0;
    if (Ei > e.Emax) {
      e.Emax = Ei;
      e.at = n;
    }
    if (dropUnit && Ei > 0.999) e.unitCount++;
    else sum += Ei * Ei;
  }
  int cnt = m->N - e.unitCount;
  e.Erms = cnt > 0 ? sqrt(sum / cnt) : 0.0;
  return e;
}

/* ---- timing ----------------------------------------------------------------------- */

typedef std::chrono::steady_clock SolveClock;

static bool timingOn(const AfMat *m) { return m->logSolve || m->N > 1000; }

static void solveEnd(const AfMat *m, const char *name, int iter, int pcgIter, bool timing,
                     SolveClock::time_point t0) {
  if (facBins && iter >= facBins.lo && iter <= facBins.hi) facBins[iter] += 1;
  if (!timing) return;
  double secs = std::chrono::duration<double>(SolveClock::now() - t0).count();
  runStats.afTime += (float)secs;
  if (m->logSolve)
    xlog_printf("%s %s: %d NR iter, %d CG iter, %.2f s\n", secToTime(simClock._stepEndTime), name, iter, pcgIter, secs);
}

/* ---- simple under-relaxation ------------------------------------------------------ */

int SolveAfSUR(AfMat *m, float rdt) {
  runStats.solveAf++;
  bool timing = timingOn(m);
  SolveClock::time_point t0 = timing ? SolveClock::now() : SolveClock::time_point();
  m->converged = 1;
  if (m->itmax < 0) {
    m->converged = 0;
    return 0;
  }
  int iter = 0, pcgTotal = 0;
  double e = 0.0, ePrev = 0.0;
  for (;;) {
    FillAf(m, rdt);
    double T = 0.0, E = 0.0;
    for (const AfNode *n = afNodeList; n; n = n->next)
      if (varP(n)) {
        T += n->sumAbsF;
        E += fabs(n->sumF);
      }
    if (T > 0.0) e = E / T;
    if (E < DBL_EPS || af_converged(m->relcnvg)) break;
    int pcg = newtonSolve(m);
    iter++;
    pcgTotal += pcg;
    if (m->logIter) {
      ErrorSummary s = errorSummary(m, false);
      xlog_printf("    iter %2d, Emax %.7f, Nmax %d (%d%c), Erms %.3e, PCG iter %d\n", iter, s.Emax, s.at->equation,
           s.at->itemNr, nodeLetter(s.at), s.Erms, pcg);
    }
    // Under-relax only while the error ratio does not fall fast.
    if (e > 0.3 * ePrev)
      for (int i = 1; i <= m->N; i++) m->s.x[i] *= m->relax;
    ePrev = e;
    applyStep(m, 1.0, false);
    if (m->tsdens) mf_node_mass();   // the storage term sees the mass the iterate implies
    if (iter > m->itmax) {
      m->converged = 0;
      break;
    }
  }
  solveEnd(m, "SolveAfSUR", iter, pcgTotal, timing, t0);
  return iter;
}

/* ---- variable trust region -------------------------------------------------------- */

enum TrialOutcome { TRIAL_ACCEPT, TRIAL_EXPAND, TRIAL_SHRINK, TRIAL_BACK };

/* The trust-region decision after one trial (r0 at the Newton point, r1 at the trial, rp
 * and lp the previous trial's residual and damping). May change delta. */
static TrialOutcome judgeTrial(double lambda, double r0, double r1, double rp, double lp, double L,
                               double *delta) {
  double lin = fabs((1.0 - lambda) * (1.0 - lambda) * r0 - r1);
  if (lp > 0.0 && lambda > lp) {  // after an expansion
    if (r1 < rp) return (lambda > 0.7 || lin > 0.1 * (r0 - r1)) ? TRIAL_ACCEPT : TRIAL_EXPAND;
    *delta = lp * L;
    return TRIAL_BACK;
  }
  if (r1 <= (1.0 - 2e-4 * lambda) * r0)
    return (lp <= lambda && lambda <= 0.7 && lin <= 0.1 * (r0 - r1)) ? TRIAL_EXPAND : TRIAL_ACCEPT;
  if (lambda <= 1e-6) return TRIAL_ACCEPT;
  double q = 2.0 * lambda * r0 + (r1 - r0);
  if (lp > 0.0 && lp != lambda) {
    // cubic through r0 (slope -2 r0), r1 at lambda and rp at lp
    double D = (2.0 * lp * r0 + rp - r0) / (lp * lp);
    double B = q / (lambda * lambda);
    double a = (D - B) / (lp - lambda);
    double b = (B * lp - D * lambda) / (lp - lambda);
    double lc;
    if (a == 0.0) lc = r0 / b;
    else {
      double disc = 6.0 * a * r0 + b * b;
      lc = disc >= 0.0 ? (sqrt(disc) - b) / (3.0 * a) : 0.0;
    }
    if (!(lc >= 0.1 * lambda)) *delta *= 0.1;
    else if (lc > 0.5 * lambda) *delta *= 0.5;
    else *delta *= lc / lambda;
  } else {
    double lq = lambda * r0 / q;
    *delta *= lq < 0.1 ? 0.1 : (lq < 0.5 ? lq : 0.5);
  }
  return TRIAL_SHRINK;
}

int SolveAfSTR(AfMat *m, float rdt) {
  runStats.solveAf++;
  bool timing = timingOn(m);
  SolveClock::time_point t0 = timing ? SolveClock::now() : SolveClock::time_point();
  m->converged = 1;
  if (m->tsdens) mf_node_mass();   // the storage term sees the mass the iterate implies
  FillAf(m, rdt);
  int iter = 0, pcgTotal = 0;
  // A start that already passes is no solve: it stays out of the histogram and the timing.
  if (af_converged(m->relcnvg)) return 0;
  double r0 = af_residual_sq(), delta = -1.0;
  if (m->itmax < 0) {
    m->converged = 0;
    solveEnd(m, "SolveAfSTR", 0, 0, timing, t0);
    return 0;
  }
  for (;;) {
    int pcg = newtonSolve(m);
    iter++;
    pcgTotal += pcg;
    double L = 0.0;
    for (int k = 1; k <= m->N; k++) L += m->s.x[k] * m->s.x[k];
    L = sqrt(L);
    for (AfNode *n = afNodeList; n; n = n->next) n->Psaved = n->P;
    for (AfLink *k = afLinkList; k; k = k->next) k->dPsaved = k->dP;

    double lp = -1.0, rp = 0.0, lambda = 1.0, r1 = r0;
    bool converged = false;
    // Each rejected trial at least halves the radius, so lambda reaches 1e-6 and the
    // trial is accepted; the cap only guards against a residual that is not finite.
    for (int trial = 0; trial < 200; trial++) {
      if (L <= delta || delta <= 0.0) {
        lambda = 1.0;
        delta = L;
      } else {
        lambda = delta / L;
      }
      applyStep(m, lambda, true);
      if (m->tsdens) mf_node_mass();   // the storage term sees the mass the iterate implies
      FillAf(m, rdt);
      if (m->logIter) {
        ErrorSummary s = errorSummary(m, true);
        xlog_printf("    iter %2d, damp %5.3f, Emax %.7f, Nmax %d (%d%c), Erms %.3e (E=1 %d), PCG iter %d\n", iter, lambda,
             s.Emax, s.at->equation, s.at->itemNr, nodeLetter(s.at), s.Erms, s.unitCount, trial == 0 ? pcg : 0);
      }
      if (af_converged(m->relcnvg)) {
        converged = true;
        break;
      }
      r1 = af_residual_sq();
      TrialOutcome t = judgeTrial(lambda, r0, r1, rp, lp, L, &delta);
      if (t == TRIAL_ACCEPT) break;
      if (t == TRIAL_BACK) {
        lp = 2.0;
        continue;
      }
      if (t == TRIAL_EXPAND) delta *= 2.0;
      lp = lambda;
      rp = r1;
    }
    if (converged) break;
    double o = 1.0 - lambda;
    if (r1 <= (0.75 * o * o + 0.25) * r0) delta *= 2.0;
    else if (r1 > (0.1 * o * o + 0.9) * r0) delta *= 0.5;
    r0 = r1;
    if (iter > m->itmax) {
      m->converged = 0;
      break;
    }
  }
  solveEnd(m, "SolveAfSTR", iter, pcgTotal, timing, t0);
  return iter;
}

int SolveAfNone(AfMat *m, float rdt) {
  m->converged = 1;
  FillAf(m, rdt);
  return 0;
}

typedef int (*AfSolveMethod)(AfMat *m, float rdt);
static const AfSolveMethod AfMethods[] = {SolveAfSUR, SolveAfSTR};

int af_method_known(const AfMat *m) {
  return m->method >= 0 && m->method < (int)(sizeof AfMethods / sizeof AfMethods[0]);
}

int SolveAf(AfMat *m, float rdt) {
  if (!af_method_known(m)) return SolveAfNone(m, rdt);
  return AfMethods[m->method](m, rdt);
}

/* ---- linear start ----------------------------------------------------------------- */

/* A link's linear form: flow = C (P_from - P_to + W) + f. */
struct LinearLink {
  double C, f;
};
typedef LinearLink (*LinearFn)(AfLink *L);

static inline double mv(const AfLink *L) { return L->multValue ? *L->multValue : 1.0; }
static inline double nuSum(const AfLink *L) { return (double)L->from->rhoMu + L->to->rhoMu; }
static inline double rhoMean(const AfLink *L) { return 0.5 * (L->from->rho + L->to->rho); }

static LinearLink linLaminar(AfLink *L) {
  return {L->mult * nuSum(L) * afeData(L->element)->v[AFE_LAM] / 2.0 * mv(L), 0.0};
}
static LinearLink linSrv(AfLink *L) {
  const AfeData *d = afeData(L->element);
  return {rhoMean(L) * d->v[AFE_SRV_QMAX] / d->v[AFE_SRV_P0], 0.0};
}
static LinearLink linQuadratic(AfLink *L) {
  double a = afeData(L->element)->v[AFE_QFR_A];
  return {a != 0.0 ? 1.0 / a : 0.0, 0.0};
}
static LinearLink linPl2(AfLink *L) {
  return {L->mult * nuSum(L) * afeData(L->element)->v[AFE_LAM] * mv(L), 0.0};
}
static LinearLink linCmf(AfLink *L) { return {0.0, mv(L) * afeData(L->element)->v[AFE_FAN_FLOW] * L->mult}; }
static LinearLink linCvf(AfLink *L) {
  return {0.0, afeData(L->element)->v[AFE_FAN_FLOW] * rhoMean(L) * mv(L) * L->mult};
}
static LinearLink linFan(AfLink *L) {
  const AfeFanData *fd = afeFan(L->element);
  L->solverState = 0.5f * fd->fdf;
  if (mv(L) <= fd->off) return {L->mult * nuSum(L) * fd->lam / 2.0, 0.0};
  L->dP = 0.5 * fd->sop;
  afe_call(L);
  return {0.0, L->F0};
}
static double curveSlopeAt0(AfLink *L) {
  const AfeCsfData *c = afeCsf(L->element);
  double dy = 0.0, d2y = 0.0;
  L->splineSeg = 0;
  if (c->pts && c->npts > 1) CSFeval(0.0, c->npts, c->pts, &L->splineSeg, &dy, &d2y);
  return dy;
}
static LinearLink linCsfF(AfLink *L) { return {curveSlopeAt0(L), 0.0}; }
static LinearLink linCsfQ(AfLink *L) { return {1.2 * curveSlopeAt0(L), 0.0}; }
static LinearLink linCsfPF(AfLink *L) {
  double s = curveSlopeAt0(L);
  return {s != 0.0 ? 1.0 / s : 0.0, 0.0};
}
static LinearLink linCsfPQ(AfLink *L) {
  double s = curveSlopeAt0(L);
  return {s != 0.0 ? 1.2 / s : 0.0, 0.0};
}
static LinearLink linInvalid(AfLink *L) {
  errorReport(FATAL, __FILE__, __LINE__, "Invalid AFE type: ", fmtInt(L->element ? L->element->kind : -1),
              "; call Orvik", "");
  return {0.0, 0.0};
}
static LinearLink linDwc(AfLink *L) { return {nuSum(L) * (L->duct ? L->duct->v[DLD_LAM] : 0.0f) / 2.0, 0.0}; }
static LinearLink linAhsSr(AfLink *L) { return {0.0, mv(L) * L->Fahs}; }
static LinearLink linNone(AfLink *L) { return {0.0, 0.0}; }
static LinearLink linTerminal(AfLink *L) {
  const TermElemData *t = static_cast<const TermElemData *>(L->element->data);
  return {nuSum(L) * (t ? t->lam : 0.0f) / 2.0, 0.0};
}

static const LinearFn LinearTable[AFE_ENGINE_KINDS] = {
    linLaminar,   linLaminar,  linLaminar,  linLaminar,   linLaminar,   linLaminar,  linLaminar,   // 0-6
    linLaminar,   linLaminar,  linLaminar,  linLaminar,   linLaminar,   linLaminar,  linLaminar,   // 7-13
    linSrv,       linQuadratic, linQuadratic, linQuadratic, linQuadratic, linLaminar, linPl2,     // 14-20
    linCmf,       linCvf,      linFan,      linCsfF,      linCsfQ,      linCsfPF,    linCsfPQ,     // 21-27
    linInvalid,   linDwc,      linLaminar,  linLaminar,   linLaminar,   linFan,      linCmf,       // 28-34
    linCvf,       linLaminar,  linLaminar,  linCsfF,      linCsfQ,      linCsfPF,    linCsfPQ,     // 35-41
    linAhsSr,     linNone,     linNone,     linTerminal,                                         // 42-45
};

void FillAfLinear(AfMat *m) {
  runStats.fillAf++;
  AfSlae &s = m->s;
  for (int k = s.sa.lo; k <= s.sa.hi; k++) s.sa[k] = 0.0;
  // The source flow enters as an inflow, as in the mass balance of FillAf.
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (varP(n)) {
      s.b[n->equation] = n->sourceFlow;
    } else {
      s.sa[n->equation] = 1.0;
      s.b[n->equation] = n->P;
    }
  }
  for (AfLink *L = afLinkList; L; L = L->next) {
    int kind = L->element ? L->element->kind : -1;
    if (kind < 0 || kind >= AFE_ENGINE_KINDS) linInvalid(L);
    LinearLink c = LinearTable[kind](L);
    double W = (L->windP ? *L->windP : 0.0) + L->stack;
    AfNode *fr = L->from, *to = L->to;
    int ef = fr->equation, et = to->equation;
    if (varP(fr)) {
      s.b[ef] -= W * c.C + c.f;
      s.sa[ef] += c.C;
      if (varP(to) && L->offDiag > 0) s.sa[L->offDiag] -= c.C;
    } else if (varP(to)) {
      s.b[et] += c.C * fr->P;
    }
    if (varP(to)) {
      s.b[et] += W * c.C + c.f;
      s.sa[et] += c.C;
    } else if (varP(fr)) {
      s.b[ef] += c.C * to->P;
    }
  }
  for (AfNode *n = afNodeList; n; n = n->next)
    if (varP(n) && fabs(s.sa[n->equation]) < DBL_EPS) {
      s.sa[n->equation] = 1.0;
      s.b[n->equation] = n->P;
    }
  if (!m->aflinit || m->method == -1) return;
  for (int i = m->nv + 1; i <= m->N; i++) s.x[i] = s.b[i];
  if (s.slae == 1)
    for (int i = 1; i <= m->nv; i++) s.x[i] = 0.0;
  slae_solve_s(&s);
  for (AfNode *n = afNodeList; n; n = n->next)
    if (varP(n)) n->P = s.x[n->equation];
  for (AfLink *L = afLinkList; L; L = L->next)
    L->dP = s.x[L->from->equation] - s.x[L->to->equation] + L->stack + (L->windP ? *L->windP : 0.0);
}

/* ---- the run's solve and its report ------------------------------------------------ */

/* The report's text, naming the node whose balance fails worst. */
static void notConvergedText(char *msg, size_t size, const AfImbalance &w) {
  int n = snprintf(msg, size, "Airflow iterations failed to converge at %s / %s", secToTime(simClock._stepEndTime),
                   dayToDate(simClock._dayofy));
  if (!w.node || n < 0 || (size_t)n >= size) return;
  static const char *const kinds[] = {"zone", "junction", "terminal"};
  int k = w.node->kind;
  snprintf(msg + n, size - (size_t)n, "; worst %s %d: sum(F) %.3e of sum|F| %.3e kg/s",
           k >= 0 && k <= 2 ? kinds[k] : "node", w.node->itemNr, w.F, w.S);
}

void sim_af_not_converged(const AfMat *m, float relcnvg) {
  afFailureCount++;
  char msg[192];
  notConvergedText(msg, sizeof msg, af_worst_imbalance(m, relcnvg, 0));
  if (ignoreAfFailures) {
    xlog_printf("WARNING: %s\n", msg);
    return;
  }
  errorReport(WARNING, __FILE__, __LINE__, msg, "");
  af_log_unconverged_nodes(m, relcnvg);
  if (!Dialog) {
    ignoreAfFailures = 1;
    return;
  }
  if (queryYesNo("Terminate simulation")) finish(1);
  if (queryYesNo("Ignore convergence failures")) ignoreAfFailures = 1;
}

int sim_solve_af(AfMat *m, float rdt) {
  int iter = SolveAf(m, rdt);
  if (!m->converged) sim_af_not_converged(m, m->relcnvg);
  // A NaN or infinity must never reach the densities, the transport or a result file.
  if (af_method_known(m)) af_check_finite();
  // A node the fill isolated keeps its pressure: when its links still carry flows that do
  // not balance, air is made or lost there for the rest of the run, which no later
  // iteration can mend. Such a run must not end as if it had finished.
  AfImbalance held = af_worst_imbalance(m, m->relcnvg, 1);
  if (held.node) {
    char msg[192];
    notConvergedText(msg, sizeof msg, held);
    af_log_unconverged_nodes(m, m->relcnvg);
    errorReport(FATAL, __FILE__, __LINE__, msg, "; its pressure is held, no flow there depends on it", "");
  }
  return iter;
}
