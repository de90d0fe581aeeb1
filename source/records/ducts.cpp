// ducts: the segment and junction lists with their free chains, new and edited segments
// and junctions at their icons. A record keeps its address while it is listed (segments
// point at junctions, junctions at their downward segments): storing copies over it,
// freeing chains it for reuse.
#include "ducts.h"

#include <cstdio>
#include <vector>

#include "ctrl-links.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "icon-clipboard-state.h"
#include "item-links.h"
#include "item-sheets.h"
#include "levels.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"

float LastJunctionHeight = 0.0f;

namespace {

/* Freed records of each list, reused before the pool is asked for a new one. */
struct DuctListState {
  FreeChain<DuctSegment> ducts;
  FreeChain<Junction> junctions;
} freed;

template <class T> T *slotOf(PrjList<T> &l, int32_t n) { return n >= 1 && l.vec && n <= l.vec.hi ? l.vec[n] : nullptr; }

template <class T> T *store(PrjList<T> &l, FreeChain<T> &chain, const T *rec, int32_t n, const char *name,
                            const char *tag) {
  T *r = slotOf(l, n);
  if (!r) {
    GrowPlacedList(l, n + 1, 512, name);  // a spare slot past n stays, as the reader leaves one
    r = chain.take(tag);
    l.vec[n] = r;
  }
  if (r != rec) *r = *rec;
  r->nr = n;
  return r;
}

template <class T> int32_t add(PrjList<T> &l, FreeChain<T> &chain, T *rec, const char *name, const char *tag) {
  const int32_t n = l.count + 1;
  rec->nr = n;
  if (l.vec && n <= l.vec.hi) l.vec[n] = nullptr;
  store(l, chain, rec, n, name, tag);
  l.count = n;
  PlacedItemsModified = 1;
  return n;
}

template <class T> int get(PrjList<T> &l, T *out, int32_t n, const char *source, const char *what) {
  const T *r = slotOf(l, n);
  if (!r) {
    char text[16];
    snprintf(text, sizeof text, "%d", (int)n);
    errorReport(ERROR_SEV, source, __LINE__, what, text, "");
    return 1;
  }
  *out = *r;
  return 0;
}

/* The species' defaults in a vector of the pool "cblock" (null without species). */
float *defaultConcentrations(void) {
  if (nctm <= 0) return nullptr;
  if (!CBlock) CBlock = blk_new(2000, "cblock");
  float *cc = static_cast<float *>(blk_alc(&CBlock, sizeof(float) * (size_t)nctm, "CC0"));
  for (int32_t k = 0; k < nctm; k++) cc[k] = Ctm && Ctm[k] ? Ctm[k]->CCdef : 0.0f;
  return cc;
}

bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

/* The cell's colour back to the background. */
void plainCell(int r, int c) {
  if (SketchGrid.scolors && inGrid(r, c)) SketchGrid.scolors(r, c) = PAL_BACKGROUND;
}

}  // namespace

void InitDuctList(void) { freed.ducts.freed.clear(); }
void InitJunctionList(void) { freed.junctions.freed.clear(); }

DuctSegment *StoreDuct(const DuctSegment *rec, int32_t n) { return store(DctLst, freed.ducts, rec, n, "DctLst", "duct"); }

Junction *StoreJunction(const Junction *rec, int32_t n) {
  return store(JctLst, freed.junctions, rec, n, "JctLst", "jct");
}

int32_t AddDuct(DuctSegment *rec) { return add(DctLst, freed.ducts, rec, "DctLst", "duct"); }

int32_t AddJunction(Junction *rec) {
  rec->level = Levels.current;
  return add(JctLst, freed.junctions, rec, "JctLst", "jct");
}

int GetDuct(DuctSegment *out, int32_t n) { return get(DctLst, out, n, "Ducts", "Could not get duct "); }
int GetJunction(Junction *out, int32_t n) { return get(JctLst, out, n, "Jctns", "Could not get junction "); }

namespace {
/* Record n of the list into its free chain, its slot emptied; sensors and the clipboard
 * forget it. Null when the slot was empty. */
template <class T> T *release(PrjList<T> &l, FreeChain<T> &chain, int32_t n, int sensed, int clip) {
  T *r = slotOf(l, n);
  if (!r) return nullptr;
  l.vec[n] = nullptr;
  chain.freed.push_back(r);
  PlacedItemsModified = 1;
  UnbindSensors(sensed, n);
  ClipboardForget(clip, n);
  return r;
}
}  // namespace

void FreeDuct(int32_t n) { release(DctLst, freed.ducts, n, SENSED_DUCT, CLIP_DUCT); }

void FreeJunction(int32_t n) {
  Junction *j = release(JctLst, freed.junctions, n, SENSED_JUNCTION, CLIP_JUNCTION);
  if (!j) return;
  // Its downward segment goes with it; a terminal's segment along its line (which a file
  // may name as its duct) belongs to the line and stays.
  if (j->dct && DuctBetweenLevels(j->dct) && slotOf(DctLst, j->dct->nr) == j->dct) FreeDuct(j->dct->nr);
}

void DefaultDuctSegment(DuctSegment *d, int icon) {
  *d = DuctSegment();
  const uint16_t f = IconKindFlags[icon & 0xFF];
  d->dir = (f & 1) ? 1 : (f & 2) ? 2 : 3;
  d->len = 5.0f;
  d->Ain = d->Aout = 0.0314159f;
  d->u[0] = d->u[1] = PrjRunControl.ud ? 1 : 0;
  d->clr = -1;
}

void DefaultJunction(Junction *j, int icon) {
  *j = Junction();
  const int16_t ud = PrjRunControl.ud ? 1 : 0;
  j->icon = (uint8_t)icon;
  j->u[0] = j->u[1] = j->u[3] = ud;  // X and Y, relative elevation, pressure
  j->u[2] = (int16_t)(ud + 2);       // temperature: C or F
  j->term.uQ = PrjRunControl.uf;
  j->T0 = PrjRunControl.T;
  j->relHt = LastJunctionHeight;
  j->clr = -1;
  j->term.wazm = -1.0f;
  j->term.Ad = j->term.Af = 0.0314f;
  j->term.Ct = 0.125f;
  j->term.Cbmax = 0.8f;
  j->CC0 = defaultConcentrations();
}

void SetJunctionDirection(Junction *j, int row, int col) {
  const int dir = JunctionDirection(j->icon, row, col);
  if (dir) j->term.b1 = (uint8_t)dir;
  const int rev = j->term.b1 + 3;
  j->term.b2 = (uint8_t)(rev > 6 ? rev - 6 : rev);
}

int DuctSegmentPropSheet(void *parent, DuctSegment *d) { return itemSheets.ductSegment(parent, d); }

int NewDuct(void *parent, const ItemAt &at) {
  CellSet &s = SketchGrid.cur;
  if (!s.ducts || !inGrid(at.row, at.col)) return 0;
  DuctSegment d;
  DefaultDuctSegment(&d, s.ducts(at.row, at.col));
  if (PrjRunControl.showGeom) d.len = DuctLength(at.row, at.col);
  if (!DuctSegmentPropSheet(parent, &d)) return 0;
  const int32_t n = AddDuct(&d);
  s.paths(at.row, at.col) = n;
  ProjectModified = 1;
  SetDuctIcon(n, at.row, at.col);
  return 1;
}

int EditDuct(void *parent, const ItemAt &at) {
  DuctSegment d;
  if (GetDuct(&d, at.number)) return 0;
  if (!DuctSegmentPropSheet(parent, &d)) return 0;
  StoreDuct(&d, at.number);
  SetDuctIcon(at.number, at.row, at.col);
  plainCell(at.row, at.col);
  PlacedItemsModified = 1;
  ProjectModified = 1;
  return 1;
}
