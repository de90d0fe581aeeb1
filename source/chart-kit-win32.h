// chart-kit-win32: a kit chart in a child window of its own, which shows the chart's
// pixels at the window's size and redraws them when the chart changes or the window is
// resized. Installs the system's time zone bias for the kit.
#ifndef NORVEL_CHART_KIT_WIN32_H
#define NORVEL_CHART_KIT_WIN32_H
#include <windows.h>

#include "chart-kit.h"

/* Gives the kit the system's time zone bias (start-up; a chart window's creation also does). */
void XrtUseSystemTimeZone(void);
/* A chart named name in a child window of parent at (x, y), width x height; null when the
 * window or the chart cannot be made. */
XrtHandle XrtCreateWindow(const char *name, int x, int y, int width, int height, HWND parent, HINSTANCE instance);
/* The chart's window (move it with MoveWindow: the chart follows its size). */
HWND XrtGetWindow(XrtHandle chart);
/* Destroys the chart's window and the chart. Null is ignored. */
void XrtDestroy(XrtHandle chart);
/* The chart of a chart window (null for another window). */
XrtHandle XrtChartOfWindow(HWND window);
/* Shows the chart's current properties and data (after XrtSetValues or data changes the
 * window layer repaints by itself; this forces it now). */
void XrtRedraw(XrtHandle chart);

#endif
