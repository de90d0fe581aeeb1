// test-levels: the level list: a new project's level, inserts above and below with their
// names and elevations, up and down through the cell sets, deletion (questions, items
// released, problem entries and the copied level dropped, the last level replaced), paste,
// and the Level Data rows and replace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "building-check.h"
#include "editor-services.h"
#include "fake-ports.h"
#include "icon-clipboard.h"
#include "levels.h"
#include "level-edit.h"
#include "notes.h"
#include "prj-read.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "test-support.h"

namespace {

std::vector<std::string> questions;
int answer = 1;
int askStub(const char *q) {
  questions.push_back(q);
  return answer;
}
std::vector<Level *> dropped;
void dropStub(Level *l) { dropped.push_back(l); }

class Levels_ : public ::testing::Test {
protected:
  ReportCapture capture;
  FakePorts ports;
  int &beeps = ports.beeps;  // the level commands' refusals
  void SetUp() override {
    questions.clear();
    dropped.clear();
    answer = 1;
    ports.onAsk = [](int, const char *q) { return askStub(q); };
    checkPort.dropLevel = dropStub;
    SketchView.rows = 20;
    SketchView.cols = 30;
    AllocSketchArrays();
    InitProjectDefaults();
    InsertBlankLevel(nullptr, 0.0f);
  }
  void TearDown() override {
    FreeProjectData();
    FreeSketchArrays();
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (Level *l = LevFirst; l; l = l->next) v.push_back(l->name);
    return v;
  }
  /* A zone numbered n placed at (row, col) of the current level, in the zone list. */
  static int32_t placeZone(int row, int col) {
    Zone z{};
    z.level = Levels.current;
    if (!ZnLst.vec) ZnLst.vec = alc_v<Zone *>(1, 512, "ZnLst");
    Zone *rec = static_cast<Zone *>(blk_alc(&PrjPool, sizeof(Zone), "zone"));
    *rec = z;
    rec->nr = ++ZnLst.count;
    ZnLst.vec[rec->nr] = rec;
    SketchGrid.cur.sketch(row, col) = IK_ZONE;
    SketchGrid.cur.paths(row, col) = rec->nr;
    return rec->nr;
  }
};

TEST_F(Levels_, NewProjectHasOneBlankLevel) {
  ASSERT_EQ(LevelCount(), 1);
  EXPECT_EQ(Levels.current, LevFirst);
  EXPECT_EQ(LevFirst, LevLast);
  EXPECT_STREQ(LevFirst->name, "<1>");
  EXPECT_FLOAT_EQ(LevFirst->refHt, 0.0f);
  EXPECT_FLOAT_EQ(LevFirst->delHt, 3.0f);
  EXPECT_EQ(Levels.below, nullptr);
  EXPECT_EQ(LevLst.vec[1], LevFirst);  // the index vector follows the list
}

TEST_F(Levels_, InsertNamesAndElevations) {
  Levels.current->delHt = 4.0f;
  InsertBlankLevel(Levels.current, 2.5f);  // above
  InsertBlankLevel(Levels.current, 2.5f);
  CompleteLevelChange();
  EXPECT_EQ(names(), (std::vector<std::string>{"<1>", "<2>", "<3>"}));
  // In a three-level building an insert gets "<4>" wherever it goes; below the bottom it
  // starts at 0 with 3 m and lifts all others by 3 m.
  InsertBlankLevel(nullptr, 9.0f);
  CompleteLevelChange();
  EXPECT_EQ(names(), (std::vector<std::string>{"<4>", "<1>", "<2>", "<3>"}));
  std::vector<float> elev, height;
  std::vector<int> nr;
  for (Level *l = LevFirst; l; l = l->next) {
    elev.push_back(l->refHt);
    height.push_back(l->delHt);
    nr.push_back(l->nr);
  }
  EXPECT_EQ(elev, (std::vector<float>{0.0f, 3.0f, 7.0f, 9.5f}));
  EXPECT_EQ(height, (std::vector<float>{3.0f, 4.0f, 2.5f, 2.5f}));
  EXPECT_EQ(nr, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(LevLst.vec[4], LevLast);
  EXPECT_EQ(PlacedItemsModified, 1);
}

TEST_F(Levels_, UpAndDownCarryTheCells) {
  Level *ground = Levels.current;
  placeZone(3, 3);
  InsertBlankLevel(ground, 3.0f);
  Level *first = Levels.current;
  EXPECT_EQ(SketchGrid.below.sketch(3, 3), IK_ZONE);  // the ground floor stored and loaded below
  EXPECT_EQ(LevelUp(), 0);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(LevelDown(), 1);
  EXPECT_EQ(Levels.current, ground);
  EXPECT_EQ(SketchGrid.cur.sketch(3, 3), IK_ZONE);
  EXPECT_EQ(LevelDown(), 0);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(LevelUp(), 1);
  EXPECT_EQ(Levels.current, first);
  EXPECT_EQ(Levels.below, ground);
  EXPECT_EQ(SketchGrid.below.sketch(3, 3), IK_ZONE);
}

TEST_F(Levels_, DeleteAsksAndReleasesTheLevelsItems) {
  Level *ground = Levels.current;
  InsertBlankLevel(ground, 3.0f);
  Level *upper = Levels.current;
  int32_t z = placeZone(4, 4);
  Note n{};
  n.clr = -1;
  int32_t note = AddNote(&n);
  SketchGrid.cur.sketch(5, 5) = IK_NOTE;
  SketchGrid.cur.paths(5, 5) = note;
  Levels.copied = upper;

  answer = 0;
  EXPECT_EQ(DeleteLevel(), 0);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Delete current level '<2>'?");
  EXPECT_EQ(LevelCount(), 2);
  EXPECT_NE(ZnLst.vec[z], nullptr);

  answer = 1;
  EXPECT_EQ(DeleteLevel(), 1);
  EXPECT_EQ(LevelCount(), 1);
  EXPECT_EQ(Levels.current, ground);
  EXPECT_EQ(ZnLst.vec[z], nullptr);
  EXPECT_EQ(NtLst.vec[note], nullptr);
  EXPECT_EQ(Levels.copied, nullptr);
  EXPECT_EQ(dropped, std::vector<Level *>{upper});
  EXPECT_EQ(LevFirst->next, nullptr);
  EXPECT_EQ(LevLst.vec.hi, 1);
  EXPECT_EQ(LevLst.vec[1], ground);
}

/* The building check's problems on a deleted level go with it; the others stay. */
TEST_F(Levels_, DeleteDropsTheLevelsCheckProblems) {
  checkPort.dropLevel = DropCheckProblems;
  Level *ground = Levels.current;
  InsertBlankLevel(ground, 3.0f);
  Level *upper = Levels.current;
  AddCheckError(ground, 1, 1, "on the ground");
  AddCheckError(upper, 2, 2, "above");
  AddCheckError(upper, 3, 3, "above again");
  answer = 1;
  ASSERT_EQ(DeleteLevel(), 1);
  ASSERT_NE(CheckProblems, nullptr);
  EXPECT_EQ(CheckProblems->level, ground);
  EXPECT_EQ(CheckProblems->next, nullptr);
  ResetProject();   // the project's release frees the rest
  EXPECT_EQ(CheckProblems, nullptr);
}

TEST_F(Levels_, DeleteWithPhantomsAboveAsksToConvert) {
  Level *ground = Levels.current;
  // A room with a zone on the ground floor and a phantom of it above.
  int32_t z = placeZone(4, 4);
  InsertBlankLevel(ground, 3.0f);
  SketchGrid.cur.sketch(4, 4) = IK_PHANTOM;
  SketchGrid.cur.paths(4, 4) = z;
  LevelDown();
  answer = 0;
  EXPECT_EQ(DeleteLevel(), 0);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Delete this level and convert \nthe 1 phantom zone(s) above \nit to undefined zone(s)?");
  EXPECT_EQ(ground->next->icons->kind, IK_PHANTOM);  // No keeps everything
  answer = 1;
  EXPECT_EQ(DeleteLevel(), 1);
  EXPECT_EQ(LevelCount(), 1);
  EXPECT_EQ(LevFirst->icons->kind, IK_ZONE);
  EXPECT_EQ(LevFirst->icons->nr, -2);
}

TEST_F(Levels_, AResetProjectForgetsTheCopiedLevel) {
  Levels.copied = Levels.current;
  ResetProject();
  EXPECT_EQ(Levels.copied, nullptr);
  EXPECT_EQ(Levels.current, LevFirst);
  EXPECT_EQ(LevelCount(), 1);
}

TEST_F(Levels_, DeletingTheOnlyLevelLeavesABlankOne) {
  placeZone(3, 3);
  strcpy(Levels.current->name, "Ground");
  EXPECT_EQ(DeleteLevel(), 1);
  ASSERT_EQ(LevelCount(), 1);
  EXPECT_STREQ(LevFirst->name, "<1>");
  EXPECT_EQ(LevFirst->nr, 1);
  EXPECT_EQ(LevFirst->icons, nullptr);
  EXPECT_EQ(SketchGrid.cur.sketch(3, 3), 0);
}

TEST_F(Levels_, PasteCopiesItemsAndDropsControls) {
  Level *ground = Levels.current;
  int32_t z = placeZone(4, 4);
  SketchGrid.cur.links(6, 6) = 185;
  SketchGrid.cur.ctrls(6, 6) = 3;
  SketchGrid.cur.sketch(7, 7) = IK_OCCUPANT;
  SketchGrid.cur.paths(7, 7) = 1;
  StoreLevelIcons(ground);
  InsertBlankLevel(ground, ground->delHt);
  PasteLevel(ground);
  StoreLevelIcons(Levels.current);
  EXPECT_EQ(SketchGrid.cur.sketch(4, 4), IK_ZONE);
  EXPECT_EQ(SketchGrid.cur.paths(4, 4), z + 1);
  EXPECT_EQ(ZnLst.vec[z + 1]->level, Levels.current);
  EXPECT_EQ(SketchGrid.cur.links(6, 6), 0);
  EXPECT_EQ(SketchGrid.cur.sketch(7, 7), 0);
}

TEST_F(Levels_, PastedJunctionWithADownwardDuctNeedsOneBelow) {
  // Two junctions with a downward duct on the ground floor: one above a junction of the
  // floor below that connects up (kind 159), one above nothing.
  Level *ground = Levels.current;
  DctLst.vec = alc_v<DuctSegment *>(1, 512, "DctLst");
  JctLst.vec = alc_v<Junction *>(1, 512, "JctLst");
  for (int k = 1; k <= 2; k++) {
    DuctSegment *d = static_cast<DuctSegment *>(blk_alc(&PrjPool, sizeof(DuctSegment), "duct"));
    d->nr = k;
    d->dir = 6;  // down to the level below
    DctLst.vec[k] = d;
    Junction *j = static_cast<Junction *>(blk_alc(&PrjPool, sizeof(Junction), "junction"));
    j->nr = k;
    j->dct = d;
    JctLst.vec[k] = j;
    SketchGrid.cur.ducts(3, 3 * k) = 160;
    SketchGrid.cur.paths(3, 3 * k) = k;
  }
  DctLst.count = JctLst.count = 2;
  SketchGrid.cur.ducts(3, 3) = 161;  // connects up and down
  StoreLevelIcons(ground);
  InsertBlankLevel(ground, ground->delHt);  // the ground floor is now the level below
  PasteLevel(ground);
  EXPECT_EQ(SketchGrid.cur.paths(3, 3), 3);  // a new junction with its own new segment
  EXPECT_EQ(JctLst.vec[3]->dct, DctLst.vec[3]);
  EXPECT_EQ(SketchGrid.cur.paths(3, 6), 0);  // nothing below to connect to: undefined
  EXPECT_EQ(SketchGrid.cur.ducts(3, 6), 160);
}

TEST_F(Levels_, LevelDataRowsAndReplace) {
  Level *ground = Levels.current;
  strcpy(ground->name, "Ground");
  InsertBlankLevel(ground, 3.0f);
  strcpy(Levels.current->name, "Roof");
  CompleteLevelChange();
  char row[80];
  ASSERT_TRUE(LevelListRow(0, 0, row, sizeof row));
  EXPECT_STREQ(row, "  2            Roof       3.0      3.00");
  ASSERT_TRUE(LevelListRow(1, 0, row, sizeof row));
  EXPECT_STREQ(row, "  1          Ground       0.0      3.00");
  EXPECT_FALSE(LevelListRow(2, 0, row, sizeof row));
  EXPECT_EQ(LevelOfListRow(1), ground);
  EXPECT_EQ(ListRowOfLevel(ground), 1);
  EXPECT_TRUE(LevelNameTaken(ground, "Roof"));
  EXPECT_FALSE(LevelNameTaken(LevLast, "Roof"));
  answer = 0;  // keep the zone volumes
  ReplaceLevelData(ground, "Base", 1.0f, 4.5f, 0);
  EXPECT_STREQ(ground->name, "Base");
  EXPECT_FLOAT_EQ(LevLast->refHt, 5.5f);
  EXPECT_EQ(ProjectModified, 1);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].rfind("Adjust zone volumes on level Ground based on new level height of 4.5 ", 0), 0u);
}

}  // namespace

namespace {

/* The clipboard holds pointers into the project: a cut from a deleted level, and anything
 * once the project is freed, is forgotten. */
TEST_F(Levels_, ClipboardForgetsACutFromADeletedLevelAndTheClosedProject) {
  Level *ground = Levels.current;
  InsertBlankLevel(ground, 3.0f);
  IconClipboard = IconClipboardT{CLIP_ZONE, 1, 4, 4, Levels.current, IK_ZONE, 1, 1, 0};
  SetCurrentLevel(ground);
  ASSERT_TRUE(DeleteLevel());  // another level: the cut stays
  EXPECT_EQ(IconClipboard.kind, CLIP_ZONE);
  ASSERT_TRUE(DeleteLevel());  // the cut's own level
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
  IconClipboard = IconClipboardT{CLIP_PATH, 0, 0, 0, nullptr, 23, 0, 1, 1};
  FreeProjectData();
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
  InitProjectDefaults();
  InsertBlankLevel(nullptr, 0.0f);
}

}  // namespace
