// expos: occupant exposure and the EBW file. The schedule walk is the one the occupant
// generation and the occupancy sensors use (time_list_advance).
#include "expos.h"

#include <cmath>
#include <cstdio>

#include "af-net.h"
#include "error-trap.h"
#include "heap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-text.h"
#include "run-files.h"
#include "run-lists.h"
#include "schedules.h"
#include "run-state.h"
#include "sts.h"
#include "summary.h"
#include "time-convert.h"
#include "run-mode.h"

namespace {

struct ExposState {
  IdxVec<Exposure *> list;      // 1..n in number order ("pexpLst")
  IdxVec<int> cursor;           // schedule interval found last
  IdxVec<double> wStep, wDay, wRun;   // occupied time of the step, day and run (s)
  IdxVec<double> acc;           // 0..nc-1: a step's dose per species (kg/kg s)
  IdxMat<BoxWhisker> day, run;  // "exp_day", "exp_run": [exposure 1..n][species 0..nc-1]
  int daySamples, runSamples;   // samples of the current day, of the finished days
  int n;
  ResultText f;
  int exp, expBW;
};
ExposState ex;

}  // namespace

int expos_count(void) { return ex.n; }

double expos_occupied(int i, int which) {
  if (i < 1 || i > ex.n) return 0.0;
  return which == 0 ? ex.wStep[i] : which == 1 ? ex.wDay[i] : ex.wRun[i];
}

static void freeState(void) {
  ex.list = free_v(ex.list, "pexpLst");
  ex.cursor = free_v(ex.cursor, "pexpCur");
  ex.wStep = free_v(ex.wStep, "pexpW");
  ex.wDay = free_v(ex.wDay, "pexpWd");
  ex.wRun = free_v(ex.wRun, "pexpWr");
  ex.acc = free_v(ex.acc, "pexpAcc");
  ex.day = free_m(ex.day, "exp_day");
  ex.run = free_m(ex.run, "exp_run");
  ex.n = ex.daySamples = ex.runSamples = 0;
}

void expos_free(void) { freeState(); }

void expos_prepare(void) {
  freeState();
  ex.n = PxLst.count > 0 && PxLst.vec ? PxLst.count : 0;
  if (ex.n <= 0) return;
  ex.list = alc_v<Exposure *>(1, ex.n, "pexpLst");
  ex.cursor = alc_v<int>(1, ex.n, "pexpCur");
  ex.wStep = alc_v<double>(1, ex.n, "pexpW");
  ex.wDay = alc_v<double>(1, ex.n, "pexpWd");
  ex.wRun = alc_v<double>(1, ex.n, "pexpWr");
  if (nctm > 0) ex.acc = alc_v<double>(0, nctm - 1, "pexpAcc");
  for (int i = 1; i <= ex.n && i <= PxLst.vec.hi; i++) ex.list[i] = PxLst.vec[i];
}

/* ---- the dose of a step ------------------------------------------------------------------ */

/* Mass fractions at the start of the step and now of the place a schedule point lies in. */
static void placeValues(AfNode *n, const OccupancySchedule *os, int p, const double **C0, const double **C) {
  if (n->cdzn && os->cell) {
    const StsCell *c = &n->cdzn->cells[os->cell[p]];
    *C0 = c->Mf0;
    *C = c->Mf;
  } else {
    *C0 = n->Mf0 ? n->Mf0 : n->Mf;
    *C = n->Mf;
  }
}

void expos_dose_step(Exposure *x, int i, float dt) {
  int nc = nctm;
  for (int k = 0; k < nc && x->expos; k++) x->expos[k] = 0.0f;
  ex.wStep[i] = 0.0;
  const OccupancySchedule *os = schedDayType >= 0 && schedDayType < 12 ? x->osch[schedDayType] : nullptr;
  AfNode *const *nodes = os && os->time ? occ_sched_nodes(os) : nullptr;
  // A day type without its schedule counts as away, as for the occupancy sensors.
  if (!nodes || !(dt > 0.0f) || nc <= 0 || !x->expos || !ex.acc) return;
  float end = (float)simClock._stepEndTime, t0 = end - dt, t = t0;
  double w = 0.0;
  for (int k = 0; k < nc; k++) ex.acc[k] = 0.0;
  while (t < end) {
    float start = t;
    float d = time_list_advance(&ex.cursor[i], &t, end, os->time, os->npts);
    if (!(d > 0.0f)) break;
    int p = ex.cursor[i];
    AfNode *n = p >= 0 && p < os->npts ? nodes[p] : nullptr;
    if (!n || !n->Mf) continue;
    const double *C0, *C;
    placeValues(n, os, p, &C0, &C);
    // The interval's midpoint as a fraction of the step; the value there, weighted by the
    // interval's length, so that a step split between places gives their time-weighted mean.
    double f = ((start - t0) + (t - t0)) / (2.0 * dt);
    for (int k = 0; k < nc; k++) ex.acc[k] += (C0[k] + (C[k] - C0[k]) * f) * d;
    w += d;
  }
  if (w > 0.0)
    for (int k = 0; k < nc; k++) x->expos[k] = (float)(ex.acc[k] / w);
  ex.wStep[i] = w;
  ex.wDay[i] += w;
}

void expos_dose_all(float dt) {
  for (int i = 1; i <= ex.n; i++)
    if (ex.list[i]) expos_dose_step(ex.list[i], i, dt);
}

/* ---- the EBW file -------------------------------------------------------------------------- */

void expos_open_or_remove(const RunControl *rc) {
  ex.exp = rc && rc->exp;
  ex.expBW = rc && rc->expBW;
  bool asked = (ex.exp || ex.expBW) && ex.n > 0 && nctm > 0;
  bool wanted = rc && asked && run_mode_decode(rc).mfTransient;
  // A steady run cannot follow an occupant through time: say so, as for any file not written.
  if (rc && asked && !wanted)
    errorReport(WARNING, __FILE__, __LINE__, "EBW file not written: occupant exposure needs a transient contaminant run",
                "");
  if (!wanted) {
    rt_remove_project_file(".ebw");
    return;
  }
  if (rt_open(&ex.f, "EBW", ".ebw") != 0)
    errorReport(FATAL, __FILE__, __LINE__, "Could not open EBW file; is it already open?", "");
  run_result_register(RESULT_EBW, expos_close_ebw);
  ex.day = alc_m<BoxWhisker>(1, ex.n, 0, nctm - 1, "exp_day");
  ex.run = alc_m<BoxWhisker>(1, ex.n, 0, nctm - 1, "exp_run");
  ex.daySamples = ex.runSamples = 0;
  for (int i = 1; i <= ex.n; i++) ex.wStep[i] = ex.wDay[i] = ex.wRun[i] = 0.0;
  rt_printf(&ex.f, "%d\t%d\t%s\t", ex.n, nctm, dayToMmdd(rc->date_0));
  rt_printf(&ex.f, "%s\t%d\t%d\t%d\n", dayToMmdd(rc->date_1), (int)rc->t_list, ex.exp ? 1 : 0, ex.expBW ? 1 : 0);
  if (ex.exp) {
    rt_printf(&ex.f, "day\ttime\tctm");
    for (int i = 1; i <= ex.n; i++) rt_printf(&ex.f, "\t%d", ex.list[i] ? (int)ex.list[i]->nr : i);
    rt_printf(&ex.f, "\n");
  }
  if (ex.expBW) rt_printf(&ex.f, "day\tpexp\tctm\tavg\tdev\tmin\tmin\tmax\tmax\n");
}

void expos_close_ebw(int remove) {
  rt_close_registered(&ex.f, RESULT_EBW, ".ebw", remove);
  ex.day = free_m(ex.day, "exp_day");
  ex.run = free_m(ex.run, "exp_run");
}

void expos_write_step(int32_t t, float dt) {
  if (!ex.f.f) return;
  if (ex.exp && runPlan.listStep > 0 && t % runPlan.listStep == 0) {
    char date[16];
    snprintf(date, sizeof date, "%s", dayToMmdd(simClock._dayofy));
    for (int k : ctmByColumn()) {   // numbered by the column of the contaminants line
      rt_printf(&ex.f, "%s\t%s\t%d", date, secToTime(t), ctmColumnOf(k) + 1);
      for (int i = 1; i <= ex.n; i++) rt_printf(&ex.f, "\t%.6e", ex.list[i] ? (double)ex.list[i]->expos[k] : 0.0);
      rt_printf(&ex.f, "\n");
    }
  }
  if (!ex.expBW) return;
  for (int i = 1; i <= ex.n; i++) {
    if (ex.daySamples == 0 && ex.runSamples == 0) {
      ex.wDay[i] = ex.wStep[i];
      ex.wRun[i] = 0.0;
    }
    double w = ex.wStep[i];
    for (int k = 0; k < nctm; k++) {
      double C = ex.list[i] ? ex.list[i]->expos[k] : 0.0;
      BoxWhisker *c = &ex.day(i, k);
      bw_sums(c, ex.daySamples == 0, C, w);
      if (ex.daySamples == 0) {
        c->min = c->max = C;
        c->tmin = c->tmax = t;
        continue;
      }
      // A minimum counts only from a step spent whole in the building.
      if (C < c->min && w == dt) {
        c->min = C;
        c->tmin = t;
      }
      if (C > c->max) {
        c->max = C;
        c->tmax = t;
      }
    }
  }
  ex.daySamples++;
}

/* Average and deviation over the occupied time T (s); an occupant never in the building
 * has neither: both are written as 0. */
static void reduce(const BoxWhisker *c, double T, double *avg, double *dev) {
  if (!(T > 0.0)) {
    *avg = *dev = 0.0;
    return;
  }
  bw_reduce(c, T, avg, dev);
}

void expos_write_day(void) {
  if (!ex.f.f || !ex.expBW) return;
  int d = simClock._dayofy;
  if (!(ex.runSamples > 0 && ex.daySamples == 0)) {
    for (int i = 1; i <= ex.n; i++)
      for (int k = 0; k < nctm; k++) bw_fold(&ex.run(i, k), ex.runSamples, &ex.day(i, k), d);
    if (ex.daySamples > 0) {
      char date[16];
      snprintf(date, sizeof date, "%s", dayToMmdd(d));
      for (int i = 1; i <= ex.n; i++) {
        for (int k : ctmByColumn()) {
          const BoxWhisker *c = &ex.day(i, k);
          double avg, dev;
          reduce(c, ex.wDay[i], &avg, &dev);
          rt_printf(&ex.f, "%s\t%d\t%d\t%.6e\t%.6e\t", date, ex.list[i] ? (int)ex.list[i]->nr : i, ctmColumnOf(k) + 1,
                    avg, dev);
          rt_printf(&ex.f, "%s\t%.6e\t", secToTime(c->tmin), c->min);
          rt_printf(&ex.f, "%s\t%.6e\n", secToTime(c->tmax), c->max);
        }
      }
    }
  }
  ex.runSamples += ex.daySamples;
  ex.daySamples = 0;
  for (int i = 1; i <= ex.n; i++) {
    ex.wRun[i] += ex.wDay[i];
    ex.wDay[i] = 0.0;
  }
}

void expos_write_final(void) {
  if (!ex.f.f || !ex.expBW) return;
  // A run stopped before its first step has no statistics: no final lines.
  if (ex.runSamples == 0) return;
  for (int i = 1; i <= ex.n; i++) {
    for (int k : ctmByColumn()) {
      const BoxWhisker *c = &ex.run(i, k);
      double avg, dev;
      reduce(c, ex.wRun[i], &avg, &dev);
      rt_printf(&ex.f, "final\t%d\t%d\t%.6e\t%.6e\t", ex.list[i] ? (int)ex.list[i]->nr : i, ctmColumnOf(k) + 1, avg,
                dev);
      rt_printf(&ex.f, "%s\t%.6e\t", dayToMmdd(c->tmin), c->min);
      rt_printf(&ex.f, "%s\t%.6e\n", dayToMmdd(c->tmax), c->max);
    }
  }
}
