// schedules: day and week schedules in use, positioned once per step with a cursor that
// makes a day stepped forward cost constant work per step; the week values go to WshValue.
#include "schedules.h"

#include <cmath>

#include "error-trap.h"
#include "prj-types.h"
#include "run-lists.h"

IdxVec<DshState> DshStateLst;
int schedDayType = 0;
float (*ctrlSchedInterp)(float x, DaySchedule *q) = sched_interp_minimal;

static void noteHighest(const DaySchedule *q, int *hi) {
  if (q && q->head.nr > *hi) *hi = q->head.nr;
}

int sched_init(void) {
  sched_free();
  int hi = 0;
  for (int i = 0; i < dshInUseCount; i++) noteHighest(DshInUse[i], &hi);
  for (int i = 0; i < wshInUseCount; i++)
    if (WshInUse[i])
      for (int k = 0; k < 12; k++) noteHighest(WshInUse[i]->dsch[k], &hi);
  if (hi > 0) DshStateLst = alc_v<DshState>(1, hi, "DshState");
  ctrlSchedInterp = sched_interp;
  return 0;
}

void sched_free(void) {
  DshStateLst = free_v(DshStateLst, "DshState");
  schedDayType = 0;
}

static DshState *stateOf(const DaySchedule *q) {
  if (!q || !DshStateLst || q->head.nr < DshStateLst.lo || q->head.nr > DshStateLst.hi) return nullptr;
  return &DshStateLst[q->head.nr];
}

/* The first point later than a (or the last point) searched from the cursor; a time before
 * the cursor's point restarts at point 1. */
static int pointAfter(const DaySchedule *q, int cursor, int a) {
  int i = (a < q->time[cursor]) ? 1 : cursor + 1;
  if (i >= q->npts) i = q->npts - 1;
  while (a >= q->time[i] && i + 1 != q->npts) i++;
  return i;
}

/* Straight line through (ta, va) and (tb, vb) at t, single precision. Two points at the same
 * time are a jump: the value after it holds. */
static float lineValue(float t, float ta, float va, float tb, float vb) {
  if (!(tb > ta)) return vb;
  return ((t - ta) * vb + (tb - t) * va) / (tb - ta);
}

int sched_new_day(int k, int a) {
  if (k < 0 || k > 11) {
    errorReportf(FATAL, __FILE__, __LINE__, "Invalid day type index: %d", k);
    return 0;
  }
  schedDayType = k;
  if (DshStateLst)
    for (int i = DshStateLst.lo; i <= DshStateLst.hi; i++) DshStateLst[i].positioned = 0;
  int b = 86400 - a;
  for (int w = 0; w < wshInUseCount; w++) {
    const WeekSchedule *ws = WshInUse[w];
    const DaySchedule *q = ws ? ws->dsch[k] : nullptr;
    DshState *st = stateOf(q);
    if (!st || st->positioned) continue;   // shared by an earlier week schedule
    if (q->npts < 2) {
      st->positioned = 1;
      st->cursor = 0;
      st->value = q->npts == 1 ? q->ctvl[0] : 0.0f;
      continue;
    }
    if (st->cursor < 0 || st->cursor > q->npts - 2) st->cursor = 0;
    int i = pointAfter(q, st->cursor, a);
    st->positioned = 1;
    st->cursor = i - 1;
    if (q->time[i] > a && q->time[i] - a < b) b = q->time[i] - a;
    if (q->shap == 0) st->value = q->ctvl[i - 1];
  }
  return b;
}

void sched_update(int a) {
  if (DshStateLst)
    for (int i = 0; i < dshInUseCount; i++) {
      const DaySchedule *q = DshInUse[i];
      DshState *st = stateOf(q);
      if (!st || !st->positioned || q->shap != 1 || q->npts < 2) continue;
      int c = st->cursor;
      st->value = lineValue((float)a, (float)q->time[c], q->ctvl[c], (float)q->time[c + 1], q->ctvl[c + 1]);
    }
  // Day schedules named only by week schedules are in DshStateLst but may be missing from
  // DshInUse; position their linear values the same way.
  for (int w = 0; w < wshInUseCount; w++) {
    const WeekSchedule *ws = WshInUse[w];
    if (!ws) continue;
    const DaySchedule *q = ws->dsch[schedDayType];
    DshState *st = stateOf(q);
    if (st && st->positioned && q->shap == 1 && q->npts >= 2) {
      int c = st->cursor;
      st->value = lineValue((float)a, (float)q->time[c], q->ctvl[c], (float)q->time[c + 1], q->ctvl[c + 1]);
    }
    if (WshValue && ws->head.nr >= WshValue.lo && ws->head.nr <= WshValue.hi)
      WshValue[ws->head.nr] = st ? st->value : 0.0f;
  }
}

float sched_interp(float x, DaySchedule *q) {
  if (!q || q->npts < 1) return 0.0f;
  if (q->npts == 1) return q->ctvl[0];
  DshState *st = stateOf(q);
  int cursor = st ? st->cursor : 0;
  if (cursor < 0 || cursor > q->npts - 2) cursor = 0;
  int i = pointAfter(q, cursor, (int)floorf(x));
  float v = lineValue(x, (float)q->time[i - 1], q->ctvl[i - 1], (float)q->time[i], q->ctvl[i]);
  if (st && !st->positioned) st->cursor = i - 1;
  return v;
}

int sched_step(int t, int dayType, int weekday, int dst) {
  int d = dayType - 1;
  if (dst) {
    t += 3600;
    if (t > 86400) {
      t -= 86400;
      d = weekday % 7;   // the next day of the week, 0-based
    }
  }
  int b = sched_new_day(d, t - 1);
  sched_update(t);
  return b;
}

float sched_week_value(const WeekSchedule *w) {
  if (!w || !WshValue || w->head.nr < WshValue.lo || w->head.nr > WshValue.hi) return 0.0f;
  return WshValue[w->head.nr];
}

/* ---- interpolation along a day schedule -------------------------------------------------- */

float sched_interp_minimal(float x, DaySchedule *q) {
  if (!q || q->npts < 1 || !q->time || !q->ctvl) return 0.0f;
  if (q->npts == 1) return q->ctvl[0];
  int i = 1;
  while (floorf(x) >= (float)q->time[i] && i + 1 < q->npts) i++;
  float t0 = (float)q->time[i - 1], t1 = (float)q->time[i];
  if (t1 == t0) return q->ctvl[i];
  return ((x - t0) * q->ctvl[i] + (t1 - x) * q->ctvl[i - 1]) / (t1 - t0);
}

float time_list_advance(int *i, float *t, float limit, const int32_t *times, int count) {
  if (count < 2) {
    *i = 0;
    float d = limit - *t;
    *t = limit;
    return d;
  }
  if (*i < 0 || *i > count - 2) *i = 0;
  if (*t > 0.0f) {
    while (*i > 0 && *t < times[*i]) (*i)--;
    while (*i < count - 2 && times[*i + 1] <= *t) (*i)++;
  } else {
    *i = 0;
  }
  float end = (float)times[*i + 1] < limit ? (float)times[*i + 1] : limit;
  float d = end - *t;
  *t = end;
  return d;
}
