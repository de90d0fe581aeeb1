// chart-plot: the temperature and particle charts' description made a Chart, and its showing.
#include "chart-plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "UNITS.h"
#include "chart-show.h"
#include "editor-services.h"
#include "error-trap.h"
#include "sim-file.h"
#include "time-convert.h"

// Turns a plot description in SI values into a Chart and passes it to the chart window.
// ShowResultGraph notes the request in LastGraph, has PlotChart convert it, then shows the result.
// PlotChart borrows two pieces of shared state, unitSpecies and the result file's current day, and
// puts both back.
const char *const GRAPH_WINDOW_CLASS = "wndclsGraph";
LastGraphT LastGraph;

namespace {

/* A text as the window's fixed fields held it: at most size - 1 characters. */
std::string clipped(const std::string &s, size_t size) { return s.substr(0, std::min(s.size(), size - 1)); }

}  // namespace

// A 24-hour span of 86400 s lies beyond the ranges and gets hours only; so does 700 s, in the gap
// between 660 and 720.
const char *GraphTimeFormat(long s) {
  bool minutes = s < 660 || (s >= 720 && s < 1320) || (s >= 1800 && s < 3300) || (s >= 3600 && s < 9900);
  return minutes ? "%H:%M" : "%H";
}

double GraphShownValue(double si, int kind, int unit, const Species *species) {
  if (si >= CHART_HOLE || !std::isfinite(si)) return CHART_HOLE;
  // ConvertUnits takes no species argument, so the species goes in through the global and the
  // previous one is put back.
  const Species *kept = unitSpecies;
  if (species) unitSpecies = species;
  double v = ConvertUnits(si, 1, kind, ShownUnitIndex(kind, unit));
  unitSpecies = kept;
  return v;
}

int PlotChart(const PlotDescription &d, const PlotOptions &o, const char *projectName, Chart *out) {
  Chart ch;
  // Header: project, dates, comment.
  std::string date;
  if (o.firstDay >= 1) {
    date = std::string("Date: ") + dayToDate(o.firstDay);
    if (o.lastDay != o.firstDay) date += std::string(" - ") + dayToDate(o.lastDay);
  }
  ch.headerLines = {std::string("NORVEL Project: ") + (projectName ? projectName : "") + ".prj", date,
                    clipped(d.comment, 128)};

  const bool time = o.xMode == 3;
  const double offset = ChartZoneOffset();
  double xMin = 0, xMax = 0;
  bool haveX = false;
  const Species *keep = unitSpecies;
  for (size_t k = 0; k < d.series.size(); k++) {
    const PlotSeries &s = d.series[k];
    const int yIndex = ShownUnitIndex(s.yKind, s.yUnit);
    // Points without a partner in the other array are dropped.
    const size_t n = std::min(s.x.size(), s.y.size());
    ChartSeries cs;
    // An empty series skips allocation but still gets its colour and legend entry. On failure only
    // the local chart is lost, so out stays as it was.
    if (n && (!ChartAllocArray(cs.y, n) || !ChartAllocArray(cs.x, n))) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Not enough memory to show graph.", "");
      return 1;
    }
    for (size_t i = 0; i < n; i++) {
      double yv = s.y[i], xv = s.x[i];
      if (ChartValueUsable(yv, false)) {
        if (s.species) unitSpecies = s.species;
        cs.y[i] = ConvertUnits(yv, 1, s.yKind, yIndex);
        unitSpecies = keep;
      } else {
        cs.y[i] = CHART_HOLE;
      }
      // Holes are sorted out before the cast to whole seconds; 90.7 with a zero offset becomes 90.
      if (!ChartValueUsable(xv, false)) cs.x[i] = CHART_HOLE;
      else if (time) cs.x[i] = (double)(int64_t)(offset + xv);
      else cs.x[i] = ConvertUnits(xv, 1, d.xKind, d.xUnit);
      if (cs.x[i] != CHART_HOLE) {
        if (!haveX || cs.x[i] < xMin) xMin = cs.x[i];
        if (!haveX || cs.x[i] > xMax) xMax = cs.x[i];
        haveX = true;
      }
    }
    cs.color = ChartSeriesColor(k);
    cs.label = clipped(s.name, 128);
    ch.series.push_back(std::move(cs));
  }
  // Both ends use the width taken before widening: 0 to 200 becomes -1 to 201. Only a numeric axis
  // uses this range.
  if (o.pad && haveX) {
    double w = xMax - xMin;
    xMin -= w * 0.005;
    xMax += w * 0.005;
  }

  const char *format = "%H";
  if (time) {
    int shown = SimResults.day;
    int last = o.lastDay >= 1 ? o.lastDay : shown;
    // Counting the last day's steps moves the file to that day, so the shown day is noted
    // beforehand and positioned again afterwards. With dt 60 and 30 steps the span is 1800 s,
    // giving "%H:%M".
    long steps = SimResults.fd >= 0 ? PositionResultDay(last) : 0;
    if (SimResults.fd >= 0 && shown >= 1) PositionResultDay(shown);
    format = GraphTimeFormat((long)SimResults.dt * steps);
  }
  ch.legendOutside = true;
  ch.grid = true;
  ch.gridColor = 0xBEBEBE;
  ch.x.title = clipped(d.xTitle, 128);
  ch.y.title = clipped(d.yTitle, 128);
  ch.x.log = o.logX != 0;
  ch.y.log = o.logY != 0;
  if (!time && haveX) ch.x.fixedMax = ch.x.fixedMin = true, ch.x.max = xMax, ch.x.min = xMin;
  if (time) {
    ch.x.annotation = CHART_ANNOTATE_TIME;
    ch.x.timeFormat = format;
    ch.x.timeOffset = offset;
  }
  *out = std::move(ch);
  return 0;
}

int ShowResultGraph(void *owner, const PlotDescription &d, const PlotOptions &o) {
  LastGraph.description = d;
  LastGraph.options = o;
  LastGraph.shown++;
  const std::string title = clipped(d.title, 4096);
  Chart chart;
  if (PlotChart(d, o, ProjectName, &chart)) {
    chartShow.inWindow(GRAPH_WINDOW_CLASS, owner, title.c_str(), nullptr, 0);
    return 1;
  }
  // Copied, not moved, because the window call below still needs chart.
  LastGraph.chart = chart;
  chartShow.inWindow(GRAPH_WINDOW_CLASS, owner, title.c_str(), &chart, 1);
  return 0;
}
