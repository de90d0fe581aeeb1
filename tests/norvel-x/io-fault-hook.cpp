// io-fault-hook: the wrapped fclose of the engine's test program (see the header). The path
// of a stream's file comes from /proc/self/fd, so no open needs wrapping.
#include "io-fault-hook.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(NV_IO_FAULT_HOOK) && defined(__linux__)

#include <unistd.h>

extern "C" int __real_fclose(FILE *f);

namespace {
std::string armedSuffix;
int failedCloses = 0;

bool pathEndsInArmed(FILE *f) {
  if (armedSuffix.empty() || !f) return false;
  int fd = fileno(f);
  if (fd < 0) return false;
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  size_t k = armedSuffix.size();
  return (size_t)n >= k && strcmp(path + n - k, armedSuffix.c_str()) == 0;
}
}  // namespace

extern "C" int __wrap_fclose(FILE *f) {
  bool fail = pathEndsInArmed(f);
  int r = __real_fclose(f);
  if (!fail) return r;
  failedCloses++;
  errno = ENOSPC;
  return EOF;
}

bool io_fault_available() { return true; }
void io_fault_fail_close(const char *suffix) {
  armedSuffix = suffix ? suffix : "";
  failedCloses = 0;
}
int io_fault_closes_failed() { return failedCloses; }

#else

bool io_fault_available() { return false; }
void io_fault_fail_close(const char *) {}
int io_fault_closes_failed() { return 0; }

#endif
