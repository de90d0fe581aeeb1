// paths: the path list and its free chain, new paths, the sub-paths of super element
// paths, new and edited paths at their icons. A path record keeps its address while it is
// listed (sub-path lists, sensors and the air-handling systems point at it): storing
// copies over it, freeing chains it for reuse.
#include "paths.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "ctrl-links.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "icon-clipboard-state.h"
#include "item-links.h"
#include "item-sheets.h"
#include "levels.h"
#include "prj-afe.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "sketch-port.h"

PathsPort pathsPort;

namespace {

FreeChain<FlowPath> pl;

FlowPath *slotOf(int32_t n) { return n >= 1 && PthLst.vec && n <= PthLst.vec.hi ? PthLst.vec[n] : nullptr; }

/* A record that is (still) the listed path of its number. */
bool listedRecord(const FlowPath *p) { return p && slotOf(p->nr) == p; }

void growTo(int32_t n) { GrowPlacedList(PthLst, n, 512, "PthLst"); }

PathSubNode *newNode(void) {
  ProjectPool();
  return static_cast<PathSubNode *>(blk_alc(&PrjPool, sizeof(PathSubNode), "Path Sll"));
}

const AfeSupData *chainOf(const FlowElement *e) {
  return e && e->kind == AFE_SUP_AFE && e->data ? afeSup(e) : nullptr;
}

/* The sub-path of parent for sub-element x. */
FlowPath subPathFor(const FlowPath &parent, const AfeSubElement &x) {
  FlowPath s{};
  s.dir = parent.dir;
  s.f = parent.f;
  s.mult = parent.mult;
  s.wpf = parent.wpf;
  s.from = parent.from;
  s.to = parent.to;
  s.wazm = parent.wazm;
  for (int k = 0; k < 4; k++) s.u[k] = parent.u[k];
  s.wPmod = parent.wPmod;
  s.wPset = parent.wPset;
  s.X = parent.X;
  s.Y = parent.Y;
  s.elem = x.elem;
  s.relHt = parent.relHt + x.value;
  s.filter = x.s ? parent.filter : nullptr;
  if (x.flagged) {
    s.sched = parent.sched;
    s.ctrl = parent.ctrl;
  }
  // A sub-path lies where its parent lies (the current level while the parent is edited).
  s.level = parent.level ? parent.level : Levels.current;
  return s;
}

/* What the file and the engine see of a sub-path. */
bool sameSubPath(const FlowPath &a, const FlowPath &b) {
  return a.dir == b.dir && a.f == b.f && a.mult == b.mult && a.wpf == b.wpf && a.from == b.from && a.to == b.to &&
         a.wazm == b.wazm && memcmp(a.u, b.u, sizeof a.u) == 0 && a.wPmod == b.wPmod && a.wPset == b.wPset &&
         a.X == b.X && a.Y == b.Y && a.elem == b.elem && a.relHt == b.relHt && a.filter == b.filter &&
         a.sched == b.sched && a.ctrl == b.ctrl && a.level == b.level && a.icn == b.icn && a.clr == b.clr &&
         a.cdvf == b.cdvf && a.Xmax == b.Xmax && a.Xmin == b.Xmin && a.Fahs == b.Fahs && a.ahs == b.ahs &&
         strcmp(a.cfdName, b.cfdName) == 0 && strcmp(a.cdvfName, b.cdvfName) == 0 &&
         memcmp(a.cfdData, b.cfdData, sizeof a.cfdData) == 0;
}

void releaseSlot(int32_t n) {
  FlowPath *p = slotOf(n);
  if (!p) return;
  PthLst.vec[n] = nullptr;
  p->subPaths = nullptr;
  pl.freed.push_back(p);
  PlacedItemsModified = 1;
  ClipboardForget(CLIP_PATH, n);
  UnbindSensors(SENSED_PATH, n);
}

/* The listed sub-paths of p in list order. */
std::vector<FlowPath *> liveSubPaths(const FlowPath *p) {
  std::vector<FlowPath *> v;
  for (const PathSubNode *k = p ? p->subPaths : nullptr; k; k = k->next)
    if (listedRecord(k->path)) v.push_back(k->path);
  return v;
}

int runSheet(void *parent, FlowPath *p) { return itemSheets.path(parent, p); }

/* The icon a stored path shows: its element's, else the one it had. */
void takeElementIcon(FlowPath *p, int fallback) {
  if (p->elem && p->elem->icon) p->icn = p->elem->icon;
  else if (!p->icn) p->icn = (uint8_t)fallback;
}

}  // namespace

void InitPathList(void) { pl.freed.clear(); }

FlowPath *PutPath(const FlowPath *rec, int32_t n) {
  if (n < 1) return nullptr;
  FlowPath *p = slotOf(n);
  if (!p) {
    growTo(n);
    p = pl.take("path");
    PthLst.vec[n] = p;
  }
  if (p != rec) *p = *rec;
  PlacedItemsModified = 1;
  if (SketchMode == MODE_WIND) {
    pathsPort.windPressure(p);
    SketchRepaint();
  }
  return p;
}

int32_t AddPath(FlowPath *rec) {
  const int32_t n = PthLst.count + 1;
  rec->nr = n;
  rec->level = Levels.current;
  rec->subPaths = nullptr;  // a copy's list is its original's
  if (PthLst.vec && n <= PthLst.vec.hi) PthLst.vec[n] = nullptr;
  FlowPath *p = PutPath(rec, n);
  PthLst.count = n;
  PlacedItemsModified = 1;
  if (IsSuperPath(p)) RebuildSubPaths(p);
  return n;
}

int GetPath(FlowPath *out, int32_t n) {
  const FlowPath *p = slotOf(n);
  if (!p) {
    char text[16];
    snprintf(text, sizeof text, "%d", (int)n);
    errorReport(ERROR_SEV, "Paths", __LINE__, "Could not get path ", text, "");
    return 1;
  }
  *out = *p;
  return 0;
}

void FreePath(int32_t n) {
  FlowPath *p = slotOf(n);
  if (!p) return;
  for (FlowPath *s : liveSubPaths(p))
    if (s != p) releaseSlot(s->nr);
  releaseSlot(n);
}

void DefaultPathAt(FlowPath *p, int row, int col) {
  *p = FlowPath();
  const RunControl &rc = PrjRunControl;
  p->mult = 1.0f;
  p->wazm = -1.0f;
  p->clr = -1;
  const int16_t ud = rc.ud ? 1 : 0;
  p->u[PU_XY] = p->u[PU_H] = p->u[PU_P] = ud;
  p->u[PU_F] = rc.uf;
  p->cfdData[0] = p->cfdData[1] = p->cfdData[2] = 1;
  p->level = Levels.current;
  SetPathDirection(p, row, col);
  if (!p->dir) p->dir = 3;  // no sketch to read: a path in the cell
  const Level *l = Levels.current;
  p->relHt = p->dir == 3 || !l ? 0.0f : l->delHt / 2.0f;
  SetPathZones(p, row, col);
}

void DefaultPath(FlowPath *p) { DefaultPathAt(p, SketchView.cursorRow, SketchView.cursorCol); }

void SetPathDirection(FlowPath *p, int row, int col) { p->dir = (uint8_t)PathDirectionAt(row, col); }

int IsSuperPath(const FlowPath *p) { return p && chainOf(p->elem) ? 1 : 0; }

int SubPathCount(const FlowPath *p) { return (int)liveSubPaths(p).size(); }

FlowPath *SubPath(const FlowPath *p, int k) {
  std::vector<FlowPath *> v = liveSubPaths(p);
  return k >= 0 && k < (int)v.size() ? v[(size_t)k] : nullptr;
}

int RebuildSubPaths(FlowPath *p) {
  if (!listedRecord(p)) return 0;
  std::vector<FlowPath *> old = liveSubPaths(p);
  const AfeSupData *chain = chainOf(p->elem);
  int changed = 0;
  size_t k = 0;
  PathSubNode **tail = &p->subPaths;
  for (const AfeSubElement *x = chain ? chain->first : nullptr; x; x = x->next, k++) {
    FlowPath s = subPathFor(*p, *x);
    FlowPath *stored;
    if (k < old.size()) {
      stored = old[k];
      if (!sameSubPath(s, *stored)) {
        s.nr = stored->nr;
        PutPath(&s, stored->nr);
        changed = 1;
      }
    } else {
      const int32_t n = PthLst.count + 1;
      s.nr = n;
      if (PthLst.vec && n <= PthLst.vec.hi) PthLst.vec[n] = nullptr;
      stored = PutPath(&s, n);
      PthLst.count = n;
      changed = 1;
    }
    // The list's links are used again; a new one only for a longer chain.
    if (!*tail) {
      *tail = newNode();
      (*tail)->next = nullptr;
    }
    (*tail)->path = stored;
    tail = &(*tail)->next;
  }
  for (size_t j = k; j < old.size(); j++) {
    releaseSlot(old[j]->nr);
    changed = 1;
  }
  if (k == 0) p->subPaths = nullptr;
  else *tail = nullptr;
  if (changed) PlacedItemsModified = 1;
  return changed;
}

void SyncSubPaths(void) {
  std::vector<FlowPath *> parents;
  for (int32_t i = 1; i <= PthLst.count; i++)
    if (FlowPath *p = slotOf(i); p && (IsSuperPath(p) || p->subPaths)) parents.push_back(p);
  for (FlowPath *p : parents) RebuildSubPaths(p);
}

int AttachSubPaths(void) {
  std::vector<char> drawn((size_t)PthLst.count + 1, 0);
  for (Level *lev = LevFirst; lev; lev = lev->next)
    for (SketchIcon *ic = lev->icons; ic; ic = ic->next)
      if (ic->nr >= 1 && ic->nr <= PthLst.count && IconHas(ic->kind, ICON_PATH)) drawn[(size_t)ic->nr] = 1;
  int taken = 0;
  for (int32_t i = 1; i <= PthLst.count; i++) {
    FlowPath *p = slotOf(i);
    const AfeSupData *chain = p ? chainOf(p->elem) : nullptr;
    if (!chain || p->subPaths) continue;
    int32_t j = i + 1;
    int wanted = 0, found = 0;
    PathSubNode **tail = &p->subPaths;
    bool matching = true;
    for (const AfeSubElement *x = chain->first; x; x = x->next) {
      wanted++;
      FlowPath *q = matching ? slotOf(j) : nullptr;
      if (!q || drawn[(size_t)j] || q->elem != x->elem || IsSuperPath(q)) {
        matching = false;
        continue;
      }
      *tail = newNode();
      (*tail)->next = nullptr;
      (*tail)->path = q;
      tail = &(*tail)->next;
      found++;
      j++;
    }
    taken += found;
    if (found < wanted) {
      if (FILE *log = errLogStream()) {
        fprintf(log, "Path %d (super element %s): %d of its %d sub-paths follow it\n", (int)i,
                p->elem->head.name, found, wanted);
        fflush(log);
      }
    }
    i = j - 1;
  }
  return taken;
}

int NewPathAtCursor(void *parent, const ItemAt &at) {
  FlowPath p;
  DefaultPathAt(&p, at.row, at.col);
  p.level = Levels.current;
  if (!runSheet(parent, &p)) return 0;
  takeElementIcon(&p, at.icon);
  SetPathZones(&p, at.row, at.col);
  SetPathIconKind(&p);
  const int32_t n = AddPath(&p);  // the sub-paths of a super element come with it
  CellSet &s = SketchGrid.cur;
  s.paths(at.row, at.col) = n;
  s.sketch(at.row, at.col) = p.icn;
  ProjectModified = 1;
  return 1;
}

int EditPathAtCursor(void *parent, const ItemAt &at) {
  FlowPath c;
  if (GetPath(&c, at.number)) return 0;
  // A fan's icon shows its path's direction, and its element's the direction of the path
  // that set it last (paths of one fan may point different ways): both follow this path
  // only when its element or direction changes in the sheet, so an unchanged sheet keeps
  // them as they were.
  FlowElement *const elem = c.elem;
  const uint8_t elemIcon = elem ? elem->icon : 0, icn = c.icn, dir = c.dir;
  SetPathZones(&c, at.row, at.col);
  SetPathIconKind(&c);
  if (!runSheet(parent, &c)) {
    if (elem) elem->icon = elemIcon;
    return 0;
  }
  FlowPath *stored = slotOf(at.number);
  takeElementIcon(&c, at.icon);
  c.subPaths = stored->subPaths;  // the stored path's own, written over or freed below
  c.nr = at.number;
  PutPath(&c, at.number);
  SetPathZones(stored, at.row, at.col);
  SetPathIconKind(stored);
  const bool kept = elem && stored->elem == elem && stored->dir == dir;
  if (kept) {
    elem->icon = elemIcon;
    stored->icn = icn;
  }
  SketchGrid.cur.sketch(at.row, at.col) = kept ? (uint8_t)at.icon : stored->icn;
  RebuildSubPaths(stored);
  PlacedItemsModified = 1;
  ProjectModified = 1;
  return 1;
}
