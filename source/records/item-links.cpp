// item-links: the ties of paths, duct segments and junctions to the cells around them.
#include "item-links.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "error-trap.h"
#include "levels.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"

template <class T> static T *listed(PrjList<T> &l, int32_t n) {
  return l.vec && n >= 1 && n <= l.vec.hi ? l.vec[n] : nullptr;
}

static bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

Zone *ZoneOfNumber(int32_t z) {
  if (z == -1) return &AmbientZone;
  return z < 1 ? nullptr : listed(ZnLst, z);
}

Zone *RoomOfCell(int row, int col) {
  const CellSet &s = SketchGrid.cur;
  if (!s.zones || !inGrid(row, col)) return nullptr;
  const int32_t z = s.zones(row, col);
  return z < 1 ? nullptr : ZoneOfNumber(z);
}

static Zone *zoneAt(const CellSet &s, int r, int c) {
  if (!s.zones || !inGrid(r, c)) return nullptr;
  return ZoneOfNumber(s.zones(r, c));
}

int SetPathZones(FlowPath *p, int row, int col) {
  const CellSet &s = SketchGrid.cur, &b = SketchGrid.below;
  Zone *from = nullptr, *to = nullptr;
  switch (p->dir) {
  case 1: from = zoneAt(s, row + 1, col), to = zoneAt(s, row - 1, col); break;
  case 2: from = zoneAt(s, row, col - 1), to = zoneAt(s, row, col + 1); break;
  case 3: from = Levels.below ? zoneAt(b, row, col) : nullptr, to = zoneAt(s, row, col); break;
  case 4: from = zoneAt(s, row - 1, col), to = zoneAt(s, row + 1, col); break;
  case 5: from = zoneAt(s, row, col + 1), to = zoneAt(s, row, col - 1); break;
  case 6: from = zoneAt(s, row, col), to = Levels.below ? zoneAt(b, row, col) : nullptr; break;
  default: break;
  }
  if (PathZonesFault(from, to)) {
    if (PathZonesFault(p->from, p->to)) p->from = p->to = nullptr;
    return 1;
  }
  p->from = from;
  p->to = to;
  return 0;
}

int PathDirectionAt(int row, int col) {
  const CellSet &s = SketchGrid.cur;
  if (!s.walls || !inGrid(row, col)) return 0;
  auto zone = [&](int r, int c) { return inGrid(r, c) ? s.zones(r, c) : 0; };
  int w = s.walls(row, col);
  if (w == IK_WALL_H) return zone(row - 1, col) == -1 ? 4 : 1;
  if (w == IK_WALL_V) return zone(row, col + 1) == -1 ? 5 : 2;
  return zone(row, col) == -1 ? 6 : 3;
}

void SetPathIconKind(FlowPath *p) {
  enum { FAN_FIRST = 21, FAN_LAST = 23 };
  static const uint8_t fanIcon[7] = {0, 30, 28, 30, 31, 29, 31};
  if (!p->elem || p->elem->kind < FAN_FIRST || p->elem->kind > FAN_LAST) return;
  if (p->dir >= 1 && p->dir <= 6) p->icn = fanIcon[p->dir];
  p->elem->icon = p->icn;
}

/* The direction code of the flow from the duct that joins the cell from the first of the
 * sides tried (DIR_UP .. DIR_LEFT) that one joins from: from above 4, from the right 5,
 * from below 1, from the left 2; 0 when none does. A line that passes the cell by, or turns
 * away before it, joins it from no side. */
template <size_t N> static int joinedFrom(int row, int col, const int (&sides)[N]) {
  static const int code[4] = {4, 5, 1, 2};
  for (int d : sides)
    if (DuctJoinsFrom(row, col, d)) return code[d];
  return 0;
}

int JunctionDirection(int icon, int row, int col) {
  static const int sides[] = {DIR_UP, DIR_RIGHT, DIR_DOWN};
  if (icon == 162) {
    int dir = joinedFrom(row, col, sides);
    return dir ? dir : 2;
  }
  if (icon == 163) return 6;
  if (icon == 164) return 3;
  return 0;
}

int CheckedTerminalDirection(int icon, int row, int col, int held) {
  static const int sides[] = {DIR_UP, DIR_DOWN, DIR_RIGHT, DIR_LEFT};
  if (icon == 162) {
    int dir = joinedFrom(row, col, sides);
    return dir ? dir : held;
  }
  if (icon == 163) return 6;
  if (icon == 164) return 3;
  return held;
}

static Junction *junctionAt(const CellSet &s, int r, int c) {
  if (!s.paths || !inGrid(r, c) || !IconHas(s.ducts(r, c), ICON_JUNCTION)) return nullptr;
  return listed(JctLst, s.paths(r, c));
}

bool DuctBetweenLevels(const DuctSegment *d) { return d->dir == 3 || d->dir == 6; }

/* The junction or terminal that ends the line of segment n leaving (row, col) in direction
 * dir, the line's cells numbered n on the way; null for an open end (the line runs off the
 * grid, into an empty cell or a piece that does not join on, or to an undefined icon). */
static Junction *lineEndJunction(int32_t n, int row, int col, int dir) {
  CellSet &s = SketchGrid.cur;
  TraceDuct(dir, s.ducts, s.paths, row, col, n);
  int r, c;
  return DuctLineEnd(row, col, dir, &r, &c) ? junctionAt(s, r, c) : nullptr;
}

/* The ends the drawing gives segment d standing at (row, col), by its direction code; codes
 * 1, 2, 4 and 5 put the segment icon into the cell and number the line.
 * False for a code outside 1..6. */
static bool drawnEnds(DuctSegment *d, int row, int col, Junction **from, Junction **to) {
  CellSet &s = SketchGrid.cur;
  // Per code: the segment icon, the trace toward the from-end, toward the to-end.
  static const struct {
    int icon, fromDir, toDir;
  } line[] = {{IK_SEGMENT_UP, DIR_DOWN, DIR_UP},
              {IK_SEGMENT_RIGHT, DIR_LEFT, DIR_RIGHT},
              {0, 0, 0},
              {IK_SEGMENT_DOWN, DIR_UP, DIR_DOWN},
              {IK_SEGMENT_LEFT, DIR_RIGHT, DIR_LEFT}};
  *from = *to = nullptr;
  if (DuctBetweenLevels(d)) {
    Junction *here = junctionAt(s, row, col);
    Junction *below = Levels.below ? junctionAt(SketchGrid.below, row, col) : nullptr;
    *from = d->dir == 3 ? below : here;
    *to = d->dir == 3 ? here : below;
    return true;
  }
  if (d->dir < 1 || d->dir > 5) return false;
  const auto &l = line[d->dir - 1];
  s.ducts(row, col) = (uint8_t)l.icon;
  s.paths(row, col) = d->nr;
  *from = lineEndJunction(d->nr, row, col, l.fromDir);
  *to = lineEndJunction(d->nr, row, col, l.toDir);
  return true;
}

Junction *SetDuctIcon(int32_t n, int row, int col) {
  DuctSegment *d = listed(DctLst, n);
  CellSet &s = SketchGrid.cur;
  if (!d || !s.ducts || !inGrid(row, col)) return nullptr;
  Junction *from, *to;
  drawnEnds(d, row, col, &from, &to);
  d->from = from;
  d->to = to;
  return to ? to : from;
}

/* A junction record that is still in the list (not freed since the segment took it). */
static bool listedJunction(const Junction *j) { return j && listed(JctLst, j->nr) == j; }

static void nameJunction(std::string &text, const Junction *j) {
  text += j->t ? "terminal " : "junction ";
  text += std::to_string(j->nr);
}

int RelinkDuctSegment(int32_t n, int row, int col) {
  DuctSegment *d = listed(DctLst, n);
  if (!d || !SketchGrid.cur.ducts || !inGrid(row, col)) return 0;
  Junction *drawn[2];
  if (!drawnEnds(d, row, col, &drawn[0], &drawn[1])) return 0;
  Junction **held[2] = {&d->from, &d->to};
  std::string shown, kept;
  for (int k = 0; k < 2; k++) {
    if (!listedJunction(*held[k])) *held[k] = drawn[k];  // a new or pasted segment takes its ends
    else if (!drawn[k] || drawn[k] == *held[k]) continue;  // an open end says nowhere else
    else {
      if (!shown.empty()) shown += " and ", kept += " and ";
      nameJunction(shown, drawn[k]);
      nameJunction(kept, *held[k]);
    }
  }
  if (shown.empty()) return 0;
  char where[120];
  snprintf(where, sizeof where, "Duct segment %d (level %s, row %d, column %d): the drawing ends it at ", (int)n,
           Levels.current ? Levels.current->name : "", row, col);
  ShowMessage(NOTE, where, shown.c_str(), ", not at ", kept.c_str(), "; the segment keeps the ends it had.", "");
  return 1;
}

/* The first segment with an end at junction j. */
static DuctSegment *endingAt(const Junction *j) {
  for (int32_t i = 1; i <= DctLst.count; i++) {
    DuctSegment *d = listed(DctLst, i);
    if (d && (d->from == j || d->to == j)) return d;
  }
  return nullptr;
}

void RelinkJunction(int32_t n, int row, int col) {
  Junction *j = listed(JctLst, n);
  const CellSet &s = SketchGrid.cur;
  if (!j || !s.zones || !inGrid(row, col)) return;
  int32_t z = s.zones(row, col);
  if (z == -1) {
    j->zone = &AmbientZone;
    if (j->t == 1) j->t = 3;
  } else if (z < 1) {
    j->zone = nullptr;
  } else {
    j->zone = listed(ZnLst, z);
    // Wind acts only on a terminal in the ambient.
    j->term.wpf = nullptr;
    j->term.wPset = 0.0f;
    j->term.wPmod = 0.0f;
    j->term.wazm = -1.0f;
    if (j->t == 3) j->t = 1;
  }
  if (j->dct) {
    if (DuctBetweenLevels(j->dct)) {
      RelinkDuctSegment(j->dct->nr, row, col);
    } else if (j->dct->from != j && j->dct->to != j) {
      // A terminal's segment along its line (tied from the segment's own icon before) must
      // end at it: a pasted terminal still names the source level's segment.
      j->dct = endingAt(j);
    }
  }
  if (j->t) {
    // The terminal's duct area is its duct's flow area (its own segment, else the first one
    // that ends at it), so it follows a duct that was moved, pasted or changed.
    const DuctSegment *d = j->dct ? j->dct : endingAt(j);
    float area = d ? DuctFlowArea(d) : 0.0f;
    j->term.Ad = area > 0.0f ? area : 0.0314f;  // m2, the default terminal
  }
}

float DuctFlowArea(const DuctSegment *d) {
  const FlowElement *e = d->elem;
  if (!e || e->kind < AFE_DCT_DWC || e->kind > AFE_DCT_PSQ || !e->data) return 0.0f;
  if (e->kind == AFE_DCT_PLR) return afeData(e)->v[AFE_DPLR_AREA];
  const DuctTrailer *t = afeDuctTrailer(e);
  return t ? t->area : 0.0f;
}
