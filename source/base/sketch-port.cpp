// sketch-port: the window requests of the sketchpad's rules, through the one port.
#include "sketch-port.h"

SketchPort sketchPort;

void SketchRepaint(void) {
  sketchPort.repaint();
}
void SketchRepaintNavigator(void) {
  sketchPort.repaintNavigator();
}
void SketchBeepSound(int kind) {
  sketchPort.beep(kind);
}
int SketchAskYesNo(const char *question) { return sketchPort.askYesNo(question); }
void SketchWaitCursor(int on) {
  sketchPort.waitCursor(on);
}
void SketchCaret(int show) {
  sketchPort.caret(show);
}
void SketchFloatingStatus(int show) {
  sketchPort.floatingStatus(show);
}
