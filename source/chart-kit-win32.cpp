// chart-kit-win32: the kit's chart windows ("NorvelKitChart"): each holds one chart and
// its picture, painted again from the chart after any change and at every new size.
#include "chart-kit-win32.h"

#include <cstring>
#include <vector>

#include "chart-paint.h"
#include "chart-view-win32.h"

// Gives each chart a child window that shows it from a stored picture. XrtCreateWindow makes the
// chart, the window and a KitWindow, and links them through the window's user data and the kits()
// list, so either handle leads to the other. The change hook only marks the picture stale and
// invalidates the window; the next WM_PAINT draws the chart anew, while other paints at the same
// size copy the stored pixels. WM_NCDESTROY frees the chart and its KitWindow together.
static const char KIT_CLASS[] = "NorvelKitChart";

namespace {
struct KitWindow {
  XrtHandle chart = nullptr;
  HWND window = nullptr;
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  // Starts true so that the first paint draws the picture.
  bool stale = true;
};

KitWindow *kitOf(HWND w) { return (KitWindow *)GetWindowLongPtrA(w, GWLP_USERDATA); }

std::vector<KitWindow *> &kits() {
  static std::vector<KitWindow *> all;
  return all;
}

KitWindow *kitOfChart(XrtHandle chart) {
  for (KitWindow *k : kits())
    if (k->chart == chart) return k;
  return nullptr;
}

// Minutes to add to local standard time to get UTC, such as -60 one hour east of it; daylight
// saving is not included. A failed query counts as UTC.
int systemBias() {
  TIME_ZONE_INFORMATION tz;
  if (GetTimeZoneInformation(&tz) == TIME_ZONE_ID_INVALID) return 0;
  return (int)tz.Bias;
}

void onChange(XrtHandle, void *context) {
  KitWindow *k = static_cast<KitWindow *>(context);
  k->stale = true;
  if (k->window) InvalidateRect(k->window, nullptr, FALSE);
}

void paintKit(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  KitWindow *k = kitOf(w);
  RECT r;
  GetClientRect(w, &r);
  if (k && k->chart && r.right > 0 && r.bottom > 0) {
    if (k->stale || k->width != r.right || k->height != r.bottom) {
      XrtChartResize(k->chart, r.right, r.bottom);
      k->width = r.right;
      k->height = r.bottom;
      // assign sizes the buffer and zeroes it, so nothing of the earlier picture remains.
      k->pixels.assign((size_t)k->width * k->height, 0);
      PixelBuffer b{k->pixels.data(), k->width, k->height, k->width};
      XrtPaint(k->chart, b);
      k->stale = false;
    }
    BlitChartPixels(dc, k->pixels.data(), k->width, k->height);
  } else {
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  EndPaint(w, &ps);
}

LRESULT CALLBACK KitWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: paintKit(w); return 0;
    // Claims the background as erased: the paint covers the whole client area, and erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
      KitWindow *k = kitOf(w);
      // kitOf gives null for messages sent while CreateWindowExA still runs, as the user data is
      // set after it returns.
      if (k && k->chart) XrtChartResize(k->chart, (short)LOWORD(lp), (short)HIWORD(lp));
      return 0;
    }
    case WM_NCDESTROY: {
      // The parent's destruction takes the window: the chart goes with it.
      KitWindow *k = kitOf(w);
      if (k) {
        auto &all = kits();
        for (size_t i = 0; i < all.size(); i++)
          if (all[i] == k) all.erase(all.begin() + (long)i);
        XrtChartFree(k->chart);
        delete k;
        // Messages that still arrive then find null and not the deleted KitWindow.
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      }
      break;
    }
  }
  return DefWindowProcA(w, msg, wp, lp);
}

void registerKitClass(HINSTANCE instance) {
  static bool done = false;
  if (done) return;
  XrtUseSystemTimeZone();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = KitWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = KIT_CLASS;
  // After a failed registration done stays false and the next chart tries again.
  done = RegisterClassA(&wc) != 0;
}
}  // namespace

void XrtUseSystemTimeZone(void) { XrtZoneBiasMinutes = systemBias; }

XrtHandle XrtCreateWindow(const char *name, int x, int y, int width, int height, HWND parent, HINSTANCE instance) {
  registerKitClass(instance);
  XrtHandle chart = XrtChartCreate(name, width, height);
  if (!chart) return nullptr;
  KitWindow *k = new KitWindow;
  k->chart = chart;
  HWND w = CreateWindowExA(0, KIT_CLASS, name ? name : "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                           instance, nullptr);
  // Nothing refers to the chart or k yet, so both are released here and not by the window
  // procedure.
  if (!w) {
    XrtChartFree(chart);
    delete k;
    return nullptr;
  }
  k->window = w;
  SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)k);
  kits().push_back(k);
  XrtSetChangeHook(chart, onChange, k);
  return chart;
}

HWND XrtGetWindow(XrtHandle chart) {
  KitWindow *k = kitOfChart(chart);
  return k ? k->window : nullptr;
}

void XrtDestroy(XrtHandle chart) {
  KitWindow *k = kitOfChart(chart);
  // k is deleted inside this call and must not be used after it. A chart without a window is freed
  // directly.
  if (k) DestroyWindow(k->window);  // frees the chart
  else XrtChartFree(chart);
}

XrtHandle XrtChartOfWindow(HWND window) {
  char cls[32] = "";
  // The class is checked first because another window's user data is not a KitWindow pointer.
  if (!window || !GetClassNameA(window, cls, sizeof cls) || strcmp(cls, KIT_CLASS)) return nullptr;
  KitWindow *k = kitOf(window);
  return k ? k->chart : nullptr;
}

void XrtRedraw(XrtHandle chart) {
  KitWindow *k = kitOfChart(chart);
  if (!k) return;
  k->stale = true;
  // Paints before returning, whereas onChange leaves the paint to the message loop.
  RedrawWindow(k->window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
