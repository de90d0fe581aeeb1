// af-density: node densities and viscosities, link stack pressures and dP (linear and
// exponential models), and the wind pressures of envelope openings.
// Node and link records are af-net's; profile fits are made when the project is read.
#include "af-density.h"

#include <cmath>
#include <cstdio>

#include "error-trap.h"
#include "prj-types.h"

/* The trigonometric profile form (wind-fit). Declared here because wind-fit's header and the
 * project record header both define the profile point limit. */
float WpfHarmonicValue(double theta, const float *coef);

static void badDensity(const AfNode *n, double rho) {
  errorReportf(FATAL, __FILE__, __LINE__, "Node %d - invalid air density: %g kg/m^3\n  pressure = %g Pa",
               n->nr, rho, n->P + afSim.Pb);
}

/* Stack term of a link without the CFD replacement; the side terms go to *to and *from for
 * the links that have them (duct links keep both at 0). */
static double stackTerms(const AfLink *L, double *to, double *from) {
  const AfNode *f = L->from, *t = L->to;
  double g = afSim.grav, Pb = afSim.Pb;
  *to = *from = 0.0;
  if (L->kind == AFL_KIND_DUCT) {
    double Tm = 0.5 * (f->T + t->T), Rm = 0.5 * (f->R + t->R), Pm = 0.5 * (f->P + t->P);
    if (!afSim.stackD) return -g * L->dz * (Pb + (afSim.densZP ? Pm : 0.0)) / (Tm * Rm);
    if (L->dz == 0.0f) return 0.0;
    return (exp(-g * L->dz / (Tm * Rm)) - 1.0) * (Pm + Pb);
  }
  if (!afSim.stackD) {
    *to = L->ht * t->rho * g;
    *from = L->hf * f->rho * g;
    return *to - *from;
  }
  // Exponential model: each side's pressure change over its height in an isothermal column.
  *to = (exp(-L->ht * g / (t->T * t->R)) - 1.0) * (t->P + Pb);
  *from = L->hf == 0.0f ? 0.0 : (exp(-L->hf * g / (f->T * f->R)) - 1.0) * (f->P + Pb);
  return *from - *to;
}

void af_link_cfd_boundary(AfLink *L, const AfCfdBoundary *bc, double *to, double *from) {
  AfNode *zn = bc->zone;
  zn->flags = (zn->flags & ~(uint32_t)AFN_VARP) | AFN_VARC;
  zn->P = bc->zoneP;
  if (L->from == zn)
    *from = bc->dp;
  else
    *to = bc->dp;
  if (bc->unitExponent) afeData(bc->unitExponent)->v[AFE_EXPT] = 1.0f;
  if (std::isfinite(bc->mult)) L->mult = bc->mult;
}

double af_link_stack(const AfLink *L) {
  double to, from;
  return stackTerms(L, &to, &from);
}

void af_density(void) {
  for (AfNode *n = afNodeList; n; n = n->next) n->rho = ((afSim.densZP ? n->P : 0.0) + afSim.Pb) / (n->R * n->T);
  af_density_terms();
}

void af_density_terms(void) {
  for (AfNode *n = afNodeList; n; n = n->next) {
    double rho = n->rho;
    if (!(rho >= AF_DENSITY_MIN) || !std::isfinite(rho)) badDensity(n, rho);
    n->sqrtRho = (float)sqrt(rho);
    n->mu = 4.9286e-8f * (float)n->T + 3.7143e-6f;   // Pa s, T in K
    if (!(n->mu > 0.0f) || !std::isfinite(n->mu)) badDensity(n, rho);
    n->rhoMu = (float)(rho / n->mu);
  }
  // The CFD zone's boundary values are in link order: one walk beside the links.
  const AfCfdBoundary *bc = afCfdBoundaries, *bcEnd = afCfdBoundaries + afCfdBoundaryCount;
  for (AfLink *L = afLinkList; L; L = L->next) {
    double to, from;
    double stack = stackTerms(L, &to, &from);
    const AfCfdBoundary *atLink = bc != bcEnd && bc->link == L ? bc++ : nullptr;
    // While the network is solved with CFD boundary values, the CFD pressures replace the
    // zone-side term of the paths at the CFD zone.
    if (atLink && atLink->zone) {
      af_link_cfd_boundary(L, atLink, &to, &from);
      stack = afSim.stackD ? from - to : to - from;
    }
    L->stack = stack;
    L->dP = L->from->P - L->to->P + (L->windP ? *L->windP : 0.0) + stack;
  }
}

double af_wind_angle(double Wd, double wazm) {
  double theta = fmod(Wd - wazm, 360.0);
  if (theta < 0.0) theta += 360.0;
  if (theta >= 360.0) theta -= 360.0;   // -tiny + 360 rounds to 360
  return theta;
}

static void tableFatal(const char *text, double theta) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.6g", theta);
  errorReport(FATAL, __FILE__, __LINE__, text, buf, "");
}

/* Interval i of a table x[0..n-1] with x_i <= theta <= x_(i+1), searched one interval at a
 * time from *idx (reset to the middle when the table changed since the last search). */
static int tableInterval(const float *const *rows, const float *x, int n, double theta, int *idx,
                         const void **last, const void *table, const char *tooLarge,
                         const char *tooSmall) {
  auto at = [&](int i) -> double { return rows ? rows[i][0] : x[i]; };
  if (n < 2) tableFatal(tooLarge, theta);
  if (*last != table) {
    *idx = n / 2;
    *last = table;
  }
  int i = *idx;
  if (i > n - 2) i = n - 2;
  if (i < 0) i = 0;
  while (theta < at(i)) {
    if (--i < 0) tableFatal(tooSmall, theta);
  }
  while (theta > at(i + 1)) {
    if (++i > n - 2) tableFatal(tooLarge, theta);
  }
  *idx = i;
  return i;
}

/* Where the profile searches start: the interval found last and its table. A search at an
 * angle on a table point may end on either interval at it, so the start is part of what a
 * walk over the links computes from. */
struct ProfileSearch {
  int idxLinear, idxSpline;
  const void *lastLinear, *lastSpline;
  bool operator==(const ProfileSearch &o) const {
    return idxLinear == o.idxLinear && idxSpline == o.idxSpline && lastLinear == o.lastLinear &&
           lastSpline == o.lastSpline;
  }
};
static ProfileSearch search = {0, 0, nullptr, nullptr};

double af_profile_cp(const WindProfile *w, double theta) {
  int &idxLinear = search.idxLinear, &idxSpline = search.idxSpline;
  const void *&lastLinear = search.lastLinear, *&lastSpline = search.lastSpline;
  switch (w->type) {
    case 1: {
      int i = tableInterval(nullptr, w->azm, w->npts, theta, &idxLinear, &lastLinear, w,
                            "input value too large: ", "input value too small: ");
      double a0 = w->azm[i], a1 = w->azm[i + 1];
      // Two points at one angle make a step; the interval between them holds only that angle.
      if (a1 == a0) return w->coef[i];
      return (w->coef[i + 1] * (theta - a0) + w->coef[i] * (a1 - theta)) / (a1 - a0);
    }
    case 2: {
      int i = tableInterval(w->a, nullptr, w->npts, theta, &idxSpline, &lastSpline, w,
                            "input value too large ", "input value too small ");
      const float *r = w->a[i];
      double t = theta - r[0];
      return ((r[4] * t + r[3]) * t + r[2]) * t + r[1];
    }
    case 3:
      return WpfHarmonicValue(theta, w->cp);
    default:
      errorReport(FATAL, __FILE__, __LINE__, "Invalid wind profile type: ", w->head.name, "");
      return 0.0;
  }
}

/* What the last walk over the links computed from: the ambient state, the wind, the
 * searches' start and end; valid only after a walk. A walk from the same inputs writes the
 * same pressures (the links' wind settings are fixed when the network is built). */
struct WindInputs {
  const AfNode *ambient;
  double R, T, Pb;
  float Ws, Wd;
  ProfileSearch start, end;
  bool valid;
};
static WindInputs windLast = {};
static StepSeen windSeen;

/* Nothing else wrote the pressures (a bridge) nor gave the links new rows (a new year's
 * inputs) since the last walk, and it would walk from the same inputs. */
static bool windUnchanged(const WindInputs &now, const StepChanges &ch) {
  const WindInputs &w = windLast;
  bool held = step_still_holds(windSeen, ch, STEP_WIND | STEP_STRUCTURE);
  // The searches must have come back to where they started, so that this walk would start
  // and go where the last one did.
  return held && w.valid && now.ambient == w.ambient && af_same_bits(now.R, w.R) && af_same_bits(now.T, w.T) &&
         af_same_bits(now.Pb, w.Pb) && af_same_bits(now.Ws, w.Ws) && af_same_bits(now.Wd, w.Wd) &&
         w.start == w.end && search == w.end;
}

void af_wind_pressure(const StepChanges &ch) {
  if (afSim.wp || afSim.windFromBridge || !afAmbient) {
    windLast.valid = false;
    return;
  }
  AfNode *a = afAmbient;
  double rhoA = afSim.Pb / (a->R * a->T);
  if (!(rhoA >= AF_DENSITY_MIN) || !std::isfinite(rhoA)) badDensity(a, rhoA);
  a->rho = rhoA;
  WindInputs now = {a, a->R, a->T, afSim.Pb, afSim.Ws, afSim.Wd, search, search, true};
  if (windUnchanged(now, ch)) {
    afSkipCounts.wind++;
    return;
  }
  for (AfLink *L = afLinkList; L; L = L->next) {
    if (!(L->flags & AFL_WIND)) continue;
    double Pw;
    if (L->windProfile) {
      double Cp = af_profile_cp(L->windProfile, af_wind_angle(afSim.Wd, L->wazm));
      Pw = L->wPmod * rhoA * 0.5 * (double)afSim.Ws * afSim.Ws * Cp;
    } else {
      Pw = L->wPset;
    }
    // Only envelope openings own an entry; the others keep the shared zero.
    if (L->envIndex > 0 && L->windP) *L->windP = (float)((L->from == afAmbient ? 1.0 : -1.0) * Pw);
  }
  now.end = search;
  windLast = now;
}

