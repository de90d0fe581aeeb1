// file-ops-posix: file identity by device and inode; rename replaces atomically.
#include <sys/stat.h>

#include <cstdio>

#include "file-ops.h"

int file_same(const char *a, const char *b) {
  struct stat sa, sb;
  if (!a || !b || stat(a, &sa) != 0 || stat(b, &sb) != 0) return 0;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int file_replace(const char *from, const char *to) { return rename(from, to) == 0 ? 0 : -1; }
