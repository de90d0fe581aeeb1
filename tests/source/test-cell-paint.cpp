// Tests of cell-paint: the background rules of a cell (zone colours on this level and the
// level below, trace, selection, errors), how a background lands in the pixels at each
// size, the highlighted cell and its ring, lines, cursor geometry and the trace extent.
#include <gtest/gtest.h>

#include <vector>

#include "cell-paint.h"
#include "test-support.h"

namespace {

const SketchPalette Pal = defaultSketchPalette();
// These are indices into the colour table, not palette slots. An error cell and a red zone share
// index 2.
const int BG = 39, DRAW = 5, ERR = 2, HIBACK = 13, RED_INDEX = 2, GREEN = 16;

TEST(CellPaint, BackgroundRules) {
  // The four switches are, in order: zone colours on, reveal the level below, show that level's
  // zones, and hide the trace. Zones below appear only when the first three are all set.
  CellBackgroundView zones = {1, 0, 0, 0}, plain = {0, 0, 0, 0}, below = {1, 1, 1, 0};
  CellBackgroundView belowNoZones = {0, 1, 1, 0}, revealOnly = {1, 1, 0, 0}, traced = {1, 0, 0, 1};
  struct Case {
    // By position: the cell's present colour, selected, has a zone, that zone's colour, has a zone
    // below, and the colour of the zone below.
    CellBackgroundFacts cell;
    const CellBackgroundView *view;
    // Fill colour, colour of the half showing the level below (-1 for none), and whether to paint
    // at all. A plain cell over a red zone below gives {39, 2, 1}: it must be painted although its
    // fill is only the background.
    CellBackground expect;
    const char *what;
  } cases[] = {
      {{BG, 0, 0, -1, 0, -1}, &zones, {BG, -1, 0}, "empty cell keeps the bitmap's background"},
      {{BG, 0, 1, GREEN, 0, -1}, &zones, {GREEN, -1, 1}, "zone colour"},
      {{BG, 0, 1, GREEN, 0, -1}, &plain, {BG, -1, 0}, "zone colouring off"},
      {{BG, 0, 1, -1, 0, -1}, &zones, {BG, -1, 0}, "zone of colour -1 shows the background"},
      {{BG, 0, 1, 140, 0, -1}, &zones, {BG, -1, 0}, "zone colour past the table"},
      {{BG, 0, 1, -9, 0, -1}, &zones, {BG, -1, 0}, "zone colour below -1"},
      {{BG, 0, 0, GREEN, 0, -1}, &zones, {BG, -1, 0}, "no zone record"},
      {{BG, 1, 0, -1, 1, RED_INDEX}, &below, {HIBACK, RED_INDEX, 1}, "selected over a red zone below"},
      {{BG, 0, 0, -1, 1, RED_INDEX}, &below, {BG, RED_INDEX, 1}, "plain cell over a red zone below"},
      {{BG, 0, 1, GREEN, 1, RED_INDEX}, &below, {BG, RED_INDEX, 1}, "this level's zone not drawn in that mode"},
      {{BG, 0, 1, GREEN, 1, -1}, &below, {BG, -1, 0}, "zone below without colour"},
      {{BG, 0, 1, GREEN, 1, 3000}, &below, {BG, -1, 0}, "zone below with a colour past the table"},
      {{BG, 0, 0, -1, 1, RED_INDEX}, &belowNoZones, {BG, -1, 0}, "zone colouring off"},
      {{BG, 0, 1, GREEN, 1, RED_INDEX}, &revealOnly, {GREEN, -1, 1}, "reveal without zones below"},
      {{ERR, 0, 1, GREEN, 0, -1}, &zones, {ERR, -1, 1}, "error cell"},
      {{DRAW, 0, 1, GREEN, 0, -1}, &zones, {DRAW, -1, 1}, "traced cell"},
      {{DRAW, 0, 1, GREEN, 0, -1}, &traced, {GREEN, -1, 1}, "trace hidden in the cursor cell"},
      {{DRAW, 1, 0, -1, 0, -1}, &zones, {HIBACK, -1, 1}, "selection over the trace"},
      {{HIBACK, 0, 1, GREEN, 0, -1}, &zones, {HIBACK, -1, 1}, "highlighted cursor cell"},
  };
  for (const Case &c : cases) {
    CellBackground b = cellBackground(c.cell, *c.view, Pal);
    EXPECT_EQ(b.fill, c.expect.fill) << c.what;
    EXPECT_EQ(b.half, c.expect.half) << c.what;
    EXPECT_EQ(b.draw, c.expect.draw) << c.what;
  }
}

TEST(CellPaint, BackgroundPixels) {
  // Marks pixels nobody wrote, so it must differ from every fill and half colour used below; a
  // painted pixel of this value would read as untouched.
  const uint32_t paper = 0xABCDEF;
  struct Case {
    // The half colour takes the left size / 2 columns, rounded down: 4 of 8, 1 of 3. At size 1
    // that would be no column at all, yet the single pixel must show the half colour, not the
    // fill.
    int size, x, y;
    CellBackground bg;
    const char *rows;  // the 9 x 9 buffer: f fill, h half, . untouched
  } cases[] = {
      {8, 1, 0, {GREEN, RED_INDEX, 1},
       ".hhhhffff .hhhhffff .hhhhffff .hhhhffff .hhhhffff .hhhhffff .hhhhffff .hhhhffff ......... "},
      {3, 2, 2, {GREEN, RED_INDEX, 1},
       "......... ......... ..hff.... ..hff.... ..hff.... ......... ......... ......... ......... "},
      {5, 6, 6, {GREEN, -1, 1},  // clipped at the buffer's edge
       "......... ......... ......... ......... ......... ......... ......fff ......fff ......fff "},
      {1, 4, 4, {GREEN, RED_INDEX, 1},
       "......... ......... ......... ......... ....h.... ......... ......... ......... ......... "},
      {1, 4, 4, {GREEN, -1, 1},
       "......... ......... ......... ......... ....f.... ......... ......... ......... ......... "},
      {8, 0, 0, {BG, -1, 0},
       "......... ......... ......... ......... ......... ......... ......... ......... ......... "},
  };
  for (const Case &c : cases) {
    std::vector<uint32_t> px(81, paper);
    PixelBuffer b{px.data(), 9, 9, 9};
    fPaintCellBackground(b, c.x, c.y, c.size, c.bg);
    std::string got;
    for (int r = 0; r < 9; r++) {
      for (int col = 0; col < 9; col++) {
        uint32_t p = px[r * 9 + col];
        // The paper test comes first. Without a half colour, colorPixel(-1) is 0, so a stray black
        // pixel would show as h rather than as a question mark; either way the row no longer
        // matches.
        got += p == paper ? '.' : p == colorPixel(c.bg.fill) ? 'f' : p == colorPixel(c.bg.half) ? 'h' : '?';
      }
      got += ' ';
    }
    EXPECT_EQ(got, c.rows) << "size " << c.size;
  }
}

TEST(CellPaint, HighlightCellAndRing) {
  ReportCapture cap;
  // The highlighted cell is global state, so it is cleared first; a cell left by an earlier test
  // would make the next check find a ring.
  fClearHighlightCell();
  int ring[8][2];
  EXPECT_EQ(highlightRingCells(1, 0, 0, ring), 0);
  struct {
    // In a grid of 30 by 20 the outermost cells are refused, leaving columns 1 to 28 and rows 1 to
    // 18. This keeps all eight neighbours of an accepted cell inside the grid. Levels count from
    // 1.
    int column, row, level, refused;
  } cases[] = {{0, 5, 1, 1}, {5, 0, 1, 1}, {5, 19, 1, 1}, {29, 5, 1, 1}, {5, 5, 0, 1}, {28, 18, 2, 0}, {7, 4, 1, 0}};
  for (auto &c : cases) {
    HighlightCell before = highlightCell;
    EXPECT_EQ(fSetHighlightCell(c.column, c.row, c.level, 30, 20), c.refused) << c.column << "," << c.row;
    if (c.refused) {
      EXPECT_EQ(highlightCell.row, before.row);
    }
  }
  EXPECT_EQ(cap.count("ERROR"), 5);
  EXPECT_TRUE(cap.contains("Bad Highlight Cell"));
  EXPECT_EQ(highlightCell.row, 4);
  EXPECT_EQ(highlightCell.column, 7);
  EXPECT_EQ(highlightRingCells(2, 0, 0, ring), 0);  // on another level
  // Ring cells are given as row, column relative to the view's first row 2 and column 5. The cell
  // at row 4, column 7 becomes 2, 2, so its neighbours run from 1 to 3. The assertion stops the
  // test before unset ring entries are read.
  ASSERT_EQ(highlightRingCells(1, 2, 5, ring), 8);
  const int order[8][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 1}, {3, 1}, {3, 2}, {3, 3}};
  for (int k = 0; k < 8; k++) {
    EXPECT_EQ(ring[k][0], order[k][0]) << k;
    EXPECT_EQ(ring[k][1], order[k][1]) << k;
  }
  fClearHighlightCell();
  EXPECT_EQ(highlightRingCells(1, 2, 5, ring), 0);

  // The cursor cell shown highlighted keeps its own colour for when it is switched off.
  // Scolors holds palette slots: the highlight writes the highlight background's slot.
  uint8_t cell = PAL_DRAW_LINE;
  fHighlightCursorCell(&cell, 0);  // nothing kept yet: unchanged
  EXPECT_EQ(cell, PAL_DRAW_LINE);
  fHighlightCursorCell(&cell, 1);
  EXPECT_EQ(cell, PAL_HIGHLIGHT_BACK);
  EXPECT_EQ(Pal.slot[cell], HIBACK);
  // Switching off puts back the slot kept when the highlight went on. Doing it a second time must
  // not disturb the cell.
  fHighlightCursorCell(&cell, 0);
  EXPECT_EQ(cell, PAL_DRAW_LINE);
  fHighlightCursorCell(&cell, 0);
  EXPECT_EQ(cell, PAL_DRAW_LINE);

  std::vector<uint32_t> px(64, 0);
  PixelBuffer b{px.data(), 8, 8, 8};
  // Column 1, row 2 at size 3 covers pixel columns 3 to 5 and rows 6 to 8. Row 8 would start at
  // index 64, past the end of the buffer, so clipping leaves 3 x 2 = 6 pixels.
  fPaintHighlightCell(b, 1, 2, 3, 7);  // pixels 3..5, 6..7 (clipped)
  fPaintHighlightCell(b, 0, 0, 1, 9);
  int sevens = 0;
  for (uint32_t p : px) sevens += p == 7;
  EXPECT_EQ(sevens, 6);
  EXPECT_EQ(px[6 * 8 + 3], 7u);
  EXPECT_EQ(px[0], 9u);
}

TEST(CellPaint, LinesCursorGridAndTrace) {
  std::vector<uint32_t> px(64, 0);
  PixelBuffer b{px.data(), 8, 8, 8};
  fDrawHLine(b, 1, 2, 5, 1);    // 2, 3, 4
  // The start pixel is drawn and the end pixel is not, in either direction. Drawn backwards from 5
  // to 2, the line therefore leaves column 2 empty.
  fDrawHLine(b, 2, 5, 2, 1);    // 5, 4, 3
  fDrawVLine(b, 7, 6, 12, 1);   // 6, 7 (clipped)
  fDrawHLine(b, 3, -4, 20, 2);  // whole row
  EXPECT_EQ(px[1 * 8 + 2] + px[1 * 8 + 3] + px[1 * 8 + 4] + px[1 * 8 + 5], 3u);
  EXPECT_EQ(px[2 * 8 + 2] + px[2 * 8 + 3] + px[2 * 8 + 4] + px[2 * 8 + 5], 3u);
  EXPECT_EQ(px[2 * 8 + 2], 0u);
  EXPECT_EQ(px[6 * 8 + 7] + px[7 * 8 + 7], 2u);
  for (int c = 0; c < 8; c++) EXPECT_EQ(px[3 * 8 + c], 2u);

  // 12 - 10 and 7 - 5 both leave 2 cells, which at 8 pixels each start at 16. Right and bottom are
  // one past the last pixel, 16 + 8 = 24.
  PixelRect r = fCursorCellRect(12, 7, 10, 5, 8);
  EXPECT_EQ(r.left, 16);
  EXPECT_EQ(r.top, 16);
  EXPECT_EQ(r.right, 24);
  EXPECT_EQ(r.bottom, 24);

  // The border cells do not count as inside: 10 columns by 7 rows leave columns 1 to 8 and rows 1
  // to 5.
  struct {
    int column, row, in;
  } cells[] = {{0, 5, 0}, {1, 1, 1}, {8, 5, 1}, {9, 5, 0}, {5, 0, 0}, {5, 5, 1}, {5, 6, 0}, {-1, 3, 0}};
  for (auto &c : cells) EXPECT_EQ(fCellInGrid(c.column, c.row, 10, 7), c.in) << c.column << "," << c.row;

  std::vector<uint8_t> scolors(6 * 9, BG);
  // With no match the firsts stay at the grid's size and the lasts at 0, so first is greater than
  // last and a loop from one to the other does nothing.
  TraceExtent none = fDrawLineExtent(scolors.data(), 6, 9, DRAW);
  EXPECT_EQ(none.firstRow, 6);
  EXPECT_EQ(none.firstColumn, 9);
  EXPECT_EQ(none.lastRow, 0);
  EXPECT_EQ(none.lastColumn, 0);
  // The upper match lies further right than the lower one, so the first column, 3, comes from the
  // last row; rows and columns need their bounds tracked separately.
  scolors[2 * 9 + 7] = DRAW;
  scolors[4 * 9 + 3] = DRAW;
  scolors[3 * 9 + 5] = ERR;
  TraceExtent e = fDrawLineExtent(scolors.data(), 6, 9, DRAW);
  EXPECT_EQ(e.firstRow, 2);
  EXPECT_EQ(e.lastRow, 4);
  EXPECT_EQ(e.firstColumn, 3);
  EXPECT_EQ(e.lastColumn, 7);
}

}  // namespace
