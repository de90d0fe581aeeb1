// Tests of the Project Configuration sheet's rules: the size limits (53,290,000 cells, the
// drawing plus 5 cells), the origin on the grid, and the apply step (arrays reallocated
// only for a new size, every icon kept, the temperature question only for a new default).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-options.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

std::vector<std::string> askedNames;
int record(const char *q) {
  askedNames.push_back(q);
  return 1;
}

struct OptionsTest : ::testing::Test {
  void SetUp() override {
    askedNames.clear();
    startEditorSession("options");
  }
  void TearDown() override { endEditorSession(); }
  /* A note icon in row 70, column 3 of a 80 x 66 grid. */
  void readTall() {
    std::string text = projectText({{"levels plus icon data", levels({{{42, 3, 70, 0}}})}});
    ASSERT_EQ(readProjectText(testCaseFileName("options-", ".prj"), text), 0);
    FreeSketchArrays();
    SketchView.rows = 80;
    AllocSketchArrays();
    ForgetLevels();
    SetCurrentLevel(LevFirst);
  }
};

TEST_F(OptionsTest, SizeLimitsFollowTheCellCountAndTheDrawing) {
  readTall();
  ProjectOptions o = ProjectOptionsOfProject();
  int32_t maxRow, maxCol;
  UsedSketchExtent(o, &maxRow, &maxCol);
  EXPECT_EQ(maxRow, 70);
  SketchSizeLimits l = SketchSizeLimitsOf(o, maxRow, maxCol);
  EXPECT_EQ(l.minRows, 75);   // row 70 + 5
  EXPECT_EQ(l.minCols, 66);
  o.rows = 7300;
  o.cols = 7300;
  l = SketchSizeLimitsOf(o, maxRow, maxCol);
  EXPECT_EQ(l.maxCols, 7300);   // 7,300 x 7,300 is the largest square; 7,301 is refused
  EXPECT_EQ(l.maxRows, 7300);
  o.rows = 1000;
  EXPECT_EQ(SketchSizeLimitsOf(o, maxRow, maxCol).maxCols, 32767);
}

TEST_F(OptionsTest, OriginMustLieOnTheGrid) {
  ProjectOptions o = ProjectOptionsOfProject();
  EXPECT_EQ(OriginOffGrid(o), nullptr);
  o.orgCol = (int16_t)o.cols;
  EXPECT_STREQ(OriginOffGrid(o), "Origin Column is not on the SketchPad.");
  o.orgCol = 1;
  o.orgRow = (int16_t)o.rows;
  EXPECT_STREQ(OriginOffGrid(o), "Origin Row is not on the SketchPad.");
}

TEST_F(OptionsTest, ANewSizeReallocatesAndKeepsEveryIcon) {
  readTall();
  ProjectOptions o = ProjectOptionsOfProject();
  o.cols = 100;
  EXPECT_EQ(ApplyProjectOptions(o, record), 1);
  EXPECT_EQ(SketchGrid.cols, 100);
  EXPECT_EQ(PrjRunControl.cols, 100);
  EXPECT_EQ(SketchGrid.cur.sketch(70, 3), 42);
  EXPECT_TRUE(askedNames.empty());
}

TEST_F(OptionsTest, OnlyTheTemperatureUnitKeepsTheArraysAndAsksNothing) {
  readTall();
  ProjectOptions o = ProjectOptionsOfProject();
  const uint8_t *before = &SketchGrid.cur.sketch(1, 1);
  o.uT = 2;
  EXPECT_EQ(ApplyProjectOptions(o, record), 0);
  EXPECT_EQ(&SketchGrid.cur.sketch(1, 1), before);
  EXPECT_EQ(PrjRunControl.uT, 2);
  EXPECT_TRUE(askedNames.empty());
}

}  // namespace
