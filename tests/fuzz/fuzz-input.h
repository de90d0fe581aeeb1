// fuzz-input: what the input readers' fuzz targets share: each input's bytes become a file
// on disk, every FATAL report unwinds back to the target (the engine would end there), and
// reports are kept quiet.
#ifndef NORVEL_FUZZ_INPUT_H
#define NORVEL_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "error-trap.h"

struct FuzzFatal {
  int status;
};

inline void fuzzExitHook(int status) { throw FuzzFatal{status}; }
inline void fuzzQuietHook(const char *, const char *, int *) {}

/* Installs the hooks (once) and writes the bytes to a fresh temporary file whose path goes
 * to path; false when no file could be written. */
inline bool fuzzWriteInput(const uint8_t *data, size_t size, char *path, size_t pathSize) {
  errExitHook = fuzzExitHook;
  errMsgHook = fuzzQuietHook;
  errorReport(-2, __FILE__, __LINE__, "");
  const char *dir = getenv("TMPDIR");
  snprintf(path, pathSize, "%s/nv-fuzz-XXXXXX", dir && *dir ? dir : "/tmp");
  int fd = mkstemp(path);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  close(fd);
  return done == size;
}

#endif
