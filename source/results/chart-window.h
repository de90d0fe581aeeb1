// chart-window: the chart windows' portable side: the family of chart windows (one row a
// window class: chart names, font, title, size) is ChartWindowKinds, which
// chart-window-win32's one window procedure follows, and where a chart sits in its window.
#ifndef NORVEL_CHART_WINDOW_H
#define NORVEL_CHART_WINDOW_H

#include <cstdint>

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
