// pixel-buffer: clipped filling of the painter's 32-bit pixel memory.
#include "pixel-buffer.h"

void fillPixels(PixelBuffer &b, int x, int y, int w, int h, uint32_t p) {
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  long x1 = (long)x + w, y1 = (long)y + h;  // one past the last pixel
  if (x1 > b.width) x1 = b.width;
  if (y1 > b.height) y1 = b.height;
  for (int r = y0; r < y1; r++) {
    uint32_t *row = pixelRow(b, r);
    for (int c = x0; c < x1; c++) row[c] = p;
  }
}
