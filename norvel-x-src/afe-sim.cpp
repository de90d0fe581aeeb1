// afe-sim: flow models of every airflow element kind, the kind table AfeFlowFunctions, the
// friction factor and cubic solvers they use, and the airflow fill FillAf. Node densities
// and link pressure differences come from af-density; curve-fit kinds live in afe-csf.
#include "afe-sim.h"

#include <cmath>
#include <cstdio>

#include "af-net.h"
#include "afe-csf.h"
#include "error-trap.h"
#include "result-check.h"
#include "run-state.h"
#include "string-util.h"
#include "time-convert.h"

AfNode *afNodeList = nullptr;
AfNode *afAmbient = nullptr;
AfLink *afLinkList = nullptr;
int afNodeCount = 0;
int afLinkCount = 0;
AfSimSettings afSim = {0, 0, 0, 0, 0, 9.80665f, 101325.0, 0.0f, 0.0f};

/* ---- shared pieces ---------------------------------------------------------------- */

static inline double sgn(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

/* |dP|^n, a square root for n = 0.5. */
static inline double powAbs(double dP, double n) {
  double a = fabs(dP);
  return n == 0.5 ? sqrt(a) : pow(a, n);
}

/* c x m: the link's multiplier value times its multiplier. */
static inline double linkScale(const AfLink *L) {
  double c = L->multValue ? *L->multValue : 1.0;
  return c * L->mult;
}
static inline double multValue(const AfLink *L) { return L->multValue ? *L->multValue : 1.0; }

/* Correction of a turbulent coefficient to standard air at upstream node u:
 * (nu0 / nu_u)^(2n - 1) (rho0 / rho_u)^e, nu_u = mu / rho. */
static inline double stdAirCorr(const AfNode *u, double n, double e) {
  return pow(AF_NU0 * (double)u->rhoMu, 2.0 * n - 1.0) * pow(AF_RHO0 / u->rho, e);
}

/* Smaller-magnitude rule: the turbulent value when it is the smaller, else the laminar one.
 * A laminar coefficient of 0 means the element has no laminar regime at all. */
static inline void smaller(double lam, double FL, double slopeL, double FT, double slopeT,
                           double *F, double *dF) {
  if (lam > 0.0 ? fabs(FT) < fabs(FL) : FT != 0.0) {
    *F = FT;
    *dF = slopeT;
  } else {
    *F = FL;
    *dF = slopeL;
  }
}

enum PlrForm { FORM_ORIFICE, FORM_VOLUME, FORM_MASS };

/* One power-law opening at pressure difference dP between from (dP >= 0 upstream) and to:
 * F and dF/dP before scaling. correct: 0 never, 1 unless n = 0.5, 2 always. */
static void powerLaw(double lam, double C, double n, PlrForm form, int correct, double dP,
                     const AfNode *from, const AfNode *to, double *F, double *dF) {
  const AfNode *u = dP >= 0.0 ? from : to;
  double T = 1.0;
  double e = form == FORM_ORIFICE ? n - 0.5 : (form == FORM_VOLUME ? n : n - 1.0);
  if (afSim.Tadj && (correct == 2 || (correct == 1 && n != 0.5))) T = stdAirCorr(u, n, e);
  double dens = form == FORM_ORIFICE ? (double)u->sqrtRho : (form == FORM_VOLUME ? u->rho : 1.0);
  double FL = lam * u->rhoMu * dP;
  double FT = sgn(dP) * C * T * dens * powAbs(dP, n);
  double slopeT = dP != 0.0 ? n * FT / dP : 0.0;
  smaller(lam, FL, lam * u->rhoMu, FT, slopeT, F, dF);
}

static int onePowerLaw(AfLink *L, PlrForm form) {
  const AfeData *d = afeData(L->element);
  double F, dF, k = linkScale(L);
  powerLaw(d->v[AFE_LAM], d->v[AFE_TURB], d->v[AFE_EXPT], form, 1, L->dP, L->from, L->to, &F, &dF);
  L->F0 = k * F;
  L->F1 = 0.0;
  L->dFdP = k * dF;
  return 1;
}

/* ---- power laws -------------------------------------------------------------------- */

int plr_flow(AfLink *L) { return onePowerLaw(L, FORM_ORIFICE); }
int plr_qcn_flow(AfLink *L) { return onePowerLaw(L, FORM_VOLUME); }
int plr_fcn_flow(AfLink *L) { return onePowerLaw(L, FORM_MASS); }

/* Backdraft dampers: separate coefficients for each direction, always corrected. */
static int damper(AfLink *L, PlrForm form) {
  const AfeData *d = afeData(L->element);
  double lam = d->v[AFE_LAM], dP = L->dP, F, dF, k = linkScale(L);
  if (dP > 0.0) {
    powerLaw(lam, d->v[AFE_BD_TURBP], d->v[AFE_BD_EXPTP], form, 2, dP, L->from, L->to, &F, &dF);
  } else if (dP < 0.0) {
    powerLaw(lam, d->v[AFE_BD_TURBM], d->v[AFE_BD_EXPTM], form, 2, dP, L->from, L->to, &F, &dF);
  } else {
    F = 0.0;
    dF = form == FORM_VOLUME ? lam * 0.5 * ((double)L->from->rhoMu + L->to->rhoMu)
                             : lam * L->from->rhoMu;
  }
  L->F0 = k * F;
  L->F1 = 0.0;
  L->dFdP = k * dF;
  return 1;
}
int plr_bdq_flow(AfLink *L) { return damper(L, FORM_VOLUME); }
int plr_bdf_flow(AfLink *L) { return damper(L, FORM_MASS); }

/* Self-regulating vent: the flow saturates at Qmax with pressure scale p0; reverse flow
 * saturates at r Qmax. */
int srv_flow(AfLink *L) {
  const AfeData *d = afeData(L->element);
  double Qmax = d->v[AFE_SRV_QMAX], p0 = d->v[AFE_SRV_P0], r = d->v[AFE_SRV_RFRAC];
  double k = (double)(float)L->mult * multValue(L);
  double dP = L->dP, F, dF;
  if (dP >= 0.0) {
    double E = exp(-dP / p0);
    F = L->from->rho * Qmax * (1.0 - E);
    dF = L->from->rho * Qmax * E / p0;
  } else {
    double E = exp(dP / (p0 * r));
    F = -L->to->rho * Qmax * r * (1.0 - E);
    dF = L->to->rho * Qmax * E / p0;
  }
  L->F0 = k * F;
  L->F1 = 0.0;
  L->dFdP = k * dF;
  return 1;
}

/* Quadratic resistances dP = a F + b F^2 (volume forms: Q in place of F). */
int qfr_flow(AfLink *L) {
  const AfeData *d = afeData(L->element);
  int kind = L->element->kind;
  double dP = L->dP;
  const AfNode *u = dP >= 0.0 ? L->from : L->to;
  double a = d->v[AFE_QFR_A], b = d->v[AFE_QFR_B];
  bool volumeForm = kind == AFE_QFR_QAB || kind == AFE_QFR_CRACK;
  if (afSim.Tadj) {
    // Coefficients given for standard air. A laminar loss grows with viscosity and a
    // turbulent one as rho v^2: at a given mass flow a (Pa s/kg) scales with nu and b with
    // 1/rho (taken as T / 293.15); at a given volume flow a (Pa s/m3) scales with mu and b
    // with rho, as the volume-form power law's own correction gives for n = 1 and 0.5.
    if (volumeForm) {
      a = a * (double)u->mu / AF_MU0;
      b = b * u->rho / AF_RHO0;
    } else {
      a = a / (AF_NU0 * (double)u->rhoMu);
      b = b * u->T / AF_T0;
    }
  }
  double F, dF;
  if (b == 0.0) {
    // Without the quadratic term the element is linear; the root formula would divide by 0.
    F = dP / a;
    dF = 1.0 / a;
  } else {
    double D = 4.0 * b * fabs(dP) + a * a;
    if (D < 0.0) errorReport(FATAL, __FILE__, __LINE__, "sqrt( -x )", "");
    double den;
    if (dP >= 0.0) {
      F = (sqrt(D) - a) / (2.0 * b);
      den = 2.0 * b * F + a;
    } else {
      F = (a - sqrt(D)) / (2.0 * b);
      den = a - 2.0 * b * F;
    }
    // A purely quadratic element (a = 0) has an unbounded slope at zero flow; like a power
    // law without a laminar regime it then contributes no slope there.
    dF = den != 0.0 ? 1.0 / den : 0.0;
  }
  if (volumeForm) {
    F *= u->rho;
    dF *= u->rho;
  }
  double k = linkScale(L);
  L->F0 = k * F;
  L->F1 = 0.0;
  L->dFdP = k * dF;
  return 1;
}

/* ---- two-way openings -------------------------------------------------------------- */

/* Large opening of height H: with a density difference the neutral plane at Z = dP / g'
 * (relative to the link height) splits the opening into two opposite flows. */
int door_flow(AfLink *L) {
  const AfeData *d = afeData(L->element);
  const AfNode *fr = L->from, *to = L->to;
  double dP = L->dP;
  double drho = fr->rho - to->rho;
  if (fabs(drho) <= 1e-4 * fabs(dP)) return plr_flow(L);
  double gp = 9.8 * drho;   // m/s2 times kg/m3: Pa per m of height
  double Z = dP / gp;
  double K = sqrt(2.0 * fabs(gp)) * linkScale(L) * 0.666667 * d->v[AFE_DOOR_WD] * d->v[AFE_DOOR_CD];
  double h = 0.5 * d->v[AFE_DOOR_HT];
  double t = pow(fabs(h - Z), 1.5), v = pow(fabs(h + Z), 1.5);
  // d t/dZ and d v/dZ, then d/dP = d/dZ / g'
  double dt = -1.5 * sgn(h - Z) * sqrt(fabs(h - Z)), dv = 1.5 * sgn(h + Z) * sqrt(fabs(h + Z));
  double sf = fr->sqrtRho, st = to->sqrtRho;
  if (Z >= -h && Z <= h) {
    if (gp > 0.0) {
      L->F0 = -st * K * t;
      L->F1 = sf * K * v;
      L->dFdP = (-st * K * dt + sf * K * dv) / gp;
    } else {
      L->F0 = sf * K * t;
      L->F1 = -st * K * v;
      L->dFdP = (sf * K * dt - st * K * dv) / gp;
    }
    return 2;
  }
  double sigma = Z > h ? (gp > 0.0 ? sf : -st) : (gp > 0.0 ? -st : sf);
  double diff = t - v;
  L->F0 = sigma * K * fabs(diff);
  L->F1 = 0.0;
  L->dFdP = sigma * K * sgn(diff) * (dt - dv) / gp;
  return 1;
}

/* Two power-law openings dH above and below the link height. */
int pl2_flow(AfLink *L) {
  const AfeData *d = afeData(L->element);
  double lam = d->v[AFE_LAM], C = d->v[AFE_TURB], n = d->v[AFE_EXPT], dH = d->v[AFE_PL2_DH];
  double k = linkScale(L);
  double shift = dH * afSim.grav * (L->from->rho - L->to->rho);
  double F[2], dF[2];
  double dPi[2] = {L->dP - shift, L->dP + shift};
  for (int i = 0; i < 2; i++) {
    if (dPi[i] == 0.0) {
      F[i] = 0.0;
      dF[i] = lam * 0.5 * ((double)L->from->rhoMu + L->to->rhoMu);
    } else {
      powerLaw(lam, C, n, FORM_ORIFICE, 1, dPi[i], L->from, L->to, &F[i], &dF[i]);
    }
  }
  L->F0 = k * F[0];
  L->F1 = k * F[1];
  L->dFdP = k * (dF[0] + dF[1]);
  return 2;
}

/* ---- fans -------------------------------------------------------------------------- */

int fan_cmf_flow(AfLink *L) {
  L->F0 = multValue(L) * L->mult * afeData(L->element)->v[AFE_FAN_FLOW];
  L->F1 = L->dFdP = 0.0;
  return 1;
}

int fan_cvf_flow(AfLink *L) {
  // The fan moves the from node's air whatever the pressure difference.
  L->F0 = afeData(L->element)->v[AFE_FAN_FLOW] * L->from->rho * multValue(L) * L->mult;
  L->F1 = L->dFdP = 0.0;
  return 1;
}

/* Fan with a cubic curve: the rise a0 + a1 x + a2 x^2 + a3 x^3 against the mass flow x at the
 * reference density and full speed; the fan laws scale the rise by s^2 b and the flow by s b
 * (s the speed ratio, b the density ratio). Below the cut-off the fan is an orifice. */
int fan_flow(AfLink *L) {
  const AfeFanData *f = afeFan(L->element);
  double s = multValue(L);
  if (s <= f->off) {
    double F, dF;
    powerLaw(f->lam, f->turb, f->expt, FORM_ORIFICE, 1, L->dP, L->from, L->to, &F, &dF);
    L->F0 = L->mult * F;
    L->F1 = 0.0;
    L->dFdP = L->mult * dF;
    return 1;
  }
  double b = L->from->rho / f->rdens;
  double x = fan_curve_solve(f->a[0] + L->dP / (s * s * b), f->a[1], f->a[2], f->a[3], L->solverState);
  L->solverState = (float)x;
  L->F0 = b * s * L->mult * x;
  L->F1 = 0.0;
  L->dFdP = -L->mult / (s * (f->a[1] + (2.0 * f->a[2] + 3.0 * f->a[3] * x) * x));
  return 1;
}

/* ---- cubic solvers ----------------------------------------------------------------- */

static double polyVal(double q0, double q1, double q2, double q3, double x) {
  return ((q3 * x + q2) * x + q1) * x + q0;
}

int cubic_real_roots(double q0, double q1, double q2, double q3, double r[3]) {
  int n = 0;
  if (q3 == 0.0) {
    if (q2 == 0.0) {
      if (q1 == 0.0) return 0;
      r[0] = -q0 / q1;
      return 1;
    }
    double D = q1 * q1 - 4.0 * q2 * q0;
    if (D < 0.0) return 0;
    // The form without cancellation for the smaller root.
    double qq = -0.5 * (q1 + (q1 >= 0.0 ? 1.0 : -1.0) * sqrt(D));
    r[n++] = qq / q2;
    if (qq != 0.0) r[n++] = q0 / qq;
  } else {
    double a = q2 / q3, b = q1 / q3, c = q0 / q3;
    double p = b - a * a / 3.0;
    double q = 2.0 * a * a * a / 27.0 - a * b / 3.0 + c;
    double disc = q * q / 4.0 + p * p * p / 27.0;
    if (disc > 0.0) {
      double S = sqrt(disc);
      r[n++] = cbrt(-0.5 * q + S) + cbrt(-0.5 * q - S) - a / 3.0;
    } else if (p == 0.0) {
      r[n++] = -a / 3.0;
    } else {
      // Three real roots: the trigonometric form, which never takes a negative root.
      double m = 2.0 * sqrt(-p / 3.0);
      double arg = 3.0 * q / (p * m);
      if (arg > 1.0) arg = 1.0;
      if (arg < -1.0) arg = -1.0;
      double th = acos(arg) / 3.0;
      for (int k = 0; k < 3; k++) r[n++] = m * cos(th - 2.0943951023931957 * k) - a / 3.0;
    }
  }
  // Polish: the closed forms lose digits when the roots are close or the terms large.
  for (int i = 0; i < n; i++) {
    for (int it = 0; it < 3; it++) {
      double D = (3.0 * q3 * r[i] + 2.0 * q2) * r[i] + q1;
      if (D == 0.0) break;
      double x1 = r[i] - polyVal(q0, q1, q2, q3, r[i]) / D;
      if (!std::isfinite(x1) || fabs(polyVal(q0, q1, q2, q3, x1)) > fabs(polyVal(q0, q1, q2, q3, r[i]))) break;
      r[i] = x1;
    }
  }
  for (int i = 1; i < n; i++)
    for (int j = i; j > 0 && r[j] < r[j - 1]; j--) {
      double t = r[j]; r[j] = r[j - 1]; r[j - 1] = t;
    }
  return n;
}

/* Newton from x: up to 10 steps; returns 1 with *x converged, 0 otherwise. */
static int cubicNewton(double q0, double q1, double q2, double q3, double *x) {
  double xx = *x;
  for (int it = 0; it < 10; it++) {
    double D = (2.0 * q2 + 3.0 * q3 * xx) * xx + q1;
    if (fabs(D) < 1e-20) {
      *x = xx;
      return std::isfinite(xx);
    }
    double step = polyVal(q0, q1, q2, q3, xx) / D;
    xx -= step;
    if (!std::isfinite(xx)) return 0;
    if (fabs(xx) * 2.220446049250313e-14 > fabs(step)) {
      *x = xx;
      return 1;
    }
  }
  return 0;
}

/* The real root in lo..hi nearest x0; with none inside, the root nearest the range. */
static double pickRoot(const double *r, int n, double x0, double lo, double hi) {
  int best = -1;
  double bestOut = 0.0, bestDist = 0.0;
  for (int i = 0; i < n; i++) {
    double out = r[i] < lo ? lo - r[i] : (r[i] > hi ? r[i] - hi : 0.0);
    double dist = fabs(r[i] - x0);
    if (best < 0 || out < bestOut || (out == bestOut && dist < bestDist)) {
      best = i;
      bestOut = out;
      bestDist = dist;
    }
  }
  return best < 0 ? x0 : r[best];
}

double fan_curve_solve(double q0, double q1, double q2, double q3, double x) {
  runStats.cubicN++;
  double x0 = x;
  if (cubicNewton(q0, q1, q2, q3, &x)) return x;
  runStats.cubicA++;
  double r[3];
  int n = cubic_real_roots(q0, q1, q2, q3, r);
  return pickRoot(r, n, x0, -HUGE_VAL, HUGE_VAL);
}

double cubic_solve_in(double q0, double q1, double q2, double q3, double x, double lo, double hi) {
  runStats.cubicN++;
  double x0 = x;
  double tol = 1e-9 * (fabs(lo) + fabs(hi));
  if (cubicNewton(q0, q1, q2, q3, &x) && x >= lo - tol && x <= hi + tol) return x;
  runStats.cubicA++;
  double r[3];
  int n = cubic_real_roots(q0, q1, q2, q3, r);
  return pickRoot(r, n, x0, lo - tol, hi + tol);
}

/* ---- ducts ------------------------------------------------------------------------- */

double dwc_friction(double e, double Re, double f0) {
  if (!(Re > 0.0)) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.6g", Re);
    errorReport(FATAL, __FILE__, __LINE__, "Re <= 0: ", buf, "");
  }
  if (Re <= 2300.0) return 64.0 / Re;
  if (Re < 3500.0) {
    double t = (Re - 2300.0) / 1200.0;
    return t * dwc_friction(e, 3500.0, 0.04) + (1.0 - t) * 0.02782608695652174;
  }
  if (!(f0 > 0.0)) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", f0);
    errorReport(FATAL, __FILE__, __LINE__, "f <= 0: ", buf, "");
  }
  // Newton on x = 1/sqrt(f) of x + 2 log10(e/3.7 + 2.51 x / Re) = 0; the function rises and
  // is concave in x, so from a positive start the iterates stay positive and converge.
  double x = 1.0 / sqrt(f0);
  for (int it = 0; it < 100; it++) {
    double w = x * 2.51 / Re + e / 3.7;
    double dx = (0.868589 * log(w) + x) / (0.868589 * (2.51 / Re) / w + 1.0);
    double x1 = x - dx;
    if (!(x1 > 0.0)) x1 = 0.5 * x;   // keep the logarithm's argument positive
    x = x1;
    if (fabs(dx / x) <= 1e-7) return 1.0 / (x * x);
  }
  char buf[64];
  snprintf(buf, sizeof buf, "%g, roughness %g", Re, e);
  errorReport(FATAL, __FILE__, __LINE__, "Colebrook friction factor did not converge: Re = ", buf, "");
  return 0.0;
}

/* The turbulent Darcy-Colebrook state of a duct: the residuals A = (d/g^2 + C) Re^2 - R and
 * Bc = g + 2 log10(e/3.7 + 2.51 g/Re) and their partial derivatives at (g, Re). Returns 0
 * when the logarithm's argument is not positive. */
struct DwcTurb {
  double A, Bc, dAdg, dAdRe, dBdg, dBdRe;
};
static int dwcTurbEval(double g, double Re, double d, double C, double e, double R, DwcTurb *s) {
  double w = e / 3.7 + 2.51 * g / Re;
  if (!(w > 0.0) || !(g > 0.0) || !(Re > 0.0)) return 0;
  s->A = (d / (g * g) + C) * Re * Re - R;
  s->Bc = g + 0.868589 * log(w);
  s->dAdg = -2.0 * d / (g * g * g) * Re * Re;
  s->dAdRe = 2.0 * (d / (g * g) + C) * Re;
  s->dBdg = 1.0 + 0.868589 * 2.51 / (Re * w);
  s->dBdRe = -2.180158299154324 * g / (w * Re * Re);
  return 1;
}

/* The exact turbulent state: Re and g of the duct at R, by alternating the Colebrook factor
 * and the Reynolds number until both settle. Used when the one-step update breaks down. */
static int dwcTurbRestart(double d, double C, double e, double R, double *g, double *Re) {
  double f = 0.04;
  double re = sqrt(R / (d * f + C));
  for (int it = 0; it < 200; it++) {
    double fn = dwc_friction(e, re < 3500.0 ? 3500.0 : re, f);
    double rn = sqrt(R / (d * fn + C));
    bool done = fabs(rn - re) <= 1e-10 * rn && fabs(fn - f) <= 1e-10 * fn;
    f = fn;
    re = rn;
    if (done) break;
  }
  *g = 1.0 / sqrt(f);
  *Re = re;
  return std::isfinite(*g) && std::isfinite(*Re) && *Re > 0.0;
}

static void dwcFatal(const AfLink *L, const char *what) {
  char buf[160];
  snprintf(buf, sizeof buf, "%s in duct %d (link %d, element %s)", what, L->itemNr, L->nr,
           L->element ? L->element->head.name : "?");
  errorReport(FATAL, __FILE__, __LINE__, "Duct flow failed: ", buf, "");
}

/* Darcy-Weisbach duct with Colebrook friction. R = 2 rho |dP| (Dh/mu)^2 equals
 * Re^2 (f L/Dh + C), which fixes the Reynolds number Re in each regime. */
int dwc_flow(AfLink *L) {
  const AfeData *ed = afeData(L->element);
  float *dd = L->duct->v;
  double Dh = ed->v[AFE_DWC_DH], A = ed->v[AFE_DWC_AREA], e = ed->v[AFE_DWC_RELRGH];
  double len = dd[DLD_LEN], C = dd[DLD_SLLC];
  double dP = L->dP;
  const AfNode *u = dP > 0.0 ? L->from : L->to;
  double mu = u->mu;
  double R = 2.0 * u->rho * fabs(dP) * (Dh / mu) * (Dh / mu);
  double d = len / Dh;
  double Re, G;
  if (R <= dd[DLD_BLAM]) {
    if (C > 0.0) {
      Re = (sqrt(32.0 * d * 32.0 * d + R * C) - 32.0 * d) / C;
      G = 64.0 * d + 2.0 * C * Re;
    } else {
      Re = R / (64.0 * d);
      G = 64.0 * d;
    }
    runStats.ductLaminar++;
  } else if (R < dd[DLD_BTURB]) {
    double a3 = dd[DLD_A3], a2 = dd[DLD_A2];
    // The transition law holds for 2300 <= Re <= 3500 only: take the root there.
    Re = cubic_solve_in(-R, 0.0, a2, a3, dd[DLD_LASTRE], 2300.0, 3500.0);
    dd[DLD_LASTRE] = (float)Re;
    G = (3.0 * a3 * Re + 2.0 * a2) * Re;
    runStats.ductTransitional++;
  } else {
    double g = dd[DLD_LASTG];
    DwcTurb s;
    bool ok = g != 0.0 && std::isfinite(g);
    if (ok) {
      Re = sqrt(R / (d / (g * g) + C));
      ok = dwcTurbEval(g, Re, d, C, e, R, &s) != 0;
      if (!ok)
        errorReport(ERROR_SEV, __FILE__, __LINE__, "dr1dg <= 0, pp->s_nr/nr ", fmtInt(L->itemNr),
                    "/", fmtInt(L->nr), "");
    }
    if (ok) {
      // One Newton correction of (g, Re) on both residuals.
      double det = s.dAdg * s.dBdRe - s.dAdRe * s.dBdg;
      double dg = (-s.A * s.dBdRe + s.Bc * s.dAdRe) / det;
      double dRe = (-s.Bc * s.dAdg + s.A * s.dBdg) / det;
      g += dg;
      Re += dRe;
      if (!(g > 0.0)) errorReport(ERROR_SEV, __FILE__, __LINE__, "g <= 0", "");
      ok = std::isfinite(g) && std::isfinite(Re) && dwcTurbEval(g, Re, d, C, e, R, &s);
    }
    if (!ok) {
      // The one-step update broke down: solve the turbulent state afresh.
      if (!dwcTurbRestart(d, C, e, R, &g, &Re) || !dwcTurbEval(g, Re, d, C, e, R, &s))
        dwcFatal(L, "no turbulent friction solution");
    }
    dd[DLD_LASTG] = (float)g;
    G = s.dAdRe - s.dAdg * s.dBdRe / s.dBdg;
    runStats.ductTurbulent++;
  }
  L->F0 = sgn(dP) * mu * Re * A / Dh;
  L->F1 = 0.0;
  // A segment of local losses only (L = 0) has an unbounded slope at zero flow (G = 0); it
  // then takes the slope of its laminar coefficient, the secant to its flow at Re 30.
  L->dFdP = G != 0.0 ? 2.0 * u->rho * A * Dh / (mu * G) : dd[DLD_LAM] * (double)u->rhoMu;
  if (!std::isfinite(L->F0) || !std::isfinite(L->dFdP)) dwcFatal(L, "non-finite flow");
  return 1;
}

/* Duct leak: volume-form power law with exponent 0.65, replaced below 0.002 Pa by the line
 * through the power law at 0.001 Pa when that is smaller. */
int d_leak_flow(AfLink *L) {
  double dP = L->dP;
  const AfNode *u = dP >= 0.0 ? L->from : L->to;
  double T = afSim.Tadj ? stdAirCorr(u, 0.65, 0.65) : 1.0;
  double Cl = L->duct->v[DLD_LEAK] * T * u->rho;
  double FT = sgn(dP) * Cl * pow(fabs(dP), 0.65);
  double slopeT = dP != 0.0 ? 0.65 * FT / dP : 0.0;
  double F, dF;
  if (fabs(dP) >= 0.002) {
    F = FT;
    dF = slopeT;
  } else {
    double slopeL = Cl * pow(0.001, 0.65) / 0.001;
    smaller(slopeL, slopeL * dP, slopeL, FT, slopeT, &F, &dF);
  }
  L->F0 = F;
  L->F1 = 0.0;
  L->dFdP = dF;
  return 1;
}

/* Duct terminal: the multiplier value is the damper's open fraction, whose loss adds to the
 * terminal's and balancing losses. */
int opening_flow(AfLink *L) {
  const TermElemData *td = static_cast<const TermElemData *>(L->element->data);
  double dP = L->dP, c = multValue(L);
  const AfNode *u = dP >= 0.0 ? L->from : L->to;
  double FL = td->lam * u->rhoMu * dP;
  double FT;
  if (c >= 1.0) {
    FT = sgn(dP) * td->turb * sqrt(u->rho * fabs(dP));
  } else {
    double Kd = c < 1e-6 ? 1e6 : (1.0 - c) / c;
    double Ktot = td->Kt + td->Kb + Kd;
    FT = sgn(dP) * td->A * sqrt(2.0 * u->rho * fabs(dP) / Ktot);
  }
  double F, dF;
  smaller(td->lam, FL, td->lam * u->rhoMu, FT, dP != 0.0 ? FT / (2.0 * dP) : 0.0, &F, &dF);
  L->F0 = F;
  L->F1 = 0.0;
  L->dFdP = dF;
  return 1;
}

/* ---- simple air-handling systems --------------------------------------------------- */

int ahs_sr_flow(AfLink *L) {
  double c = multValue(L);
  if (c < 0.0)
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "AHS Path %d: control = %.2f m^3\n", L->itemNr, c);
  L->F0 = (float)(L->Fahs * c);
  L->F1 = L->dFdP = 0.0;
  L->dP = 0.0;
  return 1;
}

/* The supply total S and return total R of the system whose recirculation link is L: the
 * sums of |Fahs c| over its supply and return paths (what ahs_sr_flow gives them), taken
 * from the paths themselves so that the totals do not depend on where the project lists
 * the recirculation link. Without a collected set (a link outside a prepared network) the
 * fill's running magnitude sums of the two nodes stand in. */
static void ahsTotals(const AfLink *L, const AhsLinkSet *s, double *S, double *R) {
  if (!s) {
    *S = L->to->sumAbsF;
    *R = L->from->sumAbsF;
    return;
  }
  *S = *R = 0.0;
  for (int i = 0; i < s->nSupply + s->nReturn; i++) {
    const AfLink *p = s->links[i];
    double F = fabs((double)(float)(p->Fahs * multValue(p)));
    if (i < s->nSupply) *S += F; else *R += F;
  }
}

/* Outdoor air OA = max(min(S, Fahs), c S) (Fahs the minimum outdoor air, c the outdoor-air
 * fraction), recirculation F = min(R, S - OA), exhaust X = R - F (kg/s). */
static void ahsSplit(const AfLink *L, const AhsLinkSet *s, double *F, double *OAlink, double *X) {
  double S, R, c = multValue(L);
  ahsTotals(L, s, &S, &R);
  double OA = fmax(fmin(S, (double)L->Fahs), c * S);
  *F = fmin(R, S - OA);
  *X = R - *F;
  *OAlink = S - *F;
}

/* From the AHS return node to its supply node: the recirculated part of the return air. */
int ahs_recirc_flow(AfLink *L) {
  AfNode *ret = L->from, *sup = L->to;
  double F, OA, X;
  ahsSplit(L, ahs_link_set(sup, ret), &F, &OA, &X);
  char buf[32];
  if (X < 0.0) {
    snprintf(buf, sizeof buf, "%.5g", X);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid exhaust air flow ", buf, "");
  }
  if (F < 0.0) {
    snprintf(buf, sizeof buf, "%.5g", F);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid recirculation air flow ", buf, "");
  }
  sup->ahsFlow = (float)OA;
  ret->ahsFlow = (float)X;
  L->F0 = F;
  L->F1 = L->dFdP = 0.0;
  L->dP = 0.0;
  return 1;
}

/* The outdoor-air and exhaust links take the split of their system's recirculation link,
 * worked out here too when the project lists them before it; else what it stored last. */
int ahs_oa_flow(AfLink *L) {
  const AhsLinkSet *s = ahs_link_set(L->to, nullptr);
  double F, OA, X;
  if (s) {
    ahsSplit(s->recirc, s, &F, &OA, &X);
    L->F0 = (float)OA;
  } else {
    L->F0 = L->to->ahsFlow;
  }
  L->F1 = L->dFdP = 0.0;
  return 1;
}

int ahs_exhaust_flow(AfLink *L) {
  const AhsLinkSet *s = ahs_link_set(nullptr, L->from);
  double F, OA, X;
  if (s) {
    ahsSplit(s->recirc, s, &F, &OA, &X);
    L->F0 = (float)X;
  } else {
    L->F0 = L->from->ahsFlow;
  }
  L->F1 = L->dFdP = 0.0;
  return 1;
}

/* A super element only groups its sub-elements for the editor; a link cannot use it. */
int sup_afe_flow(AfLink *L) {
  errorReport(FATAL, __FILE__, __LINE__, "Super element cannot be simulated (kind sup_afe): ",
              L->element ? L->element->head.name : "?", "");
  return 0;
}

/* ---- the kind table ---------------------------------------------------------------- */

const AfeFlowFunc AfeFlowFunctions[AFE_FILE_KINDS] = {
    plr_flow,     plr_flow,     plr_flow,     plr_flow,     plr_flow,     plr_qcn_flow,  // 0-5
    plr_fcn_flow, plr_flow,     plr_flow,     plr_flow,     plr_flow,     plr_flow,      // 6-11
    plr_bdq_flow, plr_bdf_flow, srv_flow,     qfr_flow,     qfr_flow,     qfr_flow,      // 12-17
    qfr_flow,     door_flow,    pl2_flow,     fan_cmf_flow, fan_cvf_flow, fan_flow,      // 18-23
    csf_fsp_flow, csf_qsp_flow, csf_psf_flow, csf_psq_flow, sup_afe_flow,                // 24-28
    dwc_flow,     plr_flow,     plr_fcn_flow, plr_qcn_flow, fan_flow,     fan_cmf_flow,  // 29-34
    fan_cvf_flow, plr_bdq_flow, plr_bdf_flow, csf_fsp_flow, csf_qsp_flow, csf_psf_flow,  // 35-40
    csf_psq_flow,                                                                        // 41
};

/* ---- the fill ---------------------------------------------------------------------- */

static void nonFinite(const AfLink *L) {
  char buf[200];
  snprintf(buf, sizeof buf, "%d (kind %s, element %s): F0 = %g, F1 = %g, dF/dP = %g on %s", L->nr,
           L->element && L->element->kind >= 0 && L->element->kind < AFE_ENGINE_KINDS
               ? AfeKindKeywords[L->element->kind] : "?",
           L->element ? L->element->head.name : "?", L->F0, L->F1, L->dFdP, result_when_text());
  errorReport(FATAL, __FILE__, __LINE__, "Non-finite airflow in link ", buf, "");
}

int afe_call(AfLink *L) {
  if (!L->element || !L->element->func) {
    char buf[96];
    int kind = L->element ? L->element->kind : -1;
    snprintf(buf, sizeof buf, "%d, kind %s", L->nr,
             kind >= 0 && kind < AFE_ENGINE_KINDS ? AfeKindKeywords[kind] : fmtInt(kind));
    errorReport(FATAL, __FILE__, __LINE__, "No flow function for link ", buf, "");
  }
  int n = L->element->func(L);
  if (!std::isfinite(L->F0) || !std::isfinite(L->F1) || !std::isfinite(L->dFdP)) nonFinite(L);
  return n;
}

static void fillPass(const AfFillTarget &t, float rdt) {
  IdxVec<double> sa = t.sa;
  for (int i = sa.lo; i <= sa.hi; i++) sa[i] = 0.0;
  for (int i = t.b.lo; i <= t.b.hi; i++) t.b[i] = 0.0;

  for (AfNode *n = afNodeList; n; n = n->next) {
    double &diag = sa[n->equation];
    if ((n->flags & (AFN_VARP | AFN_VOL | AFN_STORE)) == (AFN_VARP | AFN_VOL | AFN_STORE)) {
      diag = n->volume * rdt / (n->R * n->T);   // kg/Pa per s
      n->dMdt = (n->mass - n->mass0) * rdt;   // kg/s
      n->fillSource = n->sourceFlow;
      n->sumF = n->sourceFlow - n->dMdt;
      n->sumAbsF = fabs(n->sourceFlow) + fabs(n->dMdt);
    } else if (n->flags & AFN_VARP) {
      diag = 0.0;
      n->fillSource = n->sourceFlow;
      n->sumF = n->sourceFlow;
      n->sumAbsF = fabs(n->sourceFlow);
    } else {
      diag = 1.0;
      n->sumF = n->sumAbsF = 0.0;
    }
  }

  for (AfLink *L = afLinkList; L; L = L->next) {
    double dP = (L->windP ? *L->windP : 0.0) + L->stack + (L->from->P - L->to->P);
    L->dP = dP;
    double Fe[2] = {0.0, 0.0}, eps = 0.0;
    bool twoWay = (L->flags & AFL_TWOWAY) != 0;
    if (twoWay) {
      eps = 1e-5 * dP;
      if (fabs(eps) < 1e-16) eps = 1e-16;
      L->dP = dP + eps;
      afe_call(L);
      Fe[0] = L->F0;
      Fe[1] = L->F1;
      L->dP = dP;
    }
    int nf = afe_call(L);
    double Fi[2] = {L->F0, L->F1};
    AfNode *fr = L->from, *to = L->to;
    bool vf = (fr->flags & AFN_VARP) != 0, vt = (to->flags & AFN_VARP) != 0;
    for (int i = 0; i < nf && i < 2; i++) {
      double F = Fi[i];
      fr->sumAbsF += fabs(F);
      to->sumAbsF += fabs(F);
      double dF = twoWay ? (Fe[i] - F) / eps : (i == 0 ? L->dFdP : 0.0);
      if (!std::isfinite(dF)) nonFinite(L);
      if (vf) {
        fr->sumF -= F;
        sa[fr->equation] += dF;
      }
      if (vt) {
        to->sumF += F;
        sa[to->equation] += dF;
        if (vf && L->offDiag > 0) sa[L->offDiag] -= dF;
      }
    }
    L->flow = (float)(L->F0 + L->F1);
    L->fillMult = L->multValue ? *L->multValue : 1.0f;
  }
}

void FillAfTarget(const AfFillTarget &t, float rdt) {
  runStats.fillAf++;
  for (int pass = 0; pass < 2; pass++) {
    fillPass(t, rdt);
    if (pass == 1) break;
    int isolated = 0;
    for (AfNode *n = afNodeList; n; n = n->next) {
      if (!(n->flags & AFN_VARP) || fabs(t.sa[n->equation]) >= 2.220446049250313e-16) continue;
      n->flags = (n->flags & ~(uint32_t)AFN_VARP) | AFN_ISOL;
      errorReportf(WARNING, __FILE__, __LINE__, "%s: %d %s %s",
                   n->kind == AFN_KIND_ZONE ? "Isolated zone" : "Isolated junction", n->itemNr,
                   dayToDate(simClock._dayofy), secToTime(simClock._stepEndTime));
      if (n->volume > 0.0f) n->P = n->mass * n->R * n->T / n->volume - afSim.Pb;
      isolated++;
    }
    if (!isolated) break;
  }
}
