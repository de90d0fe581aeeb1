// placed-lists: new placed items made from copies (a pasted level, the icon clipboard):
// appended to their list with the next number, with initial concentrations and a filter
// of their own.
#ifndef NORVEL_PLACED_LISTS_H
#define NORVEL_PLACED_LISTS_H
#include <cstdint>
#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "prj-read.h"
#include "show-message.h"

/* A copy of rec appended to a placed-item list (grown by 512 slots); its number. */
template <class T> int32_t AddPlacedCopy(PrjList<T> &l, const T *rec, const char *vecName, const char *tag) {
  if (!l.vec || l.count + 1 > l.vec.hi) {
    int hi = (l.vec ? l.vec.hi : 0) + 512;
    IdxVec<T *> v = alc_v<T *>(1, hi, vecName);
    for (int i = 1; l.vec && i <= l.vec.hi; i++) v[i] = l.vec[i];
    l.vec = free_v(l.vec, vecName);
    l.vec = v;
  }
  ProjectPool();
  T *copy = static_cast<T *>(blk_alc(&PrjPool, sizeof(T), tag));
  *copy = *rec;
  l.count++;
  copy->nr = l.count;
  l.vec[l.count] = copy;
  PlacedItemsModified = 1;
  return l.count;
}

/* The list's vector made to hold slot n: grown by step slots at a time (new slots empty,
 * the old vector freed under vecName). */
template <class T> void GrowPlacedList(PrjList<T> &l, int32_t n, int step, const char *vecName) {
  if (l.vec && n <= l.vec.hi) return;
  int hi = l.vec ? l.vec.hi : 0;
  while (hi < n) hi += step;
  IdxVec<T *> v = alc_v<T *>(1, hi, vecName);
  for (int i = 1; i <= hi; i++) v[i] = l.vec && i <= l.vec.hi ? l.vec[i] : nullptr;
  if (l.vec) l.vec = free_v(l.vec, vecName);
  l.vec = v;
}

/* Room for number n in a list that grows by 512 slots: the vector is replaced by a larger
 * one when n reaches its end; the one slot the reader leaves an empty list goes first, so
 * the first record of a project lands in 512 slots. */
template <class T> void GrowPlacedRoom(PrjList<T> &l, int32_t n, const char *vecName) {
  if (l.count == 0 && l.vec) l.vec = free_v(l.vec, vecName);
  GrowPlacedList(l, n + 1, 512, vecName);
}

/* Freed records of one kind, reused (last freed first) before the project pool is asked
 * for a new one; emptied with the project (the records went with its pool). */
template <class T> struct FreeChain {
  std::vector<T *> freed;
  T *take(const char *tag) {
    if (!freed.empty()) {
      T *r = freed.back();
      freed.pop_back();
      return r;
    }
    ProjectPool();
    return static_cast<T *>(blk_alc(&PrjPool, sizeof(T), tag));
  }
};

/* The contaminant concentrations of a copied item, its own (null for none). */
float *CopyConcentrations(const float *cc);
/* A new filter like f (its loadings copied too), for a copied item; null for null. */
Filter *CopyFilter(const Filter *f);

#endif
