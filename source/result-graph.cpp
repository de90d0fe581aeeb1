// result-graph: the generic chart window's description, its showing hook and the plot
// arrays' allocation.
#include "result-graph.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <algorithm>

#include "UNITS.h"
#include "error-trap.h"

// Hands a plot to the chart window and prepares its data. ShowResultGraph records the plot in
// LastGraph before it calls the hook, so the record is there even with no hook set. KitGraph
// translates the same description into the window's linked series and writes the global chart
// options as it goes.
int (*ShowGraphHook)(void *owner, const PlotDescription &d, const PlotOptions &o) = nullptr;
LastGraphT LastGraph;

int ShowResultGraph(void *owner, const PlotDescription &d, const PlotOptions &o) {
  LastGraph.description = d;
  LastGraph.options = o;
  LastGraph.shown++;
  return ShowGraphHook ? ShowGraphHook(owner, d, o) : 0;
}

int AllocGraphArray(std::vector<double> &v, size_t n, double fill, const char *source) {
  if (XrtAllocPlotArray(v, n, fill)) return 1;
  v.clear();
  // clear() alone would keep the capacity; shrinking asks for the memory back before the error is
  // shown.
  v.shrink_to_fit();
  errorReport(ERROR_SEV, source, 0, "Not enough memory to show graph.", "");
  return 0;
}

double GraphShownValue(double si, int kind, int unit, const Species *species) {
  if (si >= CHART_HOLE || !std::isfinite(si)) return CHART_HOLE;
  // The unit conversion reads the global unitSpecies, so it is swapped for this one call and put
  // back; a null species leaves the current one in force.
  const Species *kept = unitSpecies;
  if (species) unitSpecies = species;
  double v = ConvertUnits(si, 1, kind, ShownUnitIndex(kind, unit));
  unitSpecies = kept;
  return v;
}

KitGraph::KitGraph(const PlotDescription &d, const PlotOptions &o) : series(d.series.size()) {
  for (size_t k = 0; k < series.size(); k++) {
    const PlotSeries &p = d.series[k];
    GraphSeries &g = series[k];
    // The links point into the vector itself, which is sized once in the initializer list and must
    // not be resized afterwards.
    g.next = k + 1 < series.size() ? &series[k + 1] : nullptr;
    g.yData = const_cast<double *>(p.y.data());
    g.xData = const_cast<double *>(p.x.data());
    g.yUnitKind = p.yKind;
    g.yUnitIndex = (int16_t)ShownUnitIndex(p.yKind, p.yUnit);
    // The shorter array sets the count: 10 x values with 8 y values give 8 points.
    g.points = (int32_t)std::min(p.x.size(), p.y.size());
    g.species = p.species;
    snprintf(g.name, sizeof g.name, "%s", p.name.c_str());
  }
  desc.first = series.empty() ? nullptr : &series[0];
  desc.xUnitKind = d.xKind;
  desc.xUnitIndex = d.xUnit;
  desc.points = d.points;
  // Every series is shown: the label list is sized from the count (0 = all of them).
  desc.seriesCount = series.size() <= (size_t)std::numeric_limits<int16_t>::max() ? (int16_t)series.size() : 0;
  snprintf(desc.title, sizeof desc.title, "%s", d.title.c_str());
  snprintf(desc.comment, sizeof desc.comment, "%s", d.comment.c_str());
  snprintf(desc.xTitle, sizeof desc.xTitle, "%s", d.xTitle.c_str());
  snprintf(desc.yTitle, sizeof desc.yTitle, "%s", d.yTitle.c_str());
  SetChartPadRange(o.pad);
  if (o.xMode == 3) SetChartTimeAxis();
  else GraphChartOptions.xMode = 0;
  SetChartLogY(o.logY);
  SetChartLogX(o.logX);
  SetChartDayRange(o.firstDay, o.lastDay);
}
