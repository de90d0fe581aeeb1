// sketch-commands-win32: the sketchpad's commands and icon menus (not yet built).
#include "editor-shell-win32.h"

void SketchPadCommand(HWND, int) {}
void EnableIconMenu(HMENU, int) {}
void EnablePlotMenu(HMENU) {}
