// chart-window-win32: the chart windows. One window procedure serves the whole family
// (ChartWindowKinds): on creation it makes the row's font and chart panes (CreateChartPane
// at 7, 7 with the client size less 14) and runs the loader its opener registered; on a size
// change it moves the charts; on destruction it frees what the row says and forgets the
// window, so that the next "Plot Data" makes a new one.
#ifndef NORVEL_CHART_WINDOW_WIN32_H
#define NORVEL_CHART_WINDOW_WIN32_H
#include <windows.h>

#include "chart-pane-win32.h"
#include "chart-show.h"
#include "chart-window.h"

/* The six classes, registered by start-up in this order; each returns its class atom. */
ATOM RegisterWSchedClass(HINSTANCE instance);
ATOM RegisterDSchedClass(HINSTANCE instance);
ATOM RegisterCtmGraphClass(HINSTANCE instance);
ATOM RegisterAirflowGraphClass(HINSTANCE instance);
ATOM RegisterExposGraphClass(HINSTANCE instance);
ATOM RegisterGraphClass(HINSTANCE instance);

/* A loader fills the window's charts (charts[0..count-1], as they are shown) from its own
 * data, leaving a chart as it was when it cannot; unload frees that data (a second call
 * frees nothing twice). Either may be null. */
typedef void (*ChartLoadFn)(Chart *charts, int count);
typedef void (*ChartUnloadFn)(void);
void SetChartWindowLoader(const char *className, ChartLoadFn load, ChartUnloadFn unload);

/* "Plot Data": when the class' window is open, unloads, restores it when minimised, brings
 * it to the front, sets its title and loads again; otherwise creates it (extended style
 * WS_EX_CONTROLPARENT, WS_OVERLAPPEDWINDOW, the row's size, owned by owner; creation
 * loads), places owner and window side by side (fPlaceChartWindows) and shows it. A null
 * title takes the row's. Returns the window (null when it cannot be made). */
HWND OpenChartWindow(const char *className, HWND owner, const char *title);
/* The class' open window, or null. */
HWND ChartWindowOf(const char *className);
/* The window's index-th chart pane (null when none). */
HWND ChartPaneOfWindow(HWND window, int index);

/* The chart port's windows: the charts given (none: the window keeps what it shows) shown
 * in the class' window, opened or reloaded over owner with title (null: the row's). */
void ShowChartsInWindow(const char *className, void *owner, const char *title, const Chart *charts, int count);
int ChartWindowOpen(const char *className);

/* The chart port's Windows forms (installed with the others, InstallShellPorts): dialog
 * charts in the chart control, charts in the family's windows, the system's time zone bias;
 * chart items' memory stays malloc's. */
ChartShow ChartWindowPort(void);

#endif
