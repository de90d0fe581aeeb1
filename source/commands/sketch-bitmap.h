// sketch-bitmap: the sketchpad image as a BMP file: the sizes of a 16-bit bitmap of the
// whole grid (computed in 64 bits and refused when a BMP's 32-bit fields cannot hold
// them), the painter's pass into its bottom-up 5-5-5 pixel memory, and the file writer,
// which writes every header field little-endian whatever the host. The DIB section, the
// questions and the save dialog are the window side's (sketch-tools-win32).
#ifndef NORVEL_SKETCH_BITMAP_H
#define NORVEL_SKETCH_BITMAP_H

#include <cstdint>

#include "sketch-paint.h"

/* The bitmap's information header, field for field as a BMP file holds it. */
struct BitmapHeader {
  uint32_t size;  // 40
  int32_t width, height;
  uint16_t planes, bitCount;
  uint32_t compression, sizeImage;
  int32_t xPelsPerMeter, yPelsPerMeter;
  uint32_t clrUsed, clrImportant;
};
enum { BMP_RGB = 0, BMP_BITFIELDS = 3, BMP_FILE_HEADER = 14, BMP_INFO_HEADER = 40 };

/* Palette entries of a screen of planes x bits per pixel: 1 shifted left by their
 * product, kept in 16 bits, the shift taken modulo 32 as the processor does (256 for 8
 * bits, 0 for 16 and 24, 1 for 32). */
uint16_t ScreenPaletteEntries(int planes, int bitsPerPixel);

struct BitmapSizes {
  uint64_t stride;   // bytes per row
  uint64_t image;    // pixel bytes
  uint32_t colours;  // colour table entries
  uint64_t data;     // info header, masks, colour table and pixels
  uint64_t file;     // 14 + data
};
BitmapSizes BitmapSizesOf(const BitmapHeader &h);

/* The header of the whole grid's image (rows x cols cells of size pixels, 16 bits per
 * pixel, rows bottom-up, P = paletteEntries colours used); 0 when the image is empty or
 * its sizes do not fit the BMP's 32-bit fields (or the 32-bit width and height). */
int SketchBitmapHeader(int32_t rows, int32_t cols, int size, uint16_t paletteEntries, BitmapHeader *h);

/* Paints the whole grid at the cell size into the 16-bit pixels of h (bottom row first,
 * rows padded to the stride), a band of cells at a time. */
void ComposeSketchBitmap(const SketchLook &look, int size, const BitmapHeader &h, uint8_t *pixels);

/* Writes the BMP: the 14-byte file header, then the info header, the colour table (4 x
 * colours bytes, zero when colourTable is null) and the pixels. 1 when written whole, else
 * 0 with the file removed. */
int WriteDibFile(const BitmapHeader &h, const uint8_t *colourTable, const uint8_t *pixels, const char *path);

#endif
