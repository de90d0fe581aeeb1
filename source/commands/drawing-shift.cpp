// drawing-shift: the bounds and shift of the whole drawing and the navigator's geometry.
#include "drawing-shift.h"

#include <algorithm>

#include "levels.h"
#include "prj-read.h"
#include "sketch-grid.h"

// Measures the drawing over the icon lists of the levels, works out how far it may be moved, moves
// it, and does the window arithmetic of the navigator. The bounds feed ShiftLimitsOf, whose result
// and EvenShift tell a caller what may be passed to ShiftDrawing; ShiftDrawing itself checks no
// limits. The lists are read and changed, not the cells, so the current level's cells are stored
// into its list first and, after a shift, loaded back from it.
DrawingBounds DrawingBoundsOf(void) {
  if (Levels.current) StoreLevelIcons(Levels.current);
  int first = SketchView.rows, last = 0, firstC = SketchView.cols, lastC = 0;
  for (Level *lev = LevFirst; lev; lev = lev->next)
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      first = std::min<int>(first, ic->row);
      last = std::max<int>(last, ic->row);
      firstC = std::min<int>(firstC, ic->col);
      lastC = std::max<int>(lastC, ic->col);
    }
  const int orgRow = PrjRunControl.orgRow, orgCol = PrjRunControl.orgCol;
  return {(int16_t)std::min(first, orgRow), (int16_t)std::max(last, orgRow), (int16_t)std::min(firstC, orgCol),
          (int16_t)std::max(lastC, orgCol)};
}

ShiftLimits ShiftLimitsOf(const DrawingBounds &b, int32_t rows, int32_t cols) {
  ShiftLimits s;
  s.top = (int16_t)(b.firstRow - 1);
  // Row rows - 2 is the last drawable one: with 100 rows and the last icon in row 90, 8 rows
  // remain below it.
  s.bottom = (int16_t)(rows - b.lastRow - 2);
  s.left = (int16_t)(b.firstCol - 1);
  s.right = (int16_t)(cols - b.lastCol - 2);
  // No shift is always allowed: the origin cell (0, 0) widens the bounds past the first
  // drawable row and column, which would otherwise ask for a shift of at least 1.
  s.minH = (int16_t)std::min(0, 1 - b.firstCol);
  s.maxH = (int16_t)std::max<int>(0, s.right);
  s.minV = (int16_t)std::min(0, 1 - b.firstRow);
  s.maxV = (int16_t)std::max<int>(0, s.bottom);
  return s;
}

// The remainder keeps the sign of the shift, so 5 becomes 4 and -5 becomes -4.
int16_t EvenShift(int16_t shift) { return (int16_t)(shift - shift % 2); }

void ShiftDrawing(int16_t horizontal, int16_t vertical) {
  if (Levels.current) StoreLevelIcons(Levels.current);
  if (horizontal || vertical)
    for (Level *lev = LevFirst; lev; lev = lev->next)
      for (SketchIcon *ic = lev->icons; ic; ic = ic->next) {
        ic->row = (int16_t)(ic->row + vertical);
        ic->col = (int16_t)(ic->col + horizontal);
      }
  if (SketchView.cursorCol > SketchView.cols - 2 || SketchView.cursorRow > SketchView.rows - 2) {
    SketchView.topRow = SketchView.leftCol = 0;
    SetCursorCell(1, 1);
  }
  if (Levels.current) {
    // The cells still hold the icons at their old places until both sets are loaded from the
    // shifted lists.
    LoadLevelCells(Levels.below, SET_BELOW);
    LoadLevelCells(Levels.current, SET_CURRENT);
  }
}

void NavigatorWindowSize(int32_t rows, int32_t cols, int frameW, int frameH, int *width, int *height) {
  *width = (int)std::min<int64_t>((int64_t)cols + frameW, 280);
  *height = (int)std::min<int64_t>((int64_t)rows + frameH, 350);
}

void NavigatorLayout(NavigatorView *v, int32_t rows, int32_t cols, int clientW, int clientH) {
  v->visRows = std::min<int32_t>(rows, std::max(clientH, 0));
  v->visCols = std::min<int32_t>(cols, std::max(clientW, 0));
  // top is cut to the last origin that fills the view, then to 0: with 200 rows, 150 visible and
  // top 80 it becomes 50.
  v->top = std::max<int32_t>(0, std::min(v->top, rows - v->visRows));
  v->left = std::max<int32_t>(0, std::min(v->left, cols - v->visCols));
  v->maxV = std::max<int32_t>(0, rows - v->visRows);
  v->maxH = std::max<int32_t>(0, cols - v->visCols);
}

void NavigatorClickCell(const NavigatorView &v, int32_t rows, int32_t cols, int x, int y, int *row, int *col) {
  *col = std::max(1, (int)std::min<int64_t>(cols - 2, (int64_t)v.left + x));
  *row = std::max(1, (int)std::min<int64_t>(rows - 2, (int64_t)v.top + y));
}
