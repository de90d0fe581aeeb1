// sketch-ui: the window requests of the sketchpad's rules, through hooks.
#include "sketch-ui.h"

// Passes each window request to a function pointer in one shared table, testing the pointer first.
// The table starts zeroed, so a request made before a hook is installed simply returns.
SketchUiHooks sketchUi = {};

void SketchRepaint(void) {
  if (sketchUi.repaint) sketchUi.repaint();
}
void SketchRepaintNavigator(void) {
  if (sketchUi.repaintNavigator) sketchUi.repaintNavigator();
}
void SketchBeepSound(int kind) {
  if (sketchUi.beep) sketchUi.beep(kind);
}
// Without a hook the answer is 0, the same as No.
int SketchAskYesNo(const char *question) { return sketchUi.askYesNo ? sketchUi.askYesNo(question) : 0; }
void SketchWaitCursor(int on) {
  if (sketchUi.waitCursor) sketchUi.waitCursor(on);
}
void SketchCaret(int show) {
  if (sketchUi.caret) sketchUi.caret(show);
}
void SketchFloatingStatus(int show) {
  if (sketchUi.floatingStatus) sketchUi.floatingStatus(show);
}
