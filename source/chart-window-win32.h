// chart-window-win32: the chart windows. One window procedure serves the whole family
// (ChartWindowKinds): on creation it makes the row's font and charts (XrtCreateWindow at 7,
// 7 with the client size less 14) and runs the loader its opener registered; on a size
// change it moves the charts; on destruction it frees what the row says and forgets the
// window, so that the next "Plot Data" makes a new one.
#ifndef NORVEL_CHART_WINDOW_WIN32_H
#define NORVEL_CHART_WINDOW_WIN32_H
#include <windows.h>

#include "chart-kit-win32.h"
#include "chart-window.h"

/* The six classes, registered by start-up in this order; each returns its class atom. */
ATOM RegisterWSchedClass(HINSTANCE instance);
ATOM RegisterDSchedClass(HINSTANCE instance);
ATOM RegisterCtmGraphClass(HINSTANCE instance);
ATOM RegisterAirflowGraphClass(HINSTANCE instance);
ATOM RegisterExposGraphClass(HINSTANCE instance);
ATOM RegisterGraphClass(HINSTANCE instance);

/* A loader fills the window's charts (charts[0..count-1]) from its own data; unload frees
 * that data (a second call frees nothing twice). Either may be null. */
typedef void (*ChartLoadFn)(XrtHandle *charts, int count);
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
/* The window's index-th chart (null when none). */
XrtHandle ChartOfWindow(HWND window, int index);

/* The generic window: keeps the description (when not null) and opens or reloads
 * "wndclsGraph" with it and GraphChartOptions. Returns 0. */
int ShowGraphWindow(HWND owner, GraphDescription *desc);

#endif
