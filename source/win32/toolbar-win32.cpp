// toolbar-win32: the main window's toolbar (design and results button sets from the
// command table's slot lists) and its three-part status bar.
#include "editor-shell-win32.h"

#include <initializer_list>

#include "editor-commands.h"
#include "error-trap.h"
#include "heap.h"
#include "program-config.h"
#include "show-message.h"

static int statusEdges[3] = {200, 300, 400};

static HWND makeToolbar(HWND main, int controlId, int bitmap, const ToolbarSlot *slots) {
  TBBUTTON buttons[TOOLBAR_SLOTS] = {};
  for (int i = 0; i < TOOLBAR_SLOTS; i++) {
    buttons[i].iBitmap = slots[i].image;
    buttons[i].idCommand = slots[i].id;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = slots[i].id ? TBSTYLE_BUTTON : TBSTYLE_SEP;
  }
  HWND t = CreateToolbarEx(main, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_TOP | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE,
                           (UINT)controlId, 1, EditorWindows.instance, (UINT_PTR)bitmap, buttons, TOOLBAR_SLOTS, 0, 0,
                           0, 0, sizeof(TBBUTTON));
  if (!t) ShowMessage(ERROR_SEV, "Toolbar not created!", "");
  return t;
}

HWND CreateMainToolbar(HWND main) { return makeToolbar(main, 104, 104, DesignButtons); }

HWND RebuildToolbar(HWND main, int results) {
  if (EditorWindows.toolbar) DestroyWindow(EditorWindows.toolbar);
  return results ? makeToolbar(main, 1, 105, ResultButtons) : makeToolbar(main, 2, 104, DesignButtons);
}

/* The toolbar's window rectangle and the bottom of its lowest button, in its own client
 * pixels: what one TB_AUTOSIZE may change. */
struct ToolbarFit {
  RECT window;
  LONG lowest;
};
static ToolbarFit toolbarFit(HWND toolbar) {
  ToolbarFit f = {{0, 0, 0, 0}, 0};
  GetWindowRect(toolbar, &f.window);
  const int count = (int)SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0);
  for (int i = 0; i < count; i++) {
    RECT b;
    if (SendMessageA(toolbar, TB_GETITEMRECT, (WPARAM)i, (LPARAM)&b) && b.bottom > f.lowest) f.lowest = b.bottom;
  }
  return f;
}

int ToolbarHeight(HWND toolbar, HWND main) {
  // A wrapping toolbar may take its height from the rows it had and wrap its buttons for the
  // width it had: after a width change (one button per row in a tiny window, one row at full
  // width) one TB_AUTOSIZE takes the new width, the next the new rows, the next the height
  // for them. It is asked again until nothing moves (at most four times).
  ToolbarFit before = toolbarFit(toolbar);
  for (int pass = 0; pass < 4; pass++) {
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
    ToolbarFit after = toolbarFit(toolbar);
    if (EqualRect(&after.window, &before.window) && after.lowest == before.lowest) break;
    before = after;
  }
  RECT r;
  GetWindowRect(toolbar, &r);
  POINT a = {r.left, r.top}, b = {r.right, r.bottom};
  ScreenToClient(main, &a);
  ScreenToClient(main, &b);
  return b.y - a.y;
}

static void enable(int id, int on) {
  if (EditorWindows.toolbar) SendMessageA(EditorWindows.toolbar, TB_ENABLEBUTTON, (WPARAM)id, MAKELONG(on, 0));
}

void EnableToolbarButtons(int file, int clipboard, int find, int drawing, int links, int up, int down, int cellFlag) {
  if (file >= 0)
    for (int id : {1, 2, 3}) enable(id, file);
  if (clipboard >= 0) {
    for (int id : {4, 5, 6}) enable(id, clipboard);
    for (int id : {44, 45}) enable(id, find);
  }
  if (drawing >= 0)
    for (int id : {8, 9, 10, 12, 13}) enable(id, drawing);
  if (links >= 0) enable(11, links);
  if (up >= 0) enable(14, up);
  if (down >= 0) enable(15, down);
  const ProgramConfig &c = progConfig;
  int largest = c.cellSizes[c.cellSizeCount - 1];
  int smallest = c.cellSizes[0];
  enable(42, cellFlag ? SketchView.cellSize != largest : 0);
  enable(43, cellFlag ? SketchView.cellSize != smallest : 0);
}

HWND CreateStatusBar(HWND main) {
  return CreateStatusWindowA(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_TOP | CCS_NOMOVEY | SBARS_SIZEGRIP, "Ready",
                             main, 4059);
}

/* Width of a status bar part's text in the bar's font; 0 when empty. */
static int partWidth(HWND status, int part) {
  int n = LOWORD(SendMessageA(status, SB_GETTEXTLENGTHA, (WPARAM)part, 0));
  if (n == 0) return 0;
  char *buf = (char *)alc_e((size_t)n + 1, "statusbuffer");
  SendMessageA(status, SB_GETTEXTA, (WPARAM)part, (LPARAM)buf);
  HDC dc = GetDC(status);
  HFONT old = (HFONT)SelectObject(dc, (HFONT)SendMessageA(status, WM_GETFONT, 0, 0));
  SIZE sz = {0, 0};
  GetTextExtentPoint32A(dc, buf, n, &sz);
  SelectObject(dc, old);
  ReleaseDC(status, dc);
  free_e(buf, (size_t)n + 1);
  return sz.cx;
}

int SizeStatusBar(HWND status, HWND main, int width, int height) {
  RECT r;
  GetWindowRect(status, &r);
  int h = r.bottom - r.top;
  MoveWindow(status, 0, height - h, width, h, TRUE);
  int w1 = partWidth(status, 1), w2 = partWidth(status, 2);
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  if (GetWindowPlacement(main, &wp)) {
    RECT client;
    GetClientRect(main, &client);
    int right = client.right;
    if (wp.showCmd != SW_SHOWMAXIMIZED && !IsZoomed(main)) right -= GetSystemMetrics(SM_CYVSCROLL);
    statusEdges[2] = right - 2;
    statusEdges[1] = right - w2 - 8;
    statusEdges[0] = right - w2 - w1 - 14;
  }
  SendMessageA(status, SB_SETPARTS, 3, (LPARAM)statusEdges);
  return h;
}

void fSetStatusText(const char *text, int part) {
  if (!EditorWindows.status) return;
  SendMessageA(EditorWindows.status, SB_SETTEXTA, (WPARAM)part, (LPARAM)text);
  if (part > 0) {
    RECT rc;
    GetClientRect(EditorWindows.main, &rc);
    SizeStatusBar(EditorWindows.status, EditorWindows.main, rc.right, rc.bottom);
  }
}

void fShowCursorPosition(void) {
  char text[64];
  snprintf(text, sizeof text, "Col %d, Row %d", SketchView.cursorCol, SketchView.cursorRow);
  fSetStatusText(text, 1);
}
