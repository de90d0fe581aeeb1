// ctrl-draw: the link tool's trace and laying, and the deletions on the control layer.
#include "ctrl-draw.h"

#include <cstdio>
#include <vector>

#include "ctrl-links.h"
#include "ctrl-nodes.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "levels.h"
#include "ports.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"

namespace {

// A control link starts as a coloured trace in SketchGrid.scolors and becomes icon codes in the
// links cells, with node numbers beside them in ctrls. TrackCtrlLink paints the trace step by
// step, and PlaceCtrlLink checks it and then writes the pieces. Deletion uses the same colour as
// its mark: MarkLinkAt and MarkNodeLinks paint, RemoveMarkedLinks acts on what is painted, and the
// colours must be made plain afterwards or the next operation takes those cells in.
// DeleteCtrlNetwork uses no marks to find its cells but floods from one cell to the next.
enum { LINE_H = 168, LINE_V = 169, FIRST_RIGHT = 170, FIRST_DOWN = 171, CROSSING = 176, ARROW_UP = 177,
       ARROW_RIGHT = 178, ARROW_DOWN = 179, ARROW_LEFT = 180, SENSOR_FIRST = 181, SENSOR_LAST = 184,
       NODE = 185, PHANTOM = 186, SUPER = 187, OUT_SUB = 188, IN_SUB = 189 };

CellSet &cells() { return SketchGrid.cur; }
bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }
int dRow(int d) { return d == CTRL_UP ? -1 : d == CTRL_DOWN ? 1 : 0; }
int dCol(int d) { return d == CTRL_RIGHT ? 1 : d == CTRL_LEFT ? -1 : 0; }
const int kSides[4] = {CTRL_UP, CTRL_RIGHT, CTRL_DOWN, CTRL_LEFT};

// The range test comes first, so callers may ask about neighbours beyond the edge of the grid.
bool traced(int r, int c) { return inGrid(r, c) && SketchGrid.scolors(r, c) == PAL_DRAW_LINE; }
bool marked(int r, int c) { return traced(r, c); }
bool isNodeCode(int k) { return k >= NODE && k <= IN_SUB; }

void plainColours() {
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) SketchGrid.scolors(r, c) = PAL_BACKGROUND;
}

int askYesNoCancel(const char *q) { return prompts.ask(ASK_YES_NO_CANCEL, q); }

/* The side of (r2, c2) as seen from (r1, c1), the two cells being neighbours. */
int sideOf(int r1, int c1, int r2, int c2) {
  return r2 < r1 ? CTRL_UP : r2 > r1 ? CTRL_DOWN : c2 > c1 ? CTRL_RIGHT : CTRL_LEFT;
}

/* The arrow that points from the neighbour on side into a cell. */
int arrowFrom(int side) {
  // Arrows are named by where they point: the neighbour above (CTRL_UP) feeds this cell with
  // ARROW_DOWN.
  return side == CTRL_UP ? ARROW_DOWN : side == CTRL_RIGHT ? ARROW_LEFT : side == CTRL_DOWN ? ARROW_UP : ARROW_RIGHT;
}

bool sensedIcon(int k) {
  return (k >= 5 && k <= 7) || (k >= 23 && k <= 25) || (k >= 27 && k <= 31) || (k >= 128 && k <= 131);
}
bool controllableIcon(int k) {
  return k == 5 || (k >= 23 && k <= 25) || (k >= 27 && k <= 31) || (k >= 128 && k <= 130) || k == 133;
}

/* The traced neighbour of (r, c) other than (pr, pc), looked for below, above, right, left. */
bool nextTraced(int r, int c, int pr, int pc, int *nr, int *nc) {
  // Where a trace forks, this order decides which branch is followed; the side count in step 9 of
  // PlaceCtrlLink then refuses the forked cell.
  static const int order[4] = {CTRL_DOWN, CTRL_UP, CTRL_RIGHT, CTRL_LEFT};
  for (int d : order) {
    int rr = r + dRow(d), cc = c + dCol(d);
    if ((rr == pr && cc == pc) || !traced(rr, cc)) continue;
    *nr = rr;
    *nc = cc;
    return true;
  }
  return false;
}

// The sides come back as CTRL_ bits joined in one value, which pieceFor and bitCount take as it
// is. Diagonal neighbours do not count.
int tracedSides(int r, int c) {
  int sides = 0;
  for (int d : kSides)
    if (traced(r + dRow(d), c + dCol(d))) sides |= d;
  return sides;
}

int bitCount(int v) { return __builtin_popcount((unsigned)v); }

/* The piece of a cell joined on the given sides. */
int pieceFor(int sides) {
  // All six pairs of sides have a piece; one, three or four sides, or none, give 0.
  switch (sides) {
    case CTRL_UP | CTRL_DOWN: return LINE_V;
    case CTRL_LEFT | CTRL_RIGHT: return LINE_H;
    case CTRL_RIGHT | CTRL_DOWN: return 172;
    case CTRL_DOWN | CTRL_LEFT: return 173;
    case CTRL_UP | CTRL_LEFT: return 174;
    case CTRL_UP | CTRL_RIGHT: return 175;
  }
  return 0;
}

/* Whether a node that takes n inputs (0, 1, 2, 3 any) accepts arrivals on these sides. */
bool acceptsArrivals(int n, int sides) {
  int count = bitCount(sides);
  bool horizontal = sides & (CTRL_LEFT | CTRL_RIGHT), vertical = sides & (CTRL_UP | CTRL_DOWN);
  switch (n) {
    case 0: return count == 0;
    case 1: return count == 1;
    // Two inputs must arrive at a right angle: left with up passes, left with right does not, and
    // neither do three sides. A single arrival passes, as the second input may be linked later.
    case 2: return count == 1 || (count == 2 && horizontal && vertical);
    default: return true;
  }
}

void refuse(const char *text, int r, int c) {
  ShowMessage(WARNING, text, "");
  if (r >= 0) MarkCellError(r, c);
}

}  // namespace

/* ---- the trace ---- */

void TrackCtrlLink(int prevCol, int prevRow) {
  if (!SketchGrid.scolors) return;
  SketchViewT &v = SketchView;
  const int r = v.cursorRow, c = v.cursorCol;
  if (r == prevRow && c == prevCol) return;
  if (traced(r, c)) {
    // Back over the trace: the cell left returns to normal.
    SketchGrid.scolors(prevRow, prevCol) = PAL_BACKGROUND;
  } else {
    const int dr = r - prevRow, dc = c - prevCol;
    bool clear = true;
    // The three cells in front of the step must be plain. Going right from (4, 4) to (4, 5), dr is
    // 0 and dc is 1, so (4, 6), (5, 6) and (3, 6) are tested. Cells outside the grid count as
    // clear, so a trace may run along the edge.
    const int ahead[3][2] = {{r + dr, c + dc}, {r + dr + dc, c + dc + dr}, {r + dr - dc, c + dc - dr}};
    for (const auto &a : ahead)
      if (inGrid(a[0], a[1]) && SketchGrid.scolors(a[0], a[1]) != PAL_BACKGROUND) clear = false;
    if (clear) {
      SketchGrid.scolors(r, c) = PAL_DRAW_LINE;
    } else {
      SketchBeepSound(BEEP_DEFAULT);
      // The refused step is undone by putting the cursor back, so cursor and trace end stay
      // together.
      v.cursorRow = prevRow;
      v.cursorCol = prevCol;
    }
  }
  SketchRepaint();
}

/* ---- laying a link ---- */

int PlaceCtrlLink(int sr, int sc, int er, int ec) {
  if (!SketchGrid.scolors || !inGrid(sr, sc) || !inGrid(er, ec)) return 1;
  CellSet &g = cells();
  // 1. Cells shown in error that touch the trace join it again.
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++)
      if (SketchGrid.scolors(r, c) == PAL_ERRORS && tracedSides(r, c)) SketchGrid.scolors(r, c) = PAL_DRAW_LINE;
  std::vector<std::pair<int, int>> path;
  path.push_back({sr, sc});
  // The walk stops at the end cell or where the trace ends. The length limit is for a trace that
  // closes on itself, which would otherwise be followed for ever.
  for (int pr = -1, pc = -1, r = sr, c = sc, nr, nc; path.size() <= SketchGrid.cells && nextTraced(r, c, pr, pc, &nr, &nc);) {
    path.push_back({nr, nc});
    pr = r, pc = c, r = nr, c = nc;
    if (r == er && c == ec) break;
  }
  const size_t len = path.size();
  // The shortest link has four cells: start, first piece, arrow and end. A path of one cell passes
  // here because it is either a click or a trace that leads nowhere, and both are settled below.
  if (len == 2 || len == 3) {
    ShowMessage(WARNING, "Need longer link to show link icons", "");
    return 1;
  }
  // 2. The start: a node, an empty cell (a new node) or a sensed item.
  const int sl = g.links(sr, sc), sd = g.ducts(sr, sc), sk = g.sketch(sr, sc);
  const bool emptyStart = !sl && !sd && !sk && !g.walls(sr, sc);
  const bool nodeStart = isNodeCode(sl);
  // The sketch icon counts only where the cell has no duct; with a duct, its code alone decides.
  const bool sensedStart = !sl && ((!sd && sensedIcon(sk)) || (sd >= 154 && sd <= 164));
  if (!nodeStart && !emptyStart && !sensedStart) {
    refuse("Invalid control position", sr, sc);
    return 1;
  }
  // 6. A click without a trace.
  if (sr == er && sc == ec) {
    if (emptyStart) {
      g.links(sr, sc) = NODE;
      g.ctrls(sr, sc) = 0;
      ProjectModified = 1;
      return 0;
    }
    SketchBeepSound(BEEP_DEFAULT);
    return 1;
  }
  // Beyond this test the path has at least four cells, which the uses of path[1], path[2] and
  // path[len - 3] below depend on.
  if (path.back() != std::make_pair(er, ec)) {
    refuse("Invalid control position(s)", er, ec);
    return 1;
  }
  // 3. The cell after the start.
  const int ar = path[1].first, ac = path[1].second;
  if (g.links(ar, ac) && !(g.links(ar, ac) >= SENSOR_FIRST && g.links(ar, ac) <= IN_SUB)) {
    refuse("Invalid control position", ar, ac);
    return 1;
  }
  // 4. The end and the sides it is reached from.
  const int br = path[len - 2].first, bc = path[len - 2].second;
  // The new link's side is joined with the sides from which laid arrows already point into the end
  // cell, so the limits below apply to old and new inputs together.
  int arrivals = sideOf(er, ec, br, bc);
  for (int d : kSides) {
    int r = er + dRow(d), c = ec + dCol(d);
    if (inGrid(r, c) && g.links(r, c) == arrowFrom(d)) arrivals |= d;
  }
  const int el = g.links(er, ec), ed = g.ducts(er, ec), ek = g.sketch(er, ec);
  bool newEnd = false, controllableEnd = false, validEnd = false;
  if (el) {
    if (isNodeCode(el)) {
      int32_t nr = g.ctrls(er, ec);
      const ControlNode *n = nr > 0 ? CtrlNodeAt(nr) : nullptr;
      // A defined node is judged by the input count in its record, an undefined one by its icon: 2
      // for NODE, 1 for PHANTOM, 0 for the rest. A number without a record takes no input.
      int takes = n ? n->n : el == NODE ? 2 : el == PHANTOM ? 1 : 0;
      if (nr > 0 && !n) takes = 0;
      validEnd = acceptsArrivals(takes, arrivals);
    }
  } else if (!ed) {
    // An empty cell becomes a new node. A controllable item takes one link only: the new arrival
    // already counts as one, so an arrow laid earlier makes the count 2 and refuses this one.
    if (!ek && !g.walls(er, ec)) newEnd = validEnd = true;
    else if (controllableIcon(ek)) controllableEnd = true, validEnd = bitCount(arrivals) == 1;
  } else if (ed >= 154 && ed <= 157) {
    const int32_t dn = g.paths(er, ec);
    // For a duct the cell's paths entry is its number in DctLst. When it leads to no segment or
    // element, the kind cannot be tested and the duct is treated as controllable.
    const DuctSegment *seg = dn >= 1 && dn <= DctLst.count && DctLst.vec ? DctLst.vec[dn] : nullptr;
    if (seg && seg->elem && seg->elem->kind == AFE_DCT_DWC) {
      refuse(" DWC duct may not be controlled", er, ec);
      return 1;
    }
    controllableEnd = true, validEnd = bitCount(arrivals) == 1;
  } else if (ed >= 158 && ed <= 164) {
    controllableEnd = true, validEnd = bitCount(arrivals) == 1;
  }
  if (!validEnd) {
    refuse("Invalid control position", er, ec);
    return 1;
  }
  // 5. Two items without a node between them.
  if (sensedStart && controllableEnd) {
    ShowMessage(WARNING, "May not link two non-control icons", "");
    return 1;
  }
  // 7. The cell before the end.
  if (g.links(br, bc) && !(g.links(br, bc) >= SENSOR_FIRST && g.links(br, bc) <= IN_SUB)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid control position", "");
    MarkCellError(br, bc);
    return 1;
  }
  // 8. No turn next to either end.
  auto straight = [](std::pair<int, int> a, std::pair<int, int> b, std::pair<int, int> c) {
    return (a.first == b.first && b.first == c.first) || (a.second == b.second && b.second == c.second);
  };
  // Sensor pieces and arrows exist only as straight pieces in four directions, so a corner cannot
  // stand in the second cell or the last but one.
  if (!straight(path[0], path[1], path[2])) {
    refuse("Link may not turn next to sensed icon", ar, ac);
    return 1;
  }
  if (!straight(path[len - 3], path[len - 2], path[len - 1])) {
    refuse("Link may not turn next to terminal icon", br, bc);
    return 1;
  }
  // 9. Every cell of the trace.
  bool wrong = false;
  for (size_t i = 0; i < len; i++) {
    int r = path[i].first, c = path[i].second, sides = tracedSides(r, c), n = bitCount(sides);
    // A cell with one traced side is allowed only at the ends. An inner cell needs exactly two
    // sides and must be empty or hold a straight line, which becomes a crossing; a corner or an
    // existing crossing in the way refuses the link. Next to the ends, codes from SENSOR_FIRST up
    // pass as well. Every wrong cell is marked before the single message.
    bool ok = n == 1 ? (i == 0 || i == len - 1)
                     : n == 2 && pieceFor(sides) && (i == 0 || i == len - 1 || !g.links(r, c) ||
                                                     g.links(r, c) == LINE_H || g.links(r, c) == LINE_V ||
                                                     ((i == 1 || i == len - 2) && g.links(r, c) >= SENSOR_FIRST));
    if (!ok) {
      MarkCellError(r, c);
      wrong = true;
    }
  }
  if (wrong) {
    ShowMessage(WARNING, "Invalid control position(s)", "");
    return 1;
  }
  // 10. Writing.
  if (emptyStart) g.links(sr, sc) = NODE, g.ctrls(sr, sc) = 0;
  if (newEnd) g.links(er, ec) = NODE, g.ctrls(er, ec) = 0;
  const int away = sideOf(sr, sc, ar, ac);
  if (sensedStart) {
    g.links(ar, ac) = away == CTRL_DOWN ? 181 : away == CTRL_UP ? 183 : away == CTRL_RIGHT ? 184 : 182;
  } else {
    // Only links leaving right or down have first pieces of their own; up and left start with a
    // plain line.
    g.links(ar, ac) = away == CTRL_DOWN ? FIRST_DOWN : away == CTRL_RIGHT ? FIRST_RIGHT : away == CTRL_UP ? LINE_V : LINE_H;
  }
  g.ctrls(ar, ac) = 0;
  const int into = sideOf(er, ec, br, bc);
  g.links(br, bc) = (uint8_t)arrowFrom(into);
  g.ctrls(br, bc) = 0;
  // The two cells at each end are already written, so a path of six cells has only cells 2 and 3
  // left.
  for (size_t i = 2; i + 2 < len; i++) {
    int r = path[i].first, c = path[i].second;
    int old = g.links(r, c);
    if (old == LINE_H || old == LINE_V) {
      g.links(r, c) = CROSSING;
      // A crossing belongs to two links and cannot carry one node's number: the number of a wired
      // line becomes -1, while the 0 of an unwired one stays.
      if (g.ctrls(r, c) > 0) g.ctrls(r, c) = -1;
    } else {
      // The shape is read from the colours, so the trace must still be painted at this point.
      g.links(r, c) = (uint8_t)pieceFor(tracedSides(r, c));
      g.ctrls(r, c) = 0;
    }
  }
  // 11. A link from a defined node is wired at once.
  if (nodeStart && g.ctrls(sr, sc) > 0) {
    int32_t nr = g.ctrls(sr, sc);
    // Links from a super node carry the number of its output node; without one, the super node's
    // own number is used.
    if (sl == SUPER)
      if (const ControlNode *n = CtrlNodeAt(nr); n && n->data)
        if (const ControlNode *out = static_cast<const CtrlSup *>(n->data)->outNode) nr = out->nr;
    WireFromNode(sr, sc, nr);
  }
  ProjectModified = 1;
  return 0;
}

/* ---- deletion ---- */

int MarkLinkAt(int row, int col, int redraw) {
  CellSet &g = cells();
  int k = g.links(row, col);
  if (k == CROSSING) {
    SketchBeepSound(BEEP_DEFAULT);
    return 0;
  }
  int dirs = IconKindFlags[k] & ICON_DIRECTIONS;
  SketchGrid.scolors(row, col) = PAL_DRAW_LINE;
  for (int d : kSides)
    if (dirs & d) WalkLink(d, row, col, -1);
  if (k >= ARROW_UP && k <= ARROW_LEFT) {
    // The arrow's flags name the side it comes from, and subtracting that step gives the cell it
    // feeds: with CTRL_UP, dRow is -1 and the target is row + 1.
    int tr = row - dRow(dirs), tc = col - dCol(dirs);
    if (LoneUndefinedNode(tr, tc, row, col)) SketchGrid.scolors(tr, tc) = PAL_DRAW_LINE;
  }
  if (redraw) SketchRepaint();
  return 1;
}

void MarkNodeLinks(int row, int col, int incoming, int) {
  CellSet &g = cells();
  // For each neighbour, out holds the codes taken as a link leaving the node that way and in the
  // arrow that points into the node. Above the node, ARROW_UP leaves and ARROW_DOWN enters.
  static const struct {
    int side, out[3], in;
  } around[] = {{CTRL_UP, {LINE_V, FIRST_DOWN, ARROW_UP}, ARROW_DOWN},
                {CTRL_RIGHT, {LINE_H, FIRST_RIGHT, ARROW_RIGHT}, ARROW_LEFT},
                {CTRL_DOWN, {LINE_V, FIRST_DOWN, ARROW_DOWN}, ARROW_UP},
                {CTRL_LEFT, {LINE_H, FIRST_RIGHT, ARROW_LEFT}, ARROW_RIGHT}};
  for (const auto &a : around) {
    int r = row + dRow(a.side), c = col + dCol(a.side);
    if (!inGrid(r, c)) continue;
    int k = g.links(r, c);
    if (k == a.out[0] || k == a.out[1] || k == a.out[2] || (incoming && k == a.in)) MarkLinkAt(r, c, 0);
  }
  SketchGrid.scolors(row, col) = PAL_DRAW_LINE;
  // This moves the cursor to the node, so a caller that works on other cells has to save the
  // cursor and restore it, as UndefinePhantoms does.
  SetCursorCell(row, col);
  SketchRepaint();
}

/* A super node's copies, copy vector and record released; its element used once less. */
static void releaseSuperNode(int32_t nr) {
  ControlNode *s = CtrlNodeAt(nr);
  if (!s) return;
  CtrlSup *d = s->kind == CTRL_SUP ? static_cast<CtrlSup *>(s->data) : nullptr;
  int32_t copies = d && d->se ? d->se->nn : 0;
  // The element says how many copies there are, and the vector's end limits the walk as well;
  // empty slots are passed over.
  for (int32_t k = 1; d && d->sub && k <= copies && k <= d->sub.hi; k++) {
    ControlNode *c = d->sub[k];
    if (!c) continue;
    // Phantoms of the copy are undefined without a question while its record still exists, because
    // it is freed below.
    if (c->nIcons > 0) UndefinePhantoms(c->nr, 1);
    // A CTRL_SPH copy counts as one reference to the node in pc1, so that node's count falls with
    // it.
    if (c->kind == CTRL_SPH && c->pc1 && c->pc1->nIcons > 0) c->pc1->nIcons--;
    if (c->kind >= 23 && c->kind <= 26 && c->data) {
      CtrlSum *m = static_cast<CtrlSum *>(c->data);
      m->pc = IdxVec<ControlNode *>();  // in the pool
    }
    FreeCtrlNode(c->nr);
  }
  if (d) d->sub = IdxVec<ControlNode *>();  // in the pool
  if (d && d->se && d->se->head.used > 0) d->se->head.used--;
  FreeCtrlNode(nr);
}

// With del nonzero the marked cells are emptied. With 0 the links stay drawn but lose their
// numbers, and node and sensor codes become NODE, an undefined node. Node records are released in
// both cases.
void RemoveMarkedLinks(int del) {
  CellSet &g = cells();
  // 1. The arrows: what they fed loses that input.
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      int k = g.links(r, c);
      if (!marked(r, c) || k < ARROW_UP || k > ARROW_LEFT) continue;
      // The arrow's number is cleared before ConnectActuator looks at the target, so the input is
      // gone by then. All marked arrows are handled before the second pass releases any node
      // record.
      g.ctrls(r, c) = 0;
      int side = IconKindFlags[k] & ICON_DIRECTIONS;
      int tr = r - dRow(side), tc = c - dCol(side);
      if (inGrid(tr, tc)) ConnectActuator(side, tr, tc);
    }
  // 2. Every marked cell.
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      if (!marked(r, c)) continue;
      int k = g.links(r, c);
      int32_t nr = g.ctrls(r, c);
      if (k == CROSSING) {
        // The link that is not marked stays.
        if (marked(r, c + 1)) {
          // A marked cell to the right means that the horizontal link goes, so the vertical one
          // takes its number from the cell below. Otherwise the vertical link goes and the number
          // comes from the right. This restores the number that was given up when the crossing was
          // laid.
          g.ctrls(r, c) = inGrid(r + 1, c) ? g.ctrls(r + 1, c) : 0;
          if (del) g.links(r, c) = LINE_V;
        } else {
          g.ctrls(r, c) = inGrid(r, c + 1) ? g.ctrls(r, c + 1) : 0;
          if (del) g.links(r, c) = LINE_H;
        }
        continue;
      }
      if (k == PHANTOM) {
        // A phantom has no record of its own: nr names the real node, which only loses one
        // reference and must not be freed here.
        if (ControlNode *n = CtrlNodeAt(nr); n && n->nIcons > 0) n->nIcons--;
      } else if (k == SUPER) {
        releaseSuperNode(nr);
      } else if (nr > 0 && ((k >= SENSOR_FIRST && k <= NODE) || k == OUT_SUB || k == IN_SUB)) {
        // Sensor pieces carry the number of a node record just as NODE does, so it is released
        // with them.
        FreeCtrlNode(nr);
      }
      if (isNodeCode(k) || (k >= SENSOR_FIRST && k <= SENSOR_LAST)) g.links(r, c) = NODE;
      g.ctrls(r, c) = 0;
      if (del) g.links(r, c) = 0;
    }
  ProjectModified = 1;
}

/* The node (or item) a kept arrow of a level's icon list feeds loses node as its input. */
static void unfeedFromList(Level *l, const SketchIcon *arrow, ControlNode *node) {
  int side = IconKindFlags[arrow->kind] & ICON_DIRECTIONS;
  int tr = arrow->row - dRow(side), tc = arrow->col - dCol(side);
  // On a level that is not current the links are in the icon list, not in the cells, so the target
  // is searched for by row and column.
  for (SketchIcon *ic = l->icons; ic; ic = ic->next) {
    if (ic->row != tr || ic->col != tc) continue;
    if (ControlNode *t = isNodeCode(ic->kind) ? CtrlNodeAt(ic->nr) : nullptr) {
      // Both inputs are tested separately, because one node may feed both.
      if (t->pc1 == node) t->pc1 = nullptr, t->c1 = 0;
      if (t->pc2 == node) t->pc2 = nullptr, t->c2 = 0;
    }
  }
  auto drop = [&](auto &list) {
    // An item loses its control only if node controls it and an icon with its number stands in the
    // arrow's target cell; items that node controls elsewhere keep it.
    for (int32_t i = 1; list.vec && i <= list.count && i <= list.vec.hi; i++)
      if (auto *x = list.vec[i]; x && x->ctrl == node) {
        for (SketchIcon *ic = l->icons; ic; ic = ic->next)
          if (ic->row == tr && ic->col == tc && ic->nr == i) x->ctrl = nullptr;
      }
  };
  drop(ZnLst);
  drop(PthLst);
  drop(CssLst);
  drop(DctLst);
  drop(JctLst);
}

// Detaches everything that refers to node nr: phantom icons in the lists of the other levels,
// phantoms in the current level's cells, and CTRL_SPH records. Returns 1, with nothing changed,
// only when the user says no.
int UndefinePhantoms(int32_t nr, int ask) {
  ControlNode *node = CtrlNodeAt(nr);
  if (ask) {
    char q[320];
    snprintf(q, sizeof q, "%s  %s  \n\n%s\n\n%s", "This node is referenced by phantom nodes.",
             "They must be undefined before this node can be deleted.", ">> Do you wish to undefine the phantom nodes? <<",
             "(Clicking No will result in nothing changing.)");
    if (!SketchAskYesNo(q)) return 1;
  }
  for (Level *l = LevFirst; l; l = l->next) {
    // The current level is worked on through its cells further down, so its icon list is passed
    // over.
    if (l == Levels.current) continue;
    for (SketchIcon *ic = l->icons; ic; ic = ic->next) {
      if (ic->nr != nr) continue;
      if (ic->kind == PHANTOM) {
        ic->kind = NODE;
        ic->nr = 0;
        if (node && node->nIcons > 0) node->nIcons--;
        ProjectModified = 1;
      } else if (ic->kind == FIRST_RIGHT || ic->kind == FIRST_DOWN || (ic->kind >= ARROW_UP && ic->kind <= ARROW_LEFT)) {
        // Only arrows feed something, so only they need their target detached; FIRST_RIGHT and
        // FIRST_DOWN just lose the number.
        if (ic->kind >= ARROW_UP && node) unfeedFromList(l, ic, node);
        ic->nr = 0;
      }
    }
  }
  CellSet &g = cells();
  const int cr = SketchView.cursorRow, cc = SketchView.cursorCol;
  for (int r = 0; g.links && r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++)
      if (g.links(r, c) == PHANTOM && g.ctrls(r, c) == nr) {
        // One phantom is marked, undefined and its colours cleared before the search goes on, or
        // the next removal would include its cells again. RemoveMarkedLinks lowers the node's
        // nIcons for each.
        MarkNodeLinks(r, c, 0, 0);
        RemoveMarkedLinks(0);
        plainColours();
      }
  if (g.links) SetCursorCell(cr, cc);
  for (int32_t i = 1; CtLst.vec && i <= CtLst.count && i <= CtLst.vec.hi; i++) {
    ControlNode *s = CtLst.vec[i];
    if (!s || s->kind != CTRL_SPH || !node || s->pc1 != node) continue;
    // CTRL_SPH records are counted in nIcons like phantom icons, so each one detached lowers it.
    // DeleteCtrlIcon deletes a node only once this count has reached 0.
    s->pc1 = nullptr;
    s->c1 = 0;
    if (node->nIcons > 0) node->nIcons--;
  }
  return 0;
}

void DeleteCtrlNode(int ask) {
  CellSet &g = cells();
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  bool done = false;
  if (g.ctrls(r, c) > 0) {
    MarkNodeLinks(r, c, 0, ask);
    if (ask) {
      // A defined node can be undefined instead of deleted: 1 undefines it with its outgoing
      // links, 0 goes on to the delete question, and any other answer ends the call. Without ask,
      // deletion follows directly.
      int a = askYesNoCancel("Do you want to undefine the nodes and links indicated on the SketchPad?");
      if (a == 1) RemoveMarkedLinks(0);
      done = a != 0;
    }
  }
  if (!done) {
    // Deleting the node takes the incoming links too, so they are added to the marks already
    // painted.
    MarkNodeLinks(r, c, 1, ask);
    if (!ask || SketchAskYesNo("Delete control node and links indicated?")) RemoveMarkedLinks(1);
  }
  // The marks are cleared after a refusal as well, since they would otherwise count as a trace.
  plainColours();
  SetCursorCell(r, c);
  SketchRepaint();
}

// Deletes what stands at the cursor on the control layer, as a node or as a link depending on its
// code. For node codes a result of 0 says only that DeleteCtrlNode was run, even if the user
// declined there; for links it means the link was removed.
int DeleteCtrlIcon(int ask) {
  CellSet &g = cells();
  if (!g.links || !inGrid(SketchView.cursorRow, SketchView.cursorCol)) return 1;
  if (CtrlEditMode == 1) {
    ShowMessage(NOTE, "You can not delete sub-nodes of a Super Node.", "");
    return 1;
  }
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  const int k = g.links(r, c);
  const int32_t nr = g.ctrls(r, c);
  if (!k) return 1;
  if (k == NODE) {
    ControlNode *n = nr > 0 ? CtrlNodeAt(nr) : nullptr;
    if (n && n->nIcons > 0 && UndefinePhantoms(nr, ask)) return 1;
    // References still counted after the phantoms were undefined keep the node, because its record
    // must not go while something is counted as naming it.
    if (n && n->nIcons > 0) return 1;
    DeleteCtrlNode(ask);
    return 0;
  }
  if (k == PHANTOM || k == OUT_SUB || k == IN_SUB) {
    DeleteCtrlNode(ask);
    return 0;
  }
  if (k == SUPER) {
    const ControlNode *n = CtrlNodeAt(nr);
    const CtrlSup *d = n && n->kind == CTRL_SUP ? static_cast<const CtrlSup *>(n->data) : nullptr;
    // Phantoms refer to the super node's output node, so that node's count is the one to test.
    if (d && d->outNode && d->outNode->nIcons > 0 && UndefinePhantoms(d->outNode->nr, ask)) return 1;
    DeleteCtrlNode(ask);
    return 0;
  }
  int result = 1;
  // On a crossing MarkLinkAt returns 0, so no question is asked and the result stays 1.
  if (MarkLinkAt(r, c, 1) && (!ask || SketchAskYesNo("Delete this control link?"))) {
    RemoveMarkedLinks(1);
    result = 0;
  }
  plainColours();
  SetCursorCell(r, c);
  SketchRepaint();
  return result;
}

/* ---- deleting a whole network ---- */

namespace {

// A cell from which a network is still to be deleted, with its level, as phantoms can lead to
// other levels.
struct NetStart {
  Level *level;
  int row, col;
};

// An answer of -1 means not yet asked. One set serves a whole DeleteCtrlNetwork run, so each
// question appears at most once however many networks follow.
struct NetAnswers {
  int phantomsOfNode = -1;  // delete the networks of the phantoms that stand for a deleted node
  int nodesOfPhantom = -1;  // delete the network of the node a deleted phantom stands for
};

/* Every icon of kind numbered nr: on the current level from its cells, elsewhere from the
 * icon lists. */
void iconsOf(int kind, int32_t nr, std::vector<NetStart> &out) {
  const CellSet &g = cells();
  for (Level *l = LevFirst; l; l = l->next) {
    if (l == Levels.current) {
      for (int r = 0; r < SketchGrid.rows; r++)
        for (int c = 0; c < SketchGrid.cols; c++)
          if (g.links(r, c) == kind && g.ctrls(r, c) == nr) out.push_back({l, r, c});
    } else {
      for (const SketchIcon *ic = l->icons; ic; ic = ic->next)
        if (ic->kind == kind && ic->nr == nr) out.push_back({l, ic->row, ic->col});
    }
  }
}

int askOnce(int &answer, const char *question) {
  if (answer < 0) answer = SketchAskYesNo(question) ? 1 : 0;
  return answer;
}

// Floods over joined link cells from one start, releasing records and emptying each cell as it
// goes. An empty cell ends its branch, so loops, cells stacked twice and starts deleted earlier do
// no harm. Networks reached through phantoms are not entered here but added to further.
void deleteNetworkFrom(int row, int col, NetAnswers &answers, std::vector<NetStart> &further) {
  CellSet &g = cells();
  std::vector<std::pair<int, int>> stack;  // grows as the flood needs
  stack.push_back({row, col});
  while (!stack.empty()) {
    auto [r, c] = stack.back();
    stack.pop_back();
    int k = g.links(r, c);
    if (!k) continue;
    int32_t nr = g.ctrls(r, c);
    int next = IconKindFlags[k] & ICON_DIRECTIONS;
    if (k >= ARROW_UP && k <= ARROW_LEFT) {
      int tr = r - dRow(next), tc = c - dCol(next);
      if (inGrid(tr, tc) && !g.links(tr, tc)) {
        g.ctrls(r, c) = 0;
        ConnectActuator(next, tr, tc);  // the item loses its control reference
      }
      // The flags of an arrow name one side only; with the opposite side added, the flood can pass
      // through it both to the node it feeds and back from it.
      next |= next == CTRL_UP ? CTRL_DOWN : next == CTRL_DOWN ? CTRL_UP : next == CTRL_RIGHT ? CTRL_LEFT : CTRL_RIGHT;
    }
    if (isNodeCode(k)) next = CTRL_UP | CTRL_RIGHT | CTRL_DOWN | CTRL_LEFT;
    if (nr > 0 && k == NODE) {
      ControlNode *n = CtrlNodeAt(nr);
      // The phantoms are dealt with before the record is freed below: their cells are either
      // queued for deletion or undefined at once.
      if (n && n->nIcons > 0) {
        if (askOnce(answers.phantomsOfNode,
                    "Do you want to delete the control networks that have phantoms that refer to this network?\nIf not "
                    "deleted then those phantom nodes will be undefined."))
          iconsOf(PHANTOM, nr, further);
        else
          UndefinePhantoms(nr, 0);
      }
      FreeCtrlNode(nr);
    } else if (nr > 0 && k == PHANTOM) {
      if (ControlNode *n = CtrlNodeAt(nr)) {
        if (askOnce(answers.nodesOfPhantom,
                    "Do you want to delete the control network(s) to which phantoms in the network being deleted refer?"))
          iconsOf(NODE, nr, further);
        // The count falls with this phantom, so a node reached later through the queue does not
        // count it again.
        if (n->nIcons > 0) n->nIcons--;
      }
    } else if (nr > 0 && k == SUPER) {
      releaseSuperNode(nr);
    } else if (nr > 0 && (k >= SENSOR_FIRST && k <= SENSOR_LAST)) {
      FreeCtrlNode(nr);
    }
    g.links(r, c) = 0;
    g.ctrls(r, c) = 0;
    for (int d : kSides) {
      if (!(next & d)) continue;
      int nr2 = r + dRow(d), nc2 = c + dCol(d);
      if (!inGrid(nr2, nc2) || !g.links(nr2, nc2)) continue;
      // Two nodes side by side are not joined by a link, so the flood must not step from one
      // network into another there.
      if (k == NODE && g.links(nr2, nc2) == NODE) continue;
      stack.push_back({nr2, nc2});
    }
  }
}

}  // namespace

// Works off a stack of starts that deleteNetworkFrom may add to. The flood reads the current
// level's cells, so the level is switched before each start that lies elsewhere, and the level
// shown at first is set again at the end.
void DeleteCtrlNetwork(void) {
  if (!cells().links || !Levels.current) return;
  Level *was = Levels.current;
  NetAnswers answers;
  std::vector<NetStart> starts = {{Levels.current, SketchView.cursorRow, SketchView.cursorCol}};
  while (!starts.empty()) {
    // The start is copied and removed before the call, which may push new starts onto the same
    // vector.
    NetStart s = starts.back();
    starts.pop_back();
    if (s.level != Levels.current) SetCurrentLevel(s.level);
    deleteNetworkFrom(s.row, s.col, answers, starts);
  }
  if (Levels.current != was) SetCurrentLevel(was);
  PlacedItemsModified = 1;
  ProjectModified = 1;
  SketchRepaint();
}
