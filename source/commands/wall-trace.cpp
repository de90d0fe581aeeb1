// wall-trace: drawing traces in the cell colours and their commits into wall pieces or
// selection marks. The wall check refuses every layout the cell model could not hold: a
// dangling wall end, a wall beside a parallel wall, a 2 x 2 block of walls, a wall over an
// icon other than a path on a straight wall, a wall along a duct.
#include "wall-trace.h"

#include <cstring>
#include <utility>
#include <vector>

#include "draw-tools.h"
#include "editor-services.h"
#include "error-trap.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"

int WallPieceForMask(int mask) {
  // Indexed by the direction nibble: bit 1 up, 2 right, 4 down, 8 left.
  static const int pieces[16] = {0, 0, 0, 17, 0, 12, 14, 18, 0, 16, 11, 21, 15, 20, 19, 22};
  return pieces[mask & ICON_DIRECTIONS];
}

static bool inGrid(int r, int c) { return r >= 0 && r < SketchGrid.rows && c >= 0 && c < SketchGrid.cols; }
static bool traced(int r, int c) { return inGrid(r, c) && SketchGrid.scolors(r, c) == PAL_DRAW_LINE; }
static void paint(int r, int c, uint8_t colour) {
  if (inGrid(r, c)) SketchGrid.scolors(r, c) = colour;
}
static void clearPaint(void) { memset(SketchGrid.scolors.data, PAL_BACKGROUND, SketchGrid.cells); }

/* Directions toward the traced neighbours of a cell. */
static int tracedMask(int r, int c) {
  int mask = 0;
  for (int d = 0; d < 4; d++)
    if (traced(r + DirRow(d), c + DirCol(d))) mask |= 1 << d;
  return mask;
}

/* Direction of a step from (pr, pc) to (r, c): up, right, down, left in that order of
 * precedence; -1 when the cell did not change. */
static int stepDirection(int pr, int pc, int r, int c) {
  if (r < pr) return DIR_UP;
  if (c > pc) return DIR_RIGHT;
  if (r > pr) return DIR_DOWN;
  if (c < pc) return DIR_LEFT;
  return -1;
}

static int refuseStep(int prevRow, int prevCol) {
  SketchBeepSound(BEEP_DEFAULT);
  DrawTool.traceShown = 0;
  SetCursorCell(prevRow, prevCol);
  return 1;
}

static void traceShownAndRepaint(void) {
  DrawTool.traceShown = 1;
  SketchRepaint();
}

void TraceBoxOutline(int r0, int c0, int r1, int c1) {
  if (!SketchGrid.scolors) return;
  clearPaint();
  int top = r0 < r1 ? r0 : r1, bottom = r0 < r1 ? r1 : r0;
  int left = c0 < c1 ? c0 : c1, right = c0 < c1 ? c1 : c0;
  // Each side stops one cell short of the next corner, so one cell paints nothing.
  for (int c = left; c < right; c++) paint(top, c, PAL_DRAW_LINE);
  for (int r = top; r < bottom; r++) paint(r, right, PAL_DRAW_LINE);
  for (int c = right; c > left; c--) paint(bottom, c, PAL_DRAW_LINE);
  for (int r = bottom; r > top; r--) paint(r, left, PAL_DRAW_LINE);
  traceShownAndRepaint();
}

int TraceLineStep(int prevRow, int prevCol, int duct) {
  if (!SketchGrid.scolors) return 1;
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  const int d = stepDirection(prevRow, prevCol, r, c);
  if (d < 0) return 0;
  // A duct steps two cells at once (ducts lie on even rows and columns); I is between.
  const int ir = duct ? prevRow + DirRow(d) : r, ic = duct ? prevCol + DirCol(d) : c;
  if (duct && traced(r, c) && !traced(ir, ic)) return refuseStep(prevRow, prevCol);
  bool back = false;
  if (traced(r, c)) back = (tracedMask(prevRow, prevCol) | 1 << d) == 1 << d;
  uint8_t colour = back ? PAL_BACKGROUND : PAL_DRAW_LINE;
  paint(prevRow, prevCol, colour);
  paint(ir, ic, colour);
  if (!back) paint(r, c, PAL_DRAW_LINE);
  traceShownAndRepaint();
  return 0;
}

int TraceRegionStep(int prevRow, int prevCol) {
  if (!SketchGrid.scolors) return 1;
  if (DrawTool.regionClosed) return refuseStep(prevRow, prevCol);
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  const int d = stepDirection(prevRow, prevCol, r, c);
  if (d < 0) return 0;
  const int sr = DrawTool.regionRow, sc = DrawTool.regionCol;
  if (!traced(r, c)) {
    // The new cell may touch the loop only behind it; the start cell ahead is allowed,
    // so that the loop can come back to it.
    const int ar = r + DirRow(d), ac = c + DirCol(d);
    const int sideR = DirCol(d) != 0, sideC = DirRow(d) != 0;  // unit step across d
    const int around[5][2] = {{r - sideR, c - sideC}, {r + sideR, c + sideC}, {ar, ac},
                              {ar - sideR, ac - sideC}, {ar + sideR, ac + sideC}};
    for (const auto &n : around) {
      if (n[0] == sr && n[1] == sc && ar == sr && ac == sc) continue;
      if (traced(n[0], n[1])) return refuseStep(prevRow, prevCol);
    }
    paint(r, c, PAL_DRAW_LINE);
  } else if (prevRow == sr && prevCol == sc) {
    paint(r, c, PAL_DRAW_LINE);
  } else if (r == sr && c == sc) {
    DrawTool.regionClosed = 1;  // back at the start: the loop is closed, P keeps its paint
  } else {
    paint(prevRow, prevCol, PAL_BACKGROUND);  // a step back along the loop
  }
  traceShownAndRepaint();
  return 0;
}

/* Every traced cell in row order. */
template <class F> static void eachTraced(F f) {
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++)
      if (traced(r, c)) f(r, c);
}

/* The traced cells that fail: all are judged on the trace as drawn before any is marked
 * (a mark takes the draw-line colour away). When any failed they are marked and the box
 * says why; 1 then. */
template <class Fails> static int refuseFailingCells(Fails fails, int severity, const char *why) {
  std::vector<std::pair<int, int>> bad;
  eachTraced([&](int r, int c) {
    if (fails(r, c)) bad.push_back({r, c});
  });
  if (bad.empty()) return 0;
  for (auto &b : bad) MarkCellError(b.first, b.second);
  ShowMessage(severity, why, "");
  return 1;
}

int CommitSelectionOutline(void) {
  if (!SketchGrid.scolors) return 1;
  auto fewerThanTwo = [](int r, int c) { return !WallPieceForMask(tracedMask(r, c)); };
  if (refuseFailingCells(fewerThanTwo, WARNING, "Invalid selection")) return 1;
  eachTraced([](int r, int c) { SketchGrid.sselect(r, c) = 1; });
  return 0;
}

/* ---- the wall check ---- */

static int wallAt(int r, int c) { return inGrid(r, c) ? SketchGrid.cur.walls(r, c) : 0; }

/* The directions of a cell's traced neighbours and of its neighbours holding walls. */
static int wallMask(int r, int c) {
  int mask = 0;
  for (int d = 0; d < 4; d++) {
    int nr = r + DirRow(d), nc = c + DirCol(d);
    if (traced(nr, nc) || wallAt(nr, nc)) mask |= 1 << d;
  }
  return mask;
}

/* A duct the wall may cross: a straight horizontal duct whose left and right neighbours
 * are not traced, or a vertical one whose upper and lower neighbours are not. */
static bool ductCrossedAtRightAngles(int r, int c, int kind) {
  switch (kind) {
    case 143: case 145: case 155: case 157: return !traced(r, c - 1) && !traced(r, c + 1);
    case 144: case 146: case 154: case 156: return !traced(r - 1, c) && !traced(r + 1, c);
    default: return false;
  }
}

/* A wall piece beside the cell that runs past it instead of toward it: a new wall there
 * would lie against it. Pieces by the side they lie on (up, right, down, left). */
static bool parallelWallBeside(int r, int c) {
  static const uint8_t passing[4][4] = {{11, 16, 17, 21}, {12, 14, 17, 18}, {11, 14, 15, 19}, {12, 15, 16, 20}};
  for (int d = 0; d < 4; d++) {
    int nr = r + DirRow(d), nc = c + DirCol(d);
    if (traced(nr, nc)) continue;
    int w = wallAt(nr, nc);
    for (uint8_t p : passing[d])
      if (w == p) return true;
  }
  return false;
}

/* The four 2 x 2 squares holding the cell: the other three cells all satisfy test. */
template <class Test> static bool completesSquare(int r, int c, Test test) {
  for (int dr = -1; dr <= 0; dr++)
    for (int dc = -1; dc <= 0; dc++) {
      int n = 0;
      for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) {
          int rr = r + dr + i, cc = c + dc + j;
          if ((rr != r || cc != c) && test(rr, cc)) n++;
        }
      if (n == 3) return true;
    }
  return false;
}

static bool wallCellFails(int r, int c) {
  CellSet &s = SketchGrid.cur;
  const int sketch = s.sketch(r, c), wall = s.walls(r, c), duct = s.ducts(r, c);
  const bool flowIcon = IconHas(sketch, ICON_PATH);
  if (sketch && !(flowIcon && wall)) return true;
  if (duct && !ductCrossedAtRightAngles(r, c, duct)) return true;
  if (completesSquare(r, c, traced)) return true;
  if (!wall && parallelWallBeside(r, c)) return true;
  if (completesSquare(r, c, [](int rr, int cc) { return wallAt(rr, cc) != 0; })) return true;
  const int mask = wallMask(r, c);
  if (!WallPieceForMask(mask)) return true;
  return flowIcon && mask != (ICON_UP | ICON_DOWN) && mask != (ICON_LEFT | ICON_RIGHT);
}

int CommitWallTrace(void) {
  if (!SketchGrid.scolors) return 1;
  if (refuseFailingCells(wallCellFails, ERROR_SEV, "Invalid wall position(s)")) return 1;
  WallsChanged = 1;
  ProjectModified = 1;
  // Pieces from the masks as they stand before any is written: a new piece counts as a
  // neighbouring wall only where it was traced, which the mask holds already.
  std::vector<std::pair<std::pair<int, int>, int>> pieces;
  eachTraced([&](int r, int c) { pieces.push_back({{r, c}, WallPieceForMask(wallMask(r, c))}); });
  for (auto &p : pieces) SketchGrid.cur.walls(p.first.first, p.first.second) = (uint8_t)p.second;
  return 0;
}
