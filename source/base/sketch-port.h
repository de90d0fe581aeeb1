// sketch-port: everything the sketchpad's portable rules (tools, traces, deletion, placing,
// keys and mouse, display modes, status text, scrolling) ask of the window around them, as
// one table of functions: the picture, the caret and the mouse pointer, the main window's
// toolbar, status bar and focus, the floating status popup, beeps, questions, boxes and
// the annotation dialog. The Windows side installs its forms once, when the sketchpad
// window is created (sketch-port-win32); until then, and in native tests unless they
// install a fake port, every request does nothing, questions answer no and the annotation
// dialog is cancelled.
#ifndef NORVEL_SKETCH_PORT_H
#define NORVEL_SKETCH_PORT_H

/* Beep kinds: the default beep, MB_OK and MB_ICONWARNING. */
enum SketchBeep { BEEP_DEFAULT = 0, BEEP_OK = 1, BEEP_WARNING = 2 };

struct SketchPort {
  /* The picture. */
  void (*repaint)(void);                        // redraw the whole sketchpad
  void (*repaintNavigator)(void);               // redraw the Sketch Navigator when it is open
  void (*scrollTo)(int horizontal, int thumb);  // the scroll bar's message to a thumb position
  void (*scrollLines)(int vertical, int lines); // scroll the view (lines < 0 up or left)
  /* Caret and mouse. */
  void (*caret)(int show);           // the caret shown (1) or hidden (0)
  void (*placeCaret)(void);          // caret to the cursor cell
  void (*cellCursor)(int mode);      // 0 remember the mouse cursor and set the cell cursor, 2 restore it
  void (*hidePointer)(int hide);     // mouse pointer hidden (1) or shown (0)
  void (*capture)(int on);           // mouse capture for the sketchpad
  void (*clip)(int on);              // ClipMouseToSketch
  void (*pointerToCursor)(void);     // mouse pointer to the cursor cell's top-left corner
  void (*handCursor)(int on);        // the panning hand (1) or the remembered cursor (0)
  void (*waitCursor)(int on);        // hourglass on (1) and back (0)
  /* The main window. */
  void (*focusMain)(void);                      // keyboard focus to the main window
  void (*pressButton)(int button, int pressed); // toolbar button pressed (1) or released (0)
  void (*buttonCommand)(int button);            // the main window's command of a toolbar button
  void (*drawingToolsOff)(void);                // the command of every pressed drawing tool button
  void (*rebuildToolbar)(int results);          // the results (time navigation) or the design set
  void (*enableToolbar)(int file, int clipboard, int find, int drawing, int links, int up, int down, int cell);
  void (*closeResultsDisplay)(void);
  void (*iconCommand)(int command);             // the sketchpad places icon command 4001..4010
  void (*popupMenu)(int menu, int x, int y);    // POPMENU1..4 at pixel (x, y) of the sketchpad
  /* Status. */
  void (*showPosition)(void);     // cursor position in the status bar
  void (*showResultTime)(void);   // the current step's (or weather/WPC record's) date and time
  void (*statusText)(void);       // rebuild the status text of the cursor cell
  void (*publishStatus)(const char *text, int somethingToShow);  // status bar part 0 and popup
  void (*floatingStatus)(int show);  // the floating status popup shown (1) or hidden (0)
  /* Sounds, questions, boxes, dialogs. */
  void (*beep)(int kind);                 // SketchBeep
  int (*askYesNo)(const char *question);  // 1 on Yes; the floating status is hidden around it
  void (*warning)(const char *text);      // WARNING box
  void (*note)(const char *text);         // NOTE box
  int (*noteDialog)(int number);          // annotation dialog of note number (< 1: a new note); 1 when accepted
  void *window;                           // parent of the item dialogs (an HWND on Windows)
};
extern SketchPort sketchPort;

void SketchRepaint(void);
void SketchRepaintNavigator(void);
void SketchBeepSound(int kind);
int SketchAskYesNo(const char *question);
void SketchWaitCursor(int on);
void SketchCaret(int show);
void SketchFloatingStatus(int show);

#endif
