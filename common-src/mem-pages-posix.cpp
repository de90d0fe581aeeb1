// mem-pages-posix: the large-page hint through madvise (transparent huge pages on Linux);
// nothing on systems without MADV_HUGEPAGE.
#include "mem-pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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
