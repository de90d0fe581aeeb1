// sketchpad-win32: the window classes the start-up registers beside the main window: the
// sketchpad "SketchPadWindow" (creation, size and scroll bars, the paint through the
// portable painter into a DIB section, the caret, the private messages; keys, mouse and
// commands go to their own modules), the floating status window class "tooltip", and the
// six chart classes, empty windows that the charting layer will paint.
#include "editor-shell-win32.h"

#include <cstdint>
#include <cstring>

#include "chart-window-win32.h"
#include "color-table.h"
#include "draw-tools.h"
#include "editor-commands.h"
#include "floating-status.h"
#include "levels.h"
#include "program-config.h"
#include "project-life.h"
#include "sketch-paint.h"
#include "sketch-port.h"
#include "sketch-scroll.h"

/* The sketchpad's own window state. */
static struct {
  HMENU menus[4];    // POPMENU1..4 as loaded
  HMENU popups[4];   // their first submenus, the menus shown
  HDC dc;            // kept: the class has its own device context
  HCURSOR classCursor;
  int caretShown;
} pad;

HMENU SketchPopupMenu(int k) { return k >= 1 && k <= 4 ? pad.popups[k - 1] : nullptr; }

/* ---- Caret ---- */

static void caretTo(HWND w) {
  const int s = SketchView.cellSize;
  int x = (SketchView.cursorCol - SketchView.leftCol) * s, y = (SketchView.cursorRow - SketchView.topRow) * s;
  SendMessageA(w, WM_USER + 6, MAKEWPARAM(y, x), 0);
}

void CreateSketchCaret(void) {
  if (!EditorWindows.sketch) return;
  HWND w = EditorWindows.sketch;
  CreateCaret(w, nullptr, SketchView.cellSize, SketchView.cellSize);
  pad.caretShown = 0;
  // Shown at once on the cursor cell when that is in the window.
  caretTo(w);
  RECT rc;
  GetClientRect(w, &rc);
  const int s = SketchView.cellSize;
  if (!CursorOutsideClient(SketchView.cursorCol - SketchView.leftCol, rc.right, s) &&
      !CursorOutsideClient(SketchView.cursorRow - SketchView.topRow, rc.bottom, s))
    SendMessageA(w, WM_USER + 7, 1, 0);
}

void DestroySketchCaret(void) {
  DestroyCaret();
  pad.caretShown = 0;
}

/* Hides the caret and the floating status while the cursor cell is outside the client
 * area; shows them again (when no drawing tool is on, if asked) once it is back. */
static void cursorVisibility(HWND w, int outside, int onlyWithoutTool) {
  if (outside) {
    HideFloatingStatus();
    SendMessageA(w, WM_USER + 7, 0, 0);
  } else if (!onlyWithoutTool || ActiveTool() == TOOL_NONE) {
    if (viewFlags.floatingStatus) ShowFloatingStatus();
    SendMessageA(w, WM_USER + 7, 1, 0);
  }
}

/* ---- Messages ---- */

static void setScrollBars(HWND w) {
  const SketchViewT &v = SketchView;
  SetScrollRange(w, SB_VERT, 0, ScrollMaximum(v.rows, v.visRows), FALSE);
  SetScrollPos(w, SB_VERT, v.topRow, TRUE);
  SetScrollRange(w, SB_HORZ, 0, ScrollMaximum(v.cols, v.visCols), FALSE);
  SetScrollPos(w, SB_HORZ, v.leftCol, TRUE);
}

static void onCreate(HWND w) {
  EditorWindows.sketch = w;
  // The cell arrays for the sketch size and an empty project's defaults.
  AllocSketchArrays();
  InitProjectDefaults();
  for (int k = 0; k < 4; k++) {
    char name[16];
    snprintf(name, sizeof name, "POPMENU%d", k + 1);
    pad.menus[k] = LoadMenuA(EditorWindows.instance, name);
    pad.popups[k] = pad.menus[k] ? GetSubMenu(pad.menus[k], 0) : nullptr;
  }
  pad.dc = GetDC(w);
  SetBkMode(pad.dc, TRANSPARENT);
  fSetCellSize(0, 0);
  DrawTool.step = 1;
}

static void onDestroy(HWND w) {
  for (int k = 0; k < 4; k++) {
    if (pad.menus[k]) DestroyMenu(pad.menus[k]);
    pad.menus[k] = pad.popups[k] = nullptr;
  }
  if (pad.dc) ReleaseDC(w, pad.dc);
  pad.dc = nullptr;
  RemoveSketchPort();
}

static void onSize(HWND w, int height) {
  setScrollBars(w);
  const int s = SketchView.cellSize;
  cursorVisibility(w, CursorOutsideClient(SketchView.cursorRow - SketchView.topRow, height, s), 0);
  SketchRepaint();
  SketchRepaintNavigator();
}

/* The tracing image under the grid, stretched into the paint's bitmap. */
static void drawTraceImage(HDC mem, const SketchFrame &f) {
  HBITMAP image = TraceImageBitmap();
  TraceBlit b = TraceImagePlacement(traceImage, f.leftCol, f.topRow, f.size);
  if (!image || !b.draw) return;
  GdiFlush();
  HDC src = CreateCompatibleDC(mem);
  HGDIOBJ old = SelectObject(src, image);
  SetStretchBltMode(mem, COLORONCOLOR);
  StretchBlt(mem, 0, 0, b.dstW, b.dstH, src, b.srcX, b.srcY, b.srcW, b.srcH, SRCCOPY);
  SelectObject(src, old);
  DeleteDC(src);
  GdiFlush();
}

/* The whole view into a fresh DIB section by the portable painter, then one block copy;
 * the strip of the client area past the last whole cell takes the background. */
static void onPaint(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  const SketchLook look = CurrentSketchLook();
  const SketchFrame f = CurrentSketchFrame();
  int width, height;
  SketchBitmapSize(f, &width, &height);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down: row 0 first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP bmp = width > 0 && height > 0 ? CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (bmp && bits && SketchGrid.cur.sketch) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    SetBkMode(mem, TRANSPARENT);
    PixelBuffer buf{static_cast<uint32_t *>(bits), width, height, width};
    SketchPaintBackground(buf, look);
    drawTraceImage(mem, f);
    SketchPaintLayers(buf, look, f);
    GdiFlush();
    BitBlt(dc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else {
    width = height = 0;
  }
  if (bmp) DeleteObject(bmp);
  RECT rc;
  GetClientRect(w, &rc);
  HBRUSH back = CreateSolidBrush(colorRgb(look.pal.slot[PAL_BACKGROUND]));
  RECT right = {width, 0, rc.right, rc.bottom}, below = {0, height, width, rc.bottom};
  if (right.left < right.right) FillRect(dc, &right, back);
  if (below.top < below.bottom) FillRect(dc, &below, back);
  DeleteObject(back);
  EndPaint(w, &ps);
  if (GetFocus() == EditorWindows.main) caretTo(w);
  BuildSketchStatusText();
}

/* A scroll bar request: the view moves by whole cells within the grid. */
static void onScroll(HWND w, int horizontal, int request, int thumb) {
  int change = SketchScrollView(horizontal, request, thumb);
  if (!change) return;
  const int s = SketchView.cellSize;
  ScrollWindow(w, horizontal ? -change * s : 0, horizontal ? 0 : -change * s, nullptr, nullptr);
  SetScrollPos(w, horizontal ? SB_HORZ : SB_VERT, horizontal ? SketchView.leftCol : SketchView.topRow, TRUE);
  caretTo(w);
  RECT rc;
  GetClientRect(w, &rc);
  int outside = horizontal ? CursorOutsideClient(SketchView.cursorCol - SketchView.leftCol, rc.right, s)
                           : CursorOutsideClient(SketchView.cursorRow - SketchView.topRow, rc.bottom, s);
  cursorVisibility(w, outside, 1);
  SketchRepaint();
  SketchRepaintNavigator();
}

/* WM_USER+4: the mouse cursor over the sketchpad (0 keep the class cursor and use the
 * cell cursor, 1 the cell cursor, 2 back to the kept one), changed at once. */
static void onCellCursor(HWND w, int how) {
  char name[16];
  snprintf(name, sizeof name, "IDC_CELL%d", SketchView.cellSize);
  HCURSOR cell = LoadCursorA(EditorWindows.instance, name);
  if (how == 0) pad.classCursor = (HCURSOR)GetClassLongPtrA(w, GCLP_HCURSOR);
  HCURSOR use = how == 2 ? pad.classCursor : cell;
  if (use) SetClassLongPtrA(w, GCLP_HCURSOR, (LONG_PTR)use);
  POINT p;
  if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
}

static void onShowCaret(HWND w, int show) {
  if (show && !pad.caretShown) {
    ShowCaret(w);
    pad.caretShown = 1;
  } else if (!show && pad.caretShown) {
    HideCaret(w);
    pad.caretShown = 0;
  }
}

LRESULT CALLBACK SketchPadWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: onCreate(w); return 0;
    case WM_DESTROY: onDestroy(w); return 0;
    case WM_SIZE: onSize(w, HIWORD(lp)); return 0;
    case WM_PAINT: onPaint(w); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_HSCROLL:
    case WM_VSCROLL: onScroll(w, msg == WM_HSCROLL, LOWORD(wp), (short)HIWORD(wp)); return 0;
    case WM_USER + 4: onCellCursor(w, (int)wp); return 0;
    case WM_USER + 6: SetCaretPos(HIWORD(wp), LOWORD(wp)); return 0;
    case WM_USER + 7: onShowCaret(w, wp != 0); return 0;
    case WM_KEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_USER: return SketchPadInput(w, msg, wp, lp);
    case WM_COMMAND: SketchPadCommand(w, LOWORD(wp)); return 0;
  }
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

/* The chart windows' classes, in start-up's order. */
void RegisterChartClasses(HINSTANCE instance) {
  RegisterWSchedClass(instance);
  RegisterDSchedClass(instance);
  RegisterCtmGraphClass(instance);
  RegisterAirflowGraphClass(instance);
  RegisterExposGraphClass(instance);
  RegisterGraphClass(instance);
}

/* Before the program settings change, the current level's icons go back into its list
 * and the cell arrays of this level and the one below are loaded again (the level below
 * first: phantom zones read it). */
void StoreAndReloadLevelCells(void) {
  if (!Levels.current || !SketchGrid.cur.sketch) return;
  StoreLevelIcons(Levels.current);
  LoadLevelCells(Levels.below, SET_BELOW);
  LoadLevelCells(Levels.current, SET_CURRENT);
}
