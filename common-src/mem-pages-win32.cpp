// mem-pages-win32: no large-page hint: Windows gives large pages only to VirtualAlloc with
// MEM_LARGE_PAGES under a privilege a user's run does not hold.
#include "mem-pages.h"

void mem_pages_hint_large(void *block, size_t size) {
  (void)block;
  (void)size;
}
