// test-check-problems: where the building check's problem entries point. A check that scans
// into the sketch's frame or follows a line off the sketch names the nearest cell the cursor
// reaches, which the problem dialog can then highlight without an error.
#include "cell-paint.h"
#include "check-problems.h"
#include "sketch-tools-fixture.h"

namespace {

class CheckProblemCells : public SketchToolsTest {
protected:
  void TearDown() override {
    ClearCheckProblems();
    fClearHighlightCell();
    SketchToolsTest::TearDown();
  }
};

TEST_F(CheckProblemCells, EveryCellOutsideTheDrawableOnesIsTakenToTheNearest) {
  const int rows = SketchGrid.rows, cols = SketchGrid.cols;
  struct Case {
    int row, col, wantRow, wantCol;
  } cases[] = {{0, 0, 1, 1},
               {1, cols - 1, 1, cols - 2},
               {rows - 1, 5, rows - 2, 5},
               {-3, cols + 4, 1, cols - 2},
               {4, 5, 4, 5}};
  for (const Case &t : cases) {
    SCOPED_TRACE(std::to_string(t.row) + "," + std::to_string(t.col));
    ClearCheckProblems();
    AddCheckError(Levels.current, t.row, t.col, "Error: x");
    ASSERT_NE(CheckProblems, nullptr);
    EXPECT_EQ(CheckProblems->row, t.wantRow);
    EXPECT_EQ(CheckProblems->col, t.wantCol);
    reports.all.clear();
    EXPECT_EQ(fSetHighlightCell(CheckProblems->col, CheckProblems->row, Levels.current->nr, cols, rows), 0);
    EXPECT_EQ(reports.all, "");
  }
  // An entry of no level (a problem of the whole project) keeps its cell.
  ClearCheckProblems();
  AddCheckError(nullptr, 0, 0, "Error: y");
  EXPECT_EQ(CheckProblems->row, 0);
  EXPECT_EQ(CheckProblems->col, 0);
}

}  // namespace
