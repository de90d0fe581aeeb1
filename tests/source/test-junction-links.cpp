// test-junction-links: the connection check of a junction or terminal cell (CheckJunctionLinks)
// by kind, on the horizontal ducts beside it and the levels above and below: the problem
// entry the building check records and the box shown otherwise, and where a box ends the
// check. Then the duct layer of a level drawn as a picture (CheckDuctLayer): a terminal
// moved off its duct to every cell around the duct's end, lines that pass by or turn away
// from a junction or terminal, and duct lines with open ends.
#include <cstring>
#include <string>
#include <vector>

#include "building-check.h"
#include "check-model.h"
#include "sketch-ascii.h"
#include "sketch-tools-fixture.h"

namespace {

class JunctionLinksCheck : public SketchToolsTest {
protected:
  Level *bottom = nullptr, *middle = nullptr, *top = nullptr;
  void SetUp() override {
    SketchToolsTest::SetUp();
    bottom = Levels.current;
    levelAbove();
    middle = Levels.current;
    levelAbove();
    top = Levels.current;
    ClearCheckProblems();
  }
  void TearDown() override {
    BuildingCheckActive = 0;
    ClearCheckProblems();
    SketchToolsTest::TearDown();
  }
  /* The cell (5, 5) of level l holding icon with n ducts drawn beside it (right, left,
   * down, up in that order), and kind below in the same cell of the level under it. */
  void draw(Level *l, int icon, int n, int below) {
    SetCurrentLevel(l);
    for (CellSet *s : {&SketchGrid.cur, &SketchGrid.below})
      if (s->ducts) memset(s->ducts.data, 0, SketchGrid.cells);
    cur().ducts(5, 5) = (uint8_t)icon;
    const int r[4] = {5, 5, 6, 4}, c[4] = {6, 4, 5, 5};
    for (int k = 0; k < n; k++) cur().ducts(r[k], c[k]) = k < 2 ? IK_DUCT_LINE_H : IK_DUCT_LINE_V;
    if (below) SketchGrid.below.ducts(5, 5) = (uint8_t)below;
  }
  std::vector<std::string> problems() {
    std::vector<std::string> v;
    for (CheckProblem *p = CheckProblems; p; p = p->next) {
      EXPECT_EQ(p->level, Levels.current);
      EXPECT_EQ(p->row, 5);
      EXPECT_EQ(p->col, 5);
      v.insert(v.begin(), p->text);  // the list runs newest first
    }
    return v;
  }
};

TEST_F(JunctionLinksCheck, HorizontalDuctsAndTheTopLevelByKind) {
  const char *two = "Junction must connect to at least two horizontal ducts";
  const char *one = "Junction must connect to at least one horizontal duct";
  const char *terminal = "Terminal must connect to one horizontal duct";
  const char *upward = "Junction cannot connect upward from highest level";
  struct Case {
    const char *name;
    int icon, ducts, below;
    bool onTop;
    const char *problem;   // the building check's entry; null: none
    const char *severity;  // the box otherwise
    const char *box;
  } cases[] = {
      {"junction beside one duct", 158, 1, 0, true, "Error: Junction must connect to at least two horizontal ducts.",
       "WARNING", two},
      {"junction between two ducts", 158, 2, 0, true, nullptr, nullptr, nullptr},
      {"junction from above, no duct", 159, 0, 0, false, "Error: Junction must connect to at least one horizontal duct",
       "ERROR", one},
      {"junction from above, one duct", 159, 1, 0, false, nullptr, nullptr, nullptr},
      {"downward junction, no duct", 160, 0, 159, true, "Error: Junction must connect to at least one horizontal duct",
       "ERROR", one},
      {"up and down, no duct", 161, 0, 159, false, nullptr, nullptr, nullptr},
      {"terminal off its duct", 162, 0, 0, true, "Error: Terminal must connect to one horizontal duct.", "WARNING",
       terminal},
      {"terminal on its duct", 162, 1, 0, true, nullptr, nullptr, nullptr},
      {"downward terminal", 164, 0, 163, true, nullptr, nullptr, nullptr},
      {"junction up from the top level", 159, 1, 0, true, "Error: Junction cannot connect upward from highest level",
       "WARNING", upward},
      {"up and down on the top level", 161, 0, 159, true, "Error: Junction cannot connect upward from highest level",
       "WARNING", upward},
      {"terminal up from the top level", 163, 0, 0, true, "A terminal cannot connect upward from highest level",
       "WARNING", upward},
      {"terminal up below the top level", 163, 0, 0, false, nullptr, nullptr, nullptr},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.name);
    draw(t.onTop ? top : middle, t.icon, t.ducts, t.below);
    BuildingCheckActive = 1;
    ClearCheckProblems();
    reports.all.clear();
    EXPECT_EQ(CheckJunctionLinks(5, 5), t.problem ? 1 : 0);
    EXPECT_EQ(problems(), t.problem ? std::vector<std::string>{t.problem} : std::vector<std::string>{});
    EXPECT_EQ(reports.all, "");
    BuildingCheckActive = 0;
    ClearCheckProblems();
    EXPECT_EQ(CheckJunctionLinks(5, 5), t.problem ? 1 : 0);
    EXPECT_EQ(CheckProblems, nullptr);
    if (t.box) {
      EXPECT_EQ(reports.all.rfind(t.severity, 0), 0u) << reports.all;
      EXPECT_TRUE(reports.contains(t.box)) << reports.all;
      EXPECT_EQ(reports.all.find('\n'), reports.all.size() - 1) << "one box: " << reports.all;
    } else {
      EXPECT_EQ(reports.all, "");
    }
  }
}

TEST_F(JunctionLinksCheck, TheBuildingCheckListsEveryProblemABoxOnlyTheFirst) {
  // A junction connected upward on the top level with no duct beside it: each step adds
  // its entry in the building check; outside it the first box ends the check.
  draw(top, 159, 0, 0);
  BuildingCheckActive = 1;
  EXPECT_EQ(CheckJunctionLinks(5, 5), 1);
  EXPECT_EQ(problems(), (std::vector<std::string>{"Error: Junction must connect to at least one horizontal duct",
                                                  "Error: Junction cannot connect upward from highest level"}));
  BuildingCheckActive = 0;
  EXPECT_EQ(CheckJunctionLinks(5, 5), 1);
  EXPECT_TRUE(reports.contains("Junction must connect to at least one horizontal duct")) << reports.all;
  EXPECT_FALSE(reports.contains("highest level")) << reports.all;

  // Below a junction of kind 161 that connects up (the level below holds 159), a terminal
  // 162 standing alone: the missing downward link is said first, and ends a box check.
  draw(middle, 162, 0, 159);
  ClearCheckProblems();
  reports.all.clear();
  BuildingCheckActive = 1;
  EXPECT_EQ(CheckJunctionLinks(5, 5), 1);
  EXPECT_EQ(problems(), (std::vector<std::string>{"Error: Junction requires a downward junction from the level above.",
                                                  "Error: Terminal must connect to one horizontal duct."}));
  BuildingCheckActive = 0;
  EXPECT_EQ(CheckJunctionLinks(5, 5), 1);
  EXPECT_TRUE(reports.contains("Icon on the sublevel requires a downward junction")) << reports.all;
  EXPECT_FALSE(reports.contains("Terminal must connect")) << reports.all;
}

/* One level whose grid is the picture's size (its edge the picture's edge). */
class DuctLayerCheck : public SketchToolsTest {
protected:
  void TearDown() override {
    BuildingCheckActive = 0;
    ClearCheckProblems();
    SketchToolsTest::TearDown();
  }
  /* The drawing, its segment icons numbered 1, 2, ... in reading order with the number
   * spread along their lines (as a loaded level holds them). */
  void draw(const Picture &p) {
    GridFor(p);
    SetDuctCells(p, 0);
    NumberSegmentLines();
  }
  /* The building check's entries for the duct layer, oldest first, as "row col text". */
  std::vector<std::string> check(int expectResult) {
    ClearCheckProblems();
    BuildingCheckActive = 1;
    EXPECT_EQ(CheckDuctLayer(), expectResult);
    BuildingCheckActive = 0;
    std::vector<std::string> v;
    for (CheckProblem *p = CheckProblems; p; p = p->next) {
      EXPECT_EQ(p->level, Levels.current);
      v.insert(v.begin(), std::to_string(p->row) + " " + std::to_string(p->col) + " " + p->text);
    }
    return v;
  }
};

const char *const TerminalOffDuct = "Error: Terminal must connect to one horizontal duct.";
const char *const JunctionTwoDucts = "Error: Junction must connect to at least two horizontal ducts.";

TEST_F(DuctLayerCheck, ATerminalMovedToEachCellAroundItsDuctsEnd) {
  // The terminal ends the line at row 2, column 6: ".T>--T....". Moved into another row, its
  // icon leaves the line, which a loaded level draws on to the sketch's edge (column 9),
  // past the cell beside the terminal: the open end is shown at column 8, the last the
  // cursor reaches. Moved along its row the terminal still ends the line.
  for (int r = 1; r <= 3; r++)
    for (int c = 5; c <= 7; c++) {
      if (r == 2 && c == 6) continue;
      SCOPED_TRACE("terminal at row " + std::to_string(r) + ", column " + std::to_string(c));
      Picture p = {"..........", "..........", ".T>-------", "..........", ".........."};
      if (r == 2) p[2] = (".T>" + std::string((size_t)c - 3, '-') + "T").append((size_t)(9 - c), '.');
      else p[(size_t)r][(size_t)c] = 'T';
      draw(p);
      if (r == 2)
        EXPECT_EQ(check(0), std::vector<std::string>{}) << Joined(p);
      else
        EXPECT_EQ(check(1), (std::vector<std::string>{"2 8 Error: Duct segment 1 has an open end.",
                                                      std::to_string(r) + " " + std::to_string(c) + " " +
                                                          TerminalOffDuct}))
            << Joined(p);
    }
}

TEST_F(DuctLayerCheck, JunctionsTerminalsAndOpenEndsByDrawing) {
  struct Case {
    const char *name;
    Picture drawing;
    std::vector<std::string> problems;  // "row col text", oldest first
  } cases[] = {
      {"a terminal at each end of a segment", {".......", ".T>--T.", "......."}, {}},
      {"a line round a corner to a terminal", {".......", ".T>-q..", "....|..", "....T..", "......."}, {}},
      {"a terminal moved off before the line was drawn on",
       {".......", ".T>--..", ".....T.", "......."},
       {"1 4 Error: Duct segment 1 has an open end.", "2 5 " + std::string(TerminalOffDuct)}},
      {"a terminal beside a line that turns away",
       {".......", ".T>-q..", "....|T.", "....T..", "......."},
       {"2 5 " + std::string(TerminalOffDuct)}},
      {"a terminal joined by two ducts", {".........", ".T>-T-<T.", "........."}, {"1 4 " + std::string(TerminalOffDuct)}},
      {"a junction with one duct", {".......", ".T>-J..", "......."}, {"1 4 " + std::string(JunctionTwoDucts)}},
      {"a junction with one duct and another line passing by",
       {".........", ".T>----T.", ".T>-J....", "........."},
       {"2 4 " + std::string(JunctionTwoDucts)}},
      {"a junction joining three ducts", {".........", "....T....", "....^....", ".T>-J-<T.", "........."}, {}},
      {"two lines crossing", {".........", "....T....", ".T>-+-T..", "....T....", "........."}, {}},
      {"a segment open at its start", {".......", "..>--T.", "......."}, {"1 2 Error: Duct segment 1 has an open end."}},
      {"a corner that leads nowhere",
       {".......", ".T>-q..", "......."},
       {"1 4 Error: Duct segment 1 has an open end."}},
      {"a line without a segment, open", {".......", ".T--...", "......."}, {"1 3 Error: Duct line has an open end."}},
      {"a line run off the sketch's top",
       {"....|..", "....^..", "....T..", "......."},
       {"1 4 Error: Duct segment 1 has an open end."}},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.name);
    draw(t.drawing);
    EXPECT_EQ(check(t.problems.empty() ? 0 : 1), t.problems) << Joined(t.drawing);
  }
}

}  // namespace
