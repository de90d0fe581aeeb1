// heap: the counted allocator, block pools and index-range arrays.
// Every allocation is named (for messages), zero-filled and counted; failures are FATAL.
// Does not own the memory report of the engine (mem-report) nor any record layout.
#ifndef NORVEL_HEAP_H
#define NORVEL_HEAP_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

/* Process-wide counters, never reset; net use is their difference. Kept 64-bit so that a
 * long 64-bit run never wraps them (the printed figures are the same while they fit). */
extern int64_t heapBytesAllocated;   // bytes handed out since start
extern int64_t heapBytesFreed;       // bytes given back since start

/* Zero-filled block of size bytes, counted. Size 0 or an exhausted system allocator is
 * FATAL (with the counter lines in the log first); never returns null. */
void *alc_e(size_t size, const char *name);
/* Frees a block from alc_e and counts size bytes freed; returns null for the caller to keep. */
void *free_e(void *block, size_t size);

/* Writes "label: A bytes allocated, F freed, N net" to the log when one is open and
 * returns the net count (allocated - freed). */
int64_t heapCounterLine(const char *label);

/* Block pool: a chain of equal-sized blocks, held by a pointer to its newest block.
 * The header sits at the start of each block; its size is a multiple of 8, so pieces
 * carved right after it stay 8-byte aligned on 32- and 64-bit builds. */
struct BlockHeader {
  size_t size;          // block size in bytes, header included
  size_t used;          // bytes used, header included
  BlockHeader *older;
  BlockHeader *newer;
};
typedef BlockHeader BlockPool;
static_assert(sizeof(BlockHeader) % 8 == 0, "pool pieces must stay 8-byte aligned");

/* A new pool of one block of size bytes (header included); a block that cannot hold its
 * header and one 8-byte piece is FATAL. */
BlockHeader *blk_new(size_t size, const char *name);
/* Piece of n bytes rounded up to a multiple of 8, from the newest block; chains a new block
 * (and updates *pool) when the newest one is full. A piece larger than a block can hold is
 * FATAL. Pieces are zero because blocks are zero-filled when allocated. */
void *blk_alc(BlockHeader **pool, size_t n, const char *name);
/* As blk_alc for a piece that fits a block; a larger piece gets a zero-filled block of its
 * own, chained behind the newest block (which stays the one pieces are carved from) and
 * freed with the pool. For pools whose pieces grow with the project (cells, tables). */
void *blk_alc_any(BlockHeader **pool, size_t n, const char *name);
/* Frees every block of the chain that pool belongs to (any block of it will do); a null
 * pool is FATAL. Returns null. */
BlockHeader *blk_free(BlockHeader *pool, const char *name);

/* Index-range vector: elements lo..hi addressed directly as v[i]. The view keeps the
 * real block and its lower bound, so no pointer outside the block is ever formed.
 * Elements start as zero bytes, so T must be a plain type (numbers, pointers, PODs). */
template <class T> struct IdxVec {
  T *data = nullptr;  // element lo
  int lo = 0;
  int hi = -1;
  T &operator[](int i) const {
    assert(data && i >= lo && i <= hi);
    return data[(ptrdiff_t)i - lo];
  }
  explicit operator bool() const { return data != nullptr; }
  int count() const { return hi - lo + 1; }
  /* Address of element i, for handing a contiguous run to a kernel; i may be hi + 1
   * (one past the end, still inside the object's bounds in the C++ sense). */
  T *at(int i) const {
    assert(data && i >= lo && i <= hi + 1);
    return data + ((ptrdiff_t)i - lo);
  }
};

/* One row of a matrix or array seen through its own index range: r[c] for c in lo..hi. A
 * short-lived view handed out by the matrix shapes, so m[r][c] reads as on paper. */
template <class T> struct IdxRow {
  T *data;  // element lo
  int lo, hi;
  T &operator[](int c) const {
    assert(c >= lo && c <= hi);
    return data[(ptrdiff_t)c - lo];
  }
  /* Address of element c (c may be hi + 1), for a kernel working along the row. */
  T *at(int c) const {
    assert(c >= lo && c <= hi + 1);
    return data + ((ptrdiff_t)c - lo);
  }
  int count() const { return hi - lo + 1; }
};

/* Index-range matrix [r0..r1][c0..c1], rows contiguous in one data block. Unlike a
 * row-pointer table it needs no second allocation: m(r, c) computes the place. */
template <class T> struct IdxMat {
  T *data = nullptr;   // element (r0, c0)
  int r0 = 0, r1 = -1, c0 = 0, c1 = -1;
  size_t cols() const { return (size_t)((ptrdiff_t)c1 - c0 + 1); }
  /* Address of element (r, c0): the start of row r. */
  T *row(int r) const {
    assert(data && r >= r0 && r <= r1);
    return data + (size_t)((ptrdiff_t)r - r0) * cols();
  }
  T &operator()(int r, int c) const {
    assert(data && r >= r0 && r <= r1 && c >= c0 && c <= c1);
    return data[(size_t)((ptrdiff_t)r - r0) * cols() + (size_t)((ptrdiff_t)c - c0)];
  }
  IdxRow<T> operator[](int r) const { return IdxRow<T>{row(r), c0, c1}; }
  explicit operator bool() const { return data != nullptr; }
};

void *alc_v_raw(int lo, int hi, size_t elemSize, const char *name);
void free_v_raw(void *block, int lo, int hi, size_t elemSize, const char *name);
void *alc_m_raw(int r0, int r1, int c0, int c1, size_t elemSize, const char *name);
void free_m_raw(void *block, int r0, int r1, int c0, int c1, size_t elemSize, const char *name);

template <class T> struct IdxPlain {
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "index-range arrays hold plain zero-filled elements");
};

/* Vector [lo..hi]; hi below lo is FATAL "Max index(hi) < min index(lo): name". */
template <class T> IdxVec<T> alc_v(int lo, int hi, const char *name) {
  (void)sizeof(IdxPlain<T>);
  IdxVec<T> v;
  v.data = static_cast<T *>(alc_v_raw(lo, hi, sizeof(T), name));
  v.lo = lo;
  v.hi = hi;
  return v;
}
template <class T> IdxVec<T> free_v(IdxVec<T> v, const char *name) {
  if (v.data) free_v_raw(v.data, v.lo, v.hi, sizeof(T), name);
  return IdxVec<T>();
}
/* Matrix [r0..r1][c0..c1]; an empty row or element range is FATAL with the index message. */
template <class T> IdxMat<T> alc_m(int r0, int r1, int c0, int c1, const char *name) {
  (void)sizeof(IdxPlain<T>);
  IdxMat<T> m;
  m.data = static_cast<T *>(alc_m_raw(r0, r1, c0, c1, sizeof(T), name));
  m.r0 = r0; m.r1 = r1; m.c0 = c0; m.c1 = c1;
  return m;
}
template <class T> IdxMat<T> free_m(IdxMat<T> m, const char *name) {
  if (m.data) free_m_raw(m.data, m.r0, m.r1, m.c0, m.c1, sizeof(T), name);
  return IdxMat<T>();
}

#if defined(NORVEL_EDITOR)
/* Matrix [r0..r1][c0..c1] whose rows are separate blocks (editor only): rows can be
 * handed out or replaced one by one. rows holds the start (column c0) of each row. */
template <class T> struct IdxRowMat {
  T **rows = nullptr;  // row r0
  int r0 = 0, r1 = -1, c0 = 0, c1 = -1;
  T *row(int r) const {
    assert(rows && r >= r0 && r <= r1);
    return rows[(ptrdiff_t)r - r0];
  }
  T &operator()(int r, int c) const {
    assert(c >= c0 && c <= c1);
    return row(r)[(ptrdiff_t)c - c0];
  }
  IdxRow<T> operator[](int r) const { return IdxRow<T>{row(r), c0, c1}; }
  explicit operator bool() const { return rows != nullptr; }
};

/* Rows vector first, then each row [c0..c1]; an empty range is FATAL with the index message. */
template <class T> IdxRowMat<T> alc_mr(int r0, int r1, int c0, int c1, const char *name) {
  (void)sizeof(IdxPlain<T>);
  if (c1 < c0) alc_v_raw(c0, c1, sizeof(T), name);  // FATAL before anything is held
  IdxRowMat<T> m;
  m.rows = static_cast<T **>(alc_v_raw(r0, r1, sizeof(T *), name));
  m.r0 = r0; m.r1 = r1; m.c0 = c0; m.c1 = c1;
  for (int r = r0; r <= r1; r++)
    m.rows[(ptrdiff_t)r - r0] = static_cast<T *>(alc_v_raw(c0, c1, sizeof(T), name));
  return m;
}
/* Frees every row, then the rows vector, counting all of them. */
template <class T> IdxRowMat<T> free_mr(IdxRowMat<T> m) {
  if (!m.rows) return IdxRowMat<T>();
  for (int r = m.r0; r <= m.r1; r++)
    if (m.rows[(ptrdiff_t)r - m.r0]) free_v_raw(m.rows[(ptrdiff_t)r - m.r0], m.c0, m.c1, sizeof(T), "alc_mr row");
  free_v_raw(m.rows, m.r0, m.r1, sizeof(T *), "alc_mr rows");
  return IdxRowMat<T>();
}
#endif

#endif
