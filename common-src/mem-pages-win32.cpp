// mem-pages-win32: no large-page hint: Windows gives large pages only to VirtualAlloc with
// MEM_LARGE_PAGES under a privilege a user's run does not hold. The available memory from
// GlobalMemoryStatusEx: physical memory, and the address space left to the process (a
// 32-bit program's few gigabytes).
#include "mem-pages.h"

#include <windows.h>

void mem_pages_hint_large(void *block, size_t size) {
  (void)block;
  (void)size;
}

long long mem_available_bytes(void) {
  MEMORYSTATUSEX st;
  st.dwLength = sizeof st;
  if (!GlobalMemoryStatusEx(&st)) return -1;
  unsigned long long n = st.ullAvailPhys < st.ullAvailVirtual ? st.ullAvailPhys : st.ullAvailVirtual;
  return n > 0x7fffffffffffffffULL ? 0x7fffffffffffffffLL : (long long)n;
}

long long mem_cgroup_room_bytes(const char *root) {
  (void)root;   // no cgroups: a job object's limit shows in the address space left
  return -1;
}
