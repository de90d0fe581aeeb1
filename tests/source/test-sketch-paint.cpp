// Tests of sketch-paint and sketch-scroll: the painter over small made-up grids (icon
// colours from the item records, stored colours outside the table, the level below, duct
// crossings, the row-0 label, origin and scale bar, the highlight ring, the cursor cell
// under a trace, the tracing image's placement), the scroll bar arithmetic and keeping
// the cursor in view.
#include <gtest/gtest.h>

#include <vector>

#include "cell-paint.h"
#include "heap.h"
#include "levels.h"
#include "prj-read.h"
#include "sketch-glyphs.h"
#include "sketch-ascii.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-paint.h"
#include "sketch-port.h"
#include "sketch-scroll.h"
#include "test-support.h"

namespace {

const int S = 8;  // cell size of the tests [pixels]

template <class T> T *addRecord(PrjList<T> &list, int capacity, const char *tag) {
  if (!PrjPool) PrjPool = blk_new(16384, "block");
  if (!list.vec) list.vec = alc_v<T *>(1, capacity, tag);
  T *rec = static_cast<T *>(blk_alc(&PrjPool, sizeof(T), tag));
  *rec = T{};
  list.vec[++list.count] = rec;
  return rec;
}

class Paint : public ::testing::Test {
protected:
  std::vector<uint32_t> pixels;
  PixelBuffer buf{};
  SketchLook look{};
  void SetUp() override {
    FreshGrid(10, 12);
    ClearCellArrays(SET_CURRENT);
    ClearCellArrays(SET_BELOW);
    look.pal = defaultSketchPalette();
    look.colors = SketchColorFlags{};
    pixels.assign((size_t)(12 * S + 1) * (10 * S + 1), 0);
    buf = PixelBuffer{pixels.data(), 12 * S + 1, 10 * S + 1, 12 * S + 1};
    fClearHighlightCell();
  }
  void TearDown() override {
    FreeSketchArrays();
    resetPrjData();
    fClearHighlightCell();
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
  uint32_t px(int slot) const { return colorPixel(look.pal.slot[slot]); }
  static uint32_t table(int index) { return colorPixel(index); }
  CellSet &cur() { return SketchGrid.cur; }
  void paintAll() {
    SketchPaintBackground(buf, look);
    PaintGridRange(buf, look, S, 10, 12, 0, 0);
  }
  /* The pixels of cell (row, col) as painted (view at the grid origin). */
  std::vector<uint32_t> cell(int row, int col) const {
    std::vector<uint32_t> v;
    for (int y = 0; y < S; y++)
      for (int x = 0; x < S; x++) v.push_back(buf.pixels[(size_t)(row * S + y) * buf.stride + col * S + x]);
    return v;
  }
  /* What glyph g drawn in ink over paper looks like in one cell. */
  static std::vector<uint32_t> glyph(int g, uint32_t ink, uint32_t paper) {
    std::vector<uint32_t> v(S * S, paper);
    PixelBuffer b{v.data(), S, S, S};
    fDrawIconGlyph(g, ink, b, 0, 0, S);
    return v;
  }
  /* Two glyphs over each other (the second drawn last). */
  static std::vector<uint32_t> glyphs(int g1, uint32_t ink1, int g2, uint32_t ink2, uint32_t paper) {
    std::vector<uint32_t> v = glyph(g1, ink1, paper);
    PixelBuffer b{v.data(), S, S, S};
    fDrawIconGlyph(g2, ink2, b, 0, 0, S);
    return v;
  }
};

/* A Sketch-layer icon and its record: the colour its glyph takes. */
TEST_F(Paint, IconColoursFromRecords) {
  Zone *zone = addRecord(ZnLst, 4, "ZnLst");
  zone->nr = 1;
  FlowPath *path = addRecord(PthLst, 4, "PthLst");
  path->nr = 1;
  path->clr = 16;
  FlowPath *wild = addRecord(PthLst, 4, "PthLst");
  wild->nr = 2;
  wild->clr = 500;  // a file may hold any 16-bit value
  Note *note = addRecord(NtLst, 4, "NtLst");
  note->nr = 1;
  note->clr = -7;
  SourceSink *src = addRecord(CssLst, 4, "CssLst");
  src->nr = 1;
  src->clr = 139;
  look.colors.colorPaths = look.colors.colorNotes = look.colors.colorSources = 1;
  struct Case {
    int kind, number;
    uint32_t ink;
    const char *what;
  } cases[] = {
      {IK_ZONE, -2, px(PAL_UNDEFINED), "zone icon not yet defined"},
      {IK_ZONE, 1, px(PAL_FOREGROUND), "defined zone"},
      {IK_ZONE, 9, px(PAL_FOREGROUND), "zone number without record"},
      {IK_AMBIENT, -1, px(PAL_FOREGROUND), "ambient in the foreground colour"},
      {IK_PATH, 1, table(16), "path in its own colour"},
      {IK_PATH, 2, px(PAL_FOREGROUND), "path colour past the table"},
      {IK_PATH, 0, px(PAL_UNDEFINED), "undefined path"},
      {IK_NOTE, 1, px(PAL_FOREGROUND), "note colour below -1"},
      {IK_SOURCE, 1, table(139), "last colour of the table"},
      {IK_SOURCE, -1, px(PAL_UNDEFINED), "undefined source"},
  };
  for (const Case &c : cases) {
    cur().sketch(4, 5) = (uint8_t)c.kind;
    cur().paths(4, 5) = c.number;
    paintAll();
    EXPECT_EQ(cell(4, 5), glyph(c.kind, c.ink, px(PAL_BACKGROUND))) << c.what;
  }
}

/* Zone colours in the background, stored colours outside the table included. */
TEST_F(Paint, ZoneBackgrounds) {
  Zone *green = addRecord(ZnLst, 4, "ZnLst");
  green->clr = 16;
  Zone *wild = addRecord(ZnLst, 4, "ZnLst");
  wild->clr = 300;
  look.colorZones = 1;
  struct Case {
    int zone;
    uint32_t fill;
    const char *what;
  } cases[] = {
      {1, table(16), "zone colour"},
      {2, px(PAL_BACKGROUND), "zone colour past the table"},
      {3, px(PAL_BACKGROUND), "no such zone"},
      {-2, px(PAL_BACKGROUND), "undefined zone region"},
  };
  for (const Case &c : cases) {
    cur().zones(4, 5) = c.zone;
    paintAll();
    EXPECT_EQ(cell(4, 5), std::vector<uint32_t>(S * S, c.fill)) << c.what;
  }
}

/* The level below, revealed: its icon or wall piece, ducts and links in the sublevel
 * colour; a plain cell over a coloured zone below shows the zone's colour on its left half. */
TEST_F(Paint, LevelBelowRevealed) {
  Zone *red = addRecord(ZnLst, 4, "ZnLst");
  red->clr = 2;
  SketchGrid.below.walls(3, 3) = IK_WALL_H;
  SketchGrid.below.sketch(3, 4) = IK_PATH;
  SketchGrid.below.walls(3, 4) = IK_WALL_H;
  SketchGrid.below.zones(5, 5) = 1;
  const uint32_t bg = px(PAL_BACKGROUND), sub = px(PAL_SUBLEVEL);
  look.hasBelow = 1;
  paintAll();
  EXPECT_EQ(cell(3, 3), std::vector<uint32_t>(S * S, bg)) << "not revealed";
  look.revealBelow = 1;
  paintAll();
  EXPECT_EQ(cell(3, 3), glyph(IK_WALL_H, sub, bg)) << "wall below";
  EXPECT_EQ(cell(3, 4), glyph(IK_PATH, sub, bg)) << "the icon below hides its wall piece";
  look.colorZones = look.colorZonesBelow = 1;
  paintAll();
  std::vector<uint32_t> half(S * S, bg);
  for (int y = 0; y < S; y++)
    for (int x = 0; x < S / 2; x++) half[y * S + x] = table(2);
  EXPECT_EQ(cell(5, 5), half) << "plain cell over a red zone below";
  // This level's own icon is drawn over the level below.
  cur().sketch(3, 3) = IK_AMBIENT;
  cur().paths(3, 3) = -1;
  paintAll();
  EXPECT_EQ(cell(3, 3), glyphs(IK_WALL_H, sub, IK_AMBIENT, px(PAL_FOREGROUND), bg));
  // On the bottom level nothing below is drawn, whatever the arrays hold.
  look.hasBelow = 0;
  paintAll();
  EXPECT_EQ(cell(3, 4), std::vector<uint32_t>(S * S, bg));
}

/* A crossing: each duct in its own segment's colour, an unnumbered side undefined. */
TEST_F(Paint, DuctCrossingHalves) {
  DuctSegment *seg = addRecord(DctLst, 4, "DctLst");
  seg->clr = 16;
  cur().ducts(4, 4) = IK_DUCT_LINE_H;
  cur().paths(4, 4) = 1;  // the horizontal duct, numbered on the left
  cur().ducts(4, 5) = IK_DUCT_CROSS;
  cur().ducts(3, 5) = IK_DUCT_LINE_V;  // vertical duct above, no number
  const uint32_t bg = px(PAL_BACKGROUND);
  struct Case {
    int colorDucts;
    uint32_t across;
  } cases[] = {{0, px(PAL_DUCTS)}, {1, table(16)}};
  for (const Case &c : cases) {
    look.colors.colorDucts = c.colorDucts;
    paintAll();
    EXPECT_EQ(cell(4, 5), glyphs(IK_DUCT_LINE_H, c.across, IK_DUCT_LINE_V, px(PAL_UNDEFINED), bg)) << c.colorDucts;
  }
  // A junction with a colour past the table keeps the ducts colour.
  Junction *j = addRecord(JctLst, 4, "JctLst");
  j->clr = 140;
  cur().ducts(6, 6) = 158;
  cur().paths(6, 6) = 1;
  paintAll();
  EXPECT_EQ(cell(6, 6), glyph(158, px(PAL_DUCTS), bg));
}

/* Walls in the foreground; control links only when shown, by their node number. */
TEST_F(Paint, WallsAndLinks) {
  const uint32_t bg = px(PAL_BACKGROUND);
  cur().walls(2, 2) = 14;
  cur().links(2, 3) = IK_LINK_LINE_H;
  cur().ctrls(2, 3) = 4;
  cur().links(2, 4) = IK_LINK_LINE_H;
  paintAll();
  EXPECT_EQ(cell(2, 2), glyph(14, px(PAL_FOREGROUND), bg));
  EXPECT_EQ(cell(2, 3), std::vector<uint32_t>(S * S, bg)) << "links hidden";
  look.controlLinks = 1;
  paintAll();
  EXPECT_EQ(cell(2, 3), glyph(IK_LINK_LINE_H, px(PAL_CONTROLS), bg));
  EXPECT_EQ(cell(2, 4), glyph(IK_LINK_LINE_H, px(PAL_UNDEFINED), bg));
}

/* Row 0: the ambient glyph and the text "Ambt" in the foreground colour. */
TEST_F(Paint, RowZeroLabel) {
  paintAll();
  const uint32_t fg = px(PAL_FOREGROUND), bg = px(PAL_BACKGROUND);
  const int label[] = {IK_AMBIENT, 'A', 'm', 'b', 't'};
  for (int k = 0; k < 5; k++) EXPECT_EQ(cell(0, k), glyph(label[k], fg, bg)) << k;
  EXPECT_NE(glyph('A', fg, bg), std::vector<uint32_t>(S * S, bg)) << "the character has pixels";
}

/* One whole paint: origin, scale bar, highlight ring, the cursor cell under a trace. */
TEST_F(Paint, FrameLayers) {
  const uint32_t bg = px(PAL_BACKGROUND), und = px(PAL_UNDEFINED), hi = px(PAL_HIGHLIGHT_BACK);
  SketchFrame f = {S, 0, 0, 10, 12, 1, 1, 0, 1, 6, 2, 2, 3};
  SketchPaintBackground(buf, look);
  SketchPaintLayers(buf, look, f);
  EXPECT_EQ(cell(6, 2), glyph(9, und, bg)) << "origin";
  for (int k = 1; k <= 2; k++) {
    EXPECT_EQ(cell(6 - k, 2), glyph(IK_DUCT_LINE_V, und, bg)) << "scale bar up " << k;
    EXPECT_EQ(cell(6, 2 + k), glyph(IK_DUCT_LINE_H, und, bg)) << "scale bar right " << k;
  }
  EXPECT_EQ(cell(3, 2), std::vector<uint32_t>(S * S, bg)) << "the bar ends";

  // Highlight ring around (3, 8) on level 3; none when another level is current.
  ASSERT_EQ(fSetHighlightCell(8, 3, 3, 12, 10), 0);
  cur().sketch(2, 9) = IK_NOTE;
  cur().paths(2, 9) = 0;
  cur().sketch(3, 8) = IK_NOTE;
  f.originShown = 0;
  for (int level : {4, 3}) {
    SketchPaintBackground(buf, look);
    f.level = level;
    SketchPaintLayers(buf, look, f);
    uint32_t ring = level == 3 ? hi : bg;
    for (int dr = -1; dr <= 1; dr++)
      for (int dc = -1; dc <= 1; dc++) {
        if (!dr && !dc) continue;
        std::vector<uint32_t> want(S * S, ring);
        if (dr == -1 && dc == 1) want = glyph(IK_NOTE, und, ring);
        EXPECT_EQ(cell(3 + dr, 8 + dc), want) << level << " " << dr << "," << dc;
      }
    EXPECT_EQ(cell(3, 8), glyph(IK_NOTE, und, bg)) << "the highlighted cell keeps its drawing";
  }

  // The cursor cell on a trace: traced colour, or hidden and inverted while shown.
  SketchGrid.scolors(1, 1) = PAL_DRAW_LINE;
  f.traceShown = 0;
  SketchPaintBackground(buf, look);
  SketchPaintLayers(buf, look, f);
  EXPECT_EQ(cell(1, 1), std::vector<uint32_t>(S * S, px(PAL_DRAW_LINE)));
  f.traceShown = 1;
  SketchPaintBackground(buf, look);
  SketchPaintLayers(buf, look, f);
  EXPECT_EQ(cell(1, 1), std::vector<uint32_t>(S * S, bg ^ 0xFFFFFFu));
}

/* The view scrolled away from the origin still draws the bar that reaches into it, and a
 * paint at size 1 sets one pixel per cell. */
TEST_F(Paint, ScrolledViewAndSizeOne) {
  SketchFrame f = {1, 2, 3, 5, 5, 4, 5, 0, 0, 0, 0, 0, 1};
  cur().sketch(4, 5) = IK_ZONE;
  cur().paths(4, 5) = -2;
  SketchPaintBackground(buf, look);
  SketchPaintLayers(buf, look, f);
  EXPECT_EQ(buf.pixels[(4 - 2) * buf.stride + (5 - 3)], px(PAL_UNDEFINED));
  EXPECT_EQ(buf.pixels[0], px(PAL_BACKGROUND));
}

TEST(SketchPaintParts, ScaleBarCells) {
  const struct {
    float length, cell;
    int limit, cells;
  } cases[] = {{10, 1, 100, 10}, {10, 3, 100, 3}, {10, 0, 100, 0}, {-1, 1, 100, 0}, {1e9f, 1e-3f, 66, 66}};
  for (const auto &c : cases) EXPECT_EQ(ScaleBarCells(c.length, c.cell, c.limit), c.cells) << c.length << " " << c.cell;
}

TEST(SketchPaintParts, TraceImagePlacement) {
  const struct {
    TraceImage image;
    int left, top, size;
    TraceBlit blit;
  } cases[] = {
      {{1, 200, 100, 0, 0, 0}, 0, 0, 8, {1, 0, 0, 200, 100, 200, 100}},
      {{1, 200, 100, 0, 0, 0}, 5, 2, 8, {1, 40, 16, 160, 84, 160, 84}},
      {{1, 200, 100, 40, 0, 0}, 0, 0, 8, {1, 0, 0, 200, 100, 240, 120}},   // enlarged 40 px
      {{1, 200, 100, 0, 10, 20}, 0, 0, 8, {1, -10, -20, 210, 120, 210, 120}},  // moved right and down
      {{1, 200, 100, 0, 0, 0}, 25, 0, 8, {0, 0, 0, 0, 0, 0, 0}},           // scrolled past it
      {{1, 200, 100, 0, 0, 0}, 0, 13, 8, {0, 0, 0, 0, 0, 0, 0}},
      {{0, 200, 100, 0, 0, 0}, 0, 0, 8, {0, 0, 0, 0, 0, 0, 0}},            // none loaded
  };
  for (const auto &c : cases) {
    TraceBlit b = TraceImagePlacement(c.image, c.left, c.top, c.size);
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " adjust " << c.image.adjust);
    EXPECT_EQ(b.draw, c.blit.draw);
    if (!b.draw) continue;
    EXPECT_EQ(b.srcX, c.blit.srcX);
    EXPECT_EQ(b.srcY, c.blit.srcY);
    EXPECT_EQ(b.srcW, c.blit.srcW);
    EXPECT_EQ(b.srcH, c.blit.srcH);
    EXPECT_EQ(b.dstW, c.blit.dstW);
    EXPECT_EQ(b.dstH, c.blit.dstH);
  }
}

/* ---- Scrolling ---- */

TEST(SketchScroll, Change) {
  const struct {
    int request, thumb, pos, visible, count, change;
    const char *what;
  } cases[] = {
      {SCROLL_LINE_UP, 0, 5, 20, 100, -1, "line up"},
      {SCROLL_LINE_UP, 0, 0, 20, 100, 0, "line up at the top"},
      {SCROLL_LINE_DOWN, 0, 80, 20, 100, 0, "line down at the end"},
      {SCROLL_PAGE_DOWN, 0, 10, 20, 100, 20, "page down"},
      {SCROLL_PAGE_DOWN, 0, 70, 20, 100, 10, "page down to the end"},
      {SCROLL_PAGE_UP, 0, 50, 20, 100, -20, "page up by one page"},
      {SCROLL_PAGE_UP, 0, 7, 20, 100, -7, "page up to the top"},
      {SCROLL_THUMB_POSITION, 33, 10, 20, 100, 23, "thumb"},
      {SCROLL_THUMB_POSITION, 95, 10, 20, 100, 70, "thumb past the maximum"},
      {SCROLL_THUMB_POSITION, -4, 10, 20, 100, -10, "thumb before the start"},
      {SCROLL_THUMB_TRACK, 33, 10, 20, 100, 0, "tracking moves nothing"},
      {SCROLL_LINE_DOWN, 0, 0, 66, 58, 0, "grid smaller than the view"},
  };
  for (const auto &c : cases) EXPECT_EQ(ScrollChange(c.request, c.thumb, c.pos, c.visible, c.count), c.change) << c.what;
  EXPECT_EQ(CursorOutsideClient(-1, 100, 8), 1);
  EXPECT_EQ(CursorOutsideClient(11, 96, 8), 0);
  EXPECT_EQ(CursorOutsideClient(12, 96, 8), 1);
}

class Scroll : public ::testing::Test {
public:
  std::vector<int> sent;  // thumb positions sent
  static Scroll *self;
protected:
  SketchViewT saved;
  void SetUp() override {
    saved = SketchView;
    self = this;
    sketchPort.scrollTo = [](int horizontal, int thumb) {
      self->sent.push_back(horizontal ? thumb : -1000 - thumb);
      SketchScrollView(horizontal, SCROLL_THUMB_POSITION, thumb);
    };
  }
  void TearDown() override {
    SketchView = saved;
    sketchPort.scrollTo = SketchPort{}.scrollTo;
  }
  static void view(int rows, int cols, int visRows, int visCols, int top, int left, int row, int col) {
    SketchView.rows = rows;
    SketchView.cols = cols;
    SketchView.visRows = visRows;
    SketchView.visCols = visCols;
    SketchView.topRow = top;
    SketchView.leftCol = left;
    SketchView.cursorRow = row;
    SketchView.cursorCol = col;
  }
};
Scroll *Scroll::self = nullptr;

TEST_F(Scroll, CursorIntoView) {
  const struct {
    int rows, cols, visRows, visCols, top, left, row, col;
    int scrolled, top2, left2, row2, col2;
    const char *what;
  } cases[] = {
      // 200 columns, 40 visible: s = int(40 / 200 * 160 * 0.75) = 24.
      {58, 200, 58, 40, 0, 0, 10, 20, 0, 0, 0, 10, 20, "inside"},
      {58, 200, 58, 40, 0, 0, 10, 39, 1, 0, 24, 10, 39, "beyond the second-to-last column"},
      {58, 200, 58, 40, 0, 0, 10, 38, 0, 0, 0, 10, 38, "on the second-to-last column"},
      {58, 200, 58, 40, 0, 100, 10, 50, 1, 0, 28, 10, 50, "left of the view: three steps"},
      {58, 200, 58, 40, 0, 24, 10, 24, 1, 0, 0, 10, 24, "on the first column"},
      {58, 200, 58, 40, 0, 150, 10, 250, 1, 0, 160, 10, 198, "clamped, then to the maximum"},
      {58, 200, 58, 40, 0, 0, 0, 0, 0, 0, 0, 1, 1, "clamped to the first drawable cell"},
      // 300 rows, 30 visible: s = int(30 / 300 * 270 * 0.75) = 20.
      {300, 66, 30, 66, 0, 0, 100, 5, 1, 80, 0, 100, 5, "rows: four steps down"},
      // A tiny view: s = 1 at least.
      {10, 12, 3, 12, 0, 0, 5, 5, 1, 4, 0, 5, 5, "small grid"},
      {10, 12, 1, 12, 0, 0, 5, 5, 1, 5, 0, 5, 5, "one visible row: no swinging"},
  };
  for (const auto &c : cases) {
    view(c.rows, c.cols, c.visRows, c.visCols, c.top, c.left, c.row, c.col);
    sent.clear();
    EXPECT_EQ(ScrollCursorIntoView(), c.scrolled) << c.what;
    EXPECT_EQ(SketchView.topRow, c.top2) << c.what;
    EXPECT_EQ(SketchView.leftCol, c.left2) << c.what;
    EXPECT_EQ(SketchView.cursorRow, c.row2) << c.what;
    EXPECT_EQ(SketchView.cursorCol, c.col2) << c.what;
    EXPECT_LE(sent.size(), 20u) << c.what;
  }
}

/* A window that only moves the view (no messages counted) scrolls it in one step; one that
 * moves nothing (the port's default) ends the loop. */
TEST_F(Scroll, WithoutAWindow) {
  view(58, 200, 58, 40, 0, 0, 10, 39);
  sketchPort.scrollTo = [](int horizontal, int thumb) { SketchScrollView(horizontal, SCROLL_THUMB_POSITION, thumb); };
  EXPECT_EQ(ScrollCursorIntoView(), 1);
  EXPECT_EQ(SketchView.leftCol, 24);
  sketchPort.scrollTo = [](int horizontal, int thumb) { self->sent.push_back(horizontal ? thumb : -thumb); };
  view(58, 200, 58, 40, 0, 0, 10, 39);
  EXPECT_EQ(ScrollCursorIntoView(), 0);
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
