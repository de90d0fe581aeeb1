// Tests of the Find tool: number searches whose items stand at other icons (phantoms, a
// system's zones and paths), the step order through the found icons, the name search's
// case-sensitive substring, the undefined icons of the current level's cells and of the
// other levels' lists, and a deleted level dropping the found icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor-services.h"
#include "fake-ports.h"
#include "find-dialog.h"
#include "levels.h"
#include "level-edit.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

int yes(const char *) { return 1; }

/* Four levels: "Lobby" (zone 1) on level 2 with phantoms on levels 3 and 4; "LOBBY" (zone
 * 2), a system SysA (its zones 3 and 4, its paths 1-3), walls, the ambient and a zone icon
 * never defined on level 1; a path icon without a path on level 3. */
std::map<std::string, std::string> building() {
  const char *tail = " 0 0 0 0 0 0 1 0 0 0 1 0 0 0 0 0 0 23 1 -1 0 0 0 0 0 0\n";
  std::string paths = "3 ! flow paths:\n";
  paths += std::string("1 16 3 4") + tail + "2 32 -1 4" + tail + "3 64 3 -1" + tail + "-999\n";
  std::string zn = "4 ! zones:\n";
  const char *names[4] = {"Lobby", "LOBBY", "RetA", "SupA"};
  const int flags[4] = {3, 3, 11, 11}, level[4] = {2, 1, 1, 1};
  for (int i = 0; i < 4; i++)
    zn += std::to_string(i + 1) + " " + std::to_string(flags[i]) + " 0 0 0 " + std::to_string(level[i]) +
          " 0 50 293.15 0 " + names[i] + " -1 0 0 0 0 0 0 0\n";
  zn += "-999\n";
  return {{"levels plus icon data",
           levels({{{11, 2, 2, 0}, {11, 3, 2, 0}, {7, 3, 3, -1}, {5, 6, 6, 2}, {130, 8, 8, 1}, {5, 10, 10, -2}},
                   {{5, 4, 4, 1}},
                   {{6, 4, 4, 1}, {23, 7, 7, 0}},
                   {{6, 4, 4, 1}}})},
          {"simple AHS", "1 ! simple AHS:\n! # zr# zs# pr# ps# px# name\n1 3 4 1 2 3 0 SysA\nfirst\n-999\n"},
          {"zones", zn},
          {"flow paths", paths},
          {"contaminants", "0 ! contaminants:\n0 ! species:\n-999\n"},
          {"initial zone concentrations", "0 ! initial zone concentrations:\n-999\n"},
          {"initial junction concentrations", "0 ! initial junction concentrations:\n-999\n"}};
}

struct FindTest : ::testing::Test {
  FakePorts ports;
  void SetUp() override {
    startEditorSession("find");
    ASSERT_EQ(readProjectText(testCaseFileName("find-", ".prj"), projectText(building())), 0);
    ForgetLevels();
    SetCurrentLevel(LevFirst);
    FindState = {FIND_ZONE, FIND_BY_NUMBER, 1, 0, 1, nullptr};
    ResetFindDialog(0);
  }
  void TearDown() override {
    ResetFindDialog(0);
    endEditorSession();
  }
  static int levelNr(const FoundItem *f) { return f ? f->level->nr : 0; }
  /* Levels of the Find list, head first. */
  static std::vector<int> listLevels() {
    std::vector<int> v;
    for (FoundItem *f = FindList; f; f = f->next) v.push_back(f->level->nr);
    return v;
  }
  static int listLength() { return (int)listLevels().size(); }
};

TEST_F(FindTest, ZoneByNumberStepsFromTheTopmostIconAndCycles) {
  std::vector<int> shown;
  for (int i = 0; i < 4; i++) shown.push_back(levelNr(FindStep(nullptr)));
  EXPECT_EQ(shown, (std::vector<int>{4, 3, 2, 4}));
  // A changed number searches again instead of stepping on.
  FindState.number = 2;
  FindState.searchNeeded = 1;
  FoundItem *f = FindStep(nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(levelNr(f), 1);
  EXPECT_EQ(f->col, 6);
  EXPECT_EQ(listLength(), 1);
}

TEST_F(FindTest, SystemZonesAndPathsAreFoundAtTheSystemIcon) {
  const struct {
    int kind;
    int32_t nr;
  } cases[] = {{FIND_ZONE, 4}, {FIND_ZONE, 3}, {FIND_PATH, 2}, {FIND_PATH, 3}, {FIND_AHS, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " item " << c.nr);
    FindState.kind = c.kind;
    FindState.number = c.nr;
    FindState.searchNeeded = 1;
    FoundItem *f = FindStep(nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->col, 8);
    EXPECT_EQ(f->row, 8);
    EXPECT_EQ(levelNr(f), 1);
  }
}

TEST_F(FindTest, NamesMatchCaseSensitiveSubstrings) {
  FindState.method = FIND_BY_NAME;
  ASSERT_NE(FindStep("ob"), nullptr);
  EXPECT_EQ(listLevels(), (std::vector<int>{4, 3, 2}));   // Lobby's three icons, not LOBBY
  FindState.searchNeeded = 1;
  FindStep("");
  EXPECT_EQ(listLength(), 6);   // every zone: Lobby 3, LOBBY 1, both system zones at the AHS icon
  FindState.searchNeeded = 1;
  EXPECT_EQ(FindStep("lobby"), nullptr);
  EXPECT_EQ(FindState.current, nullptr);
  FindState.kind = FIND_AHS;
  FindState.searchNeeded = 1;
  EXPECT_NE(FindStep("Sys"), nullptr);
  EXPECT_EQ(listLength(), 1);
  FindState.kind = FIND_PATH;   // paths have no names
  FindState.searchNeeded = 1;
  EXPECT_EQ(FindStep(""), nullptr);
}

TEST_F(FindTest, UndefinedIconsButNeverWallsAmbientOrEmptyCells) {
  FindState.kind = FIND_UNDEFINED;
  FindStep(nullptr);
  ASSERT_EQ(listLength(), 2);
  // Level 1 from its cells (the zone never defined), level 3 from its list (a path icon
  // without a number); the last found heads the list.
  EXPECT_EQ(FindList->level->nr, 3);
  EXPECT_EQ(FindList->col, 7);
  EXPECT_EQ(FindList->next->level->nr, 1);
  EXPECT_EQ(FindList->next->col, 10);
  EXPECT_EQ(FindList->next->row, 10);
}

TEST_F(FindTest, DeletingTheShownLevelDropsTheFoundIcons) {
  FoundItem *f = FindStep(nullptr);
  ASSERT_EQ(levelNr(f), 4);
  Level *top = f->level;
  ports.onAsk = [](int, const char *q) { return yes(q); };
  SetCurrentLevel(top);
  ASSERT_EQ(DeleteLevel(), 1);
  EXPECT_EQ(FindList, nullptr);
  EXPECT_EQ(FindState.current, nullptr);
  // The next click searches the remaining levels again.
  f = FindStep(nullptr);
  EXPECT_EQ(levelNr(f), 3);
  EXPECT_EQ(listLength(), 2);
}

TEST_F(FindTest, ResetAsksTheOpenDialogToRebuild) {
  static int rebuilt;
  rebuilt = 0;
  ports.onFindReinit = [] { rebuilt++; };
  FindStep(nullptr);
  ResetFindDialog(0);
  EXPECT_EQ(rebuilt, 0);
  ResetFindDialog(1);
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(FindList, nullptr);
}

}  // namespace
