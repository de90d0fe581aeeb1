// duct-color: the fan list and the colouring walk of "Duct System Coloring".
#include "duct-color.h"

#include <algorithm>
#include <cstdio>

#include "error-trap.h"
#include "item-links.h"
#include "levels.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"

// Lists the fans of the building and colours the duct network one fan serves. SetDuctSystemColors
// colours the fan, clears the walk flags and starts ColorDuctSystemFrom at the fan's two ends; the
// walk is depth first over an index of the segments at each junction, with its own stack instead
// of recursion. A junction is coloured on entry and can get its old colour back if nothing was
// reached through it, while a segment is coloured after the junction beyond it has succeeded. The
// flags outlive a walk, so the inlet and outlet walks of one fan share them.
DuctColorOptions DuctColoring;

namespace {

/* The walk flags, one per junction number. */
std::vector<uint8_t> walked;

template <class T> T *slot(PrjList<T> &l, int32_t n) { return l.vec && n >= 1 && n <= l.vec.hi ? l.vec[n] : nullptr; }

bool isTerminal(const Junction *j) { return j->icon >= 162 && j->icon <= 164; }
bool flagged(const Junction *j) { return j->nr >= 0 && (size_t)j->nr < walked.size() && walked[(size_t)j->nr]; }
void flag(const Junction *j) {
  if (j->nr < 0) return;
  if ((size_t)j->nr >= walked.size()) walked.resize((size_t)j->nr + 1, 0);
  walked[(size_t)j->nr] = 1;
}

/* The segments ending at each junction, in number order (the order the walk visits them). */
struct Ends {
  std::vector<std::vector<int32_t>> at;
  // Keeps the numbers sorted and free of duplicates, so adding a repaired segment again changes
  // nothing if it is already there.
  void add(const Junction *j, int32_t n) {
    if (!j || j->nr < 0) return;
    if ((size_t)j->nr >= at.size()) at.resize((size_t)j->nr + 1);
    std::vector<int32_t> &v = at[(size_t)j->nr];
    auto it = std::lower_bound(v.begin(), v.end(), n);
    if (it == v.end() || *it != n) v.insert(it, n);
  }
  const std::vector<int32_t> *of(const Junction *j) const {
    return j->nr >= 0 && (size_t)j->nr < at.size() ? &at[(size_t)j->nr] : nullptr;
  }
};

Ends buildEnds(void) {
  Ends e;
  for (int32_t i = 1; i <= DctLst.count; i++)
    if (const DuctSegment *d = slot(DctLst, i)) {
      e.add(d->from, i);
      if (d->to != d->from) e.add(d->to, i);
    }
  return e;
}

/* Segment d's icon on level l tied again; true when both ends are known after. */
bool repairEnds(DuctSegment *d, Level *l) {
  int row, col;
  // Without an icon on the level nothing can be tied, and the ends are reported as they are.
  if (!FindDuctEndIcon(d->nr, l, &row, &col)) return d->from && d->to;
  Level *was = Levels.current;
  if (l && l != was) SetCurrentLevel(l);
  SetDuctIcon(d->nr, row, col);
  if (l && l != was) SetCurrentLevel(was);
  return d->from && d->to;
}

void undefinedEnd(void) { ShowMessage(WARNING, "Encountered Duct with undefined terminal/junction pointer", ""); }

}  // namespace

bool IsFanSegment(const DuctSegment *d) {
  const FlowElement *e = d ? d->elem : nullptr;
  return e && (e->kind == AFE_DCT_FAN || e->kind == AFE_DCT_CMF || e->kind == AFE_DCT_CVF);
}

std::vector<FanDuctEntry> ListFanDucts(void) {
  std::vector<FanDuctEntry> out;
  auto consider = [&](Level *l, int icon, int32_t n, int row, int col) {
    if (n < 1) return;
    if (icon >= IK_SEGMENT_UP && icon <= IK_SEGMENT_LEFT) {
      DuctSegment *d = slot(DctLst, n);
      if (IsFanSegment(d)) out.push_back({col, row, l, d});
    } else if (icon == 160 || icon == 161 || icon == 164) {
      // For these junction icons the number is a junction's, and the fan is looked for in its dct.
      const Junction *j = slot(JctLst, n);
      if (j && IsFanSegment(j->dct)) out.push_back({col, row, l, j->dct});
    }
  };
  for (Level *l = LevLast; l; l = l->prev) {
    if (l == Levels.current && SketchGrid.cur.ducts) {
      const CellSet &s = SketchGrid.cur;
      for (int r = 1; r < SketchGrid.rows; r++)
        for (int c = 1; c < SketchGrid.cols; c++)
          if (s.ducts(r, c)) consider(l, s.ducts(r, c), s.paths(r, c), r, c);
    } else {
      for (const SketchIcon *ic = l->icons; ic; ic = ic->next) consider(l, ic->kind, ic->nr, ic->row, ic->col);
    }
  }
  return out;
}

std::string FanDuctLine(const FanDuctEntry &e) {
  char line[96];
  snprintf(line, sizeof line, "%10d %16s %5d %5d", e.fan ? (int)e.fan->nr : 0, e.level ? e.level->name : "", e.row, e.col);
  return line;
}

bool FindDuctEndIcon(int32_t n, const Level *level, int *row, int *col) {
  for (const SketchIcon *ic = level ? level->icons : nullptr; ic; ic = ic->next)
    if (ic->nr == n && ic->kind >= IK_SEGMENT_UP && ic->kind <= IK_SEGMENT_LEFT) {
      *row = ic->row;
      *col = ic->col;
      return true;
    }
  return false;
}

void ClearJunctionFlags(void) { walked.assign(walked.size(), 0); }

int ColorDuctSystemFrom(int32_t jn, int32_t sn, int16_t c, int16_t direction) {
  Junction *j0 = slot(JctLst, jn);
  if (!j0) return 0;
  Ends ends = buildEnds();
  // One frame per junction being walked: what it arrived by, its colour before, the next of
  // its segments to try, whether a route from it reached a terminal, and the segment (with
  // its colour) whose walk is under way above it.
  struct Frame {
    Junction *j;
    int32_t arrived;
    int16_t saved;
    size_t next;
    bool ok;
    DuctSegment *pending;
    int16_t pendingColour;
  };
  std::vector<Frame> stack;
  // Returns 1 when the junction settles the route at once (met before, or a terminal) and -1 when
  // it has been pushed and its segments are still to be tried. The frame takes the old colour
  // before the new one is set, so it can be put back.
  auto enter = [&](Junction *j, int32_t s) -> int {
    if (flagged(j)) return 1;
    Frame f{j, s, j->clr, 0, false, nullptr, 0};
    j->clr = c;
    flag(j);
    if (isTerminal(j)) return 1;
    stack.push_back(f);
    return -1;
  };
  int first = enter(j0, sn);
  if (first >= 0) return first;
  int childResult = 0;
  bool haveChild = false;
  while (!stack.empty()) {
    Frame &f = stack.back();
    if (haveChild) {
      haveChild = false;
      // The frame on top is again the one that pushed the finished junction: its waiting segment
      // gets its colour now that the far side is known to have succeeded.
      if (childResult && f.pending) {
        f.pending->clr = f.pendingColour;
        f.ok = true;
      }
      f.pending = nullptr;
    }
    bool pushed = false, aborted = false;
    for (;;) {
      Frame &g = stack.back();
      // Looked up again on each pass, since ends.add below can reallocate the lists this points
      // into.
      const std::vector<int32_t> *list = ends.of(g.j);
      if (!list || g.next >= list->size()) break;
      const int32_t sNr = (*list)[g.next++];
      DuctSegment *S = slot(DctLst, sNr);
      // Skips an empty slot, the segment the walk came by, and one with neither end here.
      if (!S || sNr == g.arrived || (S->from != g.j && S->to != g.j)) continue;
      if (!S->from || !S->to) {
        if (!repairEnds(S, g.j->level)) {
          undefinedEnd();
          aborted = true;
          break;
        }
        ends.add(S->from, sNr);
        ends.add(S->to, sNr);
      }
      Junction *next;
      int16_t colour = c;
      if (!IsFanSegment(S)) {
        next = S->from == g.j ? S->to : S->from;
      } else if (DuctColoring.fanPassing == 1) {
        continue;
      } else if (direction == 0) {
        // With the flow a fan is entered at its from end and left at its to end; one met at its to
        // end blocks that route.
        if (S->from != g.j) continue;
        next = S->to;
        if (DuctColoring.fanColoring == 1) colour = DuctColoring.fan;
      } else {
        if (S->to != g.j) continue;
        next = S->from;
      }
      const int r = enter(next, sNr);
      if (r >= 0) {
        if (r) {
          S->clr = colour;
          stack.back().ok = true;
        }
        continue;
      }
      // enter has put the new junction on top, so the waiting segment belongs to the frame below
      // it: with three frames, index 1.
      stack[stack.size() - 2].pending = S;
      stack[stack.size() - 2].pendingColour = colour;
      pushed = true;
      break;
    }
    if (pushed) continue;
    const Frame done = stack.back();
    stack.pop_back();
    // Without success the junction takes back its colour; an undefined end leaves the
    // colours set so far.
    if (!done.ok && !aborted) done.j->clr = done.saved;
    childResult = done.ok && !aborted;
    haveChild = true;
    if (stack.empty()) return childResult;
  }
  return 0;
}

int SetDuctSystemColors(const FanDuctEntry &e, int inlet, int outlet) {
  DuctSegment *F = e.fan;
  if (!F) return 1;
  F->clr = DuctColoring.fan;
  if ((!F->from || !F->to) && !repairEnds(F, Levels.current)) {
    undefinedEnd();
    return 1;
  }
  // Junction numbers start at 1, so count + 1 flags cover them; flag() enlarges the vector if a
  // number goes beyond.
  walked.assign((size_t)std::max<int32_t>(JctLst.count, 0) + 1, 0);
  if (inlet) ColorDuctSystemFrom(F->from->nr, F->nr, DuctColoring.inlet, 1);
  // Junctions flagged by the inlet walk count as reached here and keep the colour they have.
  // Passing the fan's own number keeps the walk from going back through it.
  if (outlet) ColorDuctSystemFrom(F->to->nr, F->nr, DuctColoring.outlet, 0);
  return 0;
}
