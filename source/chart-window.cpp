// chart-window: the generic chart's loader and the chart window family's table.
#include "chart-window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "UNITS.h"
#include "error-trap.h"
#include "sim-file.h"
#include "time-convert.h"

// Turns a chart description into a chart of the kit and holds the table of the window family. The
// setters change the shared GraphChartOptions, while LoadGraphChart works only from the options
// passed to it. A load builds the header and labels, converts each series into scratch arrays,
// hands them over in a data set, and restyles the series last. On the way it borrows two pieces of
// shared state, unitSpecies and the SIM file's current day.
GraphOptions GraphChartOptions;

void SetChartPadRange(int flag) { GraphChartOptions.pad = flag ? 1 : 0; }
// Options persist between showings, and no setter here puts xMode back to 0, so a numeric chart
// after a time chart needs xMode assigned directly.
void SetChartTimeAxis(void) { GraphChartOptions.xMode = 3; }
void SetChartLogY(int flag) { GraphChartOptions.logY = flag ? 1 : 0; }
void SetChartLogX(int flag) { GraphChartOptions.logX = flag ? 1 : 0; }
void SetChartDayRange(int firstDay, int lastDay) {
  GraphChartOptions.firstDay = firstDay;
  GraphChartOptions.lastDay = lastDay;
}

const uint32_t GraphSeriesColors[15] = {0xFF0000, 0x0000FF, 0x006400, 0xA52A2A, 0xFFA500, 0xA020F0, 0xFF1493, 0xB8860B,
                                        0x48D1CC, 0xDDA0DD, 0xFF00FF, 0x191970, 0x7F7F7F, 0x8FBC8F, 0xFF8C00};

const char *GraphTimeFormat(long s) {
  // Upper bounds are exclusive: 600 gives "%H:%M", 660 gives "%H", 720 gives "%H:%M" again, and
  // 86400 gives "%H".
  bool minutes = s < 660 || (s >= 720 && s < 1320) || (s >= 1800 && s < 3300) || (s >= 3600 && s < 9900);
  return minutes ? "%H:%M" : "%H";
}

const ChartWindowKind ChartWindowKinds[6] = {
    {"wndclsWSched", {"WkChart1", "WkChart2"}, "MS Sans Serif", "Week Schedule: ", 600, 375, 0},
    {"wndclsDSched", {"DayChart", nullptr}, "MS Sans Serif", "Day Schedule: ", 600, 375, 0},
    {"wndclsNorvelGraph", {"NorvelChart", nullptr}, "Times New Roman", "Transient Contaminant Results", 800, 500, 1},
    {"wndclsAirflowGraph", {"AirflowChart", nullptr}, "Times New Roman", "Transient Airflow Results", 800, 500, 1},
    {"wndclsExposGraph", {"ExposChart", nullptr}, "Times New Roman", "Transient Exposure Results", 800, 500, 1},
    {"wndclsGraph", {"Chart", nullptr}, "MS Sans Serif", "", 800, 500, 1},
};

// The match is exact and case-sensitive; a null or unknown name gives null. The result points into
// the static table, so it must not be freed.
const ChartWindowKind *FindChartWindowKind(const char *className) {
  for (const ChartWindowKind &k : ChartWindowKinds)
    if (className && strcmp(k.className, className) == 0) return &k;
  return nullptr;
}

void ChartPlaceInClient(int clientW, int clientH, int index, int count, int *x, int *y, int *w, int *h) {
  const int MARGIN = 7;
  // Clamped so that a client area under 14 pixels gives an empty chart, not a negative size.
  int width = std::max(0, clientW - 2 * MARGIN), height = std::max(0, clientH - 2 * MARGIN);
  *x = MARGIN;
  *w = width;
  if (count < 2) {
    *y = MARGIN;
    *h = height;
    return;
  }
  // The lower chart takes the odd pixel: client height 375 leaves 361, so the upper is 180 high at
  // y 7 and the lower 181 high at y 187, ending at 368.
  int half = height / 2;
  *y = MARGIN + (index ? half : 0);
  *h = index ? height - half : half;
}

namespace {
/* The plot arrays of one load, released on every way out. */
struct PlotArrays {
  std::vector<std::vector<double>> arrays;
  double *take(size_t n) {
    std::vector<double> v;
    if (!XrtAllocPlotArray(v, n)) return nullptr;
    arrays.push_back(std::move(v));  // the moved array keeps its storage
    return arrays.back().data();
  }
};
}  // namespace

int LoadGraphChart(XrtHandle chart, const GraphDescription &d, const GraphOptions &o, const char *projectName) {
  // Header: project, dates, comment.
  std::string project = std::string("NORVEL Project: ") + (projectName ? projectName : "") + ".prj";
  std::string date;
  // With no first day the date stays an empty string but keeps its place in the header, so the
  // comment is still the third entry.
  if (o.firstDay >= 1) {
    date = std::string("Date: ") + dayToDate(o.firstDay);
    if (o.lastDay != o.firstDay) date += std::string(" - ") + dayToDate(o.lastDay);
  }
  std::string comment(d.comment, strnlen(d.comment, sizeof d.comment));
  const char *header[] = {project.c_str(), date.c_str(), comment.c_str(), nullptr};

  // The series as listed (at most seriesCount of them when that is set).
  std::vector<const GraphSeries *> series;
  // The cap ends the walk even if the list links back on itself.
  for (const GraphSeries *s = d.first; s && series.size() < 100000; s = s->next) {
    if (d.seriesCount > 0 && series.size() >= (size_t)d.seriesCount) break;
    series.push_back(s);
  }
  std::vector<std::string> names;
  for (const GraphSeries *s : series) names.emplace_back(s->name, strnlen(s->name, sizeof s->name));
  // Pointers are taken only once names is complete, since growing it could move the strings; names
  // must stay unchanged while labels is in use.
  std::vector<const char *> labels;
  for (const std::string &n : names) labels.push_back(n.c_str());
  labels.push_back(nullptr);

  const bool time = o.xMode == 3;
  const double offset = XrtZoneOffset();
  XrtSetValues(chart, {{0x5100, 1}});
  if (time) XrtSetValues(chart, {{0xA00, (double)XrtMakeTime(90, 0, 1, 0, 0, 0)}});

  PlotArrays plot;
  XrtDataSet *set = XrtDataCreate(2, (int)series.size(), std::max(0, (int)d.points));
  bool ok = set != nullptr;
  double xMin = 0, xMax = 0;
  bool haveX = false;
  const Species *keep = unitSpecies;
  for (size_t k = 0; ok && k < series.size(); k++) {
    const GraphSeries &s = *series[k];
    size_t n = s.points > 0 ? (size_t)s.points : 0;
    double *y = n ? plot.take(n) : nullptr, *x = n ? plot.take(n) : nullptr;
    // A series without points has null arrays by design and is not a failure.
    if (n && (!x || !y)) {
      ok = false;
      break;
    }
    for (size_t i = 0; i < n; i++) {
      double yv = s.yData ? s.yData[i] : CHART_HOLE, xv = s.xData ? s.xData[i] : CHART_HOLE;
      if (ChartValueUsable(yv, false)) {
        // The species is in force only around this conversion; a series without one converts under
        // whatever was set before the load.
        if (s.species) unitSpecies = s.species;
        y[i] = ConvertUnits(yv, 1, s.yUnitKind, s.yUnitIndex);
        unitSpecies = keep;
      } else {
        y[i] = CHART_HOLE;
      }
      // Time values are shifted by the zone offset and lose any fraction of a second in the cast;
      // they bypass unit conversion.
      if (!ChartValueUsable(xv, false)) x[i] = CHART_HOLE;
      else if (time) x[i] = XrtTimeToValue(chart, (int64_t)(offset + xv));
      else x[i] = ConvertUnits(xv, 1, d.xUnitKind, d.xUnitIndex);
      // Holes must not enter the range, or the marker value would stretch the axis.
      if (x[i] != CHART_HOLE) {
        if (!haveX || x[i] < xMin) xMin = x[i];
        if (!haveX || x[i] > xMax) xMax = x[i];
        haveX = true;
      }
    }
    XrtDataSetXData(set, (int)k, x, (int)n, 0);
    XrtDataSetYData(set, (int)k, y, (int)n, 0);
  }
  if (!ok) {
    XrtDataDestroy(set);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Not enough memory to show graph.", "");
    return 0;
  }
  // A range of 0 to 200 becomes -1 to 201; a single X value has zero width and stays as it is.
  if (o.pad && haveX) {
    double w = xMax - xMin;
    xMin -= w * 0.005;
    xMax += w * 0.005;
  }

  const char *format = "%H";
  if (time) {
    int shown = SimResults.day;
    int last = o.lastDay >= 1 ? o.lastDay : shown;
    // Counting the last day's steps moves the SIM file's position, hence the second call that
    // returns to the shown day. Without an open file steps is 0, which selects "%H:%M".
    long steps = SimResults.fd >= 0 ? PositionResultDay(last) : 0;
    if (SimResults.fd >= 0 && shown >= 1) PositionResultDay(shown);
    format = GraphTimeFormat((long)SimResults.dt * steps);
  }
  static const XrtLineStyle GRID = {XRT_LPAT_SOLID, (int32_t)XrtColor(190, 190, 190), 1};
  XrtSetValues(chart, {{0x109, 1}, {0x4500, 4}, {0x608, 1}, {0x300, set}, {0xD00, labels.data()}, {0xD04, header},
                       {0xC00, d.xTitle}});
  // The computed limits, padding included, reach the chart only on a numeric axis with at least
  // one usable X.
  if (!time && haveX) XrtSetValues(chart, {{0x713, xMax}, {0x716, xMin}});
  XrtSetValues(chart, {{0x10B, o.logY}, {0x10A, o.logX}, {0x402, &GRID}, {0x403, &GRID}, {0xE1E, 1}, {0xE1F, 1},
                       {0xC01, d.yTitle}, {0x4F01, 2}, {0x4200, 0x20}, {0x4300, o.xMode}, {0x5000, 1},
                       {0xC04, format}});
  if (d.labelCount > 0 && d.labels) XrtSetValues(chart, {{0xF00, d.labels}});
  XrtDataDestroy(set);

  XrtDataStyle **styles = nullptr;
  XrtGetValues(chart, {{0x500, &styles}});
  XrtDataStyle **copy = XrtDupDataStyles(styles);
  // The list ends at a null entry. Series past the fifteenth keep their colour and pattern but
  // still get width 1.
  for (size_t k = 0; copy && copy[k]; k++) {
    if (k < 15) {
      copy[k]->color = (int32_t)GraphSeriesColors[k];
      copy[k]->pattern = XRT_LPAT_SOLID;
    }
    copy[k]->width = 1;
  }
  if (copy) XrtSetValues(chart, {{0x500, copy}});
  XrtFreeDataStyles(copy);
  return 1;
}
