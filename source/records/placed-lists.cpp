// placed-lists: the copies a new item takes of what it must not share.
#include "placed-lists.h"

#include <cstring>

#include "filter-list.h"

float *CopyConcentrations(const float *cc) {
  if (!cc || nctm <= 0) return nullptr;
  if (!CBlock) CBlock = blk_new(2000, "cblock");
  float *out = static_cast<float *>(blk_alc(&CBlock, sizeof(float) * (size_t)nctm, "CC0"));
  memcpy(out, cc, sizeof(float) * (size_t)nctm);
  return out;
}

Filter *CopyFilter(const Filter *f) {
  if (!f) return nullptr;
  Filter copy = *f;
  copy.sim = nullptr;
  return AddFilter(&copy);
}
