// path-store: storing, appending and copying paths, and a new path's defaults.
#include "path-store.h"

#include <cstdio>

#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "levels.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "sketch-grid.h"

// Keeps paths in PthLst under their number. PutPath grows the list, takes a record from the
// project pool when the slot is empty and otherwise overwrites the one there, so its address stays
// the same. AddPath stores through it, and GetPath hands out a copy.
static void growTo(int32_t n) { GrowPlacedList(PthLst, n, 512, "PthLst"); }

FlowPath *PutPath(const FlowPath *rec, int32_t n) {
  growTo(n);
  FlowPath *p = PthLst.vec[n];
  if (!p) {
    ProjectPool();
    p = static_cast<FlowPath *>(blk_alc(&PrjPool, sizeof(FlowPath), "path"));
    PthLst.vec[n] = p;
  }
  if (p != rec) *p = *rec;
  PlacedItemsModified = 1;
  return p;
}

int32_t AddPath(FlowPath *rec) {
  int32_t n = PthLst.count + 1;
  rec->nr = n;
  rec->level = Levels.current;
  growTo(n);
  // A pointer left in slot n would make PutPath overwrite that record; null makes it allocate a
  // new one.
  PthLst.vec[n] = nullptr;
  PutPath(rec, n);
  PthLst.count = n;
  return n;
}

int GetPath(FlowPath *out, int32_t n) {
  const FlowPath *p = n >= 1 && PthLst.vec && n <= PthLst.vec.hi ? PthLst.vec[n] : nullptr;
  if (!p) {
    char text[16];
    snprintf(text, sizeof text, "%d", (int)n);
    errorReport(ERROR_SEV, "Paths", __LINE__, "Could not get path ", text, "");
    return 1;
  }
  *out = *p;
  return 0;
}

void DefaultPathAt(FlowPath *p, int row, int col) {
  *p = FlowPath();
  const RunControl &rc = PrjRunControl;
  p->mult = 1.0f;
  p->wazm = -1.0f;
  p->clr = -1;
  const int16_t ud = rc.ud ? 1 : 0;
  p->u[0] = p->u[1] = p->u[2] = ud;
  p->u[3] = rc.uf;
  p->cfdData[0] = p->cfdData[1] = p->cfdData[2] = 1;
  p->level = Levels.current;
  const bool inGrid = SketchGrid.cur.zones && row >= 0 && col >= 0 && row < SketchGrid.rows && col < SketchGrid.cols;
  // Outside the grid, or without a zones array, dir is 3; only a cell whose zone value is -1 gives
  // 6.
  p->dir = inGrid && SketchGrid.cur.zones(row, col) == -1 ? 6 : 3;
}
