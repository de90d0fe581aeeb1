// mem-pages: how the system backs large blocks of memory with pages. A large block is
// touched page by page as its records are written, and every first touch of a page is a
// fault the system must serve; where the system offers large pages for such a block, asking
// for them cuts those faults by a factor of hundreds. A hint only: nothing depends on it.
// Also how much memory the process may still take, so that a request far too large is
// refused with a message before the system ends the process without one.
#ifndef NORVEL_MEM_PAGES_H
#define NORVEL_MEM_PAGES_H

#include <cstddef>

/* Blocks of at least this many bytes get the large-page hint (one large page, 2 MB). */
enum { MEM_LARGE_BLOCK = 2 * 1024 * 1024 };

/* Asks the system to back the whole pages inside [block, block + size) with large pages
 * where it can. Nothing happens for a smaller block or where the system has no such hint. */
void mem_pages_hint_large(void *block, size_t size);

/* Bytes this process can still allocate and touch: the smallest of the memory the system has
 * available, the room left under the process's address-space limit (ulimit -v) and the room
 * left under its memory cgroup's limit; -1 when the system does not say. An estimate: other
 * processes change it at any moment. */
long long mem_available_bytes(void);

/* The room left under the limits of the memory cgroups this process belongs to (cgroup v2
 * "memory.max", v1 "memory.limit_in_bytes", of its own group and every group above it, as
 * mounted): the smallest limit less that group's usage, not counting the file cache the
 * system can drop ("inactive_file"); -1 when no limit applies or nothing can be read. root is
 * prefixed to every path read ("/proc/self/cgroup", "/proc/self/mountinfo" and the cgroup
 * folders): "" for the system's, a folder laid out alike for a test. POSIX only. */
long long mem_cgroup_room_bytes(const char *root);

#endif
