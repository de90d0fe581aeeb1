// le-bytes: the bytes a binary file holds for a value, spelled out by hand (little-endian,
// field by field) for the format tests to compare the encoders with.
#ifndef NORVEL_TESTS_LE_BYTES_H
#define NORVEL_TESTS_LE_BYTES_H

#include <cstdint>
#include <cstring>
#include <vector>

using Bytes = std::vector<unsigned char>;

/* A 32-bit word, an IEEE single and an IEEE double. */
inline Bytes leWord(uint32_t u) {
  return {(unsigned char)u, (unsigned char)(u >> 8), (unsigned char)(u >> 16), (unsigned char)(u >> 24)};
}
inline Bytes leSingle(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return leWord(u);
}
inline Bytes leDouble(double v) {
  uint64_t u;
  memcpy(&u, &v, 8);
  Bytes b;
  for (int k = 0; k < 8; k++) b.push_back((unsigned char)(u >> (8 * k)));
  return b;
}
inline void appendBytes(Bytes &to, const Bytes &b) { to.insert(to.end(), b.begin(), b.end()); }

#endif
