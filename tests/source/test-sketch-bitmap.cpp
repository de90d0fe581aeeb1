// Tests of the sketchpad image: the sizes of the whole grid's 16-bit bitmap (in 64 bits,
// refused beyond a BMP's 32-bit fields), the palette entries of the screen's depth, the
// file header field by field, and the painted pixels bottom row first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "prj-text.h"
#include "sketch-bitmap.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "test-support.h"

namespace {

uint32_t le(const std::string &s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = (v << 8) | (unsigned char)s[at + i];
  return v;
}

TEST(SketchBitmap, PaletteEntriesFollowTheScreenDepthKeptIn16Bits) {
  const struct {
    int bits;
    uint16_t entries;
  } cases[] = {{8, 256}, {16, 0}, {24, 0}, {32, 1}};
  for (const auto &c : cases) EXPECT_EQ(ScreenPaletteEntries(1, c.bits), c.entries) << c.bits;
}

TEST(SketchBitmap, NewGridAtCellSize8HasTheHandComputedSizes) {
  // 66 columns x 8 = 528 pixels wide, 58 rows x 8 = 464 high; 528 x 16 bits = 1056 bytes a
  // row; file = 14 + 40 + 4P + 1056 x 464.
  const struct {
    uint16_t p;
    uint64_t file;
  } cases[] = {{0, 490038}, {1, 490042}};
  for (const auto &c : cases) {
    BitmapHeader h;
    ASSERT_EQ(SketchBitmapHeader(58, 66, 8, c.p, &h), 1);
    EXPECT_EQ(h.width, 528);
    EXPECT_EQ(h.height, 464);
    BitmapSizes s = BitmapSizesOf(h);
    EXPECT_EQ(s.stride, 1056u);
    EXPECT_EQ(s.image, 1056u * 464u);
    EXPECT_EQ(s.file, c.file);
  }
}

TEST(SketchBitmap, ImagesBeyondTheBmpFieldsAreRefused) {
  BitmapHeader h;
  EXPECT_EQ(SketchBitmapHeader(7300, 7300, 16, 0, &h), 0);   // 116,800 px square, 27.3 GB
  EXPECT_EQ(SketchBitmapHeader(32767, 32767, 16, 0, &h), 0);
  EXPECT_EQ(SketchBitmapHeader(0, 66, 8, 0, &h), 0);
  EXPECT_EQ(SketchBitmapHeader(2000, 2000, 8, 0, &h), 1);    // 512 MB fits
}

TEST(SketchBitmap, FileHoldsEveryHeaderFieldLittleEndianAndThePaintedRowsBottomUp) {
  startEditorSession("bitmap");
  SketchGrid.cur.sketch(1, 1) = IK_ZONE;
  SketchGrid.cur.paths(1, 1) = -2;
  BitmapHeader h;
  ASSERT_EQ(SketchBitmapHeader(SketchGrid.rows, SketchGrid.cols, 8, 1, &h), 1);
  BitmapSizes s = BitmapSizesOf(h);
  std::vector<uint8_t> pixels(s.image);
  SketchLook look = CurrentSketchLook();
  ComposeSketchBitmap(look, 8, h, pixels.data());
  const uint8_t colours[4] = {1, 2, 3, 4};
  std::string path = testScratchPath("sketch.bmp");
  ASSERT_EQ(WriteDibFile(h, colours, pixels.data(), path.c_str()), 1);
  std::string f = readFileBytes(path);
  ASSERT_EQ(f.size(), 490042u);
  const struct {
    size_t at;
    int bytes;
    uint32_t value;
  } fields[] = {{0, 2, 0x4D42}, {2, 4, 490042}, {6, 2, 0},  {8, 2, 0},  {10, 4, 14 + 40 + 4},
                {14, 4, 40},    {18, 4, 528},   {22, 4, 464}, {26, 2, 1}, {28, 2, 16},
                {30, 4, 0},     {34, 4, 0},     {38, 4, 0},  {42, 4, 0},  {46, 4, 1},
                {50, 4, 0},     {54, 4, 0x04030201}};
  for (const auto &c : fields) EXPECT_EQ(le(f, c.at, c.bytes), c.value) << "offset " << c.at;
  // The painter's pixels, converted to 5-5-5, row 0 of the grid last in the file.
  std::vector<uint32_t> px(528 * 464);
  PixelBuffer buf = {px.data(), 528, 464, 528};
  SketchPaintBackground(buf, look);
  PaintWholeGrid(buf, look, 8);
  EXPECT_EQ(px[20 * 528 + 300], colorPixel(look.pal.slot[PAL_BACKGROUND]));
  const size_t pixel0 = 58;
  for (int y : {0, 9, 12, 463})
    for (int x : {0, 9, 12, 527}) {
      uint32_t p = px[(size_t)y * 528 + x];
      uint32_t want = (((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F);
      EXPECT_EQ(le(f, pixel0 + (size_t)(463 - y) * 1056 + 2 * x, 2), want) << x << "," << y;
    }
  endEditorSession();
}

TEST(SketchBitmap, AFileThatCannotBeWrittenIsReported) {
  BitmapHeader h;
  ASSERT_EQ(SketchBitmapHeader(3, 3, 1, 0, &h), 1);
  std::vector<uint8_t> pixels(BitmapSizesOf(h).image);
  std::string path = testScratchPath("no-such-folder/sketch.bmp");
  EXPECT_EQ(WriteDibFile(h, nullptr, pixels.data(), path.c_str()), 0);
}

}  // namespace
