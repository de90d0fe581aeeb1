// chart-plot: the plain description the temperature and particle loaders fill (series of X
// and Y values in SI with their units, titles, comment, the options of the showing: padding,
// time axis, log scales, the plotted days), the Chart made of it, and its showing in the
// generic chart window ("wndclsGraph") through the chart port.
#ifndef NORVEL_CHART_PLOT_H
#define NORVEL_CHART_PLOT_H

#include <cstdint>
#include <string>
#include <vector>

#include "chart-model.h"   // CHART_HOLE: a value with no result (a record that could not be read)

struct Species;

struct PlotSeries {
  std::string name;              // legend text (at most 127 characters are shown)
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

/* The generic chart window's class. */
extern const char *const GRAPH_WINDOW_CLASS;

/* The Chart of a description: header lines (project, dates, comment), one series each (Y in
 * its unit, X in the description's unit or as time), ranges, labels and styles. On a time
 * axis the label format follows the listing step and the steps of the plot's last day (the
 * SIM file's; the shown day is made current again). 0, or 1 after the ERROR "Not enough
 * memory to show graph." (out unchanged). projectName is the project's name without ".prj". */
int PlotChart(const PlotDescription &d, const PlotOptions &o, const char *projectName, Chart *out);

/* Shows the description in the generic chart window owned by owner (created or reloaded;
 * its title the description's). Returns 0 when shown; 1 when the chart's arrays could not
 * be had (after the ERROR "Not enough memory to show graph."; the window keeps what it
 * showed). */
int ShowResultGraph(void *owner, const PlotDescription &d, const PlotOptions &o);

/* The last description, options and chart given to ShowResultGraph (tests read them). */
struct LastGraphT {
  PlotDescription description;
  PlotOptions options;
  Chart chart;
  int shown = 0;  // showings so far
};
extern LastGraphT LastGraph;

/* The Y value shown for an SI value: holes and non-finite values stay holes. */
double GraphShownValue(double si, int kind, int unit, const Species *species);

/* The label format of a time axis over span s seconds: "%H:%M" for s < 660,
 * 720 <= s < 1320, 1800 <= s < 3300 or 3600 <= s < 9900, else "%H". */
const char *GraphTimeFormat(long span);

#endif
