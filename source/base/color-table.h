// color-table: the 140 named sketch colours. A colour is an index into this table (-1:
// no colour of its own); configuration, palettes and project files store the index.
#ifndef NORVEL_COLOR_TABLE_H
#define NORVEL_COLOR_TABLE_H
#include <cstdint>

enum { COLOR_COUNT = 140 };

struct NamedColor {
  const char *name;
  uint8_t red, green, blue;  // 0..255 each
};

extern const NamedColor ColorTable[COLOR_COUNT];

/* 1 when index names an entry of ColorTable (0..139). */
inline int colorIndexValid(int index) { return index >= 0 && index < COLOR_COUNT; }

/* 0x00BBGGRR as Win32 expects it; an index outside the table gives black. */
uint32_t colorRgb(int index);

#endif
