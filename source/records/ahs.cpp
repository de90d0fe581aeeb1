// ahs: the simple air-handling system list, its numbering and its icons, and making and
// editing a system with the zones and paths that belong to it.
#include "ahs.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "CUTILS.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "item-sheets.h"
#include "levels.h"
#include "paths.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "sketch-port.h"
#include "zones.h"


namespace {

int runSheet(void *parent, AhsSheetData *d) { return itemSheets.ahs(parent, d); }

/* The vector grows by 64 slots while n does not fit. */
void growTo(int32_t n) { GrowPlacedList(AhsLst, n, 64, "AhsLst"); }

/* The system's zones carry its name: "<name>(Ret)" and "<name>(Sup)". */
void nameZones(const SimpleAhs &a, Zone *zr, Zone *zs) {
  snprintf(zr->name, sizeof zr->name, "%s(Ret)", a.head.name);
  snprintf(zs->name, sizeof zs->name, "%s(Sup)", a.head.name);
}

void reloadCells(void) {
  LoadLevelCells(Levels.below, SET_BELOW);
  LoadLevelCells(Levels.current, SET_CURRENT);
  SketchRepaint();
}

}  // namespace

SimpleAhs *AhsOfNumber(int32_t n) { return n >= 1 && AhsLst.vec && n <= AhsLst.vec.hi ? AhsLst.vec[n] : nullptr; }

void CheckAhsNumbering(void) {
  // Old slot k -> the record it held, for the icons that still carry k.
  std::vector<SimpleAhs *> old(1, nullptr);
  for (int32_t k = 1; AhsLst.vec && k <= AhsLst.vec.hi; k++) old.push_back(AhsLst.vec[k]);
  int32_t n = 0;
  for (NamedRecord *r = AhsLst.sorted.first; r; r = r->next) r->nr = ++n;
  if (n != AhsLst.count) errorReport(ERROR_SEV, "System", __LINE__, "AHS numbering", "");
  auto renumbered = [&](int32_t k) -> int32_t {
    SimpleAhs *a = k >= 1 && k < (int32_t)old.size() ? old[k] : nullptr;
    return a ? a->head.nr : 0;
  };
  for (Level *l = LevFirst; l; l = l->next)
    for (SketchIcon *ic = l->icons; ic; ic = ic->next)
      if (ic->kind == IK_AHS && ic->nr != 0) ic->nr = renumbered(ic->nr);
  // The current level's cells too, whether or not its icons were stored before.
  CellSet &s = SketchGrid.cur;
  if (s.sketch && s.paths)
    for (int r = 0; r < SketchGrid.rows; r++)
      for (int c = 0; c < SketchGrid.cols; c++)
        if (s.sketch(r, c) == IK_AHS && s.paths(r, c) > 0) s.paths(r, c) = renumbered(s.paths(r, c));
  growTo(n);
  for (int32_t i = 1; i <= AhsLst.vec.hi; i++) AhsLst.vec[i] = nullptr;
  int32_t i = 0;
  for (NamedRecord *r = AhsLst.sorted.first; r; r = r->next) AhsLst.vec[++i] = reinterpret_cast<SimpleAhs *>(r);
  AhsLst.count = n;  // the writer numbers from the count: it follows the list
}

SimpleAhs *NewAhs(void *parent) {
  SimpleAhs a{};
  a.clr = -1;
  Zone zr, zs;
  DefaultZone(&zr);
  DefaultZone(&zs);
  snprintf(zr.name, sizeof zr.name, "ahsR");
  snprintf(zs.name, sizeof zs.name, "ahsS");
  zr.f = zs.f = ZF_VAR_C;  // constant pressure
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  FlowPath pr, ps, px;
  for (FlowPath *p : {&pr, &ps, &px}) {
    DefaultPathAt(p, row, col);
    p->u[3] = PrjRunControl.uf;
  }
  pr.Fahs = 0.0f;
  AhsSheetData d = {&a, &zr, &zs, &pr, &ps};
  if (!runSheet(parent, &d)) {
    // Nothing stored: the concentrations of the zone copies go back with the pool.
    return nullptr;
  }
  nameZones(a, &zr, &zs);
  zr.f |= AHS_ZONE_FLAG;
  zs.f |= AHS_ZONE_FLAG;
  a.zr = AddZone(&zr);
  a.zs = AddZone(&zs);
  Zone *ret = ZnLst.vec[a.zr], *sup = ZnLst.vec[a.zs];
  const struct {
    FlowPath *p;
    int16_t flags;
    Zone *from, *to;
    int32_t *field;
  } paths[] = {{&pr, AHS_RECIRC_FLAG, ret, sup, &a.pr},
               {&ps, AHS_OUTDOOR_FLAG, &AmbientZone, sup, &a.ps},
               {&px, AHS_EXHAUST_FLAG, ret, &AmbientZone, &a.px}};
  for (const auto &k : paths) {
    k.p->f = k.flags;
    k.p->from = k.from;
    k.p->to = k.to;
    k.p->ahs = nullptr;  // the system's own paths name it through its record
    *k.field = AddPath(k.p);
  }
  a.head.nr = AhsLst.count + 1;
  ProjectPool();
  SimpleAhs *stored = reinterpret_cast<SimpleAhs *>(InsertElement(&AhsLst.sorted, &a, sizeof a, &PrjPool));
  growTo(a.head.nr);
  AhsLst.vec[a.head.nr] = stored;
  AhsLst.count = a.head.nr;
  PlacedItemsModified = 1;
  ProjectModified = 1;
  if (SketchGrid.cur.paths && row >= 0 && col >= 0 && row < SketchGrid.rows && col < SketchGrid.cols) {
    SketchGrid.cur.paths(row, col) = stored->head.nr;
    if (SketchGrid.scolors) SketchGrid.scolors(row, col) = PAL_BACKGROUND;
  }
  StoreLevelIcons(Levels.current);
  CheckAhsNumbering();
  reloadCells();
  return stored;
}

static int editAhs(void *parent, SimpleAhs *a, int *ok) {
  *ok = 0;
  if (!a) return 0;
  SimpleAhs copy = *a;
  Zone zr, zs;
  FlowPath pr{}, ps{}, px{};
  if (GetZone(&zr, a->zr) || GetZone(&zs, a->zs)) return 0;
  if (GetPath(&pr, a->pr) || GetPath(&ps, a->ps) || GetPath(&px, a->px)) return 0;
  zr.f |= AHS_ZONE_FLAG;
  zs.f |= AHS_ZONE_FLAG;
  AhsSheetData d = {&copy, &zr, &zs, &pr, &ps};
  if (!runSheet(parent, &d)) return 0;
  *ok = 1;
  const int renamed = strcmp(copy.head.name, a->head.name) != 0;
  if (renamed) nameZones(copy, &zr, &zs);
  ReplaceElement(&AhsLst.sorted, &a->head, &copy, sizeof copy);
  StoreZone(&zr, a->zr);
  StoreZone(&zs, a->zs);
  PutPath(&pr, a->pr);
  PutPath(&ps, a->ps);
  PutPath(&px, a->px);
  PlacedItemsModified = 1;
  ProjectModified = 1;
  if (renamed) {
    StoreLevelIcons(Levels.current);
    CheckAhsNumbering();
    reloadCells();
  }
  return renamed;
}

int EditAhs(void *parent, SimpleAhs *a) {
  int ok = 0;
  return editAhs(parent, a, &ok);
}

int DefineAhsAt(void *parent, const ItemAt &) { return NewAhs(parent) ? 1 : 0; }

int EditAhsAt(void *parent, const ItemAt &at) {
  int ok = 0;
  editAhs(parent, AhsOfNumber(at.number), &ok);
  return ok;
}

/* ---- deletion ---- */

/* The supply and return point icons of system a on every level, bottom up, go with their
 * paths (their icon nodes to the free icon list). */
static void dropAhsPoints(const SimpleAhs *a) {
  for (Level *l = LevFirst; l; l = l->next) {
    SketchIcon **at = &l->icons;
    while (*at) {
      SketchIcon *ic = *at;
      const FlowPath *p = (ic->kind == IK_SUPPLY || ic->kind == IK_RETURN) && ic->nr > 0 && PthLst.vec &&
                                  ic->nr <= PthLst.vec.hi
                              ? PthLst.vec[ic->nr]
                              : nullptr;
      if (!p || p->ahs != a) {
        at = &ic->next;
        continue;
      }
      FreePath(ic->nr);
      ForgetItem(ITEM_SUPPLY_RETURN, ic->nr);
      *at = ic->next;
      ic->next = nullptr;
      FreeLevelIcons(ic);
    }
  }
}

void DeleteAhs(int32_t n) {
  SimpleAhs *a = n >= 1 && AhsLst.vec && n <= AhsLst.vec.hi ? AhsLst.vec[n] : nullptr;
  if (!a) return;
  FreeZone(a->zr);
  FreeZone(a->zs);
  FreePath(a->pr);
  FreePath(a->ps);
  FreePath(a->px);
  for (NamedRecord *r = AhsLst.sorted.first; r; r = r->next)
    if (r == &a->head) {
      DeleteElement(&AhsLst.sorted, r);
      break;
    }
  dropAhsPoints(a);
  AhsLst.vec[n] = nullptr;
  AhsLst.count--;
  PlacedItemsModified = 1;
  CheckAhsNumbering();  // the others take their places in name order, icons included
}
