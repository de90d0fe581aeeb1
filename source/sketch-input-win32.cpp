// sketch-input-win32: the sketchpad's key and mouse messages turned into the rules of
// sketch-input, and what those rules ask of the window: the mouse pointer, capture and
// confinement, the caret, the status bar, scrolling, the context menus and boxes.
#include "editor-shell-win32.h"

#include <windowsx.h>

#include "display-modes.h"
#include "draw-tools.h"
#include "show-message.h"
#include "sketch-icons.h"
#include "sketch-input.h"

namespace {

// Connects the sketchpad window to the drawing rules in both directions. SketchPadInput decodes
// keys and mouse messages into calls on those rules, and the rules act on the window through the
// function table that installUi fills. Both public message entries install the table before using
// it. While something is being drawn, SketchDrawingFocus takes and gives up capture, confinement
// and the hidden pointer together as the focus changes.
HWND sketchWindow() { return EditorWindows.sketch; }

// Gives the cell's top left corner in client pixels: column 12 with leftCol 10 and 16-pixel cells
// is x = 32. A cursor scrolled out to the left or top gives negative values.
POINT cursorCellPixel() {
  const SketchViewT &v = SketchView;
  POINT p = {(v.cursorCol - v.leftCol) * v.cellSize, (v.cursorRow - v.topRow) * v.cellSize};
  return p;
}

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

// Releases only a capture the sketchpad itself holds, so another window's capture is left alone.
void capture(int on) {
  if (on)
    SetCapture(sketchWindow());
  else if (GetCapture() == sketchWindow())
    ReleaseCapture();
}

void clip(int on) { ClipMouseToSketch(sketchWindow(), on); }

void pointerToCursor() {
  POINT p = cursorCellPixel();
  ClientToScreen(sketchWindow(), &p);
  SetCursorPos(p.x, p.y);
}

void placeCaret() {
  POINT p = cursorCellPixel();
  // The row pixel travels in the low word and the column pixel in the high word; the receiver has
  // to unpack them in that order.
  SendMessageA(sketchWindow(), WM_USER + 6, MAKEWPARAM(p.y, p.x), 0);
}

void showPosition() { fShowCursorPosition(); }
void statusText() { BuildSketchStatusText(); }

// Sends one message per line, with the sign giving the direction: -3 sends three line-up messages
// and 0 sends none.
void scrollLines(int vertical, int lines) {
  const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  const WPARAM code = lines > 0 ? SB_LINEDOWN : SB_LINEUP;  // SB_LINERIGHT, SB_LINELEFT
  for (int i = lines > 0 ? lines : -lines; i > 0; i--) SendMessageA(sketchWindow(), msg, code, 0);
}

// Holds the pointer to put back. Calls must alternate, since a second on without an off would save
// the hand itself.
HCURSOR savedCursor;
void handCursor(int on) {
  if (on) {
    savedCursor = GetCursor();
    SetCursor(LoadCursor(nullptr, IDC_HAND));
  } else {
    SetCursor(savedCursor ? savedCursor : LoadCursor(nullptr, IDC_ARROW));
  }
}

void focusMain() { SetFocus(EditorWindows.main); }
void toolButton(int button) { SendMessageA(EditorWindows.main, WM_COMMAND, (WPARAM)button, 0); }

void popupMenu(int n, int x, int y) {
  HMENU menu = SketchPopupMenu(n);
  if (!menu) {
    MessageBeep(MB_OK);
    return;
  }
  if (n == 1) EnableIconMenu(menu, 1);
  if (n == 3) EnablePlotMenu(menu);
  POINT p = {x, y};
  ClientToScreen(sketchWindow(), &p);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, sketchWindow(), nullptr);
  // Enables every item again once the menu has closed, so greying done for one opening does not
  // carry over to the next.
  if (n == 1)
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; i--) EnableMenuItem(menu, (UINT)i, MF_BYPOSITION | MF_ENABLED);
}

void warning(const char *text) { ShowMessage(1, text, ""); }
void note(const char *text) { ShowMessage(0, text, ""); }

/* The annotation dialog of the note in the cursor cell (a new one when it has no number). */
int noteDialog(int number) { return number < 1 ? NewNoteAtCursor(EditorWindows.main) : EditNote(EditorWindows.main, number); }

void installUi() {
  SketchInputUi &u = sketchInputUi;
  // A filled capture entry marks the table as installed. The main window handle is stored only on
  // that first pass, so the window must exist by then.
  if (u.capture) return;
  u.hidePointer = hidePointer;
  u.capture = capture;
  u.clip = clip;
  u.pointerToCursor = pointerToCursor;
  u.placeCaret = placeCaret;
  u.showPosition = showPosition;
  u.statusText = statusText;
  u.scrollLines = scrollLines;
  u.handCursor = handCursor;
  u.focusMain = focusMain;
  u.toolButton = toolButton;
  u.popupMenu = popupMenu;
  u.warning = warning;
  u.note = note;
  u.noteDialog = noteDialog;
  u.window = EditorWindows.main;
}

POINT pointerInSketch(HWND w) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(w, &p);
  return p;
}

void onKeyDown(HWND w, WPARAM key) {
  // The high bit of GetKeyState marks a held key, which makes the returned short negative.
  const int shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_RETURN: {
      // A key message carries no mouse position, so the pointer is queried here.
      POINT p = pointerInSketch(w);
      SketchEnterKey(p.x, p.y);
      break;
    }
    case VK_ESCAPE: {
      POINT p = pointerInSketch(w);
      SketchEscKey(p.x, p.y);
      break;
    }
    case VK_APPS: SketchAppsKey(); break;
    case VK_UP: SketchArrowKey(DIR_UP, shift, ctrl); break;
    case VK_RIGHT: SketchArrowKey(DIR_RIGHT, shift, ctrl); break;
    case VK_DOWN: SketchArrowKey(DIR_DOWN, shift, ctrl); break;
    case VK_LEFT: SketchArrowKey(DIR_LEFT, shift, ctrl); break;
  }
}

}  // namespace

// ClipCursor works in screen coordinates, so the client rectangle is mapped first, then shrunk by
// one cell on each side. With 16-pixel cells, screen x from 100 to 900 becomes 116 to 884.
void ClipMouseToSketch(HWND w, int on) {
  if (!on || !w) {
    ClipCursor(nullptr);
    return;
  }
  RECT r;
  GetClientRect(w, &r);
  MapWindowPoints(w, nullptr, (POINT *)&r, 2);
  const int s = SketchView.cellSize;
  InflateRect(&r, -s, -s);
  ClipCursor(&r);
}

void SketchDrawingFocus(HWND w, int gained) {
  if (!DrawTool.drawing) return;
  installUi();
  if (gained) {
    // Moves that queued while away would step the trace toward a stale position.
    MSG m;
    while (PeekMessageA(&m, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
    }
    pointerToCursor();
    ClipMouseToSketch(w, 1);
    SetCapture(w);
    hidePointer(1);
    DrawTool.traceShown = 1;
    InvalidateRect(w, nullptr, FALSE);
  } else {
    // Undoes what gaining the focus set up; the hidden pointer must be shown again or it would
    // stay invisible over other windows of this thread.
    capture(0);
    ClipMouseToSketch(w, 0);
    hidePointer(0);
  }
}

LRESULT SketchPadInput(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  installUi();
  // The signed macros matter: with the mouse captured, positions left of or above the window are
  // negative.
  const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  switch (msg) {
    case WM_KEYDOWN: onKeyDown(w, wp); return 0;
    case WM_MOUSEMOVE: SketchMouseMove(x, y, (wp & MK_MBUTTON) != 0); return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN: SketchButtonDown(x, y); return 0;
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: SketchDoubleClick(); return 0;
    case WM_RBUTTONDOWN: SketchRightButton(x, y); return 0;
    case WM_USER: SketchCursorStep(LOBYTE(LOWORD(wp)), LOWORD(lp)); return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}
