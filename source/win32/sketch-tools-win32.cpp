// sketch-tools (Win32): the tools on the whole drawing: Save SketchPad to .BMP File (4074),
// Shift Drawing (40002, dialog 340) and the modeless Sketch Navigator (4165, window 310).
// Sizes, painting, the file, the shift and the navigator's geometry are portable
// (sketch-bitmap, drawing-shift); this side supplies the DIB section and the windows.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "Utils.h"
#include "drawing-shift.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "error-trap.h"
#include "levels.h"
#include "sketch-bitmap.h"
#include "sketch-grid.h"
#include "sketch-paint.h"
#include "sketch-scroll.h"
#include "sketch-status.h"
#include "wutils.h"

namespace {

// Sends the main window its present client size again, so that its WM_SIZE handling runs although
// the size has not changed.
void resizeMain(void) {
  RECT rc;
  GetClientRect(EditorWindows.main, &rc);
  SendMessageA(EditorWindows.main, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
}

/* ---- Save SketchPad to .BMP File ---- */

void bitmapDone(HCURSOR old) {
  SetCursor(old);
  BuildSketchStatusText();
}

// The picture is composed in memory first, then the user is asked, then the file is written. The
// status text and the mouse cursor change along the way, and bitmapDone puts both back on the
// failed path as on the normal one.
int cmdSaveBitmap(void *window, int, int) {
  HWND w = (HWND)window;
  fSetStatusText("Creating Bitmap", 0);
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  HDC screen = GetDC(nullptr);
  const uint16_t p = ScreenPaletteEntries(GetDeviceCaps(screen, PLANES), GetDeviceCaps(screen, BITSPIXEL));
  BitmapHeader h;
  void *pixels = nullptr;
  HBITMAP dib = nullptr;
  if (SketchBitmapHeader(SketchGrid.rows, SketchGrid.cols, SketchView.cellSize, p, &h)) {
    // The header and P colour entries of zero, as the file will hold them.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 4 * (size_t)p);
    // The vector starts zeroed, so the header fields not set below stay zero; an image size of
    // zero is allowed for BI_RGB.
    BITMAPINFOHEADER *bi = reinterpret_cast<BITMAPINFOHEADER *>(info.data());
    bi->biSize = h.size;
    bi->biWidth = h.width;
    bi->biHeight = h.height;
    bi->biPlanes = h.planes;
    bi->biBitCount = h.bitCount;
    bi->biCompression = BI_RGB;
    bi->biClrUsed = h.clrUsed;
    dib = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(info.data()), DIB_RGB_COLORS, &pixels, nullptr, 0);
  }
  ReleaseDC(nullptr, screen);
  // A refused header leaves dib null as well, so this one test covers both failures, and the
  // screen DC is already released.
  if (!dib || !pixels) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Failed to create bitmap.", "");
    bitmapDone(old);
    return 0;
  }
  ComposeSketchBitmap(CurrentSketchLook(), SketchView.cellSize, h, static_cast<uint8_t *>(pixels));
  const BitmapSizes s = BitmapSizesOf(h);
  // With s.data at 1572850 the sum is 1572864 bytes, and the question says 1.5 Megabytes.
  const double megabytes = (double)(s.data + 14) / 1048576.0;
  fSetStatusText("Save Bitmap?", 0);
  SetCursor(old);
  char q[160];
  snprintf(q, sizeof q, "The size of the bitmap is %.4g Megabytes. Do you want to save the bitmap?", megabytes);
  // Static, so the path buffer keeps its content from one save to the next; title starts empty
  // each time.
  static char path[260];
  char title[260] = "";
  // The file dialog opens only after a Yes; a No or a cancelled dialog goes straight to the
  // release of the bitmap.
  if (AskYesNo(q) && SaveFileDialog(w, path, sizeof path, title, "BMP")) {
    fSetStatusText("Saving Bitmap", 0);
    char folder[260];
    snprintf(folder, sizeof folder, "%s", path);
    // Cuts after the last backslash and keeps it: C:\maps\a.bmp becomes C:\maps\. A path without
    // one stays whole.
    if (char *slash = strrchr(folder, '\\')) slash[1] = '\0';
    const int64_t free = DiskFreeBytes(folder);
    // A negative free count skips the space test and the write is tried anyway; a bitmap exactly
    // as large as the free space is refused.
    if (free >= 0 && megabytes >= (double)free / 1048576.0) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Not enough disk space to save the bitmap.", "");
    } else {
      SetCursor(LoadCursor(nullptr, IDC_WAIT));
      WriteDibFile(h, nullptr, static_cast<const uint8_t *>(pixels), path);   // a failure names the file and why
    }
  }
  // The pixels belong to the DIB section and go with it, so this must come after WriteDibFile.
  DeleteObject(dib);
  bitmapDone(old);
  return 0;
}

/* ---- Shift Drawing ---- */

struct ShiftState {
  // Shared by the dialog procedure, which resets it on opening, and readShift, which fills h and v
  // before OK applies them.
  int16_t h, v;
  ShiftLimits limits;
} shift;

void showShort(HWND d, int id, int value) { SetDlgItemInt(d, id, (UINT)value, TRUE); }

// Reads one field within the limits taken when the dialog opened, passes it through EvenShift and
// writes the result back, so the field shows the value that OK will apply.
void readShift(HWND d, int id) {
  const bool horizontal = id == IDC_SHIFT_H;
  int16_t *value = horizontal ? &shift.h : &shift.v;
  ShortEdit e = {GetDlgItem(d, id), value};
  fReadShortField(&e, horizontal ? shift.limits.minH : shift.limits.minV,
                  horizontal ? shift.limits.maxH : shift.limits.maxV, NO_LIMIT);
  *value = EvenShift(*value);
  showShort(d, id, *value);
}

INT_PTR CALLBACK ShiftDrawingDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
  case WM_INITDIALOG: {
    fCenterDialog(d, EditorWindows.main);
    shift.h = shift.v = 0;
    shift.limits = ShiftLimitsOf(DrawingBoundsOf(), SketchView.rows, SketchView.cols);
    showShort(d, IDC_SHIFT_TOP, shift.limits.top);
    showShort(d, IDC_SHIFT_BOTTOM, shift.limits.bottom);
    showShort(d, IDC_SHIFT_LEFT, shift.limits.left);
    showShort(d, IDC_SHIFT_RIGHT, shift.limits.right);
    showShort(d, IDC_SHIFT_H, 0);
    showShort(d, IDC_SHIFT_V, 0);
    return TRUE;
  }
  case WM_COMMAND:
    switch (LOWORD(wp)) {
    case IDC_SHIFT_H:
    case IDC_SHIFT_V:
      // Only the loss of focus reads a field. Other notifications, such as the change that
      // showShort itself causes, are swallowed, so writing the value back does not start another
      // read.
      if (HIWORD(wp) == EN_KILLFOCUS) readShift(d, LOWORD(wp));
      return TRUE;
    case IDOK:
      // Enter can press OK while the focus is still in a field; SetFocus delivers EN_KILLFOCUS
      // before it returns, so shift is up to date on the next line.
      SetFocus(GetDlgItem(d, IDOK));  // a field being typed in is read first
      ShiftDrawing(shift.h, shift.v);
      EndDialog(d, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(d, IDCANCEL); return TRUE;
    }
    return FALSE;
  case WM_HELP: EditorHelpContext(d, 1011); return TRUE;
  }
  return FALSE;
}

// The floating status is hidden while the dialog is up and asked for again after OK and Cancel
// alike; only OK has moved anything that needs a redraw.
int cmdShiftDrawing(void *window, int, int) {
  HideFloatingStatus();
  if (EditorDialogBox(DLG_SHIFT, (HWND)window, ShiftDrawingDlgProc, 0) == IDOK) {
    resizeMain();
    InvalidateRect(EditorWindows.sketch, nullptr, TRUE);
    if (EditorWindows.navigator) InvalidateRect(EditorWindows.navigator, nullptr, FALSE);
    fShowCursorPosition();
  }
  ShowFloatingStatus();
  return 0;
}

/* ---- Sketch Navigator ---- */

struct NavigatorState {
  // Lives on between messages and between openings; WM_INITDIALOG resets the view and makes the
  // pens, WM_CLOSE deletes them.
  NavigatorView view;
  HPEN nullPen, framePen;
} nav;

void navigatorBars(HWND d) {
  // With a page of 1 the thumb can reach nMax itself: a maxV of 40 gives positions 0 to 40. A
  // range of 0 to 0 hides the bar.
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_POS | SIF_PAGE, 0, 0, 1, 0, 0};
  si.nMax = nav.view.maxV;
  si.nPos = nav.view.top;
  SetScrollInfo(d, SB_VERT, &si, TRUE);
  si.nMax = nav.view.maxH;
  si.nPos = nav.view.left;
  SetScrollInfo(d, SB_HORZ, &si, TRUE);
}

void navigatorLayout(HWND d) {
  RECT rc;
  GetClientRect(d, &rc);
  // The view is computed before the bars are set, because a bar that appears or vanishes changes
  // the client area and can bring a nested WM_SIZE back into this function.
  NavigatorLayout(&nav.view, SketchGrid.rows, SketchGrid.cols, rc.right, rc.bottom);
  navigatorBars(d);
  InvalidateRect(d, nullptr, FALSE);
}

void navigatorPaint(HWND d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(d, &ps);
  RECT rc;
  GetClientRect(d, &rc);
  // One cell is one pixel here, so the visible columns and rows serve directly as the width and
  // height of the picture.
  const int w = nav.view.visCols, h = nav.view.visRows;
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // WM_ERASEBKGND erases nothing, so the area beside and below the picture must be filled here;
  // the lower strip takes the full width and so includes the corner.
  RECT right = {w, 0, rc.right, h}, below = {0, h, rc.right, rc.bottom};
  if (w < rc.right) FillRect(dc, &right, face);
  if (h < rc.bottom) FillRect(dc, &below, face);
  if (w > 0 && h > 0) {
    std::vector<uint32_t> px((size_t)w * h);
    PixelBuffer buf = {px.data(), w, h, w};
    SketchPaintBackground(buf, CurrentSketchLook());
    PaintGridRange(buf, CurrentSketchLook(), 1, h, w, nav.view.top, nav.view.left);
    BITMAPINFO bi = {};
    // The negative height makes the rows run top-down as in px, and 32-bit rows need no padding,
    // so the buffer can be passed as it is.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(dc, 0, 0, (DWORD)w, (DWORD)h, 0, 0, 0, (UINT)h, px.data(), &bi, DIB_RGB_COLORS);
  }
  // The part the sketchpad shows, inverted with a 3-pixel frame.
  HGDIOBJ pen = SelectObject(dc, nav.framePen), brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  // R2_NOT inverts what is under the pen, so the frame shows on light and dark cells whatever the
  // pen's colour; the hollow brush leaves the inside alone.
  int rop = SetROP2(dc, R2_NOT);
  // Offsets from the navigator's own corner: with leftCol 120, left 100 and 60 visible columns the
  // frame runs from x 20 to 80. It may lie partly or wholly outside, where GDI clips it.
  const int x = SketchView.leftCol - nav.view.left, y = SketchView.topRow - nav.view.top;
  Rectangle(dc, x, y, x + SketchView.visCols, y + SketchView.visRows);
  SetROP2(dc, rop);
  // The old pen goes back before EndPaint, so that framePen is not selected anywhere when WM_CLOSE
  // deletes it.
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  EndPaint(d, &ps);
}

void navigatorScroll(HWND d, int horizontal, int request) {
  SCROLLINFO si = {sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  // The thumb position is fetched as a full 32-bit value, since the scroll message carries only 16
  // bits of it.
  GetScrollInfo(d, horizontal ? SB_HORZ : SB_VERT, &si);
  // A reference into nav.view, so adding the change below moves the view itself.
  int32_t &pos = horizontal ? nav.view.left : nav.view.top;
  const int visible = horizontal ? nav.view.visCols : nav.view.visRows;
  const int count = horizontal ? SketchGrid.cols : SketchGrid.rows;
  const int change = ScrollChange(request, si.nTrackPos, pos, visible, count);
  if (!change) return;
  pos += change;
  navigatorBars(d);
  InvalidateRect(d, nullptr, FALSE);
  // Paints at once, so that the picture follows the thumb while it is dragged.
  UpdateWindow(d);
}

void navigatorClick(HWND d, int x, int y) {
  int row, col;
  NavigatorClickCell(nav.view, SketchGrid.rows, SketchGrid.cols, x, y, &row, &col);
  // The cursor cell must be set first: the status text, the scrolling and the position display
  // that follow are all brought up to date for it.
  SetCursorCell(row, col);
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  BuildSketchStatusText();
  KeepCursorInView();
  fShowCursorPosition();
  resizeMain();
  InvalidateRect(d, nullptr, FALSE);
  SetFocus(EditorWindows.main);
}

INT_PTR CALLBACK SketchNavigatorDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: {
    // Cleared before the resizing below, which can already send WM_SIZE; a reopened navigator thus
    // starts at the top left and not at its last position.
    nav.view = NavigatorView{0, 0, 0, 0, 0, 0};
    SetWindowLongPtrA(d, GWL_STYLE, GetWindowLongPtrA(d, GWL_STYLE) | WS_HSCROLL | WS_VSCROLL | WS_THICKFRAME);
    RECT frame = {0, 0, 0, 0};
    // An empty client rectangle grows to just the borders and caption, so its extent is what the
    // frame adds to the window size. The new styles must be set before this.
    AdjustWindowRect(&frame, (DWORD)GetWindowLongPtrA(d, GWL_STYLE), FALSE);
    int w, h;
    NavigatorWindowSize(SketchGrid.rows, SketchGrid.cols, frame.right - frame.left, frame.bottom - frame.top, &w, &h);
    SetWindowPos(d, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    fPlaceBesideSketch(d);
    nav.nullPen = CreatePen(PS_NULL, 0, 0);
    nav.framePen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    navigatorLayout(d);
    return TRUE;
  }
  // The 1 reports the background as erased; navigatorPaint covers the whole client area, and
  // erasing first would flicker.
  case WM_ERASEBKGND: SetWindowLongPtrA(d, DWLP_MSGRESULT, 1); return TRUE;
  case WM_SIZE: navigatorLayout(d); return TRUE;
  case WM_PAINT: navigatorPaint(d); return TRUE;
  case WM_HSCROLL: navigatorScroll(d, 1, LOWORD(wp)); return TRUE;
  case WM_VSCROLL: navigatorScroll(d, 0, LOWORD(wp)); return TRUE;
  case WM_LBUTTONDOWN: navigatorClick(d, (short)LOWORD(lp), (short)HIWORD(lp)); return TRUE;
  case WM_CLOSE:
    DeleteObject(nav.nullPen);
    DeleteObject(nav.framePen);
    DestroyWindow(d);
    // Cleared because cmdShiftDrawing tests this handle before it repaints the navigator.
    EditorWindows.navigator = nullptr;
    return TRUE;
  }
  return FALSE;
}

int cmdNavigator(void *, int, int) {
  fOpenToolDialog(&EditorWindows.navigator, DLG_NAVIGATOR, SketchNavigatorDlgProc, SW_SHOWNOACTIVATE);
  return 0;
}

}  // namespace

// The handlers above are local to this unit, so these registrations are the way in to them.
void InstallSketchWholeTools(void) {
  SetCommandService(4074, cmdSaveBitmap);
  SetCommandService(40002, cmdShiftDrawing);
  SetCommandService(4165, cmdNavigator);
}
