// filter-list: the filter list's operations and the two free lists.
#include "filter-list.h"

#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "prj-read.h"

namespace {
// Keeps the numbered filters in FltLst and recycles their records and loading nodes. New ones come
// from the free lists first and from the project pool otherwise. StoreFilter is the one place that
// fills a slot with a record, and AddFilter goes through it after copying the nodes. When an
// element's sub-elements change, the fitting functions bring the existing node lists back into
// step. AddFilter, FreeFilter and FitFiltersOfElement set PlacedItemsModified; StoreFilter and
// FitFilterLoadings leave that to their callers.
std::vector<Filter *> freeFilters;  // freed records, for the next new filter
FltLoad *freeLoads;                 // freed nodes, linked through next

void *carve(size_t size, const char *tag) {
  ProjectPool();
  return blk_alc(&PrjPool, size, tag);
}

// Tests against the vector's capacity, not the count, so it can also return a record stored beyond
// FltLst.count.
Filter *slotOf(int32_t n) { return FltLst.vec && n >= 1 && n <= FltLst.vec.hi ? FltLst.vec[n] : nullptr; }

FltSpcLoad *copyInitial(const FltSpcLoad *from) {
  FltSpcLoad *head = nullptr, **at = &head;
  for (; from; from = from->next) {
    FltSpcLoad *n = static_cast<FltSpcLoad *>(carve(sizeof(FltSpcLoad), "flt_ild"));
    *n = *from;
    // The struct copy also brought the source's next, which would tie the new chain to the old
    // one.
    n->next = nullptr;
    *at = n;
    at = &n->next;
  }
  return head;
}

FltLoad *newNode(FilterElement *sub) {
  FltLoad *n = NewFilterLoading();
  n->next = nullptr;
  n->relLoad = 0.0f;
  n->elem = sub;
  n->spcs = nullptr;
  return n;
}
}  // namespace

// Only forgets the pointers. If they outlived the pool, the next new filter would be built in
// released memory.
void InitFilterList(void) {
  freeFilters.clear();
  freeLoads = nullptr;
}

FltLoad *NewFilterLoading(void) {
  if (FltLoad *n = freeLoads) {
    freeLoads = n->next;
    return n;
  }
  return static_cast<FltLoad *>(carve(sizeof(FltLoad), "flt_lds"));
}

void FreeFilterLoading(FltLoad *node) {
  if (!node) return;
  node->next = freeLoads;
  freeLoads = node;
}

void FreeFilterLoadings(FltLoad *first) {
  while (first) {
    // Read before the node is freed, because FreeFilterLoading overwrites next with the free
    // list's link.
    FltLoad *next = first->next;
    FreeFilterLoading(first);
    first = next;
  }
}

FltLoad *CopyFilterLoadings(const FltLoad *first) {
  FltLoad *head = nullptr, **at = &head;
  for (; first; first = first->next) {
    FltLoad *n = NewFilterLoading();
    n->next = nullptr;
    n->relLoad = first->relLoad;
    n->elem = first->elem;
    n->spcs = copyInitial(first->spcs);
    *at = n;
    at = &n->next;
  }
  return head;
}

Filter *StoreFilter(const Filter *rec, int32_t n) {
  if (n < 1) return nullptr;
  Filter *f = slotOf(n);
  if (!f) {
    int32_t hi = FltLst.vec ? FltLst.vec.hi : 0;
    // Slot hi itself also triggers growth when empty: with hi 512, n = 512 gives 1024 slots, and a
    // first filter in an empty list gives 512.
    if (n >= hi) {
      int32_t grown = hi;
      while (n >= grown) grown += FILTER_LIST_STEP;
      IdxVec<Filter *> v = alc_v<Filter *>(1, grown, "FltLst");
      // Old slots are carried over and the added ones nulled, since slotOf takes a null slot as
      // empty. This has to come before the old vector is freed.
      for (int32_t i = 1; i <= grown; i++) v[i] = i <= hi ? FltLst.vec[i] : nullptr;
      FltLst.vec = free_v(FltLst.vec, "FltLst");
      FltLst.vec = v;
    }
    if (!freeFilters.empty()) {
      f = freeFilters.back();
      freeFilters.pop_back();
    } else {
      f = static_cast<Filter *>(carve(sizeof(Filter), "filter"));
    }
    *f = Filter();
    FltLst.vec[n] = f;
  }
  f->elem = rec->elem;
  // The node chain is taken over, not copied, so rec and the stored filter then share it.
  // AddFilter copies it beforehand for that reason.
  f->loads = rec->loads;
  f->nsub = rec->nsub;
  f->nr = n;
  f->sim = nullptr;
  if (n > FltLst.count) FltLst.count = n;
  return f;
}

Filter *AddFilter(const Filter *rec) {
  Filter copy = *rec;
  copy.loads = CopyFilterLoadings(rec->loads);
  int32_t n = FltLst.count + 1;
  // A record left in the slot just past the count would otherwise be overwritten in place by
  // StoreFilter; emptying the slot makes it take a separate record.
  if (FltLst.vec && n <= FltLst.vec.hi) FltLst.vec[n] = nullptr;
  Filter *f = StoreFilter(&copy, n);
  PlacedItemsModified = 1;
  return f;
}

int GetFilter(Filter *buf, int32_t n) {
  // Slots past the count are refused even where the vector has room for them.
  const Filter *f = n <= FltLst.count ? slotOf(n) : nullptr;
  if (!f) {
    errorReportf(ERROR_SEV, "Filter", __LINE__, "Could not get filter %d", (int)n);
    return 0;
  }
  *buf = *f;
  return 1;
}

Filter *ClearFilter(Filter *rec) {
  *rec = Filter();
  return rec;
}

void FreeFilter(int32_t n) {
  Filter *f = slotOf(n);
  if (!f) return;
  FreeFilterLoadings(f->loads);
  f->loads = nullptr;
  f->elem = nullptr;
  freeFilters.push_back(f);
  FltLst.vec[n] = nullptr;
  PlacedItemsModified = 1;
}

int FilterSubElements(const FilterElement *e, FilterElement **out, int max) {
  if (!e) return 0;
  int n = 0;
  if (e->kind == FLT_SPF) {
    const FltSpf *s = static_cast<const FltSpf *>(e->data);
    for (const FltSubLink *l = s ? s->first : nullptr; l; l = l->next, n++)
      if (n < max) out[n] = l->elem;
    return n;
  }
  if (max > 0) out[0] = const_cast<FilterElement *>(e);
  return 1;
}

FltLoad *NewFilterLoadings(const FilterElement *e) {
  std::vector<FilterElement *> subs(64);
  int n = FilterSubElements(e, subs.data(), (int)subs.size());
  // The returned count can exceed what was written. With 70 sub-elements the first call fills 64
  // and returns 70, then the second call fills all 70.
  if (n > (int)subs.size()) {
    subs.resize((size_t)n);
    FilterSubElements(e, subs.data(), n);
  }
  FltLoad *head = nullptr, **at = &head;
  for (int i = 0; i < n; i++) {
    *at = newNode(subs[(size_t)i]);
    at = &(*at)->next;
  }
  return head;
}

// Compares by position, so a node that merely moves loses its loading. With nodes A, B, C and
// sub-elements A, C, node A stays, B is replaced by a new C with loading 0, and the old C is freed
// as surplus.
int FitFilterLoadings(Filter *f) {
  if (!f || !f->elem) return 0;
  std::vector<FilterElement *> subs(64);
  int n = FilterSubElements(f->elem, subs.data(), (int)subs.size());
  if (n > (int)subs.size()) {
    subs.resize((size_t)n);
    FilterSubElements(f->elem, subs.data(), n);
  }
  int changed = 0;
  FltLoad **at = &f->loads;
  for (int i = 0; i < n; i++) {
    FltLoad *old = *at;
    if (old && old->elem == subs[(size_t)i]) {
      at = &old->next;
      continue;
    }
    FltLoad *fresh = newNode(subs[(size_t)i]);
    if (old) {
      // The successor must be taken over before the free changes old->next. The new node was also
      // obtained before the free, so it can't be the old one handed back.
      fresh->next = old->next;
      FreeFilterLoading(old);
    }
    *at = fresh;
    at = &fresh->next;
    changed = 1;
  }
  if (*at) {
    FreeFilterLoadings(*at);
    *at = nullptr;
    changed = 1;
  }
  return changed;
}

int FitFiltersOfElement(const FilterElement *e) {
  int changed = 0;
  for (int32_t i = 1; e && i <= FltLst.count; i++) {
    Filter *f = slotOf(i);
    if (f && f->elem == e) changed += FitFilterLoadings(f);
  }
  if (changed) PlacedItemsModified = 1;
  return changed;
}

int FreeFilterCount(void) { return (int)freeFilters.size(); }

int FreeFilterLoadingCount(void) {
  int n = 0;
  for (const FltLoad *l = freeLoads; l; l = l->next) n++;
  return n;
}
