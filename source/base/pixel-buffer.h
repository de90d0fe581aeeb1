// pixel-buffer: the 32-bit pixel memory the sketch painter draws into (a top-down DIB
// section on Windows, plain memory in tests and benchmarks), and its clipped primitives.
// Pixels are 0x00RRGGBB; row y starts stride pixels after row y - 1.
#ifndef NORVEL_PIXEL_BUFFER_H
#define NORVEL_PIXEL_BUFFER_H
#include <cstddef>
#include <cstdint>

struct PixelBuffer {
  uint32_t *pixels;
  int width, height;  // [pixels]
  int stride;         // pixels from one row to the next, at least width
};

inline uint32_t *pixelRow(PixelBuffer &b, int y) { return b.pixels + (std::ptrdiff_t)y * b.stride; }

/* Sets pixel (x, y) when it lies in the buffer. */
inline void putPixel(PixelBuffer &b, int x, int y, uint32_t p) {
  if ((unsigned)x < (unsigned)b.width && (unsigned)y < (unsigned)b.height) pixelRow(b, y)[x] = p;
}

/* Fills the w x h pixels from (x, y), clipped to the buffer. */
void fillPixels(PixelBuffer &b, int x, int y, int w, int h, uint32_t p);

#endif
