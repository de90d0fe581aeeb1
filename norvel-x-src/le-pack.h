// le-pack: packing of binary result fields into a byte buffer in little-endian order, so
// that a file's layout depends neither on the compiler's struct layout nor on the machine.
#ifndef NORVEL_LE_PACK_H
#define NORVEL_LE_PACK_H

#include <cstdint>
#include <cstring>

struct LePacker {
  unsigned char *p;   // next byte to fill
  void i16(int v) {
    uint16_t u = (uint16_t)(int16_t)v;
    *p++ = (unsigned char)(u & 0xff);
    *p++ = (unsigned char)(u >> 8);
  }
  void i32(int32_t v) {
    uint32_t u = (uint32_t)v;
    for (int k = 0; k < 4; k++) *p++ = (unsigned char)((u >> (8 * k)) & 0xff);
  }
  /* An IEEE single-precision float: v narrowed to float first. */
  void f32(double v) {
    float f = (float)v;
    uint32_t u;
    memcpy(&u, &f, 4);
    i32((int32_t)u);
  }
};

#endif
