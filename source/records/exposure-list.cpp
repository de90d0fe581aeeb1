// exposure-list: the exposure list and its free chain, new and edited occupants at their
// icons.
#include "exposure-list.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "ctrl-links.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "item-sheets.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"


namespace {

FreeChain<Exposure> xl;

// Null covers a number below 1 or past the vector's end, a vector not there yet and a slot emptied
// by FreeExposure, so callers need just one test.
Exposure *slotOf(int32_t n) { return n >= 1 && PxLst.vec && n <= PxLst.vec.hi ? PxLst.vec[n] : nullptr; }

/* Zeroed per-contaminant exposure values ("expos"); null without contaminants. */
float *newExposureValues(void) {
  if (nctm <= 0) return nullptr;
  if (!CBlock) CBlock = blk_new(2000, "cblock");
  float *v = static_cast<float *>(blk_alc(&CBlock, sizeof(float) * (size_t)nctm, "expos"));
  memset(v, 0, sizeof(float) * (size_t)nctm);
  return v;
}

int16_t countOf(const OccGeneration *g) {
  int16_t n = 0;
  for (; g; g = g->next) n++;
  return n;
}

}  // namespace

void InitExposureList(void) { xl.freed.clear(); }

OccGeneration *CopyGenerationList(const OccGeneration *first) {
  // tail holds the address of the link to fill next, at first head itself, so the items keep their
  // order and an empty list gives null.
  OccGeneration *head = nullptr, **tail = &head;
  for (const OccGeneration *g = first; g; g = g->next) {
    ProjectPool();
    OccGeneration *c = static_cast<OccGeneration *>(blk_alc(&PrjPool, sizeof(OccGeneration), "ocg_dat"));
    *c = *g;
    c->next = nullptr;
    // The struct copy brought the source item's links along; left in place they would lead from
    // the copy into the source's list.
    c->nextAll = nullptr;
    *tail = c;
    tail = &c->next;
  }
  return head;
}

int32_t AddExposure(const Exposure *rec) {
  // The number comes from the count, which FreeExposure leaves alone: with count 5 and slot 2
  // emptied, the new occupant is 6.
  const int32_t n = PxLst.count + 1;
  GrowPlacedRoom(PxLst, n, "pxlst");
  Exposure *x = xl.take("pexp");
  *x = *rec;
  x->nr = n;
  // After the struct copy gens and expos still point at rec's own data, so both are replaced
  // before the record is listed.
  x->gens = CopyGenerationList(rec->gens);
  x->ngen = countOf(x->gens);
  x->expos = newExposureValues();
  PxLst.vec[n] = x;
  PxLst.count = n;
  PlacedItemsModified = 1;
  return n;
}

// The other occupants keep their numbers. A second call for the same n finds the slot null and
// returns, so a record is not chained twice.
void FreeExposure(int32_t n) {
  Exposure *x = slotOf(n);
  if (!x) return;
  PxLst.vec[n] = nullptr;
  xl.freed.push_back(x);
  PlacedItemsModified = 1;
  UnbindSensors(SENSED_EXPOSURE, n);
}

int NewExposure(void *parent, const ItemAt &at) {
  Exposure x{};
  x.mult = 1.0f;
  x.u = -1;
  if (!itemSheets.exposure(parent, &x)) return 0;
  const int32_t n = AddExposure(&x);
  CellSet &c = SketchGrid.cur;
  c.paths(at.row, at.col) = n;
  c.sketch(at.row, at.col) = IK_OCCUPANT;
  ProjectModified = 1;
  return 1;
}

int EditExposure(void *parent, const ItemAt &at) {
  Exposure *stored = slotOf(at.number);
  if (!stored) {
    char text[16];
    snprintf(text, sizeof text, "%d", (int)at.number);
    ShowMessage(ERROR_SEV, "Could not get exposure ", text, "");
    return 0;
  }
  Exposure x = *stored;
  x.gens = CopyGenerationList(stored->gens);  // the sheet's own items: Cancel leaves the occupant's
  if (!itemSheets.exposure(parent, &x)) return 0;
  // Number and item count are set again after the sheet, then the record is overwritten in place,
  // keeping its address.
  x.nr = at.number;
  x.ngen = countOf(x.gens);
  *stored = x;
  PlacedItemsModified = 1;
  ProjectModified = 1;
  return 1;
}
