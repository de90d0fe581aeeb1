// le-pack: little-endian packing of binary fields into a byte buffer and back, so that a
// file's or packet's layout depends neither on the compiler's struct layout nor on the
// machine. Every binary writer and reader of the engine (SIM, zone detail, restart, the CFD
// model's files, the bridge's reals) packs through these.
#ifndef NORVEL_LE_PACK_H
#define NORVEL_LE_PACK_H

#include <cstdint>
#include <cstring>

inline void le_put_i32(unsigned char *p, int32_t v) {
  uint32_t u = (uint32_t)v;
  for (int i = 0; i < 4; i++) p[i] = (unsigned char)(u >> (8 * i));
}
inline int32_t le_get_i32(const unsigned char *p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; i++) u |= (uint32_t)p[i] << (8 * i);
  return (int32_t)u;
}
/* IEEE single precision. */
inline void le_put_f32(unsigned char *p, float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  le_put_i32(p, (int32_t)u);
}
inline float le_get_f32(const unsigned char *p) {
  uint32_t u = (uint32_t)le_get_i32(p);
  float f;
  memcpy(&f, &u, 4);
  return f;
}
/* IEEE double precision. */
inline void le_put_f64(unsigned char *p, double v) {
  uint64_t u;
  memcpy(&u, &v, 8);
  for (int i = 0; i < 8; i++) p[i] = (unsigned char)(u >> (8 * i));
}
inline double le_get_f64(const unsigned char *p) {
  uint64_t u = 0;
  for (int i = 0; i < 8; i++) u |= (uint64_t)p[i] << (8 * i);
  double v;
  memcpy(&v, &u, 8);
  return v;
}

/* A record packed field by field from p on. */
struct LePacker {
  unsigned char *p;   // next byte to fill
  void i16(int v) {
    uint16_t u = (uint16_t)(int16_t)v;
    *p++ = (unsigned char)(u & 0xff);
    *p++ = (unsigned char)(u >> 8);
  }
  void i32(int32_t v) {
    le_put_i32(p, v);
    p += 4;
  }
  /* An IEEE single-precision float: v narrowed to float first. */
  void f32(double v) {
    le_put_f32(p, (float)v);
    p += 4;
  }
};

#endif
