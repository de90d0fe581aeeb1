// msg-box-win32: message boxes through MessageBoxA, each centred over the foreground
// window by a one-shot CBT hook (MessageBoxHookProc) that moves the box as it is created and,
// once its controls are laid out, widens its text control where the text's ink would be cut.
#include <windows.h>

#include <cstdint>
#include <string>

#include "msg-box.h"

// Set by whoever opens a box, cleared by the hook once the box is shown. Only one
// box is open at a time, so one handle serves the process.
static HHOOK msgBoxHook = nullptr;

static BoxRect toBoxRect(const RECT &r) { return BoxRect{(int)r.left, (int)r.top, (int)r.right, (int)r.bottom}; }

/* The box the hook placed, until it is activated with its controls laid out. */
static HWND msgBoxWindow = nullptr;

static void fitText(HWND box);

LRESULT CALLBACK MessageBoxHookProc(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && msgBoxWindow && (HWND)wparam == msgBoxWindow) {
    fitText(msgBoxWindow);
    msgBoxWindow = nullptr;
    if (msgBoxHook) UnhookWindowsHookEx(msgBoxHook);
    msgBoxHook = nullptr;
    return 0;
  }
  if (code != HCBT_CREATEWND || msgBoxWindow) return 0;
  CREATESTRUCTA *cs = reinterpret_cast<CBT_CREATEWNDA *>(lparam)->lpcs;
  RECT work;
  RECT owner;
  HWND fg = GetForegroundWindow();
  MONITORINFO mi;
  mi.cbSize = sizeof mi;
  if (fg && GetWindowRect(fg, &owner) &&
      GetMonitorInfoA(MonitorFromPoint(POINT{owner.right, owner.top}, MONITOR_DEFAULTTONEAREST), &mi)) {
    work = mi.rcWork;
  } else {
    // No foreground window (a bare desktop without a window manager): centre on the
    // primary monitor's work area.
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
      work.left = work.top = 0;
      work.right = GetSystemMetrics(SM_CXSCREEN);
      work.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    owner = work;
  }
  BoxPlace p = msgBoxPlace(toBoxRect(owner), cs->cx, cs->cy, toBoxRect(work));
  cs->x = p.x;
  cs->y = p.y;
  msgBoxWindow = (HWND)wparam;
  return 0;
}

/* The text control of a box: the box's one static that holds its text, with this id on
 * every version of the system. */
enum { MSGBOX_TEXT_ID = 0xFFFF, MSGBOX_FIT_TRIES = 4 };

/* The pixels the control's text reaches past its width: the text drawn as the control draws
 * it (its font, its word breaks at its width), but unclipped, into a bitmap wider than it. */
static int textOverrun(HWND text, const std::string &shown, int width, int height) {
  const int room = width + 64;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = room;
  bi.bmiHeader.biHeight = -height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HDC screen = GetDC(text);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  int over = 0;
  if (dc && bitmap && bits) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, (HGDIOBJ)SendMessageA(text, WM_GETFONT, 0, 0));
    RECT all = {0, 0, room, height};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const LONG style = GetWindowLongA(text, GWL_STYLE);
    RECT at = {0, 0, width, height};
    DrawTextA(dc, shown.c_str(), -1, &at,
              DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP | (style & SS_NOPREFIX ? DT_NOPREFIX : 0));
    GdiFlush();
    over = msgBoxInkOverrun(static_cast<const uint32_t *>(bits), room, height, 0xFFFFFF, width);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  ReleaseDC(text, screen);
  return over;
}

/* The box's text control made wide enough for the ink of its text, the box with it (kept
 * centred where it was, its buttons centred in it). The box sizes the control to the text's
 * measured advance; Wine draws a line that is one long word (a path) a pixel or two wider than
 * it measures it, and the control cut its last letter. Where the text fits, as the system's
 * own boxes do, nothing is moved. */
static void fitText(HWND box) {
  HWND text = GetDlgItem(box, MSGBOX_TEXT_ID);
  if (!text) return;
  const int length = GetWindowTextLengthA(text);
  if (length <= 0) return;
  std::string shown((size_t)length + 1, '\0');
  shown.resize((size_t)GetWindowTextA(text, &shown[0], length + 1));
  RECT client;
  GetClientRect(text, &client);
  int grow = 0;
  // A wider control may break its lines elsewhere: measured again until the ink fits.
  for (int i = 0; i < MSGBOX_FIT_TRIES; i++) {
    const int over = textOverrun(text, shown, client.right + grow, client.bottom);
    if (over <= 0) break;
    grow += over;
  }
  if (grow <= 0) return;
  RECT t, b;
  GetWindowRect(text, &t);
  GetWindowRect(box, &b);
  MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT *>(&t), 2);
  const UINT still = SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(text, nullptr, 0, 0, t.right - t.left + grow, t.bottom - t.top, still | SWP_NOMOVE);
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = "";
    GetClassNameA(c, cls, sizeof cls);
    if (lstrcmpiA(cls, "Button") != 0) continue;
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT *>(&r), 2);
    SetWindowPos(c, nullptr, r.left + grow / 2, r.top, 0, 0, still | SWP_NOSIZE);
  }
  SetWindowPos(box, nullptr, b.left - grow / 2, b.top, b.right - b.left + grow, b.bottom - b.top, still);
}

static void installHook() {
  if (msgBoxHook) UnhookWindowsHookEx(msgBoxHook);
  msgBoxWindow = nullptr;
  msgBoxHook = SetWindowsHookExA(WH_CBT, MessageBoxHookProc, GetModuleHandleA(nullptr), GetCurrentThreadId());
}

/* A box that failed to open leaves the hook behind; remove it so it cannot move some
 * later, unrelated window. */
static void removeStaleHook() {
  if (msgBoxHook) UnhookWindowsHookEx(msgBoxHook);
  msgBoxHook = nullptr;
  msgBoxWindow = nullptr;
}

void msgBoxShow(const char *caption, const char *text, MsgBoxIcon icon) {
  static const UINT iconStyle[] = {MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR};
  installHook();
  MessageBoxA(GetForegroundWindow(), text ? text : "", caption ? caption : "",
              MB_OK | iconStyle[icon]);
  removeStaleHook();
}

int queryYesNo(const char *text) {
  installHook();
  int answer = MessageBoxA(GetForegroundWindow(), text ? text : "", "QUESTION", MB_YESNO | MB_ICONQUESTION);
  removeStaleHook();
  return answer == IDYES ? 1 : 0;
}
