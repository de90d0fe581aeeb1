// sketch-bitmap: sizes, painting and writing of the sketchpad's BMP image. A grid of
// 7,300 x 7,300 cells at 16 pixels is a 116,800-pixel square of 27 GB: every size is
// computed in 64 bits and such an image is refused before anything is allocated.
#include "sketch-bitmap.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "error-trap.h"
#include "prj-file-util.h"
#include "sim-sketch.h"
#include "sketch-grid.h"

uint16_t ScreenPaletteEntries(int planes, int bitsPerPixel) {
  const unsigned shift = (unsigned)(planes * bitsPerPixel) & 31u;
  return (uint16_t)((uint64_t)1 << shift);
}

BitmapSizes BitmapSizesOf(const BitmapHeader &h) {
  BitmapSizes s;
  const uint64_t width = h.width < 0 ? 0 : (uint64_t)h.width;
  const uint64_t height = h.height < 0 ? (uint64_t)-(int64_t)h.height : (uint64_t)h.height;
  s.stride = (width * h.bitCount + 31) / 32 * 4;
  s.image = h.sizeImage ? h.sizeImage : s.stride * height;
  s.colours = h.clrUsed ? h.clrUsed : h.bitCount <= 8 ? 1u << h.bitCount : 0u;
  s.data = BMP_INFO_HEADER + (h.compression == BMP_BITFIELDS ? 12u : 0u) + 4ull * s.colours + s.image;
  s.file = BMP_FILE_HEADER + s.data;
  return s;
}

int SketchBitmapHeader(int32_t rows, int32_t cols, int size, uint16_t paletteEntries, BitmapHeader *h) {
  const int64_t width = (int64_t)cols * size, height = (int64_t)rows * size;
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return 0;
  *h = BitmapHeader{BMP_INFO_HEADER, (int32_t)width, (int32_t)height, 1, 16, BMP_RGB, 0, 0, 0, paletteEntries, 0};
  return BitmapSizesOf(*h).file <= UINT32_MAX;
}

namespace {

/* 0x00RRGGBB to 5-5-5, little-endian. */
void put555(uint8_t *out, uint32_t p) {
  const uint16_t v = (uint16_t)((((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F));
  out[0] = (uint8_t)(v & 0xFF);
  out[1] = (uint8_t)(v >> 8);
}

void putLE(uint8_t *&p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) *p++ = (uint8_t)(v >> (8 * i));
}

}  // namespace

void ComposeSketchBitmap(const SketchLook &look, int size, const BitmapHeader &h, uint8_t *pixels) {
  const BitmapSizes s = BitmapSizesOf(h);
  // Bands of whole cell rows, about 4 MB of 32-bit pixels each.
  const int bandRows = (int)std::max<int64_t>(1, (4 << 20) / ((int64_t)h.width * 4 * size));
  std::vector<uint32_t> band((size_t)h.width * (size_t)bandRows * (size_t)size);
  for (int top = 0; top < SketchGrid.rows; top += bandRows) {
    const int n = std::min(bandRows, SketchGrid.rows - top);
    PixelBuffer buf = {band.data(), h.width, n * size, h.width};
    SketchPaintBackground(buf, look);
    PaintGridRange(buf, look, size, n, SketchGrid.cols, top, 0);
    DrawSketchResults(buf, size, 0, 0, SketchGrid.rows, SketchGrid.cols, top);
    for (int y = 0; y < n * size; y++) {
      const int64_t fileRow = (int64_t)h.height - 1 - ((int64_t)top * size + y);  // bottom-up
      uint8_t *out = pixels + (uint64_t)fileRow * s.stride;
      const uint32_t *in = pixelRow(buf, y);
      for (int x = 0; x < h.width; x++) put555(out + 2 * x, in[x]);
    }
  }
}

int WriteDibFile(const BitmapHeader &h, const uint8_t *colourTable, const uint8_t *pixels, const char *path) {
  const BitmapSizes s = BitmapSizesOf(h);
  if (s.file > UINT32_MAX) return 0;
  uint8_t file[BMP_FILE_HEADER], *p = file;
  putLE(p, 0x4D42, 2);  // "BM"
  putLE(p, s.file, 4);
  putLE(p, 0, 2);
  putLE(p, 0, 2);
  putLE(p, s.file - s.image, 4);
  // The info header and the colour table in one block, then the pixels.
  std::vector<uint8_t> info(BMP_INFO_HEADER + (h.compression == BMP_BITFIELDS ? 12 : 0) + 4 * (size_t)s.colours);
  p = info.data();
  putLE(p, h.size, 4);
  putLE(p, (uint32_t)h.width, 4);
  putLE(p, (uint32_t)h.height, 4);
  putLE(p, h.planes, 2);
  putLE(p, h.bitCount, 2);
  putLE(p, h.compression, 4);
  putLE(p, h.sizeImage, 4);
  putLE(p, (uint32_t)h.xPelsPerMeter, 4);
  putLE(p, (uint32_t)h.yPelsPerMeter, 4);
  putLE(p, h.clrUsed, 4);
  putLE(p, h.clrImportant, 4);
  if (colourTable) memcpy(info.data() + (info.size() - 4 * (size_t)s.colours), colourTable, 4 * (size_t)s.colours);
  // A device, a FIFO or a folder of that name is refused; the bitmap is written beside the
  // file and replaces it whole (a link of that name is replaced, never written through).
  OutputFile out;
  int opened = outputBegin(&out, path, "wb");
  if (opened) {
    if (opened == 2) errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not save ", path, ": ", strerror(errno), "");
    return 0;
  }
  FILE *f = out.f;
  bool ok = fwrite(file, 1, sizeof file, f) == sizeof file && fwrite(info.data(), 1, info.size(), f) == info.size() &&
            fwrite(pixels, 1, (size_t)s.image, f) == (size_t)s.image;
  int why = ok ? 0 : errno;
  if (!ok) outputDrop(&out);   // a cut bitmap is no bitmap: the file before stays
  else if (outputEnd(&out)) ok = false, why = errno;
  if (!ok)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not save ", path, ": ", why ? strerror(why) : "write failed", "");
  return ok ? 1 : 0;
}
