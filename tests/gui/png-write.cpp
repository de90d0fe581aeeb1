// png-write: PNG signature, IHDR, one IDAT of stored deflate blocks, IEND.
#include "png-write.h"

#include <cstdio>
#include <vector>

#include "prj-file-util.h"

// Builds the whole image in memory and writes it as a signature followed by length-prefixed,
// checksummed chunks. Pixel rows become filter-tagged scanlines, those are wrapped in a zlib
// stream of uncompressed blocks, and the stream goes out as a single IDAT. The CRC table is shared
// state that must be filled before the first chunk.
static uint32_t crcTable[256];
static void crcInit() {
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crcTable[n] = c;
  }
}
static uint32_t crc(const uint8_t *p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) c = crcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}
static void be32(std::vector<uint8_t> &v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back((uint8_t)(x >> s));
}
static void chunk(FILE *f, const char *type, const std::vector<uint8_t> &data) {
  std::vector<uint8_t> c;
  be32(c, (uint32_t)data.size());
  c.insert(c.end(), type, type + 4);
  c.insert(c.end(), data.begin(), data.end());
  // The checksum covers the type and data but not the length, hence the skip of four bytes.
  uint32_t k = crc(c.data() + 4, c.size() - 4);
  be32(c, k);
  fwrite(c.data(), 1, c.size(), f);
}

int pngWrite(const char *path, int width, int height, const uint8_t *rgb) {
  crcInit();
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; y++) {
    raw.push_back(0);  // filter: none
    // The size_t casts keep the offset product out of int arithmetic, which could overflow on
    // large images.
    raw.insert(raw.end(), rgb + (size_t)y * width * 3, rgb + (size_t)(y + 1) * width * 3);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  do {
    // A stored block's length field has 16 bits, so 70000 bytes split into 65535 (flag 0) and 4465
    // (flag 1, last). Empty input still gets one final block.
    size_t n = raw.size() - pos > 65535 ? 65535 : raw.size() - pos;
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back((uint8_t)(n & 0xFF));
    z.push_back((uint8_t)(n >> 8));
    z.push_back((uint8_t)(~n & 0xFF));
    z.push_back((uint8_t)((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 runs over the unwrapped scanlines, filter bytes included, not over the block headers.
  uint32_t a = 1, b = 0;
  for (uint8_t x : raw) {
    a = (a + x) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, (b << 16) | a);
  // Written as every output of the editor: never into a FIFO or a device, a link replaced.
  OutputFile out;
  if (outputBegin(&out, path, "wb")) return 1;
  FILE *f = out.f;
  static const uint8_t sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  fwrite(sig, 1, 8, f);
  std::vector<uint8_t> ihdr;
  be32(ihdr, (uint32_t)width);
  be32(ihdr, (uint32_t)height);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(f, "IHDR", ihdr);
  chunk(f, "IDAT", z);
  chunk(f, "IEND", {});
  return outputEnd(&out) != 0;
}
