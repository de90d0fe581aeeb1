// ctrl-links: the control layer's checks and the node input service.
#include "ctrl-links.h"

#include <cstdio>

#include "building-check.h"
#include "error-trap.h"
#include "find-item.h"
#include "levels.h"
#include "prj-read.h"
#include "sketch-grid.h"
#include "sketch-icons.h"

namespace {

// Checks the control layer of the sketch and wires its nodes as it goes. CheckActuatorLink takes
// one cell of the current level: an arrow into a node of one or two inputs is stored through
// SetNodeInput, a sensor is compared with its neighbour, and a super node writes its zone into its
// zone sensors. CheckControlInputs counts the inputs stored in the nodes, so the arrows must have
// been wired before it runs. Both share CtLst, where a node's number and pointer are set as a
// pair.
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
  // Null and ordinary nodes come back unchanged, and so does a super node without an outNode, so
  // callers still have to test for null.
  if (!n || n->kind != CTRL_SUP || !n->data) return n;
  ControlNode *out = static_cast<CtrlSup *>(n->data)->outNode;
  return out ? out : n;
}

/* One input slot set to src unless it holds another node. */
int feed(int32_t &c, ControlNode *&pc, ControlNode *src, const char *conflict) {
  // Sources are compared by pointer, so feeding the same node again succeeds and the check can be
  // repeated; only a different node is refused, and the first one stays.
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
  // A neighbour outside the grid reads as 0 on every layer, so it is treated like an empty cell
  // instead of being indexed.
  int k = inGrid(r, c) ? g.sketch(r, c) : 0, dk = inGrid(r, c) ? g.ducts(r, c) : 0;
  int32_t n = inGrid(r, c) ? g.paths(r, c) : 0;
  if (k == IK_ZONE || k == IK_PHANTOM) return d->type == SNS_ZONE && d->item == n;
  if (k == IK_AMBIENT) return d->type == SNS_ZONE && d->item == -1;
  if (IconHas(k, ICON_PATH) && k != IK_AHS) return d->type == SNS_PATH && d->item == n;
  if (k == IK_AHS) {
    const SimpleAhs *a = ListedItem(AhsLst, n);
    // This cell holds the number of the air handling system, while the sensor holds the system's
    // pr: if entry 2 has pr 7, only a sensor with item 7 matches.
    return d->type == SNS_PATH && a && d->item == a->pr;
  }
  if (k == IK_OCCUPANT) return d->type == SNS_EXPOSURE && d->item == n;
  if (!k && dk >= IK_SEGMENT_UP && dk <= IK_SEGMENT_LEFT) return d->type == SNS_DUCT && d->item == n;
  if (!k && IconHas(dk, ICON_JUNCTION)) return (d->type == SNS_JUNCTION || d->type == SNS_TERMINAL) && d->item == n;
  // Any other icon on either layer is not something a sensor can sense; only a cell empty on both
  // goes on to the zone test.
  if (k || dk) return false;
  // Nothing beside it: the air of the zone (or the ambient) the sensor stands in.
  int32_t z = g.zones(sr, sc);
  return d->type == SNS_ZONE && d->item == (z == -1 ? -1 : z);
}

bool controllable(int k, int dk) {
  return k == IK_ZONE || k == IK_PHANTOM || (k >= 23 && k <= 25) || (k >= 27 && k <= 31) ||
         (k >= IK_SUPPLY && k <= IK_AHS) || k == IK_SOURCE || (dk >= IK_SEGMENT_UP && dk <= 164);
}

}  // namespace

int SetNodeInput(int32_t target, int32_t source, int eastWest) {
  ControlNode *t = ListedItem(CtLst, target);
  if (!t) return 0;
  if (source == 0) {
    // A two-input node clears c1 for east-west and c2 otherwise; a one-input node clears c1
    // whatever the direction, and nodes with more inputs are left alone.
    if (t->n == 2 && !eastWest) t->c2 = 0, t->pc2 = nullptr;
    else if (t->n == 1 || t->n == 2) t->c1 = 0, t->pc1 = nullptr;
    return 0;
  }
  ControlNode *src = outputOf(ListedItem(CtLst, source));
  if (!src) return 0;
  if (t->n == 1) {
    if (feed(t->c1, t->pc1, src, "Input signal already defined. Try running a building check to correct this.\n"))
      return 1;
    // A super node also passes its input to its inNode, so the network inside it sees the same
    // source.
    if (t->kind == CTRL_SUP && t->data)
      if (ControlNode *in = static_cast<CtrlSup *>(t->data)->inNode) in->c1 = src->nr, in->pc1 = src;
    return 0;
  }
  if (t->n == 2)
    return eastWest ? feed(t->c1, t->pc1, src, "E-W input signal already defined. Try running a building check to correct this.\n")
                    : feed(t->c2, t->pc2, src, "N-S input signal already defined. Try running a building check to correct this.\n");
  return 0;  // a multi-input node collects its inputs only while its links are wired again
}

int CheckActuatorLink(int row, int col) {
  const CellSet &g = SketchGrid.cur;
  Level *lev = Levels.current;
  int l = g.links(row, col);
  if (l >= ARROW_UP && l <= ARROW_LEFT) {
    // One step in the arrow's direction: a right arrow at (5, 8) looks at (5, 9), an up arrow at
    // (4, 8).
    int r = row + (l == ARROW_UP ? -1 : l == ARROW_DOWN ? 1 : 0), c = col + (l == ARROW_RIGHT ? 1 : l == ARROW_LEFT ? -1 : 0);
    int tl = inGrid(r, c) ? g.links(r, c) : 0;
    if (tl >= NODE_ICON && tl <= SUPER_ICON) {
      ControlNode *n = ListedItem(CtLst, g.ctrls(r, c));
      // Sum, average and the like take any number of arrows.
      if (n && n->n > 2) return 0;
      // Left and right arrows feed c1 of a two-input node, up and down arrows c2. A cell number of
      // 0 makes this call clear the input.
      if (n) return SetNodeInput(n->nr, g.ctrls(row, col), l == ARROW_RIGHT || l == ARROW_LEFT);
    } else if (inGrid(r, c) && !tl && controllable(g.sketch(r, c), g.ducts(r, c))) {
      return 0;
    }
    // Also reached when a node icon's number finds no entry in CtLst, or when the arrow points off
    // the grid.
    AddCheckError(lev, row, col, "Error: There is no (or an incorrect) icon next to an actuator.");
    return 1;
  }
  if (l >= SENSOR_FIRST && l <= SENSOR_LAST) {
    int r = row + (l == 181 ? -1 : l == 183 ? 1 : 0), c = col + (l == 182 ? 1 : l == 184 ? -1 : 0);
    if (sensesCell(ListedItem(CtLst, g.ctrls(row, col)), r, c, row, col)) return 0;
    // Not silent: a check that fails must say where.
    AddCheckError(lev, row, col, "Error: The sensor does not sense the item next to it.");
    return 1;
  }
  if (l == SUPER_ICON) {
    ControlNode *n = ListedItem(CtLst, g.ctrls(row, col));
    const CtrlSup *d = n && n->kind == CTRL_SUP ? static_cast<const CtrlSup *>(n->data) : nullptr;
    int32_t z = g.zones(row, col);
    // A super node without sensors, or one standing where the zone number is 0, has nothing to
    // bind and is not an error.
    if (!d || !d->se || !(d->se->f & SE_HAS_SENSORS) || !(z >= 1 || z == -1)) return 0;
    Zone *zone = z == -1 ? &AmbientZone : ListedItem(ZnLst, z);
    for (int32_t k = 1; zone && d->sub && k <= d->sub.hi; k++) {
      ControlNode *s = d->sub[k];
      if (!s || s->kind != CTRL_SNS || !s->data) continue;
      CtrlSns *sd = static_cast<CtrlSns *>(s->data);
      if (sd->type != SNS_ZONE) continue;
      // Number and pointer change together, and each check writes them again, so the sensors
      // follow the zone now around the super node.
      sd->item = z;
      sd->target = zone;
    }
  }
  return 0;
}

int CheckControlInputs(void) {
  int result = 0;
  for (Level *lev = LevFirst; lev; lev = lev->next)
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      if ((ic->kind != NODE_ICON && ic->kind != SUPER_ICON) || ic->nr <= 0) continue;
      ControlNode *n = ListedItem(CtLst, ic->nr);
      if (!n || n->n > 2) continue;
      // Counts the inputs in use: a two-input node with only c1 set gives 1 against n = 2 and is
      // reported.
      int set = (n->c1 != 0) + (n->c2 != 0);
      if (n->n != set) {
        AddCheckError(lev, ic->row, ic->col, "Error: Control has incorrect number of inputs.");
        result = 1;
      }
      const CtrlSup *d = n->kind == CTRL_SUP ? static_cast<const CtrlSup *>(n->data) : nullptr;
      // Sub-nodes are numbered from 1 to hi inclusive. Each unbound phantom adds its own entry,
      // all at the super node's icon.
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
