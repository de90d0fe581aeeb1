// sketch-input-win32: the sketchpad's key and mouse messages turned into the rules of
// sketch-input (what those rules ask of the window goes through the sketchpad port), the
// mouse confinement, and a drawing's hold on the mouse across a focus change.
#include "editor-shell-win32.h"

#include <windowsx.h>

#include "display-modes.h"
#include "draw-tools.h"
#include "sketch-icons.h"
#include "sketch-input.h"
#include "sketch-port.h"

namespace {

POINT pointerInSketch(HWND w) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(w, &p);
  return p;
}

void onKeyDown(HWND w, WPARAM key) {
  const int shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_RETURN: {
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
  SketchPort &p = sketchPort;
  if (gained) {
    // Moves that queued while away would step the trace toward a stale position.
    MSG m;
    while (PeekMessageA(&m, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
    }
    p.pointerToCursor();
    ClipMouseToSketch(w, 1);
    SetCapture(w);
    p.hidePointer(1);
    DrawTool.traceShown = 1;
    InvalidateRect(w, nullptr, FALSE);
  } else {
    p.capture(0);
    ClipMouseToSketch(w, 0);
    p.hidePointer(0);
  }
}

LRESULT SketchPadInput(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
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
