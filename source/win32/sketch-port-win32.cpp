// sketch-port-win32: the Windows form of the sketchpad port, what the portable sketch rules
// ask of the windows around them: repaints, scrolling, the caret and the mouse pointer,
// the main window's toolbar, status bar and focus, the floating status popup, beeps,
// questions, boxes, the context menus and the annotation dialog. Installed once, when the
// sketchpad window is created, and taken back when it is destroyed.
#include "editor-shell-win32.h"

#include "display-modes.h"
#include "show-message.h"
#include "sketch-port.h"
#include "sketch-status.h"
#include "ports-win32.h"

namespace {

HWND pad() { return EditorWindows.sketch; }

void padMessage(UINT msg, WPARAM wp) {
  if (pad()) SendMessageA(pad(), msg, wp, 0);
}

POINT cursorCellPixel() {
  const SketchViewT &v = SketchView;
  POINT p = {(v.cursorCol - v.leftCol) * v.cellSize, (v.cursorRow - v.topRow) * v.cellSize};
  return p;
}

/* ---- the picture ---- */

void repaint() {
  if (pad()) InvalidateRect(pad(), nullptr, FALSE);
}
void repaintNavigator() {
  if (EditorWindows.navigator) InvalidateRect(EditorWindows.navigator, nullptr, TRUE);
}
void scrollTo(int horizontal, int thumb) {
  if (pad()) SendMessageA(pad(), horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, thumb), 0);
}
void scrollLines(int vertical, int lines) {
  const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  const WPARAM code = lines > 0 ? SB_LINEDOWN : SB_LINEUP;  // SB_LINERIGHT, SB_LINELEFT
  for (int i = lines > 0 ? lines : -lines; i > 0; i--) SendMessageA(pad(), msg, code, 0);
}

/* ---- caret and mouse ---- */

void caret(int show) { padMessage(WM_USER + 7, (WPARAM)show); }
void placeCaret() {
  POINT p = cursorCellPixel();
  padMessage(WM_USER + 6, MAKEWPARAM(p.y, p.x));
}
void cellCursor(int mode) { padMessage(WM_USER + 4, (WPARAM)mode); }

void hidePointer(int hide) {
  // The show count nests; hiding goes below -1 and showing back to 0 or more, whatever
  // other code did to it meanwhile.
  if (hide)
    while (ShowCursor(FALSE) >= -1) {
    }
  else
    while (ShowCursor(TRUE) < 0) {
    }
}

void capture(int on) {
  if (on)
    SetCapture(pad());
  else if (GetCapture() == pad())
    ReleaseCapture();
}

void clip(int on) { ClipMouseToSketch(pad(), on); }

void pointerToCursor() {
  POINT p = cursorCellPixel();
  ClientToScreen(pad(), &p);
  SetCursorPos(p.x, p.y);
}

HCURSOR savedCursor;
void handCursor(int on) {
  if (on) {
    savedCursor = GetCursor();
    SetCursor(LoadCursor(nullptr, IDC_HAND));
  } else {
    SetCursor(savedCursor ? savedCursor : LoadCursor(nullptr, IDC_ARROW));
  }
}

void waitCursor(int on) {
  static HCURSOR before = nullptr;
  if (on)
    before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  else
    SetCursor(before ? before : LoadCursor(nullptr, IDC_ARROW));
}

/* ---- the main window ---- */

void focusMain() { SetFocus(EditorWindows.main); }

void pressButton(int button, int pressed) {
  if (EditorWindows.toolbar) SendMessageA(EditorWindows.toolbar, TB_CHECKBUTTON, (WPARAM)button, MAKELONG(pressed != 0, 0));
}
void buttonCommand(int button) { SendMessageA(EditorWindows.main, WM_COMMAND, (WPARAM)button, 0); }

/* Toolbar buttons of the drawing tools and the commands that switch them. */
const struct {
  int button, command;
} ToolButtons[] = {{8, 4011}, {9, 4012}, {10, 4015}, {11, 4014}, {13, 4099}, {12, 4097}};

void drawingToolsOff() {
  if (!EditorWindows.toolbar) return;
  for (const auto &t : ToolButtons)
    if (SendMessageA(EditorWindows.toolbar, TB_ISBUTTONCHECKED, (WPARAM)t.button, 0))
      SendMessageA(EditorWindows.main, WM_COMMAND, (WPARAM)t.command, 0);
}

void rebuildToolbar(int results) {
  HWND main = EditorWindows.main;
  if (!main) return;
  EditorWindows.toolbar = RebuildToolbar(main, results);
  RECT rc;
  GetClientRect(main, &rc);
  MainWndSize(main, SIZE_RESTORED, rc.right, rc.bottom);
}

void closeResultsDisplay() {
  if (!EditorWindows.resultsDisplay) return;
  DestroyWindow(EditorWindows.resultsDisplay);
  EditorWindows.resultsDisplay = nullptr;
}

void iconCommand(int command) { padMessage(WM_COMMAND, (WPARAM)command); }

void popupMenu(int n, int x, int y) {
  HMENU menu = SketchPopupMenu(n);
  if (!menu) {
    MessageBeep(MB_OK);
    return;
  }
  if (n == 1) EnableIconMenu(menu, 1);
  if (n == 3) EnablePlotMenu(menu);
  POINT p = {x, y};
  ClientToScreen(pad(), &p);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, pad(), nullptr);
  if (n == 1)
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; i--) EnableMenuItem(menu, (UINT)i, MF_BYPOSITION | MF_ENABLED);
}

/* ---- status ---- */

void statusText() { BuildSketchStatusText(); }
void floatingStatusShown(int show) {
  if (show)
    ShowFloatingStatus();
  else
    HideFloatingStatus();
}

/* ---- sounds, questions, boxes, dialogs ---- */

void beep(int kind) { MessageBeep(kind == BEEP_OK ? MB_OK : kind == BEEP_WARNING ? MB_ICONWARNING : 0xFFFFFFFF); }
void warning(const char *text) { ShowMessage(1, text, ""); }
void note(const char *text) { ShowMessage(0, text, ""); }

/* The annotation dialog of the note in the cursor cell (a new one when it has no number). */
int noteDialog(int number) { return number < 1 ? NewNoteAtCursor(EditorWindows.main) : EditNote(EditorWindows.main, number); }

}  // namespace

SketchPort SketchPadPort(void) {
  SketchPort p;
  p.repaint = repaint;
  p.repaintNavigator = repaintNavigator;
  p.scrollTo = scrollTo;
  p.scrollLines = scrollLines;
  p.caret = caret;
  p.placeCaret = placeCaret;
  p.cellCursor = cellCursor;
  p.hidePointer = hidePointer;
  p.capture = capture;
  p.clip = clip;
  p.pointerToCursor = pointerToCursor;
  p.handCursor = handCursor;
  p.waitCursor = waitCursor;
  p.focusMain = focusMain;
  p.pressButton = pressButton;
  p.buttonCommand = buttonCommand;
  p.drawingToolsOff = drawingToolsOff;
  p.rebuildToolbar = rebuildToolbar;
  p.enableToolbar = EnableToolbarButtons;
  p.closeResultsDisplay = closeResultsDisplay;
  p.iconCommand = iconCommand;
  p.popupMenu = popupMenu;
  p.showPosition = fShowCursorPosition;
  p.showResultTime = ShowStepOrRecordTime;
  p.statusText = statusText;
  p.floatingStatusText = FloatSketchStatus;
  p.floatingStatus = floatingStatusShown;
  p.beep = beep;
  p.warning = warning;
  p.note = note;
  p.noteDialog = noteDialog;
  p.window = EditorWindows.main;
  return p;
}

void RemoveSketchPort(void) { sketchPort = SketchPort{}; }
