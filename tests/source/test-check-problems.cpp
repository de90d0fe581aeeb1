// test-check-problems: where a click on a problem entry or a found item takes the sketchpad.
// A check or a search that scans into the sketch's frame, or a line run off the sketch,
// names a frame cell; the click shows the nearest drawable cell, which the highlight takes
// without an error.
#include "building-check.h"
#include "cell-paint.h"
#include "sketch-tools-fixture.h"

namespace {

struct Shown {
  Level *level = nullptr;
  int row = -1, col = -1, count = 0;
} shown;

class EntryCells : public SketchToolsTest {
protected:
  void SetUp() override {
    SketchToolsTest::SetUp();
    shown = Shown();
    CheckSketch.showProblem = [](Level *level, int row, int col) {
      shown.level = level;
      shown.row = row;
      shown.col = col;
      shown.count++;
    };
  }
  void TearDown() override {
    CheckSketch = CheckSketchOps();
    fClearHighlightCell();
    SketchToolsTest::TearDown();
  }
};

TEST_F(EntryCells, ACellOutsideTheDrawableOnesShowsTheNearest) {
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
    ShowEntryCell(Levels.current, t.row, t.col);
    EXPECT_EQ(shown.level, Levels.current);
    EXPECT_EQ(shown.row, t.wantRow);
    EXPECT_EQ(shown.col, t.wantCol);
    reports.all.clear();
    EXPECT_EQ(fSetHighlightCell(shown.col, shown.row, Levels.current->nr, cols, rows), 0);
    EXPECT_EQ(reports.all, "");
  }
  // An entry of no level (a problem of the whole project) moves nothing.
  const int before = shown.count;
  ShowEntryCell(nullptr, 0, 0);
  EXPECT_EQ(shown.count, before);
}

}  // namespace
