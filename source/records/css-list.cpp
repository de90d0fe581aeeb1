// css-list: the source/sink list and its free chain, new and edited source/sinks at their
// icons.
#include "css-list.h"

#include <cstdio>
#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "item-links.h"
#include "item-sheets.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"


namespace {

// Placed source/sinks are known by their slot number in CssLst. Freeing one empties its slot and
// parks the record in this chain, while adding takes a record from the chain but a new slot at the
// end, so the numbers held by other icons keep naming the same records.
FreeChain<SourceSink> cl;

SourceSink *slotOf(int32_t n) { return n >= 1 && CssLst.vec && n <= CssLst.vec.hi ? CssLst.vec[n] : nullptr; }

}  // namespace

void InitSourceSinkList(void) { cl.freed.clear(); }

int32_t AddSourceSink(const SourceSink *rec) {
  const int32_t n = CssLst.count + 1;
  GrowPlacedRoom(CssLst, n, "cslst");
  SourceSink *s = cl.take("css");
  *s = *rec;
  // The copy brought rec's own number and link along, so both are set after it.
  s->nr = n;
  s->next = nullptr;
  CssLst.vec[n] = s;
  CssLst.count = n;
  PlacedItemsModified = 1;
  return n;
}

void FreeSourceSink(int32_t n) {
  SourceSink *s = slotOf(n);
  if (!s) return;
  CssLst.vec[n] = nullptr;
  cl.freed.push_back(s);
  PlacedItemsModified = 1;
}

int GetSourceSink(SourceSink *out, int32_t n) {
  const SourceSink *s = slotOf(n);
  if (!s) {
    char text[16];
    snprintf(text, sizeof text, "%d", (int)n);
    errorReport(ERROR_SEV, "Source/sinks", __LINE__, "Could not get css ", text, "");
    return 1;
  }
  *out = *s;
  return 0;
}

int NewSourceSink(void *parent, const ItemAt &at) {
  SourceSink s{};
  s.clr = -1;
  s.mult = 1.0f;
  s.zone = RoomOfCell(at.row, at.col);
  if (!itemSheets.sourceSink(parent, &s)) return 0;
  // The zone is looked up again after the sheet, so the cell decides it whatever the sheet left in
  // the field.
  s.zone = RoomOfCell(at.row, at.col);
  const int32_t n = AddSourceSink(&s);
  CellSet &c = SketchGrid.cur;
  c.paths(at.row, at.col) = n;
  c.sketch(at.row, at.col) = IK_SOURCE;
  if (SketchGrid.scolors) SketchGrid.scolors(at.row, at.col) = PAL_BACKGROUND;
  ProjectModified = 1;
  return 1;
}

int EditSourceSink(void *parent, const ItemAt &at) {
  SourceSink s;
  if (GetSourceSink(&s, at.number)) return 0;
  s.zone = RoomOfCell(at.row, at.col);
  if (!itemSheets.sourceSink(parent, &s)) return 0;
  // The stored record is overwritten in place rather than replaced, so pointers to it stay good;
  // number and link are set in the copy first because the assignment covers every field.
  SourceSink *stored = slotOf(at.number);
  s.nr = at.number;
  s.next = nullptr;
  *stored = s;
  PlacedItemsModified = 1;
  ProjectModified = 1;
  return 1;
}
