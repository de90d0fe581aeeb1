// mem-pages-posix: the large-page hint through madvise (transparent huge pages on Linux);
// nothing on systems without MADV_HUGEPAGE. The available memory from /proc (Linux) or the
// free physical pages, and the address-space limit from getrlimit.
#include "mem-pages.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

void mem_pages_hint_large(void *block, size_t size) {
#if defined(MADV_HUGEPAGE)
  if (!block || size < MEM_LARGE_BLOCK) return;
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  uintptr_t first = ((uintptr_t)block + (uintptr_t)page - 1) & ~((uintptr_t)page - 1);
  uintptr_t end = ((uintptr_t)block + size) & ~((uintptr_t)page - 1);
  if (end > first) madvise((void *)first, end - first, MADV_HUGEPAGE);   // a refusal changes nothing
#else
  (void)block;
  (void)size;
#endif
}

namespace {

/* The value of a "Name:   N kB" line of a /proc file, bytes; -1 when missing. */
long long procKilobytes(const char *file, const char *name) {
  FILE *f = fopen(file, "r");
  if (!f) return -1;
  char line[256];
  long long kb = -1;
  const size_t n = strlen(name);
  while (fgets(line, sizeof line, f))
    if (strncmp(line, name, n) == 0 && line[n] == ':') {
      if (sscanf(line + n + 1, "%lld", &kb) != 1) kb = -1;
      break;
    }
  fclose(f);
  return kb < 0 ? -1 : kb * 1024;
}

}  // namespace

long long mem_available_bytes(void) {
  long long free = procKilobytes("/proc/meminfo", "MemAvailable");
#if defined(_SC_AVPHYS_PAGES)
  if (free < 0) {
    long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) free = (long long)pages * page;
  }
#endif
  struct rlimit lim;
  if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
    long long used = procKilobytes("/proc/self/status", "VmSize");
    long long room = (long long)lim.rlim_cur - (used > 0 ? used : 0);
    if (room < 0) room = 0;
    if (free < 0 || room < free) free = room;
  }
  return free;
}
