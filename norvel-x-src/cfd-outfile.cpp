// cfd-outfile: creation, write checks and little-endian fields of the CFD output files.
#include "cfd-outfile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "error-trap.h"
#include "le-pack.h"

namespace {
std::vector<std::string> created;
}

FILE *cfd_out_create(const char *path, const char *mode, const char *what) {
  FILE *f = fopen(path, mode);
  if (!f) {
    errorReportf(FATAL, __FILE__, __LINE__, "Unable to create %s %s", what, path);
    exit(2);  // an exit routine never returns; this only guards against one that does
  }
  if (std::find(created.begin(), created.end(), path) == created.end()) created.push_back(path);
  return f;
}

const std::vector<std::string> &cfd_out_created(void) { return created; }

namespace {
/* Removes a half-written output; only a plain file (a device given as the path stays). */
void discard(const char *path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
}

[[noreturn]] void failed(FILE *&f, const char *path, const char *what) {
  if (f) fclose(f);
  f = nullptr;
  discard(path);
  errorReportf(FATAL, __FILE__, __LINE__, "Failed writing %s %s", what, path);
  exit(2);
}
}  // namespace

void cfd_out_check(FILE *&f, const char *path, const char *what) {
  if (fflush(f) != 0 || ferror(f)) failed(f, path, what);
}

void cfd_out_close(FILE *&f, const char *path, const char *what) {
  if (fflush(f) != 0 || ferror(f)) failed(f, path, what);
  const int closed = fclose(f);
  f = nullptr;
  if (closed != 0) {
    discard(path);
    errorReportf(FATAL, __FILE__, __LINE__, "Failed writing %s %s", what, path);
    exit(2);
  }
}

void CfdBinWriter::flush(void) {
  if (used > 0 && fwrite(buf, 1, used, f) != used) failed(f, path.c_str(), what);
  used = 0;
}

void CfdBinWriter::i32(int32_t v) {
  if (used + 4 > sizeof buf) flush();
  le_put_i32(buf + used, v);
  used += 4;
}

void CfdBinWriter::f64(double v) {
  if (used + 8 > sizeof buf) flush();
  le_put_f64(buf + used, v);
  used += 8;
}
