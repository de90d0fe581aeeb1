// msg-box-win32: message boxes through MessageBoxA, each centred over the foreground
// window by a one-shot CBT hook (MessageBoxHookProc) that moves the box as it is created.
#include <windows.h>

#include <string>

#include "msg-box.h"

// Set by whoever opens a box, cleared by the hook once it has placed the box. Only one
// box is open at a time, so one handle serves the process.
static HHOOK msgBoxHook = nullptr;

static BoxRect toBoxRect(const RECT &r) { return BoxRect{(int)r.left, (int)r.top, (int)r.right, (int)r.bottom}; }

LRESULT CALLBACK MessageBoxHookProc(int code, WPARAM wparam, LPARAM lparam) {
  if (code != HCBT_CREATEWND) return 0;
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
  if (msgBoxHook) UnhookWindowsHookEx(msgBoxHook);
  msgBoxHook = nullptr;
  return 0;
}

static void installHook() {
  if (msgBoxHook) UnhookWindowsHookEx(msgBoxHook);
  msgBoxHook = SetWindowsHookExA(WH_CBT, MessageBoxHookProc, GetModuleHandleA(nullptr), GetCurrentThreadId());
}

/* A box that failed to open leaves the hook behind; remove it so it cannot move some
 * later, unrelated window. */
static void removeStaleHook() {
  if (msgBoxHook) UnhookWindowsHookEx(msgBoxHook);
  msgBoxHook = nullptr;
}

/* The text with a blank after each line: the box is sized to the lines it measures, and a
 * line that is one long word (a path) came out a character too narrow for it under Wine,
 * its last letter cut; the blank gives the line that room and shows nothing. */
static std::string paddedLines(const char *text) {
  std::string out;
  for (const char *p = text; *p; p++) {
    if (*p == '\n' && (out.empty() || out.back() != ' ')) out += ' ';
    out += *p;
  }
  if (!out.empty() && out.back() != '\n' && out.back() != ' ') out += ' ';
  return out;
}

void msgBoxShow(const char *caption, const char *text, MsgBoxIcon icon) {
  static const UINT iconStyle[] = {MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR};
  installHook();
  MessageBoxA(GetForegroundWindow(), paddedLines(text ? text : "").c_str(), caption ? caption : "",
              MB_OK | iconStyle[icon]);
  removeStaleHook();
}

int queryYesNo(const char *text) {
  installHook();
  int answer = MessageBoxA(GetForegroundWindow(), text ? text : "", "QUESTION", MB_YESNO | MB_ICONQUESTION);
  removeStaleHook();
  return answer == IDYES ? 1 : 0;
}
