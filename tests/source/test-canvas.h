// test-canvas: a pixel buffer over its own memory, filled with a colour no chart draws, for
// the tests that paint charts and sketches and count the pixels of a colour.
#ifndef NORVEL_TEST_CANVAS_H
#define NORVEL_TEST_CANVAS_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pixel-buffer.h"

struct TestCanvas {
  int w, h;
  std::vector<uint32_t> px;
  PixelBuffer buf;
  TestCanvas(int width, int height) : w(width), h(height), px((size_t)width * height, 0xABCDEF) {
    buf = PixelBuffer{px.data(), w, h, w};
  }
  uint32_t at(int x, int y) const { return px[(size_t)y * w + x]; }
  int count(uint32_t c, int x0, int y0, int x1, int y1) const {  // inclusive box
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); y++)
      for (int x = std::max(0, x0); x <= std::min(w - 1, x1); x++) n += at(x, y) == c;
    return n;
  }
};

#endif
