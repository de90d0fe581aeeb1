// cfd-outfile: what the CFD output files (".dat", ".out", ".ret", ".ewc") share: creating a
// file, noticing a failed write and the binary fields. A file that cannot be created or
// written is FATAL naming it, and a half-written file is removed first, so that it can never
// pass for a result.
#ifndef NORVEL_CFD_OUTFILE_H
#define NORVEL_CFD_OUTFILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/* Opens path with mode ("w", "wb"); FATAL "Unable to create <what> <path>" when it fails. */
FILE *cfd_out_create(const char *path, const char *mode, const char *what);
/* Every path cfd_out_create has opened in this process, in order (a path once). */
const std::vector<std::string> &cfd_out_created(void);
/* Flushes f; a failed write (now or earlier) closes f (left null), removes the file and is
 * FATAL "Failed writing <what> <path>". */
void cfd_out_check(FILE *&f, const char *path, const char *what);
/* Checks, then closes f (left null); a failed close is handled as a failed write. */
void cfd_out_close(FILE *&f, const char *path, const char *what);

/* Binary fields in little-endian order, written one at a time through a small buffer. */
struct CfdBinWriter {
  FILE *f = nullptr;
  std::string path;
  const char *what = "";
  unsigned char buf[4096];
  size_t used = 0;
  void i32(int32_t v);
  void f64(double v);
  /* Writes the buffered bytes; a short write is handled by cfd_out_check. */
  void flush(void);
};

#endif
