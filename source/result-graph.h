// result-graph: the description a chart control dialog hands to the generic chart window
// ("wndclsGraph"): its series with their units, titles, comment and point count, and the
// options of the showing (padding, time axis, log scales, the plotted days). Plain data:
// the temperature and particle loaders fill it, tests read it, and the window shows it
// through the hook the window layer installs.
#ifndef NORVEL_RESULT_GRAPH_H
#define NORVEL_RESULT_GRAPH_H

#include <cstdint>
#include <string>
#include <vector>

#include "chart-model.h"   // CHART_HOLE: a value with no result (a record that could not be read)
#include "chart-window.h"

struct Species;

struct PlotSeries {
  std::string name;              // legend text (at most 127 characters)
  std::vector<double> x, y;      // x: seconds of the plot (time axis) or values in the X unit; y in SI
  int16_t yKind = 1, yUnit = 0;  // the unit y is shown in (converted from SI when shown)
  const Species *species = nullptr;  // for a concentration unit's conversion
};

struct PlotDescription {
  std::vector<PlotSeries> series;
  int16_t xKind = 1, xUnit = 0;  // a numeric X axis's unit
  int32_t points = 0;            // points per series
  std::string title, comment, xTitle, yTitle;
};

struct PlotOptions {
  int pad = 1;        // widen the X range by 0.5 % on each side
  int xMode = 0;      // 0 numeric, 3 time of day
  int logY = 1, logX = 0;
  int firstDay = 0, lastDay = 0;  // the plotted days (the header's dates)
};

/* Shows the description in the generic chart window owned by the dialog (created or
 * reloaded). The window layer installs it; unset (tests, a build without windows) the last
 * description shown is only kept in LastGraph. Returns 0 when shown; 1 when the window's
 * arrays could not be had (after the ERROR "Not enough memory to show graph."). */
extern int (*ShowGraphHook)(void *owner, const PlotDescription &d, const PlotOptions &o);
int ShowResultGraph(void *owner, const PlotDescription &d, const PlotOptions &o);

/* The generic chart window's own description over a plot (chart-window): its series point
 * into the plot's arrays, so the plot must outlive it. Making it sets the window's options
 * (GraphChartOptions) from the plot's. */
class KitGraph {
 public:
  KitGraph(const PlotDescription &d, const PlotOptions &o);
  KitGraph(const KitGraph &) = delete;
  KitGraph &operator=(const KitGraph &) = delete;
  GraphDescription *description() { return &desc; }

 private:
  std::vector<GraphSeries> series;
  GraphDescription desc{};
};

/* The last description and options given to ShowResultGraph (tests read them). */
struct LastGraphT {
  PlotDescription description;
  PlotOptions options;
  int shown = 0;  // showings so far
};
extern LastGraphT LastGraph;

/* A plot array of n doubles set to fill (XrtAllocPlotArray); 0 when it cannot be had, after
 * the ERROR "Not enough memory to show graph." naming source (the caller stops; nothing is
 * lost). */
int AllocGraphArray(std::vector<double> &v, size_t n, double fill, const char *source);

/* The Y value shown for an SI value: holes and non-finite values stay holes. */
double GraphShownValue(double si, int kind, int unit, const Species *species);

#endif
