// area-delete: the wall run at the cursor and the area deletion over chosen levels. A run
// is found by painting it in the draw-line colour along the line-following rule, so the
// user sees what a question is about; the area is emptied by a seed fill over the
// selection marks that deletes each cell's icons as it fills the cell.
#include "area-delete.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "ahs.h"
#include "paths.h"
#include "prj-read.h"
#include "program-config.h"
#include "seed-fill.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "sketch-port.h"
#include "wall-trace.h"

DeletionOptions deletionOptions = {};

namespace {

/* Cells whose deletion waits until the rest of the area is empty (a junction until its
 * ducts are gone, a control node until no link points into it ...). */
struct AreaDeleteState {
  std::vector<std::pair<int, int>> retry;
};
AreaDeleteState state;

bool inGrid(int r, int c) { return r >= 0 && r < SketchGrid.rows && c >= 0 && c < SketchGrid.cols; }
bool painted(int r, int c) { return inGrid(r, c) && SketchGrid.scolors(r, c) == PAL_DRAW_LINE; }
void clearPaint(void) { memset(SketchGrid.scolors.data, PAL_BACKGROUND, SketchGrid.cells); }

/* ---- one wall run ---- */

struct Run {
  std::vector<std::pair<int, int>> cells;  // every painted cell
  void paint(int r, int c) {
    SketchGrid.scolors(r, c) = PAL_DRAW_LINE;
    cells.push_back({r, c});
  }
  /* Paints the run leaving (r, c) in direction d up to a tee, cross or wall end (painted
   * too) or up to a cell painted already; returns the last cell painted. */
  std::pair<int, int> follow(int r, int c, int d) {
    for (size_t n = 0; n <= SketchGrid.cells; n++) {
      int nr = r + DirRow(d), nc = c + DirCol(d);
      if (!inGrid(nr, nc) || painted(nr, nc)) break;
      paint(nr, nc);
      r = nr;
      c = nc;
      d = TraceOnward(SketchGrid.cur.walls(r, c), d);
      if (d < 0) break;
    }
    return {r, c};
  }
};

/* Directions of the cell's piece that lead to cells not painted. */
int openDirections(int r, int c) {
  int n = 0;
  for (int d = 0; d < 4; d++) {
    int nr = r + DirRow(d), nc = c + DirCol(d);
    if (IconHas(SketchGrid.cur.walls(r, c), (uint16_t)(1 << d)) && inGrid(nr, nc) && !painted(nr, nc)) n++;
  }
  return n;
}

/* Every painted cell loses its wall piece; a tee or cross keeps the directions that lead
 * away from the run (a piece of fewer than two directions is none). A path on a straight
 * piece goes with the wall. */
void removeTracedWalls(const Run &run) {
  CellSet &s = SketchGrid.cur;
  std::vector<std::pair<std::pair<int, int>, uint8_t>> pieces;
  for (auto [r, c] : run.cells) {
    int w = s.walls(r, c);
    uint8_t piece = 0;
    if (w >= IK_WALL_TEE_URD && w <= 22) {
      int keep = IconKindFlags[w] & ICON_DIRECTIONS;
      for (int d = 0; d < 4; d++)
        if (painted(r + DirRow(d), c + DirCol(d))) keep &= ~(1 << d);
      piece = (uint8_t)WallPieceForMask(keep);
    } else if ((w == IK_WALL_H || w == IK_WALL_V) && IconHas(s.sketch(r, c), ICON_PATH)) {
      if (s.paths(r, c) > 0) {
        if (s.sketch(r, c) == IK_AHS) DeleteAhs(s.paths(r, c));
        else FreePath(s.paths(r, c));
      }
      s.sketch(r, c) = 0;
      s.paths(r, c) = 0;
    }
    pieces.push_back({{r, c}, piece});
  }
  for (auto &p : pieces) s.walls(p.first.first, p.first.second) = p.second;
  ProjectModified = 1;
  WallsChanged = 1;
}

}  // namespace

int DeleteWallAtCursor(int ask) {
  if (!SketchGrid.scolors) return 0;
  SaveRestoreCursorView(0);
  const int r0 = SketchView.cursorRow, c0 = SketchView.cursorCol;
  const int start = inGrid(r0, c0) ? SketchGrid.cur.walls(r0, c0) : 0;
  if (!start) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Delete must start at a wall symbol", "");
    SaveRestoreCursorView(1);
    return 0;
  }
  const int nibble = IconKindFlags[start] & ICON_DIRECTIONS;
  int count = 0, pending = nibble;
  for (int d = 0; d < 4; d++) count += (nibble >> d) & 1;
  int lastLeft = 0;
  for (int d = 0; d < 4; d++) {
    if (!(pending & 1 << d)) continue;
    pending &= ~(1 << d);
    lastLeft = d == DIR_LEFT;
    clearPaint();
    Run run;
    run.paint(r0, c0);
    std::pair<int, int> ends[2] = {run.follow(r0, c0, d), {-1, -1}};
    if (count == 2) {
      // A line or corner: the run goes both ways from the cursor, end to end.
      int other = 0;
      while (!((nibble & ~(1 << d)) & 1 << other)) other++;
      ends[1] = run.follow(r0, c0, other);
    }
    // Judged on the paint alone, before any mark takes a cell's paint away.
    bool danglingAt[2] = {false, false};
    for (int i = 0; i < 2; i++) danglingAt[i] = ends[i].first >= 0 && openDirections(ends[i].first, ends[i].second) == 1;
    for (int k = 0; k < 4; k++)
      if (painted(r0 + DirRow(k), c0 + DirCol(k))) pending &= ~(1 << k);
    const bool dangling = danglingAt[0] || danglingAt[1];
    if (dangling && ask) {
      for (int i = 0; i < 2; i++)
        if (danglingAt[i]) MarkCellError(ends[i].first, ends[i].second);
      ShowMessage(ERROR_SEV, "Deletion would produce invalid wall configuration", "");
    }
    bool deleted = false;
    if (!dangling) {
      if (ask) SketchRepaint();
      if (!ask || SketchAskYesNo("Delete the wall indicated?")) {
        removeTracedWalls(run);
        deleted = true;
      }
    }
    clearPaint();
    if (ask) SketchRepaint();
    if (deleted) break;
  }
  if (ask && WallsChanged) {
    MarkWallCells(SET_CURRENT);
    if (FillZones(SET_CURRENT, 1)) SketchRepaint();
  }
  SaveRestoreCursorView(1);
  return lastLeft;
}

/* ---- the area ---- */

int RetryCount(void) { return (int)state.retry.size(); }

static bool linkPointsInto(int r, int c) {
  auto link = [](int rr, int cc) { return inGrid(rr, cc) ? SketchGrid.cur.links(rr, cc) : 0; };
  return link(r, c - 1) == 178 || link(r, c + 1) == 180 || link(r - 1, c) == 179 || link(r + 1, c) == 177;
}

/* The item of kind at the cursor cell deleted without a question. */
static void call(int kind) { DeleteItem(kind, 0); }

void DeleteCellIcons(int row, int col, int finalPass, int forceWall) {
  if (!SketchGrid.scolors || !inGrid(row, col)) return;
  const int savedRow = SketchView.cursorRow, savedCol = SketchView.cursorCol;
  SetCursorCell(row, col);
  CellSet &s = SketchGrid.cur;
  const DeletionOptions &o = deletionOptions;
  auto queue = [&] {
    if (!finalPass) state.retry.push_back({row, col});
  };
  if (s.links(row, col) > 180 && o.control) {
    if (linkPointsInto(row, col)) queue();
    else call(ITEM_CONTROL);
  }
  const int k = s.sketch(row, col), d = s.ducts(row, col);
  if (IconHas(k, ICON_ZONE) && o.zone) {
    call(ITEM_ZONE);
  } else if (d && o.duct) {
    if (s.paths(row, col)) {
      if (IconHas(d, ICON_DUCT_SEGMENT)) {
        call(ITEM_DUCT);
        call(ITEM_DUCT_LINE);
      } else if (IconHas(d, ICON_JUNCTION)) {
        if (!finalPass) {
          queue();
        } else {
          call(ITEM_JUNCTION);
          call(ITEM_DUCT_LINE);
        }
      }  // a numbered duct piece goes with its segment icon
    } else if (!finalPass) {
      queue();
    } else {
      call(ITEM_DUCT_LINE);
    }
  } else if (k >= IK_PATH && k <= 31 && o.path) {
    call(ITEM_PATH);
  } else if ((k == IK_SUPPLY && o.ahsSupply) || (k == IK_RETURN && o.ahsReturn)) {
    call(ITEM_SUPPLY_RETURN);
  } else if (k == IK_AHS && o.simpleAhs) {
    if (!finalPass) queue();
    else call(ITEM_AHS);
  } else if (k == IK_SOURCE && o.sourceSink) {
    call(ITEM_SOURCE);
  } else if (s.walls(row, col) && o.wall) {
    // Runs are taken from their stored pieces; a line piece only where a cut forces it.
    if ((s.walls(row, col) > 13 || forceWall) && DeleteWallAtCursor(0) == 1) queue();
  } else if (k == IK_OCCUPANT && o.occupant) {
    call(ITEM_EXPOSURE);
  } else if (k == IK_NOTE && o.annotation) {
    call(ITEM_NOTE);
  }
  SetCursorCell(savedRow, savedCol);
}

int FillRegionForDelete(int row, int col, uint8_t v) {
  IdxMat<uint8_t> &z = SketchGrid.sselect;
  if (!z || !inGrid(row, col)) return 0;
  const uint8_t oldV = z(row, col);
  if (oldV == v || oldV == 1) return 0;
  // Each cell is emptied before it takes v, so a fill stopped by a conflict leaves no
  // filled cell with its icons.
  auto fill = [&](int y, int x) {
    DeleteCellIcons(y, x, 0, 0);
    z(y, x) = v;
  };
  if (!ScanlineSeedFill(
          z, SketchGrid.rows, SketchGrid.cols, row, col, oldV, [&](uint8_t k) { return k == 1 || k == v; }, fill,
          nullptr))
    return 0;
  SketchGrid.scolors(row, col) = PAL_ERRORS;
  z(row, col) = v;
  return 1;
}

void CutWallsAtOutline(int row, int col) {
  IdxMat<uint8_t> &sel = SketchGrid.sselect;
  auto outline = [&](int r, int c) { return inGrid(r, c) && sel(r, c) == 1; };
  auto filled = [&](int r, int c) { return inGrid(r, c) && sel(r, c) > 1; };
  auto cut = [](int r, int c) { DeleteCellIcons(r, c, 0, 1); };
  int r = row, c = col + 1, d = DIR_RIGHT;
  // A closed outline is walked in at most one visit per cell; the bound keeps a broken one
  // from turning for ever.
  for (size_t steps = 0; steps < 4 * SketchGrid.cells && (r != row || c != col); steps++) {
    const int ar = r + DirRow(d), ac = c + DirCol(d);
    if (outline(ar, ac)) {
      const int w = SketchGrid.cur.walls(r, c);
      const bool up = IconHas(w, ICON_UP), down = IconHas(w, ICON_DOWN);
      const bool left = IconHas(w, ICON_LEFT), right = IconHas(w, ICON_RIGHT);
      if (d == DIR_LEFT || d == DIR_RIGHT) {
        if (down && filled(r + 1, c)) cut(r + 1, c);
        else if (up && filled(r - 1, c)) cut(r - 1, c);
      } else if (right && filled(r, c + 1)) {
        cut(r, c + 1);
      } else if (left && filled(r, c - 1)) {
        cut(r, c - 1);
      }
      r = ar;
      c = ac;
      continue;
    }
    const bool horizontal = d == DIR_LEFT || d == DIR_RIGHT;
    const int first = horizontal ? DIR_UP : DIR_LEFT, second = horizontal ? DIR_DOWN : DIR_RIGHT;
    if (outline(r + DirRow(first), c + DirCol(first))) d = first;
    else if (outline(r + DirRow(second), c + DirCol(second))) d = second;
    else break;
    r += DirRow(d);
    c += DirCol(d);
  }
}

static bool firstOutlineCell(int *row, int *col) {
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++)
      if (SketchGrid.sselect(r, c) == 1) {
        *row = r;
        *col = c;
        return true;
      }
  return false;
}

void DeleteSelectedRegion(const int *levels) {
  state.retry.clear();  // nothing left waiting from an earlier deletion
  if (!levels || !SketchGrid.sselect || !Levels.current) return;
  Level *startLevel = Levels.current;
  uint8_t v = 2;  // alternates from level to level: the last level's cells hold the old value
  int index = LevelCount() - 1;
  for (Level *l = LevLast; l; l = l->prev, index--) {
    if (index < 0 || !levels[index]) continue;
    SetCurrentLevel(l);
    int fr = 0, fc = 0;
    const bool found = firstOutlineCell(&fr, &fc);
    if (found && !(inGrid(fr + 1, fc + 1) && SketchGrid.sselect(fr + 1, fc + 1) == 1)) {
      auto t0 = std::chrono::steady_clock::now();
      FillRegionForDelete(fr + 1, fc + 1, v);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (FILE *log = errLogStream()) {
        fprintf(log, "\nTime to delete from level %s: %.2f s", l->name, seconds);
        fprintf(log, "\n\n");
      }
      v = v == 2 ? 3 : 2;
    }
    std::vector<std::pair<int, int>> waiting;
    waiting.swap(state.retry);
    for (auto [r, c] : waiting) DeleteCellIcons(r, c, 1, 0);
    if (deletionOptions.wall && found) {
      CutWallsAtOutline(fr, fc);
      MarkWallCells(SET_CURRENT);
    }
    ClearZoneCells();
    if (FillZones(SET_CURRENT, 1)) SketchRepaint();
  }
  SetCurrentLevel(startLevel);
  state.retry.clear();
}
