// filter-models: constant, particle, gaseous, ultraviolet and super filter models, link
// penetrations and the per-step filter accounting.
#include "filter-models.h"

#include <cmath>
#include <cstdio>

#include "af-net.h"
#include "error-trap.h"
#include "kind-tables.h"
#include "prj-read.h"
#include "run-state.h"
#include "source-sink-models.h"
#include "time-convert.h"
#include "csf-spline.h"

IdxVec<AfLink *> FltPathLst;
int fltPathCount = -1;
static IdxVec<float> penfOnes;   // "penf": a link without filter
static IdxVec<double> fltSeen;   // "flt_seen": the air an element sees, per species

static float clamp01(double v) { return v < 0.0 ? 0.0f : v > 1.0 ? 1.0f : (float)v; }

void flt_run_model(FilterData *fd, AfLink *link) {
  int kind = fd && fd->elem ? fd->elem->kind : -1;
  FilterModelFunc model = kind >= 0 && kind < FLT_KINDS ? FilterModelTable[kind] : nullptr;
  if (!model) {
    errorReportf(FATAL, __FILE__, __LINE__, "Invalid filter type: %d", kind);
    return;
  }
  model(fd, link);
}

/* ---- models ---------------------------------------------------------------------- */

void flt_cef(FilterData *fd, AfLink *) {
  if (!fd->recompute) return;
  const float *eff = fd->elem->ctmEff;
  for (int k = 0; k < nctm; k++) {
    // A particle efficiency the reader took from its fit beyond the data stays a fraction.
    fd->eff[k] = eff ? clamp01(eff[k]) : 0.0f;
    fd->penf[k] = 1.0f - fd->eff[k];
  }
  fd->recompute = 0;
}

void flt_gf0(FilterData *fd, AfLink *) {
  const FilterElement *e = fd->elem;
  const FltGf0 *g = static_cast<const FltGf0 *>(e->data);
  if (!g || !g->fit) return;
  double x = fd->relLoad;
  for (int k = 0; k < nctm; k++) {
    if (!g->fit[k] || g->fitN[k] < 2) continue;
    int seg = g->fitSeg[k];
    // Beyond its data the curve continues straight; an efficiency stays a fraction.
    float eff = clamp01(CSFeval(x, g->fitN[k], g->fit[k], &seg, nullptr, nullptr));
    g->fitSeg[k] = seg;
    fd->eff[k] = eff;
    fd->penf[k] = 1.0f - eff;
    float bthru = g->spcBthru ? g->spcBthru[k] : 0.0f;
    if (e->breakthrough && bthru > 0.0f && fd->bkday[k] == 0 && bthru >= eff) {
      int day = simClock._dayofy, time = simClock._stepEndTime;
      fd->bkday[k] = day;
      fd->bktime[k] = time;
      FILE *log = errLogStream();
      if (log && time >= 0 && time <= 86400)
        fprintf(log, " Breakthrough in %s of %s on %s at %s\n", e->head.name, Ctm[k] ? Ctm[k]->head.name : "?",
                dayToDate(day), secToTime(time));
    }
  }
}

void flt_uv1(FilterData *fd, AfLink *link) {
  const FltUv1 *u = static_cast<const FltUv1 *>(fd->elem->data);
  if (!u) return;
  double F = link->F0;   // kg/s
  double dose = 1.0;
  if (F > 0.0 && u->faceArea > 0.0f) {
    const AfNode *n = link->from;
    double vel = F / (u->faceArea * n->rho);   // m/s
    double Tc = n->T - 273.15;                 // C
    double TU = (u->C0 + u->C1 * Tc + u->C2 * vel + u->C3 * Tc * Tc + u->C4 * vel * vel) / 100.0;
    TU = TU < 0.0 ? 0.0 : TU > 1.0 ? 1.0 : TU;
    double age = 1.0;
    if (u->ageModel > 0) {
      double te = css_elapsed(runPlan.startDay, runPlan.startTime);   // s since the run's start
      if (te >= 1.0) {
        age = (u->K0 + u->K1 * log(te / 3600.0)) / 100.0;
        if (age < 0.0) age = 0.1;
        if (age > 1.0) age = 1.0;
      }
    }
    dose = (u->massFlow * n->rho / (F * 1.2041)) * u->designDose * TU * age;   // J/m2
  }
  for (int k = 0; k < nctm; k++) {
    double kuv = Ctm[k] ? Ctm[k]->Kuv : 0.0;   // m2/J
    fd->penf[k] = (float)exp(-kuv * dose);
    fd->eff[k] = 1.0f - fd->penf[k];
  }
}

void flt_spf(FilterData *fd, AfLink *link) {
  for (int k = 0; k < nctm; k++) fd->penf[k] = 1.0f;
  for (FilterData *sub = fd->next; sub; sub = sub->next) {
    if (sub->elem && sub->elem->kind == FLT_SPF) {
      errorReport(FATAL, __FILE__, __LINE__, "Super filter inside super filter: ", fd->elem->head.name, "");
      return;
    }
    flt_run_model(sub, link);
    for (int k = 0; k < nctm; k++) fd->penf[k] *= sub->penf[k];
  }
}

/* ---- link penetrations ----------------------------------------------------------- */

static const float *noFilter(void) {
  // Sized for the species of the run that made it: a later run with more species in the
  // same process (whose free was skipped) gets a new one rather than a read past its end.
  if (penfOnes && penfOnes.hi != nctm - 1) penfOnes = free_v(penfOnes, "penf");
  if (!penfOnes && nctm > 0) {
    penfOnes = alc_v<float>(0, nctm - 1, "penf");
    for (int k = 0; k < nctm; k++) penfOnes[k] = 1.0f;
  }
  return penfOnes ? penfOnes.at(0) : nullptr;
}

const float *flt_no_filter(void) { return noFilter(); }

static FilterData *linkData(const AfLink *link) {
  if (!link->filter) return nullptr;
  FilterData *d = link->filter->sim;
  if (!d || !d->penf) errorReportf(FATAL, __FILE__, __LINE__, "Filter %d has no simulation data", link->filter->nr);
  return d;
}

const float *flt_penetration(AfLink *link) {
  FilterData *d = linkData(link);
  if (!d) return noFilter();
  flt_run_model(d, link);
  return d->penf;
}

const float *flt_last_penetration(AfLink *link) {
  FilterData *d = linkData(link);
  return d ? d->penf : noFilter();
}

/* ---- accounting ------------------------------------------------------------------ */

static void buildPathList(void) {
  int n = 0;
  for (AfLink *L = afLinkList; L; L = L->next) n += L->filter != nullptr;
  fltPathCount = n;
  if (n == 0 || nctm <= 0) return;
  fltSeen = alc_v<double>(0, nctm - 1, "flt_seen");
  FltPathLst = alc_v<AfLink *>(1, n, "Fpath");
  n = 0;
  for (AfLink *L = afLinkList; L; L = L->next)
    if (L->filter) FltPathLst[++n] = L;
}

/* Captures what the element's efficiencies take from the air in seen (kg/kg), then leaves
 * in seen what passes on to the next element. flowDt: kg of air through it in the step. */
static void capture(FilterData *d, double flowDt) {
  double sum = 0.0;
  for (int k = 0; k < nctm; k++) {
    if (d->eff[k] == 0.0f) continue;
    double captured = d->eff[k] * fltSeen[k] * flowDt;   // kg
    d->loads[k] += captured;
    sum += captured;
    fltSeen[k] -= d->eff[k] * fltSeen[k];
  }
  if (d->elem) d->relLoad += sum * d->elem->massInv;
}

void flt_summary_step(float dt) {
  if (fltPathCount < 0) buildPathList();
  if (fltPathCount <= 0 || nctm <= 0) return;
  for (int i = 1; i <= fltPathCount; i++) {
    const AfLink *L = FltPathLst[i];
    FilterData *head = L->filter->sim;
    double F = L->F0;
    const double *up = F >= 0.0 ? (L->MfFrom ? L->MfFrom : L->from->Mf) : (L->MfTo ? L->MfTo : L->to->Mf);
    if (!head || !up || F == 0.0) continue;
    double flowDt = fabs(F) * dt;
    for (int k = 0; k < nctm; k++) fltSeen[k] = up[k];
    if (head->elem && head->elem->kind == FLT_SPF) {
      if (F > 0.0) {
        for (FilterData *d = head->next; d; d = d->next) capture(d, flowDt);
      } else {
        FilterData *d = head->next;
        while (d && d->next) d = d->next;
        for (; d && d != head; d = d->prev) capture(d, flowDt);
      }
    } else {
      capture(head, flowDt);
    }
    for (int k = 0; k < nctm; k++) {
      double arriving = up[k] * flowDt;   // kg
      head->Min[k] += arriving;
      head->Mout[k] += head->penf[k] * arriving;
    }
  }
}

void flt_free(void) {
  FltPathLst = free_v(FltPathLst, "Fpath");
  fltSeen = free_v(fltSeen, "flt_seen");
  penfOnes = free_v(penfOnes, "penf");
  fltPathCount = -1;
}
