// sketch-grid: the layered cell arrays of the sketchpad and everything derived in them.
#include "sketch-grid.h"

#include "ctrl-links.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "ports.h"
#include "prj-read.h"
#include "program-config.h"
#include "seed-fill.h"
#include "sketch-icons.h"

// Turns a level's icon list into layered cell arrays and back, and derives what the icons imply:
// wall runs, zone numbers, duct and link lines. Two sets of equal size exist, one for the current
// level and one for the level below; byte layers hold icon kinds and 32-bit layers hold numbers.
// Loading clears a set, places the icons, marks walls, floods zones and then extends the lines,
// and the later steps depend on the earlier ones. Storing reads the current set and keeps the
// kinds that IconStored accepts. AllocSketchArrays has to run before cells can be used.
SketchGridT SketchGrid;
SketchViewT SketchView = {58, 66, 1, 1, 0, 0, 0, 0, DEFAULT_CELL_SIZE, 16, 10, {}, 0};
size_t SeedFillPeakSegments;
int WallsChanged;

/* Grids below this many cells are made and loaded too quickly to report on. */
enum : size_t { PROGRESS_CELLS = 1000000 };
static void progress(int percent) {
  if (SketchGrid.cells >= PROGRESS_CELLS) statusPort.progress(percent);
}

CellSet &CellsOf(int which) { return which == SET_BELOW ? SketchGrid.below : SketchGrid.cur; }

int SketchSizeValid(int64_t rows, int64_t cols) {
  // Three is the least that leaves a drawable cell inside the border. The upper limit fits the
  // int16_t row and column of an icon. The product is formed after both ranges have passed, so it
  // cannot overflow.
  return rows >= 3 && rows <= 32767 && cols >= 3 && cols <= 32767 && rows * cols <= SKETCH_MAX_CELLS;
}

static bool inGrid(int r, int c) { return r >= 0 && r < SketchGrid.rows && c >= 0 && c < SketchGrid.cols; }

/* ---- arrays ---- */

/* The sixteen arrays with their names, in the order they are made and freed. */
template <class F> static void eachArray(SketchGridT &g, F f) {
  // Allocation and freeing both walk this list, so an array added here is covered by both; the 16
  // in the allocation progress has to follow.
  f(g.scolors, "Scolors");
  f(g.sselect, "Sselect");
  f(g.cur.sketch, "Sketch");
  f(g.below.sketch, "SLSketch");
  f(g.cur.walls, "Walls");
  f(g.below.walls, "SLWalls");
  f(g.cur.ducts, "Ducts");
  f(g.below.ducts, "SLDucts");
  f(g.cur.zones, "Zones");
  f(g.below.zones, "SLZones");
  f(g.cur.paths, "Paths");
  f(g.below.paths, "SLPaths");
  f(g.cur.links, "Links");
  f(g.below.links, "SLLinks");
  f(g.cur.ctrls, "Ctrls");
  f(g.below.ctrls, "SLCtrls");
}

void AllocSketchArrays(void) {
  SketchGridT &g = SketchGrid;
  // Existing arrays are refused, not replaced, so FreeSketchArrays must come first.
  if (g.cur.sketch) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Clear SketchPad arrays", "");
    return;
  }
  // The grid keeps its own copy of the size. A later change to SketchView takes effect here after
  // a free and a new allocation, and loops over the cells use this copy.
  g.rows = SketchView.rows;
  g.cols = SketchView.cols;
  g.cells = (size_t)g.rows * (size_t)g.cols;
  g.bytes32 = 4 * g.cells;
  int made = 0;
  eachArray(g, [&](auto &m, const char *name) {
    m = alc_m<typename std::remove_reference_t<decltype(*m.data)>>(0, g.rows - 1, 0, g.cols - 1, name);
    progress(++made * 10 / 16);
  });
  // Most of a large grid's time: the first touch of every page.
  ClearCellArrays(SET_BELOW);
  progress(35);
  ClearCellArrays(SET_CURRENT);
  progress(60);
}

void FreeSketchArrays(void) {
  SketchGridT &g = SketchGrid;
  eachArray(g, [](auto &m, const char *name) { m = free_m(m, name); });
  // With a size of zero inGrid refuses any cell and the loops over the grid do not run.
  g.rows = g.cols = 0;
  g.cells = g.bytes32 = 0;
}

void ClearCellArrays(int which) {
  SketchGridT &g = SketchGrid;
  CellSet &s = CellsOf(which);
  if (!s.sketch) return;
  memset(s.walls.data, 0, g.cells);
  memset(s.links.data, 0, g.cells);
  memset(s.ducts.data, 0, g.cells);
  memset(s.sketch.data, 0, g.cells);
  memset(s.ctrls.data, 0, g.bytes32);
  memset(s.paths.data, 0, g.bytes32);
  memset(s.zones.data, 0xFF, g.bytes32);  // -1 in every cell: all ambient
  // Row 0 starts with the ambient label "Ambt"; its ambient icon seeds the outside region.
  static const uint8_t label[] = {IK_AMBIENT, 'A', 'm', 'b', 't', 0};
  for (int c = 0; c < (int)sizeof label && c < g.cols; c++) s.sketch(0, c) = label[c];
  // MarkWallCells copies this number into the zone layer, from where FillZones floods the outside
  // with -1.
  s.paths(0, 0) = -1;
  // The colours are shared by both sets, so clearing either one also removes the error marks and
  // traced lines.
  memset(g.scolors.data, PAL_BACKGROUND, g.cells);
}

/* ---- icons into cells and back ---- */

static void placeIcon(CellSet &s, const SketchIcon *ic) {
  if (!inGrid(ic->row, ic->col)) return;  // the reader refuses such icons; never indexed
  int r = ic->row, c = ic->col;
  switch (IconKindLayer(ic->kind)) {
    case LAYER_WALLS: s.walls(r, c) = ic->kind; break;
    case LAYER_DUCTS:
      s.ducts(r, c) = ic->kind;
      // Duct and sketch icons share the paths array, while links keep their numbers in ctrls, so a
      // link can cross an item without touching its number.
      s.paths(r, c) = ic->nr;
      break;
    case LAYER_LINKS:
      s.links(r, c) = ic->kind;
      s.ctrls(r, c) = ic->nr;
      break;
    case LAYER_SKETCH:
      s.sketch(r, c) = ic->kind;
      s.paths(r, c) = ic->nr;
      if (IconHas(ic->kind, ICON_ZONE)) s.zones(r, c) = ic->nr;
      break;
  }
}

// Adds icons to whatever the set already holds. Unlike LoadLevelCells it neither clears first nor
// derives walls, zones or lines.
void ProjectLevelIcons(Level *level, int which) {
  if (!level || !SketchGrid.cur.sketch) return;
  CellSet &s = CellsOf(which);
  for (const SketchIcon *ic = level->icons; ic; ic = ic->next) placeIcon(s, ic);
}

/* Empty cells beside a line piece become line pieces up to the next non-empty cell. */
static void fillLineRight(IdxMat<uint8_t> &layer, int r, int c, uint8_t piece) {
  // A piece at column 3 with the next non-empty cell at column 7 fills columns 4, 5 and 6; with
  // nothing in the way it runs to the edge of the grid.
  for (int k = c + 1; k < SketchGrid.cols && layer(r, k) == 0; k++) layer(r, k) = piece;
}
static void fillLineDown(IdxMat<uint8_t> &layer, int r, int c, uint8_t piece) {
  for (int k = r + 1; k < SketchGrid.rows && layer(k, c) == 0; k++) layer(k, c) = piece;
}

/* The link line pieces between kept pieces, each taking the number of the piece it
 * continues (the link's source node). */
void FillLinkLines(int which) {
  CellSet &s = CellsOf(which);
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      int k = s.links(r, c);
      if (!k) continue;
      // A piece without a positive number passes on 0, so a negative value does not spread along
      // the line.
      int32_t n = s.ctrls(r, c) > 0 ? s.ctrls(r, c) : 0;
      if (IconHas(k, ICON_RIGHT))
        for (int j = c + 1; j < SketchGrid.cols && s.links(r, j) == 0; j++) s.links(r, j) = IK_LINK_LINE_H, s.ctrls(r, j) = n;
      if (IconHas(k, ICON_DOWN))
        for (int j = r + 1; j < SketchGrid.rows && s.links(j, c) == 0; j++) s.links(j, c) = IK_LINK_LINE_V, s.ctrls(j, c) = n;
    }
}

void LoadLevelCells(Level *level, int which) {
  // A null level ends up with just this cleared state, which is how a new blank level and the
  // space under the bottom level are shown.
  ClearCellArrays(which);
  CellSet &s = CellsOf(which);
  if (level && s.sketch) {
    for (SketchIcon *ic = level->icons; ic; ic = ic->next) {
      if (ic->kind == IK_PHANTOM && which == SET_CURRENT && inGrid(ic->row, ic->col)) {
        // A phantom zone stands for the zone of the level below at its cell.
        int32_t z = SketchGrid.below.zones(ic->row, ic->col);
        // The number is written into the icon itself before it is placed. It needs the zones of
        // the below set to be filled already; a cell there that is wall (-3) or ambient (-1) gives
        // -2.
        ic->nr = z > 0 ? z : -2;
      }
      placeIcon(s, ic);
    }
    progress(which == SET_CURRENT ? 75 : 65);
    // The order matters: the zone fill spreads over cells holding 0 and stops at -3, and both
    // values are set here.
    MarkWallCells(which);
    FillZones(which, 1);
    progress(which == SET_CURRENT ? 90 : 70);
    FillDuctLines(which);
    FillLinkLines(which);
    // The drawn links wired again: node inputs and item control references.
    if (which == SET_CURRENT) LinkAllCtrlIcons();
  }
  windowEvents.cellsLoaded();
}

void StoreLevelIcons(Level *level) {
  if (!level || !SketchGrid.cur.sketch) return;
  CellSet &s = SketchGrid.cur;
  // The old list is dropped and rebuilt from the current cells, so those cells must still belong
  // to this level when the function is called.
  FreeLevelIcons(level->icons);
  level->icons = nullptr;
  SketchIcon *last = nullptr;
  int32_t n = 0;
  auto append = [&](uint8_t kind, int r, int c, int32_t nr) {
    SketchIcon *ic = NewLevelIcon(last);
    if (!last) level->icons = ic;
    ic->kind = kind;
    ic->row = (int16_t)r;
    ic->col = (int16_t)c;
    ic->nr = nr;
    last = ic;
    n++;
  };
  // The first and last rows are left out, which keeps the ambient label in row 0 from being stored
  // as icons.
  for (int r = 1; r <= SketchGrid.rows - 2; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      // One cell can yield up to four icons, one for each layer, appended in the order wall, duct,
      // link, sketch.
      uint8_t w = s.walls(r, c), d = s.ducts(r, c), l = s.links(r, c), k = s.sketch(r, c);
      if (IconStored(w)) append(w, r, c, 0);
      if (IconStored(d)) {
        // Both neighbours lie ahead in the scan, so the changed piece is met afterwards and judged
        // as the new kind. On loading, FillDuctLines makes it a line piece again if the cell
        // beyond it is empty.
        if (IconHas(d, ICON_JUNCTION)) {
          // The piece next to a junction is kept, so the line can be rebuilt from it.
          if (c + 1 < SketchGrid.cols && s.ducts(r, c + 1) == IK_DUCT_LINE_H) s.ducts(r, c + 1) = IK_DUCT_H;
          if (r + 1 < SketchGrid.rows && s.ducts(r + 1, c) == IK_DUCT_LINE_V) s.ducts(r + 1, c) = IK_DUCT_V;
        }
        append(d, r, c, s.paths(r, c) < 0 ? 0 : s.paths(r, c));
      }
      if (IconStored(l)) append(l, r, c, s.ctrls(r, c));
      if (IconStored(k)) append(k, r, c, s.paths(r, c));
    }
  level->ni = n;
}

template <class T> static void copyMat(IdxMat<T> &to, const IdxMat<T> &from) {
  if (to && from) memcpy(to.data, from.data, SketchGrid.cells * sizeof(T));
}
static void copySet(CellSet &to, const CellSet &from) {
  copyMat(to.sketch, from.sketch);
  copyMat(to.walls, from.walls);
  copyMat(to.ducts, from.ducts);
  copyMat(to.zones, from.zones);
  copyMat(to.paths, from.paths);
  copyMat(to.links, from.links);
  copyMat(to.ctrls, from.ctrls);
}
void CopyCellsToBelow(void) { copySet(SketchGrid.below, SketchGrid.cur); }
void CopyBelowToCells(void) { copySet(SketchGrid.cur, SketchGrid.below); }

/* ---- walls and zones ---- */

void MarkWallCells(int which) {
  CellSet &s = CellsOf(which);
  const int rows = SketchGrid.rows, cols = SketchGrid.cols;
  // Zero means not yet assigned. It replaces the -1 from clearing, because FillZones spreads over
  // zeros.
  memset(s.zones.data, 0, SketchGrid.bytes32);
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      int k = s.sketch(r, c);
      if (!IconHas(k, ICON_ZONE)) continue;
      // The numbers of the zone icons are all in place before any fill starts, so a fill can
      // notice a second zone in its region.
      s.zones(r, c) = s.paths(r, c);
      if (s.paths(r, c) == 0)
        errorReportf(ERROR_SEV, __FILE__, __LINE__, "Unidentified zone [%hd %d] at row %u, col %u", (short)k,
                     (int)s.paths(r, c), (unsigned)r, (unsigned)c);
    }
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      int w = s.walls(r, c);
      // Runs start from stored pieces; the straight pieces between them are made again here.
      if (!IconStored(w) || !IconHas(w, ICON_WALL)) continue;
      s.zones(r, c) = -3;
      // The run passes straight pieces and ends at one with a left arm, whose cell is marked as
      // wall too. A piece without a left arm is joined into the line: it becomes a tee if it has
      // an up or down arm, else a straight piece. The downward run below works the same way with
      // its own arms.
      if (IconHas(w, ICON_RIGHT))
        for (int k = c + 1; k < cols; k++) {
          s.zones(r, k) = -3;
          uint8_t &p = s.walls(r, k);
          if (p == IK_WALL_H) continue;
          if (IconHas(p, ICON_LEFT)) break;
          p = IconHas(p, ICON_UP) ? IK_WALL_TEE_URL : IconHas(p, ICON_DOWN) ? IK_WALL_TEE_RDL : IK_WALL_H;
        }
      if (IconHas(w, ICON_DOWN))
        for (int k = r + 1; k < rows; k++) {
          s.zones(k, c) = -3;
          uint8_t &p = s.walls(k, c);
          if (p == IK_WALL_V) continue;
          if (IconHas(p, ICON_UP)) break;
          p = IconHas(p, ICON_RIGHT) ? IK_WALL_TEE_URD : IconHas(p, ICON_LEFT) ? IK_WALL_TEE_UDL : IK_WALL_V;
        }
    }
  WallsChanged = 0;
}

namespace {
/* Scanline fill of the region holding oldV around (r, c) with newV. A run ends at a wall
 * (-3) or a cell already filled; any other value met is a second zone in the region: a
 * conflict, which stops the fill at once (1). */
int seedFill(IdxMat<int32_t> &z, int r, int c, int32_t oldV, int32_t newV) {
  if (oldV == newV || !inGrid(r, c)) return 0;
  return ScanlineSeedFill(
      z, SketchGrid.rows, SketchGrid.cols, r, c, oldV, [&](int32_t v) { return v == -3 || v == newV; },
      [&](int y, int x) { z(y, x) = newV; }, &SeedFillPeakSegments);
}
}  // namespace

// The region is whatever connected area holds the value now found at (row, col), so the caller
// need not know the old number. Returns 1 on a conflict, and 0 when the cell is outside the grid
// or already holds value.
int ZoneSeedFill(int row, int col, int32_t value, IdxMat<int32_t> &zones) {
  if (!inGrid(row, col)) return 0;
  return seedFill(zones, row, col, zones(row, col), value);
}

int FillZones(int which, int report) {
  CellSet &s = CellsOf(which);
  int conflict = 0;
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      if (!IconHas(s.sketch(r, c), ICON_ZONE)) continue;
      int32_t v = s.zones(r, c);
      // The icon's own cell is set to 0 so that it belongs to the region being filled.
      s.zones(r, c) = 0;
      if (v == 0) continue;
      // With icons numbered 5 and 7 in one region, the fill for 5 meets 7 and reports a conflict.
      // Two icons both numbered 5 are accepted, since a cell holding the new value counts as
      // filled.
      if (seedFill(s.zones, r, c, 0, v)) {
        if (which == SET_CURRENT) SketchGrid.scolors(r, c) = PAL_ERRORS;
        // The fill may have stopped early, so the icon's cell gets its own number back.
        s.zones(r, c) = v;
        conflict = 1;
      }
    }
  if (report && conflict) errorReport(ERROR_SEV, __FILE__, __LINE__, "Zone definition error(s)", "");
  return conflict;
}

// Wall marks and the numbers at zone icons stay, so FillZones can run again without MarkWallCells
// as long as the walls are unchanged.
void ClearZoneCells(void) {
  CellSet &s = SketchGrid.cur;
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++)
      if (s.zones(r, c) != -3 && !IconHas(s.sketch(r, c), ICON_ZONE)) s.zones(r, c) = 0;
}

float ZoneFloorArea(int row, int col) {
  const int rows = SketchGrid.rows, cols = SketchGrid.cols;
  IdxMat<uint8_t> &walls = SketchGrid.cur.walls;
  // Border cells are not counted, which also bounds the walk when the region is not closed by
  // walls.
  auto inside = [&](int r, int c) { return r >= 1 && r <= rows - 2 && c >= 1 && c <= cols - 2; };
  auto wall = [&](int r, int c) { return inGrid(r, c) && walls(r, c) != 0; };
  if (!walls || !inside(row, col) || wall(row, col)) return 0.0f;
  IdxMat<uint8_t> seen = alc_m<uint8_t>(0, rows - 1, 0, cols - 1, "Sketch");
  // An explicit stack is used, so a large zone cannot exhaust the call stack.
  std::vector<std::pair<int, int>> stack;  // the cell nodes
  stack.push_back({row, col});
  seen(row, col) = 1;
  const double a = (double)PrjRunControl.scale * PrjRunControl.scale;
  double area = 0.0;
  while (!stack.empty()) {
    auto [r, c] = stack.back();
    stack.pop_back();
    area += a;
    bool up = wall(r - 1, c), down = wall(r + 1, c), left = wall(r, c - 1), right = wall(r, c + 1);
    // Area is measured to the centre lines of the walls, so a neighbouring wall adds half a cell
    // and a corner between two walls a quarter. A single open cell walled in on four sides gives a
    // + 4·a/2 + 4·a/4 = 4a, the 2 by 2 cells between the centre lines.
    area += a / 2 * (up + down + left + right);
    area += a / 4 * ((right && up) + (right && down) + (left && up) + (left && down));
    // At a wall corner that projects into the room, the half cells added by the two cells beside
    // it overlap in one quarter, which is taken off once here.
    area -= a / 4 * ((wall(r - 1, c + 1) && !up && !right) + (wall(r + 1, c + 1) && !down && !right) +
                     (wall(r - 1, c - 1) && !up && !left) + (wall(r + 1, c - 1) && !down && !left));
    const int nb[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
    for (auto &n : nb)
      if (inside(n[0], n[1]) && !wall(n[0], n[1]) && !seen(n[0], n[1])) {
        // Marked when pushed, not when popped, so a cell reachable from two sides is counted once.
        seen(n[0], n[1]) = 1;
        stack.push_back({n[0], n[1]});
      }
  }
  free_m(seen, "Sketch");
  return (float)area;
}

/* ---- ducts ---- */

void FillDuctLines(int which) {
  CellSet &s = CellsOf(which);
  const int rows = SketchGrid.rows, cols = SketchGrid.cols;
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      uint8_t &k = s.ducts(r, c);
      if (!k) continue;
      if (IconHas(k, ICON_RIGHT) && c + 1 < cols && s.ducts(r, c + 1) == 0) {
        // StoreLevelIcons keeps this kind beside a junction as the start of a line; here it
        // becomes an ordinary line piece before the rest is filled in.
        if (k == IK_DUCT_H) k = IK_DUCT_LINE_H;
        fillLineRight(s.ducts, r, c, IK_DUCT_LINE_H);
      }
      if (IconHas(k, ICON_DOWN) && r + 1 < rows && s.ducts(r + 1, c) == 0) {
        if (k == IK_DUCT_V) k = IK_DUCT_LINE_V;
        fillLineDown(s.ducts, r, c, IK_DUCT_LINE_V);
      }
    }
  // A separate pass, because the trace follows complete lines. The number at a segment icon is
  // spread from there in both directions.
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      int k = s.ducts(r, c);
      if (k < IK_SEGMENT_UP || k > IK_SEGMENT_LEFT) continue;
      bool vertical = k == IK_SEGMENT_UP || k == IK_SEGMENT_DOWN;
      int32_t nr = s.paths(r, c);
      TraceDuct(vertical ? DIR_UP : DIR_RIGHT, s.ducts, s.paths, r, c, nr);
      TraceDuct(vertical ? DIR_DOWN : DIR_LEFT, s.ducts, s.paths, r, c, nr);
    }
}

// Follows the line from the neighbour in direction d to its end and returns the number held there.
// A positive value is written along the line, 0 erases the numbers, and -1 colours the cells
// without changing them. The starting cell is left as it is.
int32_t TraceDuct(int d, IdxMat<uint8_t> &ducts, IdxMat<int32_t> &paths, int r, int c, int32_t value) {
  auto paint = [&](int row, int col) { SketchGrid.scolors(row, col) = PAL_DRAW_LINE; };
  // The step limit ends a trace around a closed loop, which then returns 0.
  for (size_t steps = 0; steps <= SketchGrid.cells; steps++) {
    int nr = r + DirRow(d), nc = c + DirCol(d);
    if (!inGrid(nr, nc)) return paths(r, c);  // a line that runs off the grid ends at its edge
    r = nr;
    c = nc;
    int kind = ducts(r, c);
    int next = TraceOnward(kind, d);
    if (next < 0) {
      // Read before the end cell is cleared, so the caller still gets the old number when erasing.
      int32_t held = paths(r, c);
      if (value == 0) paths(r, c) = 0;
      else if (value == -1) paint(r, c);
      return held;
    }
    if (kind == IK_DUCT_CROSS) {
      if (value > 0) {
        paths(r, c) = value;
      } else if (value == -1) {
        paint(r, c);
      } else {
        // A crossing cell belongs to two lines. Once the cell just left is cleared, the way onward
        // counts 1 and a numbered crossing line adds 2, so a count of 3 keeps the cell's number
        // for the other line and a count of 1 clears it.
        int numbered = 0;
        for (int k = 0; k < 4; k++) {
          int ar = r + DirRow(k), ac = c + DirCol(k);
          if (inGrid(ar, ac) && paths(ar, ac) > 0) numbered++;
        }
        if (numbered < 2) paths(r, c) = 0;
      }
    } else if (value == -1) {
      paint(r, c);
    } else {
      paths(r, c) = value;
    }
    d = next;
  }
  return 0;
}

// Takes at least one step. If the line leaves the grid the result is false and the end cell is not
// written.
bool DuctLineEnd(int row, int col, int dir, int *endRow, int *endCol) {
  const IdxMat<uint8_t> &ducts = SketchGrid.cur.ducts;
  for (size_t steps = 0; steps <= SketchGrid.cells; steps++) {
    int r = row + DirRow(dir), c = col + DirCol(dir);
    if (!inGrid(r, c)) return false;
    row = r;
    col = c;
    int next = TraceOnward(ducts(r, c), dir);
    if (next < 0) break;
    dir = next;
  }
  *endRow = row;
  *endCol = col;
  return true;
}

bool DuctJoinsFrom(int row, int col, int dir) {
  int r = row + DirRow(dir), c = col + DirCol(dir);
  if (!SketchGrid.cur.ducts || !inGrid(r, c)) return false;
  // The duct layer holds duct kinds only; of those only line pieces have connection bits.
  return (IconKindFlags[SketchGrid.cur.ducts(r, c)] & (1 << DirOpposite(dir))) != 0;
}

int DuctJoinCount(int row, int col) {
  int n = 0;
  for (int d = 0; d < 4; d++)
    if (DuctJoinsFrom(row, col, d)) n++;
  return n;
}

void NearestDrawableCell(int *row, int *col) {
  *row = std::clamp(*row, 1, SketchGrid.rows - 2);
  *col = std::clamp(*col, 1, SketchGrid.cols - 2);
}

float DuctLength(int row, int col) {
  IdxMat<uint8_t> &ducts = SketchGrid.cur.ducts;
  auto duct = [&](int r, int c) { return inGrid(r, c) && ducts(r, c) >= 1 && ducts(r, c) <= IK_SEGMENT_LEFT; };
  if (!inGrid(row, col)) return 0.0f;
  // The given cell counts once and the walks add the cells on either side. A straight run of 5
  // cells at scale 0.5 gives 2.5 from whichever of them it is measured.
  long count = 1;
  for (int d0 = 0; d0 < 4; d0++) {
    if (!duct(row + DirRow(d0), col + DirCol(d0))) continue;
    int r = row, c = col, d = d0;
    for (size_t steps = 0; steps < SketchGrid.cells; steps++) {
      int nr = r + DirRow(d), nc = c + DirCol(d);
      if (duct(nr, nc)) {
        r = nr;
        c = nc;
        count++;
        continue;
      }
      if (inGrid(nr, nc) && ducts(nr, nc) > IK_SEGMENT_LEFT) break;  // a junction or terminal
      // An empty cell: turn where the line turns.
      bool vertical = d == DIR_UP || d == DIR_DOWN;
      // Only the two sideways directions are tried, so the walk does not turn back on itself; if
      // both hold a duct, the first one is taken.
      int first = vertical ? DIR_RIGHT : DIR_DOWN, second = vertical ? DIR_LEFT : DIR_UP;
      if (duct(r + DirRow(first), c + DirCol(first))) d = first;
      else if (duct(r + DirRow(second), c + DirCol(second))) d = second;
      else break;
    }
  }
  return (float)(count * PrjRunControl.scale);
}

/* ---- cursor and view ---- */

void SetCursorCell(int row, int col) {
  // Stored unchecked; KeepCursorInView is what brings the cursor inside the border.
  SketchView.cursorRow = row;
  SketchView.cursorCol = col;
}

static int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

int KeepCursorInView(void) {
  SketchViewT &v = SketchView;
  v.cursorCol = clampInt(v.cursorCol, 1, v.cols - 2);
  v.cursorRow = clampInt(v.cursorRow, 1, v.rows - 2);
  int moved = 0;
  auto keep = [&](int cursor, int &origin, int visible, int size) {
    int step = v.viewStep > 0 ? v.viewStep : 16;
    // When the whole grid is visible this is 0 and the view does not scroll forward.
    int maxOrigin = size - visible > 0 ? size - visible : 0;
    // The cursor is kept one cell away from the edge of the view where the grid allows it. With 20
    // of 66 columns visible, a step of 16 and the cursor at 40, the origin goes from 0 to 16 to
    // 32.
    while (cursor - origin > visible - 2 && origin < maxOrigin) {
      origin = origin + step < maxOrigin ? origin + step : maxOrigin;
      moved = 1;
    }
    while (cursor - origin < 1 && origin > 0) {
      origin = origin - step > 0 ? origin - step : 0;
      moved = 1;
    }
  };
  keep(v.cursorCol, v.leftCol, v.visCols, v.cols);
  keep(v.cursorRow, v.topRow, v.visRows, v.rows);
  return moved;
}

void SaveRestoreCursorView(int pop) {
  SketchViewT &v = SketchView;
  if (!pop) {
    // A save on a full stack and a restore on an empty one do nothing, so saves and restores have
    // to be paired within VIEW_STACK levels.
    if (v.depth >= VIEW_STACK) return;
    v.stack[v.depth++] = {v.cursorRow, v.cursorCol, v.topRow, v.leftCol};
  } else {
    if (v.depth <= 0) return;
    auto &e = v.stack[--v.depth];
    v.cursorRow = e.row;
    v.cursorCol = e.col;
    v.topRow = e.top;
    v.leftCol = e.left;
  }
}

void MarkCellError(int row, int col) {
  if (!SketchGrid.scolors || !inGrid(row, col)) return;
  // The mark stays until the colours are cleared, which a load of either cell set does.
  SketchGrid.scolors(row, col) = PAL_ERRORS;
  windowEvents.cellMarked(row, col);
}
