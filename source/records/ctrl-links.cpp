// ctrl-links: the control layer's checks and the node input service.
#include "ctrl-links.h"

#include <cstdio>
#include <initializer_list>

#include "check-problems.h"
#include "ctrl-nodes.h"
#include "editor-services.h"
#include "program-config.h"
#include "show-message.h"
#include "error-trap.h"
#include "find-item.h"
#include "levels.h"
#include "prj-read.h"
#include "sketch-grid.h"
#include "sketch-icons.h"

namespace {

// The values are compared as ranges and used as offsets, so each run must stay contiguous and in
// its order: arrows and sensors go up, right, down, left, and WireFromNode indexes a table with l
// - SENSOR_FIRST.
enum {
  ARROW_UP = 177, ARROW_RIGHT = 178, ARROW_DOWN = 179, ARROW_LEFT = 180, SENSOR_FIRST = 181, SENSOR_LAST = 184,
  NODE_ICON = 185, PHANTOM_ICON = 186, SUPER_ICON = 187, SE_HAS_SENSORS = 0x02,
  SNS_ZONE = 1, SNS_PATH = 2, SNS_JUNCTION = 3, SNS_DUCT = 4, SNS_EXPOSURE = 5, SNS_TERMINAL = 6
};

bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

void logLine(const char *text) {
  if (FILE *log = errLogStream()) fputs(text, log);
}

/* The node a super node's links carry: its output sub-node copy. */
ControlNode *outputOf(ControlNode *n) {
  // Anything that is not a super node with data, null included, comes back unchanged; a super node
  // without an output sub-node stands for itself. The result is therefore null only for a null
  // argument.
  if (!n || n->kind != CTRL_SUP || !n->data) return n;
  ControlNode *out = static_cast<CtrlSup *>(n->data)->outNode;
  return out ? out : n;
}

/* One input slot set to src unless it holds another node. */
int feed(int32_t &c, ControlNode *&pc, ControlNode *src, const char *conflict) {
  // The pointer, not the number, decides whether the slot is taken. Feeding the same source twice
  // succeeds, so a link may be wired again; on a conflict the first source stays and 1 is
  // returned. src must not be null.
  if (pc && pc != src) {
    logLine(conflict);
    return 1;
  }
  c = src->nr;
  pc = src;
  return 0;
}

/* Whether sensor node s senses the item in cell (r, c); (sr, sc) is the sensor's own cell. */
bool sensesCell(const ControlNode *s, int r, int c, int sr, int sc) {
  if (!s || s->kind != CTRL_SNS || !s->data) return false;
  const CtrlSns *d = static_cast<const CtrlSns *>(s->data);
  const CellSet &g = SketchGrid.cur;
  // A neighbour outside the grid reads as empty, so a sensor at the edge falls through to the zone
  // test at the end. The sensor's own cell is not tested and must lie in the grid.
  int k = inGrid(r, c) ? g.sketch(r, c) : 0, dk = inGrid(r, c) ? g.ducts(r, c) : 0;
  int32_t n = inGrid(r, c) ? g.paths(r, c) : 0;
  if (k == IK_ZONE || k == IK_PHANTOM) return d->type == SNS_ZONE && d->item == n;
  if (k == IK_AMBIENT) return d->type == SNS_ZONE && d->item == -1;
  if (IconHas(k, ICON_PATH) && k != IK_AHS) return d->type == SNS_PATH && d->item == n;
  // An AHS cell carries a number of AhsLst, while the sensor is bound to a path, so the comparison
  // goes through the pr path number of the AHS.
  if (k == IK_AHS) {
    const SimpleAhs *a = ListedItem(AhsLst, n);
    return d->type == SNS_PATH && a && d->item == a->pr;
  }
  if (k == IK_OCCUPANT) return d->type == SNS_EXPOSURE && d->item == n;
  if (!k && dk >= IK_SEGMENT_UP && dk <= IK_SEGMENT_LEFT) return d->type == SNS_DUCT && d->item == n;
  if (!k && IconHas(dk, ICON_JUNCTION)) return (d->type == SNS_JUNCTION || d->type == SNS_TERMINAL) && d->item == n;
  if (k || dk) return false;
  // Nothing beside it: the air of the zone (or the ambient) the sensor stands in.
  int32_t z = g.zones(sr, sc);
  return d->type == SNS_ZONE && d->item == (z == -1 ? -1 : z);
}

// Judges by icon kind alone, without asking whether the item is defined; itemReference does the
// lookup by number.
bool controllable(int k, int dk) {
  return k == IK_ZONE || k == IK_PHANTOM || (k >= 23 && k <= 25) || (k >= 27 && k <= 31) ||
         (k >= IK_SUPPLY && k <= IK_AHS) || k == IK_SOURCE || (dk >= IK_SEGMENT_UP && dk <= 164);
}

}  // namespace

// Counts the arrows that point into the cell from its four neighbours, so the result is 0 to 4.
// For cell (4, 7) a 179 at (3, 7) counts, but a 177 there points away and does not.
int CountCtrlLinksAt(int row, int col) {
  const CellSet &s = SketchGrid.cur;
  if (!s.links) return 0;
  // An arrow piece points into its neighbour: 179 down, 180 left, 177 up, 178 right.
  static const struct {
    int dr, dc, arrow;
  } from[] = {{-1, 0, 179}, {0, 1, 180}, {1, 0, 177}, {0, -1, 178}};
  int n = 0;
  for (const auto &f : from) {
    int r = row + f.dr, c = col + f.dc;
    if (inGrid(r, c) && s.links(r, c) == f.arrow) n++;
  }
  return n;
}

// While this is 0, SetNodeInput ignores inputs to nodes with n == 3 and returns 0; nonzero makes
// it append them to the node's list.
int CtrlCollectInputs;

/* src appended to the input list of multi-input node t (once). */
static int collectInput(ControlNode *t, ControlNode *src) {
  CtrlSum *d = static_cast<CtrlSum *>(t->data);
  if (!d) return 0;
  for (int32_t k = 1; d->pc && k <= d->m && k <= d->pc.hi; k++)
    if (d->pc[k] == src) {
      if (FILE *log = errLogStream())
        fprintf(log, "Duplicate input to SUM/AVG node %s will be ignored. Try running a building check to correct this.\n", t->name);
      return 1;
    }
  // The list is filled from slot 1, and m is the last slot in use. It grows by 32: with m = 32 and
  // hi = 32 the next input needs slot 33, so the slots are copied to a vector with hi = 64 first.
  if (!d->pc || d->m + 1 > d->pc.hi) {
    int hi = (d->pc ? d->pc.hi : 0) + 32;
    IdxVec<ControlNode *> grown = NewPoolNodeVector(0, hi, "pc");
    for (int32_t k = 0; d->pc && k <= d->pc.hi; k++) grown[k] = d->pc[k];
    d->pc = grown;
  }
  d->pc[++d->m] = src;
  return 0;
}

// Returns 1 when the input is refused, as a conflict or a duplicate, and 0 otherwise, which
// includes an unknown target or source. A two-input node keeps its E-W signal in c1 and its N-S
// signal in c2; a one-input node uses c1 whatever the direction.
int SetNodeInput(int32_t target, int32_t source, int eastWest) {
  ControlNode *t = CtrlNodeAt(target);
  if (!t) return 0;
  // A source of 0 or less disconnects: N-S clears the second slot of a two-input node, any other
  // case with n of 1 or 2 clears the first. The collected list of an n == 3 node is left as it is.
  if (source <= 0) {
    if (t->n == 2 && !eastWest) t->c2 = 0, t->pc2 = nullptr;
    else if (t->n == 1 || t->n == 2) t->c1 = 0, t->pc1 = nullptr;
    return 0;
  }
  ControlNode *src = outputOf(CtrlNodeAt(source));
  if (!src) return 0;
  if (t->n == 3) return CtrlCollectInputs ? collectInput(t, src) : 0;
  if (t->n == 1) {
    if (feed(t->c1, t->pc1, src, "Input signal already defined. Try running a building check to correct this.\n"))
      return 1;
    // The input of a super node is repeated on its input sub-node, so that the network inside sees
    // the same source as the node outside.
    if (t->kind == CTRL_SUP && t->data)
      if (ControlNode *in = static_cast<CtrlSup *>(t->data)->inNode) in->c1 = src->nr, in->pc1 = src;
    return 0;
  }
  if (t->n == 2)
    return eastWest ? feed(t->c1, t->pc1, src, "E-W input signal already defined. Try running a building check to correct this.\n")
                    : feed(t->c2, t->pc2, src, "N-S input signal already defined. Try running a building check to correct this.\n");
  return 0;  // a multi-input node collects its inputs only while its links are wired again
}

// Checks one cell of the current level and returns 1 on failure. It also writes: an arrow at a
// node sets that node's input, and a super node has its zone sensors bound. The cell must lie in
// the grid, with the links layer present.
int CheckActuatorLink(int row, int col) {
  const CellSet &g = SketchGrid.cur;
  Level *lev = Levels.current;
  int l = g.links(row, col);
  if (l >= ARROW_UP && l <= ARROW_LEFT) {
    // The cell the arrow points at: a 178 at (5, 8) gives (5, 9).
    int r = row + (l == ARROW_UP ? -1 : l == ARROW_DOWN ? 1 : 0), c = col + (l == ARROW_RIGHT ? 1 : l == ARROW_LEFT ? -1 : 0);
    int tl = inGrid(r, c) ? g.links(r, c) : 0;
    if (tl >= NODE_ICON && tl <= SUPER_ICON) {
      ControlNode *n = CtrlNodeAt(g.ctrls(r, c));
      // Sum, average and the like take any number of arrows.
      if (n && n->n > 2) return 0;
      // The wiring call doubles as the check: it fails when the slot already holds another source,
      // and feed then writes the message to the log.
      if (n) return SetNodeInput(n->nr, g.ctrls(row, col), l == ARROW_RIGHT || l == ARROW_LEFT);
    } else if (inGrid(r, c) && !tl && controllable(g.sketch(r, c), g.ducts(r, c))) {
      return 0;
    }
    AddCheckError(lev, row, col, "Error: There is no (or an incorrect) icon next to an actuator.");
    return 1;
  }
  if (l >= SENSOR_FIRST && l <= SENSOR_LAST) {
    int r = row + (l == 181 ? -1 : l == 183 ? 1 : 0), c = col + (l == 182 ? 1 : l == 184 ? -1 : 0);
    if (sensesCell(CtrlNodeAt(g.ctrls(row, col)), r, c, row, col)) return 0;
    // Not silent: a check that fails must say where.
    AddCheckError(lev, row, col, "You must first define the icon that is adjacent to the sensor.");
    return 1;
  }
  if (l == SUPER_ICON) {
    ControlNode *n = CtrlNodeAt(g.ctrls(row, col));
    const CtrlSup *d = n && n->kind == CTRL_SUP ? static_cast<const CtrlSup *>(n->data) : nullptr;
    int32_t z = g.zones(row, col);
    // Only a super node flagged as having sensors and standing in a defined zone or the ambient
    // (-1) goes on; the others pass with nothing changed.
    if (!d || !d->se || !(d->se->f & SE_HAS_SENSORS) || !(z >= 1 || z == -1)) return 0;
    Zone *zone = z == -1 ? &AmbientZone : ListedItem(ZnLst, z);
    for (int32_t k = 1; zone && d->sub && k <= d->sub.hi; k++) {
      ControlNode *s = d->sub[k];
      if (!s || s->kind != CTRL_SNS || !s->data) continue;
      CtrlSns *sd = static_cast<CtrlSns *>(s->data);
      // Sub-sensors of other types keep their item; those of zone type take the zone in which the
      // super node's icon stands, number and pointer together.
      if (sd->type != SNS_ZONE) continue;
      sd->item = z;
      sd->target = zone;
    }
  }
  return 0;
}

// Walks the icon lists of all levels rather than the grid, and goes on after an error so that each
// bad node is reported at its own cell. The inputs must have been wired beforehand, since only the
// stored numbers are counted.
int CheckControlInputs(void) {
  int result = 0;
  for (Level *lev = LevFirst; lev; lev = lev->next)
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      if ((ic->kind != NODE_ICON && ic->kind != SUPER_ICON) || ic->nr <= 0) continue;
      ControlNode *n = ListedItem(CtLst, ic->nr);
      if (!n || n->n > 2) continue;
      // A node with n = 2, c1 = 5 and c2 = 0 has one input set, and 1 differs from 2, so it is
      // reported. Nodes with n above 2 were skipped because their inputs are in a list.
      int set = (n->c1 != 0) + (n->c2 != 0);
      if (n->n != set) {
        AddCheckError(lev, ic->row, ic->col, "Error: Control has incorrect number of inputs.");
        result = 1;
      }
      const CtrlSup *d = n->kind == CTRL_SUP ? static_cast<const CtrlSup *>(n->data) : nullptr;
      for (int32_t k = 1; d && d->sub && k <= d->sub.hi; k++) {
        const ControlNode *s = d->sub[k];
        if (s && s->kind == CTRL_SPH && s->c1 == 0) {
          AddCheckError(lev, ic->row, ic->col, "Error: Super node has undefined phantom sub-nodes.");
          result = 1;
        }
      }
    }
  return result;
}

/* ---- wiring the drawn links ---- */

namespace {

int stepRow(int dir) { return dir == CTRL_UP ? -1 : dir == CTRL_DOWN ? 1 : 0; }
int stepCol(int dir) { return dir == CTRL_RIGHT ? 1 : dir == CTRL_LEFT ? -1 : 0; }
// Expects exactly one direction; whatever is not up, down or right is taken as left.
int opposite(int dir) { return dir == CTRL_UP ? CTRL_DOWN : dir == CTRL_DOWN ? CTRL_UP : dir == CTRL_RIGHT ? CTRL_LEFT : CTRL_RIGHT; }

/* The arrow piece that points from a neighbour on side into a cell: above 179, right 180,
 * below 177, left 178. */
int arrowFrom(int side) {
  return side == CTRL_UP ? ARROW_DOWN : side == CTRL_RIGHT ? ARROW_LEFT : side == CTRL_DOWN ? ARROW_UP : ARROW_RIGHT;
}

/* The node a source number of the current list stands for (a super node: its output copy). */
ControlNode *sourceNode(int32_t nr) { return nr > 0 ? outputOf(CtrlNodeAt(nr)) : nullptr; }

template <class T> T *slotOf(PrjList<T> &l, int32_t n) {
  // Tests both the list's count and the vector's upper bound, so an unloaded list, number 0 and a
  // number past the end all give null.
  return l.vec && n >= 1 && n <= l.count && n <= l.vec.hi ? l.vec[n] : nullptr;
}

/* The control reference of the item in cell (r, c), or null when the cell holds no defined
 * controllable item (number 0, an empty slot, an AHS without its pr# path). */
ControlNode **itemReference(int r, int c, bool *controllable) {
  const CellSet &g = SketchGrid.cur;
  int k = g.sketch(r, c), dk = g.ducts(r, c);
  int32_t n = g.paths(r, c);
  *controllable = true;
  // The duct layer is looked at before the sketch layer, so a duct or junction wins when both hold
  // an icon. A null result with the flag left true means the right kind of icon that is still
  // undefined.
  if (dk >= IK_SEGMENT_UP && dk <= IK_SEGMENT_LEFT) {
    DuctSegment *d = slotOf(DctLst, n);
    return d ? &d->ctrl : nullptr;
  }
  if (dk >= 158 && dk <= 164) {
    Junction *j = slotOf(JctLst, n);
    return j ? &j->ctrl : nullptr;
  }
  if (k == IK_ZONE || k == IK_PHANTOM) {
    Zone *z = slotOf(ZnLst, n);
    return z ? &z->ctrl : nullptr;
  }
  if (k == IK_AHS) {
    SimpleAhs *a = slotOf(AhsLst, n);
    // An AHS has its control reference on its pr path, so wiring one changes the FlowPath and not
    // the SimpleAhs.
    FlowPath *p = a ? slotOf(PthLst, a->pr) : nullptr;
    return p ? &p->ctrl : nullptr;
  }
  if ((k >= 23 && k <= 25) || (k >= 27 && k <= 31) || k == IK_SUPPLY || k == IK_RETURN) {
    FlowPath *p = slotOf(PthLst, n);
    return p ? &p->ctrl : nullptr;
  }
  if (k == IK_SOURCE) {
    SourceSink *x = slotOf(CssLst, n);
    return x ? &x->ctrl : nullptr;
  }
  *controllable = false;
  return nullptr;
}

}  // namespace

/* Set while a loaded level is wired: a wrong drawing read from a file is the building
 * check's to report (at its cell), not a box at every level change. */
static int wiringLoaded;

static void notAdjacent(void) {
  if (!wiringLoaded) errorReport(ERROR_SEV, __FILE__, __LINE__, " Actuator is not adjacent to controlable icon", "");
}

// (row, col) is the cell being driven and side is where the arrow lies as seen from it: a 178 at
// (5, 8) drives (5, 9) with side CTRL_LEFT. Side 0 tries all four neighbours and connects each
// arrow found pointing in.
void ConnectActuator(int side, int row, int col) {
  if (!inGrid(row, col)) return;
  CellSet &g = SketchGrid.cur;
  if (side == 0) {
    for (int s : {CTRL_UP, CTRL_RIGHT, CTRL_DOWN, CTRL_LEFT}) {
      int r = row + stepRow(s), c = col + stepCol(s);
      if (inGrid(r, c) && g.links(r, c) == arrowFrom(s)) ConnectActuator(s, row, col);
    }
    return;
  }
  int r = row + stepRow(side), c = col + stepCol(side);
  // The source is read from the arrow's own cell, so WalkLink has to store the number there first.
  // An arrow without a positive number yields 0, which clears the input or reference instead of
  // setting it.
  int32_t source = inGrid(r, c) && g.ctrls(r, c) > 0 ? g.ctrls(r, c) : 0;
  int l = g.links(row, col);
  if (l >= NODE_ICON && l <= 189) {
    if (g.ctrls(row, col) > 0) SetNodeInput(g.ctrls(row, col), source, side == CTRL_RIGHT || side == CTRL_LEFT);
    return;
  }
  if (l) {
    notAdjacent();
    return;
  }
  bool controllableCell = false;
  ControlNode **ref = itemReference(row, col, &controllableCell);
  // A source of 0 gives null here and so removes the reference. A controllable icon that is
  // undefined gets neither a reference nor a message.
  if (ref) *ref = sourceNode(source);
  else if (!controllableCell) notAdjacent();
}

// True when the node at (tr, tc) has no number and no link but the one through (fr, fc) touches
// it. That cell is left out of the search, as its piece would otherwise count as another link.
bool LoneUndefinedNode(int tr, int tc, int fr, int fc) {
  const CellSet &g = SketchGrid.cur;
  if (!inGrid(tr, tc)) return false;
  int tk = g.links(tr, tc);
  if (tk < NODE_ICON || tk > 188 || g.ctrls(tr, tc) != 0) return false;
  // Indexed by the direction bit (1 up, 2 right, 4 down, 8 left), it gives the piece that begins a
  // link leaving on that side; arrowFrom covers links that arrive.
  static const int leave[] = {0, 169, 170, 0, 171, 0, 0, 0, 168};
  for (int s : {CTRL_UP, CTRL_RIGHT, CTRL_DOWN, CTRL_LEFT}) {
    int nr = tr + stepRow(s), nc = tc + stepCol(s);
    if (!inGrid(nr, nc) || (nr == fr && nc == fc)) continue;
    int nk = g.links(nr, nc);
    if (nk == leave[s] || nk == arrowFrom(s)) return false;
  }
  return true;
}

// Follows a link from the cell next to (row, col) until an arrow, a break or the grid's edge. A
// number of 0 or more is stored along the link and connected at its arrow; a negative one only
// colours the cells for marking and changes no wiring.
void WalkLink(int dir, int row, int col, int32_t number) {
  CellSet &g = SketchGrid.cur;
  int r = row, c = col, d = dir;
  // A ring of pieces read from a file would go round for ever: one pass over the grid at most.
  for (size_t steps = 0; steps < SketchGrid.cells; steps++) {
    int pr = r, pc = c;
    r += stepRow(d);
    c += stepCol(d);
    if (!inGrid(r, c)) return;
    int k = g.links(r, c);
    bool piece = k >= 168 && k <= ARROW_LEFT;
    if (number >= 0) {
      // Two links share a crossing, so it gets no number: whichever link was walked last would
      // overwrite the other's.
      if (piece && k != 176) g.ctrls(r, c) = number;
      if (piece) SketchGrid.scolors(r, c) = PAL_BACKGROUND;
    } else if (piece || (k >= SENSOR_FIRST && k <= SENSOR_LAST)) {
      SketchGrid.scolors(r, c) = PAL_DRAW_LINE;
    } else if (LoneUndefinedNode(r, c, pr, pc)) {
      // An undefined node at the link's start that only this link touches goes with it.
      SketchGrid.scolors(r, c) = PAL_DRAW_LINE;
    }
    if (k >= ARROW_UP && k <= ARROW_LEFT) {
      int side = IconKindFlags[k] & ICON_DIRECTIONS;  // the side the link arrives from
      // The driven cell lies opposite the side of arrival. For an arrow at (5, 8) reached from the
      // left, the column step is -1, and 8 - (-1) gives column 9.
      int tr = r - stepRow(side), tc = c - stepCol(side);
      if (number >= 0) ConnectActuator(side, tr, tc);
      else if (LoneUndefinedNode(tr, tc, r, c)) SketchGrid.scolors(tr, tc) = PAL_DRAW_LINE;
      return;
    }
    if (k == 176) continue;  // straight on through a crossing
    int conn = k >= 168 && k <= 175 ? IconKindFlags[k] & ICON_DIRECTIONS : 0;
    int entry = opposite(d);
    // The piece must be open towards the cell just left, or the link is broken here. The warning
    // is kept for numbered walks outside level loading that do not end at a sensor or node.
    if (!(conn & entry)) {
      if (number >= 0 && !wiringLoaded && !(k >= SENSOR_FIRST && k <= 189)) ShowMessage(WARNING, "Not at actuator", "");
      return;
    }
    // Dropping the entry side leaves the exit. A corner open up and right has bits 1 and 2;
    // entered from above, 3 without 1 leaves 2, so the walk turns right.
    d = conn & ~entry;
  }
}

void WireFromNode(int row, int col, int32_t number) {
  const CellSet &g = SketchGrid.cur;
  int l = g.links(row, col);
  if (l >= SENSOR_FIRST && l <= SENSOR_LAST) {
    // A sensor's link leaves on the side opposite the item it senses: 181 looks up, so its link
    // starts downwards.
    static const int away[] = {CTRL_DOWN, CTRL_LEFT, CTRL_UP, CTRL_RIGHT};
    WalkLink(away[l - SENSOR_FIRST], row, col, number);
    return;
  }
  if (l < NODE_ICON || l > 189) return;
  static const struct {
    int dir, first;
  } leaving[] = {{CTRL_UP, 169}, {CTRL_RIGHT, 170}, {CTRL_DOWN, 171}, {CTRL_LEFT, 168}};
  // One node may feed several links. A side is walked only when its neighbour is the piece that
  // begins a link there, which keeps arriving links from being followed backwards.
  for (const auto &w : leaving) {
    int r = row + stepRow(w.dir), c = col + stepCol(w.dir);
    if (inGrid(r, c) && g.links(r, c) == w.first) WalkLink(w.dir, row, col, number);
  }
}

// Wires the current level from its drawing by walking the links of each numbered sensor and node.
// Earlier inputs are not cleared here, and nodes with n == 3 gain inputs only while
// CtrlCollectInputs is set.
void LinkAllCtrlIcons(void) {
  const CellSet &g = SketchGrid.cur;
  if (!g.links) return;
  wiringLoaded = 1;
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      int l = g.links(r, c);
      int32_t n = g.ctrls(r, c);
      if (l <= ARROW_LEFT || n <= 0) continue;
      if (l == SUPER_ICON) {
        ControlNode *s = CtrlNodeAt(n), *out = outputOf(s);
        // The links of a super node carry the number of its output sub-node, so the items they
        // reach refer to the signal that leaves the super node.
        WireFromNode(r, c, out && out != s ? out->nr : n);
      } else {
        WireFromNode(r, c, n);
      }
    }
  wiringLoaded = 0;
}

/* ---- the building check's services ---- */

static void clearInputs(ControlNode *n) {
  n->c1 = n->c2 = 0;
  n->pc1 = n->pc2 = nullptr;
  // These kinds hold their inputs in a CtrlSum list. The vector is kept for reuse, but its slots
  // are nulled along with the count, so no old pointer remains.
  if (n->kind >= 23 && n->kind <= 26 && n->data) {
    CtrlSum *d = static_cast<CtrlSum *>(n->data);
    d->m = 0;
    for (int32_t k = 0; d->pc && k <= d->pc.hi; k++) d->pc[k] = nullptr;
  }
}

template <class T> static void clearRefs(PrjList<T> &l) {
  for (int32_t i = 1; l.vec && i <= l.count && i <= l.vec.hi; i++)
    if (T *x = l.vec[i]) x->ctrl = nullptr;
}

// AhsLst needs no pass of its own because an AHS is controlled through its path. CTRL_SPH nodes
// keep their inputs here, whereas ResetCtrlInputs clears nodes of every kind in the vector it is
// given.
void ClearCtrlRefs(void) {
  clearRefs(ZnLst);
  clearRefs(PthLst);
  clearRefs(JctLst);
  clearRefs(DctLst);
  clearRefs(CssLst);
  for (int32_t i = 1; CtLst.vec && i <= CtLst.count && i <= CtLst.vec.hi; i++)
    if (ControlNode *n = CtLst.vec[i]; n && n->kind != CTRL_SPH) clearInputs(n);
}

void ResetCtrlInputs(IdxVec<ControlNode *> &nodes, int32_t count) {
  for (int32_t i = 1; nodes && i <= count && i <= nodes.hi; i++)
    if (ControlNode *n = nodes[i]) clearInputs(n);
}

void UnbindSensors(int type, int32_t number) {
  // Stops 0 and -1 from matching, so unbound sensors and those on the ambient are left alone.
  if (number <= 0) return;
  for (int32_t i = 1; CtLst.vec && i <= CtLst.count && i <= CtLst.vec.hi; i++) {
    ControlNode *n = CtLst.vec[i];
    if (!n || n->kind != CTRL_SNS || !n->data) continue;
    CtrlSns *d = static_cast<CtrlSns *>(n->data);
    // Terminal sensors store a junction number too, so unbinding junction 7 also releases a
    // terminal sensor with item 7. The project is marked modified only if a sensor was released.
    bool same = d->type == type || (type == SNS_JUNCTION && d->type == SNS_TERMINAL);
    if (!same || d->item != number) continue;
    d->item = 0;
    d->target = nullptr;
    ProjectModified = 1;
  }
}
