// main-wnd-win32: the main window "NORVELW3": its window procedure (one small handler per
// message), creation and child layout, and the command dispatcher MainWndCommand, which
// runs the action the command table names for an id (editor-commands).
#include "editor-shell-win32.h"

#include <shlwapi.h>

#include <cstdio>
#include <cstring>

#include "chart-contam.h"
#include "display-modes.h"
#include "editor-commands.h"
#include "menu-state.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "error-trap.h"
#include "floating-status.h"
#include "chart-flow.h"
#include "ports-win32.h"
#include "program-config.h"
#include "recent-projects.h"
#include "result-kinds.h"
#include "run-command.h"
#include "show-message.h"
#include "sim-file.h"
#include "sim-sketch.h"
#include "sim-species.h"
#include "string-util.h"
#include "Utils.h"
#include "wind-pressures.h"
#include "wpc-read.h"
#include "wutils.h"

// Owns the main window's behaviour, from creating its children to passing on their messages.
// WM_COMMAND goes from MainWndProc to MainWndCommand, which looks up an action number and calls
// the matching entry of Handlers; service commands go on to functions registered by the Install
// calls in MainWndCreate. Size changes run through MainWndSize, which computes the layout, stores
// the visible part in SketchView and moves the sketchpad. The handlers share EditorWindows,
// SketchView and the view flags, and the trace bitmap is held and freed here.
static HBITMAP traceBitmap = nullptr;
HBITMAP TraceImageBitmap(void) { return traceBitmap; }

/* ---- Commands ---- */

typedef void (*CommandHandler)(HWND w, int id, int code);

static void redrawSketch() {
  if (EditorWindows.sketch) InvalidateRect(EditorWindows.sketch, nullptr, TRUE);
}

static void updateCellButtons() { EnableToolbarButtons(-1, -1, -1, -1, -1, -1, -1, 1); }

static void cmdService(HWND w, int id, int code) { RunCommandService(w, id, code); }
static void cmdNothing(HWND, int, int) {}
static void cmdRedraw(HWND, int, int) { redrawSketch(); }
// Leaving through WM_CLOSE makes the menu command pass the same running check and close query as
// the window's close button.
static void cmdExit(HWND w, int, int) { SendMessageA(w, WM_CLOSE, 0, 0); }

static void cmdOpenFile(HWND, int id, int) {
  char path[600], ext[16];
  if (!ExternalFileFor(id, path, (int)sizeof path, ext, (int)sizeof ext)) {
    ShowMessage(WARNING, "This project names no such file.", "");
    return;
  }
  // The path is checked against the extension expected for this command before anything is opened.
  // In the message, ext + 1 skips the leading dot, so \".txt\" reads \"txt\".
  if (!ExternalFileAllowed(path, ext)) {
    ShowMessage(WARNING, "Not opened: ", path, " is not a ", ext + 1, " file.", "");
    return;
  }
  // A result of the project's run (not the editor's own log): one run's, as in every view.
  bool result = false;
  // Id 4163 fails the loop condition at once, so its file never counts as a result.
  for (int i = 0; i < ResultFileKindCount && id != 4163; i++)
    result = result || EqualNoCase(ResultFileKinds[i].extension, ext);
  // A nonzero answer means the results are not settled, and the file stays closed.
  if (result && SettleProjectResults() != 0) return;
  OpenExternalFile(path);
}

static void cmdViewFlag(HWND w, int id, int) {
  // The flag is flipped in place through this pointer, so an id sent here must have a view flag.
  int16_t *flag = ViewFlagFor(id);
  *flag = !*flag;
  CheckMenuItem(GetMenu(w), (UINT)id, MF_BYCOMMAND | (*flag ? MF_CHECKED : MF_UNCHECKED));
  redrawSketch();
  if (EditorWindows.navigator) InvalidateRect(EditorWindows.navigator, nullptr, TRUE);
}

// Flips the flag and redraws as cmdViewFlag does, but leaves the menu's check mark alone.
static void cmdToggle(HWND, int id, int) {
  int16_t *flag = ViewFlagFor(id);
  *flag = !*flag;
  redrawSketch();
  if (EditorWindows.navigator) InvalidateRect(EditorWindows.navigator, nullptr, TRUE);
}

static void cmdFloatingStatus(HWND w, int, int) {
  // A reference, so the flip near the end writes the view flag itself.
  int16_t &on = viewFlags.floatingStatus;
  if (on) {
    if (EditorWindows.floatingStatus) DestroyWindow(EditorWindows.floatingStatus);
    EditorWindows.floatingStatus = nullptr;
  } else if (EditorWindows.sketch) {
    // The popup starts at one pixel square; FitFloatingStatus sizes it once there is text. The
    // sketchpad is its owner, which keeps it above the sketchpad.
    HWND f = CreateWindowExA(0, "tooltip", "", WS_POPUP | WS_BORDER, 1, 1, 1, 1, EditorWindows.sketch, nullptr,
                             EditorWindows.instance, nullptr);
    // A disabled window takes no mouse or keyboard input, so the popup cannot catch clicks meant
    // for the drawing.
    if (f) EnableWindow(f, FALSE);
    EditorWindows.floatingStatus = f;
    floatingStatus.hidden = 0;
    floatingStatus.text[0] = '\0';
  }
  on = !on;
  CheckMenuItem(GetMenu(w), 285, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  if (on) BuildSketchStatusText();
}

void FloatSketchStatus(const char *text, int somethingToShow) {
  HWND f = EditorWindows.floatingStatus;
  // StatusPublishAction makes the decision and the cases only carry it out. Visibility is asked
  // only of an existing window, so a missing popup counts as not visible.
  switch (StatusPublishAction(viewFlags.floatingStatus, f != nullptr, f && IsWindowVisible(f), somethingToShow, text)) {
    case STATUS_NOTHING: break;
    case STATUS_HIDE_FOR_GOOD:
      ShowWindow(f, SW_HIDE);
      // Unlike a plain hide, this leaves a lasting mark, which ShowFloatingStatus or a newly made
      // popup sets back to 0.
      floatingStatus.hidden = 1;
      break;
    case STATUS_HIDE: ShowWindow(f, SW_HIDE); break;
    case STATUS_REPAINT: InvalidateRect(f, nullptr, TRUE); break;
    case STATUS_SHOW:
      // The text is stored before fitting, because FitFloatingStatus is handed only the window.
      // Text longer than the buffer is cut.
      snprintf(floatingStatus.text, sizeof floatingStatus.text, "%s", text);
      FitFloatingStatus(f);
      // SW_SHOWNA shows the popup without activating it, so typing still goes where it did before.
      if (!IsWindowVisible(f)) ShowWindow(f, SW_SHOWNA);
      InvalidateRect(f, nullptr, TRUE);
      break;
  }
}

// Runs the layout again for the present client area. It serves changes such as a new cell size,
// for which Windows sends no WM_SIZE.
static void relayout(HWND w) {
  RECT rc;
  GetClientRect(w, &rc);
  MainWndSize(w, SIZE_RESTORED, rc.right, rc.bottom);
}

static void cmdCellSize(HWND w, int id, int) {
  // Ids 252 and 42 step up by one and any other id routed here steps down. The layout is redone
  // only when the size really changed, but the buttons are refreshed either way.
  if (fSetCellSize(id == 252 || id == 42 ? 1 : -1, 0)) {
    relayout(w);
    redrawSketch();
  }
  updateCellButtons();
  if (EditorWindows.navigator) InvalidateRect(EditorWindows.navigator, nullptr, TRUE);
}

static void cmdProgramOptions(HWND w, int, int) {
  HideFloatingStatus();
  if (ProgramOptionsSheet(w)) {
    static const int checked[] = {4088, 294, 40022, 40023, 40024, 40025, 40026};
    // The flags are reloaded first, since the loop below sets the check marks from them.
    ViewFlagsFromConfig();
    for (int id : checked)
      CheckMenuItem(GetMenu(w), (UINT)id, MF_BYCOMMAND | (*ViewFlagFor(id) ? MF_CHECKED : MF_UNCHECKED));
    relayout(w);
    redrawSketch();
    fShowCursorPosition();
    updateCellButtons();
  }
  ShowFloatingStatus();
}

static void cmdTraceAdd(HWND w, int, int) {
  char path[MAX_PATH] = "", title[512] = "";
  // Any answer but 2 leaves the present trace image as it is.
  if (OpenFileDialog(w, path, title, "BMP") != 2) return;
  // With LR_LOADFROMFILE the name is a file path, not a resource, and the two zeros keep the
  // image's own size.
  HBITMAP b = (HBITMAP)LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  if (!b) {
    ShowMessage(WARNING, "Could not load the image ", path, "");
    return;
  }
  // The old bitmap is freed only once the new one has loaded, so a failed load keeps the old
  // picture. Users of TraceImageBitmap must not delete the handle or keep it past a change of
  // image.
  if (traceBitmap) DeleteObject(traceBitmap);
  traceBitmap = b;
  BITMAP info;
  GetObjectA(b, sizeof info, &info);
  traceImage.loaded = 1;
  traceImage.width = info.bmWidth;
  traceImage.height = info.bmHeight;
  redrawSketch();
}

static void cmdTraceRemove(HWND, int, int) {
  if (traceBitmap) DeleteObject(traceBitmap);
  traceBitmap = nullptr;
  // Width and height keep their last values, so test loaded before using them.
  traceImage.loaded = 0;
  redrawSketch();
}

static void cmdTraceStep(HWND, int id, int) {
  if (TraceImageStep(&traceImage, id)) redrawSketch();
}

typedef HWND(WINAPI *HtmlHelpFn)(HWND, LPCSTR, UINT, DWORD_PTR);

/* HTML Help is loaded only when asked for: a machine without it still runs the editor. */
static HWND htmlHelp(HWND owner, UINT command, DWORD_PTR data) {
  // A static local is set once, so a failed load is not tried again until the next start.
  static HMODULE lib = LoadLibraryA("hhctrl.ocx");
  HtmlHelpFn fn = lib ? (HtmlHelpFn)(void *)GetProcAddress(lib, "HtmlHelpA") : nullptr;
  // Null covers a missing library, a missing function and a help window that did not open.
  return fn ? fn(owner, EditorPaths.helpFile, command, data) : nullptr;
}

void EditorHelpContext(HWND owner, int topic) {
  // A test's help hook replaces the real help window entirely.
  if (editorTestHooks && editorTestHooks->help) return editorTestHooks->help(owner, topic);
  // The result is dropped, so context help that cannot open stays silent, while cmdHelp shows a
  // warning.
  htmlHelp(owner, 0x000F /* HH_HELP_CONTEXT */, (DWORD_PTR)topic);
}

static void cmdHelp(HWND, int, int) {
  if (!htmlHelp(GetDesktopWindow(), 0x0001 /* HH_DISPLAY_TOC */, 0)) ShowMessage(WARNING, "Unable to activate help", "");
}

static void cmdAbout(HWND w, int, int) { EditorDialogBox(DLG_ABOUT, w, AboutDlgProc, 0); }

// The action number from CommandAction is the index, so the entries must stand in the order of the
// ACT_ values. The assertion below checks only their count; two swapped entries would still
// compile.
static const CommandHandler Handlers[ACT_COUNT] = {
    cmdService,      cmdNothing,      cmdOpenFile,       cmdExit,         cmdToggle,     cmdCellSize,
    cmdCellSize,     cmdViewFlag,     cmdFloatingStatus, cmdProgramOptions, cmdTraceAdd, cmdTraceRemove,
    cmdTraceStep,    cmdHelp,         cmdAbout,          cmdRedraw};
static_assert(sizeof Handlers / sizeof Handlers[0] == ACT_COUNT, "one handler per command action");

void MainWndCommand(HWND w, int id, HWND, int code) {
  // The action is looked up by the id as received, but the hook and the handler get
  // ButtonCommand(id), so handlers compare against that value.
  int action = CommandAction(id);
  if (action < 0) return;  // not a command of the table
  // The test hook comes before the engine check, so it sees commands during a run as well. A
  // nonzero answer ends the command here.
  if (editorTestHooks && editorTestHooks->command && editorTestHooks->command(ButtonCommand(id))) return;
  // While the engine runs nothing may change or save the project it reads.
  if (!SimCommandAllowed()) {
    MessageBeep(MB_OK);
    return;
  }
  Handlers[action](w, ButtonCommand(id), code);
}

/* ---- Creation and layout ---- */

int MainWndCreate(HWND w, LPCREATESTRUCT) {
  // CreateWindowExA has not returned yet, so InitInstance does not have the handle, while the
  // calls below may already need it.
  EditorWindows.main = w;
  SketchView.cursorRow = SketchView.cursorCol = 1;
  EditorWindows.toolbar = CreateMainToolbar(w);
  EditorWindows.status = CreateStatusBar(w);
  RECT rc;
  GetClientRect(w, &rc);
  int th = EditorWindows.toolbar ? ToolbarHeight(EditorWindows.toolbar, w) : 0;
  RECT sr = {0, 0, 0, 0};
  if (EditorWindows.status) GetWindowRect(EditorWindows.status, &sr);
  // Every port before the sketchpad: its window messages reach them from its creation on.
  InstallShellPorts();
  // This position lasts only until MainWndSize moves the sketchpad. For a child window the menu
  // argument carries its id, here 4.
  EditorWindows.sketch = CreateWindowExA(WS_EX_CLIENTEDGE, "SketchPadWindow", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                         0, th, rc.right, rc.bottom - (sr.bottom - sr.top), w, (HMENU)4,
                                         EditorWindows.instance, nullptr);
  // These calls register the command services, so they must come before the loop below sends
  // commands.
  InstallProjectCommands(w);
  InstallSaveOldCommands();
  InstallSketchTools(w);
  InstallDeleteDialogs(w);
  InstallLibraryManager(w);
  InstallItemDialogs(w);
  InstallAfeDialogs();
  InstallCseDialogs();
  InstallCheckCommands();
  InstallRunCommands();
  InstallRunSheet();
  InstallFindCommands();
  InstallSketchWholeTools();
  InstallProjectOptions();
  InstallFindReplace();
  InstallModeCommands();
  InstallWindPressures();
  InstallResultCommands();
  InstallResultCharts();
  InstallAirflowChart();
  InstallWeatherSheet();
  InstallDuctNetwork();
  InstallExposureChart();
  InstallAhsDialogs();
  InstallCtrlNodeDialogs();
  InstallCtrlSuperDialogs();
  InstallReportCommands();
  InstallCtmChart();
  // The view flags that the configuration turned on go through their commands, which also
  // set the menu check marks.
  static const int flagCommands[] = {285, 4088, 294, 40022, 40023, 40024, 40025, 40026};
  for (int id : flagCommands) {
    int16_t *flag = ViewFlagFor(id);
    // The commands flip their flag, so a flag that is on is first cleared: 1 becomes 0, and the
    // command makes it 1 again and does the rest of its work. Without the clearing, the command
    // would turn the view off.
    if (*flag) {
      *flag = 0;
      SendMessageA(w, WM_COMMAND, (WPARAM)id, 0);
    }
  }
  // The older-version writers are reached by their commands only.
  HMENU file = GetSubMenu(GetMenu(w), 0);
  // Removing item 5 moves the later File items up by one. onInitMenu counts on this when it looks
  // for the recent projects at position 9.
  if (file) DeleteMenu(file, 5, MF_BYPOSITION);
  return 1;
}

void MainWndSize(HWND w, int, int width, int height) {
  SketchLayoutIn in;
  in.clientW = width;
  in.clientH = height;
  // A bar that is missing or hidden takes no height, so the sketchpad gets its room.
  in.toolbarH = EditorWindows.toolbar && IsWindowVisible(EditorWindows.toolbar) ? ToolbarHeight(EditorWindows.toolbar, w) : 0;
  // SizeStatusBar both places the bar for the new width and returns its height.
  in.statusH = EditorWindows.status && IsWindowVisible(EditorWindows.status)
                   ? SizeStatusBar(EditorWindows.status, w, width, height)
                   : 0;
  in.cell = SketchView.cellSize;
  in.rows = SketchView.rows;
  in.cols = SketchView.cols;
  in.vscrollW = GetSystemMetrics(SM_CXVSCROLL);
  in.hscrollH = GetSystemMetrics(SM_CYHSCROLL);
  in.cursorRow = SketchView.cursorRow;
  in.cursorCol = SketchView.cursorCol;
  SketchLayoutOut out = MainWndLayout(in);
  // The layout may scroll the view, so the top row and left column are stored along with the
  // visible counts before the sketchpad is told.
  SketchView.visRows = out.visRows;
  SketchView.visCols = out.visCols;
  SketchView.topRow = out.topRow;
  SketchView.leftCol = out.leftCol;
  if (EditorWindows.sketch) {
    MoveWindow(EditorWindows.sketch, out.x, out.y, out.w, out.h, TRUE);
    // MoveWindow brings a WM_SIZE only when the size changes. After a change of cell size the
    // window may stay the same, so the message is sent directly.
    SendMessageA(EditorWindows.sketch, WM_SIZE, SIZE_RESTORED, MAKELPARAM(out.w, out.h));
  }
}

/* ---- Messages ---- */

/* The "Recent Projects" submenu (File item 9 once the older-version popup is gone), newest
 * first, each path shortened to 250 pixels. */
static int fileExists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

/* Every mark and grey state of the main menu, decided by menu-state each time it opens. */
static void applyMenuState(HMENU menu) {
  MenuFacts facts{EditorWindows.resultsDisplay != nullptr, EditorWindows.navigator != nullptr, WpcDataLoaded(),
                  fileExists};
  for (const MenuItemState &i : MainMenuRules(facts)) {
    // A negative value means the rule has no say on that half of the item, and its state is left
    // alone.
    if (i.enabled >= 0) EnableMenuItem(menu, (UINT)i.id, MF_BYCOMMAND | (i.enabled ? MF_ENABLED : MF_GRAYED));
    if (i.checked >= 0) CheckMenuItem(menu, (UINT)i.id, MF_BYCOMMAND | (i.checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

static void onInitMenu(HWND w, HMENU menu) {
  // Only the window's own menu bar is updated. The View popup tracked by onRightButton arrives
  // with a different handle and returns here.
  if (menu != GetMenu(w)) return;
  applyMenuState(menu);
  HMENU file = GetSubMenu(menu, 0);
  HMENU recent = file ? GetSubMenu(file, 9) : nullptr;
  if (!recent) return;
  while (GetMenuItemCount(recent) > 0) DeleteMenu(recent, 0, MF_BYPOSITION);
  if (recentProjects.count == 0) {
    AppendMenuA(recent, MF_STRING, RECENT_NONE_ID, "none");
    return;
  }
  HDC dc = GetDC(w);
  for (int pos = 0; pos < recentProjects.count; pos++) {
    // The command id carries the storage slot k, not the menu position, so the chosen path can be
    // found whatever order the menu shows.
    int k = RecentMenuSlot(pos);
    char shortPath[RECENT_PATHLEN], text[RECENT_PATHLEN + 8];
    // PathCompactPathA shortens its argument in place, so it works on a copy and the stored path
    // stays whole.
    snprintf(shortPath, sizeof shortPath, "%s", recentProjects.slot[k]);
    PathCompactPathA(dc, shortPath, 250);
    RecentMenuText(pos, shortPath, text, (int)sizeof text);
    AppendMenuA(recent, MF_STRING, (UINT_PTR)(RECENT_FIRST_ID + k), text);
  }
  ReleaseDC(w, dc);
}

static LRESULT onNotify(HWND, LPARAM lp) {
  NMHDR *h = (NMHDR *)lp;
  // The tooltip text is the string resource whose number equals the button's command id, so each
  // toolbar button needs such a string. The tooltip control asks in the A or W form, and both are
  // answered.
  if (h->code == TTN_NEEDTEXTA) {
    NMTTDISPINFOA *t = (NMTTDISPINFOA *)lp;
    t->hinst = EditorWindows.instance;
    t->lpszText = MAKEINTRESOURCEA(h->idFrom);
  } else if (h->code == TTN_NEEDTEXTW) {
    NMTTDISPINFOW *t = (NMTTDISPINFOW *)lp;
    t->hinst = EditorWindows.instance;
    t->lpszText = MAKEINTRESOURCEW(h->idFrom);
  }
  return 0;
}

static void onWheel(WPARAM wp) {
  if (!EditorWindows.sketch) return;
  // Only the sign of the wheel's movement counts: a delta of 240 with Ctrl held sends one
  // SB_LINERIGHT, the same as 120. Ctrl chooses sideways scrolling and Shift chooses pages over
  // lines.
  bool forward = GET_WHEEL_DELTA_WPARAM(wp) > 0;
  WORD keys = GET_KEYSTATE_WPARAM(wp);
  bool shift = keys & MK_SHIFT, ctrl = keys & MK_CONTROL;
  UINT msg = ctrl ? WM_HSCROLL : WM_VSCROLL;
  int code;
  if (ctrl)
    code = shift ? (forward ? SB_PAGERIGHT : SB_PAGELEFT) : (forward ? SB_LINERIGHT : SB_LINELEFT);
  else
    code = shift ? (forward ? SB_PAGEUP : SB_PAGEDOWN) : (forward ? SB_LINEUP : SB_LINEDOWN);
  SendMessageA(EditorWindows.sketch, msg, (WPARAM)code, 0);
}

static void onRightButton(HWND w, LPARAM lp) {
  HMENU view = GetSubMenu(GetMenu(w), 2);
  if (!view || SimRunning) {
    MessageBeep(MB_OK);
    return;
  }
  // The casts keep the sign of the coordinates, which LOWORD and HIWORD alone would lose.
  POINT p = {(short)LOWORD(lp), (short)HIWORD(lp)};
  // TrackPopupMenu wants screen coordinates. The chosen item comes back to this window as an
  // ordinary WM_COMMAND.
  ClientToScreen(w, &p);
  TrackPopupMenu(view, TPM_LEFTBUTTON, p.x, p.y, 0, w, nullptr);
}

LRESULT CALLBACK MainWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Returning -1 makes CreateWindowExA destroy the window and return null, which ends the start
    // in InitInstance.
    case WM_CREATE: return MainWndCreate(w, (LPCREATESTRUCT)lp) ? 0 : -1;
    case WM_DESTROY:
      ProjectWindowDestroyed();
      if (editorLog) fclose(editorLog);
      // errLogFile points at this variable, so after the close it must read null rather than a
      // closed stream.
      editorLog = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      if (SimRunning) {  // the engine's end is watched by this window
        MessageBeep(MB_OK);
        return 0;
      }
      // The default handling would destroy the window at once. Returning here leaves that decision
      // to ProjectCloseQuery.
      return ProjectCloseQuery(w, false);
    // This result is the answer to Windows: zero refuses the end of the session.
    case WM_QUERYENDSESSION: return ProjectCloseQuery(w, true);
    case WM_MOVE:
      if (EditorWindows.floatingStatus) InvalidateRect(EditorWindows.floatingStatus, nullptr, TRUE);
      return 0;
    case WM_SIZE: MainWndSize(w, (int)wp, LOWORD(lp), HIWORD(lp)); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      // The window class has no background brush, so the area around the children is filled here.
      FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
      EndPaint(w, &ps);
      return 0;
    }
    case WM_SETFOCUS:
      // A thread has one caret at most, so it is made on gaining the focus and given up on losing
      // it.
      CreateSketchCaret();
      SketchDrawingFocus(EditorWindows.sketch, 1);
      return 0;
    case WM_KILLFOCUS:
      DestroySketchCaret();
      SketchDrawingFocus(EditorWindows.sketch, 0);
      return 0;
    case WM_NOTIFY: return onNotify(w, lp);
    case WM_INITMENU: onInitMenu(w, (HMENU)wp); return 0;
    case WM_INITMENUPOPUP:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP: DrawIconMenuMessage(msg, wp); return 0;
    case WM_HELP: EditorHelpContext(w, 205); return TRUE;
    case WM_KEYDOWN:
      // The keyboard focus is on the main window, so keys are handed on to the sketchpad.
      if (EditorWindows.sketch) SendMessageA(EditorWindows.sketch, msg, wp, lp);
      return 0;
    case WM_COMMAND: MainWndCommand(w, LOWORD(wp), (HWND)lp, HIWORD(wp)); return 0;
    case WM_RBUTTONDOWN: onRightButton(w, lp); return 0;
    case WM_MOUSEWHEEL: onWheel(wp); return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}
