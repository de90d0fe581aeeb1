// sketchpad-win32: the window classes the start-up registers beside the main window: the
// sketchpad (a blank pad in the background colour until the sketch itself is built), the
// floating status window class "tooltip", and the six chart classes, empty windows that
// the charting layer will paint.
#include "editor-shell-win32.h"

#include <cstring>

#include "color-table.h"
#include "floating-status.h"
#include "program-config.h"
#include "project-life.h"

LRESULT CALLBACK SketchPadWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) {
    // The cell arrays for the sketch size and an empty project's defaults.
    AllocSketchArrays();
    InitProjectDefaults();
    return 0;
  }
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

/* The floating status popup: the status text one ";"-piece per line in 8-point Courier
 * New, sized to the text and kept on the monitor of its anchor, two cells right of and
 * below the cursor cell. Draws the lines when draw is set; always fits the window. */
static void layoutFloatingStatus(HWND w, HDC dc, bool draw) {
  HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_THIN, 0, 0, 0, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                           "Courier New");
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  int lineH = tm.tmHeight + tm.tmExternalLeading;
  char lines[STATUS_LINES_MAX][128];
  int n = StatusTextLines(floatingStatus.text, lines, STATUS_LINES_MAX);
  SetBkColor(dc, RGB(255, 255, 225));
  int widest = 0;
  for (int i = 0; i < n; i++) {
    SIZE sz;
    int len = (int)strlen(lines[i]);
    GetTextExtentPoint32A(dc, lines[i], len, &sz);
    if (sz.cx > widest) widest = sz.cx;
    if (draw) TextOutA(dc, 0, i * lineH, lines[i], len);
  }
  SelectObject(dc, old);
  DeleteObject(font);

  POINT anchor = {(SketchView.cursorCol - SketchView.leftCol + 2) * SketchView.cellSize,
                  (SketchView.cursorRow - SketchView.topRow + 2) * SketchView.cellSize};
  if (EditorWindows.sketch) ClientToScreen(EditorWindows.sketch, &anchor);
  int width = widest + 5, height = n * lineH + 3;
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoA(MonitorFromPoint(anchor, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
  int x, y;
  FloatingStatusPlace(anchor.x, anchor.y, width, height, work.right, work.bottom, &x, &y);
  RECT now;
  GetWindowRect(w, &now);
  if (now.left != x || now.top != y || now.right - now.left != width || now.bottom - now.top != height)
    SetWindowPos(w, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitFloatingStatus(HWND w) {
  HDC dc = GetDC(w);
  layoutFloatingStatus(w, dc, false);
  ReleaseDC(w, dc);
}

static void paintFloatingStatus(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  layoutFloatingStatus(w, dc, true);
  EndPaint(w, &ps);
}

LRESULT CALLBACK TooltipWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
    case WM_DESTROY: return 0;
    case WM_PAINT: paintFloatingStatus(w); return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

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

/* Before the program settings change, the current level's icons go back into its list
 * and the cell arrays of this level and the one below are loaded again; the blank pad
 * holds neither icons nor cells yet. */
void StoreAndReloadLevelCells(void) {}
