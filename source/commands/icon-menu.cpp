// icon-menu: the enabling rules of the icon and plot menus over the cell model, the
// display mode and the icon clipboard.
#include "icon-menu.h"

#include "display-state.h"
#include "icon-clipboard.h"
#include "levels.h"
#include "chart-particle.h"
#include "prj-read.h"
#include "sketch-grid.h"
#include "sketch-icons.h"

namespace {
/* The cursor cell's layers: S sketch, W wall, D duct, L link kinds, N its item number,
 * Z Zones here, B Zones on the level below (0 without one). */
struct Cell {
  int r, c;
  int S, W, D, L;
  int32_t N, Z, B;
  bool below;
  // The zone number takes no part, so a cell inside a filled zone still counts as empty while no
  // icon, wall, duct or link stands on it.
  bool empty() const { return S == 0 && W == 0 && D == 0 && L == 0; }
};

bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

int32_t zonesAt(int r, int c) { return inGrid(r, c) ? SketchGrid.cur.zones(r, c) : 0; }

// A false return leaves the layer fields unset, so callers must test it before reading them.
bool readCursor(Cell &k) {
  k.r = SketchView.cursorRow;
  k.c = SketchView.cursorCol;
  const CellSet &s = SketchGrid.cur;
  if (!s.sketch || !inGrid(k.r, k.c)) return false;
  k.S = s.sketch(k.r, k.c);
  k.W = s.walls(k.r, k.c);
  k.D = s.ducts(k.r, k.c);
  k.L = s.links(k.r, k.c);
  k.N = s.paths(k.r, k.c);
  k.Z = s.zones(k.r, k.c);
  // B is 0 both for an unfilled cell below and for no level below; this flag tells the two apart.
  k.below = Levels.below != nullptr && SketchGrid.below.zones;
  k.B = k.below ? SketchGrid.below.zones(k.r, k.c) : 0;
  return true;
}

// The outermost ring of cells takes no icon: with 10 rows, only rows 1 to 8 pass.
bool drawable(const Cell &k) { return k.r >= 1 && k.c >= 1 && k.r <= SketchGrid.rows - 2 && k.c <= SketchGrid.cols - 2; }

// Only clears entries, so the caller must have set every position to 1 first.
void placingRules(const Cell &k, int *on) {
  static const int placing[] = {POS_ZONE,   POS_AMBIENT, POS_PHANTOM, POS_SUPPLY,
                                POS_RETURN, POS_SOURCE,  POS_AHS,     POS_EXPOSURE};
  if (!k.empty() || SketchMode != MODE_DESIGN) {
    for (int p : placing) on[p] = 0;
    bool wallOnly = k.S == 0 && k.D == 0 && k.L == 0 && (k.W == IK_WALL_H || k.W == IK_WALL_V);
    // A lone straight wall piece is the one occupied cell that keeps the path item, and only in
    // design mode.
    if (!(SketchMode == MODE_DESIGN && wallOnly)) on[POS_PATH] = 0;
    if (!k.empty()) on[POS_NOTE] = 0;
    return;
  }
  if (k.Z != 0) {
    on[POS_ZONE] = 0;
    // An area already ambient (-1) accepts a further ambient icon; any other filled area refuses
    // it.
    if (k.Z != -1) on[POS_AMBIENT] = 0;
    on[POS_PHANTOM] = 0;
  } else if (k.below && k.B == -3) {
    on[POS_PHANTOM] = 0;
  }
  // A floor path needs a level below that is not a wall there and a different zone above.
  if (!(k.below && k.B != -3 && (k.Z != k.B || k.Z == -2))) on[POS_PATH] = 0;
  if (k.Z == -1) on[POS_SUPPLY] = on[POS_RETURN] = on[POS_SOURCE] = 0;
}

bool isDuctSegmentIcon(int d) { return d >= IK_SEGMENT_UP && d <= IK_SEGMENT_LEFT; }
bool isJunctionOrTerminal(int d) { return d >= 158 && d <= 164; }
bool isTerminal(int d) { return d >= 162 && d <= 164; }
bool isStraightDuct(int d) { return d >= IK_DUCT_LINE_H && d <= IK_DUCT_V; }
// Two equal values of -2 (undefined) or 0 (unfilled) do not prove that both sides are one zone, so
// a path is let through there.
bool otherSideFree(int32_t z) { return z == -2 || z == 0; }

bool pastePath(const Cell &k) {
  if (k.D || k.L) return false;
  const IconClipboardT &c = IconClipboard;
  const FlowPath *p = PthLst.vec && c.item >= 1 && c.item <= PthLst.vec.hi ? PthLst.vec[c.item] : nullptr;
  // The direction in the path's record wins; the clipboard's own copy serves when the item number
  // is outside the list.
  int dir = p ? p->dir : c.dir;
  if (dir == 3 || dir == 6)
    return k.W == 0 && k.below && SketchGrid.below.walls(k.r, k.c) == 0 && (k.Z != k.B || otherSideFree(k.Z));
  if (k.W == IK_WALL_H) {
    int32_t up = zonesAt(k.r - 1, k.c), down = zonesAt(k.r + 1, k.c);
    // One side is enough for the free test, since it matters only when both are equal: 2 and 3
    // pass, 2 and 2 fail, 0 and 0 pass.
    return up != down || otherSideFree(up);
  }
  if (k.W == IK_WALL_V) {
    int32_t left = zonesAt(k.r, k.c - 1), right = zonesAt(k.r, k.c + 1);
    return left != right || otherSideFree(left);
  }
  return false;
}

// An occupied cell fits only if it holds the same icon kind, which the paste then overwrites;
// ambient cells are refused.
bool pasteAhsPoint(const Cell &k) { return k.Z != -1 && ((k.S == 0 && k.W == 0 && k.D == 0) || k.S == IconClipboard.icon); }

bool pasteRule(const Cell &k, int *icon) {
  const IconClipboardT &c = IconClipboard;
  bool bare = k.S == 0 && k.W == 0 && k.D == 0;
  switch (c.kind) {
    // A zone icon can only be moved, and only to a cell that carries its own zone number.
    case CLIP_ZONE: return c.cut && k.S == 0 && k.D == 0 && k.Z == c.number;
    case CLIP_NOTE: return bare || k.S == IK_NOTE;
    case CLIP_PATH: return pastePath(k);
    case CLIP_AHS: return c.cut && bare && Levels.current == c.level;
    // An exposure already on the cell may be replaced only while it has no item number.
    case CLIP_EXPOSURE: return bare || (k.S == IK_OCCUPANT && k.N == 0);
    // A moved source stays within its zone number, while a copied one may go to any non-ambient
    // zone.
    case CLIP_SOURCE: return c.cut ? k.Z == c.number && k.W == 0 && k.D == 0 : pasteAhsPoint(k);
    case CLIP_AHS_POINT: return pasteAhsPoint(k);
    case CLIP_DUCT:
      if (!c.cut) return (isStraightDuct(k.D) || isDuctSegmentIcon(k.D)) && k.N != -1;
      if (!isStraightDuct(k.D)) return false;
      *icon = DuctWalkIcon(c.row, c.col, c.icon, k.r, k.c);
      return *icon != 0;
    case CLIP_JUNCTION:
      // Any terminal kind may be pasted over any other, but a junction needs exactly its own kind
      // at the cell.
      return isTerminal(c.icon) ? isTerminal(k.D) : isJunctionOrTerminal(k.D) && !isTerminal(k.D) && k.D == c.icon;
  }
  return false;
}
}  // namespace

// The walk steps before it compares, so the starting cell is no match at first.
int DuctWalkIcon(int row, int col, int icon, int toRow, int toCol) {
  if (!isDuctSegmentIcon(icon) || !SketchGrid.cur.ducts) return 0;
  const IdxMat<uint8_t> &ducts = SketchGrid.cur.ducts;
  bool vertical = icon == IK_SEGMENT_UP || icon == IK_SEGMENT_DOWN;
  int first = vertical ? DIR_UP : DIR_LEFT;
  long limit = (long)SketchGrid.rows * SketchGrid.cols;
  for (int pass = 0; pass < 2; pass++) {
    int d = pass ? DirOpposite(first) : first;
    int points = icon - IK_SEGMENT_UP;  // the icon's direction, turned with the line
    int r = row, c = col;
    for (long step = 0;; step++) {
      if (step >= limit) return 0;  // round a closed ring: the cursor is not on it
      r += DirRow(d);
      c += DirCol(d);
      if (!inGrid(r, c)) break;
      // The target is compared before its piece is examined, so the walk can end on a cell it
      // could not pass through.
      if (r == toRow && c == toCol) return IK_SEGMENT_UP + points;
      int piece = ducts(r, c);
      bool walked = piece == IK_DUCT_LINE_H || piece == IK_DUCT_LINE_V || (piece >= 147 && piece <= IK_DUCT_CROSS) ||
                    isDuctSegmentIcon(piece);
      int onward = walked ? TraceOnward(piece, d) : -1;
      // A dead end closes only this direction; the second pass starts again from the cut cell with
      // the original icon.
      if (onward < 0) break;
      // The icon turns by as much as the line does, modulo 4: icon 0 on a line turning from
      // direction 3 to 0 gives 0 + 0 - 3 + 4 = 1. Segment icons and directions must therefore be
      // numbered in the same turning order.
      points = (points + onward - d + 4) & 3;
      d = onward;
    }
  }
  return 0;
}

int PasteAllowed(int *icon) {
  int none = 0;
  if (!icon) icon = &none;
  *icon = 0;
  Cell k;
  if (!readCursor(k)) return 0;
  const IconClipboardT &c = IconClipboard;
  if (c.cut && c.level != Levels.current) return 0;  // a move stays on its level
  return pasteRule(k, icon) ? 1 : 0;
}

void IconMenuRules(int flag, IconMenuState *m) {
  for (int &e : m->enabled) e = 1;
  m->setOrigin = PrjRunControl.showGeom != 0;
  m->cut = m->copy = m->paste = 0;
  m->pasteIcon = 0;
  Cell k;
  bool have = readCursor(k);
  // On a border cell the placing items go grey, but the Cut, Copy and Paste rules below still run.
  if (flag == 1) {
    if (!have || !drawable(k))
      for (int &e : m->enabled) e = 0;
    else
      placingRules(k, m->enabled);
  }
  if (!have) return;
  if (k.S) {
    m->cut = m->copy = 1;
  } else if (isDuctSegmentIcon(k.D)) {
    m->cut = m->copy = 1;
  } else if (isJunctionOrTerminal(k.D)) {
    m->copy = 1;
  }
  if (k.S == IK_AHS || IconHas(k.S, ICON_ZONE)) m->copy = 0;  // zones and systems are moved only
  m->paste = PasteAllowed(&m->pasteIcon);
}

// Particle plots need contaminant results as well as a particle species, since both come under the
// same results flag.
void PlotMenuRules(PlotMenuState *p) {
  p->contaminants = ResultsState.zcres != 0;
  p->particles = ResultsState.zcres != 0 && CountParticleSpecies() > 0;
  p->temperatures = ResultsState.zfres != 0;
}
