// filter-list: the free list of loading nodes and the fit of the loading lists to an
// element's chain.
#include "filter-list.h"

#include <vector>

#include "editor-services.h"
#include "heap.h"
#include "prj-read.h"

namespace {
// Keeps the loading nodes of the filters in step with their elements and recycles the nodes
// through a free list. FitFilterLoads takes nodes from NewFilterLoading where the chain differs
// and hands replaced ones to FreeFilterLoading. The list head is shared by all of them and points
// into the project pool, so InitFilterList has to run when that pool goes.
struct FilterListState {
  FltLoad *freeLoads;   // linked through next
} filterList;
}  // namespace

void InitFilterList(void) { filterList = FilterListState{}; }

FltLoad *NewFilterLoading(void) {
  if (FltLoad *n = filterList.freeLoads) {
    filterList.freeLoads = n->next;
    return n;
  }
  // The pool is made on first use, so a node can be asked for before anything else has created it.
  if (!PrjPool) PrjPool = blk_new(32000, "block");
  return static_cast<FltLoad *>(blk_alc(&PrjPool, sizeof(FltLoad), "flt_lds"));
}

void FreeFilterLoading(FltLoad *node) {
  if (!node) return;
  node->next = filterList.freeLoads;
  filterList.freeLoads = node;
}

int CountFreeFilterLoadings(void) {
  int n = 0;
  for (FltLoad *l = filterList.freeLoads; l; l = l->next) n++;
  return n;
}

int FitFilterLoads(const FilterElement *elem) {
  if (!elem) return 0;
  // The elements the loading nodes load, in order.
  std::vector<FilterElement *> chain;
  if (elem->kind == FLT_SPF && elem->data)
    for (FltSubLink *l = static_cast<const FltSpf *>(elem->data)->first; l; l = l->next) chain.push_back(l->elem);
  else
    chain.push_back(const_cast<FilterElement *>(elem));
  int changed = 0;
  for (int32_t i = 1; FltLst.vec && i <= FltLst.count; i++) {
    Filter *f = FltLst.vec[i];
    if (!f || f->elem != elem) continue;
    std::vector<FltLoad *> old;
    for (FltLoad *l = f->loads; l; l = l->next) old.push_back(l);
    std::vector<FltLoad *> now;
    bool same = old.size() == chain.size();
    // Nodes match by position only: old A, B, C against chain A, C keeps A, makes a new node for C
    // and frees the old B and C.
    for (size_t k = 0; k < chain.size(); k++) {
      if (k < old.size() && old[k]->elem == chain[k]) {
        now.push_back(old[k]);
        // The null marks the node as kept; FreeFilterLoading skips it below.
        old[k] = nullptr;
        continue;
      }
      same = false;
      FltLoad *n = NewFilterLoading();
      n->relLoad = 0.0f;
      n->elem = chain[k];
      n->spcs = nullptr;
      now.push_back(n);
    }
    for (FltLoad *l : old) FreeFilterLoading(l);
    f->loads = nullptr;
    // Linking from the last node back to the first leaves the list in chain order.
    for (size_t k = now.size(); k-- > 0;) {
      now[k]->next = f->loads;
      f->loads = now[k];
    }
    f->nsub = (int16_t)now.size();
    if (!same) changed++;
  }
  if (changed) PlacedItemsModified = 1;
  return changed;
}
