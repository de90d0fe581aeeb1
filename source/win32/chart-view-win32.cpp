// chart-view-win32: the chart control: a picture in 32-bit pixels painted from chart-paint
// and blitted on WM_PAINT; the control owns it and frees it with its window.
#include "chart-view-win32.h"

#include <cstring>
#include <vector>

#include "chart-paint.h"

// Shows a finished chart as a bitmap inside a dialog control. ShowChart finds the control, renders
// the chart into a ChartPicture at the control's client size and invalidates it; the next WM_PAINT
// copies those pixels to the screen. The picture hangs on the window's GWLP_USERDATA slot, is
// reused by later ShowChart calls and dies with the window. RegisterChartControl must have run
// before a dialog holding such a control is created.
static const char CHART_CLASS[] = "OlectraChart2D";

namespace {
struct ChartPicture {
  std::vector<uint32_t> pixels;  // top-down rows of width pixels, 0x00RRGGBB
  int width = 0, height = 0;
};

ChartPicture *pictureOf(HWND w) { return (ChartPicture *)GetWindowLongPtrA(w, GWLP_USERDATA); }

void paintPicture(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  ChartPicture *p = pictureOf(w);
  RECT r;
  GetClientRect(w, &r);
  if (p && p->width > 0 && p->height > 0) {
    BlitChartPixels(dc, p->pixels.data(), p->width, p->height);
  } else {
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));  // no chart shown yet
  }
  EndPaint(w, &ps);
}

LRESULT CALLBACK ChartControlProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: paintPicture(w); return 0;
    case WM_ERASEBKGND: return 1;  // the picture covers the control
    case WM_NCDESTROY:
      // A control that never got a chart has a null slot here, which delete accepts.
      delete pictureOf(w);
      SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      break;
  }
  return DefWindowProcA(w, msg, wp, lp);
}
}  // namespace

void BlitChartPixels(HDC dc, const uint32_t *pixels, int width, int height) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels, &bi, DIB_RGB_COLORS);
}

void RegisterChartControl(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ChartControlProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = CHART_CLASS;
  RegisterClassA(&wc);
}

int ShowChart(HWND dialog, int controlId, const Chart &chart) {
  HWND w = GetDlgItem(dialog, controlId);
  char cls[32] = "";
  // The class must be checked before pictureOf: another control class may keep something else in
  // GWLP_USERDATA, which would then be used as a ChartPicture.
  if (!w || !GetClassNameA(w, cls, sizeof cls) || strcmp(cls, CHART_CLASS)) return 0;
  ChartPicture *p = pictureOf(w);
  if (!p) {
    p = new ChartPicture;
    SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)p);
  }
  RECT r;
  GetClientRect(w, &r);
  p->width = r.right > 0 ? r.right : 0;
  p->height = r.bottom > 0 ? r.bottom : 0;
  // A 300 x 200 client area gives 60000 zeroed pixels. With either side 0 the vector is empty and
  // paintPicture fills white instead.
  p->pixels.assign((size_t)p->width * p->height, 0);
  PixelBuffer b{p->pixels.data(), p->width, p->height, p->width};
  PaintChart(chart, b);
  InvalidateRect(w, nullptr, FALSE);
  return 1;
}
