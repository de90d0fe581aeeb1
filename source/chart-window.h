// chart-window: the chart windows' portable side. The generic chart window ("wndclsGraph")
// shows a chart description that a chart control dialog fills (series of X and Y values
// in SI with their units); LoadGraphChart turns the description into a chart of the kit.
// The family of chart windows (one row a window class: chart names, font, title, size)
// is ChartWindowKinds, which chart-window-win32's one window procedure follows.
#ifndef NORVEL_CHART_WINDOW_H
#define NORVEL_CHART_WINDOW_H

#include <cstdint>

#include "chart-kit.h"

struct Species;

/* One series of a description; the caller owns it. */
struct GraphSeries {
  GraphSeries *next;
  double *yData, *xData;             // "Series YData", "Series XData": points values each, SI
  int16_t yUnitKind, yUnitIndex;
  int32_t points;
  const Species *species;            // for a concentration unit, else null
  char name[128];
};

/* What a chart control dialog hands the generic window. */
struct GraphDescription {
  GraphSeries *first;
  int16_t xUnitKind, xUnitIndex;     // a numeric X axis' unit
  int32_t points;                    // points per series (the data set's size)
  int16_t seriesCount;
  int16_t labelCount;                // value labels in labels (0: none)
  char title[4096];
  char comment[128];
  char xTitle[128];
  char yTitle[128];
  const XrtValueLabel *labels;       // X value labels, used when labelCount > 0
};

/* The options each caller sets before every showing. */
struct GraphOptions {
  int pad = 1;      // widen the X range by 0.5 % on each side
  int xMode = 0;    // 0 numeric, 3 time of day (X in seconds)
  int logY = 1, logX = 0;
  int firstDay = 0, lastDay = 0;  // the plot's days (the header's date line)
};
extern GraphOptions GraphChartOptions;
void SetChartPadRange(int flag);
void SetChartTimeAxis(void);
void SetChartLogY(int flag);
void SetChartLogX(int flag);
void SetChartDayRange(int firstDay, int lastDay);

/* Series colours of the generic chart, in order (the rest keep the kit's default). */
extern const uint32_t GraphSeriesColors[15];

/* Builds the chart from a description and options: header lines, one series each (Y in its
 * unit, X in the description's unit or as time), ranges, labels and styles. The label list
 * is as long as the series. On a time axis the label format follows the listing step and
 * the steps of the plot's last day (the SIM file's; the shown day is made current again).
 * Returns 1, or 0 after the ERROR "Not enough memory to show graph." (the chart keeps its
 * previous data). projectName is the project's name without ".prj". */
int LoadGraphChart(XrtHandle chart, const GraphDescription &desc, const GraphOptions &options,
                   const char *projectName);

/* The label format of a time axis over span s seconds: "%H:%M" for s < 660,
 * 720 <= s < 1320, 1800 <= s < 3300 or 3600 <= s < 9900, else "%H". */
const char *GraphTimeFormat(long span);

/* One window class of the chart window family. */
struct ChartWindowKind {
  const char *className;
  const char *charts[2];   // chart names (the second null for one chart)
  const char *font;        // face of the 14-pixel font
  const char *title;       // window title (schedules append the schedule's name)
  int width, height;       // first size [pixels]
  int resultChart;         // 1: its destruction frees the loader's data and destroys the charts
};
/* In registration order: "wndclsWSched", "wndclsDSched", "wndclsNorvelGraph",
 * "wndclsAirflowGraph", "wndclsExposGraph", "wndclsGraph". */
extern const ChartWindowKind ChartWindowKinds[6];
const ChartWindowKind *FindChartWindowKind(const char *className);

/* Where a chart sits in its window's client area of width x height: 7 pixels from every
 * edge; two charts share it as upper and lower halves. */
void ChartPlaceInClient(int clientW, int clientH, int index, int count, int *x, int *y, int *w, int *h);

#endif
