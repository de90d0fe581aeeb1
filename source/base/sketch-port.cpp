// sketch-port: the window requests of the sketchpad's rules, through the one port.
#include "sketch-port.h"

// Holds the one table of window functions and forwards requests through it at call time, so
// functions installed later take effect without changes to callers.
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
int SketchAskYesNo(const char *question) { return prompts.ask(ASK_YES_NO, question); }
void PublishSketchStatus(const char *text, int somethingToShow) {
  // An empty text leaves the status bar as it was, but still reaches the popup, which takes its
  // own decision from somethingToShow.
  if (text[0]) statusPort.text(0, text);
  sketchPort.floatingStatusText(text, somethingToShow);
}
void SketchWaitCursor(int on) {
  sketchPort.waitCursor(on);
}
void SketchCaret(int show) {
  sketchPort.caret(show);
}
void SketchFloatingStatus(int show) {
  sketchPort.floatingStatus(show);
}
