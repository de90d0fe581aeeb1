// display-modes-win32: what the display modes and the status text do to the main window:
// the toolbar's button sets and groups, switching the drawing tools off through their
// pressed buttons, repainting, and the status bar and popup that show the status text.
#include "display-modes.h"

#include "editor-shell-win32.h"
#include "sketch-status.h"

namespace {

void rebuildToolbar(int results) {
  HWND main = EditorWindows.main;
  if (!main) return;
  EditorWindows.toolbar = RebuildToolbar(main, results);
  RECT rc;
  GetClientRect(main, &rc);
  MainWndSize(main, SIZE_RESTORED, rc.right, rc.bottom);
}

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

void redraw() {
  if (EditorWindows.sketch) InvalidateRect(EditorWindows.sketch, nullptr, TRUE);
  if (EditorWindows.navigator) InvalidateRect(EditorWindows.navigator, nullptr, TRUE);
}

void closeResultsDisplay() {
  if (!EditorWindows.resultsDisplay) return;
  DestroyWindow(EditorWindows.resultsDisplay);
  EditorWindows.resultsDisplay = nullptr;
}

}  // namespace

void InstallDisplayModeWindows(void) {
  displayModeUi.rebuildToolbar = rebuildToolbar;
  displayModeUi.enableToolbar = EnableToolbarButtons;
  displayModeUi.drawingToolsOff = drawingToolsOff;
  displayModeUi.redraw = redraw;
  displayModeUi.showCursorPosition = fShowCursorPosition;
  displayModeUi.closeResultsDisplay = closeResultsDisplay;
  SketchStatusPublish = PublishSketchStatus;
  InstallModeCommands();
}
