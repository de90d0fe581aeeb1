// cell-paint: cell backgrounds, the highlighted cell, lines, cursor geometry and the trace
// extent, drawn into the painter's pixel buffer.
#include "cell-paint.h"

#include "error-trap.h"

HighlightCell highlightCell = {-1, 0, 0, 0, 0};

// Later choices override earlier ones for the fill, while the half is decided once by the zone
// below and survives them.
CellBackground cellBackground(const CellBackgroundFacts &cell, const CellBackgroundView &view,
                              const SketchPalette &pal) {
  // The plain background is the starting fill, so comparing with it at the end tells whether
  // anything needs painting.
  const int background = pal.slot[PAL_BACKGROUND];
  CellBackground bg = {background, -1, 0};
  if (view.revealBelow && view.colorZonesBelow) {
    // The zones below show as the left half; this level's zone colours are not drawn.
    if (view.colorZones && cell.hasBelowZone) bg.half = itemColor(cell.belowZoneColor, -1);
  } else if (view.colorZones && cell.hasZone) {
    // A zone without a valid colour falls back to the background and so counts as a plain cell.
    bg.fill = itemColor(cell.zoneColor, background);
  }
  const int c = cell.scolor;
  if (c == pal.slot[PAL_ERRORS])
    bg.fill = pal.slot[PAL_ERRORS];
  else if (c == pal.slot[PAL_DRAW_LINE] && !view.trace)
    bg.fill = pal.slot[PAL_DRAW_LINE];
  // Tested last so that a selection covers zone, error and trace colours.
  if (cell.selected || c == pal.slot[PAL_HIGHLIGHT_BACK]) bg.fill = pal.slot[PAL_HIGHLIGHT_BACK];
  // A plain cell over a coloured zone below draws its half too: the command asks for the
  // zones below to be coloured, selected or not.
  bg.draw = bg.fill != background || bg.half >= 0;
  return bg;
}

void fPaintCellBackground(PixelBuffer &buf, int x, int y, int size, const CellBackground &bg) {
  if (!bg.draw) return;
  // At size 1 the half would be size / 2 = 0 columns wide and vanish, so it takes the single
  // pixel.
  if (size <= 1) {
    putPixel(buf, x, y, colorPixel(bg.half >= 0 ? bg.half : bg.fill));
    return;
  }
  fillPixels(buf, x, y, size, size, colorPixel(bg.fill));
  if (bg.half >= 0) fillPixels(buf, x, y, size / 2, size, colorPixel(bg.half));
}

// Keeping off the outer ring guarantees that all eight neighbours lie inside the grid. Column
// comes before row, in both the position and the grid size.
int fSetHighlightCell(int column, int row, int level, int columns, int rows) {
  if (row <= 0 || row >= rows - 1 || column <= 0 || column >= columns - 1 || level == 0) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad Highlight Cell", "");
    return 1;
  }
  highlightCell.row = row;
  highlightCell.column = column;
  highlightCell.level = level;
  return 0;
}

// Row -1 alone marks the highlight as absent; column and level keep old values, and the saved
// cursor byte is untouched.
void fClearHighlightCell(void) { highlightCell.row = -1; }

void fHighlightCursorCell(uint8_t *scolor, int on) {
  if (on) {
    // Switching on twice in a row would save the highlight value and lose the cell's own byte.
    highlightCell.cursorColor = *scolor;
    highlightCell.cursorSaved = 1;
    *scolor = PAL_HIGHLIGHT_BACK;
  } else if (highlightCell.cursorSaved) {
    *scolor = highlightCell.cursorColor;
    highlightCell.cursorSaved = 0;
  }
}

// Neighbours are not clipped to the view: a highlight in the view's top row gives row -1 for the
// three above it. When 0 is returned, out is left unwritten.
int highlightRingCells(int currentLevel, int viewTop, int viewLeft, int out[8][2]) {
  static const int ring[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
  if (highlightCell.row < 0 || highlightCell.level != currentLevel) return 0;
  for (int k = 0; k < 8; k++) {
    out[k][0] = highlightCell.row - viewTop + ring[k][0];
    out[k][1] = highlightCell.column - viewLeft + ring[k][1];
  }
  return 8;
}

// At size 1 or below, view coordinates are pixel coordinates.
void fPaintHighlightCell(PixelBuffer &buf, int viewColumn, int viewRow, int size, uint32_t pixel) {
  if (size <= 1)
    putPixel(buf, viewColumn, viewRow, pixel);
  else
    fillPixels(buf, viewColumn * size, viewRow * size, size, size, pixel);
}

// From 2 to 5 this paints pixels 2, 3, 4; from 5 to 2 it paints 5, 4, 3, hence the start at x2 +
// 1. Equal ends paint nothing.
void fDrawHLine(PixelBuffer &buf, int y, int x1, int x2, uint32_t pixel) {
  if (x1 <= x2)
    fillPixels(buf, x1, y, x2 - x1, 1, pixel);
  else
    fillPixels(buf, x2 + 1, y, x1 - x2, 1, pixel);
}

// Follows the same end-point rule as fDrawHLine, downwards or upwards.
void fDrawVLine(PixelBuffer &buf, int x, int y1, int y2, uint32_t pixel) {
  if (y1 <= y2)
    fillPixels(buf, x, y1, 1, y2 - y1, pixel);
  else
    fillPixels(buf, x, y2 + 1, 1, y1 - y2, pixel);
}

// Right and bottom lie one past the cell: at size 8, the cell two columns into the view spans 16
// to 24.
PixelRect fCursorCellRect(int cursorRow, int cursorColumn, int viewTop, int viewLeft, int size) {
  PixelRect r;
  r.left = (cursorColumn - viewLeft) * size;
  r.top = (cursorRow - viewTop) * size;
  r.right = r.left + size;
  r.bottom = r.top + size;
  return r;
}

// Accepts the same cells as fSetHighlightCell; with 10 columns these are 1 to 8.
int fCellInGrid(int column, int row, int columns, int rows) {
  return column >= 1 && column <= columns - 2 && row >= 1 && row <= rows - 2;
}

TraceExtent fDrawLineExtent(const uint8_t *scolors, int rows, int columns, int drawLineColor) {
  // The starting values are reversed, so that the first match sets the first row and column. A
  // firstRow above lastRow therefore means that no cell matched.
  TraceExtent e = {rows, 0, columns, 0};
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < columns; c++) {
      if (scolors[(long)r * columns + c] != drawLineColor) continue;
      if (r < e.firstRow) e.firstRow = r;
      if (r > e.lastRow) e.lastRow = r;
      if (c < e.firstColumn) e.firstColumn = c;
      if (c > e.lastColumn) e.lastColumn = c;
    }
  return e;
}
