// sketchpad-win32: the window classes the start-up registers beside the main window: the
// sketchpad (a blank pad in the background colour until the sketch itself is built), the
// floating status window class "tooltip", and the six chart classes, empty windows that
// the charting layer will paint.
#include "editor-shell-win32.h"

#include "color-table.h"
#include "program-config.h"

LRESULT CALLBACK SketchPadWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HBRUSH b = CreateSolidBrush(colorRgb(progConfig.colors[PAL_BACKGROUND]));
    FillRect(dc, &ps.rcPaint, b);
    DeleteObject(b);
    EndPaint(w, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcA(w, msg, wp, lp);
}

LRESULT CALLBACK TooltipWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, msg, wp, lp); }

static LRESULT CALLBACK ChartWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, msg, wp, lp); }

void RegisterChartClasses(HINSTANCE instance) {
  static const char *const names[] = {"wndclsWSched",       "wndclsDSched",     "wndclsNorvelGraph",
                                      "wndclsAirflowGraph", "wndclsExposGraph", "wndclsGraph"};
  for (const char *name : names) {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ChartWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
}
