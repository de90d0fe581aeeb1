// mem-report: the engine's additions to the counted heap: the memory balance lines of
// the run log, three-dimensional and ragged arrays, the short log note and swap_ptr.
// The allocator and the counters themselves belong to heap.
#ifndef NORVEL_MEM_REPORT_H
#define NORVEL_MEM_REPORT_H

#include <cstdint>

#include "heap.h"

/* Logs "stage: A bytes allocated, F freed, N net" (after an ERROR "Freed more than
 * allocated" when the counters say so) and returns the net bytes. A and F count from the
 * last mem_report_restart. */
int64_t MemReport(const char *stage);
/* The lines of the next run count from here, as in a fresh process: what the runs before
 * freed is left out of both figures (what they still hold stays allocated). */
void mem_report_restart(void);
/* Logs that allocations are not tracked one by one (the leak note after a non-zero "Final"). */
void MemList();

/* Writes " text (file base, line n)" to the run log when it is open. */
void log_note(const char *text, const char *file, int line);

template <class T> void swap_ptr(T &a, T &b) {
  T t = a;
  a = b;
  b = t;
}

/* Three-dimensional array [i0..i1][j0..j1][k0..k1] in one block, planes one after the
 * other, rows of k within each plane: a[i][j][k] or a(i, j, k). */
template <class T> struct Idx3d {
  T *data = nullptr;  // element (i0, j0, k0)
  int i0 = 0, i1 = -1, j0 = 0, j1 = -1, k0 = 0, k1 = -1;
  size_t rowLen() const { return (size_t)((ptrdiff_t)k1 - k0 + 1); }
  size_t planeLen() const { return (size_t)((ptrdiff_t)j1 - j0 + 1) * rowLen(); }
  T *row(int i, int j) const {
    assert(data && i >= i0 && i <= i1 && j >= j0 && j <= j1);
    return data + (size_t)((ptrdiff_t)i - i0) * planeLen() + (size_t)((ptrdiff_t)j - j0) * rowLen();
  }
  T &operator()(int i, int j, int k) const {
    assert(k >= k0 && k <= k1);
    return row(i, j)[(ptrdiff_t)k - k0];
  }
  struct Plane {
    const Idx3d *a;
    int i;
    IdxRow<T> operator[](int j) const { return IdxRow<T>{a->row(i, j), a->k0, a->k1}; }
  };
  Plane operator[](int i) const { return Plane{this, i}; }
  explicit operator bool() const { return data != nullptr; }
};

void *alc_3d_raw(int i0, int i1, int j0, int j1, int k0, int k1, size_t elemSize, const char *name);
void free_3d_raw(void *block, int i0, int i1, int j0, int j1, int k0, int k1, size_t elemSize);

/* An empty range on any axis is FATAL "Max index(upper) < min index(lower): name". */
template <class T> Idx3d<T> alc_3d(int i0, int i1, int j0, int j1, int k0, int k1, const char *name) {
  (void)sizeof(IdxPlain<T>);
  Idx3d<T> a;
  a.data = static_cast<T *>(alc_3d_raw(i0, i1, j0, j1, k0, k1, sizeof(T), name));
  a.i0 = i0; a.i1 = i1; a.j0 = j0; a.j1 = j1; a.k0 = k0; a.k1 = k1;
  return a;
}
/* Frees it given the same ranges (carried by the view); returns an empty view. */
template <class T> Idx3d<T> free_3d(Idx3d<T> a) {
  if (a.data) free_3d_raw(a.data, a.i0, a.i1, a.j0, a.j1, a.k0, a.k1, sizeof(T));
  return Idx3d<T>();
}

/* Ragged array over rows [r0..r1], row r holding lengths[r] elements addressed
 * r0 .. r0 + lengths[r] - 1; all rows follow one another in one data block (at least one
 * element), so a whole triangle of a skyline matrix is one contiguous run.
 * start holds each row's offset into data, plus the end offset after row r1. */
template <class T> struct IdxRagged {
  T *data = nullptr;
  size_t *start = nullptr;  // [0 .. r1 - r0 + 1]
  int r0 = 0, r1 = -1;
  size_t total = 0;         // stored elements (the data block holds max(total, 1))
  IdxRow<T> operator[](int r) const {
    assert(data && r >= r0 && r <= r1);
    size_t s = start[(ptrdiff_t)r - r0], e = start[(ptrdiff_t)r - r0 + 1];
    return IdxRow<T>{data + s, r0, r0 + (int)(e - s) - 1};
  }
  int length(int r) const { return (*this)[r].count(); }
  explicit operator bool() const { return data != nullptr; }
};

/* lengths is indexed r0..r1; r1 below r0 or a negative length is FATAL with the index
 * message. The total of the lengths is also stored in *total when given. */
void *alc_ragged_raw(int r0, int r1, const IdxVec<int> &lengths, size_t elemSize, const char *name,
                     size_t **start, size_t *total);
void free_ragged_raw(void *data, size_t *start, int r0, int r1, size_t total, size_t elemSize);

template <class T>
IdxRagged<T> alc_ragged(int r0, int r1, const IdxVec<int> &lengths, const char *name, int *total = nullptr) {
  (void)sizeof(IdxPlain<T>);
  IdxRagged<T> a;
  a.data = static_cast<T *>(alc_ragged_raw(r0, r1, lengths, sizeof(T), name, &a.start, &a.total));
  a.r0 = r0;
  a.r1 = r1;
  if (total) *total = (int)a.total;
  return a;
}
/* Frees both blocks, counting max(total, 1) elements and the row table; returns an empty view. */
template <class T> IdxRagged<T> free_ragged(IdxRagged<T> a) {
  if (a.data) free_ragged_raw(a.data, a.start, a.r0, a.r1, a.total, sizeof(T));
  return IdxRagged<T>();
}

#endif
