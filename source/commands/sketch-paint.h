// sketch-paint: the sketchpad's painter. Draws the current level (and the level below when
// revealed) from the cell arrays of sketch-grid into a 32-bit pixel buffer: every cell's
// background and the glyphs of its layers in the colours of the item records, the cursor
// cell with the drawing trace, the origin and scale bar, the row-0 label and the ring
// around a highlighted cell. Portable: the sketchpad window hands in the pixel memory of a
// DIB section and copies it to the screen in one block; tests and benchmarks hand in
// plain memory.
#ifndef NORVEL_SKETCH_PAINT_H
#define NORVEL_SKETCH_PAINT_H

#include "cell-colors.h"
#include "cell-paint.h"
#include "editor-commands.h"
#include "pixel-buffer.h"

/* The colours and view switches one paint reads; CurrentSketchLook takes them from the
 * palette in force, the View flags and the level list. */
struct SketchLook {
  SketchPalette pal;
  SketchColorFlags colors;
  int colorZones, colorZonesBelow, revealBelow, controlLinks;
  int hasBelow;  // a level below the current one exists
};
SketchLook CurrentSketchLook(void);

/* Draws every layer of the cell (viewTop + y / size, viewLeft + x / size) at pixel (x, y):
 * the level below (revealed), the Sketch layer or the wall piece, the duct layer (a
 * crossing in two halves), the control layer (when links are shown). A cell outside the
 * grid draws nothing. */
void PaintCellGlyphs(PixelBuffer &buf, const SketchLook &look, int x, int y, int size, int viewLeft, int viewTop);
/* The background of grid cell (row, column) at pixel (x, y); trace set hides the drawing
 * trace in that cell (the cursor cell while the trace is shown). */
void PaintCellBackgroundAt(PixelBuffer &buf, const SketchLook &look, int x, int y, int size, int row, int column,
                           int trace);
/* rows x columns cells from (viewTop, viewLeft): background, then glyphs. */
void PaintGridRange(PixelBuffer &buf, const SketchLook &look, int size, int rows, int columns, int viewTop,
                    int viewLeft);
/* The whole grid from cell (0, 0). */
void PaintWholeGrid(PixelBuffer &buf, const SketchLook &look, int size);

/* Where the tracing image lands: the part of the bitmap from (srcX, srcY), srcW x srcH
 * pixels, stretched onto (0, 0) of dstW x dstH pixels; draw 0 when none of it shows. */
struct TraceBlit {
  int draw;
  int srcX, srcY, srcW, srcH, dstW, dstH;
};
TraceBlit TraceImagePlacement(const TraceImage &image, int viewLeft, int viewTop, int size);

/* One paint of the view: its geometry, the cursor and trace, the origin display. */
struct SketchFrame {
  int size, topRow, leftCol, visRows, visCols;
  int cursorRow, cursorCol;
  int traceShown;        // a drawing trace is shown: the cursor cell hides it and is inverted
  int originShown;       // the geometry display is on
  int originRow, originCol;
  int scaleCells;        // cells of the scale bar, 0 without it
  int level;             // number of the current level (highlight ring)
};
SketchFrame CurrentSketchFrame(void);
/* Cells of the scale bar: int(scale length / cell length), both in metres; 0 when either
 * is not positive, at most limit. */
int ScaleBarCells(float scaleLengthM, float cellLengthM, int limit);

/* The bitmap of one paint: cell size x visible columns + 1 by cell size x visible rows + 1
 * pixels. */
void SketchBitmapSize(const SketchFrame &f, int *width, int *height);
/* Step 2 of a paint: the whole buffer in the background colour. */
void SketchPaintBackground(PixelBuffer &buf, const SketchLook &look);
/* The steps after the tracing image: the visible grid, the cursor cell (trace hidden and
 * the cell inverted while a trace is shown), origin and scale bar, the highlight ring. */
void SketchPaintLayers(PixelBuffer &buf, const SketchLook &look, const SketchFrame &f);

#endif
