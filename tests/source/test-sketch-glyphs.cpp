// Tests of sketch-glyphs: each size's bit layout read back through the painter against
// drawings made by hand, the exact rows of the arrow and zone glyphs, line pieces that join
// their neighbours at every size, the empty glyphs, and clipping at the buffer's edges.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sketch-glyphs.h"

namespace {

const uint32_t INK = 0x123456, PAPER = 0xFFFFFF;

/* The glyph drawn alone into a size x size buffer, as rows of '#' and '.'. */
std::vector<std::string> drawn(int glyph, int size) {
  std::vector<uint32_t> px(size * size, PAPER);
  PixelBuffer b{px.data(), size, size, size};
  fDrawIconGlyph(glyph, INK, b, 0, 0, size);
  std::vector<std::string> rows(size, std::string(size, '.'));
  for (int r = 0; r < size; r++)
    for (int c = 0; c < size; c++)
      if (px[r * size + c] == INK) {
        rows[r][c] = '#';
      } else {
        EXPECT_EQ(px[r * size + c], PAPER) << "glyph " << glyph << " wrote a foreign pixel";
      }
  return rows;
}

std::string joined(const std::vector<std::string> &rows) {
  std::string s;
  for (const std::string &r : rows) s += r + " ";
  return s;
}

const int Sizes[] = {2, 3, 4, 5, 8, 16};

TEST(SketchGlyphs, EachSizeLayoutMatchesItsDrawing) {
  // Asymmetric drawings so that a row/column swap or a mirrored bit order shows.
  struct Case {
    int glyph, size;
    const char *rows;
  } cases[] = {
      {11, 2, "## .. "},                     // horizontal wall on the top row
      {17, 2, "#. ## "},                     // wall corner up and right
      {15, 2, "## .# "},                     // wall corner down and left
      {17, 3, ".#. .## ... "},
      {143, 3, "### ... ### "},              // duct: two lines
      {147, 3, "### #.. #.# "},
      {15, 4, ".... ###. ###. .##. "},
      {6, 4, "#### #.## ##.# #### "},        // phantom zone at 4
      {5, 5, "##### #...# #.#.# #...# ##### "},
      {147, 5, "..... .#### .#... .#.## .#.#. "},
      {178, 5, "..... ...#. ##### ...#. ..... "},
      {'A', 8, "..###... .#...#.. .#...#.. .#####.. .#...#.. .#...#.. .#...#.. ........ "},
      {'j', 8, "....#... ........ ...##... ....#... ....#... ....#... .#..#... ..##.... "},
      {172, 8, "........ ........ ........ ...##### ...#.... ...#.... ...#.... ...#.... "},
  };
  for (const Case &c : cases) EXPECT_EQ(joined(drawn(c.glyph, c.size)), c.rows) << "glyph " << c.glyph << " size " << c.size;

  // Size 16 doubles the 8-pixel drawing of a glyph without a drawing of its own.
  std::vector<std::string> arrow8 = drawn(1, 8), arrow16 = drawn(1, 16);
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) EXPECT_EQ(arrow16[r][c], arrow8[r / 2][c / 2]) << r << "," << c;
}

TEST(SketchGlyphs, ArrowAndZoneRowsAreExact) {
  EXPECT_EQ(joined(drawn(1, 8)), "........ ...#.... ..##.... .####### .####### ..##.... ...#.... ........ ");
  EXPECT_EQ(joined(drawn(5, 8)), "######## #......# #.####.# #.####.# #.####.# #.####.# #......# ######## ");
  // 2 is 1 pointing right, 3 points down; at every size.
  for (int s : Sizes) {
    std::vector<std::string> left = drawn(1, s), right = drawn(2, s), down = drawn(3, s);
    for (int r = 0; r < s; r++)
      for (int c = 0; c < s; c++) {
        EXPECT_EQ(right[r][c], left[r][s - 1 - c]) << s;
        EXPECT_EQ(down[c][r], right[r][c]) << s;
      }
  }
}

/* Which pixels of one edge of a glyph are set: 0 top, 1 right, 2 bottom, 3 left. */
std::string edge(const std::vector<std::string> &g, int side) {
  int s = (int)g.size();
  std::string e;
  for (int k = 0; k < s; k++) e += side == 0 ? g[0][k] : side == 1 ? g[k][s - 1] : side == 2 ? g[s - 1][k] : g[k][0];
  return e;
}

TEST(SketchGlyphs, LinePiecesJoinTheirNeighbours) {
  // Direction bits (up 1, right 2, down 4, left 8) of the wall, duct and link pieces: every
  // side a piece connects through carries the straight line's cross-section, so a line
  // drawn over several cells has no step at a cell border.
  struct Family {
    int horizontal, vertical;
    std::vector<std::pair<int, int>> pieces;  // kind, direction bits
  } families[] = {
      {11, 12, {{1, 2}, {2, 8}, {3, 1}, {4, 4}, {14, 6}, {15, 12}, {16, 9}, {17, 3}, {18, 7}, {19, 14},
                {20, 13}, {21, 11}, {22, 15}, {206, 2}, {207, 8}, {208, 1}, {209, 4}}},
      {143, 144, {{145, 10}, {146, 5}, {147, 6}, {148, 12}, {149, 9}, {150, 3}, {151, 15}, {154, 5}, {155, 10},
                  {156, 5}, {157, 10}}},
      {168, 169, {{170, 10}, {171, 5}, {172, 6}, {173, 12}, {174, 9}, {175, 3}, {176, 15}}},
  };
  for (int s : {3, 4, 5, 8, 16})
    for (const Family &f : families) {
      std::vector<std::string> h = drawn(f.horizontal, s), v = drawn(f.vertical, s);
      ASSERT_NE(edge(h, 3), std::string(s, '.')) << f.horizontal;
      EXPECT_EQ(edge(h, 1), edge(h, 3));
      EXPECT_EQ(edge(v, 0), edge(v, 2));
      for (auto [kind, dirs] : f.pieces) {
        std::vector<std::string> g = drawn(kind, s);
        if (dirs & 1) {
          EXPECT_EQ(edge(g, 0), edge(v, 2)) << "kind " << kind << " size " << s << " up";
        }
        if (dirs & 2) {
          EXPECT_EQ(edge(g, 1), edge(h, 3)) << "kind " << kind << " size " << s << " right";
        }
        if (dirs & 4) {
          EXPECT_EQ(edge(g, 2), edge(v, 0)) << "kind " << kind << " size " << s << " down";
        }
        if (dirs & 8) {
          EXPECT_EQ(edge(g, 3), edge(h, 1)) << "kind " << kind << " size " << s << " left";
        }
      }
    }
}

TEST(SketchGlyphs, EmptyAndDrawnGlyphs) {
  std::set<int> empty = {0, 8, 10, 13, 26, 32, 127, 132, 152, 153, 165, 166, 167};
  for (int g = 134; g <= 142; g++) empty.insert(g);
  for (int g = 190; g <= 205; g++) empty.insert(g);
  std::set<int> unused;  // codes with no meaning at all
  for (int g : {8, 10, 13, 26}) unused.insert(g);
  for (int g = 0; g < SKETCH_GLYPH_COUNT; g++) {
    int meaningful = (g >= 1 && g <= 31) || (g >= 33 && g <= 126) || (g >= 128 && g <= 189) || g >= 206;
    bool shouldDraw = meaningful && !empty.count(g);
    for (int s : Sizes) {
      bool any = joined(drawn(g, s)).find('#') != std::string::npos;
      EXPECT_EQ(any, shouldDraw) << "glyph " << g << " size " << s;
    }
  }
  // Every text character is its own drawing at 8 pixels.
  std::set<std::string> seen;
  for (int ch = 33; ch <= 126; ch++) EXPECT_TRUE(seen.insert(joined(drawn(ch, 8))).second) << "character " << ch;
}

TEST(SketchGlyphs, SizeOneOtherSizesAndClipping) {
  std::vector<uint32_t> px(10 * 10, PAPER);
  PixelBuffer b{px.data(), 10, 10, 10};
  fDrawIconGlyph(5, INK, b, 3, 4, 1);  // size 1: the cell is one pixel
  EXPECT_EQ(px[4 * 10 + 3], INK);
  int inked = 0;
  for (uint32_t p : px) inked += p == INK;
  EXPECT_EQ(inked, 1);
  for (int s : {0, 6, 7, 9, 32}) fDrawIconGlyph(5, 0x1, b, 0, 0, s);
  fDrawIconGlyph(-1, 0x1, b, 0, 0, 8);
  fDrawIconGlyph(SKETCH_GLYPH_COUNT, 0x1, b, 0, 0, 8);
  for (uint32_t p : px) EXPECT_NE(p, 0x1u);

  // A zone glyph hanging over every edge: only the pixels inside are written, and they
  // are the glyph's own.
  std::vector<uint32_t> big(12 * 9 + 3, PAPER);  // stride 12 over a 10 x 9 buffer
  PixelBuffer c{big.data(), 10, 9, 12};
  for (int x : {-7, -3, 5, 9})
    for (int y : {-7, 4, 8}) fDrawIconGlyph(5, INK, c, x, y, 8);
  fDrawIconGlyph(5, INK, c, -20, -20, 16);
  for (int r = 0; r < 9; r++)
    for (int col = 10; col < 12; col++) EXPECT_EQ(big[r * 12 + col], PAPER);  // past the width
  EXPECT_EQ(big[12 * 9], PAPER);
  EXPECT_EQ(big[4 * 12 + 5], INK);  // corner of the glyph drawn at (5, 4)
}

}  // namespace
