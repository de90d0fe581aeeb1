// drawing-shift: the drawing as a whole: its bounds over every level, the Shift Drawing
// limits (even steps only, so that ducts stay on even cells) and the shift of every icon,
// and the Sketch Navigator's geometry (its window size, its view of the grid, the cell a
// click names). Dialog 340 and the navigator window 310 are the window side's.
#ifndef NORVEL_DRAWING_SHIFT_H
#define NORVEL_DRAWING_SHIFT_H

#include <cstdint>

/* First and last row and column holding an icon on any level, widened to the origin cell;
 * with no icon the origin cell alone. */
struct DrawingBounds {
  int16_t firstRow, lastRow, firstCol, lastCol;
};
/* Stores the current level's cells into its list first. */
DrawingBounds DrawingBoundsOf(void);

/* Free margins around the drawing and the shifts allowed (rows x cols grid). */
struct ShiftLimits {
  int16_t top, bottom, left, right;
  int16_t minH, maxH, minV, maxV;
};
ShiftLimits ShiftLimitsOf(const DrawingBounds &b, int32_t rows, int32_t cols);
/* An odd shift moved one toward zero. */
int16_t EvenShift(int16_t shift);
/* Adds the shifts to every icon of every level (the current level's cells stored first and
 * loaded again with the level below); a cursor beyond the drawable cells goes to (1, 1)
 * with the view at (0, 0). The origin cell stays. */
void ShiftDrawing(int16_t horizontal, int16_t vertical);

/* The navigator window (frame included, frame x frameH pixels) for a rows x cols grid at
 * one pixel per cell: at most 280 x 350. */
void NavigatorWindowSize(int32_t rows, int32_t cols, int frameW, int frameH, int *width, int *height);
/* Its view for a client area of w x h pixels: visible rows and columns, the origin pulled
 * back into the grid, the scroll maxima. */
struct NavigatorView {
  int32_t top, left, visRows, visCols, maxV, maxH;
};
void NavigatorLayout(NavigatorView *v, int32_t rows, int32_t cols, int clientW, int clientH);
/* The cell a click at pixel (x, y) names: within the drawable cells, never row or column 0. */
void NavigatorClickCell(const NavigatorView &v, int32_t rows, int32_t cols, int x, int y, int *row, int *col);

#endif
