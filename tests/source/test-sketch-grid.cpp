// test-sketch-grid: the icon kind flags, the line-following rule and the cell model: load
// and store of a level, wall pieces, zone regions and their conflicts, the seed fill on a
// region that needs thousands of stack segments, floor areas, duct lines and numbers, the
// cursor clamps.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "fake-ports.h"
#include "prj-read.h"
#include "program-config.h"
#include "sketch-ascii.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "test-support.h"

namespace {

struct IconCase {
  int kind;
  bool stored;
  IconLayer layer;
  uint16_t flag;  // one flag the kind must carry (0: none to test)
};

TEST(SketchIcons, KindsStoredAndLayers) {
  const IconCase cases[] = {
      {11, false, LAYER_SKETCH, 0},  {12, false, LAYER_SKETCH, 0},     {143, false, LAYER_SKETCH, 0},
      {168, false, LAYER_SKETCH, 0}, {'A', false, LAYER_SKETCH, 0},     {9, false, LAYER_SKETCH, 0},
      {14, true, LAYER_WALLS, ICON_WALL}, {206, true, LAYER_WALLS, ICON_WALL}, {5, true, LAYER_SKETCH, ICON_ZONE},
      {7, true, LAYER_SKETCH, ICON_ZONE}, {132, true, LAYER_SKETCH, ICON_OCCUPANT},
      {145, true, LAYER_DUCTS, ICON_DUCT}, {158, true, LAYER_DUCTS, ICON_JUNCTION},
      {156, true, LAYER_DUCTS, ICON_DUCT_SEGMENT}, {170, true, LAYER_LINKS, ICON_CONTROL},
      {189, true, LAYER_LINKS, ICON_CONTROL}, {42, true, LAYER_SKETCH, ICON_NOTE},
      {130, true, LAYER_SKETCH, ICON_PATH}, {133, true, LAYER_SKETCH, ICON_SOURCE}};
  for (const IconCase &c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(IconStored(c.kind), c.stored);
    if (c.stored) EXPECT_EQ(IconKindLayer(c.kind), c.layer);
    if (c.flag) EXPECT_TRUE(IconHas(c.kind, c.flag));
  }
  for (int k = 0; k < 256; k++) EXPECT_EQ(IconKindFlags[k] & 0x6000, 0) << k;
}

TEST(SketchIcons, LineFollowing) {
  const struct {
    int kind, dir, next;
  } cases[] = {
      {151, DIR_RIGHT, DIR_RIGHT},  // a crossing is passed straight
      {151, DIR_DOWN, DIR_DOWN},
      {143, DIR_RIGHT, DIR_RIGHT},
      {147, DIR_LEFT, DIR_DOWN},    // corner right-down entered from the right
      {147, DIR_RIGHT, -1},         // entry side (left) missing
      {18, DIR_DOWN, -1},           // tee
      {22, DIR_RIGHT, -1},          // cross
      {0, DIR_UP, -1},
      {158, DIR_UP, -1},            // junction: no directions
  };
  for (const auto &c : cases) EXPECT_EQ(TraceOnward(c.kind, c.dir), c.next) << c.kind << " " << c.dir;
}

/* A level on a fresh grid; icons added as {kind, row, col, number}. */
class Grid : public ::testing::Test {
protected:
  Level level{};
  Level lower{};
  ReportCapture capture;
  void SetUp() override { grid(20, 30); }
  void TearDown() override {
    FreeSketchArrays();
    resetPrjData();
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
  void grid(int rows, int cols) {
    PrjRunControl.scale = 1.0f;
    FreshGrid(rows, cols);
  }
  static void add(Level &l, int kind, int row, int col, int nr = 0) {
    SketchIcon *last = l.icons;
    while (last && last->next) last = last->next;
    SketchIcon *ic = NewLevelIcon(last);
    if (!last) l.icons = ic;
    ic->kind = (uint8_t)kind;
    ic->row = (int16_t)row;
    ic->col = (int16_t)col;
    ic->nr = nr;
  }
  /* A closed ring of wall pieces around rows r0..r1, columns c0..c1 (the wall cells). */
  static void box(Level &l, int r0, int c0, int r1, int c1) {
    add(l, 14, r0, c0);
    add(l, 15, r0, c1);
    add(l, 17, r1, c0);
    add(l, 16, r1, c1);
  }
  CellSet &cur() { return SketchGrid.cur; }
};

TEST_F(Grid, EmptyLevelIsAllAmbient) {
  LoadLevelCells(&level, SET_CURRENT);
  for (int r = 0; r < 20; r++)
    for (int c = 0; c < 30; c++) ASSERT_EQ(cur().zones(r, c), -1) << r << "," << c;
  EXPECT_EQ(cur().sketch(0, 0), IK_AMBIENT);
  EXPECT_EQ(cur().sketch(0, 1), 'A');
  EXPECT_EQ(cur().paths(0, 0), -1);
}

TEST_F(Grid, WallsEncloseARegionWithoutZone) {
  box(level, 2, 2, 6, 8);
  LoadLevelCells(&level, SET_CURRENT);
  EXPECT_EQ(cur().zones(4, 5), 0);  // enclosed, no zone icon yet
  EXPECT_EQ(cur().zones(2, 5), -3);
  EXPECT_EQ(cur().zones(4, 2), -3);
  EXPECT_EQ(cur().zones(1, 1), -1);
  EXPECT_EQ(cur().walls(2, 5), IK_WALL_H);
  EXPECT_EQ(cur().walls(4, 8), IK_WALL_V);
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
}

TEST_F(Grid, ZoneIconsInARegion) {
  const struct {
    int second;      // number of the second zone icon
    bool conflict;
  } cases[] = {{3, false}, {4, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.second);
    Level l{};
    box(l, 2, 2, 6, 8);
    add(l, IK_ZONE, 3, 3, 3);
    add(l, IK_ZONE, 5, 7, c.second);
    ReportCapture local;
    LoadLevelCells(&l, SET_CURRENT);
    EXPECT_EQ(local.count("ERROR"), c.conflict ? 1 : 0) << local.all;
    EXPECT_EQ(local.contains("Zone definition error(s)"), c.conflict);
    EXPECT_EQ(SketchGrid.scolors(3, 3) == PAL_ERRORS, c.conflict);
    EXPECT_EQ(SketchGrid.scolors(5, 7) == PAL_ERRORS, c.conflict);
    if (!c.conflict) EXPECT_EQ(cur().zones(4, 5), 3);
  }
}

TEST_F(Grid, UnidentifiedZoneIsReported) {
  box(level, 2, 2, 6, 8);
  add(level, IK_ZONE, 3, 3, 0);
  LoadLevelCells(&level, SET_CURRENT);
  EXPECT_TRUE(capture.contains("Unidentified zone [5 0] at row 3, col 3")) << capture.all;
}

TEST_F(Grid, PhantomTakesTheZoneBelow) {
  box(lower, 2, 2, 6, 8);
  add(lower, IK_ZONE, 3, 3, 9);
  LoadLevelCells(&lower, SET_BELOW);
  box(level, 2, 2, 6, 8);
  add(level, IK_PHANTOM, 4, 4, 123);
  box(level, 10, 2, 14, 8);
  add(level, IK_PHANTOM, 12, 4, 77);  // nothing below there: undefined
  LoadLevelCells(&level, SET_CURRENT);
  EXPECT_EQ(cur().zones(5, 5), 9);
  EXPECT_EQ(cur().zones(13, 5), -2);
  int numbers[2] = {0, 0};
  for (SketchIcon *ic = level.icons; ic; ic = ic->next)
    if (ic->kind == IK_PHANTOM) numbers[ic->row == 4 ? 0 : 1] = ic->nr;
  EXPECT_EQ(numbers[0], 9);
  EXPECT_EQ(numbers[1], -2);
}

TEST_F(Grid, WallRunRewritesCornersItCrosses) {
  add(level, 14, 5, 2);   // corner right-down: the run from it goes right
  add(level, 17, 5, 6);   // corner up-right on the run: becomes a tee up-right-left
  add(level, 14, 5, 9);   // corner right-down on the run: becomes a tee right-down-left
  add(level, 15, 5, 12);  // end of the run
  LoadLevelCells(&level, SET_CURRENT);
  EXPECT_EQ(cur().walls(5, 6), IK_WALL_TEE_URL);
  EXPECT_EQ(cur().walls(5, 9), IK_WALL_TEE_RDL);
  EXPECT_EQ(cur().walls(5, 4), IK_WALL_H);
}

TEST_F(Grid, FloorAreaBetweenWallCentreLines) {
  const struct {
    float scale, area;
  } cases[] = {{1.0f, 20.0f}, {0.5f, 5.0f}, {2.0f, 80.0f}};
  box(level, 2, 2, 6, 7);  // 4 x 3 open cells inside
  LoadLevelCells(&level, SET_CURRENT);
  for (const auto &c : cases) {
    PrjRunControl.scale = c.scale;
    EXPECT_FLOAT_EQ(ZoneFloorArea(4, 4), c.area) << c.scale;
  }
  PrjRunControl.scale = 1.0f;
  EXPECT_FLOAT_EQ(ZoneFloorArea(2, 2), 0.0f);  // a wall cell has no floor
}

TEST_F(Grid, JunctionDuctLineSurvivesStoreAndReload) {
  add(level, 158, 4, 2, 1);                 // junction
  add(level, IK_DUCT_H, 4, 3, 0);           // the piece next to it
  add(level, IK_SEGMENT_RIGHT, 4, 6, 5);    // segment icon
  add(level, 162, 4, 10, 2);                // terminal
  LoadLevelCells(&level, SET_CURRENT);
  std::vector<int> ducts, paths;
  for (int c = 0; c < 30; c++) {
    ducts.push_back(cur().ducts(4, c));
    paths.push_back(cur().paths(4, c));
  }
  EXPECT_EQ(cur().ducts(4, 3), IK_DUCT_LINE_H);
  EXPECT_EQ(cur().ducts(4, 8), IK_DUCT_LINE_H);
  for (int c = 3; c <= 9; c++) EXPECT_EQ(cur().paths(4, c), 5) << c;  // the segment's number along its line
  StoreLevelIcons(&level);
  EXPECT_EQ(level.ni, 4);
  LoadLevelCells(&level, SET_CURRENT);
  for (int c = 0; c < 30; c++) {
    EXPECT_EQ(cur().ducts(4, c), ducts[c]) << c;
    EXPECT_EQ(cur().paths(4, c), paths[c]) << c;
  }
}

TEST_F(Grid, TraceDuctEnds) {
  add(level, 158, 4, 2, 7);
  add(level, IK_DUCT_H, 4, 3, 0);
  add(level, IK_SEGMENT_RIGHT, 4, 5, 5);
  add(level, 158, 4, 9, 8);
  LoadLevelCells(&level, SET_CURRENT);
  EXPECT_EQ(TraceDuct(DIR_RIGHT, cur().ducts, cur().paths, 4, 5, 5), 8);
  EXPECT_EQ(TraceDuct(DIR_LEFT, cur().ducts, cur().paths, 4, 5, 0), 7);
  EXPECT_EQ(cur().paths(4, 2), 0);  // value 0 clears the end's number
  EXPECT_EQ(cur().paths(4, 3), 0);
  EXPECT_FLOAT_EQ(DuctLength(4, 5), 6.0f);  // the cell and 3, 4, 6, 7, 8 up to the junctions
  PrjRunControl.scale = 0.5f;
  EXPECT_FLOAT_EQ(DuctLength(4, 5), 3.0f);
}

TEST_F(Grid, StoreOrderAndNumbers) {
  add(level, IK_ZONE, 3, 5, 2);
  add(level, 156, 3, 4, -2);  // duct number below 0 stored as 0
  add(level, 185, 3, 4, 6);
  add(level, 14, 3, 4);
  LoadLevelCells(&level, SET_CURRENT);
  cur().sketch(0, 10) = IK_NOTE;  // row 0 is never stored
  StoreLevelIcons(&level);
  std::vector<std::pair<int, int>> got;
  for (SketchIcon *ic = level.icons; ic; ic = ic->next) got.push_back({ic->kind, ic->nr});
  std::vector<std::pair<int, int>> want = {{14, 0}, {156, 0}, {185, 6}, {IK_ZONE, 2}};
  EXPECT_EQ(got, want);
}

TEST_F(Grid, AllocTwiceIsRefused) {
  IdxMat<uint8_t> before = SketchGrid.cur.sketch;
  AllocSketchArrays();
  EXPECT_TRUE(capture.contains("Clear SketchPad arrays"));
  EXPECT_EQ(SketchGrid.cur.sketch.data, before.data);
}

TEST_F(Grid, CursorStaysOnDrawableCells) {
  grid(58, 66);
  SketchView.visRows = 30;
  SketchView.visCols = 40;
  const struct {
    int row, col, wantRow, wantCol;
  } cases[] = {{0, 0, 1, 1}, {57, 65, 56, 64}, {-5, 100, 1, 64}, {20, 20, 20, 20}};
  for (const auto &c : cases) {
    SketchView.topRow = SketchView.leftCol = 0;
    SetCursorCell(c.row, c.col);
    KeepCursorInView();
    EXPECT_EQ(SketchView.cursorRow, c.wantRow);
    EXPECT_EQ(SketchView.cursorCol, c.wantCol);
    EXPECT_LE(SketchView.cursorCol - SketchView.leftCol, SketchView.visCols - 2);
    EXPECT_GE(SketchView.cursorRow - SketchView.topRow, 1);
  }
  SetCursorCell(5, 6);
  SaveRestoreCursorView(0);
  SetCursorCell(9, 9);
  SaveRestoreCursorView(1);
  EXPECT_EQ(SketchView.cursorRow, 5);
  EXPECT_EQ(SketchView.cursorCol, 6);
  SaveRestoreCursorView(1);  // an empty stack leaves the cursor
  EXPECT_EQ(SketchView.cursorRow, 5);
}

/* Reference flood fill (4-neighbour, cell by cell) for the seed fill to agree with. */
void referenceFill(std::vector<std::vector<int>> &z, int r, int c, int oldV, int newV) {
  std::deque<std::pair<int, int>> q{{r, c}};
  z[r][c] = newV;
  while (!q.empty()) {
    auto [y, x] = q.front();
    q.pop_front();
    const int nb[4][2] = {{y - 1, x}, {y + 1, x}, {y, x - 1}, {y, x + 1}};
    for (auto &n : nb)
      if (n[0] >= 0 && n[0] < (int)z.size() && n[1] >= 0 && n[1] < (int)z[0].size() && z[n[0]][n[1]] == oldV) {
        z[n[0]][n[1]] = newV;
        q.push_back({n[0], n[1]});
      }
  }
}

TEST_F(Grid, LargeGridsReportTheirProgress) {
  FakePorts ports;
  std::vector<int> &seen = ports.progress;  // the progress reports in percent
  grid(1000, 1000);  // a million cells: made and loaded with reports
  box(level, 2, 2, 10, 10);
  LoadLevelCells(&level, SET_CURRENT);
  const size_t large = seen.size();
  grid(200, 300);    // small: none
  LoadLevelCells(&level, SET_CURRENT);
  ASSERT_GE(large, 16u);
  EXPECT_EQ(seen.size(), large);
  for (size_t k = 1; k < seen.size(); k++) EXPECT_LE(seen[k - 1], seen[k]) << k;
  EXPECT_EQ(seen.back(), 90);
}

TEST_F(Grid, SeedFillOfAPillarFieldNeedsAGrowingStack) {
  // Wall pillars on every other cell of every other row split each scan row into hundreds
  // of runs: far more pending segments than the 512 a fixed stack would hold.
  const struct {
    int rows, cols;
  } sizes[] = {{21, 2001}, {400, 41}, {61, 301}};
  for (const auto &s : sizes) {
    SCOPED_TRACE(s.cols);
    grid(s.rows, s.cols);
    std::vector<std::vector<int>> ref(s.rows, std::vector<int>(s.cols, 0));
    for (int r = 0; r < s.rows; r++)
      for (int c = 0; c < s.cols; c++) {
        int v = (r % 2 == 1 && c % 2 == 1) || (c % 7 == 3 && r % 5 != 2) ? -3 : 0;
        cur().zones(r, c) = v;
        ref[r][c] = v;
      }
    EXPECT_EQ(ZoneSeedFill(0, 0, 12, cur().zones), 0);
    referenceFill(ref, 0, 0, 0, 12);
    for (int r = 0; r < s.rows; r++)
      for (int c = 0; c < s.cols; c++) ASSERT_EQ(cur().zones(r, c), ref[r][c]) << r << "," << c;
    if (s.cols == 2001) EXPECT_GT(SeedFillPeakSegments, 512u);
  }
  EXPECT_EQ(capture.count("FATAL"), 0);
}

TEST_F(Grid, SeedFillStopsAtAForeignZone) {
  for (int r = 0; r < 20; r++)
    for (int c = 0; c < 30; c++) cur().zones(r, c) = 0;
  cur().zones(10, 20) = 4;  // another zone in the same open region
  EXPECT_EQ(ZoneSeedFill(1, 1, 3, cur().zones), 1);
  EXPECT_EQ(cur().zones(10, 20), 4);
}

}  // namespace
