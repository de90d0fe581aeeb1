// chart-view-win32: the chart control (window class "OlectraChart2D"), which a dialog
// template places as a K_CHART and which shows the pixels chart-paint made for it. The
// layout and drawing stay portable; this control only keeps the picture and blits it.
#ifndef NORVEL_CHART_VIEW_WIN32_H
#define NORVEL_CHART_VIEW_WIN32_H
#include <windows.h>

#include <cstdint>

#include "chart-model.h"

/* Draws width x height top-down 0x00RRGGBB pixels at the device context's origin. */
void BlitChartPixels(HDC dc, const uint32_t *pixels, int width, int height);

/* Registers the control's window class (once, before any dialog holding one opens). */
void RegisterChartControl(HINSTANCE instance);

/* Draws the chart at the size of the dialog's chart control controlId and shows it there
 * (an empty Chart empties it). 0 when the dialog has no chart control of that id. */
int ShowChart(HWND dialog, int controlId, const Chart &chart);

#endif
