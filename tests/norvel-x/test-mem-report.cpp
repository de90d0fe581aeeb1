// Tests of mem-report: the memory balance lines and notes of the run log, and the
// three-dimensional and ragged arrays (layout, FATAL ranges, balanced counts).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "error-trap.h"
#include "mem-report.h"
#include "test-support.h"

namespace {

// Checks the run log's memory figures and the array allocators against the global counters
// heapBytesAllocated and heapBytesFreed. A HeapDelta remembers both counters when it is made, so
// it has to be created just before the allocations it measures and after any helper arrays. Log
// text and error reports are caught by LogCapture and ReportCapture and compared with the expected
// lines.
struct HeapDelta {
  int64_t alloc0 = heapBytesAllocated, freed0 = heapBytesFreed;
  int64_t allocated() const { return heapBytesAllocated - alloc0; }
  int64_t freed() const { return heapBytesFreed - freed0; }
};

// Builds the expected log line, with the net worked out from the two figures so that a test passes
// only those.
static std::string counterLine(const char *stage, int64_t a, int64_t f) {
  char buf[200];
  snprintf(buf, sizeof buf, "%s: %" PRId64 " bytes allocated, %" PRId64 " freed, %" PRId64 " net\n", stage, a, f,
           a - f);
  return buf;
}

// The figures count from the last restart (a run's start), as a fresh process would: what an
// earlier run allocated and freed is in neither.
TEST(MemReport, LogsTheBalanceSinceTheRestartAndReturnsTheNet) {
  LogCapture log;
  IdxVec<double> earlier = alc_v<double>(1, 40, "earlier");
  IdxVec<double> kept = alc_v<double>(1, 3, "kept");
  free_v(earlier, "earlier");
  mem_report_restart();
  // One base serves both counters: bytes freed before the restart drop out of each, while kept,
  // still live, goes on counting as allocated. At 8 bytes a double, these arrays alone give 320 +
  // 24 + 200 = 544 allocated and 320 freed, shown as 224, 0 and net 224.
  const int64_t base = heapBytesFreed;
  IdxVec<double> v = alc_v<double>(1, 25, "v");
  int64_t a = heapBytesAllocated, f = heapBytesFreed;
  EXPECT_EQ(MemReport("Read PRJ "), a - f);
  free_v(v, "v");
  free_v(kept, "kept");
  EXPECT_EQ(log.text(), counterLine("Read PRJ ", a - base, f - base));
}

TEST(MemReport, FreedMoreThanAllocatedIsAnErrorBeforeTheLine) {
  ReportCapture cap;
  LogCapture log;
  mem_report_restart();
  int64_t savedFreed = heapBytesFreed;
  // Forges a net of -10 without touching the heap. Measured from savedFreed, the line must then
  // show a allocated and a + 10 freed.
  heapBytesFreed = heapBytesAllocated + 10;
  int64_t a = heapBytesAllocated - savedFreed;
  int64_t net = MemReport("Final");
  // The real count goes back before any check, so a failing ASSERT cannot leave the forged value
  // for later tests.
  heapBytesFreed = savedFreed;
  EXPECT_EQ(net, -10);
  EXPECT_EQ(cap.all, "ERROR Freed more than allocated\n");
  std::string text = log.text();
  size_t line = text.find(counterLine("Final", a, a + 10));
  ASSERT_NE(line, std::string::npos) << text;
  EXPECT_LT(text.find("Freed more than allocated"), line);
}

TEST(MemReport, MemListAndNotesGoToTheOpenLogOnly) {
  FILE **saved = errLogFile;
  errLogFile = nullptr;
  MemList();  // no log: nothing happens
  log_note("begin mat_init()", "C:\\norvel\\norvel-x-src\\mat-set.cpp", 12);
  errLogFile = saved;
  LogCapture log;
  MemList();
  log_note("mat_init() complete", "/src/norvel-x-src/mat-set.cpp", 97);
  // The first note was made with no log open and must not appear. In the second, the folders and
  // the extension are cut from the path.
  EXPECT_EQ(log.text(),
            "MemList: not tracking allocations.  Recompile heap code.\n"
            " mat_init() complete (file mat-set, line 97)\n");
}

TEST(Array3d, AddressedDirectlyPlaneByPlaneRowByRow) {
  HeapDelta d;
  Idx3d<double> a = alc_3d<double>(1, 2, 0, 2, -1, 2, "cfd");
  // Written through brackets and read back through parentheses below, so both forms must reach the
  // same element.
  a[2][2][2] = 5.0;
  a(1, 0, -1) = 1.0;
  EXPECT_EQ(a(2, 2, 2), 5.0);
  EXPECT_EQ(&a(1, 0, 0), &a(1, 0, -1) + 1);   // k runs fastest
  EXPECT_EQ(&a(1, 1, -1), &a(1, 0, 2) + 1);   // then j
  EXPECT_EQ(&a(2, 0, -1), &a(1, 2, 2) + 1);   // then the planes
  // The 24 elements account for the whole allocation, leaving no room for tables of row or plane
  // pointers.
  EXPECT_EQ(d.allocated(), 2 * 3 * 4 * (int64_t)sizeof(double));
  a = free_3d(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(d.freed(), d.allocated());
}

struct Range3dCase {
  int i0, i1, j0, j1, k0, k1;
  const char *shown;
};

TEST(Array3d, EmptyRangeOnAnyAxisIsFatal) {
  const Range3dCase cases[] = {
      {1, 0, 1, 2, 1, 2, "FATAL Max index(0) < min index(1): u\n"},
      {1, 2, 3, 2, 1, 2, "FATAL Max index(2) < min index(3): u\n"},
      {1, 2, 1, 2, 4, 3, "FATAL Max index(3) < min index(4): u\n"},  // k1 = k0 - 1
  };
  // A new capture for each case keeps cap.all down to that case's single message.
  for (const Range3dCase &c : cases) {
    ReportCapture cap;
    EXPECT_THROW(alc_3d<float>(c.i0, c.i1, c.j0, c.j1, c.k0, c.k1, "u"), NvFatalExit);
    EXPECT_EQ(cap.all, c.shown);
  }
}

TEST(RaggedArray, RowsFollowOneAnotherAndStartAtR0) {
  IdxVec<int> len = alc_v<int>(1, 4, "len");
  len[1] = 2;
  len[2] = 0;
  len[3] = 3;
  len[4] = 1;
  // Made after len, so the lengths array stays out of the figures; len is freed only after the
  // comparison.
  HeapDelta d;
  // Starts at a value no sum of lengths can give, which proves that the call sets it.
  int total = -1;
  IdxRagged<double> a = alc_ragged<double>(1, 4, len, "al", &total);
  EXPECT_EQ(total, 6);
  EXPECT_EQ(a.length(2), 0);
  EXPECT_EQ(a[3].lo, 1);
  EXPECT_EQ(a[3].hi, 3);
  EXPECT_EQ(&a[3][1], &a[1][2] + 1);  // the empty row 2 takes no room
  EXPECT_EQ(&a[4][1], &a[3][3] + 1);
  a[4][1] = 9.0;
  // Rows 1 to 3 take 2 + 0 + 3 = 5 elements, so row 4 begins at offset 5.
  EXPECT_EQ(a.data[5], 9.0);  // the whole triangle is one run of 6
  a = free_ragged(a);
  EXPECT_EQ(d.freed(), d.allocated());
  free_v(len, "len");
}

TEST(RaggedArray, AllLengthsZeroStillHoldsOneElement) {
  IdxVec<int> zeros = alc_v<int>(1, 3, "len");
  IdxVec<int> single = alc_v<int>(1, 3, "len");
  single[2] = 1;
  HeapDelta dz;
  int total = -1;
  IdxRagged<double> a = alc_ragged<double>(1, 3, zeros, "au", &total);
  int64_t zeroBytes = dz.allocated();
  EXPECT_EQ(total, 0);
  a = free_ragged(a);
  EXPECT_EQ(dz.freed(), zeroBytes);
  HeapDelta ds;
  IdxRagged<double> b = alc_ragged<double>(1, 3, single, "au", &total);
  EXPECT_EQ(total, 1);
  // The lengths sum to 0 in one array and 1 in the other, yet both take the same bytes; only the
  // reported total tells them apart.
  EXPECT_EQ(ds.allocated(), zeroBytes);  // one element either way
  free_ragged(b);
  free_v(zeros, "len");
  free_v(single, "len");
}

TEST(RaggedArray, EmptyRowRangeIsFatal) {
  IdxVec<int> len = alc_v<int>(1, 3, "len");
  ReportCapture cap;
  EXPECT_THROW(alc_ragged<double>(3, 2, len, "al"), NvFatalExit);
  EXPECT_EQ(cap.all, "FATAL Max index(2) < min index(3): al\n");
  free_v(len, "len");
}

TEST(SwapPtr, ExchangesTheTwoVariables) {
  double a = 1, b = 2;
  double *p = &a, *q = &b;
  swap_ptr(p, q);
  EXPECT_EQ(p, &b);
  EXPECT_EQ(q, &a);
}

}  // namespace
