// chart-window-win32: the one window procedure of the chart window family, its six class
// registrations, opening and reloading a chart window, and the chart port's Windows side.
#include "chart-window-win32.h"

#include <cstring>
#include <vector>

#include "chart-show.h"
#include "chart-view-win32.h"
#include "editor-services.h"
#include "editor-shell-win32.h"

namespace {

// Runs up to one window for each of six chart window classes through a single window procedure.
// ClassState lasts for the whole program and holds a class' open window and loader; WindowState
// belongs to one window, is made in WM_CREATE and deleted in WM_DESTROY. OpenChartWindow either
// creates the window, whose WM_CREATE builds the panes and loads them, or unloads and reloads the
// open one. A loader therefore has to be set before the window is opened. ShowChartsInWindow uses
// the same path with a loader that copies charts from a temporary list.
struct ClassState {
  HWND window = nullptr;  // the open window, null when closed
  ChartLoadFn load = nullptr;
  ChartUnloadFn unload = nullptr;
};
// Indexed by kindIndex, so entry i belongs to row i of ChartWindowKinds.
ClassState classes[6];

struct WindowState {
  const ChartWindowKind *kind = nullptr;
  HFONT font = nullptr;
  HWND charts[2] = {nullptr, nullptr};  // the panes
  int count = 0;
};

// The pointer must point into ChartWindowKinds itself; the index of a copied row would be
// meaningless.
int kindIndex(const ChartWindowKind *k) { return (int)(k - ChartWindowKinds); }

WindowState *stateOf(HWND w) { return (WindowState *)GetWindowLongPtrA(w, GWLP_USERDATA); }

const ChartWindowKind *kindOfWindow(HWND w) {
  char cls[64] = "";
  GetClassNameA(w, cls, sizeof cls);
  return FindChartWindowKind(cls);
}

// The loader works on copies of the charts now shown, so one it leaves alone goes back to its pane
// unchanged. A pane without a chart starts from a default Chart. With no loader the panes are only
// redrawn.
void load(WindowState *s) {
  ClassState &c = classes[kindIndex(s->kind)];
  if (c.load) {
    Chart charts[2];
    for (int i = 0; i < s->count; i++)
      if (const Chart *shown = ChartOfPane(s->charts[i])) charts[i] = *shown;
    c.load(charts, s->count);
    for (int i = 0; i < s->count; i++) SetPaneChart(s->charts[i], charts[i]);
  }
  for (int i = 0; i < s->count; i++) RedrawChartPane(s->charts[i]);
}

void createCharts(HWND w, WindowState *s) {
  s->font = CreateFontA(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                        PROOF_QUALITY, DEFAULT_PITCH, s->kind->font);
  RECT r;
  GetClientRect(w, &r);
  // A null second entry in the row means a single pane; count then bounds every loop over the
  // panes.
  s->count = s->kind->charts[1] ? 2 : 1;
  for (int i = 0; i < s->count; i++) {
    int x, y, cw, ch;
    ChartPlaceInClient(r.right, r.bottom, i, s->count, &x, &y, &cw, &ch);
    s->charts[i] = CreateChartPane(s->kind->charts[i], x, y, cw, ch, w, EditorWindows.instance);
  }
}

LRESULT CALLBACK ChartFamilyWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      const ChartWindowKind *kind = kindOfWindow(w);
      // Returning -1 makes CreateWindowExA fail with null. The WM_DESTROY that follows finds no
      // state and does nothing.
      if (!kind) return -1;
      WindowState *s = new WindowState;
      s->kind = kind;
      SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)s);
      // Recorded before load runs, so ChartWindowOf already finds the window from inside a loader.
      classes[kindIndex(kind)].window = w;
      createCharts(w, s);
      load(s);
      return 0;
    }
    case WM_SIZE: {
      WindowState *s = stateOf(w);
      // A minimised window reports a zero client size; skipping it leaves the panes where they
      // were until the window is restored.
      if (s && (wp == SIZE_RESTORED || wp == SIZE_MAXIMIZED)) {
        int width = (short)LOWORD(lp), height = (short)HIWORD(lp);
        for (int i = 0; i < s->count; i++) {
          int x, y, cw, ch;
          ChartPlaceInClient(width, height, i, s->count, &x, &y, &cw, &ch);
          if (s->charts[i]) MoveWindow(s->charts[i], x, y, cw, ch, TRUE);
        }
      }
      break;
    }
    case WM_DESTROY: {
      WindowState *s = stateOf(w);
      if (!s) break;
      ClassState &c = classes[kindIndex(s->kind)];
      // On closing, only rows marked resultChart unload their data, while a reload in
      // OpenChartWindow calls unload for any row that has one.
      if (s->kind->resultChart && c.unload) c.unload();
      // Every family member destroys its charts (the schedule charts too: nothing is left behind).
      for (int i = 0; i < s->count; i++)
        if (s->charts[i]) DestroyWindow(s->charts[i]);
      if (s->font) DeleteObject(s->font);
      if (c.window == w) c.window = nullptr;
      // Cleared before the delete, because messages such as WM_NCDESTROY still arrive and stateOf
      // must not return a freed state.
      SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      delete s;
      return 0;
    }
  }
  return DefWindowProcA(w, msg, wp, lp);
}

ATOM registerKind(HINSTANCE instance, int index) {
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ChartFamilyWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(115));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Windows takes a system colour index plus one as a class brush, which keeps index 0 distinct
  // from no brush.
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = ChartWindowKinds[index].className;
  return RegisterClassA(&wc);
}

/* The charts the port hands a window, for its loader. */
std::vector<Chart> keptCharts;
// Stops at the shorter of the two lists: with two panes and one kept chart, the first pane gets it
// and the second keeps its own.
void loadKept(Chart *charts, int count) {
  for (int i = 0; i < count && (size_t)i < keptCharts.size(); i++) charts[i] = keptCharts[(size_t)i];
}

}  // namespace

// The number is the row in ChartWindowKinds, so reordering that table means changing these six
// functions too.
ATOM RegisterWSchedClass(HINSTANCE instance) { return registerKind(instance, 0); }
ATOM RegisterDSchedClass(HINSTANCE instance) { return registerKind(instance, 1); }
ATOM RegisterCtmGraphClass(HINSTANCE instance) { return registerKind(instance, 2); }
ATOM RegisterAirflowGraphClass(HINSTANCE instance) { return registerKind(instance, 3); }
ATOM RegisterExposGraphClass(HINSTANCE instance) { return registerKind(instance, 4); }
ATOM RegisterGraphClass(HINSTANCE instance) { return registerKind(instance, 5); }

// Replaces both functions, also with null, and does not reload an open window. An unknown class
// name is ignored.
void SetChartWindowLoader(const char *className, ChartLoadFn loadFn, ChartUnloadFn unloadFn) {
  const ChartWindowKind *k = FindChartWindowKind(className);
  if (!k) return;
  classes[kindIndex(k)].load = loadFn;
  classes[kindIndex(k)].unload = unloadFn;
}

HWND ChartWindowOf(const char *className) {
  const ChartWindowKind *k = FindChartWindowKind(className);
  HWND w = k ? classes[kindIndex(k)].window : nullptr;
  return w && IsWindow(w) ? w : nullptr;
}

// The class is checked first, since the user data of a window outside the family is not a
// WindowState.
HWND ChartPaneOfWindow(HWND window, int index) {
  WindowState *s = window && kindOfWindow(window) ? stateOf(window) : nullptr;
  return s && index >= 0 && index < s->count ? s->charts[index] : nullptr;
}

HWND OpenChartWindow(const char *className, HWND owner, const char *title) {
  const ChartWindowKind *k = FindChartWindowKind(className);
  if (!k) return nullptr;
  if (!title) title = k->title;
  HWND w = ChartWindowOf(className);
  if (w) {
    WindowState *s = stateOf(w);
    ClassState &c = classes[kindIndex(k)];
    // Unload comes before load, so that the loader does not have its fresh data freed.
    if (c.unload) c.unload();
    if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    SetWindowTextA(w, title);
    SetForegroundWindow(w);
    if (s) load(s);
    return w;
  }
  // WM_CREATE runs inside this call, so the panes exist and are loaded when it returns.
  w = CreateWindowExA(WS_EX_CONTROLPARENT, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      k->width, k->height, owner, nullptr, EditorWindows.instance, nullptr);
  if (!w) return nullptr;
  if (owner) fPlaceChartWindows(owner, w);
  ShowWindow(w, SW_SHOWNORMAL);
  UpdateWindow(w);
  return w;
}

void ShowChartsInWindow(const char *className, void *owner, const char *title, const Chart *charts, int count) {
  SetChartWindowLoader(className, loadKept, nullptr);
  // Null charts or a count of 0 or less gives an empty range, and loadKept then changes no pane.
  keptCharts.assign(charts, charts + (charts && count > 0 ? count : 0));
  OpenChartWindow(className, static_cast<HWND>(owner), title);
  // Loading happened inside OpenChartWindow and the panes were handed their charts there, so the
  // list is no longer needed. The loader stays registered and finds an empty list on a later plain
  // open.
  keptCharts.clear();
}

int ChartWindowOpen(const char *className) { return ChartWindowOf(className) != nullptr; }

ChartShow ChartWindowPort(void) {
  ChartShow port;
  // The port's call returns nothing, so the 0 of a dialog without that chart control is dropped.
  port.inDialog = [](void *dialog, int controlId, const Chart &chart) { ShowChart(static_cast<HWND>(dialog), controlId, chart); };
  port.inWindow = ShowChartsInWindow;
  port.windowOpen = ChartWindowOpen;
  port.zoneBiasMinutes = SystemZoneBiasMinutes;
  return port;
}
