// zones: the zone list and its free chain, the CFD zone count, new and edited zones at
// their icons. A zone record keeps its address while it is listed (paths and the other
// placed items point at it): storing copies over it, freeing chains it for reuse.
#include "zones.h"

#include <cstring>
#include <vector>

#include "ctrl-links.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "item-sheets.h"
#include "levels.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-items.h"
#include "sketch-port.h"


namespace {

FreeChain<Zone> zl;

Zone *slotOf(int32_t n) { return n >= 1 && ZnLst.vec && n <= ZnLst.vec.hi ? ZnLst.vec[n] : nullptr; }

/* The species' defaults in a vector of the pool "cblock" (null without species). */
float *defaultConcentrations(const char *tag) {
  if (nctm <= 0) return nullptr;
  if (!CBlock) CBlock = blk_new(2000, "cblock");
  float *cc = static_cast<float *>(blk_alc(&CBlock, sizeof(float) * (size_t)nctm, tag));
  for (int32_t k = 0; k < nctm; k++) cc[k] = Ctm && Ctm[k] ? Ctm[k]->CCdef : 0.0f;
  return cc;
}

int isCfd(const Zone *z) { return z && (z->f & ZF_CFD) ? 1 : 0; }

bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

}  // namespace

/* The cursor cell coloured: every cell of its zone back to the background. */
void ClearZoneColor(void) {
  if (!SketchGrid.cur.sketch || !inGrid(SketchView.cursorRow, SketchView.cursorCol)) return;
  int r0 = SketchView.cursorRow, c0 = SketchView.cursorCol;
  if (SketchGrid.scolors(r0, c0) == PAL_BACKGROUND) return;
  int32_t z = SketchGrid.cur.zones(r0, c0);
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++)
      if (SketchGrid.cur.zones(r, c) == z) SketchGrid.scolors(r, c) = PAL_BACKGROUND;
  SketchRepaint();
}

void InitZoneList(void) { zl.freed.clear(); }

Zone *StoreZone(const Zone *rec, int32_t n) {
  Zone *z = slotOf(n);
  if (!z) {
    GrowPlacedList(ZnLst, n + 1, 512, "ZnLst");  // a spare slot past n stays, as the reader leaves one
    z = zl.take("zone");
    ZnLst.vec[n] = z;
  }
  if (z != rec) *z = *rec;
  return z;
}

int32_t AddZone(Zone *rec) {
  int32_t n = ZnLst.count + 1;
  rec->nr = n;
  rec->level = Levels.current;
  if (ZnLst.vec && n <= ZnLst.vec.hi) ZnLst.vec[n] = nullptr;
  StoreZone(rec, n);
  ZnLst.count = n;
  PlacedItemsModified = 1;
  if (isCfd(rec)) CfdZoneCount++;
  return n;
}

int GetZone(Zone *out, int32_t n) {
  const Zone *z = slotOf(n);
  if (!z) {
    char text[16];
    snprintf(text, sizeof text, "%d", (int)n);
    errorReport(ERROR_SEV, "Zones", __LINE__, "Could not get zone ", text, "");
    return 1;
  }
  *out = *z;
  out->CC0 = z->CC0 ? CopyConcentrations(z->CC0) : nullptr;
  return 0;
}

void FreeZone(int32_t n) {
  Zone *z = slotOf(n);
  if (!z) return;
  if (isCfd(z) && CfdZoneCount > 0) CfdZoneCount--;
  ZnLst.vec[n] = nullptr;
  zl.freed.push_back(z);
  PlacedItemsModified = 1;
  // Sensors of the zone lose it: the writer would write a stale number, and a later zone
  // would take the record.
  UnbindSensors(SENSED_ZONE, n);
}

void DefaultZone(Zone *z) {
  *z = Zone();
  const RunControl &rc = PrjRunControl;
  z->f = ZF_VAR_P | ZF_VAR_C;
  z->T0 = rc.T;
  z->celldx = 0.1f;
  z->Dax = 0.1f;
  z->clr = -1;
  const int16_t ud = rc.ud ? 1 : 0;
  z->u[0] = z->u[1] = z->u[2] = ud;  // u0, volume, pressure
  z->u[3] = (int16_t)(ud + 2);         // temperature: C or F
  z->u1D[0] = ud;                       // lengths of the axis; dispersion stays SI
  z->CC0 = defaultConcentrations("CC0");
}

int NewZone(void *parent, const ItemAt &at) {
  Zone z;
  DefaultZone(&z);
  const Level *l = Levels.current;
  if (PrjRunControl.showGeom && l) z.Vol = ZoneFloorArea(at.row, at.col) * l->delHt;
  if (!itemSheets.zone(parent, &z)) return 0;
  const int32_t n = AddZone(&z);
  CellSet &s = SketchGrid.cur;
  s.paths(at.row, at.col) = n;
  ZoneSeedFill(at.row, at.col, n, s.zones);
  // The new zone's cells lose a colour the room had before it was defined.
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  SketchView.cursorRow = at.row;
  SketchView.cursorCol = at.col;
  ClearZoneColor();
  SketchView.cursorRow = r;
  SketchView.cursorCol = c;
  ProjectModified = 1;
  return 1;
}

int EditZone(void *parent, const ItemAt &at) {
  Zone z;
  if (GetZone(&z, at.number)) return 0;
  const int wasCfd = isCfd(&z);
  if (!itemSheets.zone(parent, &z)) return 0;
  StoreZone(&z, at.number);
  const int nowCfd = isCfd(&z);
  if (wasCfd && !nowCfd && CfdZoneCount > 0) CfdZoneCount--;
  if (!wasCfd && nowCfd) CfdZoneCount++;
  PlacedItemsModified = 1;
  ProjectModified = 1;
  return 1;
}
