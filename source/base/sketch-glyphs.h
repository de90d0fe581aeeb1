// sketch-glyphs: the glyph bit tables of the sketch icons (codes 0..209, the icon kinds;
// 32..127 draw their text characters) at the cell sizes 2, 3, 4, 5, 8 and 16 pixels, and
// the one routine that sets a glyph's pixels in a 32-bit pixel buffer. The tables are
// generated (sketch-glyph-data.cpp, by scripts/make-sketch-glyphs.py from the drawings in
// scripts/sketch-glyphs); this file owns how their bits are read.
#ifndef NORVEL_SKETCH_GLYPHS_H
#define NORVEL_SKETCH_GLYPHS_H
#include <cstdint>

#include "pixel-buffer.h"

enum { SKETCH_GLYPH_COUNT = 210 };

/* Bits are read row by row, top row first, left to right within a row:
 *  2: bit 2r + c;  3: bit 3r + c;  4: bit 4r + c;
 *  5: pixel k = 5r + c: k 0..15 are bits 0..15 of word [1], k 16..24 bits 0..8 of word [0];
 *  8: bit 7 - c of byte r (the most significant bit is the leftmost pixel);
 * 16: bit c of word r (the least significant bit is the leftmost pixel). */
extern const uint8_t SketchGlyphs2[SKETCH_GLYPH_COUNT];
extern const uint16_t SketchGlyphs3[SKETCH_GLYPH_COUNT];
extern const uint16_t SketchGlyphs4[SKETCH_GLYPH_COUNT];
extern const uint16_t SketchGlyphs5[SKETCH_GLYPH_COUNT][2];
extern const uint8_t SketchGlyphs8[SKETCH_GLYPH_COUNT][8];
extern const uint16_t SketchGlyphs16[SKETCH_GLYPH_COUNT][16];

/* Sets the glyph's pixels in the cell whose top-left corner is (x, y): at size 1 the one
 * pixel, at 2, 3, 4, 5, 8 and 16 every set bit of the glyph's pattern; a clear bit leaves
 * its pixel as it was. A glyph number outside 0..209 or another size draws nothing;
 * pixels outside the buffer are never written. */
void fDrawIconGlyph(int glyph, uint32_t pixel, PixelBuffer &buf, int x, int y, int size);

#endif
