// text-codepage, POSIX side: narrow names are the file system's bytes already.
#include "text-codepage.h"

#include <cstring>

int narrow_to_utf8(const char *in, char *out, int size) {
  if (!out || size <= 0) return -1;
  size_t n = in ? strlen(in) : 0;
  if (!in || n >= (size_t)size) {
    out[0] = '\0';
    return -1;
  }
  memcpy(out, in, n + 1);
  return 0;
}
