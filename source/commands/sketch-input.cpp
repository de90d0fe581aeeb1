// sketch-input: the sketchpad's key and mouse rules over the cell model and the tool
// state. Owns the cursor step, the arrow-key scans, the click, double-click, mouse-move,
// panning and right-button decisions; the window calls go through the sketchpad port.
#include "ctrl-draw.h"
#include "duct-draw.h"
#include "sketch-input.h"

#include <cstdlib>

#include "ctrl-ports.h"
#include "ctrl-super.h"
#include "display-state.h"
#include "draw-tools.h"
#include "editor-commands.h"
#include "editor-services.h"
#include "find-dialog.h"
#include "levels.h"
#include "prj-read.h"
#include "program-config.h"
#include "shaft-report.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "sketch-port.h"
#include "sketch-scroll.h"
#include "sketch-services.h"
#include "wall-trace.h"
#include "run-control-modes.h"

TraceExtent drawTraceExtent = {0, 0, 0, 0};
PanState panState = {};

namespace {

/* The cell last read by ReadCellAt / ReadCellStep. */
struct {
  int row, col;
} lastRead;

SketchPort &ui() { return sketchPort; }
bool gridReady() { return SketchGrid.cur.sketch.data != nullptr; }


bool between(int k, int lo, int hi) { return k >= lo && k <= hi; }
bool horizontal(int dir) { return dir == DIR_LEFT || dir == DIR_RIGHT; }

/* The cursor position in the status bar, unless the bar shows result times (path results
 * on display, or wind pressures from the weather or WPC file). */
void showPosition() {
  if (SketchMode == MODE_RESULTS && ResultsState.pfres) return;
  if (SketchMode == MODE_WIND && WindPressureSource != 0) return;
  ui().showPosition();
}

/* After the cursor moved outside a drawing: caret, position, status text. */
void cursorMoved() {
  ui().placeCaret();
  showPosition();
  ui().statusText();
}

void clearTrace() {
  if (!SketchGrid.scolors) return;
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) SketchGrid.scolors(r, c) = PAL_BACKGROUND;
}

void markCursorCell() {
  if (SketchGrid.scolors) SketchGrid.scolors(SketchView.cursorRow, SketchView.cursorCol) = PAL_DRAW_LINE;
}

/* The drawing is over (closed or cancelled): the pointer back on the cursor cell, free. */
void endTracking() {
  DrawTool.traceShown = 0;
  ui().clip(0);
  ui().pointerToCursor();
  ui().hidePointer(0);
  ui().capture(0);
}

/* ---- Arrow scans ---- */

/* A stop rule answers -1 to go on, else how many cells back toward the cursor the scan
 * ends (0: at this cell); dist is the cell's distance from the cursor. */
typedef int (*StopRule)(const CellReading &c, int dir, int dist);

int alongWall(int dir) { return horizontal(dir) ? IK_WALL_H : IK_WALL_V; }
bool alongDuct(int dir, int k) {
  return horizontal(dir) ? (k == IK_DUCT_LINE_H || k == IK_DUCT_H) : (k == IK_DUCT_LINE_V || k == IK_DUCT_V);
}
bool crossWall(const CellReading &c, int dir) { return c.wall != 0 && c.wall != alongWall(dir); }
/* Duct-layer kinds a duct scan stops at: every one going left; going right, up or down
 * the horizontal pieces are passed over. */
bool ductStops(int dir, int k) {
  if (dir == DIR_LEFT) return between(k, 143, 164);
  return between(k, 144, 164) && k != IK_DUCT_H;
}
bool controlNode(int k) { return between(k, 185, 189); }
bool segmentJunctionTerminal(int k) { return between(k, 154, 164); }

int stopNoTool(const CellReading &c, int dir, int) {
  if (c.sketch != 0 || crossWall(c, dir)) return 0;
  if (c.duct != 0 && !alongDuct(dir, c.duct)) return 0;
  if (between(c.link, 172, 176) || between(c.link, 181, 189)) return 0;
  return -1;
}

int stopWalls(const CellReading &c, int dir, int) { return crossWall(c, dir) ? 0 : -1; }

int stopDuctIdle(const CellReading &c, int dir, int) {
  if (crossWall(c, dir)) return 0;
  return c.paths == 0 && ductStops(dir, c.duct) ? 0 : -1;
}

/* A duct being drawn stays on even cells and must not run into an icon: it ends before
 * a zone, path or source icon on the even cell short of it, before a segment icon two
 * cells short; a wall across it counts only beyond the cursor's neighbour. */
int stopDuctDrawing(const CellReading &c, int dir, int dist) {
  if (between(c.sketch, 5, 7) || between(c.sketch, 23, 31) || between(c.sketch, 128, 133)) {
    int pos = horizontal(dir) ? c.col : c.row;
    return pos % 2 ? 1 : 2;
  }
  if (between(c.duct, IK_SEGMENT_UP, IK_SEGMENT_LEFT)) return 2;
  if (ductStops(dir, c.duct)) return 0;
  if (crossWall(c, dir) && dist > 1) return 0;
  return -1;
}

int stopLinkDrawing(const CellReading &c, int dir, int) {
  if (controlNode(c.link) || between(c.sketch, 23, 31) || between(c.sketch, 128, 130)) return 0;
  return segmentJunctionTerminal(c.duct) || crossWall(c, dir) ? 0 : -1;
}

int stopLinkIdle(const CellReading &c, int dir, int) {
  if (controlNode(c.link) || (between(c.sketch, 5, 131) && c.sketch != IK_NOTE)) return 0;
  return segmentJunctionTerminal(c.duct) || crossWall(c, dir) ? 0 : -1;
}

/* Cells from the cursor to where the scan in dir stops (0 when the neighbour is not
 * drawable or the stop lies at or behind the cursor). */
int scan(int dir, StopRule rule) {
  const int dc = DirCol(dir), dr = DirRow(dir);
  CellReading rec;
  if (!ReadCellAt(SketchView.cursorCol + dc, SketchView.cursorRow + dr, &rec)) return 0;
  for (int dist = 1;; dist++) {
    int back = rule(rec, dir, dist);
    if (back >= 0) return dist - back > 0 ? dist - back : 0;
    if (!ReadCellStep(dc, dr, &rec)) return dist;
  }
}

ArrowPlan plan(int steps, int cells) {
  if (steps <= 0 || cells <= 0) return {0, 0};
  return {steps, cells};
}

/* ---- Double click ---- */

void *dialogParent() { return ui().window; }

/* A dialog of the double click: the floating status is hidden around it. */
template <class F> int withDialog(F f) {
  SketchFloatingStatus(0);
  int r = f();
  SketchFloatingStatus(1);
  return r;
}

void beep() { SketchBeepSound(BEEP_DEFAULT); }

/* A control node's answer: 35 a super node: the super sketchpad and dialog 259 for the
 * super node of the cell, or a new one (nothing without any super element); 36 a sensor:
 * the node becomes the sensor end of the link it sits on, pointing at the neighbour; any
 * other answer (not cancelled) repaints the cell plain. */
void controlNodeAnswer(int k, int row, int col) {
  CellSet &g = SketchGrid.cur;
  if (k == 35) {
    const int32_t nr = g.links(row, col) == 187 ? g.ctrls(row, col) : 0;
    if (nr > 0 ? BeginExistingSuperNode(nr) : BeginNewSuperNode(row, col)) ctrlPort.superNodeDialog(nr);
  } else if (k == 36) {
    const int rows = SketchGrid.rows, cols = SketchGrid.cols;
    auto link = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols && g.links(r, c) != 0; };
    g.links(row, col) = (uint8_t)(link(row + 1, col) ? 181 : link(row - 1, col) ? 183 : link(row, col - 1) ? 182 : 184);
    DefineItem(ITEM_SENSOR, dialogParent(), ItemAt{row, col, g.links(row, col), 0});
  } else if (k >= 0 && SketchGrid.scolors) {
    SketchGrid.scolors(row, col) = PAL_BACKGROUND;
  }
}

/* The item kind of each double-click action and whether it edits (1) or defines (0) the
 * item (index DoubleClickAction; -1 no item). An annotation's dialog edits a numbered one. */
const struct {
  int kind, edit;
} clickItems[DC_COUNT] = {
    /* DC_NONE */ {-1, 0},
    /* DC_BEEP */ {-1, 0},
    /* DC_SENSOR */ {ITEM_SENSOR, 0},
    /* DC_MODIFY_NODE */ {ITEM_CONTROL, 1},
    /* DC_CREATE_NODE */ {ITEM_CONTROL, 0},
    /* DC_NEW_PATH */ {ITEM_PATH, 0},
    /* DC_EDIT_PATH */ {ITEM_PATH, 1},
    /* DC_NEW_SUPPLY_RETURN */ {ITEM_SUPPLY_RETURN, 0},
    /* DC_EDIT_SUPPLY_RETURN */ {ITEM_SUPPLY_RETURN, 1},
    /* DC_NEW_AHS */ {ITEM_AHS, 0},
    /* DC_EDIT_AHS */ {ITEM_AHS, 1},
    /* DC_NEW_SOURCE */ {ITEM_SOURCE, 0},
    /* DC_EDIT_SOURCE */ {ITEM_SOURCE, 1},
    /* DC_NEW_EXPOSURE */ {ITEM_EXPOSURE, 0},
    /* DC_EDIT_EXPOSURE */ {ITEM_EXPOSURE, 1},
    /* DC_NOTE */ {ITEM_NOTE, -1},
    /* DC_NEW_JUNCTION */ {ITEM_JUNCTION, 0},
    /* DC_EDIT_JUNCTION */ {ITEM_JUNCTION, 1},
    /* DC_NEW_DUCT */ {ITEM_DUCT, 0},
    /* DC_EDIT_DUCT */ {ITEM_DUCT, 1},
    /* DC_NEW_ZONE */ {ITEM_ZONE, 0},
    /* DC_EDIT_ZONE */ {ITEM_ZONE, 1},
};

/* The item dialog of a double click; a control node's answer is acted on before the
 * floating status returns. */
int clickDialog(const DoubleClickPlan &p, int row, int col) {
  const int kind = clickItems[p.action].kind;
  const bool edit = clickItems[p.action].edit < 0 ? p.number >= 1 : clickItems[p.action].edit != 0;
  const ItemAt at = {row, col, p.kind, p.number};
  const int answer = edit ? EditItem(kind, dialogParent(), at) : DefineItem(kind, dialogParent(), at);
  // A new item raises its kind's count: the open Find dialog's number range follows.
  if (!edit && answer != itemOps[kind].cancelled) FillFindNames();
  if (p.action == DC_CREATE_NODE || (p.action == DC_MODIFY_NODE && answer == 35)) controlNodeAnswer(answer, row, col);
  return answer;
}

DoubleClickPlan zonePlan(int s, int row, int col) {
  const CellSet &g = SketchGrid.cur;
  DoubleClickPlan p = {DC_BEEP, 0, s, 0};
  const int zone = g.zones(row, col);
  // Only an empty cell takes the zone icon; another icon there is never replaced.
  p.placeZone = zone == 0 && s == 0;
  if (s == IK_AMBIENT || (s == IK_PHANTOM && Levels.below == nullptr)) return p;
  if (s == IK_PHANTOM) {
    const int below = SketchGrid.below.zones.data != nullptr ? SketchGrid.below.zones(row, col) : 0;
    if (below == 0 || below == -2 || below == -1) return p;
  }
  if (zone == 0 && s != 0) return {DC_NONE, 0, s, 0};
  p.action = zone < 1 ? DC_NEW_ZONE : DC_EDIT_ZONE;
  p.number = zone < 1 ? 0 : zone;
  return p;
}

DoubleClickPlan ductPlan(int d, int n) {
  if (IconHas(d, ICON_JUNCTION)) return {n < 1 ? DC_NEW_JUNCTION : DC_EDIT_JUNCTION, n, d, 0};
  if (between(d, IK_DUCT_LINE_H, IK_DUCT_V)) return {n == 0 ? DC_NEW_DUCT : DC_BEEP, n, d, 0};
  if (between(d, IK_SEGMENT_UP, IK_SEGMENT_LEFT)) return {n < 1 ? DC_BEEP : DC_EDIT_DUCT, n, d, 0};
  return {DC_NONE, n, d, 0};
}

}  // namespace

DoubleClickPlan PlanDoubleClick(void) {
  if (!gridReady()) return {DC_NONE, 0, 0, 0};
  const CellSet &g = SketchGrid.cur;
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  const int s = g.sketch(row, col), d = g.ducts(row, col), l = g.links(row, col), n = g.paths(row, col);
  const bool isNew = n < 1;
  if (l != 0 && viewFlags.controlLinks) {
    if (between(l, 181, 184)) return {DC_SENSOR, 0, l, 0};
    if (!controlNode(l)) return {DC_BEEP, 0, l, 0};
    const int node = g.ctrls(row, col);
    return {node != 0 ? DC_MODIFY_NODE : DC_CREATE_NODE, node, l, 0};
  }
  if (between(s, 23, 31)) return {isNew ? DC_NEW_PATH : DC_EDIT_PATH, n, s, 0};
  if (s == IK_SUPPLY || s == IK_RETURN) return {isNew ? DC_NEW_SUPPLY_RETURN : DC_EDIT_SUPPLY_RETURN, n, s, 0};
  if (s == IK_AHS) return {isNew ? DC_NEW_AHS : DC_EDIT_AHS, n, s, 0};
  if (s == IK_SOURCE) return {isNew ? DC_NEW_SOURCE : DC_EDIT_SOURCE, n, s, 0};
  if (s == IK_OCCUPANT && SpcsLst.count > 0) return {isNew ? DC_NEW_EXPOSURE : DC_EDIT_EXPOSURE, n, s, 0};
  if (s == IK_NOTE) return {DC_NOTE, n, s, 0};
  if (d != 0) return ductPlan(d, n);
  if (IconHas(s, ICON_ZONE) || g.zones(row, col) >= 0) return zonePlan(s, row, col);
  return {DC_NONE, 0, s, 0};
}

namespace {

void runDoubleClick(const DoubleClickPlan &p) {
  CellSet &g = SketchGrid.cur;
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  if (p.placeZone) {
    // An enclosed region without a zone: its undefined zone icon first.
    g.sketch(row, col) = IK_ZONE;
    g.paths(row, col) = -2;
    ProjectModified = 1;
    ZoneSeedFill(row, col, -2, g.zones);
    SketchRepaint();
  }
  if (p.action == DC_BEEP) return beep();
  if (p.action <= DC_BEEP || p.action >= DC_COUNT) return;
  withDialog([&] { return clickDialog(p, row, col); });
  if (p.action == DC_NEW_ZONE || p.action == DC_EDIT_ZONE) SketchRepaint();
}

}  // namespace

namespace {

/* A first click: the drawing starts at the cursor cell, the pointer hidden and held inside
 * the pad. */
void startDrawing(int traceShown) {
  const SketchViewT &v = SketchView;
  DrawTool.drawing = 1;
  ui().hidePointer(1);
  ui().capture(1);
  ui().clip(1);
  DrawTool.traceShown = traceShown;
  DrawTool.startRow = DrawTool.prevRow = v.cursorRow;
  DrawTool.startCol = DrawTool.prevCol = v.cursorCol;
  markCursorCell();
  SketchRepaint();
}

/* A closing click that was taken: the trace goes, the pointer is free on the cursor cell. */
void closeDrawing(bool walls, bool navigator) {
  clearTrace();
  DrawTool.drawing = 0;
  if (walls) {
    MarkWallCells(SET_CURRENT);
    FillZones(SET_CURRENT, 1);
  }
  endTracking();
  cursorMoved();
  SketchRepaint();
  if (navigator) SketchRepaintNavigator();
}

void startWalls() {
  DrawTool.step = 1;
  startDrawing(1);
}
void closeWalls() {
  if (CommitWallTrace() == 0)
    closeDrawing(true, true);
  else
    SketchRepaint();  // the offending cells marked, the drawing goes on
}

void startDucts() {
  SketchViewT &v = SketchView;
  BeginDuctDraw();  // the start goes to the duct grid's cell at or before the cursor
  if (SketchGrid.cur.paths(v.cursorRow, v.cursorCol) != 0) {
    ui().warning("New duct may not begin at a defined duct.");
    return;
  }
  DrawTool.step = 2;
  startDrawing(1);
  showPosition();
}
void closeDucts() {
  if (SketchGrid.cur.paths(SketchView.cursorRow, SketchView.cursorCol) != 0) {
    ui().warning("New duct may not end at a defined duct.");
  } else if (EndDuctDraw() == 0) {
    DrawTool.step = 1;
    closeDrawing(false, true);
  }
}

void startLinks() {
  startDrawing(0);
  DrawTool.linkRow = SketchView.cursorRow;
  DrawTool.linkCol = SketchView.cursorCol;
  showPosition();
}
void closeLinks() {
  if (PlaceCtrlLink(DrawTool.linkRow, DrawTool.linkCol, SketchView.cursorRow, SketchView.cursorCol) == 0)
    closeDrawing(false, true);
}

void startDelete() {
  ClearSelectionMarks();
  DrawTool.step = 1;
  startDrawing(0);
  DrawTool.regionRow = SketchView.cursorRow;
  DrawTool.regionCol = SketchView.cursorCol;
  DrawTool.regionClosed = 0;
}
void closeDelete() {
  if (CommitSelectionOutline() == 0) closeDrawing(false, false);
}

/* The cursor, after a drag step, near the view's edge it moved toward: within 4 rows of
 * the bottom or 5 columns of the right edge of a grid larger than the view, within 2 of a
 * scrolled top or left edge. */
bool nearViewEdge(int code) {
  const SketchViewT &v = SketchView;
  const int r = v.cursorRow - v.topRow, c = v.cursorCol - v.leftCol;
  switch (code) {
    case CURSOR_STEP_DOWN: return v.rows > v.visRows && r >= v.visRows - 4;
    case CURSOR_STEP_UP: return v.topRow > 0 && r <= 2;
    case CURSOR_STEP_RIGHT: return v.cols > v.visCols && c >= v.visCols - 5;
    default: return v.leftCol > 0 && c <= 2;
  }
}

/* Set while a mouse message moves the cursor: the pointer is the user's hand then and stays
 * where it is. Moved to the cursor cell, it would be pulled back under a hand that went on
 * while an older message was handled, and the closing click would come there. */
bool pointerLeads = false;

/* One step of a drag; two lines of scrolling when it brought the cursor near the edge. */
void dragStep(int code, int step) {
  SketchCursorStep(code, step);
  if (nearViewEdge(code))
    ui().scrollLines(code == CURSOR_STEP_UP || code == CURSOR_STEP_DOWN,
                     code == CURSOR_STEP_DOWN || code == CURSOR_STEP_RIGHT ? 2 : -2);
  showPosition();
}

/* While drawing the trace follows the pointer's cell (pixels x, y) at each mouse message:
 * cursor steps of the tool's size (two cells for ducts, which stay on even cells), one
 * direction at a time and the farther first, so a diagonal drag walks a staircase as the
 * arrow keys would. It stops where a step no longer moves the cursor (the grid's edge, where
 * a duct must end). */
void followPointer(int x, int y) {
  SketchViewT &v = SketchView;
  const int size = v.cellSize > 0 ? v.cellSize : 1;
  const int step = DrawTool.step = ActiveTool() == TOOL_DUCTS ? 2 : 1;
  // The target in grid cells as the pointer stands now: the view scrolls on as it is walked.
  int row = v.topRow + y / size, col = v.leftCol + x / size;
  row = row < 1 ? 1 : row > v.rows - 2 ? v.rows - 2 : row;
  col = col < 1 ? 1 : col > v.cols - 2 ? v.cols - 2 : col;
  pointerLeads = true;
  for (;;) {
    const int dr = row - v.cursorRow, dc = col - v.cursorCol;
    const bool down = abs(dr) >= step, across = abs(dc) >= step;
    int code;
    if (down && (!across || abs(dr) >= abs(dc)))
      code = dr > 0 ? CURSOR_STEP_DOWN : CURSOR_STEP_UP;
    else if (across)
      code = dc > 0 ? CURSOR_STEP_RIGHT : CURSOR_STEP_LEFT;
    else
      break;
    const int wasRow = v.cursorRow, wasCol = v.cursorCol;
    dragStep(code, step);
    if (v.cursorRow == wasRow && v.cursorCol == wasCol) break;
  }
  pointerLeads = false;
}

/* The first and the closing click of each tool (index SketchTool). */
struct ToolClicks {
  void (*start)(void);
  void (*close)(void);
};
const ToolClicks toolClicks[TOOL_COUNT] = {
    {nullptr, nullptr},        {startWalls, closeWalls},   {startWalls, closeWalls},   {startDucts, closeDucts},
    {startLinks, closeLinks}, {startDelete, closeDelete}, {startDelete, closeDelete},
};

}  // namespace

void SketchShowPosition(void) { showPosition(); }

int CursorStepCode(int dir) {
  static const int codes[4] = {CURSOR_STEP_UP, CURSOR_STEP_RIGHT, CURSOR_STEP_DOWN, CURSOR_STEP_LEFT};
  return dir >= 0 && dir < 4 ? codes[dir] : CURSOR_STEP_NONE;
}

int ReadCellAt(int col, int row, CellReading *rec) {
  if (!gridReady() || !fCellInGrid(col, row, SketchGrid.cols, SketchGrid.rows)) return 0;
  const CellSet &g = SketchGrid.cur;
  rec->sketch = g.sketch(row, col);
  rec->wall = g.walls(row, col);
  rec->zone = g.zones(row, col);
  rec->duct = g.ducts(row, col);
  rec->link = g.links(row, col);
  rec->paths = g.paths(row, col);
  rec->row = lastRead.row = row;
  rec->col = lastRead.col = col;
  return 1;
}

int ReadCellStep(int dcol, int drow, CellReading *rec) { return ReadCellAt(lastRead.col + dcol, lastRead.row + drow, rec); }

void SketchCursorStep(int code, int count) {
  SketchViewT &v = SketchView;
  DrawTool.traceShown = 0;
  SketchRepaint();
  const int row = v.cursorRow, col = v.cursorCol, n = count;
  switch (code) {
    case CURSOR_STEP_UP:
      if (n < v.cursorRow) v.cursorRow -= n;
      break;
    case CURSOR_STEP_DOWN:
      if (v.cursorRow < v.rows - n - 1) v.cursorRow += n;
      break;
    case CURSOR_STEP_LEFT:
      if (n < v.cursorCol) v.cursorCol -= n;
      break;
    case CURSOR_STEP_RIGHT:
      if (v.cursorCol < v.cols - n - 1) v.cursorCol += n;
      break;
    case CURSOR_STEP_NONE: break;
    default: beep(); break;
  }
  ScrollCursorIntoView();
  const bool moved = v.cursorRow != row || v.cursorCol != col;
  if (DrawTool.drawing) {
    const int tool = ActiveTool();
    switch (tool) {
      case TOOL_BOXES:
      case TOOL_DELETE_BOX: TraceBoxOutline(DrawTool.startRow, DrawTool.startCol, v.cursorRow, v.cursorCol); break;
      case TOOL_WALLS:
      case TOOL_DUCTS:
        if (moved) TraceLineStep(DrawTool.prevRow, DrawTool.prevCol, tool == TOOL_DUCTS);
        break;
      case TOOL_LINKS:
        if (moved) TrackCtrlLink(DrawTool.prevCol, DrawTool.prevRow);
        break;
      case TOOL_DELETE_REGION:
        if (moved) TraceRegionStep(DrawTool.prevRow, DrawTool.prevCol);
        break;
    }
    DrawTool.prevRow = v.cursorRow;
    DrawTool.prevCol = v.cursorCol;
    if ((tool == TOOL_WALLS || tool == TOOL_BOXES || tool == TOOL_DUCTS) && SketchGrid.scolors) {
      drawTraceExtent = fDrawLineExtent(SketchGrid.scolors.data, SketchGrid.rows, SketchGrid.cols, PAL_DRAW_LINE);
      ui().statusText();
    }
  }
  if (!pointerLeads) ui().pointerToCursor();
}

ArrowPlan PlanArrowKey(int dir, int shift, int ctrl) {
  const SketchViewT &v = SketchView;
  const int dc = DirCol(dir), dr = DirRow(dir);
  if (!fCellInGrid(v.cursorCol + dc, v.cursorRow + dr, v.cols, v.rows)) return {0, 0};
  const int tool = ActiveTool(), drawing = DrawTool.drawing, jump = v.cellJump;
  const int step = DrawTool.step > 0 ? DrawTool.step : 1;
  if (tool == TOOL_NONE) {
    if (ctrl) return plan(1, scan(dir, stopNoTool));
    if (shift) return fCellInGrid(v.cursorCol + jump * dc, v.cursorRow + jump * dr, v.cols, v.rows) ? plan(1, jump) : plan(0, 0);
    return plan(1, 1);
  }
  if (!shift && !ctrl) return plan(1, step);
  if (tool == TOOL_WALLS || tool == TOOL_BOXES) {
    if (shift) return drawing ? plan(jump, step) : plan(1, jump);
    int n = scan(dir, stopWalls);
    return drawing ? plan(n, step) : plan(1, n);
  }
  if (shift) return drawing ? plan(jump / 2, step) : plan(1, jump);
  if (tool == TOOL_DUCTS) return drawing ? plan(scan(dir, stopDuctDrawing) / 2, 2) : plan(1, scan(dir, stopDuctIdle));
  return drawing ? plan(scan(dir, stopLinkDrawing), step) : plan(1, scan(dir, stopLinkIdle));
}

void SketchArrowKey(int dir, int shift, int ctrl) {
  ArrowPlan p = PlanArrowKey(dir, shift, ctrl);
  if (p.steps == 0) return;
  if (ActiveTool() != TOOL_NONE) {
    for (int i = 0; i < p.steps; i++) SketchCursorStep(CursorStepCode(dir), p.cells);
    return;
  }
  // Without a tool the cursor moves at once; the pointer stays where the user left it.
  SetCursorCell(SketchView.cursorRow + p.cells * DirRow(dir), SketchView.cursorCol + p.cells * DirCol(dir));
  SketchRepaint();
  ScrollCursorIntoView();
  cursorMoved();
}

void SketchButtonDown(int x, int y) {
  SketchViewT &v = SketchView;
  const int size = v.cellSize > 0 ? v.cellSize : 1;
  panState.x.last = x;
  panState.y.last = y;
  int col = x / size, row = y / size;
  col = col < 1 ? 1 : col > v.cols - 2 ? v.cols - 2 : col;
  row = row < 1 ? 1 : row > v.rows - 2 ? v.rows - 2 : row;
  if (!DrawTool.drawing && col <= v.visCols - 2 && row <= v.visRows - 2) {
    SetCursorCell(v.topRow + row, v.leftCol + col);
    cursorMoved();
    if (ShaftReportState > 0) ShaftReportState = ShaftReportPick(ShaftReportState);
  }
  const int tool = ActiveTool();
  if (tool == TOOL_NONE) {
    if (viewFlags.floatingStatus) {
      SketchFloatingStatus(1);
      SketchCaret(1);
    }
    return;
  }
  if (!SketchGrid.scolors) return;
  if (DrawTool.drawing) {
    // The drawing closes at the cell under the pointer, wherever the last move left it.
    followPointer(x, y);
    toolClicks[tool].close();
  }
  else
    toolClicks[tool].start();
}

void SketchDoubleClick(void) {
  if (DrawTool.drawing || !gridReady()) return;
  CellSet &g = SketchGrid.cur;
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  const bool highlight = IconKindFlags[g.sketch(row, col)] != 0 || g.ducts(row, col) != 0 || g.links(row, col) != 0;
  if (highlight && SketchGrid.scolors) {
    fHighlightCursorCell(&SketchGrid.scolors(row, col), 1);
    SketchRepaint();
  }
  runDoubleClick(PlanDoubleClick());
  if (highlight && SketchGrid.scolors) {
    fHighlightCursorCell(&SketchGrid.scolors(row, col), 0);
    SketchRepaint();
  }
}

int PanAxisCells(PanAxis *axis, int pos, int cellSize) {
  if (cellSize < 1) cellSize = 1;
  const int moved = pos - axis->last + axis->rem;
  if (abs(moved) <= cellSize) return 0;
  const int cells = moved / cellSize;
  axis->rem = moved - cells * cellSize;
  axis->last = pos;
  return cells;
}

void SketchMouseMove(int x, int y, int middleHeld) {
  SketchViewT &v = SketchView;
  const int size = v.cellSize > 0 ? v.cellSize : 1;
  const int tool = ActiveTool();
  const int viewCol = x / size, viewRow = y / size;
  if (tool != TOOL_NONE && !DrawTool.drawing) {
    const int row = v.topRow + viewRow, col = v.leftCol + viewCol;
    if (fCellInGrid(col, row, v.cols, v.rows)) {
      DrawTool.step = 1;
      if (row != v.cursorRow || col != v.cursorCol) {
        SetCursorCell(row, col);
        SketchRepaint();
        cursorMoved();
      }
    }
  } else if (DrawTool.drawing) {
    followPointer(x, y);
  }
  if (middleHeld) {
    if (!panState.handShown) {
      ui().handCursor(1);
      panState.handShown = 1;
    }
    // The drawing follows the hand: dragging down moves the view up.
    int rows = PanAxisCells(&panState.y, y, size), cols = PanAxisCells(&panState.x, x, size);
    if (rows && ui().scrollLines) ui().scrollLines(1, -rows);
    if (cols && ui().scrollLines) ui().scrollLines(0, -cols);
  } else {
    if (panState.handShown) {
      ui().handCursor(0);
      panState.handShown = 0;
    }
    panState.x.rem = panState.y.rem = 0;
  }
}

int ContextMenuOfCursor(void) {
  if (!gridReady()) return 0;
  const CellSet &g = SketchGrid.cur;
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  if (!fCellInGrid(col, row, SketchGrid.cols, SketchGrid.rows)) return SketchMode == MODE_RESULTS ? 0 : 1;
  if (SketchMode != MODE_RESULTS) return 1;
  const int s = g.sketch(row, col), d = g.ducts(row, col);
  // Junctions carry no airflow path of their own until the result viewer reads one.
  const bool flowItem = between(s, 23, 31) || s == IK_SUPPLY || s == IK_RETURN || between(d, 143, 157) ||
                        between(d, 162, 164);
  if (flowItem) {
    return ResultsState.zfres && af_mode_of(PrjRunControl.sim_af) == AfMode::Transient && PrjRunControl.pfsave ? 2 : 0;
  }
  const bool zoneCell = (s == IK_ZONE || s == IK_PHANTOM || (s == 0 && g.zones(row, col) >= 1)) && d == 0;
  if (zoneCell) return ResultsState.zcres || ResultsState.zfres ? 3 : 0;
  if (s == IK_OCCUPANT) return ResultsState.zcres ? 4 : 0;
  return 0;
}

void SketchRightButton(int x, int y) {
  const int tool = ActiveTool();
  if (tool == TOOL_NONE) {
    // During a shaft report's picks the button cancels them (or, at the last pick, picks
    // no second path) and opens no menu.
    if (ShaftReportState > 0) return ShaftReportCancel();
    if (ShaftReportState == 0) ShaftReportState = -1;
    SketchButtonDown(x, y);
    if (SuperElementMode) return;
    int menu = ContextMenuOfCursor();
    if (menu) ui().popupMenu(menu, x, y);
    return;
  }
  if (DrawTool.drawing) {
    // Cancel: the trace is discarded, the tool stays on.
    DrawTool.drawing = 0;
    clearTrace();
    DrawTool.traceShown = 0;
    ui().clip(0);
    ui().hidePointer(0);
    ui().capture(0);
    ui().focusMain();
    SketchRepaint();
    return;
  }
  DrawTool.traceShown = 0;
  ui().clip(0);
  ui().hidePointer(0);
  cursorMoved();
  ui().buttonCommand(ToolButton(tool));
  DrawTool.step = 1;
}

void SketchEnterKey(int pointerX, int pointerY) {
  if (ActiveTool() != TOOL_NONE)
    SketchButtonDown(pointerX, pointerY);
  else
    SketchDoubleClick();
}

void SketchEscKey(int pointerX, int pointerY) {
  if (ActiveTool() != TOOL_NONE || ShaftReportState > 0) SketchRightButton(pointerX, pointerY);
}

void SketchAppsKey(void) {
  if (SuperElementMode) return;
  const SketchViewT &v = SketchView;
  int menu = ContextMenuOfCursor();
  if (menu)
    ui().popupMenu(menu, (v.cursorCol - v.leftCol) * v.cellSize, (v.cursorRow - v.topRow) * v.cellSize);
}

void ResetSketchInput(void) {
  panState = {};
  drawTraceExtent = {0, 0, 0, 0};
  lastRead.row = lastRead.col = 0;
}
