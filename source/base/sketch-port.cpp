// sketch-port: the window requests of the sketchpad's rules, through the one port.
#include "sketch-port.h"

SketchPort sketchPort = {};

void SketchRepaint(void) {
  if (sketchPort.repaint) sketchPort.repaint();
}
void SketchRepaintNavigator(void) {
  if (sketchPort.repaintNavigator) sketchPort.repaintNavigator();
}
void SketchBeepSound(int kind) {
  if (sketchPort.beep) sketchPort.beep(kind);
}
int SketchAskYesNo(const char *question) { return sketchPort.askYesNo ? sketchPort.askYesNo(question) : 0; }
void SketchWaitCursor(int on) {
  if (sketchPort.waitCursor) sketchPort.waitCursor(on);
}
void SketchCaret(int show) {
  if (sketchPort.caret) sketchPort.caret(show);
}
void SketchFloatingStatus(int show) {
  if (sketchPort.floatingStatus) sketchPort.floatingStatus(show);
}
