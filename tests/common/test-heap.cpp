// Tests of heap: counted allocation and its failures, block pool carving and release,
// index-range vectors and matrices (bounds, layout, FATAL ranges, balanced counts); large
// blocks with the large-page hint zero-filled and counted like any other.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "error-trap.h"
#include "heap.h"
#include "mem-pages.h"
#include "test-support.h"

namespace {

/* Counter changes over the life of one case. */
struct HeapDelta {
  int64_t alloc0 = heapBytesAllocated, freed0 = heapBytesFreed;
  int64_t allocated() const { return heapBytesAllocated - alloc0; }
  int64_t freed() const { return heapBytesFreed - freed0; }
};

/* Runs f, which must make a FATAL report; returns the text shown. */
template <class F> std::string fatalText(F f) {
  ReportCapture cap;
  try {
    f();
    ADD_FAILURE() << "no FATAL report";
  } catch (const NvFatalExit &e) {
    EXPECT_EQ(e.status, 2);
  }
  EXPECT_EQ(cap.count("FATAL"), 1);
  return cap.all;
}

/* A small block, and large ones (which get the large-page hint) of odd sizes: every byte
 * zero and writable, the counts exact. */
TEST(AlcE, CountsAndZeroFills) {
  for (size_t size : {(size_t)100, (size_t)MEM_LARGE_BLOCK, (size_t)3 * MEM_LARGE_BLOCK + 4099}) {
    SCOPED_TRACE(size);
    HeapDelta d;
    unsigned char *p = static_cast<unsigned char *>(alc_e(size, "bytes"));
    size_t nonZero = 0;
    for (size_t i = 0; i < size; i++) nonZero += p[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    memset(p, 0xA5, size);
    EXPECT_EQ(p[size - 1], 0xA5);
    EXPECT_EQ(d.allocated(), (int64_t)size);
    EXPECT_EQ(free_e(p, size), nullptr);
    EXPECT_EQ(d.freed(), (int64_t)size);
  }
}

TEST(AlcE, ZeroSizeIsFatalWithTheName) {
  EXPECT_EQ(fatalText([] { alc_e(0, "zone list"); }), "FATAL zone list too small to allocate\n");
}

TEST(AlcE, ExhaustedAllocatorLogsTheCountersThenIsFatal) {
  LogCapture log;
  int64_t a = heapBytesAllocated, f = heapBytesFreed;
  std::string shown = fatalText([] { alc_e(SIZE_MAX, "huge"); });
  EXPECT_EQ(shown, "FATAL Failed allocation for huge\n");
  char expected[256];
  snprintf(expected, sizeof expected,
           "alc_e error: %" PRId64 " bytes allocated, %" PRId64 " freed, %" PRId64 " net\n"
           "Attempting to allocate %zu bytes\nFATAL  (file heap, line ",
           a, f, a - f, SIZE_MAX);
  EXPECT_EQ(log.text().rfind(expected, 0), 0u) << log.text();
  EXPECT_EQ(heapBytesAllocated, a);  // nothing counted for a failed request
}

// ---- block pools ----

class BlockPoolTest : public ::testing::Test {
protected:
  // Room for four 8-byte pieces after the header.
  const size_t blockSize = sizeof(BlockHeader) + 32;
};

TEST_F(BlockPoolTest, PiecesAreCarvedInEightsFromTheNewestBlock) {
  HeapDelta d;
  BlockHeader *pool = blk_new(blockSize, "block");
  BlockHeader *first = pool;
  EXPECT_EQ(pool->size, blockSize);
  EXPECT_EQ(pool->used, sizeof(BlockHeader));
  char *base = reinterpret_cast<char *>(first);

  char *a = static_cast<char *>(blk_alc(&pool, 1, "rec"));  // 1 byte takes 8
  EXPECT_EQ(a, base + sizeof(BlockHeader));
  EXPECT_EQ(pool->used, sizeof(BlockHeader) + 8);
  char *b = static_cast<char *>(blk_alc(&pool, 24, "rec"));  // exactly fills the rest
  EXPECT_EQ(b, a + 8);
  EXPECT_EQ(pool, first);
  EXPECT_EQ(pool->used, pool->size);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);

  char *c = static_cast<char *>(blk_alc(&pool, 9, "rec"));  // chains a second block
  EXPECT_NE(pool, first);
  EXPECT_EQ(pool->older, first);
  EXPECT_EQ(first->newer, pool);
  EXPECT_EQ(pool->newer, nullptr);
  EXPECT_EQ(c, reinterpret_cast<char *>(pool) + sizeof(BlockHeader));
  EXPECT_EQ(pool->used, sizeof(BlockHeader) + 16);
  for (int i = 0; i < 9; i++) EXPECT_EQ(c[i], 0);
  EXPECT_EQ(d.allocated(), (int64_t)(2 * blockSize));

  EXPECT_EQ(blk_free(pool, "block"), nullptr);
  EXPECT_EQ(d.freed(), d.allocated());
}

TEST_F(BlockPoolTest, FreeFromAnOlderBlockFreesTheWholeChain) {
  HeapDelta d;
  BlockHeader *pool = blk_new(blockSize, "block");
  BlockHeader *oldest = pool;
  for (int i = 0; i < 10; i++) blk_alc(&pool, 32, "rec");  // one block per piece
  EXPECT_EQ(d.allocated(), (int64_t)(10 * blockSize));
  BlockHeader *middle = pool->older->older;
  (void)oldest;
  blk_free(middle, "block");
  EXPECT_EQ(d.freed(), d.allocated());
}

TEST_F(BlockPoolTest, PieceLargerThanABlockCanHoldIsFatal) {
  BlockHeader *pool = blk_new(blockSize, "block");
  blk_alc(&pool, 32, "rec");  // 32 fits exactly
  EXPECT_EQ(fatalText([&] { blk_alc(&pool, 33, "big record"); }),
            "FATAL Requested size larger than block for big record\n");
  blk_free(pool, "block");
  // A block whose room is not a multiple of 8: a piece that only fits before rounding
  // does not fit at all.
  BlockHeader *odd = blk_new(sizeof(BlockHeader) + 30, "odd");
  EXPECT_EQ(fatalText([&] { blk_alc(&odd, 30, "thirty"); }), "FATAL Requested size larger than block for thirty\n");
  EXPECT_EQ(blk_alc(&odd, 24, "rec"), reinterpret_cast<char *>(odd) + sizeof(BlockHeader));
  blk_free(odd, "odd");
}

/* A piece over the block size gets a block of its own behind the newest one: zero-filled,
 * the newest block's free tail still serves the next small pieces, everything freed. */
TEST_F(BlockPoolTest, AnySizePieceOverTheBlockGetsABlockOfItsOwn) {
  HeapDelta d;
  BlockHeader *pool = blk_new(blockSize, "block");
  char *a = static_cast<char *>(blk_alc_any(&pool, 8, "rec"));   // fits: carved as by blk_alc
  EXPECT_EQ(a, reinterpret_cast<char *>(pool) + sizeof(BlockHeader));
  BlockHeader *newest = pool;
  const size_t big = 5 * blockSize + 3;
  unsigned char *p = static_cast<unsigned char *>(blk_alc_any(&pool, big, "cells"));
  size_t nonZero = 0;
  for (size_t i = 0; i < big; i++) nonZero += p[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  memset(p, 0x5A, big);
  EXPECT_EQ(pool, newest);
  ASSERT_NE(pool->older, nullptr);
  EXPECT_EQ(pool->older->newer, pool);
  EXPECT_EQ(reinterpret_cast<unsigned char *>(pool->older) + sizeof(BlockHeader), p);
  EXPECT_EQ(static_cast<char *>(blk_alc_any(&pool, 8, "rec")), a + 8);   // the tail is not abandoned
  EXPECT_EQ(pool, newest);
  blk_alc(&pool, 32, "rec");   // a full newest block chains one of the usual size
  EXPECT_EQ(pool->size, blockSize);
  EXPECT_EQ(d.allocated(), (int64_t)(2 * blockSize + sizeof(BlockHeader) + ((big + 7) & ~(size_t)7)));
  EXPECT_EQ(blk_free(pool->older->older, "block"), nullptr);   // any block of the chain frees all
  EXPECT_EQ(d.freed(), d.allocated());
}

TEST_F(BlockPoolTest, NullPoolIsFatal) {
  EXPECT_EQ(fatalText([] { blk_free(nullptr, "block"); }), "FATAL null block pointer, call Ferrin\n");
  EXPECT_EQ(fatalText([] { blk_new(sizeof(BlockHeader), "tiny"); }), "FATAL tiny too small to allocate\n");
}

// ---- index-range arrays ----

TEST(IdxVector, AddressesItsRangeDirectly) {
  HeapDelta d;
  IdxVec<double> v = alc_v<double>(-2, 3, "v");
  EXPECT_EQ(v.count(), 6);
  for (int i = -2; i <= 3; i++) EXPECT_EQ(v[i], 0.0);
  v[-2] = 1.5;
  v[3] = 4.5;
  EXPECT_EQ(&v[3] - &v[-2], 5);
  EXPECT_EQ(v.at(-2), v.data);
  EXPECT_EQ(d.allocated(), 6 * (int64_t)sizeof(double));
  v = free_v(v, "v");
  EXPECT_FALSE(v);
  EXPECT_EQ(d.freed(), d.allocated());

  IdxVec<int> one = alc_v<int>(7, 7, "one");  // lo = hi: one element
  EXPECT_EQ(one.count(), 1);
  one[7] = 3;
  free_v(one, "one");
}

struct RangeCase {
  int lo, hi;
  const char *shown;
};

TEST(IdxVector, EmptyRangeIsFatalShowingHiLoAndName) {
  const RangeCase cases[] = {
      {1, 0, "FATAL Max index(0) < min index(1): ZnLst\n"},
      {0, -1, "FATAL Max index(-1) < min index(0): ZnLst\n"},
      {-3, -5, "FATAL Max index(-5) < min index(-3): ZnLst\n"},
  };
  for (const RangeCase &c : cases) EXPECT_EQ(fatalText([&] { alc_v<void *>(c.lo, c.hi, "ZnLst"); }), c.shown);
}

TEST(IdxMatrix, RowsAreContiguousAndAddressedDirectly) {
  HeapDelta d;
  IdxMat<int> m = alc_m<int>(1, 3, 0, 4, "m");
  for (int r = 1; r <= 3; r++)
    for (int c = 0; c <= 4; c++) m[r][c] = 10 * r + c;
  EXPECT_EQ(m(2, 4), 24);
  EXPECT_EQ(&m(2, 0), &m(1, 4) + 1);  // row 2 follows row 1
  EXPECT_EQ(m.row(3), &m(3, 0));
  EXPECT_EQ(d.allocated(), 15 * (int64_t)sizeof(int));
  m = free_m(m, "m");
  EXPECT_EQ(d.freed(), d.allocated());
}

TEST(IdxMatrix, EmptyRangesAreFatal) {
  EXPECT_EQ(fatalText([] { alc_m<double>(2, 1, 1, 5, "a"); }), "FATAL Max index(1) < min index(2): a\n");
  // count (3 x 0) + c0 - 1 = 4, then c0
  EXPECT_EQ(fatalText([] { alc_m<double>(1, 3, 5, 4, "a"); }), "FATAL Max index(4) < min index(5): a\n");
}

#if defined(NORVEL_EDITOR)
TEST(IdxRowMatrix, SeparateRowsCountedRowByRow) {
  HeapDelta d;
  IdxRowMat<double> m = alc_mr<double>(1, 3, 0, 4, "mr");
  m[3][4] = 2.0;
  m(1, 0) = 1.0;
  EXPECT_EQ(m(3, 4), 2.0);
  EXPECT_EQ(d.allocated(), 3 * 5 * (int64_t)sizeof(double) + 3 * (int64_t)sizeof(double *));
  m = free_mr(m);
  EXPECT_FALSE(m);
  EXPECT_EQ(d.freed(), d.allocated());
  EXPECT_EQ(fatalText([] { alc_mr<int>(1, 2, 3, 2, "mr"); }), "FATAL Max index(2) < min index(3): mr\n");
}
#endif

TEST(HeapCounters, MatchingFreesBalanceTheCounters) {
  HeapDelta d;
  IdxVec<int> v = alc_v<int>(1, 1000, "v");
  IdxMat<double> m = alc_m<double>(0, 9, 1, 7, "m");
  BlockHeader *pool = blk_new(2000, "cblock");
  for (int i = 0; i < 300; i++) blk_alc(&pool, (size_t)(i % 50 + 1), "rec");
  void *raw = alc_e(12345, "raw");
  EXPECT_GT(d.allocated(), 0);
  v = free_v(v, "v");
  m = free_m(m, "m");
  pool = blk_free(pool, "cblock");
  raw = free_e(raw, 12345);
  EXPECT_EQ(d.freed(), d.allocated());
}

}  // namespace
