// placed-lists: the copies a new item takes of what it must not share.
#include "placed-lists.h"

#include <cstring>

// Duplicates the data a record points to, so that the copy shares none of it with its source.
// Concentrations come from CBlock, filter chains from PrjPool, each pool made when first needed.
float *CopyConcentrations(const float *cc) {
  if (!cc || nctm <= 0) return nullptr;
  if (!CBlock) CBlock = blk_new(2000, "cblock");
  float *out = static_cast<float *>(blk_alc(&CBlock, sizeof(float) * (size_t)nctm, "CC0"));
  memcpy(out, cc, sizeof(float) * (size_t)nctm);
  return out;
}

template <class T> static T *copyChain(const T *from, const char *tag, void (*inner)(T *)) {
  T *head = nullptr, **at = &head;
  for (const T *x = from; x; x = x->next) {
    T *n = static_cast<T *>(blk_alc(&PrjPool, sizeof(T), tag));
    *n = *x;
    n->next = nullptr;
    // n still points to the source's inner chain here; inner replaces that with a copy, as
    // CopyFilter does for spcs.
    if (inner) inner(n);
    *at = n;
    at = &n->next;
  }
  return head;
}

Filter *CopyFilter(const Filter *f) {
  if (!f) return nullptr;
  Filter copy = *f;
  copy.sim = nullptr;
  if (!PrjPool) PrjPool = blk_new(32000, "block");
  copy.loads = copyChain<FltLoad>(f->loads, "flt_lds",
                                  [](FltLoad *l) { l->spcs = copyChain<FltSpcLoad>(l->spcs, "flt_ild", nullptr); });
  int32_t n = AddPlacedCopy(FltLst, &copy, "FltLst", "filter");
  return FltLst.vec[n];
}
