// heap: the counted allocator, block pools and index-range arrays of both programs.
// Owns the two heap counters; every failure here is FATAL through error-trap.
#include "heap.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "error-trap.h"
#include "mem-pages.h"

int64_t heapBytesAllocated = 0;
int64_t heapBytesFreed = 0;

static const char *heapName(const char *name) {
  // An empty name would end errorReport's piece list early.
  return (name && name[0]) ? name : "(unnamed)";
}

/* A FATAL report never returns in either program; should an exit hook come back anyway
 * the caller must not go on with a null block. */
[[noreturn]] static void heapFatal(int line, const char *what, const char *name) {
  if (name)
    errorReport(FATAL, __FILE__, line, what, heapName(name), "");
  else
    errorReport(FATAL, __FILE__, line, what, "");
  std::exit(2);
}

[[noreturn]] static void heapIndexFatal(int line, int64_t upper, int64_t lower, const char *name) {
  errorReportf(FATAL, __FILE__, line, "Max index(%d) < min index(%d): %s", (int)upper, (int)lower,
               heapName(name));
  std::exit(2);
}

int64_t heapCounterLine(const char *label) {
  int64_t net = heapBytesAllocated - heapBytesFreed;
  FILE *log = errLogStream();
  if (log) {
    fprintf(log, "%s: %" PRId64 " bytes allocated, %" PRId64 " freed, %" PRId64 " net\n", label,
            heapBytesAllocated, heapBytesFreed, net);
    fflush(log);
  }
  return net;
}

[[noreturn]] static void allocFailed(size_t size, const char *name) {
  if (heapBytesAllocated < heapBytesFreed)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Freed more than allocated", "");
  heapCounterLine("alc_e error");
  FILE *log = errLogStream();
  if (log) {
    fprintf(log, "Attempting to allocate %6zu bytes\n", size);
    fflush(log);
  }
  heapFatal(__LINE__, "Failed allocation for ", name);
}

void *alc_e(size_t size, const char *name) {
  if (size == 0) {
    errorReport(FATAL, __FILE__, __LINE__, heapName(name), " too small to allocate", "");
    std::exit(2);
  }
  void *block = calloc(1, size);
  if (!block) allocFailed(size, name);
  heapBytesAllocated += (int64_t)size;
  // A large block (a matrix, a pool block of a large network) is written page by page.
  if (size >= MEM_LARGE_BLOCK) mem_pages_hint_large(block, size);
  return block;
}

void *free_e(void *block, size_t size) {
  if (block) {
    free(block);
    heapBytesFreed += (int64_t)size;
  }
  return nullptr;
}

// ---- block pools ----

BlockHeader *blk_new(size_t size, const char *name) {
  // A block must hold its own header and at least one 8-byte piece.
  if (size < sizeof(BlockHeader) + 8) {
    errorReport(FATAL, __FILE__, __LINE__, heapName(name), " too small to allocate", "");
    std::exit(2);
  }
  BlockHeader *b = static_cast<BlockHeader *>(alc_e(size, name));
  b->size = size;
  b->used = sizeof(BlockHeader);
  b->older = nullptr;
  b->newer = nullptr;
  return b;
}

void *blk_alc(BlockHeader **pool, size_t n, const char *name) {
  if (!pool || !*pool) heapFatal(__LINE__, "null block pointer, call Ferrin", nullptr);
  BlockHeader *b = *pool;
  while (b->newer) b = b->newer;  // pieces come only from the newest block
  size_t room = b->size - sizeof(BlockHeader);
  size_t piece = n > room ? room + 1 : (n + 7) & ~(size_t)7;  // no wrap for absurd n
  if (piece > room) heapFatal(__LINE__, "Requested size larger than block for ", name);
  if (piece > b->size - b->used) {
    // The tail of the full block is abandoned; the pool is freed as a whole anyway.
    BlockHeader *nb = static_cast<BlockHeader *>(alc_e(b->size, name));
    nb->size = b->size;
    nb->used = sizeof(BlockHeader);
    nb->older = b;
    nb->newer = nullptr;
    b->newer = nb;
    b = nb;
  }
  *pool = b;
  void *p = reinterpret_cast<char *>(b) + b->used;
  b->used += piece;
  return p;
}

void *blk_alc_any(BlockHeader **pool, size_t n, const char *name) {
  if (!pool || !*pool) heapFatal(__LINE__, "null block pointer, call Ferrin", nullptr);
  BlockHeader *b = *pool;
  while (b->newer) b = b->newer;
  if (n <= b->size - sizeof(BlockHeader)) return blk_alc(pool, n, name);
  if (n > SIZE_MAX - sizeof(BlockHeader) - 7) allocFailed(SIZE_MAX, name);
  size_t size = sizeof(BlockHeader) + ((n + 7) & ~(size_t)7);
  BlockHeader *own = static_cast<BlockHeader *>(alc_e(size, name));
  own->size = size;
  own->used = size;
  // Inserted just below the newest block: the free tail of the newest is not abandoned.
  own->older = b->older;
  own->newer = b;
  if (b->older) b->older->newer = own;
  b->older = own;
  *pool = b;
  return reinterpret_cast<char *>(own) + sizeof(BlockHeader);
}

BlockHeader *blk_free(BlockHeader *pool, const char *name) {
  if (!pool) heapFatal(__LINE__, "null block pointer, call Ferrin", nullptr);
  BlockHeader *b = pool;
  while (b->newer) b = b->newer;
  while (b) {
    BlockHeader *older = b->older;
    free_e(b, b->size);
    b = older;
  }
  return nullptr;
}

// ---- index-range arrays ----

/* Bytes of count elements; a product that does not fit in size_t is an allocation that
 * the system could never satisfy. */
static size_t rangeBytes(int64_t count, size_t elemSize, const char *name) {
  if (elemSize == 0 || (uint64_t)count > SIZE_MAX / elemSize) allocFailed(SIZE_MAX, name);
  return (size_t)count * elemSize;
}

void *alc_v_raw(int lo, int hi, size_t elemSize, const char *name) {
  if (hi < lo) heapIndexFatal(__LINE__, hi, lo, name);
  return alc_e(rangeBytes((int64_t)hi - lo + 1, elemSize, name), name);
}

void free_v_raw(void *block, int lo, int hi, size_t elemSize, const char *name) {
  if (block) free_e(block, (size_t)((int64_t)hi - lo + 1) * elemSize);
}

void *alc_m_raw(int r0, int r1, int c0, int c1, size_t elemSize, const char *name) {
  if (r1 < r0) heapIndexFatal(__LINE__, r1, r0, name);
  int64_t count = ((int64_t)r1 - r0 + 1) * ((int64_t)c1 - c0 + 1);
  if (count < 1) heapIndexFatal(__LINE__, count + c0 - 1, c0, name);
  return alc_e(rangeBytes(count, elemSize, name), name);
}

void free_m_raw(void *block, int r0, int r1, int c0, int c1, size_t elemSize, const char *name) {
  if (block) free_e(block, (size_t)(((int64_t)r1 - r0 + 1) * ((int64_t)c1 - c0 + 1)) * elemSize);
}
