// mem-report: memory balance lines and notes for the engine's run log, and the
// three-dimensional and ragged array shapes built on the counted heap.
#include "mem-report.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "error-trap.h"

// Bytes freed before the current run's report began (mem_report_restart).
static int64_t reportBase = 0;

// Only the base moves; the heap's counters run on. With 100 bytes allocated and 80 freed at this
// point, a report made at once shows 20 allocated, 0 freed, 20 net.
void mem_report_restart(void) { reportBase = heapBytesFreed; }

int64_t MemReport(const char *stage) {
  if (heapBytesAllocated < heapBytesFreed)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Freed more than allocated", "");
  // Taken from the raw counters: reportBase would cancel out, so the net still includes blocks
  // held since earlier runs.
  int64_t net = heapBytesAllocated - heapBytesFreed;
  FILE *log = errLogStream();
  if (log) {
    fprintf(log, "%s: %" PRId64 " bytes allocated, %" PRId64 " freed, %" PRId64 " net\n", stage ? stage : "",
            heapBytesAllocated - reportBase, heapBytesFreed - reportBase, net);
    fflush(log);
  }
  return net;
}

void MemList() {
  FILE *log = errLogStream();
  if (!log) return;
  fputs("MemList: not tracking allocations.  Recompile heap code.\n", log);
  fflush(log);
}

void log_note(const char *text, const char *file, int line) {
  FILE *log = errLogStream();
  if (!log) return;
  char base[32];
  errorBaseName(file, base, sizeof base);
  fprintf(log, " %s (file %s, line %d)\n", text ? text : "", base, line);
  fflush(log);
}

// The bounds come in as int64_t so that callers can compute them without int overflow; they are
// narrowed only to suit %d.
[[noreturn]] static void rangeFatal(int line, int64_t upper, int64_t lower, const char *name) {
  errorReportf(FATAL, __FILE__, line, "Max index(%d) < min index(%d): %s", (int)upper, (int)lower,
               (name && name[0]) ? name : "(unnamed)");
  exit(2);  // an exit routine never returns; this only guards against one that does
}

static size_t elementBytes(int64_t count, size_t elemSize, const char *name) {
  // Too large for the address space: let alc_e's failure path report it with the name.
  if (elemSize == 0 || (uint64_t)count > SIZE_MAX / elemSize) return SIZE_MAX;
  return (size_t)count * elemSize;
}

void *alc_3d_raw(int i0, int i1, int j0, int j1, int k0, int k1, size_t elemSize, const char *name) {
  if (i1 < i0) rangeFatal(__LINE__, i1, i0, name);
  if (j1 < j0) rangeFatal(__LINE__, j1, j0, name);
  if (k1 < k0) rangeFatal(__LINE__, k1, k0, name);
  int64_t count = ((int64_t)i1 - i0 + 1) * ((int64_t)j1 - j0 + 1);
  // Tests the last multiplication by division before doing it, because signed overflow is
  // undefined. A count that is too large goes to alc_e as SIZE_MAX.
  if ((uint64_t)((int64_t)k1 - k0 + 1) > (uint64_t)INT64_MAX / (uint64_t)count) return alc_e(SIZE_MAX, name);
  count *= (int64_t)k1 - k0 + 1;
  return alc_e(elementBytes(count, elemSize, name), name);
}

void free_3d_raw(void *block, int i0, int i1, int j0, int j1, int k0, int k1, size_t elemSize) {
  size_t count = (size_t)((int64_t)i1 - i0 + 1) * (size_t)((int64_t)j1 - j0 + 1) * (size_t)((int64_t)k1 - k0 + 1);
  // free_e is given the byte count, so the ranges and elemSize must be those of the allocation:
  // [0..1][1..3][0..4] is 2 * 3 * 5 = 30 elements.
  free_e(block, count * elemSize);
}

void *alc_ragged_raw(int r0, int r1, const IdxVec<int> &lengths, size_t elemSize, const char *name,
                     size_t **start, size_t *total) {
  if (r1 < r0) rangeFatal(__LINE__, r1, r0, name);
  // lengths may cover more rows than r0..r1 but not fewer; the message then shows the vector's own
  // bounds.
  if (!lengths || lengths.lo > r0 || lengths.hi < r1) rangeFatal(__LINE__, lengths.hi, lengths.lo, name);
  size_t rows = (size_t)((int64_t)r1 - r0 + 1);
  // Every length is checked before anything is allocated. Zero is a valid empty row; -2 with r0 =
  // 1 reports max index -2 below min index 1.
  for (int r = r0; r <= r1; r++)
    if (lengths[r] < 0) rangeFatal(__LINE__, (int64_t)r0 + lengths[r] - 1, r0, name);
  size_t *st = static_cast<size_t *>(alc_e(elementBytes((int64_t)rows + 1, sizeof(size_t), name), name));
  size_t sum = 0;
  for (int r = r0; r <= r1; r++) {
    // Lengths 2, 0, 3 give offsets 0, 2, 2 and the end offset 5.
    st[r - r0] = sum;
    sum += (size_t)lengths[r];
  }
  st[rows] = sum;
  *start = st;
  *total = sum;
  // An array of empty rows still gets one element, and free_ragged_raw must count it the same way.
  return alc_e(elementBytes((int64_t)(sum ? sum : 1), elemSize, name), name);
}

void free_ragged_raw(void *data, size_t *start, int r0, int r1, size_t total, size_t elemSize) {
  free_e(data, (total ? total : 1) * elemSize);
  if (start) free_e(start, ((size_t)((int64_t)r1 - r0 + 1) + 1) * sizeof(size_t));
}
