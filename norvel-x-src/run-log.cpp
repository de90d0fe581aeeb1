// run-log: naming and opening of the engine's run log and of its other output files.
// A second engine on the same project must not write into the first one's log, so a held
// file sends the writer on to the next free numbered name.
#include "run-log.h"

#include <cstdarg>
#include <cstring>

#include "shell-env.h"
#include "string-util.h"

enum { PART = 256, NUMBERED_NAMES = 20 };

int xlog_path(const char *drive, const char *folder, const char *name, char *out, int size) {
  return PathMerge(out, size, drive, folder, name, ".xlog");
}

static void keepName(char *usedPath, int usedSize, const char *path) {
  if (!usedPath || usedSize < 1) return;
  snprintf(usedPath, (size_t)usedSize, "%s", path);
}

FILE *open_out_file(const char *path, char *usedPath, int usedSize) {
  char drive[PART], folder[PART], name[PART], ext[PART], full[PART];
  keepName(usedPath, usedSize, "");
  if (!path || pathsplit(path, drive, PART, folder, PART, name, PART, ext, PART) != 0) return nullptr;
  if (PathMerge(full, PART, drive, folder, name, ext) < 0) return nullptr;
  FILE *f = open_exclusive_write(full);
  for (int i = 1; !f && i <= NUMBERED_NAMES; i++) {
    char numbered[PART + 8];
    snprintf(numbered, sizeof numbered, "%s-%d", name, i);
    if (PathMerge(full, PART, drive, folder, numbered, ext) < 0) return nullptr;
    f = open_exclusive_write(full);
  }
  if (f) keepName(usedPath, usedSize, full);
  return f;
}

void xlog_printf(const char *format, ...) {
  if (!xlog) return;
  va_list ap;
  va_start(ap, format);
  vfprintf(xlog, format, ap);
  va_end(ap);
}

void xlog_flush(void) {
  if (xlog) fflush(xlog);
}
