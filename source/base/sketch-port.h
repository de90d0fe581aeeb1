// sketch-port: everything the sketchpad's portable rules (tools, traces, deletion, placing,
// keys and mouse, display modes, status text, scrolling) ask of the window around them, as
// one table of functions: the picture, the caret and the mouse pointer, the main window's
// toolbar and focus, the floating status popup, beeps, boxes and the annotation dialog.
// Its questions and status bar texts go through the shell's own doors (prompts,
// statusPort), as everyone's do. The Windows side installs its forms (sketch-port-win32)
// with every other port when the main window is made (InstallShellPorts), and takes them
// back when the sketchpad window is destroyed; until then, and in native tests unless they
// install a fake port, every member is its plain form (portNone): it does nothing and the
// annotation dialog is cancelled.
#ifndef NORVEL_SKETCH_PORT_H
#define NORVEL_SKETCH_PORT_H

#include "ports.h"

/* Beep kinds: the default beep, MB_OK and MB_ICONWARNING. */
enum SketchBeep { BEEP_DEFAULT = 0, BEEP_OK = 1, BEEP_WARNING = 2 };

struct SketchPort {
  /* The picture. */
  void (*repaint)(void) = portNone;                        // redraw the whole sketchpad
  void (*repaintNavigator)(void) = portNone;               // redraw the Sketch Navigator when it is open
  void (*scrollTo)(int horizontal, int thumb) = portNone;  // the scroll bar's message to a thumb position
  void (*scrollLines)(int vertical, int lines) = portNone; // scroll the view (lines < 0 up or left)
  /* Caret and mouse. */
  void (*caret)(int show) = portNone;           // the caret shown (1) or hidden (0)
  void (*placeCaret)(void) = portNone;          // caret to the cursor cell
  void (*cellCursor)(int mode) = portNone;      // 0 remember the mouse cursor and set the cell cursor, 2 restore it
  void (*hidePointer)(int hide) = portNone;     // mouse pointer hidden (1) or shown (0)
  void (*capture)(int on) = portNone;           // mouse capture for the sketchpad
  void (*clip)(int on) = portNone;              // ClipMouseToSketch
  void (*pointerToCursor)(void) = portNone;     // mouse pointer to the cursor cell's top-left corner
  void (*handCursor)(int on) = portNone;        // the panning hand (1) or the remembered cursor (0)
  void (*waitCursor)(int on) = portNone;        // hourglass on (1) and back (0), for every command
  /* The main window. */
  void (*focusMain)(void) = portNone;                      // keyboard focus to the main window
  void (*pressButton)(int button, int pressed) = portNone; // toolbar button pressed (1) or released (0)
  void (*buttonCommand)(int button) = portNone;            // the main window's command of a toolbar button
  void (*drawingToolsOff)(void) = portNone;                // the command of every pressed drawing tool button
  void (*rebuildToolbar)(int results) = portNone;          // the results (time navigation) or the design set
  void (*enableToolbar)(int file, int clipboard, int find, int drawing, int links, int up, int down, int cell) = portNone;
  void (*closeResultsDisplay)(void) = portNone;
  void (*iconCommand)(int command) = portNone;             // the sketchpad places icon command 4001..4010
  void (*popupMenu)(int menu, int x, int y) = portNone;    // POPMENU1..4 at pixel (x, y) of the sketchpad
  /* Status. */
  void (*showPosition)(void) = portNone;     // cursor position in the status bar
  void (*showResultTime)(void) = portNone;   // the current step's (or weather/WPC record's) date and time
  void (*statusText)(void) = portNone;       // rebuild the status text of the cursor cell
  void (*floatingStatusText)(const char *text, int somethingToShow) = portNone;  // the popup shows text, hides or stays
  void (*floatingStatus)(int show) = portNone;  // the floating status popup shown (1) or hidden (0)
  /* Sounds, questions, boxes, dialogs. */
  void (*beep)(int kind) = portNone;                 // SketchBeep
  void (*warning)(const char *text) = portNone;      // WARNING box
  void (*note)(const char *text) = portNone;         // NOTE box
  int (*noteDialog)(int number) = portNone;          // annotation dialog of note number (< 1: a new note); 1 when accepted
  void *window;                           // parent of the item dialogs (an HWND on Windows)
};
extern SketchPort sketchPort;

void SketchRepaint(void);
void SketchRepaintNavigator(void);
void SketchBeepSound(int kind);
/* A yes/no question through the shell's prompts: 1 on Yes. */
int SketchAskYesNo(const char *question);
/* The cursor cell's status text: into the status bar (part 0, when there is one) and the
 * floating popup. */
void PublishSketchStatus(const char *text, int somethingToShow);
void SketchWaitCursor(int on);
void SketchCaret(int show);
void SketchFloatingStatus(int show);

#endif
