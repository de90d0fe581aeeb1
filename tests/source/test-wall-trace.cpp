// test-wall-trace: the traces of the drawing tools and their commits: the wall piece table,
// box outlines, wall and duct steps (self-crossing ducts, steps back along the trace), the
// lasso steps in all four directions and its closing, the six wall checks on small ASCII
// fixtures (ducts crossed and followed, parallel walls, paths on walls, 2 x 2 blocks,
// joins with tees) and the selection outline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw-tools.h"
#include "editor-services.h"
#include "prj-read.h"
#include "sketch-ascii.h"
#include "sketch-port.h"
#include "test-support.h"
#include "wall-trace.h"

namespace {

// Runs the drawing tools on small grids without a window. A typical case builds the grid from a
// text picture, paints a trace, sets the cursor, calls one trace step or commit, and compares the
// trace, marks or walls read back as pictures. The tools keep their state in globals (SketchGrid,
// SketchView, DrawTool and the change flags), so the Trace fixture resets them around its tests.
// Its beep port only counts, which lets a test check that a refused step gives exactly one beep.
int beeps = 0;
void countBeep(int) { beeps++; }

class Trace : public ::testing::Test {
protected:
  // Collects the reports of the whole test; WallChecks opens a further capture for each of its
  // cases.
  ReportCapture capture;
  // Copied while the fixture is constructed, before SetUp replaces the port, so TearDown can put
  // the real one back.
  SketchPort savedPort = sketchPort;
  void SetUp() override {
    beeps = 0;
    sketchPort = SketchPort{};
    sketchPort.beep = countBeep;
    DrawTool = DrawToolState{};
    WallsChanged = 0;
    ProjectModified = 0;
  }
  void TearDown() override {
    sketchPort = savedPort;
    DrawTool = DrawToolState{};
    FreeSketchArrays();
    resetPrjData();
    // The view's extent is global as well; it goes back to 58 x 66 so that no other size outlives
    // the test.
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
};

const Picture Empty10x12(10, std::string(12, '.'));

// A wall piece needs at least two connections: masks 0, 1, 2, 4 and 8 give 0, no piece. Mask 5 (up
// and down) gives the vertical 12, mask 10 (right and left) the horizontal 11, mask 6 (right and
// down) the corner 14, and mask 15 the crossing 22.
TEST(WallPieces, TableOfMasks) {
  // mask -> piece: bit 1 up, 2 right, 4 down, 8 left
  const int expected[16] = {0, 0, 0, 17, 0, 12, 14, 18, 0, 16, 11, 21, 15, 20, 19, 22};
  for (int mask = 0; mask < 16; mask++) {
    EXPECT_EQ(WallPieceForMask(mask), expected[mask]) << mask;
    // Every piece connects exactly toward the directions of its mask.
    if (expected[mask]) {
      // Ties the piece numbers to the icon flags: mask 7 gives piece 18, whose direction bits must
      // read 7 again. A change to one table without the other fails here.
      EXPECT_EQ(IconKindFlags[expected[mask]] & ICON_DIRECTIONS, mask) << mask;
    }
  }
}

TEST_F(Trace, BoxOutlines) {
  const struct {
    const char *name;
    // Two opposite corners, both inclusive: (4, 6) and (1, 2) outline rows 1 to 4 and columns 2 to
    // 6, with the inside left blank.
    int r0, c0, r1, c1;
    Picture expected;
  } cases[] = {
      {"one cell paints nothing", 2, 3, 2, 3, Empty10x12},
      {"one row is a line", 2, 2, 2, 6,
       {"............", "............", "..#####.....", "............", "............", "............",
        "............", "............", "............", "............"}},
      {"one column is a line", 1, 2, 4, 2,
       {"............", "..#.........", "..#.........", "..#.........", "..#.........", "............",
        "............", "............", "............", "............"}},
      {"corners in any order", 4, 6, 1, 2,
       {"............", "..#####.....", "..#...#.....", "..#...#.....", "..#####.....", "............",
        "............", "............", "............", "............"}},
  };
  GridFor(Empty10x12);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The cell at (1, 10) is in none of the expected pictures, so each case also proves that the
    // former outline is wiped before the new one is painted, even when the new one is empty.
    SetTrace({"............", "..........#.", "............", "............", "............", "............",
              "............", "............", "............", "............"});  // an old outline
    // Cleared so that the check below sees the call itself set the flag, also for the single cell
    // that paints nothing.
    DrawTool.traceShown = 0;
    TraceBoxOutline(c.r0, c.c0, c.r1, c.c1);
    EXPECT_EQ(Joined(TracePicture()), Joined(c.expected));
    EXPECT_EQ(DrawTool.traceShown, 1);
  }
}

// The two wall steps onto painted cells differ in the cell they leave. (1, 3) is the loose end of
// a line and loses its paint; (2, 1) still has (2, 2) beside it, so the loop stays whole.
TEST_F(Trace, LineSteps) {
  const struct {
    const char *name;
    // 1 for a duct, whose step covers two cells: from (1, 1) to (1, 3) it also has to paint or
    // clear (1, 2).
    int duct;
    Picture before;
    int pr, pc, r, c;  // previous cell, cursor cell
    int result;
    Picture after;
    int endRow, endCol;  // cursor afterwards
  } cases[] = {
      {"wall step paints", 0, {".....", ".#...", "....."}, 1, 1, 1, 2, 0, {".....", ".##..", "....."}, 1, 2},
      {"wall step back takes the paint off", 0, {".....", ".###.", "....."}, 1, 3, 1, 2, 0,
       {".....", ".#...", "....."}, 1, 2},
      {"wall step onto its own corner keeps the loop", 0, {".....", ".##..", ".##.."}, 2, 1, 1, 1, 0,
       {".....", ".##..", ".##.."}, 1, 1},
      {"duct step paints the cell between", 1, {".......", ".#.....", "......."}, 1, 1, 1, 3, 0,
       {".......", ".###...", "......."}, 1, 3},
      {"duct step back takes two cells off", 1, {".......", ".###...", "......."}, 1, 3, 1, 1, 0,
       {".......", ".#.....", "......."}, 1, 1},
      {"duct crossing its own trace is refused", 1, {"...#...", ".#.#...", "...#..."}, 1, 1, 1, 3, 1,
       {"...#...", ".#.#...", "...#..."}, 1, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    GridFor(c.before);
    SetTrace(c.before);
    beeps = 0;
    DrawTool.traceShown = 1;
    // The step reads its target from the cursor, already moved, and gets only the cell it came
    // from as arguments.
    SetCursorCell(c.r, c.c);
    EXPECT_EQ(TraceLineStep(c.pr, c.pc, c.duct), c.result);
    EXPECT_EQ(Joined(TracePicture()), Joined(c.after));
    // A refused step takes the cursor back to the previous cell: the crossing duct aims at (1, 3)
    // and ends at (1, 1).
    EXPECT_EQ(SketchView.cursorRow, c.endRow);
    EXPECT_EQ(SketchView.cursorCol, c.endCol);
    EXPECT_EQ(beeps, c.result);
    // The flag was 1 before the call; a refusal leaves it at 0.
    EXPECT_EQ(DrawTool.traceShown, c.result ? 0 : 1);
  }
}

TEST_F(Trace, LassoStepTouchingTheLoopIsRefusedInEveryDirection) {
  // From P (4, 5) one step in direction d to C; the lasso holds one more cell X placed
  // beside C, ahead of it, or diagonally ahead. Left is refused like the others.
  enum { NONE, BESIDE, AHEAD, AHEAD_SIDE };
  // P is the middle of 9 x 11 cells, so the cells two steps away, and those beside them, exist in
  // all four directions.
  const Picture blank(9, std::string(11, '.'));
  for (int d = 0; d < 4; d++)
    for (int where : {NONE, BESIDE, AHEAD, AHEAD_SIDE}) {
      SCOPED_TRACE(testing::Message() << "direction " << d << " case " << where);
      GridFor(blank);
      SetTrace(blank);
      const int pr = 4, pc = 5, r = pr + DirRow(d), c = pc + DirCol(d);
      // A unit step at right angles to d: (1, 0) when d runs along a row, (0, 1) when it runs
      // along a column.
      const int sr = DirCol(d) != 0, sc = DirRow(d) != 0;  // across d
      SketchGrid.scolors(pr, pc) = PAL_DRAW_LINE;
      int xr = r, xc = c;
      if (where == BESIDE) xr += sr, xc += sc;
      if (where == AHEAD) xr += DirRow(d), xc += DirCol(d);
      // Takes the opposite side from BESIDE. For a step right, C is (4, 6), BESIDE is (5, 6),
      // AHEAD is (4, 7) and AHEAD_SIDE is (3, 7).
      if (where == AHEAD_SIDE) xr += DirRow(d) - sr, xc += DirCol(d) - sc;
      if (where != NONE) SketchGrid.scolors(xr, xc) = PAL_DRAW_LINE;
      DrawTool.regionRow = pr;
      DrawTool.regionCol = pc;
      // The lasso must be open, since a closed one refuses further steps and would hide which rule
      // refused this one.
      DrawTool.regionClosed = 0;
      beeps = 0;
      SetCursorCell(r, c);
      int refused = where != NONE;
      EXPECT_EQ(TraceRegionStep(pr, pc), refused);
      EXPECT_EQ(SketchGrid.scolors(r, c) == PAL_DRAW_LINE, !refused);
      EXPECT_EQ(beeps, refused);
      EXPECT_EQ(SketchView.cursorRow, refused ? pr : r);
      EXPECT_EQ(SketchView.cursorCol, refused ? pc : c);
    }
}

TEST_F(Trace, LassoClosesAtItsStartAndBecomesTheSelection) {
  GridFor(Picture(8, std::string(9, '.')));
  const int start[2] = {3, 3};
  DrawTool.regionRow = start[0];
  DrawTool.regionCol = start[1];
  // The start is painted by hand; the steps below paint the cells they arrive at.
  SketchGrid.scolors(3, 3) = PAL_DRAW_LINE;
  // Up from the start, round to the right, and back up into the start from below.
  const int path[][2] = {{2, 3}, {2, 4}, {2, 5}, {2, 6}, {3, 6}, {4, 6}, {5, 6},
                         {5, 5}, {5, 4}, {5, 3}, {4, 3}, {3, 3}};
  int pr = start[0], pc = start[1];
  for (const auto &p : path) {
    SetCursorCell(p[0], p[1]);
    // ASSERT, because each step starts from the trace the one before it left.
    ASSERT_EQ(TraceRegionStep(pr, pc), 0) << p[0] << "," << p[1];
    pr = p[0];
    pc = p[1];
  }
  EXPECT_EQ(DrawTool.regionClosed, 1);
  // The closing step lands on a painted cell just as a step back does, but here the cell it leaves
  // must not be cleared or the outline would have a gap.
  EXPECT_EQ(SketchGrid.scolors(4, 3), PAL_DRAW_LINE);  // the last cell keeps its paint
  SetCursorCell(3, 2);
  EXPECT_EQ(TraceRegionStep(3, 3), 1);  // once closed, nothing more
  EXPECT_EQ(CommitSelectionOutline(), 0);
  // Only the twelve outline cells are marked; the two cells inside, (3, 4) and (4, 4) among them,
  // are not filled, and the refused step to (3, 2) left nothing.
  EXPECT_EQ(Joined(MarkPicture()), Joined({"000000000", "000000000", "000111100", "000100100", "000100100",
                                           "000111100", "000000000", "000000000"}));
  EXPECT_FALSE(capture.contains("Invalid selection"));
}

TEST_F(Trace, LassoStepsBackAlongItself) {
  const Picture loop = {".......", ".###...", "......."};
  GridFor(loop);
  SetTrace(loop);
  DrawTool.regionRow = 1;
  DrawTool.regionCol = 1;
  SetCursorCell(1, 2);
  EXPECT_EQ(TraceRegionStep(1, 3), 0);  // back from the end: the end loses its paint
  EXPECT_EQ(Joined(TracePicture()), Joined({".......", ".##....", "......."}));
  SetCursorCell(1, 2);
  EXPECT_EQ(TraceRegionStep(1, 1), 0);  // from the start onto the loop: painted again
  EXPECT_EQ(Joined(TracePicture()), Joined({".......", ".##....", "......."}));
  // Moving over its own cells does not close the lasso; the cursor never arrived at the start (1,
  // 1).
  EXPECT_EQ(DrawTool.regionClosed, 0);
}

TEST_F(Trace, SelectionOutlineNeedsTwoNeighboursEverywhere) {
  const Picture line = {"......", ".####.", "......"};
  GridFor(line);
  SetTrace(line);
  EXPECT_EQ(CommitSelectionOutline(), 1);
  EXPECT_TRUE(capture.contains("WARNING Invalid selection")) << capture.all;
  // The ends (1, 1) and (1, 4) have one neighbour each and are flagged; the two cells between them
  // have two and keep their paint.
  EXPECT_EQ(Joined(TracePicture()), Joined({"......", ".x##x.", "......"}));
  // One bad cell is enough to keep the whole outline from being marked.
  EXPECT_EQ(Joined(MarkPicture()), Joined({"000000", "000000", "000000"}));
}

// Serves for icons placed before the commit and for wall pieces expected after it; for the pieces
// layerDucts is not read.
struct IconAt {
  int row, col, kind, layerDucts;  // layerDucts 1: duct layer, else sketch layer
};

// An empty pieces list means that the commit must be refused, so every accepted case has to name
// at least one piece.
struct WallCase {
  const char *name;
  Picture walls, trace;
  std::vector<IconAt> icons;
  Picture after;  // the trace after the commit: '#' kept, 'x' refused cells
  std::vector<IconAt> pieces;  // walls expected afterwards (kind in .kind)
};

const std::vector<std::string> NoWalls(10, std::string(12, '.'));
const Picture RoomOnTheLeft = {"............", ".+--+.......", ".|..|.......", ".|..|.......", ".+--+.......",
                               "............", "............", "............", "............", "............"};
const Picture RoomWithPath = {"............", ".+---+......", ".|...|......", ".|...|......", ".|...|......",
                              ".+---+......", "............", "............", "............", "............"};
const Picture ClosedRoom = {"............", ".+----+.....", ".|....|.....", ".|....|.....", ".|....|.....",
                            ".+----+.....", "............", "............", "............", "............"};

std::vector<IconAt> ductRow3() {
  std::vector<IconAt> v;
  for (int c = 1; c <= 9; c++) v.push_back({3, c, IK_DUCT_H, 1});
  return v;
}

TEST_F(Trace, WallChecks) {
  // The sides in columns 3 and 6 cross the duct of row 3 vertically, so they become plain piece
  // 12.
  const Picture boxAcrossDuct = {"............", "...####.....", "...#..#.....", "...#..#.....", "...#..#.....",
                                 "...####.....", "............", "............", "............", "............"};
  // The top edge lies on the duct itself, and its two corners are refused along with the cells
  // between them.
  const Picture boxAlongDuct = {"............", "............", "............", "...####.....", "...#..#.....",
                                "...####.....", "............", "............", "............", "............"};
  // The left edge in column 5 runs right next to the room's wall in column 4.
  const Picture besideRoom = {"............", ".....####...", ".....#..#...", ".....#..#...", ".....####...",
                              "............", "............", "............", "............", "............"};
  // The left edge lies on the room's right wall. At (1, 5) the room's left and down gain a right,
  // mask 14, piece 19; at (5, 5) up and left gain a right, mask 11, piece 21. The path at (3, 5)
  // still sees only up and down.
  const Picture sharingWall = {"............", ".....####...", ".....#..#...", ".....#..#...", ".....#..#...",
                               ".....####...", "............", "............", "............", "............"};
  // Ends on the path at (3, 5), which would turn its straight wall into a tee; the other cells are
  // accepted.
  const Picture acrossPath = {"............", "............", "............", ".#####......", "............",
                              "............", "............", "............", "............", "............"};
  const Picture square = {"............", "............", "..##........", "..##........", "............",
                          "............", "............", "............", "............", "............"};
  // The ends (3, 2) and (3, 5) stop one cell short of the walls in columns 1 and 6, touching them
  // without joining.
  const Picture shortOfWalls = {"............", "............", "............", "..####......", "............",
                                "............", "............", "............", "............", "............"};
  // One cell longer at each end than the trace above, so it overlaps the walls: (3, 1) gets mask
  // 7, piece 18, and (3, 6) mask 13, piece 20.
  const Picture intoWalls = {"............", "............", "............", ".######.....", "............",
                             "............", "............", "............", "............", "............"};
  // Works on its own copy of the picture, so the trace stays as drawn while the expected result
  // gets its refused cells.
  auto with = [](Picture p, std::vector<std::pair<int, int>> cells, char ch) {
    for (auto [r, c] : cells) p[r][c] = ch;
    return p;
  };
  const WallCase cases[] = {
      {"a wall crosses a duct at right angles", NoWalls, boxAcrossDuct, ductRow3(), boxAcrossDuct,
       {{3, 3, 12, 0}, {3, 6, 12, 0}, {1, 3, 14, 0}}},
      {"a wall along a duct is refused", NoWalls, boxAlongDuct, ductRow3(),
       with(boxAlongDuct, {{3, 3}, {3, 4}, {3, 5}, {3, 6}}, 'x'), {}},
      {"a wall beside a parallel wall is refused", RoomOnTheLeft, besideRoom, {},
       with(besideRoom, {{1, 5}, {2, 5}, {3, 5}, {4, 5}}, 'x'), {}},
      {"a path on a wall that stays straight survives", RoomWithPath, sharingWall, {{3, 5, IK_PATH, 0}},
       sharingWall, {{3, 5, 12, 0}, {1, 5, 19, 0}, {5, 5, 21, 0}, {1, 8, 15, 0}}},
      {"a wall across a path is refused there", RoomWithPath, acrossPath, {{3, 5, IK_PATH, 0}},
       with(acrossPath, {{3, 5}}, 'x'), {}},
      {"a 2 x 2 square is refused", NoWalls, square, {}, with(square, {{2, 2}, {2, 3}, {3, 2}, {3, 3}}, 'x'), {}},
      {"a trace ending beside a wall is refused", ClosedRoom, shortOfWalls, {},
       with(shortOfWalls, {{3, 2}, {3, 5}}, 'x'), {}},
      {"a trace entering the walls joins them with tees", ClosedRoom, intoWalls, {}, intoWalls,
       {{3, 1, 18, 0}, {3, 6, 20, 0}, {3, 3, 11, 0}, {2, 1, 12, 0}}},
      {"a zone icon in the way is refused", NoWalls, boxAcrossDuct, {{4, 6, IK_ZONE, 0}},
       with(boxAcrossDuct, {{4, 6}}, 'x'), {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A capture for each case, so an error from an earlier refused case cannot satisfy or spoil
    // this one's check.
    ReportCapture local;
    GridFor(c.walls);
    SetWalls(c.walls);
    SetTrace(c.trace);
    for (const IconAt &i : c.icons) (i.layerDucts ? SketchGrid.cur.ducts : SketchGrid.cur.sketch)(i.row, i.col) = (uint8_t)i.kind;
    WallsChanged = ProjectModified = 0;
    const bool refused = !c.pieces.size();
    EXPECT_EQ(CommitWallTrace(), refused ? 1 : 0);
    EXPECT_EQ(Joined(TracePicture()), Joined(c.after));
    EXPECT_EQ(local.contains("ERROR Invalid wall position(s)"), refused) << local.all;
    // Has to stand before the store and load below, which bring WallsChanged back to 0.
    EXPECT_EQ(WallsChanged, refused ? 0 : 1);
    EXPECT_EQ(ProjectModified, refused ? 0 : 1);
    if (refused) {
      // The commit is all or nothing: for the trace across the path only (3, 5) is refused, yet
      // none of its other cells becomes a wall.
      EXPECT_EQ(Joined(WallPicture()), Joined(c.walls));  // nothing written
    }
    for (const IconAt &p : c.pieces) EXPECT_EQ(SketchGrid.cur.walls(p.row, p.col), p.kind) << p.row << "," << p.col;
    // Ducts and paths share their cells with the walls but sit in other layers, so they must
    // survive an accepted commit as well as a refused one.
    for (const IconAt &i : c.icons)
      EXPECT_EQ((i.layerDucts ? SketchGrid.cur.ducts : SketchGrid.cur.sketch)(i.row, i.col), i.kind);
    if (!refused) {
      // The layout written is one the cell model keeps: stored and loaded again unchanged.
      Picture written = WallPicture();
      Level level{};
      StoreLevelIcons(&level);
      LoadLevelCells(&level, SET_CURRENT);
      EXPECT_EQ(Joined(WallPicture()), Joined(written));
      EXPECT_EQ(WallsChanged, 0);  // the cell model's wall marking takes the flag back
    }
  }
}

}  // namespace
