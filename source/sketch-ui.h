// sketch-ui: what the sketchpad's portable rules (tools, traces, deletion, placing, input)
// ask of the window around them: a repaint, a beep, a yes/no question, the wait cursor, the
// caret, the floating status popup.
// The sketchpad window installs the Windows forms at creation; until then, and in native
// tests, repaints and beeps do nothing and questions answer no (tests install their own).
#ifndef NORVEL_SKETCH_UI_H
#define NORVEL_SKETCH_UI_H

/* Beep kinds: the default beep, MB_OK and MB_ICONWARNING. */
enum SketchBeep { BEEP_DEFAULT = 0, BEEP_OK = 1, BEEP_WARNING = 2 };

struct SketchUiHooks {
  void (*repaint)(void);            // redraw the whole sketchpad
  void (*repaintNavigator)(void);   // redraw the Sketch Navigator when it is open
  void (*beep)(int kind);           // SketchBeep
  int (*askYesNo)(const char *question);  // 1 on Yes; the floating status is hidden around it
  void (*waitCursor)(int on);       // hourglass on (1) and back (0)
  void (*caret)(int show);          // the sketchpad's caret shown (1) or hidden (0)
  void (*floatingStatus)(int show); // the floating status popup shown (1) or hidden (0)
};
extern SketchUiHooks sketchUi;

void SketchRepaint(void);
void SketchRepaintNavigator(void);
void SketchBeepSound(int kind);
int SketchAskYesNo(const char *question);
void SketchWaitCursor(int on);
void SketchCaret(int show);
void SketchFloatingStatus(int show);

#endif
