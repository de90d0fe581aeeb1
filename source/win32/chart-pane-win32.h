// chart-pane-win32: the one window class that shows any Chart ("NorvelKitChart"): a child
// window holding a chart, its name and its picture, painted again from the chart after any
// change and at every new size. The chart windows of the family hold one or two of them.
#ifndef NORVEL_CHART_PANE_WIN32_H
#define NORVEL_CHART_PANE_WIN32_H
#include <windows.h>

#include "chart-model.h"

/* The system's time zone bias in minutes (the chart port's zoneBiasMinutes). */
int SystemZoneBiasMinutes(void);
/* A pane named name showing an empty chart, a child of parent at (x, y), width x height;
 * null when it cannot be made. Its parent's destruction takes it. */
HWND CreateChartPane(const char *name, int x, int y, int width, int height, HWND parent, HINSTANCE instance);
/* The chart a pane shows (null for another window); setting it repaints the pane. */
const Chart *ChartOfPane(HWND pane);
void SetPaneChart(HWND pane, const Chart &chart);
/* Shows the pane's chart now (it repaints by itself after SetPaneChart; this forces it). */
void RedrawChartPane(HWND pane);
/* Calls fn for every pane that exists, oldest first, with its name and its chart's size. */
void ForEachChartPane(void (*fn)(HWND pane, const char *name, int width, int height, void *context), void *context);

#endif
