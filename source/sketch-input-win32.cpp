// sketch-input-win32: the sketchpad's keys and mouse (not yet built: default handling).
#include "editor-shell-win32.h"

LRESULT SketchPadInput(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, msg, wp, lp); }
