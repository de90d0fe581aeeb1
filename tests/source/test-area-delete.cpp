// test-area-delete: deleting wall runs at the cursor (a run between two tees, a ring whose
// removal would leave a dangling stem, the questions, paths on deleted walls) and areas:
// what one cell loses by the options, the fill values over several levels, walls cut
// where they cross the outline, rooms and notes deleted over two levels; the rules of the
// two deletion dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "area-delete.h"
#include "delete-dialogs.h"
#include "editor-services.h"
#include "levels.h"
#include "prj-read.h"
#include "project-life.h"
#include "sketch-ascii.h"
#include "sketch-items.h"
#include "sketch-port.h"
#include "test-support.h"

namespace {

// Runs the deletion code on small grids drawn as character pictures and compares the wall, mark
// and zone cells it leaves with expected pictures. The fixtures first copy the global prompts,
// item table and options into members, then swap in scripted answers and recorders, and put the
// copies back in TearDown. Answers flow from a test through the prompt hook into the deletion,
// while questions and recorded calls flow back through shared vectors that each test must clear
// before it reuses them. The region tests add a stack of levels, and the last tests drive the
// dialog rules without any window.
std::vector<std::string> questions;
std::vector<int> answers;  // in turn; no when used up
// The number of questions so far is the index of the next answer, so clearing questions restarts
// the script. With answers {0, 1} the first question gets no, the second yes, and a third no.
int answerInTurn(int, const char *q) {
  size_t i = questions.size();
  questions.push_back(q);
  return i < answers.size() ? answers[i] : 0;
}

// A room with a ring joined to its left wall by a stem from the tee at (4, 1) to the tee
// at (4, 5).
const Picture Lollipop = {"..............", ".+----------+.", ".|..........|.", ".|...+--+...|.",
                          ".+---+..|...|.", ".|...|..|...|.", ".|...+--+...|.", ".|..........|.",
                          ".+----------+.", ".............."};
// The cells (4, 2) to (4, 4) are gone, and the two tees have lost the arm that met the stem.
const Picture LollipopWithoutStem = {"..............", ".+----------+.", ".|..........|.",
                                     ".|...+--+...|.", ".|...|..|...|.", ".|...|..|...|.",
                                     ".|...+--+...|.", ".|..........|.", ".+----------+.",
                                     ".............."};

class WallDelete : public ::testing::Test {
protected:
  ReportCapture capture;
  // Member initialisers run before SetUp, so this copy and the next hold the hooks as they were
  // before the test replaced them.
  SketchPort savedPort = sketchPort;
  Prompts savedPrompts = prompts;
  void SetUp() override {
    questions.clear();
    answers.clear();
    sketchPort = SketchPort{};
    prompts.ask = answerInTurn;
    GridFor(Lollipop);
    SetWalls(Lollipop);
    // Zeroed after the walls are drawn, so that a 1 found later comes from the deletion and not
    // from the set-up.
    WallsChanged = 0;
    ProjectModified = 0;
    SketchView.depth = 0;
  }
  void TearDown() override {
    sketchPort = savedPort;
    prompts = savedPrompts;
    FreeSketchArrays();
    resetPrjData();
    // The view size is global and the small test grid changes it; later tests expect 58 by 66
    // again.
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
  // Scans the colour of each cell as one flat array. A deletion that highlights a run has to take
  // the highlight back, whether the run goes or stays.
  static bool unpainted() {
    for (size_t i = 0; i < SketchGrid.cells; i++)
      if (SketchGrid.scolors.data[i] != PAL_BACKGROUND) return false;
    return true;
  }
};

// The cursor stands in the middle of the stem, so the run has to be followed both ways, to the tee
// at column 1 and to the one at column 5. With ask 0 the walls go without a question.
TEST_F(WallDelete, RunBetweenTwoTeesGoesWholeAndTheTeesBecomeLines) {
  SetCursorCell(4, 3);
  EXPECT_EQ(DeleteWallAtCursor(0), 0);
  EXPECT_EQ(Joined(WallPicture()), Joined(LollipopWithoutStem));
  // This tee had arms up, down and right; without the right one a plain vertical wall remains, so
  // the room stays closed.
  EXPECT_EQ(SketchGrid.cur.walls(4, 1), IK_WALL_V);
  EXPECT_EQ(SketchGrid.cur.walls(4, 5), IK_WALL_V);
  EXPECT_EQ(WallsChanged, 1);
  EXPECT_EQ(ProjectModified, 1);
  EXPECT_TRUE(unpainted());
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(SketchView.cursorRow, 4);
  EXPECT_EQ(SketchView.cursorCol, 3);
  EXPECT_EQ(SketchView.depth, 0);
}

// Both ends of the ring's run meet at the tee (4, 5). Taking the ring away would leave the stem
// ending in nothing there, so the deletion is refused before a question is put. Only a call with
// ask set reports it.
TEST_F(WallDelete, RingThatWouldLeaveTheStemDanglingIsKept) {
  const struct {
    int ask;
    bool boxShown;
  } cases[] = {{0, false}, {1, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ask);
    // A capture for each case, so that a message from one cannot satisfy or spoil the check of the
    // other.
    ReportCapture local;
    SetCursorCell(3, 6);
    // Yes is ready for two questions, so walls that stay show a refusal by the rule and not a no
    // from the user.
    answers = {1, 1};
    EXPECT_EQ(DeleteWallAtCursor(c.ask), 0);
    EXPECT_EQ(Joined(WallPicture()), Joined(Lollipop));
    EXPECT_EQ(local.contains("ERROR Deletion would produce invalid wall configuration"), c.boxShown) << local.all;
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(WallsChanged, 0);
    EXPECT_TRUE(unpainted());
  }
}

TEST_F(WallDelete, TeeOffersItsRunsInTurn) {
  // From the tee (4, 5): the ring (up, which takes down with it) and then the stem (left).
  const struct {
    std::vector<int> answers;
    int questions;
    Picture walls;
  } cases[] = {{{0, 0}, 2, Lollipop}, {{0, 1}, 2, LollipopWithoutStem}};
  for (const auto &c : cases) {
    SetWalls(Lollipop);
    // Also restarts the answers. Without it the second case would begin at index 2, beyond its two
    // answers, and get no for the stem.
    questions.clear();
    answers = c.answers;
    SetCursorCell(4, 5);
    EXPECT_EQ(DeleteWallAtCursor(1), 1);  // the run handled last was the left one
    EXPECT_EQ((int)questions.size(), c.questions);
    for (auto &q : questions) EXPECT_EQ(q, "Delete the wall indicated?");
    EXPECT_EQ(Joined(WallPicture()), Joined(c.walls));
  }
  // After the question the zones are refilled: the room and the ring are enclosed.
  EXPECT_EQ(SketchGrid.cur.zones(2, 2), 0);
  EXPECT_EQ(SketchGrid.cur.zones(0, 0), -1);
  // With ask 0 the first test finds this flag left at 1; with ask 1 it is 0 once the zones have
  // been refilled, although the stem was deleted in the last case.
  EXPECT_EQ(WallsChanged, 0);
}

TEST_F(WallDelete, MustStartAtAWall) {
  SetCursorCell(2, 2);
  // The result is 0 here as it is after a successful deletion, so only the report tells the two
  // apart.
  EXPECT_EQ(DeleteWallAtCursor(1), 0);
  EXPECT_TRUE(capture.contains("ERROR Delete must start at a wall symbol")) << capture.all;
  EXPECT_EQ(Joined(WallPicture()), Joined(Lollipop));
}

TEST_F(WallDelete, PathOnADeletedWallGoesWithIt) {
  static FlowPath record;
  PthLst.vec = alc_v<FlowPath *>(1, 512, "PthLst");
  PthLst.count = 4;
  // Path numbers index the vector directly: the 4 stored in a cell's paths layer leads to vec[4],
  // and 0 means no record.
  PthLst.vec[4] = &record;
  PlacedItemsModified = 0;
  SketchGrid.cur.sketch(4, 3) = IK_PATH;  // path 4 on the stem
  SketchGrid.cur.paths(4, 3) = 4;
  SketchGrid.cur.sketch(4, 2) = IK_PATH;  // not yet defined: no record to free
  SketchGrid.cur.paths(4, 2) = 0;
  // It carries the same number 4 as the path on the stem, which shows that icons are removed by
  // the cells of the deleted run and not by looking for the number.
  SketchGrid.cur.sketch(2, 1) = IK_PATH;  // on a wall that stays
  SketchGrid.cur.paths(2, 1) = 4;
  SetCursorCell(4, 3);
  DeleteWallAtCursor(0);
  EXPECT_EQ(SketchGrid.cur.sketch(4, 3), 0);
  EXPECT_EQ(SketchGrid.cur.paths(4, 3), 0);
  EXPECT_EQ(SketchGrid.cur.sketch(4, 2), 0);
  EXPECT_EQ(PthLst.vec[4], nullptr);  // its record released
  EXPECT_EQ(PlacedItemsModified, 1);
  EXPECT_EQ(SketchGrid.cur.sketch(2, 1), IK_PATH);
}

/* ---- one cell by the options ---- */

std::vector<std::string> calls;
// Makes a function such as zoneOp that logs its own name, with "?" added when it is told to ask:
// zoneOp(0) logs "zone", zoneOp(1) logs "zone?". Expected lists without "?" therefore also check
// that the area deletion asks nothing. The recorders leave the cell as it is.
#define RECORDER(name) \
  int name##Op(int ask) { \
    calls.push_back(std::string(#name) + (ask ? "?" : "")); \
    return 0; \
  }
RECORDER(zone)
RECORDER(path)
RECORDER(supplyReturn)
RECORDER(ahs)
RECORDER(exposure)
RECORDER(sourceSink)
RECORDER(ctrl)
RECORDER(ductIcon)
RECORDER(undefineDuct)
RECORDER(undefineJunction)
RECORDER(note)
#undef RECORDER
/* The item table's deletions replaced by recorders (the rows are put back by the saved copy). */
void installRecorders() {
  const struct {
    int kind;
    int (*op)(int);
  } rows[] = {{ITEM_ZONE, zoneOp},         {ITEM_PATH, pathOp},         {ITEM_SUPPLY_RETURN, supplyReturnOp},
              {ITEM_AHS, ahsOp},           {ITEM_EXPOSURE, exposureOp}, {ITEM_SOURCE, sourceSinkOp},
              {ITEM_CONTROL, ctrlOp},      {ITEM_DUCT_LINE, ductIconOp}, {ITEM_DUCT, undefineDuctOp},
              {ITEM_JUNCTION, undefineJunctionOp}, {ITEM_NOTE, noteOp}};
  // Only the remove entry of a row is replaced; its other entries keep working as before.
  for (const auto &r : rows) itemOps[r.kind].remove = r.op;
}

// Copies the whole item table when constructed, so it must exist before installRecorders runs.
// Nothing is put back on destruction: the fixture has to call restore itself.
struct SavedItemRows {
  ItemOps rows[ITEM_KIND_COUNT];
  SavedItemRows() { std::copy(itemOps, itemOps + ITEM_KIND_COUNT, rows); }
  void restore() const { std::copy(rows, rows + ITEM_KIND_COUNT, itemOps); }
};

// Sets each option the dialog can choose. The form test compares this byte for byte with the
// result of select all, so an option added to the dialog must be added here too.
DeletionOptions allOptions() {
  DeletionOptions o;
  o.wall = o.zone = o.path = o.ahsSupply = o.ahsReturn = o.simpleAhs = o.duct = o.control = o.sourceSink =
      o.occupant = o.annotation = 1;
  return o;
}

class CellDelete : public ::testing::Test {
protected:
  ReportCapture capture;
  SavedItemRows savedRows;
  DeletionOptions savedOptions = deletionOptions;
  void SetUp() override {
    calls.clear();
    installRecorders();
    GridFor(Picture(7, std::string(7, '.')));
  }
  void TearDown() override {
    savedRows.restore();
    deletionOptions = savedOptions;
    DeleteSelectedRegion(nullptr);
    FreeSketchArrays();
    resetPrjData();
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
};

// Each case ends in one of three ways: deleted at once (a recorder is named), put off (no call,
// one cell queued) or left alone (neither). The air-handling system, for example, adds one to the
// queue with finalPass 0 and is deleted with finalPass 1.
TEST_F(CellDelete, KindsAndPasses) {
  struct Layer {
    // The number goes into the paths layer, which icons and ducts share; for the duct piece cases
    // 0 means undefined and decides whether it waits.
    int sketch, ducts, links, number;
  };
  DeletionOptions none{};
  DeletionOptions zoneOnly{};
  zoneOnly.zone = 1;
  const struct {
    const char *name;
    Layer cell;
    int arrowLeft;  // a link arrowhead on the left pointing into the cell (178)
    DeletionOptions options;
    int finalPass;
    // Compared in order: a duct segment has to lose its definition before its icon.
    std::vector<std::string> calls;
    int queued;
  } cases[] = {
      {"zone", {IK_ZONE, 0, 0, 3}, 0, allOptions(), 0, {"zone"}, 0},
      {"zone not chosen", {IK_ZONE, 0, 0, 3}, 0, none, 0, {}, 0},
      {"path", {IK_PATH, 0, 0, 4}, 0, allOptions(), 0, {"path"}, 0},
      {"path with zones only", {IK_PATH, 0, 0, 4}, 0, zoneOnly, 0, {}, 0},
      {"supply point", {IK_SUPPLY, 0, 0, 4}, 0, allOptions(), 0, {"supplyReturn"}, 0},
      {"air-handling system waits", {IK_AHS, 0, 0, 1}, 0, allOptions(), 0, {}, 1},
      {"air-handling system at the end", {IK_AHS, 0, 0, 1}, 0, allOptions(), 1, {"ahs"}, 0},
      {"source", {IK_SOURCE, 0, 0, 2}, 0, allOptions(), 0, {"sourceSink"}, 0},
      {"exposure", {IK_OCCUPANT, 0, 0, 2}, 0, allOptions(), 0, {"exposure"}, 0},
      {"note", {IK_NOTE, 0, 0, 2}, 0, allOptions(), 0, {"note"}, 0},
      {"duct segment", {0, IK_SEGMENT_RIGHT, 0, 5}, 0, allOptions(), 0, {"undefineDuct", "ductIcon"}, 0},
      {"junction waits", {0, 158, 0, 5}, 0, allOptions(), 0, {}, 1},
      {"junction at the end", {0, 158, 0, 5}, 0, allOptions(), 1, {"undefineJunction", "ductIcon"}, 0},
      {"numbered duct piece goes with its segment", {0, IK_DUCT_H, 0, 5}, 0, allOptions(), 0, {}, 0},
      {"undefined duct piece waits", {0, IK_DUCT_H, 0, 0}, 0, allOptions(), 0, {}, 1},
      {"undefined duct piece at the end", {0, IK_DUCT_H, 0, 0}, 0, allOptions(), 1, {"ductIcon"}, 0},
      {"control node", {0, 0, 185, 0}, 0, allOptions(), 0, {"ctrl"}, 0},
      {"control node with a link pointing in waits", {0, 0, 185, 0}, 1, allOptions(), 0, {}, 1},
      {"link piece is no node", {0, 0, 170, 0}, 0, allOptions(), 0, {}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    DeleteSelectedRegion(nullptr);  // (does nothing)
    CellSet &s = SketchGrid.cur;
    s.sketch(3, 3) = (uint8_t)c.cell.sketch;
    s.ducts(3, 3) = (uint8_t)c.cell.ducts;
    s.links(3, 3) = (uint8_t)c.cell.links;
    s.paths(3, 3) = c.cell.number;
    // Written in each case, also as 0, so that the arrowhead of one case does not hold back the
    // node of the next.
    s.links(3, 2) = c.arrowLeft ? 178 : 0;
    deletionOptions = c.options;
    // Away from the cell being deleted, so that a cursor moved there and not brought back would
    // show.
    SetCursorCell(1, 1);
    // The queue is not emptied between cases, so only its growth is checked.
    int before = RetryCount();
    DeleteCellIcons(3, 3, c.finalPass, 0);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(RetryCount() - before, c.queued);
    EXPECT_EQ(SketchView.cursorRow, 1);  // the cursor is back where it was
    EXPECT_EQ(SketchView.cursorCol, 1);
  }
}

// The seed is (2, 2) and the fill value 2; the 1s are the outline. In the first case the 3 by 3
// inside is filled, 9 cells. In the second the row of the seed is filled, 3 cells, before the 3 in
// the middle ends the fill with result 1.
TEST_F(CellDelete, FillEmptiesEachCellItFillsAndStopsAtAConflict) {
  const struct {
    Picture marks;
    int conflict;
    Picture after;
    int notes;  // cells emptied
  } cases[] = {
      {{"0000000", "0111110", "0100010", "0100010", "0100010", "0111110", "0000000"}, 0,
       {"0000000", "0111110", "0122210", "0122210", "0122210", "0111110", "0000000"}, 9},
      // A cell left with another value (3) inside: the fill stops there, the seed marked.
      {{"0000000", "0111110", "0100010", "0103010", "0100010", "0111110", "0000000"}, 1,
       {"0000000", "0111110", "0122210", "0103010", "0100010", "0111110", "0000000"}, 3},
  };
  for (const auto &c : cases) {
    GridFor(c.marks);
    SetMarks(c.marks);
    // A note in all 49 cells makes the number of recorded calls equal the number of cells emptied.
    // A call for an outline cell, or a second one for the same cell, would raise the count.
    for (int r = 0; r < 7; r++)
      for (int k = 0; k < 7; k++) SketchGrid.cur.sketch(r, k) = IK_NOTE;
    deletionOptions = DeletionOptions{};
    deletionOptions.annotation = 1;
    calls.clear();
    EXPECT_EQ(FillRegionForDelete(2, 2, 2), c.conflict);
    EXPECT_EQ(Joined(MarkPicture()), Joined(c.after));
    EXPECT_EQ((int)calls.size(), c.notes);
    EXPECT_EQ(SketchGrid.scolors(2, 2) == PAL_ERRORS, c.conflict == 1);
  }
}

/* ---- areas over levels ---- */

class RegionDelete : public ::testing::Test {
protected:
  ReportCapture capture;
  SavedItemRows savedRows;
  DeletionOptions savedOptions = deletionOptions;
  std::vector<Level *> notesOn;  // the level current at each note deletion
  // The item table holds plain function pointers, which carry no object, so noteOp reaches the
  // running fixture through this pointer.
  static RegionDelete *self;
  static int noteOp(int) {
    self->notesOn.push_back(Levels.current);
    // The operation gets no position, so the caller must have put the cursor on the cell and made
    // its level current beforehand.
    SketchGrid.cur.sketch(SketchView.cursorRow, SketchView.cursorCol) = 0;
    return 0;
  }
  void SetUp() override {
    self = this;
    calls.clear();
    installRecorders();
    // Must follow installRecorders, which would overwrite it. Inside the class the name means the
    // static member, not the recorder of the same name.
    itemOps[ITEM_NOTE].remove = noteOp;
    deletionOptions = DeletionOptions{};
    // The size must be set before the arrays are allocated, and it matches the 12 by 16 pictures
    // used below.
    SketchView.rows = 12;
    SketchView.cols = 16;
    AllocSketchArrays();
    InitProjectDefaults();
    InsertBlankLevel(nullptr, 0.0f);
  }
  void TearDown() override {
    savedRows.restore();
    deletionOptions = savedOptions;
    FreeProjectData();
    FreeSketchArrays();
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
  // The new level becomes the current one, so calling this twice stacks two levels, and walls
  // drawn next belong to the new level.
  static Level *above() { return InsertBlankLevel(Levels.current, 3.0f); }
  // The outline runs over rows 3 to 8 and columns 4 to 11, which leaves rows 4 to 7 and columns 5
  // to 10 as the inside.
  static const Picture &outline() {
    static const Picture p = {"0000000000000000", "0000000000000000", "0000000000000000", "0000111111110000",
                              "0000100000010000", "0000100000010000", "0000100000010000", "0000100000010000",
                              "0000111111110000", "0000000000000000", "0000000000000000", "0000000000000000"};
    return p;
  }
};
RegionDelete *RegionDelete::self;

// One set of marks serves all levels, so each chosen level needs a value other than the one the
// level before it left: 2 over 0, then 3 over 2, then 2 over 3. One or three levels end with 2,
// two with 3, and none leaves the 0.
TEST_F(RegionDelete, FillValuesAlternateOverTheChosenLevels) {
  Level *bottom = Levels.current;
  above();
  above();
  const struct {
    std::vector<int> chosen;  // by level number - 1: bottom, middle, top
    int inside;               // the value the area holds at the end
  } cases[] = {{{0, 0, 1}, 2}, {{0, 1, 1}, 3}, {{1, 1, 1}, 2}, {{1, 1, 0}, 3}, {{0, 0, 0}, 0}};
  for (const auto &c : cases) {
    SetCurrentLevel(bottom);
    // Redrawn for each case, since the last fill left its 2 or 3 inside.
    SetMarks(outline());
    DeleteSelectedRegion(c.chosen.data());
    EXPECT_EQ(SketchGrid.sselect(5, 7), c.inside);
    EXPECT_EQ(SketchGrid.sselect(3, 4), 1);  // the outline stays
    EXPECT_EQ(SketchGrid.sselect(1, 1), 0);  // outside is never filled
    EXPECT_EQ(Levels.current, bottom);
  }
}

// The ground floor wall in column 7 crosses the outline at rows 3 and 8, and the pieces outside
// it, at rows 2 and 9, are expected to go too, as they would dangle. The first floor room, rows 4
// to 7 and columns 5 to 9, lies wholly inside. Both levels therefore end as the same empty shell.
TEST_F(RegionDelete, RoomsNotesAndCrossingWallsOnTwoLevels) {
  // Ground floor: a wall across the area from the top wall to the bottom wall; a note.
  const Picture ground = {"................", ".+-----+------+.", ".|.....|......|.", ".|.....|......|.",
                          ".|.....|......|.", ".|.....|......|.", ".|.....|......|.", ".|.....|......|.",
                          ".|.....|......|.", ".|.....|......|.", ".+-----+------+.", "................"};
  // First floor: a room inside the area with a note in it.
  const Picture first = {"................", ".+------------+.", ".|............|.", ".|............|.",
                         ".|...+---+....|.", ".|...|...|....|.", ".|...|...|....|.", ".|...+---+....|.",
                         ".|............|.", ".|............|.", ".+------------+.", "................"};
  const Picture shell = {"................", ".+------------+.", ".|............|.", ".|............|.",
                         ".|............|.", ".|............|.", ".|............|.", ".|............|.",
                         ".|............|.", ".|............|.", ".+------------+.", "................"};
  Level *lower = Levels.current;
  SetWalls(ground);
  SketchGrid.cur.sketch(5, 10) = IK_NOTE;
  SketchGrid.cur.paths(5, 10) = 1;
  Level *upper = above();
  SetWalls(first);
  SketchGrid.cur.sketch(6, 7) = IK_NOTE;
  SketchGrid.cur.paths(6, 7) = 2;
  // The marks belong to the grid and not to a level's cells, so the outline drawn while the upper
  // level is current also applies to the lower one.
  SetMarks(outline());
  DeletionForm form{};
  DeletionFormFromOptions(&form, &deletionOptions);
  // Going through the form applies its rules: ticking the wall ticks the zone as well, so the
  // options come out as wall, zone and annotation.
  DeletionFormTick(&form, BOX_WALL, 1);
  DeletionFormTick(&form, BOX_ANNOTATION, 1);
  DeletionFormToOptions(&form, &deletionOptions);
  // Indexed by level number less one, bottom level first, although the deletion itself works from
  // the top down.
  const int chosen[2] = {1, 1};
  LogCapture log;
  DeleteSelectedRegion(chosen);
  EXPECT_EQ(Levels.current, upper);
  EXPECT_EQ(notesOn, (std::vector<Level *>{upper, lower}));  // top level first
  EXPECT_EQ(Joined(WallPicture()), Joined(shell));
  SetCurrentLevel(lower);
  Picture cut = shell;
  EXPECT_EQ(Joined(WallPicture()), Joined(cut));
  EXPECT_EQ(SketchGrid.cur.walls(1, 7), IK_WALL_H);  // the tees the cut wall left
  EXPECT_EQ(SketchGrid.cur.walls(10, 7), IK_WALL_H);
  EXPECT_EQ(SketchGrid.cur.zones(5, 5), 0);  // one room now
  EXPECT_EQ(SketchGrid.cur.zones(5, 12), 0);
  const std::string text = log.text();
  // The search text stops before the measured time, which differs from run to run.
  EXPECT_NE(text.find("Time to delete from level <2>: "), std::string::npos) << text;
  EXPECT_NE(text.find("Time to delete from level <1>: "), std::string::npos) << text;
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
}

/* ---- the dialogs' rules ---- */

TEST(DeletionForm, WallHoldsZoneAndAhsHoldsItsPoints) {
  DeletionOptions o{};
  DeletionForm f;
  DeletionFormFromOptions(&f, &o);
  // The steps act on one form in turn, and each starts from the state the step before it left. The
  // third can only show a refused clearing because the second has put the hold on the zone.
  const struct {
    int box, ticked;
    int heldBox;  // a box the rule ticks and disables, or clears the hold of
    int heldTicked, heldEnabled;
  } steps[] = {
      {BOX_ZONE, 0, BOX_ZONE, 0, 1},
      {BOX_WALL, 1, BOX_ZONE, 1, 0},       // "&Wall" ticks "&Zone" ...
      {BOX_ZONE, 0, BOX_ZONE, 1, 0},       // ... which cannot be cleared then
      {BOX_WALL, 0, BOX_ZONE, 1, 1},       // clearing the wall frees it, still ticked
      {BOX_ZONE, 0, BOX_ZONE, 0, 1},
      {BOX_SIMPLE_AHS, 1, BOX_AHS_SUPPLY, 1, 0},
      {BOX_AHS_RETURN, 0, BOX_AHS_RETURN, 1, 0},
      {BOX_SIMPLE_AHS, 0, BOX_AHS_RETURN, 1, 1},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(testing::Message() << "box " << s.box << " ticked " << s.ticked);
    DeletionFormTick(&f, s.box, s.ticked);
    EXPECT_EQ(f.ticked[s.heldBox], s.heldTicked);
    EXPECT_EQ(f.enabled[s.heldBox], s.heldEnabled);
  }
  DeletionFormSelectAll(&f);
  DeletionFormToOptions(&f, &o);
  const DeletionOptions all = allOptions();
  // Compares the whole structure, so a box that select all missed, or one not carried over to the
  // options, would show.
  EXPECT_EQ(memcmp(&o, &all, sizeof o), 0);
  EXPECT_FALSE(f.enabled[BOX_ZONE]);
  EXPECT_FALSE(f.enabled[BOX_AHS_SUPPLY]);
  // Kept options come back with their holds.
  DeletionOptions wallOnly{};
  wallOnly.wall = 1;
  DeletionFormFromOptions(&f, &wallOnly);
  // The zone option itself was 0; the hold of the wall ticks its box as the form is filled.
  EXPECT_EQ(f.ticked[BOX_ZONE], 1);
  EXPECT_EQ(f.enabled[BOX_ZONE], 0);
  EXPECT_EQ(f.enabled[BOX_AHS_SUPPLY], 1);
}

TEST(DeleteByCoordinates, RectangleOrderedAndOutlined) {
  GridFor(Picture(7, std::string(8, '.')));
  const struct {
    // The fields are aRow, aCol, bRow, bCol, and rows and columns are ordered separately: {4, 5,
    // 2, 2} becomes {2, 2, 4, 5}. Equal values stay, so a single cell gives one mark and a
    // one-column rectangle a line.
    DeleteRect in, ordered;
    Picture marks;
  } cases[] = {
      {{4, 5, 2, 2}, {2, 2, 4, 5}, {"00000000", "00000000", "00111100", "00100100", "00111100", "00000000", "00000000"}},
      {{3, 3, 3, 3}, {3, 3, 3, 3}, {"00000000", "00000000", "00000000", "00010000", "00000000", "00000000", "00000000"}},
      {{1, 6, 5, 6}, {1, 6, 5, 6}, {"00000000", "00000010", "00000010", "00000010", "00000010", "00000010", "00000000"}},
  };
  for (const auto &c : cases) {
    DeleteRect r = c.in;
    OrderDeleteRect(&r);
    EXPECT_EQ(r.aRow, c.ordered.aRow);
    EXPECT_EQ(r.aCol, c.ordered.aCol);
    EXPECT_EQ(r.bRow, c.ordered.bRow);
    EXPECT_EQ(r.bCol, c.ordered.bCol);
    SketchGrid.sselect(6, 0) = 1;  // old marks go
    MarkDeleteRectOutline(&r);
    EXPECT_EQ(Joined(MarkPicture()), Joined(c.marks));
  }
  char text[16];
  // The limit is two less than the size given, 58 - 2 = 56, and is padded with blanks to four
  // characters.
  DeleteRectLimitText(58, text, (int)sizeof text);
  EXPECT_STREQ(text, "56  ");
  // A plain TEST has no fixture to tidy up after it, so the grid and the view size are put back
  // here.
  FreeSketchArrays();
  SketchView.rows = 58;
  SketchView.cols = 66;
}

TEST_F(RegionDelete, LevelListTopDown) {
  Level *bottom = Levels.current;
  snprintf(bottom->name, sizeof bottom->name, "Ground");
  above();
  char line[64];
  ASSERT_EQ(DeletionLevelRow(0, line, (int)sizeof line), 1);
  EXPECT_STREQ(line, "  2             <2>");
  ASSERT_EQ(DeletionLevelRow(1, line, (int)sizeof line), 1);
  EXPECT_STREQ(line, "  1          Ground");
  // The result 0 marks the end of the list: two levels fill rows 0 and 1.
  EXPECT_EQ(DeletionLevelRow(2, line, (int)sizeof line), 0);
  const int rows[2] = {0, 1};  // the bottom line chosen
  // Starts with both levels chosen, so the entry for the level not picked has to be written as 0.
  // Rows count from the top and levels from the bottom: with two levels, row 1 is levels[0] and
  // row 0 is levels[1].
  int levels[2] = {1, 1};
  ChosenLevelsFromRows(rows, levels);
  EXPECT_EQ(levels[0], 1);
  EXPECT_EQ(levels[1], 0);
}

}  // namespace
