// supply-return: making and editing supply and return points at the cursor cell.
#include "supply-return.h"

#include "ahs.h"
#include "editor-services.h"
#include "error-trap.h"
#include "item-links.h"
#include "item-sheets.h"
#include "paths.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "sketch-port.h"


namespace {

bool cursorCell(int *r, int *c) {
  *r = SketchView.cursorRow;
  *c = SketchView.cursorCol;
  // The row and column are filled in even when the answer is false; the zones test comes first
  // because no cell can be read before the arrays are allocated.
  return SketchGrid.cur.zones && *r >= 0 && *c >= 0 && *r < SketchGrid.rows && *c < SketchGrid.cols;
}

/* The room of the cursor cell: the zone its number names (none outside every zone). */
Zone *cursorRoom(void) {
  int r, c;
  if (!cursorCell(&r, &c)) return nullptr;
  const int32_t z = SketchGrid.cur.zones(r, c);
  // Zone numbers start at 1, so a cell holding -1 (ambient), -2, -3 or 0 gives null.
  return z >= 1 ? ZoneOfNumber(z) : nullptr;
}

void setRoomSide(FlowPath *p, int icon) {
  if (icon == IK_SUPPLY) p->to = cursorRoom();
  else p->from = cursorRoom();
}

// Null without a system, or when n lies outside 1 to ZnLst.vec.hi; a point with no system chosen
// passes 0 and so gets no system zone.
Zone *systemZone(const SimpleAhs *a, int32_t n) {
  return a && n >= 1 && ZnLst.vec && n <= ZnLst.vec.hi ? ZnLst.vec[n] : nullptr;
}

}  // namespace

int SupplyReturnPropSheet(void *parent, FlowPath *p, int icon) {
  p->icn = (uint8_t)icon;
  // A cancelled sheet returns here, before the system side is set or the project is marked
  // modified.
  if (!itemSheets.supplyReturn(parent, p, icon)) return 0;
  if (icon == IK_SUPPLY) p->from = systemZone(p->ahs, p->ahs ? p->ahs->zs : 0);
  else p->to = systemZone(p->ahs, p->ahs ? p->ahs->zr : 0);
  ProjectModified = 1;
  return 1;
}

int NewSupplyReturn(void *parent, int icon) {
  FlowPath p{};
  p.mult = 1.0f;
  p.clr = -1;
  p.u[3] = PrjRunControl.uf;
  p.dir = icon == IK_SUPPLY ? 2 : 5;
  if (!SupplyReturnPropSheet(parent, &p, icon)) return 0;
  p.f |= AHS_POINT_FLAG;
  p.icn = (uint8_t)icon;
  // Flag, icon and direction are set after the sheet, so they hold whatever it left in p.
  p.dir = icon == IK_SUPPLY ? 2 : 5;
  setRoomSide(&p, icon);
  const int32_t n = AddPath(&p);
  int r, c;
  if (cursorCell(&r, &c)) {
    SketchGrid.cur.paths(r, c) = n;
    if (SketchGrid.scolors) SketchGrid.scolors(r, c) = PAL_BACKGROUND;
  }
  ProjectModified = 1;
  return 1;
}

int EditSupplyReturn(void *parent, int icon) {
  int r, c;
  if (!cursorCell(&r, &c)) return 0;
  const int32_t n = SketchGrid.cur.paths(r, c);
  FlowPath p;
  // A nonzero answer from GetPath ends the edit before the sheet opens.
  if (GetPath(&p, n)) return 0;
  setRoomSide(&p, icon);
  if (!SupplyReturnPropSheet(parent, &p, icon)) return 0;
  // Reached only after OK, so cancelling drops the room side taken above.
  PutPath(&p, n);
  PlacedItemsModified = 1;
  return 1;
}

int DefineSupplyReturnAt(void *parent, const ItemAt &at) { return NewSupplyReturn(parent, at.icon); }
int EditSupplyReturnAt(void *parent, const ItemAt &at) { return EditSupplyReturn(parent, at.icon); }
