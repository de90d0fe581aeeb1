// seed-fill: the scanline seed fill of the cell model, over any per-cell array: the zone
// regions fill Zones with it, the area deletion the cells inside a selection (Sselect).
// Owns the run and segment walk only; what ends a run and what filling a cell does are
// the caller's.
#ifndef NORVEL_SEED_FILL_H
#define NORVEL_SEED_FILL_H
#include <cstddef>
#include <vector>

#include "heap.h"

/* Fills the region of cells holding oldV around (r, c) on a rows x cols array: fill(row,
 * col) must leave the cell no longer holding oldV. A run ends at a cell for which
 * boundary(value) holds; any other value met is a conflict, which stops the fill at once
 * (1; the cells filled keep their new value). 0 when the region was filled. The segment
 * stack {row, left, right, direction} starts at 256 and grows as the region needs (a maze
 * can ask for thousands); *peak, when given, receives the most it held at once. */
template <class T, class Boundary, class Fill>
int ScanlineSeedFill(IdxMat<T> &z, int rows, int cols, int r, int c, T oldV, Boundary boundary, Fill fill,
                     size_t *peak) {
  struct Segment {
    int row, left, right, dir;
  };
  std::vector<Segment> stack;
  stack.reserve(256);
  if (peak) *peak = 0;
  auto push = [&](int row, int left, int right, int dir) {
    if (row + dir < 0 || row + dir >= rows) return;
    stack.push_back({row, left, right, dir});
    if (peak && stack.size() > *peak) *peak = stack.size();
  };
  push(r, c, c, 1);
  push(r + 1, c, c, -1);
  while (!stack.empty()) {
    Segment s = stack.back();
    stack.pop_back();
    const int y = s.row + s.dir;
    int x = s.left, start;
    if (z(y, x) == oldV) {
      while (x >= 0 && z(y, x) == oldV) fill(y, x--);
      if (x >= 0 && !boundary(z(y, x))) return 1;
      start = x + 1;
      if (start < s.left) push(y, start, s.left - 1, -s.dir);
      x = s.left + 1;
    } else {
      if (!boundary(z(y, x))) return 1;
      x = s.left + 1;
      while (x <= s.right && z(y, x) != oldV) x++;
      if (x > s.right) continue;
      start = x;
    }
    for (;;) {
      while (x < cols && z(y, x) == oldV) fill(y, x++);
      if (x < cols && !boundary(z(y, x))) return 1;
      const int end = x - 1;
      push(y, start, end, s.dir);
      if (end > s.right) push(y, s.right + 1, end, -s.dir);
      x = end + 1;
      while (x <= s.right && z(y, x) != oldV) x++;
      if (x > s.right) break;
      start = x;
    }
  }
  return 0;
}

#endif
