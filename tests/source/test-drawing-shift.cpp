// Tests of the whole-drawing tools: the Shift Drawing bounds and even steps, the shift of
// every level's icons, and the Sketch Navigator's window size, view and click cell.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "drawing-shift.h"
#include "levels.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

struct ShiftTest : ::testing::Test {
  void SetUp() override { startEditorSession("shift"); }
  void TearDown() override { endEditorSession(); }
  /* Two levels: a note at column 1 on level 1, a note at (20, 30) on level 2. */
  void read() {
    ASSERT_EQ(readProjectText(testCaseFileName("shift-", ".prj"),
                              projectText({{"levels plus icon data", levels({{{42, 1, 10, 0}}, {{42, 30, 20, 0}}})}})),
              0);
    ForgetLevels();
    SetCurrentLevel(LevFirst);
    PrjRunControl.orgRow = 40;
    PrjRunControl.orgCol = 5;
  }
};

TEST_F(ShiftTest, BoundsCoverEveryLevelAndTheOriginAndLimitTheShift) {
  read();
  DrawingBounds b = DrawingBoundsOf();
  EXPECT_EQ(b.firstRow, 10);
  EXPECT_EQ(b.lastRow, 40);   // the origin cell
  EXPECT_EQ(b.firstCol, 1);   // the note in column 1
  EXPECT_EQ(b.lastCol, 30);
  ShiftLimits s = ShiftLimitsOf(b, 58, 66);
  EXPECT_EQ(s.minH, 0);       // nothing left of column 1 to move into
  EXPECT_EQ(s.maxH, 66 - 30 - 2);
  EXPECT_EQ(s.minV, 1 - 10);
  EXPECT_EQ(s.maxV, 58 - 40 - 2);
  EXPECT_EQ(s.top, 9);
  EXPECT_EQ(s.left, 0);
  const struct {
    int16_t in, out;
  } even[] = {{3, 2}, {-3, -2}, {5, 4}, {-5, -4}, {4, 4}, {0, 0}, {-1, 0}};
  for (const auto &c : even) EXPECT_EQ(EvenShift(c.in), c.out) << c.in;

  // The origin at its default cell (0, 0) and a drawing out to the last drawable row and
  // column: nothing can move, and the shifts of 0 the dialog opens with are allowed.
  s = ShiftLimitsOf(DrawingBounds{0, 56, 0, 64}, 58, 66);
  EXPECT_EQ(s.minH, 0);
  EXPECT_EQ(s.maxH, 0);
  EXPECT_EQ(s.minV, 0);
  EXPECT_EQ(s.maxV, 0);
}

TEST_F(ShiftTest, ShiftMovesEveryIconOfEveryLevelAndKeepsTheOrigin) {
  read();
  SetCursorCell(56, 64);
  ShiftDrawing(2, -4);
  EXPECT_EQ(SketchGrid.cur.sketch(6, 3), 42);   // level 1's note, from the cells reloaded
  EXPECT_EQ(SketchGrid.cur.sketch(10, 1), 0);
  const SketchIcon *note = LevFirst->next->icons;
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->row, 16);
  EXPECT_EQ(note->col, 32);
  EXPECT_EQ(PrjRunControl.orgRow, 40);
  EXPECT_EQ(SketchView.cursorRow, 56);   // still on the drawable cells
}

TEST(Navigator, WindowViewAndClickCell) {
  int w, h;
  NavigatorWindowSize(300, 400, 8, 30, &w, &h);
  EXPECT_EQ(w, 280);
  EXPECT_EQ(h, 330);
  NavigatorWindowSize(400, 300, 8, 30, &w, &h);
  EXPECT_EQ(h, 350);
  NavigatorWindowSize(58, 66, 8, 30, &w, &h);
  EXPECT_EQ(w, 74);
  EXPECT_EQ(h, 88);
  NavigatorView v = {250, 390, 0, 0, 0, 0};
  NavigatorLayout(&v, 300, 400, 272, 320);
  EXPECT_EQ(v.visCols, 272);
  EXPECT_EQ(v.visRows, 300);
  EXPECT_EQ(v.left, 400 - 272);   // pulled back into the grid
  EXPECT_EQ(v.top, 0);
  EXPECT_EQ(v.maxH, 128);
  EXPECT_EQ(v.maxV, 0);
  int row, col;
  v.left = 0;
  NavigatorClickCell(v, 300, 400, 0, 0, &row, &col);
  EXPECT_EQ(col, 1);   // the left edge names column 1, never 0
  EXPECT_EQ(row, 1);
  v.left = 128;
  NavigatorClickCell(v, 300, 400, 271, 299, &row, &col);
  EXPECT_EQ(col, 398);
  EXPECT_EQ(row, 298);
}

}  // namespace
