// sketch-input: how the sketchpad answers keys and the mouse: the cursor step every tool
// movement passes through, the arrow keys of each tool with Shift and Ctrl, clicks that
// start and close a drawing, the double click that defines or edits the item in the
// cursor cell, mouse moves while drawing, middle-button panning and the right button.
// Portable rules over the cell model and the tool state; what they ask of the window
// (pointer, capture, caret, status bar, boxes, menus, scrolling) goes through the
// sketchpad port (sketch-port).
#ifndef NORVEL_SKETCH_INPUT_H
#define NORVEL_SKETCH_INPUT_H

#include "cell-paint.h"

/* Codes of the cursor step (the sketchpad's WM_USER: low byte of wParam, cells in the low
 * word of lParam). */
enum { CURSOR_STEP_NONE = 0, CURSOR_STEP_UP = 135, CURSOR_STEP_RIGHT = 136, CURSOR_STEP_DOWN = 137,
       CURSOR_STEP_LEFT = 138 };
/* Step code of a direction (DIR_UP .. DIR_LEFT of sketch-icons). */
int CursorStepCode(int dir);

/* One cell's layers as the Ctrl+arrow scans read them, and the cell last read. */
struct CellReading {
  int sketch, wall, zone, duct, link, paths;
  int row, col;
};
/* Reads the cell when it is drawable (1), remembering its place; 0 reads nothing. */
int ReadCellAt(int col, int row, CellReading *rec);
/* The same for the cell (dcol, drow) away from the one last read. */
int ReadCellStep(int dcol, int drow, CellReading *rec);

/* The drawing trace's extent after each step of the wall, box and duct tools (the status
 * text shows the traced shape's size from it). */
extern TraceExtent drawTraceExtent;

/* The cursor cell in the status bar, unless the bar shows result times (a new level, an
 * opened project: the cursor moved without a step). */
void SketchShowPosition(void);

/* The cursor step: code and count of cells. Moves within the drawable cells, extends the
 * active drawing, keeps the cursor in view, puts the pointer on the cursor cell. */
void SketchCursorStep(int code, int count);

/* The arrow keys. dir: DIR_UP .. DIR_LEFT. A plan is steps cursor steps of cells each. */
struct ArrowPlan {
  int steps, cells;
};
ArrowPlan PlanArrowKey(int dir, int shift, int ctrl);
void SketchArrowKey(int dir, int shift, int ctrl);

/* Mouse. Pixels are the sketchpad's client coordinates. */
void SketchButtonDown(int x, int y);
void SketchDoubleClick(void);
/* What the double click on the cursor cell does: the action, the item number and kind it
 * acts on, and whether the undefined zone icon is placed first (an enclosed region
 * without zone). */
enum DoubleClickAction {
  DC_NONE, DC_BEEP, DC_SENSOR, DC_MODIFY_NODE, DC_CREATE_NODE, DC_NEW_PATH, DC_EDIT_PATH,
  DC_NEW_SUPPLY_RETURN, DC_EDIT_SUPPLY_RETURN, DC_NEW_AHS, DC_EDIT_AHS, DC_NEW_SOURCE, DC_EDIT_SOURCE,
  DC_NEW_EXPOSURE, DC_EDIT_EXPOSURE, DC_NOTE, DC_NEW_JUNCTION, DC_EDIT_JUNCTION, DC_NEW_DUCT, DC_EDIT_DUCT,
  DC_NEW_ZONE, DC_EDIT_ZONE, DC_COUNT
};
struct DoubleClickPlan {
  int action, number, kind, placeZone;
};
DoubleClickPlan PlanDoubleClick(void);
void SketchMouseMove(int x, int y, int middleHeld);
void SketchRightButton(int x, int y);
/* Keys other than arrows: Enter and Esc act at the pointer (pixels), Apps at the cursor. */
void SketchEnterKey(int pointerX, int pointerY);
void SketchEscKey(int pointerX, int pointerY);
void SketchAppsKey(void);

/* The context menu of the cursor cell: 1..4 (POPMENU1..4), 0 none. */
int ContextMenuOfCursor(void);

/* Middle-button panning along one axis: the position of the last whole-cell move, the
 * pixels left over from it (signed: they count against a move the other way). */
struct PanAxis {
  int last, rem;
};
/* Whole cells the mouse moved on this axis since the last move (positive: down or right);
 * 0 until it moved more than one cell. */
int PanAxisCells(PanAxis *axis, int pos, int cellSize);
struct PanState {
  PanAxis x, y;
  int handShown;
};
extern PanState panState;

/* Leaves every input state (tests, project change). */
void ResetSketchInput(void);

#endif
