// png-write: a minimal PNG writer (8-bit RGB, stored deflate blocks) for the GUI test
// driver's screenshots; no compression library needed.
#ifndef NORVEL_PNG_WRITE_H
#define NORVEL_PNG_WRITE_H
#include <cstdint>
/* rgb: height rows of width pixels, 3 bytes each, top row first. 0 on success. */
int pngWrite(const char *path, int width, int height, const uint8_t *rgb);
#endif
