// driver-win32: the GUI test driver linked into NORVELW3-driver.exe (never into
// NORVELW3.exe). It plays a scenario file (NV_SCENARIO) from a UI-thread timer, so it
// keeps running inside modal loops: commands, keys through SendInput, expected message
// boxes and dialogs, fields and buttons, values typed as a user types them (read when the
// focus leaves), list, combo and list view rows chosen by their text and checked,
// menu/toolbar/status-bar checks and PNG screenshots (NV_SHOTS). Every step must be met within its time; a step not met, or a
// box or dialog nobody expected, ends the run with FAIL and the transcript (NV_TRANSCRIPT).
#include "editor-shell-win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "balance-import.h"
#include "cell-paint.h"
#include "chart-pane-win32.h"
#include "chart-show.h"
#include "chart-view-win32.h"
#include "chart-window-win32.h"
#include "chart-plot.h"
#include "display-modes.h"
#include "ctrl-node-dialogs.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "prj-read.h"
#include "editor-keys.h"
#include "png-write.h"
#include "draw-tools.h"
#include "filter-dialog.h"
#include "filter-list.h"
#include "prj-read.h"
#include "run-command.h"
#include "sheet-pages.h"
#include "sim-file.h"
#include "sim-sketch.h"
#include "sketch-grid.h"
#include "afe-kinds.h"
#include "building-check.h"
#include "ctrl-ports.h"
#include "ctrl-super.h"
#include "duct-elements.h"
#include "engine-process.h"
#include "field-io.h"
#include "item-sheets.h"
#include "library-manager.h"
#include "paths.h"
#include "ports.h"
#include "sim-results.h"
#include "sketch-port.h"
#include "wpc-convert.h"

namespace {

struct Driver {
  std::vector<std::string> steps;
  size_t next = 0;
  int stepTicks = 0;        // ticks spent on the current step
  FILE *log = nullptr;
  std::string shots;
  HWND main = nullptr;
  HWND dialog = nullptr;    // the dialog the steps talk to
  std::vector<std::pair<int, HWND>> opened;  // dialogs the shell reported, newest last
  std::vector<int> commands;  // ids seen by the dispatcher
  bool swallow = false;       // keep seen commands from running (accelerator checks)
  size_t sub = 0;             // progress inside a compound step
  int phase = 0;
  int helpTopic = 0;          // the last context help topic asked for
  std::string helpFile;       // the help file the editor held at that request
} drv;

enum { TICK_MS = 50, STEP_TICKS = 200 };  // a step has 10 s

void note(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(drv.log, fmt, ap);
  va_end(ap);
  fputc('\n', drv.log);
  fflush(drv.log);
}

[[noreturn]] void fail(const char *fmt, ...) {
  char text[600];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  note("FAIL: step %zu \"%s\": %s", drv.next + 1, drv.next < drv.steps.size() ? drv.steps[drv.next].c_str() : "", text);
  fclose(drv.log);
  drv.log = nullptr;
  ExitProcess(3);
}

/* Splits a step into words; "quoted text" is one word. */
std::vector<std::string> words(const std::string &line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') i++;
    if (i >= line.size()) break;
    std::string t;
    if (line[i] == '"') {
      size_t j = line.find('"', i + 1);
      if (j == std::string::npos) j = line.size();
      t = line.substr(i + 1, j - i - 1);
      i = j + 1;
    } else {
      size_t j = line.find(' ', i);
      if (j == std::string::npos) j = line.size();
      t = line.substr(i, j - i);
      i = j;
    }
    // "\n" in a scenario stands for a line break of the text shown.
    for (size_t k; (k = t.find("\\n")) != std::string::npos;) t.replace(k, 2, "\n");
    // "$DATA" stands for the data folder the script made for this run (NV_DATA).
    if (t.compare(0, 5, "$DATA") == 0) {
      const char *data = getenv("NV_DATA");
      t = std::string(data ? data : "") + t.substr(5);
    }
    w.push_back(t);
  }
  return w;
}

std::string windowText(HWND w) {
  char buf[1024] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

/* The top-level dialog (#32770) of this thread that is visible and not the main window. */
struct FindBox {
  HWND found;
};
BOOL CALLBACK findDialog(HWND w, LPARAM lp) {
  char cls[64];
  GetClassNameA(w, cls, sizeof cls);
  if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w)) {
    reinterpret_cast<FindBox *>(lp)->found = w;
    return FALSE;
  }
  return TRUE;
}
HWND openDialog() {
  FindBox f = {nullptr};
  EnumThreadWindows(GetCurrentThreadId(), findDialog, (LPARAM)&f);
  return f.found;
}
bool isMessageBox(HWND w) { return w && GetDlgItem(w, 0xFFFF) != nullptr; }
std::string boxText(HWND w) { return windowText(GetDlgItem(w, 0xFFFF)); }

/* ---- Keys ---- */
struct KeyName {
  const char *name;
  WORD vk;
};
const KeyName keyNames[] = {{"del", NVK_DELETE}, {"home", NVK_HOME},   {"end", NVK_END},        {"pgup", NVK_PRIOR},
                            {"pgdn", NVK_NEXT},  {"up", NVK_UP},       {"down", NVK_DOWN},      {"left", NVK_LEFT},
                            {"right", NVK_RIGHT}, {"f4", NVK_F4},      {"f5", NVK_F5},          {"f7", NVK_F7},
                            {"f8", NVK_F8},      {"minus", NVK_OEM_MINUS}, {"plus", NVK_OEM_PLUS}, {"numminus", NVK_SUBTRACT},
                            {"numplus", NVK_ADD}, {"slash", NVK_OEM_2},  {"enter", VK_RETURN},
                            {"esc", VK_ESCAPE},  {"apps", VK_APPS}};

void sendKey(WORD vk, int mods) {
  INPUT in[8] = {};
  int n = 0;
  auto add = [&](WORD k, bool up) {
    in[n].type = INPUT_KEYBOARD;
    in[n].ki.wVk = k;
    in[n].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (k == VK_DELETE || k == VK_HOME || k == VK_END || k == VK_PRIOR || k == VK_NEXT || (k >= VK_LEFT && k <= VK_DOWN))
      in[n].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    n++;
  };
  if (mods & ACCEL_CTRL) add(VK_CONTROL, false);
  if (mods & ACCEL_SHIFT) add(VK_SHIFT, false);
  if (mods & ACCEL_ALT) add(VK_MENU, false);
  add(vk, false);
  add(vk, true);
  if (mods & ACCEL_ALT) add(VK_MENU, true);
  if (mods & ACCEL_SHIFT) add(VK_SHIFT, true);
  if (mods & ACCEL_CTRL) add(VK_CONTROL, true);
  SendInput((UINT)n, in, sizeof(INPUT));
}

void parseKey(const std::string &combo, WORD *vk, int *mods) {
  *mods = 0;
  *vk = 0;
  size_t i = 0;
  while (i <= combo.size()) {
    size_t j = combo.find('+', i);
    if (j == i) j = combo.find('+', i + 1);  // a lone "+" is not a key here
    std::string part = combo.substr(i, j == std::string::npos ? std::string::npos : j - i);
    for (auto &c : part) c = (char)tolower((unsigned char)c);
    if (part == "ctrl") *mods |= ACCEL_CTRL;
    else if (part == "shift") *mods |= ACCEL_SHIFT;
    else if (part == "alt") *mods |= ACCEL_ALT;
    else if (part.size() == 1) *vk = (WORD)toupper((unsigned char)part[0]);
    else
      for (const KeyName &k : keyNames)
        if (part == k.name) *vk = k.vk;
    if (j == std::string::npos) break;
    i = j + 1;
  }
  if (!*vk) fail("unknown key %s", combo.c_str());
}

/* ---- Dialog texts ---- */
/* Every template of the dialog table made hidden (with a procedure that does nothing) and
 * each text its controls show measured in the dialog's font: a label's words wrapped to its
 * width must fit its height; a button's, check box's, radio button's or group box's one line
 * must fit beside its glyph; in a shown dialog (expect-texts-fit) a group box's caption must
 * also be drawn whole, its frame's line not over its last letters. The cut texts, one a
 * line ("" when none). */
INT_PTR CALLBACK idleDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

/* A bitmap's pixels read once (GetPixel under wine is a server call a pixel). */
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> p;
  Pixels(HDC dc, HBITMAP bits, int width, int height) : w(width), h(height), p((size_t)width * height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    GetDIBits(dc, bits, 0, (UINT)height, p.data(), &bi, DIB_RGB_COLORS);
  }
  uint32_t at(int x, int y) const { return p[(size_t)y * w + x] & 0xffffff; }
};

/* The first and last columns of [from, to) in which rows 0..rows-1 hold a pixel other than
 * bg; false when none does. */
bool inkColumns(const Pixels &px, int from, int to, int rows, uint32_t bg, int *first, int *last) {
  *first = -1, *last = -1;
  for (int x = from; x < to; x++)
    for (int y = 0; y < rows; y++)
      if (px.at(x, y) != bg) {
        if (*first < 0) *first = x;
        *last = x;
        break;
      }
  return *first >= 0;
}

/* A shown group box's caption as it is on the screen against the same text drawn whole in
 * the box's font: the box's pixels copied, the frame's top line found where it runs on
 * unbroken to the box's right corner, and the caption's ink before it measured across. A
 * caption narrower on the screen than drawn whole has lost its last pixels under the
 * frame ("Ages of Ai"). The pixels lost, 0 when whole or not shown. */
int captionOverdrawn(HWND box, const std::string &text) {
  RECT r;
  GetClientRect(box, &r);
  if (!IsWindowVisible(box) || r.right < 24 || r.bottom < 8) return 0;
  HDC screen = GetDC(box);
  HDC shown = CreateCompatibleDC(screen), whole = CreateCompatibleDC(screen);
  HBITMAP shownBits = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HBITMAP wholeBits = CreateCompatibleBitmap(screen, r.right * 2, r.bottom);
  HGDIOBJ oldShown = SelectObject(shown, shownBits), oldWhole = SelectObject(whole, wholeBits);
  BitBlt(shown, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
  HGDIOBJ oldFont = SelectObject(whole, (HGDIOBJ)SendMessageA(box, WM_GETFONT, 0, 0));
  TEXTMETRICA tm;
  GetTextMetricsA(whole, &tm);
  RECT all = {0, 0, r.right * 2, r.bottom};
  FillRect(whole, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SetBkMode(whole, TRANSPARENT);
  SetTextColor(whole, RGB(0, 0, 0));
  RECT at = {7, 0, r.right * 2, tm.tmHeight};
  DrawTextA(whole, text.c_str(), -1, &at, DT_SINGLELINE | DT_NOCLIP);
  SelectObject(whole, oldFont);
  SelectObject(shown, oldShown);
  SelectObject(whole, oldWhole);
  const int rows = std::min<int>(tm.tmHeight, r.bottom);
  const Pixels seen(shown, shownBits, r.right, r.bottom), drawn(whole, wholeBits, r.right * 2, r.bottom);
  const int y = tm.tmHeight / 2 - 1;
  const uint32_t line = seen.at(r.right - 4, y);  // the frame's top line near its corner
  int start = r.right - 4;
  while (start > 0 && seen.at(start - 1, y) == line) start--;
  int f0, l0, f1, l1, lost = 0;
  const uint32_t bg = seen.at(7, rows - 1 > y + 2 ? rows - 1 : 0);
  if (inkColumns(drawn, 0, r.right * 2, rows, 0xffffff, &f0, &l0) && inkColumns(seen, 7, start, rows, bg, &f1, &l1) &&
      (l0 - f0) > (l1 - f1))
    lost = (l0 - f0) - (l1 - f1);
  DeleteObject(shownBits);
  DeleteObject(wholeBits);
  DeleteDC(shown);
  DeleteDC(whole);
  ReleaseDC(box, screen);
  return lost;
}

std::string cutTextsOf(HWND d, int id) {
  std::string out;
  HDC dc = GetDC(d);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(d, WM_GETFONT, 0, 0));
  const int glyph = GetSystemMetrics(SM_CXMENUCHECK) + 4;  // a check box's box and the gap after it
  for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const std::string text = windowText(c);
    if (text.empty()) continue;
    char cls[32] = "";
    GetClassNameA(c, cls, sizeof cls);
    const LONG style = GetWindowLongA(c, GWL_STYLE);
    RECT r;
    GetClientRect(c, &r);
    int width = r.right;
    UINT flags = DT_CALCRECT | DT_EXPANDTABS;
    if (_stricmp(cls, "Static") == 0) {
      const LONG type = style & SS_TYPEMASK;
      if (type != SS_LEFT && type != SS_RIGHT && type != SS_CENTER) continue;
      if (style & SS_ELLIPSISMASK) continue;  // one line, shortened where it does not fit
      flags |= DT_WORDBREAK | (style & SS_NOPREFIX ? DT_NOPREFIX : 0);
    } else if (_stricmp(cls, "Button") == 0) {
      const LONG type = style & BS_TYPEMASK;
      if (type == BS_GROUPBOX) width -= 16;  // the caption starts past the frame's corner
      else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON ||
               type == BS_AUTO3STATE || type == BS_3STATE)
        width -= glyph;
      else width -= 4;  // a push button draws its text inside its 2-pixel edges
      flags |= DT_SINGLELINE;
    } else {
      continue;
    }
    RECT t = {0, 0, width, 0};
    DrawTextA(dc, text.c_str(), -1, &t, flags);
    const bool wrapped = (flags & DT_WORDBREAK) && t.bottom > r.bottom;
    const int overdrawn = _stricmp(cls, "Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX ? captionOverdrawn(c, text) : 0;
    if (overdrawn) {
      char line[300];
      snprintf(line, sizeof line, "dialog %d group box \"%s\": its frame runs over the caption's last %d px\n", id,
               text.c_str(), overdrawn);
      out += line;
    } else if (t.right > width || wrapped) {
      char line[300];
      snprintf(line, sizeof line, "dialog %d control %d \"%s\": %d x %d px of text in %d x %d\n", id,
               GetDlgCtrlID(c), text.c_str(), (int)t.right, (int)t.bottom, width, (int)r.bottom);
      out += line;
    }
  }
  SelectObject(dc, old);
  ReleaseDC(d, dc);
  return out;
}

/* Every template checked; the cut texts go to the transcript and to NAME beside the screenshots. */
void checkDialogTexts(const std::string &name) {
  const std::string file = drv.shots + "\\" + name;
  std::string all;
  int cut = 0;
  for (int i = 0; i < DialogTableCount; i++) {
    const int id = DialogTable[i].id;
    HWND d = CreateDialogParamA(EditorWindows.instance, MAKEINTRESOURCEA(id), drv.main, idleDialogProc, 0);
    if (!d) fail("dialog %d: cannot be made (error %lu)", id, GetLastError());
    std::string found = cutTextsOf(d, id);
    DestroyWindow(d);
    if (found.empty()) continue;
    cut++;
    all += found;
  }
  FILE *f = fopen(file.c_str(), "w");
  if (f) {
    fputs(all.c_str(), f);
    fclose(f);
  }
  note("check-dialog-texts: %d of %d dialogs cut a text", cut, DialogTableCount);
  if (cut) fail("%d dialogs cut a text (%s):\n%s", cut, file.c_str(), all.substr(0, 400).c_str());
}

/* ---- Screenshots ---- */
void screenshot(HWND w, const std::string &name, bool clientOnly = false) {
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT r;
  GetWindowRect(w, &r);
  if (clientOnly) {
    // The client area alone (the sketchpad's cells start at its top-left pixel).
    GetClientRect(w, &r);
    MapWindowPoints(w, nullptr, (POINT *)&r, 2);
  }
  // Only what lies on the screen: a copy reaching past its edge (a maximised window's frame
  // does) copies nothing at all.
  RECT desk = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&r, &r, &desk);
  int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void *bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  // What the display shows, as a person would see it (Wine's PrintWindow draws nothing).
  BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  std::vector<uint8_t> rgb((size_t)width * height * 3);
  const uint8_t *p = (const uint8_t *)bits;
  for (size_t i = 0; i < (size_t)width * height; i++) {
    rgb[i * 3] = p[i * 4 + 2];
    rgb[i * 3 + 1] = p[i * 4 + 1];
    rgb[i * 3 + 2] = p[i * 4];
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  std::string path = drv.shots + "\\" + name;
  if (pngWrite(path.c_str(), width, height, rgb.data())) fail("cannot write %s", path.c_str());
  note("screenshot %s %dx%d", name.c_str(), width, height);
}

/* A framed window owned by the main window holding one chart control (id 1448) with a
 * particle filter's curve over log diameters: points as squares, a line through them, a
 * dashed series with a hole, axis titles and a legend. It becomes the dialog in use. */
void showChartSample() {
  HWND host = CreateWindowExA(0, "Static", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 60, 60, 500, 340, drv.main,
                              nullptr, EditorWindows.instance, nullptr);
  RECT r;
  GetClientRect(host, &r);
  CreateWindowExA(0, "OlectraChart2D", "", WS_CHILD | WS_VISIBLE, 8, 8, r.right - 16, r.bottom - 16, host,
                  (HMENU)(INT_PTR)1448, EditorWindows.instance, nullptr);
  Chart c;
  c.x.title = "Particle Mean Diameter [um]";
  c.y.title = "Filtration Efficiency";
  c.x.log = c.x.exponent = true;
  ChartSeries points, line, dashed;
  points.x = line.x = {0.01, 0.1, 1, 10};
  points.y = line.y = {0.1, 0.1, 0.9, 0.9};
  points.line = CHART_NO_LINE;
  points.marker = CHART_SQUARE;
  points.label = "points";
  line.color = 0x0000FF;
  line.label = "line";
  dashed.x = {0.003, 0.03, 0.3, 3, 30};
  dashed.y = {0.2, 0.3, CHART_HOLE, 0.5, 0.6};
  dashed.color = 0xFF0000;
  dashed.line = CHART_DASHED;
  dashed.lineWidth = 2;
  dashed.label = "hole at 0.3";
  c.series = {points, line, dashed};
  if (!ShowChart(host, 1448, c)) fail("the chart control did not take the chart");
  drv.dialog = host;
}

/* ---- Built-in checks ---- */
void checkMenuBar() {
  HMENU bar = GetMenu(drv.main);
  // Walk the table beside the menu; the "Save As Previous Version" popup was removed.
  struct Level {
    HMENU menu;
    int pos;
  };
  std::vector<Level> stack = {{bar, 0}};
  int skip = 0;
  for (int i = 0; i < MenuTableCount; i++) {
    const MenuEntry &e = MenuTable[i];
    if (skip) {
      if (e.kind == MENU_KIND_POPUP) skip++;
      if (e.kind == MENU_KIND_END) skip--;
      continue;
    }
    Level &top = stack.back();
    if (e.kind == MENU_KIND_END) {
      if (GetMenuItemCount(top.menu) != top.pos) fail("menu %p has %d items, the table %d", (void *)top.menu, GetMenuItemCount(top.menu), top.pos);
      stack.pop_back();
      continue;
    }
    if (e.kind == MENU_KIND_POPUP && strcmp(e.text, "Save As Previous &Version") == 0) {
      skip = 1;
      continue;
    }
    char text[128] = "";
    MENUITEMINFOA mi = {};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    mi.dwTypeData = text;
    mi.cch = sizeof text;
    if (!GetMenuItemInfoA(top.menu, (UINT)top.pos, TRUE, &mi)) fail("no menu item at %d", top.pos);
    if (e.kind == MENU_KIND_SEPARATOR) {
      if (!(mi.fType & MFT_SEPARATOR)) fail("item %d is \"%s\", the table has a separator", top.pos, text);
    } else if (strcmp(text, e.text) != 0) {
      fail("item %d is \"%s\", the table has \"%s\"", top.pos, text, e.text);
    } else if (e.kind == MENU_KIND_ITEM && (int)mi.wID != e.id) {
      fail("\"%s\" has id %u, the table %d", text, mi.wID, e.id);
    }
    top.pos++;
    if (e.kind == MENU_KIND_POPUP) stack.push_back({mi.hSubMenu, 0});
  }
  if (GetMenuItemCount(bar) != 9) fail("the menu bar has %d menus", GetMenuItemCount(bar));
  char recent[64] = "";
  GetMenuStringA(GetSubMenu(bar, 0), 9, recent, sizeof recent, MF_BYPOSITION);
  if (strcmp(recent, "Recent &Projects") != 0) fail("File item 9 is \"%s\"", recent);
  note("menu bar matches the command table");
}

void checkTooltips() {
  HWND tb = EditorWindows.toolbar;
  int n = (int)SendMessageA(tb, TB_BUTTONCOUNT, 0, 0);
  int checked = 0;
  for (int i = 0; i < n; i++) {
    TBBUTTON b;
    SendMessageA(tb, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
    if (b.fsStyle & TBSTYLE_SEP) continue;
    const char *want = TooltipText(b.idCommand);
    NMTTDISPINFOA a = {};
    a.hdr.hwndFrom = tb;
    a.hdr.idFrom = (UINT_PTR)b.idCommand;
    a.hdr.code = TTN_NEEDTEXTA;
    SendMessageA(drv.main, WM_NOTIFY, 0, (LPARAM)&a);
    char got[128] = "";
    if (IS_INTRESOURCE(a.lpszText))
      LoadStringA(a.hinst, (UINT)(UINT_PTR)a.lpszText, got, sizeof got);
    else
      snprintf(got, sizeof got, "%s", a.lpszText);
    if (!want || strcmp(got, want) != 0) fail("tooltip A of %d is \"%s\"", b.idCommand, got);
    NMTTDISPINFOW wi = {};
    wi.hdr = a.hdr;
    wi.hdr.code = TTN_NEEDTEXTW;
    SendMessageA(drv.main, WM_NOTIFY, 0, (LPARAM)&wi);
    wchar_t wgot[128] = L"";
    if (IS_INTRESOURCE(wi.lpszText)) LoadStringW(wi.hinst, (UINT)(UINT_PTR)wi.lpszText, wgot, 128);
    char narrow[128];
    WideCharToMultiByte(CP_ACP, 0, wgot, -1, narrow, sizeof narrow, nullptr, nullptr);
    if (strcmp(narrow, want) != 0) fail("tooltip W of %d is \"%s\"", b.idCommand, narrow);
    checked++;
  }
  note("%d tooltips answer A and W", checked);
}

void checkStatusEdges() {
  int edges[3] = {0, 0, 0};
  SendMessageA(EditorWindows.status, SB_GETPARTS, 3, (LPARAM)edges);
  RECT rc;
  GetClientRect(drv.main, &rc);
  int right = IsZoomed(drv.main) ? rc.right : rc.right - GetSystemMetrics(SM_CYVSCROLL);
  if (edges[2] != right - 2) fail("part 2 ends at %d, expected %d (client %ld, zoomed %d)", edges[2], right - 2, rc.right, IsZoomed(drv.main));
  char p0[64] = "";
  SendMessageA(EditorWindows.status, SB_GETTEXTA, 0, (LPARAM)p0);
  note("status edges %d %d %d, part 0 \"%s\"", edges[0], edges[1], edges[2], p0);
}

int num(const std::string &s) { return (int)strtol(s.c_str(), nullptr, 0); }

/* ---- The sketchpad: mouse at a cell, the current level's cell arrays ---- */
POINT cellPixel(int row, int col) {
  const SketchViewT &v = SketchView;
  POINT p = {(col - v.leftCol) * v.cellSize + v.cellSize / 2, (row - v.topRow) * v.cellSize + v.cellSize / 2};
  return p;
}

/* The pointer over the cell too, so that keys acting at the pointer (Enter, Esc) find it. */
void postMouse(UINT msg, WPARAM keys, int row, int col) {
  POINT p = cellPixel(row, col);
  POINT screen = p;
  ClientToScreen(EditorWindows.sketch, &screen);
  if (msg != WM_MOUSEMOVE) SetCursorPos(screen.x, screen.y);
  PostMessageA(EditorWindows.sketch, msg, keys, MAKELPARAM(p.x, p.y));
}

struct CellLayer {
  const char *name;
  int (*value)(int row, int col);
};
const CellLayer cellLayers[] = {
    {"Sketch", [](int r, int c) { return (int)SketchGrid.cur.sketch(r, c); }},
    {"Walls", [](int r, int c) { return (int)SketchGrid.cur.walls(r, c); }},
    {"Ducts", [](int r, int c) { return (int)SketchGrid.cur.ducts(r, c); }},
    {"Links", [](int r, int c) { return (int)SketchGrid.cur.links(r, c); }},
    {"Zones", [](int r, int c) { return (int)SketchGrid.cur.zones(r, c); }},
    {"Paths", [](int r, int c) { return (int)SketchGrid.cur.paths(r, c); }},
    {"Ctrls", [](int r, int c) { return (int)SketchGrid.cur.ctrls(r, c); }},
    {"Scolors", [](int r, int c) { return (int)SketchGrid.scolors(r, c); }},
    {"Sselect", [](int r, int c) { return (int)SketchGrid.sselect(r, c); }},
};
const CellLayer &cellLayer(const std::string &name) {
  for (const CellLayer &l : cellLayers)
    if (_stricmp(l.name, name.c_str()) == 0) return l;
  fail("no cell layer %s", name.c_str());
}

std::string statusPart(int part) {
  char text[256] = "";
  SendMessageA(EditorWindows.status, SB_GETTEXTA, (WPARAM)part, (LPARAM)text);
  return text;
}

/* Every layer of the current level as rows of numbers, then the status bar's parts. */
void dumpCells(const std::string &name) {
  std::string path = drv.shots + "\\" + name;
  FILE *f = fopen(path.c_str(), "w");
  if (!f) fail("cannot write %s", path.c_str());
  fprintf(f, "grid %d x %d, cursor %d %d\n", SketchGrid.rows, SketchGrid.cols, SketchView.cursorRow, SketchView.cursorCol);
  for (const CellLayer &l : cellLayers) {
    fprintf(f, "== %s\n", l.name);
    for (int r = 0; r < SketchGrid.rows; r++) {
      for (int c = 0; c < SketchGrid.cols; c++) fprintf(f, "%4d", l.value(r, c));
      fputc('\n', f);
    }
  }
  for (int part = 0; part < 3; part++) fprintf(f, "status %d: %s\n", part, statusPart(part).c_str());
  fclose(f);
  note("cells written to %s", name.c_str());
}

/* expect-cells <row> <col> <layer> <v,v,...>: the cells from (row, col) rightward hold
 * the values ("*" any). */
void expectCells(const std::vector<std::string> &w) {
  const CellLayer &l = cellLayer(w[3]);
  int row = num(w[1]), col = num(w[2]);
  std::string got;
  bool same = true;
  size_t i = 0;
  for (int c = col;; c++) {
    size_t j = w[4].find(',', i);
    std::string want = w[4].substr(i, j == std::string::npos ? std::string::npos : j - i);
    if (row < 0 || row >= SketchGrid.rows || c < 0 || c >= SketchGrid.cols) fail("cell %d,%d outside the grid", row, c);
    int v = l.value(row, c);
    got += (got.empty() ? "" : ",") + std::to_string(v);
    if (want != "*" && num(want) != v) same = false;
    if (j == std::string::npos) break;
    i = j + 1;
  }
  if (!same) fail("%s from %d,%d is %s", l.name, row, col, got.c_str());
}

/* ---- Lists: list boxes, combo boxes and list views alike, by the control's class ---- */
enum ListKind { LIST_NONE, LIST_BOX, LIST_COMBO, LIST_VIEW };

ListKind listKind(HWND c) {
  char cls[64] = "";
  GetClassNameA(c, cls, sizeof cls);
  if (_stricmp(cls, "ListBox") == 0) return LIST_BOX;
  if (_stricmp(cls, "ComboBox") == 0) return LIST_COMBO;
  if (_stricmp(cls, WC_LISTVIEWA) == 0) return LIST_VIEW;
  return LIST_NONE;
}

HWND listControl(const std::string &id) {
  HWND c = drv.dialog ? GetDlgItem(drv.dialog, num(id)) : nullptr;
  if (!c || listKind(c) == LIST_NONE) fail("no list, combo box or list view %s in the dialog in use", id.c_str());
  return c;
}

int rowCount(HWND c) {
  switch (listKind(c)) {
    case LIST_BOX: return (int)SendMessageA(c, LB_GETCOUNT, 0, 0);
    case LIST_COMBO: return (int)SendMessageA(c, CB_GETCOUNT, 0, 0);
    case LIST_VIEW: return (int)SendMessageA(c, LVM_GETITEMCOUNT, 0, 0);
    default: return 0;
  }
}

/* A row's text; a list view's columns joined by tabs. */
std::string rowText(HWND c, int row) {
  char text[600] = "";
  switch (listKind(c)) {
    case LIST_BOX:
      if (SendMessageA(c, LB_GETTEXTLEN, (WPARAM)row, 0) < (LRESULT)sizeof text) SendMessageA(c, LB_GETTEXT, (WPARAM)row, (LPARAM)text);
      return text;
    case LIST_COMBO:
      if (SendMessageA(c, CB_GETLBTEXTLEN, (WPARAM)row, 0) < (LRESULT)sizeof text) SendMessageA(c, CB_GETLBTEXT, (WPARAM)row, (LPARAM)text);
      return text;
    case LIST_VIEW: {
      HWND header = (HWND)SendMessageA(c, LVM_GETHEADER, 0, 0);
      int columns = header ? (int)SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) : 1;
      std::string row_;
      for (int k = 0; k < (columns > 0 ? columns : 1); k++) {
        LVITEMA item = {};
        item.iSubItem = k;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        text[0] = '\0';
        SendMessageA(c, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
        row_ += (k ? "\t" : "") + std::string(text);
      }
      return row_;
    }
    default: return "";
  }
}

bool rowSelected(HWND c, int row) {
  switch (listKind(c)) {
    case LIST_BOX: {
      const LONG style = GetWindowLongA(c, GWL_STYLE);
      if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) return SendMessageA(c, LB_GETSEL, (WPARAM)row, 0) > 0;
      return SendMessageA(c, LB_GETCURSEL, 0, 0) == row;
    }
    case LIST_COMBO: return SendMessageA(c, CB_GETCURSEL, 0, 0) == row;
    case LIST_VIEW: return SendMessageA(c, LVM_GETITEMSTATE, (WPARAM)row, LVIS_SELECTED) != 0;
    default: return false;
  }
}

/* Runs of spaces count as one, and none at either end: padded columns are compared by
 * what they show. In a row a scenario gives, "\t" stands for a tab (the column break of a
 * list with tab stops; only there, since paths hold "\t" too). */
std::string squeezed(const std::string &given) {
  std::string s = given, out;
  for (size_t k; (k = s.find("\\t")) != std::string::npos;) s.replace(k, 2, "\t");
  for (char ch : s) {
    if (ch == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\t')) continue;
    if (ch == '\t' && !out.empty() && out.back() == ' ') out.pop_back();
    out += ch;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

/* The row showing the text, whole or as its first column; -1 none. */
int findRow(HWND c, const std::string &want) {
  const std::string w = squeezed(want);
  for (int r = 0, n = rowCount(c); r < n; r++) {
    const std::string got = squeezed(rowText(c, r));
    if (got == w || (got.compare(0, w.size(), w) == 0 && got.size() > w.size() && got[w.size()] == '\t')) return r;
  }
  return -1;
}

/* choose <id> <text> [<text> ...]: the rows selected as a click does, with the notice the
 * owner gets (a list view sends its own item change notices). More than one text: a
 * multiple-selection list box or a list view. */
void chooseRows(const std::vector<std::string> &w) {
  HWND c = listControl(w[1]);
  const ListKind kind = listKind(c);
  const bool multi = kind == LIST_VIEW || (kind == LIST_BOX && (GetWindowLongA(c, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)));
  if (w.size() > 3 && !multi) fail("list %s takes one selection", w[1].c_str());
  std::vector<int> rows;
  for (size_t k = 2; k < w.size(); k++) {
    int r = findRow(c, w[k]);
    if (r < 0) fail("list %s has no row \"%s\"", w[1].c_str(), w[k].c_str());
    rows.push_back(r);
  }
  const int id = GetDlgCtrlID(c);
  HWND owner = GetParent(c);
  if (kind == LIST_COMBO) {
    SendMessageA(c, CB_SETCURSEL, (WPARAM)rows[0], 0);
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)c);
  } else if (kind == LIST_BOX) {
    if (multi) {
      SendMessageA(c, LB_SETSEL, FALSE, (LPARAM)-1);
      for (int r : rows) SendMessageA(c, LB_SETSEL, TRUE, (LPARAM)r);
    } else {
      SendMessageA(c, LB_SETCURSEL, (WPARAM)rows[0], 0);
    }
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)c);
  } else {
    LVITEMA none = {};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(c, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
    for (int r : rows) {
      LVITEMA on = {};
      on.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      on.state = LVIS_SELECTED | (r == rows[0] ? LVIS_FOCUSED : 0);
      SendMessageA(c, LVM_SETITEMSTATE, (WPARAM)r, (LPARAM)&on);
    }
  }
  note("chose %zu row(s) of %s", rows.size(), w[1].c_str());
}

/* expect-rows <id> <row> ...: every row of the list, in order (spaces squeezed, "\t" a
 * column break); expect-selected <id> [<row> ...]: the selected rows. */
void expectRows(const std::vector<std::string> &w, bool selectedOnly) {
  HWND c = listControl(w[1]);
  std::vector<std::string> got;
  for (int r = 0, n = rowCount(c); r < n; r++)
    if (!selectedOnly || rowSelected(c, r)) got.push_back(squeezed(rowText(c, r)));
  bool same = got.size() == w.size() - 2;
  for (size_t k = 0; same && k < got.size(); k++) same = got[k] == squeezed(w[k + 2]);
  if (same) return;
  std::string all;
  for (const std::string &g : got) all += " \"" + g + "\"";
  fail("list %s %s %zu:%s", w[1].c_str(), selectedOnly ? "selects" : "holds", got.size(), all.c_str());
}

/* enter <id> <text>: what a user does to type a value: the field takes the focus, its text
 * is replaced keystroke by keystroke, and the focus moves on to the next control, so the
 * dialog's kill-focus read runs. Everything is posted, in order: a box the read opens is
 * answered by the next steps. */
void enterText(const std::vector<std::string> &w) {
  HWND c = drv.dialog ? GetDlgItem(drv.dialog, num(w[1])) : nullptr;
  if (!c) fail("no control %s", w[1].c_str());
  if (!IsWindowEnabled(c)) fail("control %s is disabled", w[1].c_str());
  PostMessageA(drv.dialog, WM_NEXTDLGCTL, (WPARAM)c, TRUE);
  PostMessageA(c, EM_SETSEL, 0, -1);
  PostMessageA(c, WM_CLEAR, 0, 0);
  for (char ch : w[2]) PostMessageA(c, WM_CHAR, (WPARAM)(unsigned char)ch, 1);
  PostMessageA(drv.dialog, WM_NEXTDLGCTL, 0, FALSE);
}

/* ---- Filters (test only: no menu opens them yet) ---- */

/* A call made from the message loop rather than from the step machine, so that a modal
 * dialog or sheet it opens runs while the next steps talk to it. */
std::function<void()> pendingCall;
void CALLBACK runPending(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  std::function<void()> call = std::move(pendingCall);
  pendingCall = nullptr;
  if (call) call();
}
void later(std::function<void()> call) {
  pendingCall = std::move(call);
  SetTimer(nullptr, 0, 1, runPending);
}

/* ---- Chart windows: fixed charts shown in the family's windows, a window photographed by
 * its class, and every chart's layout and points dumped for tests/tools/chart-expected.py. */

/* A visible top-level window of this thread of the class. */
struct FindClass {
  const char *cls;
  HWND found;
};
BOOL CALLBACK findClass(HWND w, LPARAM lp) {
  FindClass *f = reinterpret_cast<FindClass *>(lp);
  char cls[64] = "";
  GetClassNameA(w, cls, sizeof cls);
  if (strcmp(cls, f->cls) == 0 && IsWindowVisible(w)) {
    f->found = w;
    return FALSE;
  }
  return TRUE;
}
HWND topWindowOfClass(const std::string &cls) {
  FindClass f = {cls.c_str(), nullptr};
  EnumThreadWindows(GetCurrentThreadId(), findClass, (LPARAM)&f);
  return f.found;
}

/* The fixed chart: 08:00 to 14:00 every 10 minutes of a day on a time axis; two series on
 * the first axis (the second with a hole at 11:00), one on the second axis. */
void fixedChartLoad(Chart *charts, int count) {
  for (int c = 0; c < count; c++) {
    const int n = 37;
    const double b = ChartZoneOffset();
    std::vector<double> x(n), a(n), h(n), p(n);
    for (int i = 0; i < n; i++) {
      x[i] = (double)(int64_t)(28800 + b + i * 600);
      a[i] = 400 + 50 * (i % 7);
      h[i] = i == 18 ? CHART_HOLE : 380 + 5 * i;
      p[i] = 10 * i;
    }
    Chart ch;
    ch.legendOutside = true;
    ch.headerLines = {"NORVEL Project: fixed.prj", "Date: Jan01", "fixed data"};
    const char *const labels[] = {"   1: Level1\\Kitchen", "   2: Level1\\Living", "path 3 (dP)"};
    const std::vector<double> *ys[] = {&a, &h, &p};
    for (int k = 0; k < 3; k++) {
      ChartSeries s;
      s.x = x;
      s.y = *ys[k];
      s.color = ChartSeriesColor((size_t)k);
      s.label = labels[k];
      s.axis = k == 2 ? 1 : 0;
      ch.series.push_back(s);
    }
    ch.hasY2 = true;
    ch.x.annotation = CHART_ANNOTATE_TIME;
    ch.x.timeFormat = "%H:%M";
    ch.x.timeOffset = ChartZoneOffset();
    ch.x.tickStep = 3600.0;
    ch.x.title = "Time of Day";
    ch.y.fixedMin = true;
    ch.y.min = 0.0;
    ch.y.title = "CO2 concentration [ppm]";
    ch.y2.title = "dP [Pa]";
    ch.grid = true;
    ch.gridColor = 0xBEBEBE;
    charts[c] = ch;
  }
}

int fixedUnloads = 0;  // unloads of the fixed chart (a reload, a closed result chart window)
void fixedChartUnload() { fixedUnloads++; }

/* The generic window's fixed description: three series over diameters on a log Y axis (the
 * third with a 0, a hole there). */
void showFixedGraph() {
  static const double graphY[3][5] = {{1, 10, 100, 1000, 10000}, {5, 50, 5, 50, 5}, {2, 20, 0, 200, 2000}};
  PlotDescription d;
  for (int k = 0; k < 3; k++) {
    PlotSeries s;
    s.x = {1, 2, 3, 4, 5};
    s.y.assign(graphY[k], graphY[k] + 5);
    s.yKind = 0;
    s.name = "Species " + std::to_string(k + 1);
    d.series.push_back(s);
  }
  d.xKind = 0;
  d.points = 5;
  d.title = "Particle Distribution";
  d.comment = "fixed data";
  d.xTitle = "Diameter";
  d.yTitle = "Concentration";
  PlotOptions o;
  o.pad = 0;
  o.logY = 1;
  o.logX = 0;
  o.firstDay = o.lastDay = 1;
  ShowResultGraph(nullptr, d, o);
}

/* chart-dump: the top-level window holding each chart (its rectangle clipped to the screen,
 * as a screenshot of it holds), then the chart with its plot in that screenshot's pixels. */
void dumpCharts(FILE *f) {
  ForEachChartPane(
      [](HWND w, const char *name, int width, int height, void *context) {
        FILE *out = static_cast<FILE *>(context);
        if (!w || !IsWindowVisible(w)) return;
        HWND top = GetAncestor(w, GA_ROOT);
        RECT r;
        GetWindowRect(top, &r);
        RECT desk = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        IntersectRect(&r, &r, &desk);
        char cls[64] = "";
        GetClassNameA(top, cls, sizeof cls);
        POINT o = {0, 0};
        ClientToScreen(w, &o);
        fprintf(out, "window %s %ld %ld %ld %ld\n", cls, r.left, r.top, r.right, r.bottom);
        // The chart window within its parent's client area.
        RECT pc, cr;
        GetClientRect(GetParent(w), &pc);
        GetWindowRect(w, &cr);
        MapWindowPoints(nullptr, GetParent(w), (POINT *)&cr, 2);
        fprintf(out, "client %ld %ld %ld %ld of %ld %ld\n", cr.left, cr.top, cr.right - cr.left, cr.bottom - cr.top,
                pc.right, pc.bottom);
        if (const Chart *chart = ChartOfPane(w)) ChartDump(*chart, name, width, height, out, o.x - r.left, o.y - r.top);
      },
      f);
}

/* A chart step; *done false while it waits. False for another step. */
bool chartStep(const std::vector<std::string> &w, bool *done) {
  const std::string &v = w[0];
  *done = true;
  if (v == "chart-fixed") {  // chart-fixed CLASS: a window of the family showing the fixed chart
    SetChartWindowLoader(w[1].c_str(), fixedChartLoad, fixedChartUnload);
    if (!OpenChartWindow(w[1].c_str(), nullptr, nullptr)) fail("no %s window", w[1].c_str());
    return true;
  }
  if (v == "graph-fixed") {  // the generic chart window with the fixed description (from the loop)
    later(showFixedGraph);
    return true;
  }
  if (v == "chart-alloc-fail") {  // chart-alloc-fail N: the N-th plot array from now cannot be had
    ChartFailAllocation(num(w[1]));
    return true;
  }
  if (v == "expect-chart-window") {  // expect-chart-window CLASS: a visible top-level window of the class
    HWND t = topWindowOfClass(w[1]);
    *done = t && !IsIconic(t);
    return true;
  }
  if (v == "chart-window") {  // chart-window CLASS minimize|close|size W H: what a user does to it
    HWND t = topWindowOfClass(w[1]);
    if (!t) fail("no window of class %s", w[1].c_str());
    if (w[2] == "minimize") ShowWindow(t, SW_MINIMIZE);
    else if (w[2] == "close") SendMessageA(t, WM_CLOSE, 0, 0);
    else if (w[2] == "size") SetWindowPos(t, nullptr, 0, 0, num(w[3]), num(w[4]), SWP_NOMOVE | SWP_NOZORDER);
    else fail("chart-window: %s?", w[2].c_str());
    return true;
  }
  if (v == "expect-chart-unloads") {  // expect-chart-unloads N: the fixed chart's data freed N times
    if (fixedUnloads != num(w[1])) fail("the fixed chart was unloaded %d times", fixedUnloads);
    return true;
  }
  if (v == "expect-no-chart-window") {  // expect-no-chart-window CLASS: closed, its handle forgotten
    *done = !topWindowOfClass(w[1]) && !ChartWindowOf(w[1].c_str());
    return true;
  }
  if (v == "screenshot-window") {  // screenshot-window NAME CLASS: the whole top-level window of the class
    HWND t = topWindowOfClass(w[2]);
    if (!t) fail("no window of class %s", w[2].c_str());
    SetForegroundWindow(t);
    for (HWND c = GetWindow(t, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      RedrawChartPane(c);
    screenshot(t, w[1]);
    return true;
  }
  if (v == "chart-dump") {  // chart-dump FILE
    FILE *f = fopen(w[1].c_str(), "w");
    if (!f) fail("cannot write %s", w[1].c_str());
    dumpCharts(f);
    fclose(f);
    return true;
  }
  return false;
}

/* A scratch item with the fields the shared Schedule and Filter pages bind. */
struct ScratchItem {
  WeekSchedule *sched;
  int16_t cdvf;
  char cdvfName[NAMELEN];
  ControlNode *ctrl;
  Filter *filter;
} scratch;
ScheduleFields scratchSchedule(void *r) {
  ScratchItem *i = static_cast<ScratchItem *>(r);
  return {&i->sched, &i->cdvf, i->cdvfName, i->ctrl};
}
Filter **scratchFilter(void *r, int) { return &static_cast<ScratchItem *>(r)->filter; }
const SchedulePageParams scratchSchedulePage = {DLG_SCHEDULE_PAGE, 1310, 1, scratchSchedule, nullptr,
                                                SP_REINIT_ON_ACTIVE};
const FilterPageParams scratchFilterPage = {
    DLG_FILTER_PAGE, 1310, 1, {{IDC_FILTER_NEW, IDC_FILTER_DELETE, IDC_FILTER_NAME, IDC_FILTER_DESC}}, scratchFilter, FP_APPLY_NOTHING};
enum { SCRATCH_SHEET = 26712 };  // the id the driver knows the scratch sheet by

/* The live filters: number, element, loadings (element and relative loading). */
std::string filterListText() {
  std::string t;
  for (int32_t i = 1; i <= FltLst.count; i++) {
    const Filter *f = FltLst.vec[i];
    if (!f) continue;
    char line[64];
    snprintf(line, sizeof line, "%d %s:", (int)i, f->elem ? f->elem->head.name : "-");
    t += line;
    for (const FltLoad *l = f->loads; l; l = l->next) {
      snprintf(line, sizeof line, " %s %g", l->elem ? l->elem->head.name : "-", (double)l->relLoad);
      t += line;
    }
    t += ";";
  }
  return t;
}
std::string rememberedFilters;

bool filterStep(const std::vector<std::string> &w) {
  const std::string &v = w[0];
  if (v == "filter-new") {  // NewFilter as a sheet's page calls it
    later([] {
      Filter *f = NewFilter(drv.main);
      note("filter-new: %d", f ? (int)f->nr : 0);
    });
    return true;
  }
  if (v == "filter-edit") {  // filter-edit <number>
    Filter *f = num(w[1]) >= 1 && num(w[1]) <= FltLst.count ? FltLst.vec[num(w[1])] : nullptr;
    if (!f) fail("no filter %s", w[1].c_str());
    later([f] { note("filter-edit: %d", EditFilter(drv.main, f)); });
    return true;
  }
  if (v == "filter-sheet") {  // filter-sheet [<number>]: pages 267 and 112 on a scratch item
    scratch = ScratchItem{};
    if (w.size() > 1) scratch.filter = FltLst.vec[num(w[1])];
    later([] {
      ScratchItem copy = scratch;
      const SheetPage pages[] = {{DLG_SCHEDULE_PAGE, "Schedule", SchedulePageProc, &copy, &scratchSchedulePage, 0},
                                 {DLG_FILTER_PAGE, "Filter", FilterPageProc, &copy, &scratchFilterPage, 0}};
      int ok = RunPropertySheet(drv.main, SCRATCH_SHEET, "Scratch Item Properties", pages, 2);
      if (ok) scratch = copy;
      note("filter-sheet: %d, filter %d", ok, scratch.filter ? (int)scratch.filter->nr : 0);
    });
    return true;
  }
  if (v == "filters-remember") {
    rememberedFilters = filterListText();
    note("filters: %s", rememberedFilters.c_str());
    return true;
  }
  if (v == "expect-filters-unchanged") {  // the live filters as remembered
    if (pendingCall) return false;
    std::string now = filterListText();
    if (now != rememberedFilters) fail("filters now %s, were %s", now.c_str(), rememberedFilters.c_str());
    return true;
  }
  if (v == "expect-filters") {  // expect-filters <text of filterListText>
    if (pendingCall) return false;
    std::string now = filterListText();
    if (squeezed(now) != squeezed(w[1])) fail("filters %s", now.c_str());
    return true;
  }
  return false;
}

/* ---- Editing a node without the node operations (a test-only road to the node dialogs):
 * the dialog runs from the message loop, as a command's would, so the steps that follow
 * drive it; its edits go into the node's own record and mark the project modified. */
void editNodeLater(int32_t nr) {
  later([nr] {
    ControlNode *n = nr >= 1 && nr <= CtLst.count ? CtLst.vec[nr] : nullptr;
    if (n && EditControlNodeData(n, false, drv.main)) ProjectModified = 1;
  });
}


/* ---- Another program's window (the engine's run-control dialog), found by its title:
 * its buttons clicked by id once enabled, its controls' texts awaited (WM_GETTEXT, which
 * the system carries across processes). ---- */
HWND otherWindow = nullptr;

std::string otherText(HWND c) {
  char buf[1024] = "";
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutA(c, WM_GETTEXT, sizeof buf, (LPARAM)buf, SMTO_ABORTIFHUNG, 1000, &n)) return std::string();
  return buf;
}

bool otherProcessStep(const std::vector<std::string> &w, bool *done) {
  const std::string &v = w[0];
  *done = true;
  if (v == "other-window") {  // other-window <title>: a visible window of another process
    HWND o = FindWindowA(nullptr, w[1].c_str());
    DWORD pid = 0;
    if (o) GetWindowThreadProcessId(o, &pid);
    if (!o || !IsWindowVisible(o) || pid == GetCurrentProcessId()) *done = false;
    else otherWindow = o;
    return true;
  }
  if (v == "other-click") {  // other-click <id>: the button, once it is enabled
    HWND c = otherWindow ? GetDlgItem(otherWindow, num(w[1])) : nullptr;
    if (!c) fail("no control %s in the other window", w[1].c_str());
    if (!IsWindowEnabled(c)) *done = false;
    else PostMessageA(c, BM_CLICK, 0, 0);
    return true;
  }
  if (v == "other-expect-text") {  // other-expect-text <id> <text>: the control comes to show text
    HWND c = otherWindow ? GetDlgItem(otherWindow, num(w[1])) : nullptr;
    if (!c) fail("no control %s in the other window", w[1].c_str());
    std::string got = otherText(c);
    if (got.find(w[2]) == std::string::npos) {
      if (drv.stepTicks >= STEP_TICKS - 1) note("control %s shows \"%s\"", w[1].c_str(), got.c_str());
      *done = false;
    }
    return true;
  }
  if (v == "other-gone") {  // the other window has closed
    if (otherWindow && IsWindow(otherWindow)) *done = false;
    else otherWindow = nullptr;
    return true;
  }
  if (v == "expect-menus") {  // expect-menus greyed|enabled: every top-level item of the menu bar
    HMENU m = GetMenu(drv.main);
    const bool greyed = w[1] == "greyed";
    for (int i = 0, n = GetMenuItemCount(m); i < n; i++) {
      const bool g = (GetMenuState(m, (UINT)i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
      if (g != greyed) fail("menu %d is %s", i, g ? "greyed" : "enabled");
    }
    return true;
  }
  if (v == "engine-status") {  // engine-status <text>: what the fake engine beside the program exits with
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path(self, n);
    path = path.substr(0, path.find_last_of("\\/") + 1) + "NORVELX3.status";
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) fail("cannot write %s", path.c_str());
    fprintf(f, "%s\n", w[1].c_str());
    fclose(f);
    return true;
  }
  if (v == "expect-running") {  // expect-running 0|1: an engine is being watched
    if (SimRunning != num(w[1])) fail("SimRunning is %d", SimRunning);
    return true;
  }
  if (v == "await-run-end") {  // await-run-end: the watched engine has ended and the editor saw it
    *done = !SimRunning;
    return true;
  }
  return false;
}

/* ---- The step machine ---- */
bool stepDone(const std::vector<std::string> &w);

int commandHook(int id) {
  drv.commands.push_back(id);
  return drv.swallow;
}

void dialogHook(int id, HWND d) {
  drv.opened.push_back({id, d});
  note("dialog %d opened", id);
}

HWND openedDialog(int id) {
  for (auto it = drv.opened.rbegin(); it != drv.opened.rend(); ++it)
    if (it->first == id && IsWindow(it->second)) return it->second;
  return nullptr;
}

/* Steps that act: the tick ends after them, so the program handles what they sent. */
bool isAction(const std::string &v) {
  static const char *const acts[] = {"command", "key", "answer", "press", "click", "set-text", "show", "status-text",
                                     "toolbar-set", "close", "select-tab", "sketch-click", "menu-choose", "sketch-pan",
                                     "sketch-jump", "sketch-late-jump", "sketch-click-here", "resize", "show-window", "list-click", "enter", "choose",
                                     "edit-node", "filter-new", "filter-edit", "filter-sheet", "balance-import",
                                     "other-click"};
  for (const char *a : acts)
    if (v == a) return true;
  return false;
}

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
  static bool busy = false;
  if (busy) return;  // a step that opens a modal loop ticks again from inside it
  if (!drv.main) {     // start-up: nothing may ask the user anything before the window is up
    HWND d = openDialog();
    if (d && isMessageBox(d)) fail("box \"%s\" at start-up: %s", windowText(d).c_str(), boxText(d).c_str());
    return;
  }
  busy = true;
  while (drv.next < drv.steps.size()) {
    std::vector<std::string> w = words(drv.steps[drv.next]);
    if (w.empty() || w[0][0] == '#') {
      drv.next++;
      continue;
    }
    if (!stepDone(w)) {
      if (++drv.stepTicks > STEP_TICKS) fail("not met in time");
      busy = false;
      return;
    }
    drv.next++;
    drv.stepTicks = 0;
    drv.sub = 0;
    drv.phase = 0;
    if (isAction(w[0])) {
      busy = false;
      return;
    }
  }
  note("PASS");
  fclose(drv.log);
  drv.log = nullptr;
  ExitProcess(0);
}

/* An unexpected box or dialog stops the run (but not while a step waits for one). */
void checkUnexpected(const std::string &verb) {
  static const char *const waiting[] = {"expect-box", "expect-dialog", "answer", "press", "click", "set-text",
                                        "expect-text", "expect-whole-text", "screenshot", "select-tab", "wait", "expect-gone", "use-dialog",
                                        "expect-floating", "expect-window", "expect-chart-window", "screenshot-window", "chart-dump"};
  for (const char *v : waiting)
    if (verb == v) return;
  HWND d = openDialog();
  // A property sheet is the open dialog while a step talks to one of its pages.
  if (d && d != drv.dialog && !(drv.dialog && GetParent(drv.dialog) == d)) {
    if (isMessageBox(d)) fail("unexpected box \"%s\": %s", windowText(d).c_str(), boxText(d).c_str());
    fail("unexpected dialog \"%s\"", windowText(d).c_str());
  }
}

bool stepDone(const std::vector<std::string> &w) {
  const std::string &v = w[0];
  checkUnexpected(v);
  if (drv.stepTicks == 0 && drv.sub == 0 && drv.phase == 0) note("> %s", drv.steps[drv.next].c_str());
  if (v == "command") {
    PostMessageA(drv.main, WM_COMMAND, (WPARAM)num(w[1]), 0);
    return true;
  }
  if (v == "key") {
    SetForegroundWindow(drv.main);
    SetFocus(drv.main);
    WORD vk;
    int mods;
    parseKey(w[1], &vk, &mods);
    sendKey(vk, mods);
    return true;
  }
  if (v == "expect-box") {
    HWND d = openDialog();
    if (!d || !isMessageBox(d) || windowText(d) != w[1]) return false;
    std::string text = boxText(d);
    if (w.size() > 2 && text.find(w[2]) == std::string::npos) fail("box \"%s\" says \"%s\"", w[1].c_str(), text.c_str());
    note("box %s: %s", w[1].c_str(), text.c_str());
    drv.dialog = d;
    return true;
  }
  if (v == "answer" || v == "press" || v == "click") {
    static const struct {
      const char *name;
      int id;
    } buttons[] = {{"OK", IDOK}, {"CANCEL", IDCANCEL}, {"YES", IDYES}, {"NO", IDNO}};
    int id = 0;
    for (auto &b : buttons)
      if (w[1] == b.name) id = b.id;
    if (!id) id = num(w[1]);
    HWND target = drv.dialog;
    if (!target) fail("no dialog to press %s in", w[1].c_str());
    HWND button = GetDlgItem(target, id);
    if (button && v != "answer")
      PostMessageA(button, BM_CLICK, 0, 0);
    else
      PostMessageA(target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
    if (v == "answer") drv.dialog = nullptr;
    return true;
  }
  if (v == "expect-texts-fit") {  // the dialog in use: no text its controls show now is cut (check-dialog-texts' measure)
    if (!drv.dialog) fail("no dialog to measure");
    const std::string cut = cutTextsOf(drv.dialog, GetDlgCtrlID(drv.dialog));
    if (!cut.empty()) fail("texts cut:\n%s", cut.c_str());
    return true;
  }
  if (v == "expect-gone") {  // the dialog in use has closed
    if (drv.dialog && IsWindow(drv.dialog)) return false;
    drv.dialog = nullptr;
    return true;
  }
  if (v == "expect-window") {  // expect-window <caption>: a system dialog (open or save file)
    HWND d = openDialog();
    if (!d || isMessageBox(d) || windowText(d) != w[1]) return false;
    drv.dialog = d;
    return true;
  }
  if (v == "expect-dialog" || v == "use-dialog") {
    HWND d = openedDialog(num(w[1]));
    if (!d || !IsWindowVisible(d)) return false;
    drv.dialog = d;
    return true;
  }
  if (v == "dialog-of") {  // talk to the parent (a property sheet) of the current page
    drv.dialog = GetParent(drv.dialog);
    return true;
  }
  if (v == "select-tab") {
    PropSheet_SetCurSel(drv.dialog, nullptr, num(w[1]));
    return true;
  }
  if (v == "set-text") {
    SetDlgItemTextA(drv.dialog, num(w[1]), w[2].c_str());
    return true;
  }
  if (v == "expect-text") {
    HWND target = num(w[1]) == 0 ? drv.dialog : GetDlgItem(drv.dialog, num(w[1]));
    std::string got = windowText(target);
    if (got.find(w[2]) == std::string::npos) fail("control %s shows \"%s\"", w[1].c_str(), got.c_str());
    return true;
  }
  if (v == "expect-whole-text") {  // expect-whole-text <id> "<text>": the control shows exactly that ("" nothing)
    HWND target = num(w[1]) == 0 ? drv.dialog : GetDlgItem(drv.dialog, num(w[1]));
    if (!target) fail("no control %s", w[1].c_str());
    std::string got = windowText(target);
    if (got != w[2]) fail("control %s shows \"%s\"", w[1].c_str(), got.c_str());
    return true;
  }
  if (v == "select-lines") {  // select-lines <list id> <line> ...: a multiple-selection list box's lines
    HWND list = GetDlgItem(drv.dialog, num(w[1]));
    if (!list) fail("no list %s", w[1].c_str());
    SendMessageA(list, LB_SETSEL, FALSE, (LPARAM)-1);
    for (size_t k = 2; k < w.size(); k++) SendMessageA(list, LB_SETSEL, TRUE, (LPARAM)num(w[k]));
    PostMessageA(drv.dialog, WM_COMMAND, MAKEWPARAM(num(w[1]), LBN_SELCHANGE), (LPARAM)list);
    return true;
  }
  if (v == "expect-enabled") {  // expect-enabled <id> 0|1: a control of the dialog in use
    HWND c = GetDlgItem(drv.dialog, num(w[1]));
    if (!c) fail("no control %s", w[1].c_str());
    if ((IsWindowEnabled(c) != 0) != (num(w[2]) != 0)) return false;
    return true;
  }
  if (v == "type") {  // type <id> <text>: characters typed into an edit control of the dialog
    HWND c = GetDlgItem(drv.dialog, num(w[1]));
    if (!c) fail("no control %s", w[1].c_str());
    for (char ch : w[2]) PostMessageA(c, WM_CHAR, (WPARAM)(unsigned char)ch, 1);
    return true;
  }
  if (v == "expect-title") {
    std::string got = windowText(drv.main);
    if (got != w[1]) fail("title \"%s\"", got.c_str());
    return true;
  }
  if (v == "expect-command") {
    for (int id : drv.commands)
      if (id == num(w[1])) {
        drv.commands.clear();
        return true;
      }
    return false;
  }
  if (v == "expect-checked") {
    UINT s = GetMenuState(GetMenu(drv.main), (UINT)num(w[1]), MF_BYCOMMAND);
    if (((s & MF_CHECKED) != 0) != (num(w[2]) != 0)) fail("menu item %s check mark %u", w[1].c_str(), s);
    return true;
  }
  if (v == "expect-button") {  // expect-button <id> enabled|disabled|pressed|released
    bool check = w[2] == "pressed" || w[2] == "released";
    LRESULT on = SendMessageA(EditorWindows.toolbar, check ? TB_ISBUTTONCHECKED : TB_ISBUTTONENABLED, (WPARAM)num(w[1]), 0);
    if ((on != 0) != (w[2] == "enabled" || w[2] == "pressed")) fail("button %s %s=%ld", w[1].c_str(), check ? "pressed" : "enabled", (long)on);
    return true;
  }
  if (v == "expect-status") {
    char got[256] = "";
    SendMessageA(EditorWindows.status, SB_GETTEXTA, (WPARAM)num(w[1]), (LPARAM)got);
    if (w[2] != got) fail("status part %s is \"%s\"", w[1].c_str(), got);
    return true;
  }
  if (v == "expect-toolbar-images") {
    HIMAGELIST list = (HIMAGELIST)SendMessageA(EditorWindows.toolbar, TB_GETIMAGELIST, 0, 0);
    int n = list ? ImageList_GetImageCount(list) : -1;
    if (n != num(w[1])) fail("the toolbar has %d images", n);
    return true;
  }
  if (v == "expect-size") {  // the main window's outer size in pixels
    RECT r;
    GetWindowRect(drv.main, &r);
    if (r.right - r.left != num(w[1]) || r.bottom - r.top < num(w[2]))
      fail("main window %ldx%ld", r.right - r.left, r.bottom - r.top);
    return true;
  }
  if (v == "expect-recent") {  // expect-recent <position> <id> <text>: the Recent Projects submenu as opened
    SendMessageA(drv.main, WM_INITMENU, (WPARAM)GetMenu(drv.main), 0);
    HMENU recent = GetSubMenu(GetSubMenu(GetMenu(drv.main), 0), 9);
    char text[300] = "";
    GetMenuStringA(recent, (UINT)num(w[1]), text, sizeof text, MF_BYPOSITION);
    UINT id = GetMenuItemID(recent, num(w[1]));
    if ((int)id != num(w[2]) || w[3] != text) fail("recent item %s is %u \"%s\"", w[1].c_str(), id, text);
    note("recent item %s: %u %s (%d items)", w[1].c_str(), id, text, GetMenuItemCount(recent));
    return true;
  }
  if (v == "expect-mode") {  // expect-mode design|results|wind: the sketchpad's display mode
    static const char *const modes[] = {"design", "results", "wind"};
    if (w[1] != modes[SketchMode]) fail("display mode is %s", modes[SketchMode]);
    return true;
  }
  if (v == "dump-results") {  // dump-results FILE: result time, the level's sketch entries, status parts 0 and 1, 221's texts
    FILE *f = fopen(w[1].c_str(), "w");
    if (!f) {
      fail("cannot write %s", w[1].c_str());
      return true;
    }
    const int ti = ResultsState.timeIndex;
    fprintf(f, "time %d %d step %d\n", SimResults.day, SimResults.simt && ti <= SimResults.simt.hi ? SimResults.simt[ti] : -1, ti);
    const int n = SketchMode == MODE_RESULTS ? GetSketchResults() : 0;
    for (int k = 0; k < n; k++) {
      const SketchResultEntry &e = SimResults.ddat[k];
      fprintf(f, "entry %d %d %d %d %.9g %.9g %.9g\n", e.row, e.col, e.dir, e.limit, e.dP, e.flow0, e.flow1);
    }
    for (int part = 0; part < 2; part++) {
      char text[1024] = "";
      SendMessageA(EditorWindows.status, SB_GETTEXTA, (WPARAM)part, (LPARAM)text);
      fprintf(f, "status %d %s\n", part, text);
    }
    if (EditorWindows.resultsDisplay)
      for (int id : {1843, 1129, 1130, 1131, 1848, 1847, 1850, 1849}) {
        char text[4096] = "";
        GetDlgItemTextA(EditorWindows.resultsDisplay, id, text, sizeof text);
        fprintf(f, "221 %d %s\n", id, text);
      }
    fclose(f);
    return true;
  }
  if (v == "expect-toolbar") {  // expect-toolbar design|results: the button set (51 is in the results set only)
    bool results = SendMessageA(EditorWindows.toolbar, TB_COMMANDTOINDEX, 51, 0) >= 0;
    if (w[1] != (results ? "results" : "design")) fail("the toolbar shows the %s set", results ? "results" : "design");
    return true;
  }
  if (v == "status-text") {  // publish a status text as if the cursor cell had an item
    PublishSketchStatus(w[1].c_str(), 1);
    return true;
  }
  if (v == "expect-floating") {  // expect-floating shown|hidden|none
    HWND f = EditorWindows.floatingStatus;
    std::string state = !f ? "none" : IsWindowVisible(f) ? "shown" : "hidden";
    if (state != w[1]) fail("floating status is %s", state.c_str());
    if (f && state == "shown") {
      RECT r;
      GetWindowRect(f, &r);
      note("floating status %ldx%ld at %ld,%ld", r.right - r.left, r.bottom - r.top, r.left, r.top);
    }
    return true;
  }
  if (v == "sketch-click") {  // sketch-click <row> <col> [left|middle|double|right]
    const std::string how = w.size() > 3 ? w[3] : "left";
    const int row = num(w[1]), col = num(w[2]);
    if (how == "left") postMouse(WM_LBUTTONDOWN, MK_LBUTTON, row, col), postMouse(WM_LBUTTONUP, 0, row, col);
    else if (how == "middle") postMouse(WM_MBUTTONDOWN, MK_MBUTTON, row, col), postMouse(WM_MBUTTONUP, 0, row, col);
    else if (how == "double") {  // as the system sends it: a press, then the double click
      postMouse(WM_LBUTTONDOWN, MK_LBUTTON, row, col), postMouse(WM_LBUTTONUP, 0, row, col);
      postMouse(WM_LBUTTONDBLCLK, MK_LBUTTON, row, col), postMouse(WM_LBUTTONUP, 0, row, col);
    }
    else if (how == "right") postMouse(WM_RBUTTONDOWN, MK_RBUTTON, row, col);
    else fail("no click %s", how.c_str());
    return true;
  }
  if (v == "sketch-move") {  // sketch-move <row> <col>: mouse moves until the cursor is there
    const int row = num(w[1]), col = num(w[2]);
    if (SketchView.cursorRow == row && SketchView.cursorCol == col) return true;
    if (drv.stepTicks > STEP_TICKS / 2)
      fail("the cursor stays at %d,%d (view %d,%d, cell size %d)", SketchView.cursorRow, SketchView.cursorCol,
           SketchView.topRow, SketchView.leftCol, SketchView.cellSize);
    // With a tool on the cursor follows the pointer's cell, also while drawing.
    postMouse(WM_MOUSEMOVE, 0, row, col);
    return false;
  }
  if (v == "sketch-jump") {  // sketch-jump <row> <col>: one mouse message there, the left button held
    postMouse(WM_MOUSEMOVE, MK_LBUTTON, num(w[1]), num(w[2]));
    return true;
  }
  if (v == "sketch-late-jump") {  // sketch-late-jump <row> <col> <row2> <col2>: a quick hand
    // The one mouse message the program gets of a jump to (row, col), handled after the hand
    // (the pointer) has gone on to (row2, col2); the system's messages of the moves between
    // are lost, as older than any move the program makes of the pointer.
    postMouse(WM_MOUSEMOVE, MK_LBUTTON, num(w[1]), num(w[2]));
    POINT hand = cellPixel(num(w[3]), num(w[4]));
    ClientToScreen(EditorWindows.sketch, &hand);
    SetCursorPos(hand.x, hand.y);
    return true;
  }
  if (v == "sketch-click-here") {  // a left click where the pointer is now, as a press under the hand
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(EditorWindows.sketch, &p);
    note("click at pixel %ld,%ld of the sketchpad", p.x, p.y);
    PostMessageA(EditorWindows.sketch, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageA(EditorWindows.sketch, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    return true;
  }
  if (v == "menu-choose") {  // the open context menu's item id, when enabled
    HWND menuWindow = FindWindowA("#32768", nullptr);
    if (!menuWindow || !IsWindowVisible(menuWindow)) return false;
    HMENU menu = (HMENU)SendMessageA(menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0);
    UINT state = menu ? GetMenuState(menu, (UINT)num(w[1]), MF_BYCOMMAND) : (UINT)-1;
    if (state == (UINT)-1) fail("the open menu has no item %s", w[1].c_str());
    if (state & (MF_GRAYED | MF_DISABLED)) fail("menu item %s is greyed", w[1].c_str());
    EndMenu();
    PostMessageA(EditorWindows.sketch, WM_COMMAND, (WPARAM)num(w[1]), 0);
    return true;
  }
  if (v == "expect-menu") {  // expect-menu <id> <0|1 greyed>: the main menu as it opens (WM_INITMENU)
    HMENU menu = GetMenu(drv.main);
    SendMessageA(drv.main, WM_INITMENU, (WPARAM)menu, 0);
    UINT state = GetMenuState(menu, (UINT)num(w[1]), MF_BYCOMMAND);
    if (state == (UINT)-1) fail("the main menu has no item %s", w[1].c_str());
    if (((state & MF_GRAYED) != 0) != (num(w[2]) != 0)) fail("main menu item %s state %u", w[1].c_str(), state);
    return true;
  }
  if (v == "menu-greyed") {  // menu-greyed <id> <0|1>: an item of the open context menu
    HWND menuWindow = FindWindowA("#32768", nullptr);
    if (!menuWindow || !IsWindowVisible(menuWindow)) return false;
    HMENU menu = (HMENU)SendMessageA(menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0);
    UINT state = menu ? GetMenuState(menu, (UINT)num(w[1]), MF_BYCOMMAND) : (UINT)-1;
    if (state == (UINT)-1) fail("the open menu has no item %s", w[1].c_str());
    if (((state & MF_GRAYED) != 0) != (num(w[2]) != 0)) fail("menu item %s state %u", w[1].c_str(), state);
    return true;
  }
  if (v == "menu-close") {
    HWND menuWindow = FindWindowA("#32768", nullptr);
    if (!menuWindow || !IsWindowVisible(menuWindow)) return false;
    EndMenu();
    return true;
  }
  if (v == "sketch-pan") {  // sketch-pan <row> <col> <down-cells> <right-cells>: a middle-button drag
    const int row = num(w[1]), col = num(w[2]), size = SketchView.cellSize;
    POINT from = cellPixel(row, col);
    POINT to = {from.x + num(w[4]) * size, from.y + num(w[3]) * size};
    PostMessageA(EditorWindows.sketch, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(from.x, from.y));
    PostMessageA(EditorWindows.sketch, WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(to.x, to.y));
    PostMessageA(EditorWindows.sketch, WM_MBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    PostMessageA(EditorWindows.sketch, WM_MOUSEMOVE, 0, MAKELPARAM(to.x, to.y));
    return true;
  }
  if (v == "expect-view") {  // expect-view <top row> <left column>
    if (SketchView.topRow != num(w[1]) || SketchView.leftCol != num(w[2]))
      fail("view at %d,%d", SketchView.topRow, SketchView.leftCol);
    return true;
  }
  if (v == "resize") {  // resize <width> <height>: the main window's outer size in pixels
    SetWindowPos(drv.main, nullptr, 0, 0, num(w[1]), num(w[2]), SWP_NOMOVE | SWP_NOZORDER);
    return true;
  }
  if (v == "show-window") {  // show-window minimize|maximize|restore, as the caption buttons do
    const int cmd = w[1] == "minimize" ? SC_MINIMIZE : w[1] == "maximize" ? SC_MAXIMIZE : SC_RESTORE;
    PostMessageA(drv.main, WM_SYSCOMMAND, (WPARAM)cmd, 0);
    return true;
  }
  if (v == "expect-layout") {
    // expect-layout [<rows>]: the sketchpad starts right under the toolbar, the toolbar shows
    // all its buttons, and on one row it is no taller than that row (no blank band under it).
    HWND t = EditorWindows.toolbar;
    RECT tr, pr, client, b;
    GetWindowRect(t, &tr);
    GetWindowRect(EditorWindows.sketch, &pr);
    GetClientRect(t, &client);
    LONG lowest = 0, rowH = 0;
    const int count = (int)SendMessageA(t, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < count; i++)
      if (SendMessageA(t, TB_GETITEMRECT, (WPARAM)i, (LPARAM)&b) && b.bottom > lowest) lowest = b.bottom, rowH = b.bottom - b.top;
    const int rows = (int)SendMessageA(t, TB_GETROWS, 0, 0);
    note("layout: toolbar %ldx%ld, %d rows, buttons down to %ld; sketchpad top %ld, toolbar bottom %ld",
         tr.right - tr.left, tr.bottom - tr.top, rows, lowest, pr.top, tr.bottom);
    if (w.size() > 1 && rows != num(w[1])) fail("the toolbar has %d rows", rows);
    if (pr.top != tr.bottom) fail("the sketchpad's top %ld, the toolbar's bottom %ld", pr.top, tr.bottom);
    if (client.bottom < lowest) fail("the toolbar is %ld px tall, its buttons reach %ld", client.bottom, lowest);
    if (rows == 1 && client.bottom - lowest > rowH / 2)
      fail("the toolbar is %ld px tall for one row of buttons down to %ld", client.bottom, lowest);
    return true;
  }
  if (v == "expect-position") {  // the status bar shows the cursor cell where the cursor is
    char want[64];
    snprintf(want, sizeof want, "Col %d, Row %d", SketchView.cursorCol, SketchView.cursorRow);
    if (statusPart(1) != want) fail("status part 1 is \"%s\", the cursor at %s", statusPart(1).c_str(), want);
    return true;
  }
  if (v == "list-click") {  // list-click <list view id> <item>: a mouse click on the item
    HWND list = GetDlgItem(drv.dialog, num(w[1]));
    RECT r = {LVIR_LABEL, 0, 0, 0};
    if (!list || !SendMessageA(list, LVM_GETITEMRECT, (WPARAM)num(w[2]), (LPARAM)&r)) fail("no item %s", w[2].c_str());
    NMITEMACTIVATE n = {};
    n.hdr.hwndFrom = list;
    n.hdr.idFrom = (UINT_PTR)num(w[1]);
    n.hdr.code = NM_CLICK;
    n.iItem = num(w[2]);
    n.ptAction.x = (r.left + r.right) / 2;
    n.ptAction.y = (r.top + r.bottom) / 2;
    SendMessageA(drv.dialog, WM_NOTIFY, n.hdr.idFrom, (LPARAM)&n);
    return true;
  }
  if (v == "expect-list") {  // expect-list <list view id> <count> [<text in item 0>]
    HWND list = GetDlgItem(drv.dialog, num(w[1]));
    int count = list ? (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : -1;
    char text[300] = "";
    LVITEMA item = {};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (count > 0) SendMessageA(list, LVM_GETITEMTEXTA, 0, (LPARAM)&item);
    if (count != num(w[2]) || (w.size() > 3 && strstr(text, w[3].c_str()) == nullptr))
      fail("list %s has %d items, the first \"%s\"", w[1].c_str(), count, text);
    return true;
  }
  if (v == "expect-enabled") {  // expect-enabled <control id> 0|1 in the dialog in use
    HWND c = GetDlgItem(drv.dialog, num(w[1]));
    if (!c || (IsWindowEnabled(c) != 0) != (num(w[2]) != 0)) fail("control %s enabled is not %s", w[1].c_str(), w[2].c_str());
    return true;
  }
  if (v == "expect-cursor") {
    if (SketchView.cursorRow != num(w[1]) || SketchView.cursorCol != num(w[2]))
      fail("cursor at %d,%d", SketchView.cursorRow, SketchView.cursorCol);
    return true;
  }
  if (v == "expect-tool") {  // expect-tool <none|walls|boxes|ducts|links|delete-box|delete-region> [drawing]
    static const char *const names[TOOL_COUNT] = {"none", "walls", "boxes", "ducts", "links", "delete-box", "delete-region"};
    int t = ActiveTool();
    if (w[1] != names[t]) fail("the tool on is %s", names[t]);
    if ((w.size() > 2 && w[2] == "drawing") != (DrawTool.drawing != 0)) fail("drawing is %d", DrawTool.drawing);
    return true;
  }
  if (v == "expect-cells") return expectCells(w), true;
  if (v == "enter") return enterText(w), true;
  if (v == "choose") return chooseRows(w), true;
  if (v == "expect-rows") return expectRows(w, false), true;
  if (v == "expect-selected") return expectRows(w, true), true;
  if (v == "dump-cells") return dumpCells(w[1]), true;
  if (v == "check-menu") return checkMenuBar(), true;
  if (v == "check-tooltips") return checkTooltips(), true;
  if (v == "check-status-edges") return checkStatusEdges(), true;
  if (v == "toolbar-set") {
    EditorWindows.toolbar = RebuildToolbar(drv.main, w[1] == "results");
    return true;
  }
  if (v == "show") {
    ShowWindow(drv.main, w[1] == "maximize" ? SW_MAXIMIZE : SW_RESTORE);
    return true;
  }
  if (v == "check-accelerators") {
    // Each accelerator in turn: send its keys, wait for its id at the dispatcher.
    drv.swallow = true;
    if (drv.sub >= (size_t)AccelTableCount) {
      drv.swallow = false;
      note("%d accelerators reach their commands", AccelTableCount);
      return true;
    }
    const AccelEntry &a = AccelTable[drv.sub];
    if (drv.phase == 0) {
      // A greyed menu item blocks its accelerator (Cut, Copy, Paste and the deletions on
      // the empty cursor cell): the menu as it opens decides, and such a key is skipped.
      HMENU menu = GetMenu(drv.main);
      SendMessageA(drv.main, WM_INITMENU, (WPARAM)menu, 0);
      UINT state = GetMenuState(menu, (UINT)a.id, MF_BYCOMMAND);
      if (state != (UINT)-1 && (state & MF_GRAYED)) {
        drv.sub++;
        return false;
      }
      drv.commands.clear();
      SetForegroundWindow(drv.main);
      SetFocus(drv.main);
      sendKey((WORD)a.key, a.mods);
      drv.phase = 1;
      return false;
    }
    for (int id : drv.commands)
      if (id == a.id) {
        drv.sub++;
        drv.phase = 0;
        drv.stepTicks = 0;
        return false;
      }
    if (drv.stepTicks > 40) fail("accelerator key 0x%02X mods %d did not reach %d", a.key, a.mods, a.id);
    return false;
  }
  if (v == "check-dialog-texts") return checkDialogTexts(w.size() > 1 ? w[1] : "dialog-texts.txt"), true;
  if (v == "screenshot") {
    HWND target = w.size() > 2 && w[2] == "dialog" ? drv.dialog : drv.main;
    if (w.size() > 2 && w[2] == "floating") target = EditorWindows.floatingStatus;
    bool sketch = w.size() > 2 && w[2] == "sketch";
    if (sketch) target = EditorWindows.sketch;
    if (!target) fail("nothing to photograph");
    screenshot(target, w[1], sketch);
    return true;
  }
  if (filterStep(w)) return true;
  if (v == "balance-import") {  // the duct balance import as the run handling calls it after a run
    later([] { note("balance-import: %d", ImportBalanceResults(drv.main)); });
    return true;
  }
  {
    bool done = true;
    if (otherProcessStep(w, &done)) return done;
  }
  {
    bool done = true;
    if (chartStep(w, &done)) return done;
  }
  if (v == "chart-sample") {  // a window showing a sample chart through the chart control
    showChartSample();
    return true;
  }
  if (v == "edit-node") {  // edit-node <nr>: the data dialog of building node nr (test only)
    editNodeLater(num(w[1]));
    return true;
  }
  if (v == "help") {  // help [main]: the dialog's (or main window's) help key (WM_HELP)
    HWND to = w.size() > 1 && w[1] == "main" ? drv.main : drv.dialog;
    HELPINFO hi = {sizeof hi, HELPINFO_WINDOW, 0, to, 0, {0, 0}};
    drv.helpTopic = 0;
    drv.helpFile.clear();
    SendMessageA(to, WM_HELP, 0, (LPARAM)&hi);
    return true;
  }
  if (v == "expect-help") {  // expect-help <topic> [beside]: the topic asked for; with "beside",
    // of the help file "NorvelHelp.chm" that stands beside the program
    if (drv.helpTopic != num(w[1])) fail("help topic %d asked for", drv.helpTopic);
    if (w.size() > 2 && w[2] == "beside") {
      char program[MAX_PATH];
      GetModuleFileNameA(nullptr, program, sizeof program);
      std::string want(program);
      want = want.substr(0, want.find_last_of('\\') + 1) + "NorvelHelp.chm";
      note("help file %s", drv.helpFile.c_str());
      if (_stricmp(drv.helpFile.c_str(), want.c_str()) != 0) fail("help file \"%s\", not %s", drv.helpFile.c_str(), want.c_str());
      if (GetFileAttributesA(drv.helpFile.c_str()) == INVALID_FILE_ATTRIBUTES) fail("no help file %s", drv.helpFile.c_str());
    }
    return true;
  }
  if (v == "expect-near-cursor") {  // the dialog stands beside the sketchpad's cursor cell, not over it
    PixelRect c = fCursorCellRect(SketchView.cursorRow, SketchView.cursorCol, SketchView.topRow, SketchView.leftCol,
                                  SketchView.cellSize);
    POINT a = {c.left, c.top}, b = {c.right, c.bottom};
    ClientToScreen(EditorWindows.sketch, &a);
    ClientToScreen(EditorWindows.sketch, &b);
    RECT r;
    GetWindowRect(drv.dialog, &r);
    const long gap = r.left >= b.x ? r.left - b.x : a.x - r.right;
    note("cursor cell %ld,%ld-%ld,%ld; dialog %ld,%ld-%ld,%ld", a.x, a.y, b.x, b.y, r.left, r.top, r.right, r.bottom);
    if (gap < 0 || gap > 2 || a.y < r.top || a.y >= r.bottom) fail("the dialog is not beside the cursor cell");
    return true;
  }
  if (v == "wait") return drv.stepTicks * TICK_MS >= num(w[1]);
  if (v == "await-results") return SimRunning == 0 && SketchMode == MODE_RESULTS;  // a run's end in results mode
  if (v == "close") {
    // The program ends by itself after its window closes; atEnd then tells the result.
    PostMessageA(drv.main, WM_CLOSE, 0, 0);
    return true;
  }
  fail("unknown step");
}

void atEnd() {
  if (!drv.log) return;
  // A program that ended before its window was up never reached the scenario: said apart, so
  // that the runner can tell the start that failed from a step that ended the program.
  note(drv.next >= drv.steps.size() ? "PASS"
       : drv.main                   ? "FAIL: the program ended before the scenario did"
                                    : "FAIL: the program ended before its window was up");
  fclose(drv.log);
  drv.log = nullptr;
}

/* The members of an installed port table that still hold the table's plain form (compared
 * slot by slot: every member is a pointer), as "name[slot]" after what. */
template <class T> void plainMembers(std::string &what, const char *name, const T &installed, const T &plain = T{}) {
  static_assert(sizeof(T) % sizeof(void *) == 0, "a port table holds pointers only");
  const unsigned char *a = reinterpret_cast<const unsigned char *>(&installed);
  const unsigned char *b = reinterpret_cast<const unsigned char *>(&plain);
  for (size_t slot = 0; slot < sizeof(T) / sizeof(void *); slot++)
    if (memcmp(a + slot * sizeof(void *), b + slot * sizeof(void *), sizeof(void *)) == 0)
      what += " " + std::string(name) + "[" + std::to_string(slot) + "]";
}

/* Every port the program installs is installed whole by the time the main window is up: a
 * member left at its plain form (one that does nothing) would fail silently in use.
 * checkPort is left out, and chartShow's allocate: their plain forms are the program's own. */
void checkPortsInstalled() {
  std::string plain;
  ChartShow plainChart;
  plainChart.allocate = nullptr;
  plainMembers(plain, "prompts", prompts);
  plainMembers(plain, "statusPort", statusPort);
  plainMembers(plain, "windowEvents", windowEvents);
  plainMembers(plain, "itemSheets", itemSheets);
  plainMembers(plain, "ctrlPort", ctrlPort);
  plainMembers(plain, "chartShow", chartShow, plainChart);
  plainMembers(plain, "sketchPort", sketchPort);
  plainMembers(plain, "runUi", runUi);
  plainMembers(plain, "managerPort", managerPort);
  plainMembers(plain, "superPadPort", superPadPort);
  plainMembers(plain, "fieldOps", fieldOps);
  plainMembers(plain, "listOps", listOps);
  plainMembers(plain, "resultViewer", resultViewer);
  plainMembers(plain, "windService", windService);
  plainMembers(plain, "afeDialogPorts", afeDialogPorts);
  plainMembers(plain, "ductPorts", ductPorts);
  plainMembers(plain, "balanceListPort", balanceListPort);
  plainMembers(plain, "ConverterWait", ConverterWait);
  plainMembers(plain, "engineProcess", engineProcess);
  plainMembers(plain, "CheckSketch", CheckSketch);
  plainMembers(plain, "pathsPort", pathsPort);
  if (!plain.empty()) fail("port members not installed at start-up (table[member]):%s", plain.c_str());
}

void started(HWND main) {
  drv.main = main;
  checkPortsInstalled();
}

void helpHook(HWND, int topic) {
  drv.helpTopic = topic;
  drv.helpFile = EditorPaths.helpFile;
}

EditorTestHooks hooks = {started, dialogHook, commandHook, helpHook};

/* Installed before WinMain runs: the scenario and the transcript are named by the
 * environment, so the program's own command line stays as a user gives it. */
struct Install {
  Install() {
    // The user data folder the run starts with ("-": none). Wine sets APPDATA for every
    // program it starts, so the runner passes it here rather than in APPDATA itself. First:
    // a change of the environment may move it, and with it what getenv returned before.
    if (const char *appData = getenv("NV_APPDATA")) {
      std::string setting = std::string("APPDATA=") + (strcmp(appData, "-") ? appData : "");
      _putenv(setting.c_str());   // "APPDATA=" removes it
    }
    const char *scenario = getenv("NV_SCENARIO");
    const char *transcript = getenv("NV_TRANSCRIPT");
    const char *shots = getenv("NV_SHOTS");
    if (!scenario || !transcript) return;
    drv.log = fopen(transcript, "w");
    if (!drv.log) return;
    drv.shots = shots ? shots : ".";
    FILE *f = fopen(scenario, "r");
    if (!f) {
      note("FAIL: cannot read %s", scenario);
      ExitProcess(3);
    }
    char line[1024];
    while (fgets(line, sizeof line, f)) {
      line[strcspn(line, "\r\n")] = '\0';
      drv.steps.push_back(line);
    }
    fclose(f);
    editorTestHooks = &hooks;
    atexit(atEnd);
    // From the first message on, so a box of the start-up itself is caught too.
    SetTimer(nullptr, 0, TICK_MS, tick);
  }
} install;

}  // namespace
