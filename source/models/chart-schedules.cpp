// chart-schedules: the day and week schedule charts as plain data, and their showing.
#include "chart-schedules.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "UNITS.h"
#include "chart-model.h"
#include "chart-show.h"

ScheduleChartsT ScheduleCharts;

const char *const DAY_SCHEDULE_WINDOW = "wndclsDSched", *const WEEK_SCHEDULE_WINDOW = "wndclsWSched";

namespace {

const char *const WEEK_DAYS[2][6] = {{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"},
                                     {"Saturday", "8", "9", "10", "11", "12"}};

bool validKind(int kind) { return kind >= 1 && kind <= UNIT_KINDS; }

double shown(double v, int kind, int unit) {
  if (!validKind(kind)) return v;
  return ConvertUnits(v, 1, kind, ShownUnitIndex(kind, unit));
}

/* The Y axis of a schedule of (kind, unit): 0..1 by 0.2 when dimensionless, else titled
 * with the kind's name and the unit's plain name and laid out over the values lo..hi
 * (0..1 without values). The range is always given, so that a chart reloaded keeps none
 * of an earlier schedule's. */
void setYAxis(ScheduleChart &c, int kind, int unit, double lo, double hi, bool any) {
  c.yTitle.clear();
  c.fixedY = 1;
  c.yMin = 0, c.yMax = 1, c.yStep = 0.2;
  if (kind == UNIT_DIMENSIONLESS) return;
  if (validKind(kind)) c.yTitle = std::string(UnitNameList(0)[kind]) + " " + UnitTextName(kind, ShownUnitIndex(kind, unit));
  if (any) {
    AxisLayout a = LayoutChartAxis(ChartAxis{}, lo, hi, 8);
    c.yMin = a.lo, c.yMax = a.hi, c.yStep = a.step;
  }
}

/* Both arrays of n values; false (after the ERROR) when they cannot be had. */
bool allocate(std::vector<double> &x, std::vector<double> &y, size_t n, const char *source) {
  x.clear(), y.clear();
  if (!ChartAllocArray(x, n, 0.0, source) || !ChartAllocArray(y, n, 0.0, source)) return false;
  x.clear(), y.clear();  // filled by appending into the reserved room
  return true;
}

/* The usable Y range of a chart's values; false when it has none. */
bool yRange(const ScheduleChart &c, double *lo, double *hi) {
  bool any = false;
  for (double v : c.y)
    if (ChartValueUsable(v, false)) {
      if (!any || v < *lo) *lo = v;
      if (!any || v > *hi) *hi = v;
      any = true;
    }
  return any;
}

}  // namespace

int DaySchedChartPoints(const DaySchedule *s) {
  if (!s || s->npts < 1 || !s->time || !s->ctvl) return 0;
  return (s->shap & 1) ? s->npts : 2 * (s->npts - 1);
}

void AppendDaySchedPoints(const DaySchedule *s, int kind, int unit, double shift, std::vector<double> &x,
                          std::vector<double> &y) {
  if (!DaySchedChartPoints(s)) return;
  if (s->shap & 1) {
    for (int i = 0; i < s->npts; i++) x.push_back(s->time[i] + shift), y.push_back(shown(s->ctvl[i], kind, unit));
    return;
  }
  for (int i = 0; i + 1 < s->npts; i++) {
    double v = shown(s->ctvl[i], kind, unit);
    x.push_back(s->time[i] + shift), y.push_back(v);
    x.push_back(s->time[i + 1] + shift), y.push_back(v);
  }
}

int LoadDSchedChartData(void) {
  const DaySchedule *s = ScheduleCharts.day;
  std::vector<double> x, y;
  if (!allocate(x, y, (size_t)DaySchedChartPoints(s), "GrphSchD")) return 1;
  if (s) AppendDaySchedPoints(s, s->utyp, s->ucnv, 0.0, x, y);
  ScheduleChart &c = ScheduleCharts.dayChart;
  c = ScheduleChart{};
  c.x = std::move(x), c.y = std::move(y);
  c.xTitle = "Hour of Day";
  c.xMin = 0, c.xMax = 86400, c.xStep = 3600;
  for (int h = 0; h <= 24; h += 2) c.xLabels.push_back({h * 3600.0, std::to_string(h)});
  double lo = 0, hi = 0;
  bool any = yRange(c, &lo, &hi);
  setYAxis(c, s ? s->utyp : UNIT_DIMENSIONLESS, s ? s->ucnv : 0, lo, hi, any);
  ScheduleCharts.dayLoads++;
  return 0;
}

int LoadWSchedChartData(void) {
  const WeekSchedule *w = ScheduleCharts.week;
  ScheduleChart charts[2];
  for (int half = 0; half < 2; half++) {
    size_t n = 0;
    for (int k = 0; w && k < 6; k++) n += (size_t)DaySchedChartPoints(w->dsch[half * 6 + k]);
    if (!allocate(charts[half].x, charts[half].y, n, "GrphSchW")) return 1;
  }
  double lo = 0, hi = 0;
  bool any = false;
  for (int half = 0; half < 2; half++) {
    ScheduleChart &c = charts[half];
    for (int k = 0; w && k < 6; k++) AppendDaySchedPoints(w->dsch[half * 6 + k], w->utyp, w->ucnv, k * 86400.0, c.x, c.y);
    c.xMin = 0, c.xMax = 518400, c.xStep = 43200;
    for (int k = 0; k < 6; k++) c.xLabels.push_back({43200.0 + k * 86400.0, WEEK_DAYS[half][k]});
    double a = 0, b = 0;
    if (yRange(c, &a, &b)) {
      lo = any ? std::min(lo, a) : a, hi = any ? std::max(hi, b) : b;
      any = true;
    }
  }
  // The two halves share one scale: the range laid out over both halves' values.
  for (ScheduleChart &c : charts) setYAxis(c, w ? w->utyp : UNIT_DIMENSIONLESS, w ? w->ucnv : 0, lo, hi, any);
  ScheduleCharts.weekCharts[0] = std::move(charts[0]);
  ScheduleCharts.weekCharts[1] = std::move(charts[1]);
  ScheduleCharts.weekLoads++;
  return 0;
}

int ShowDaySchedGraph(void *owner, DaySchedule *schedule) {
  if (!schedule) return 0;
  ScheduleCharts.day = schedule;
  if (LoadDSchedChartData()) return 0;
  std::string title = std::string("Day Schedule: ") + schedule->head.name;
  Chart chart;
  SetScheduleChart(chart, ScheduleCharts.dayChart);
  chartShow.inWindow(DAY_SCHEDULE_WINDOW, owner, title.c_str(), &chart, 1);
  return 0;
}

int ShowWeekSchedGraph(void *owner, WeekSchedule *schedule) {
  if (!schedule) return 0;
  ScheduleCharts.week = schedule;
  if (LoadWSchedChartData()) return 0;
  std::string title = std::string("Week Schedule: ") + schedule->head.name;
  Chart charts[2];
  for (int half = 0; half < 2; half++) SetScheduleChart(charts[half], ScheduleCharts.weekCharts[half]);
  chartShow.inWindow(WEEK_SCHEDULE_WINDOW, owner, title.c_str(), charts, 2);
  return 0;
}

int WeekSchedGraphOpen(void) { return chartShow.windowOpen(WEEK_SCHEDULE_WINDOW); }

void SetScheduleChart(Chart &chart, const ScheduleChart &c) {
  Chart ch;
  ch.grid = false;
  ch.legendOutside = true;
  // One red series, one pixel wide (its points, not drawn, 7 pixels).
  ChartSeries s;
  const size_t n = std::min(c.x.size(), c.y.size());
  s.x.assign(c.x.begin(), c.x.begin() + (ptrdiff_t)n);
  s.y.assign(c.y.begin(), c.y.begin() + (ptrdiff_t)n);
  s.color = 0xFF0000;
  s.markerSize = 7;
  ch.series.push_back(std::move(s));
  ch.x.title = c.xTitle;
  ch.x.fixedMax = ch.x.fixedMin = true;
  ch.x.max = c.xMax, ch.x.min = c.xMin;
  ch.x.annotation = CHART_ANNOTATE_LABELS;
  ch.x.valueLabels = c.xLabels;
  ch.x.tickStep = c.xStep;
  ch.y.fixedMax = ch.y.fixedMin = true;
  ch.y.max = c.yMax, ch.y.min = c.yMin;
  ch.y.tickStep = c.yStep;
  ch.y.title = c.yTitle;
  chart = std::move(ch);
}
