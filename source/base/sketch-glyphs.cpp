// sketch-glyphs: reading the glyph tables and setting a glyph's pixels.
#include "sketch-glyphs.h"

/* The bits of row r of the glyph at one size, pixel c in bit c. */
static uint32_t glyphRowBits(int glyph, int size, int r) {
  switch (size) {
  case 2: return (SketchGlyphs2[glyph] >> (2 * r)) & 0x3u;
  case 3: return (SketchGlyphs3[glyph] >> (3 * r)) & 0x7u;
  case 4: return (SketchGlyphs4[glyph] >> (4 * r)) & 0xFu;
  case 5: {
    // Joins the two words into one 25-bit pattern, because row 3 (bits 15..19) straddles them.
    uint32_t k = SketchGlyphs5[glyph][1] | ((uint32_t)(SketchGlyphs5[glyph][0] & 0x1FFu) << 16);
    return (k >> (5 * r)) & 0x1Fu;
  }
  case 8: {
    uint32_t b = SketchGlyphs8[glyph][r], bits = 0;
    // Mirrors the byte so that the leftmost pixel lands in bit 0, as at the other sizes: 0xC0
    // becomes 0x03.
    for (int c = 0; c < 8; c++) bits |= ((b >> (7 - c)) & 1u) << c;
    return bits;
  }
  case 16: return SketchGlyphs16[glyph][r];
  }
  return 0;
}

void fDrawIconGlyph(int glyph, uint32_t pixel, PixelBuffer &buf, int x, int y, int size) {
  if (glyph < 0 || glyph >= SKETCH_GLYPH_COUNT) return;
  if (size == 1) {
    putPixel(buf, x, y, pixel);
    return;
  }
  if (size != 2 && size != 3 && size != 4 && size != 5 && size != 8 && size != 16) return;
  // One test for the whole cell allows direct row writes; a cell that crosses the buffer's edge
  // goes pixel by pixel through putPixel instead.
  int inside = x >= 0 && y >= 0 && x + size <= buf.width && y + size <= buf.height;
  for (int r = 0; r < size; r++) {
    uint32_t bits = glyphRowBits(glyph, size, r);
    if (!bits) continue;
    if (inside) {
      uint32_t *row = pixelRow(buf, y + r) + x;
      // Shifting the row right ends the loop after its last set bit, and c follows the column.
      for (int c = 0; bits; c++, bits >>= 1)
        if (bits & 1u) row[c] = pixel;
    } else {
      for (int c = 0; bits; c++, bits >>= 1)
        if (bits & 1u) putPixel(buf, x + c, y + r, pixel);
    }
  }
}
