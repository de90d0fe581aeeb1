// cell-paint: the sketchpad's cell drawing primitives over a 32-bit pixel buffer: a cell's
// background (zone colours, the drawing trace, selection, errors), the highlighted cell
// and the ring around it, one-pixel lines, the cursor cell's geometry and the extent of the
// drawing trace. The cell arrays belong to the cell model; what a cell holds is handed in
// as plain values, so all of this runs and is tested without a window.
#ifndef NORVEL_CELL_PAINT_H
#define NORVEL_CELL_PAINT_H
#include <cstdint>

#include "cell-colors.h"
#include "pixel-buffer.h"

/* What decides one cell's background. zoneColor and belowZoneColor are the stored colours
 * of the zone records (-1 none; any other value outside ColorTable is none too). */
struct CellBackgroundFacts {
  int scolor;          // the cell's Scolors byte
  int selected;        // Sselect not 0
  int hasZone;         // Zones > 0 and the zone record exists
  int zoneColor;
  int hasBelowZone;    // SLZones > 0 and the record of the level below exists
  int belowZoneColor;
};

/* View settings read by the background painter. */
struct CellBackgroundView {
  int colorZones;       // View: zone colouring
  int revealBelow;      // Reveal Level Below
  int colorZonesBelow;  // Color Zones Below
  int trace;            // 1 while the drawing trace is hidden in this cell (cursor cell)
};

/* A background to paint: fill colour, and the left half's colour (-1 none). draw is 0 when
 * the cell keeps the background already in the bitmap. */
struct CellBackground {
  int fill, half, draw;
};

CellBackground cellBackground(const CellBackgroundFacts &cell, const CellBackgroundView &view,
                              const SketchPalette &pal);

/* Paints the cell whose top-left pixel is (x, y): the fill on the whole size x size square,
 * then the half colour on its left size / 2 columns; at size 1 the one pixel takes the half
 * colour when there is one, else the fill. */
void fPaintCellBackground(PixelBuffer &buf, int x, int y, int size, const CellBackground &bg);

/* The cell marked as a found item (row -1: none), and the cursor cell's own Scolors byte
 * while the cursor cell is shown highlighted (cursorSaved set). */
struct HighlightCell {
  int row, column, level;
  int cursorSaved;
  uint8_t cursorColor;
};
extern HighlightCell highlightCell;

/* Marks the cell when 0 < row < rows - 1, 0 < column < columns - 1 and a level is given
 * (level not 0); otherwise reports ERROR "Bad Highlight Cell" and returns 1, the highlight
 * unchanged. */
int fSetHighlightCell(int column, int row, int level, int columns, int rows);
/* Removes the highlight (the caller repaints the sketchpad). */
void fClearHighlightCell(void);

/* Switched on: keeps the cursor cell's Scolors byte and writes the highlight background's
 * palette slot into it (Scolors holds palette slots); switched off: writes the kept byte back (nothing when none is kept). One
 * cell at a time: callers switch it off before the cursor moves. The caller invalidates
 * the cell. */
void fHighlightCursorCell(uint8_t *scolor, int on);

/* The eight neighbours of the highlighted cell in view coordinates, in painting order
 * (above left, above, above right, right, left, below left, below, below right), as
 * {row, column} pairs. 0 when nothing is highlighted or the highlight is on another level,
 * else 8. */
int highlightRingCells(int currentLevel, int viewTop, int viewLeft, int out[8][2]);

/* One cell (view column and row) in the highlight background colour. */
void fPaintHighlightCell(PixelBuffer &buf, int viewColumn, int viewRow, int size, uint32_t pixel);

/* One-pixel lines from (x1, y) towards (x2, y) and from (x, y1) towards (x, y2); the last
 * point is not drawn, as with a pen line, and the ends may come in either order. */
void fDrawHLine(PixelBuffer &buf, int y, int x1, int x2, uint32_t pixel);
void fDrawVLine(PixelBuffer &buf, int x, int y1, int y2, uint32_t pixel);

struct PixelRect {
  int left, top, right, bottom;
};
/* The cursor cell's pixel rectangle in the client area. */
PixelRect fCursorCellRect(int cursorRow, int cursorColumn, int viewTop, int viewLeft, int size);

/* 1 when 1 <= column <= columns - 2 and 1 <= row <= rows - 2: the outer ring of the grid is
 * never drawn on. */
int fCellInGrid(int column, int row, int columns, int rows);

/* The first and last row and column of the cells whose Scolors equals the draw-line
 * colour; without such cells the first ones stay at the grid's counts and the last at 0.
 * scolors holds rows x columns bytes, row by row. */
struct TraceExtent {
  int firstRow, lastRow, firstColumn, lastColumn;
};
TraceExtent fDrawLineExtent(const uint8_t *scolors, int rows, int columns, int drawLineColor);

#endif
