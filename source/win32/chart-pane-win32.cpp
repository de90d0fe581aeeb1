// chart-pane-win32: the chart panes ("NorvelKitChart"): each holds one chart and its
// picture, painted again from the chart after any change and at every new size.
#include "chart-pane-win32.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart-paint.h"
#include "chart-view-win32.h"

// Each pane window owns a heap record, reached through its GWLP_USERDATA and also listed in
// panes(). Changing the chart only marks the picture stale; WM_PAINT renders it into a pixel
// buffer when it is stale or the size differs, and otherwise copies the kept pixels. Destroying
// the window removes the record from the list and frees it, so no separate close call exists.
static const char PANE_CLASS[] = "NorvelKitChart";

namespace {
struct Pane {
  std::string name;
  Chart chart;
  HWND window = nullptr;
  std::vector<uint32_t> pixels;
  int chartWidth = 0, chartHeight = 0;  // the chart's size: the pane's, as last made or told
  int width = 0, height = 0;            // the picture's size
  // True from the start, so the first paint renders.
  bool stale = true;
};

// The class name is checked first because another window's user data could hold anything; such
// windows give null.
Pane *paneOf(HWND w) {
  char cls[32] = "";
  if (!w || !GetClassNameA(w, cls, sizeof cls) || strcmp(cls, PANE_CLASS)) return nullptr;
  return (Pane *)GetWindowLongPtrA(w, GWLP_USERDATA);
}

std::vector<Pane *> &panes() {
  static std::vector<Pane *> all;
  return all;
}

void paintPane(HWND w) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even without a pane, since the area would otherwise stay invalid
  // and WM_PAINT would keep coming.
  HDC dc = BeginPaint(w, &ps);
  Pane *p = paneOf(w);
  RECT r;
  GetClientRect(w, &r);
  if (p && r.right > 0 && r.bottom > 0) {
    if (p->stale || p->width != r.right || p->height != r.bottom) {
      p->chartWidth = p->width = r.right;
      p->chartHeight = p->height = r.bottom;
      // The cast comes before the multiplication so that the product is formed in size_t, not int.
      p->pixels.assign((size_t)p->width * p->height, 0);
      PixelBuffer b{p->pixels.data(), p->width, p->height, p->width};
      PaintChart(p->chart, b);
      p->stale = false;
    }
    BlitChartPixels(dc, p->pixels.data(), p->width, p->height);
  } else {
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  EndPaint(w, &ps);
}

LRESULT CALLBACK PaneWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: paintPane(w); return 0;
    // Claims the background is erased, since paintPane covers the whole client area; erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
      Pane *p = paneOf(w);
      if (p) {
        p->chartWidth = std::max(0, (int)(short)LOWORD(lp));
        p->chartHeight = std::max(0, (int)(short)HIWORD(lp));
      }
      return 0;
    }
    case WM_NCDESTROY: {
      // The parent's destruction takes the pane: its chart goes with it.
      Pane *p = paneOf(w);
      if (p) {
        auto &all = panes();
        for (size_t i = 0; i < all.size(); i++)
          if (all[i] == p) all.erase(all.begin() + (long)i);
        delete p;
        // Cleared so that a later message finds no pane instead of a freed one.
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      }
      break;
    }
  }
  return DefWindowProcA(w, msg, wp, lp);
}

void registerPaneClass(HINSTANCE instance) {
  static bool done = false;
  if (done) return;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PaneWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = PANE_CLASS;
  // Stays false when registration fails, so the next pane tries again.
  done = RegisterClassA(&wc) != 0;
}
}  // namespace

int SystemZoneBiasMinutes(void) {
  TIME_ZONE_INFORMATION tz;
  if (GetTimeZoneInformation(&tz) == TIME_ZONE_ID_INVALID) return 0;
  // Bias is UTC minus local time, so a zone one hour ahead of UTC gives -60; the daylight saving
  // adjustment is not included.
  return (int)tz.Bias;
}

HWND CreateChartPane(const char *name, int x, int y, int width, int height, HWND parent, HINSTANCE instance) {
  registerPaneClass(instance);
  Pane *p = new Pane;
  p->name = name ? name : "";
  // Set here because the WM_SIZE sent during creation finds no pane yet.
  p->chartWidth = std::max(0, width);
  p->chartHeight = std::max(0, height);
  // An empty chart as a result chart window starts: no grid, the legend beside the plot.
  p->chart.grid = false;
  p->chart.legendOutside = true;
  HWND w = CreateWindowExA(0, PANE_CLASS, name ? name : "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                           instance, nullptr);
  if (!w) {
    delete p;
    return nullptr;
  }
  p->window = w;
  SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)p);
  panes().push_back(p);
  return w;
}

// The pointer leads into the live pane and is invalid once its window is destroyed.
const Chart *ChartOfPane(HWND pane) {
  Pane *p = paneOf(pane);
  return p ? &p->chart : nullptr;
}

void SetPaneChart(HWND pane, const Chart &chart) {
  Pane *p = paneOf(pane);
  if (!p) return;
  // The pane keeps its own copy, so the caller's chart may change or go afterwards.
  p->chart = chart;
  p->stale = true;
  InvalidateRect(pane, nullptr, FALSE);
}

void RedrawChartPane(HWND pane) {
  Pane *p = paneOf(pane);
  if (!p) return;
  p->stale = true;
  // RDW_UPDATENOW paints before this returns, where SetPaneChart leaves it to the message loop.
  RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void ForEachChartPane(void (*fn)(HWND, const char *, int, int, void *), void *context) {
  std::vector<Pane *> copy = panes();  // fn may destroy panes
  // This size can be ahead of the picture's, since WM_SIZE updates it before the next paint.
  for (Pane *p : copy) fn(p->window, p->name.c_str(), p->chartWidth, p->chartHeight, context);
}
