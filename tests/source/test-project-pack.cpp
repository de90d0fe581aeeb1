// Tests of the list packing (zones, paths, controls from the level icons, levels from the top
// down), the control sequencing, the icon-list check, the WPC marks, the problem list and
// the location of items by number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "building-check.h"
#include "editor-services.h"
#include "error-trap.h"
#include "find-item.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-pack.h"
#include "test-support.h"

namespace {

// Each section is a count line, its records and a closing -999; the map keys are the titles by
// which projectText replaces a section.
const std::map<std::string, std::string> noContaminants = {
    {"contaminants", "0 ! contaminants:\n0 ! species:\n-999\n"},
    {"initial zone concentrations", "0 ! initial zone concentrations:\n-999\n"},
    {"initial junction concentrations", "0 ! initial junction concentrations:\n-999\n"}};

std::map<std::string, std::string> with(std::map<std::string, std::string> m) {
  // insert leaves a key that is already there, so a section given by the test wins over the empty
  // one from noContaminants.
  for (const auto &e : noContaminants) m.insert(e);
  return m;
}

// Each test builds a project from text, runs one packing or checking step and reads the global
// lists. Those lists outlive a test, so TearDown empties them; otherwise problems or found items
// would show up in the next test.
struct PackTest : ::testing::Test {
  void TearDown() override {
    resetPrjData();
    FreeCheckProblems();
    FindList = nullptr;
  }
  void read(const std::map<std::string, std::string> &sections) {
    // ASSERT_EQ returns from the function it stands in, which is why this helper must be void.
    ASSERT_EQ(readProjectText(testCaseFileName("pack-", ".prj"), projectText(with(sections))), 0);
  }
  static std::vector<std::string> zoneNames() {
    std::vector<std::string> v;
    // The project lists count from 1, so the loop runs up to and including count.
    for (int32_t i = 1; i <= ZnLst.count; i++) v.push_back(ZnLst.vec[i]->name);
    return v;
  }
  // Gives the item numbers of a level's icons in list order, so a test sees both that the numbers
  // changed and which icon got which.
  static std::vector<int32_t> iconNumbers(int level) {
    std::vector<int32_t> v;
    for (SketchIcon *ic = LevLst.vec[level]->icons; ic; ic = ic->next) v.push_back(ic->nr);
    return v;
  }
};

// Paths name their zones by number, so the tests that bring their own short zone list also empty
// the paths.
const char *const NoPaths = "0 ! flow paths:\n-999\n";
const char *const NoZoneConc = "0 ! initial zone concentrations:\n-999\n";

TEST_F(PackTest, ZonesOfTheTopLevelAreNumberedFirst) {
  // An icon is written as kind, column, row, number. Level 2 is walked first, so Attic goes from 3
  // to 1; level 1 then gives Hall 2 and Room 3.
  read({{"levels plus icon data", levels({{{5, 10, 10, 1}, {5, 20, 10, 2}}, {{5, 10, 10, 3}, {6, 20, 20, 1}}})},
        {"zones", zones({{"Hall", 1}, {"Room", 1}, {"Attic", 2}})},
        {"initial zone concentrations", NoZoneConc}, {"flow paths", NoPaths}});
  RenumberZones();
  EXPECT_EQ(zoneNames(), (std::vector<std::string>{"Attic", "Hall", "Room"}));
  EXPECT_EQ(iconNumbers(2), (std::vector<int32_t>{1, 2}));   // the phantom follows Hall
  EXPECT_EQ(iconNumbers(1), (std::vector<int32_t>{2, 3}));
}

/* Two systems with their zones and paths, and five plain paths drawn on one level. */
std::map<std::string, std::string> twoSystems() {
  // SysA has zones 1 and 2 and paths 1 to 3, SysB zones 3 and 4 and paths 4 to 6. The path records
  // below must keep to these numbers.
  std::string ahs = "2 ! simple AHS:\n! # zr# zs# pr# ps# px# name\n"
                    "1 1 2 1 2 3 0 SysA\nfirst\n2 3 4 4 5 6 0 SysB\nsecond\n-999\n";
  std::string paths = "11 ! flow paths:\n";
  const char *ahsPath[6] = {"16 1 2", "32 -1 2", "64 1 -1", "16 3 4", "32 -1 4", "64 3 -1"};
  for (int i = 0; i < 6; i++)
    paths += std::to_string(i + 1) + " " + ahsPath[i] + " 0 0 0 0 0 0 1 0 0 0 1 0 0 0 0 0 0 23 1 -1 0 0 0 0 0 0\n";
  for (int i = 7; i <= 11; i++)
    paths += std::to_string(i) + " 0 5 -1 1 0 0 0 0 0 1 0 0 0 1 0 0 0 0 0 0 23 1 -1 0 0 0 0 0 0\n";
  paths += "-999\n";
  // The plain paths are drawn in falling order, 11 down to 7, with SysA's icon in their midst.
  // Packing therefore has to turn them round and still put the system paths behind all five.
  std::vector<Icon> icons = {{5, 2, 2, 5}, {23, 3, 2, 11}, {23, 4, 2, 10}, {130, 5, 5, 1},
                             {23, 5, 2, 9}, {23, 6, 2, 8},  {23, 7, 2, 7}, {130, 8, 8, 2}};
  return {{"levels plus icon data", levels({icons})},
          {"simple AHS", ahs},
          {"zones", zones({{"RetA", 1}, {"SupA", 1}, {"RetB", 1}, {"SupB", 1}, {"Room", 1}})},
          {"initial zone concentrations", NoZoneConc},
          {"flow paths", paths}};
}

TEST_F(PackTest, SystemZonesFollowTheLevelsZonesAndSystemPathsTheDrawnPaths) {
  read(twoSystems());
  RenumberZones();
  // Only Room has a zone icon, so it moves from 5 to 1 and the four system zones each move up by
  // one, which zr and zs must follow.
  EXPECT_EQ(zoneNames(), (std::vector<std::string>{"Room", "RetA", "SupA", "RetB", "SupB"}));
  EXPECT_EQ(AhsLst.vec[1]->zr, 2);
  EXPECT_EQ(AhsLst.vec[1]->zs, 3);
  EXPECT_EQ(AhsLst.vec[2]->zr, 4);
  EXPECT_EQ(AhsLst.vec[2]->zs, 5);
  // The records are held by address before the renumbering, so the checks below follow the record
  // itself and not its number.
  FlowPath *plain11 = PthLst.vec[11], *sysBExhaust = PthLst.vec[6];
  RenumberItems();
  EXPECT_EQ(PthLst.vec[1], plain11);   // drawn first
  EXPECT_EQ(PthLst.vec[11], sysBExhaust);
  // Five drawn paths come first, so SysA's 1, 2, 3 become 6, 7, 8 and SysB's 4, 5, 6 become 9, 10,
  // 11.
  EXPECT_EQ(AhsLst.vec[1]->pr, 6);
  EXPECT_EQ(AhsLst.vec[1]->ps, 7);
  EXPECT_EQ(AhsLst.vec[1]->px, 8);
  EXPECT_EQ(AhsLst.vec[2]->px, 11);
  EXPECT_EQ(iconNumbers(1), (std::vector<int32_t>{1, 1, 2, 1, 3, 4, 5, 2}));
  // A record's own number must agree with its place in the list.
  for (int32_t i = 1; i <= PthLst.count; i++) EXPECT_EQ(PthLst.vec[i]->nr, i);
}

TEST_F(PackTest, ManySystemsOnOneLevelHaveNoFixedLimit) {
  std::string ahs = "130 ! simple AHS:\n";
  std::vector<Icon> icons;
  for (int i = 1; i <= 130; i++) {
    ahs += std::to_string(i) + " 1 2 1 2 3 0 S" + std::to_string(i) + "\nsystem\n";
    // Sixty columns to a row give each system its own cell: system 59 is at column 60, row 1,
    // system 60 at column 1, row 2.
    icons.push_back({130, i % 60 + 1, i / 60 + 1, i});
  }
  std::string paths = "3 ! flow paths:\n";
  for (int i = 1; i <= 3; i++)
    paths += std::to_string(i) + " 16 1 2 0 0 0 0 0 0 1 0 0 0 1 0 0 0 0 0 0 23 1 -1 0 0 0 0 0 0\n";
  read({{"levels plus icon data", levels({icons})}, {"simple AHS", ahs + "-999\n"},
        {"zones", zones({{"Ret", 1}, {"Sup", 1}})}, {"initial zone concentrations", NoZoneConc},
        {"flow paths", paths + "-999\n"}});
  ReportCapture reports;
  RenumberZones();
  EXPECT_EQ(reports.count("FATAL"), 0);
  // All 130 systems share the same two zones, which must be packed once and not once per system.
  EXPECT_EQ(ZnLst.count, 2);
  EXPECT_EQ(AhsLst.vec[130]->zs, 2);
}

TEST_F(PackTest, ARecordNoIconStandsForKeepsAPlaceAfterTheDrawnOnes) {
  read({{"levels plus icon data", levels({{{5, 10, 10, 2}}})},
        {"zones", zones({{"Undrawn", 1}, {"Drawn", 1}})},
        {"initial zone concentrations", NoZoneConc}, {"flow paths", NoPaths}});
  RenumberZones();
  // The zone without an icon is moved from 1 to 2, not dropped.
  EXPECT_EQ(zoneNames(), (std::vector<std::string>{"Drawn", "Undrawn"}));
}

/* Control networks: sensor, set, pass-through and sum nodes with their inputs. */
std::string controls(const std::vector<std::string> &lines) {
  // The numbers put before the lines are the ones inputs refer to. In a line, the third field
  // after the type is the count of inputs and the next two name them, 0 for none; a sum node lists
  // its inputs on a line of its own.
  std::string s = std::to_string(lines.size()) + " ! control nodes:\n";
  int n = 0;
  for (const std::string &l : lines) s += std::to_string(++n) + " " + l + "\n";
  return s + "-999\n";
}

TEST_F(PackTest, ACircularNetworkIsNotSequencedAndItsNodesAreMarked) {
  // The sensor feeds the add node, the add node a pass node, which feeds the add node back.
  read({{"levels plus icon data", levels({{{181, 1, 1, 1}, {185, 2, 1, 2}, {185, 3, 1, 3}}})},
        {"control nodes", controls({"sns 0 0 0 0 0 S\ns\n 0 1 0 0 1 1 1 0 0 0 0 none",
                                    "add 0 0 2 1 3 A\na\n", "pas 0 0 1 2 0 P\np\n"})}});
  // The sensor has no input and gets 1. Node 2 waits for node 3 and node 3 for node 2, so both
  // stay at 0 and the call returns 1.
  EXPECT_EQ(SequenceControls(3, nullptr, 1), 1);
  EXPECT_EQ(CtLst.vec[1]->seq, 1);
  EXPECT_EQ(CtLst.vec[2]->seq, 0);
  EXPECT_EQ(CtLst.vec[3]->seq, 0);
  int marked = 0;
  for (CheckProblem *p = CheckProblems; p; p = p->next) {
    EXPECT_STREQ(p->text, "Error: This control cannot be sequenced because it is part of a circular control network.");
    // Each icon's column equals its node number, so this shows that the sensor in column 1 is not
    // marked.
    EXPECT_TRUE(p->col == 2 || p->col == 3);
    marked++;
  }
  EXPECT_EQ(marked, 2);
}

TEST_F(PackTest, ASumNodeIsSequencedOnceAllItsInputsAre) {
  // The sum node is number 2, ahead of its inputs 3, 4 and 5, which form a chain from node 1. The
  // sequence is thus 1, 3, 4, 5 and the sum last as 5; list order alone would place it too early.
  read({{"control nodes", controls({"set 0 0 0 0 0 One\none\n 1", "sum 0 0 3 0 0 Sum\nsum\n 3  3 4 5",
                                    "pas 0 0 1 1 0 P3\np\n", "pas 0 0 1 3 0 P4\np\n",
                                    "pas 0 0 1 4 0 P5\np\n"})}});
  EXPECT_EQ(SequenceControls(5, nullptr, 0), 0);
  EXPECT_EQ(CtLst.vec[1]->seq, 1);
  EXPECT_EQ(CtLst.vec[3]->seq, 2);
  EXPECT_EQ(CtLst.vec[5]->seq, 4);
  EXPECT_EQ(CtLst.vec[2]->seq, 5);
}

TEST_F(PackTest, ANetworkWithoutAStartIsAnErrorNotTheEndOfTheProgram) {
  // Each node takes the other as its input, so there is none without inputs to begin from.
  read({{"control nodes", controls({"pas 0 0 1 2 0 P1\np\n", "pas 0 0 1 1 0 P2\np\n"})}});
  ReportCapture reports;
  EXPECT_EQ(SequenceControls(2, nullptr, 1), 1);
  EXPECT_TRUE(reports.contains("No initial controls"));
  EXPECT_EQ(reports.count("FATAL"), 0);
  EXPECT_EQ(CtLst.count, 2);
}

TEST_F(PackTest, ControlNumbersFollowTheIconsAndTheInputsFollowTheNodes) {
  read({{"levels plus icon data", levels({{{185, 2, 1, 2}}, {{181, 1, 1, 1}}})},
        {"control nodes", controls({"set 0 0 0 0 0 Top\nt\n 1", "pas 0 0 1 1 0 Low\nl\n"})}});
  ControlNode *top = CtLst.vec[1];
  // Level 2 is walked first: its node becomes 1.
  RenumberControls();
  EXPECT_EQ(CtLst.vec[1], top);
  // The input is held as a pointer to the node, so it stays right whatever number the node is
  // given.
  EXPECT_EQ(CtLst.vec[2]->pc1, top);
  EXPECT_EQ(iconNumbers(1), (std::vector<int32_t>{2}));
}

// One icon on level 1 and what CheckIconList must make of it.
struct IconCase {
  Icon icon;
  // The icon's number after the check; it equals the one before where nothing is corrected.
  int32_t after;
  // Part of the expected report, or null when no error may be reported.
  const char *message;
  // The check returns 0 when the icon was valid or could be corrected, and 1 when an error
  // remains.
  int result;
};

TEST_F(PackTest, TheIconListCheckCorrectsWhatItCan) {
  // The figures in a message are kind, column, row and number as read, before the correction. The
  // duct icon with number 0 and the icon of kind 13 keep their numbers and make the check fail.
  const IconCase cases[] = {
      {{5, 1, 1, 0}, -2, "Invalid zone #: level 1 icon (5 1 1 0)\nThe icon has been set to undefined.", 0},
      {{5, 1, 1, 9}, -2, "Invalid zone #", 0},
      {{5, 1, 1, -1}, -1, nullptr, 0},
      {{7, 1, 1, 3}, -1, "Invalid AMBT #: level 1 icon (7 1 1 3)\nThe icon has been corrected.", 0},
      {{11, 1, 1, 7}, 0, "Invalid wall #", 0},
      {{28, 1, 1, 99}, 0, "Invalid path #", 0},
      {{154, 1, 1, 0}, 0, "Invalid duct #: level 1 icon (154 1 1 0)\nThis icon cannot be undefined.", 1},
      {{13, 1, 1, 1}, 1, "Invalid icon: level 1 icon (13 1 1 1)", 1},
  };
  for (const IconCase &c : cases) {
    SCOPED_TRACE(c.icon.kind);
    read({{"levels plus icon data", levels({{c.icon}})}});
    // Made anew for each case, so the error count below takes in this icon only.
    ReportCapture reports;
    EXPECT_EQ(CheckIconList(), c.result);
    EXPECT_EQ(LevLst.vec[1]->icons->nr, c.after);
    if (c.message) EXPECT_TRUE(reports.contains(c.message)) << reports.all;
    else EXPECT_EQ(reports.count("ERROR"), 0);
    resetPrjData();
  }
}

TEST_F(PackTest, WpcMarksGoToOpeningsToTheAmbientWithAnElement) {
  read({});
  PthLst.vec[2]->f |= 0x06;   // an interior path loses stale marks
  JctLst.vec[2]->t = 3;
  // The junction is tied to the ambient by hand, since junctions are marked by the same call as
  // paths.
  JctLst.vec[2]->zone = &AmbientZone;
  SetWpcFlags(1);
  EXPECT_EQ(PthLst.vec[1]->f & 0x06, 0x06);
  EXPECT_EQ(PthLst.vec[2]->f & 0x06, 0);
  EXPECT_EQ(JctLst.vec[2]->f & 0x06, 0x06);
  PthLst.vec[3]->elem = nullptr;   // to the ambient without an element
  ReportCapture reports;
  SetWpcFlags(1);
  EXPECT_TRUE(reports.contains("WPC definition error for path 3"));
  // With 0 the call takes the marks away again, here from path 1, which had both bits set.
  SetWpcFlags(0);
  EXPECT_EQ(PthLst.vec[1]->f & 0x06, 0);
}

TEST_F(PackTest, ProblemsAreListedOnceNewestFirst) {
  read({});
  Level *lev = LevLst.vec[1];
  AddCheckError(lev, 1, 2, "first");
  AddCheckError(lev, 1, 2, "second");
  // The same text at the same place is not added again, nor is the earlier entry moved to the
  // front: "second" stays at the head.
  AddCheckError(lev, 1, 2, "first");
  ASSERT_NE(CheckProblems, nullptr);
  EXPECT_STREQ(CheckProblems->text, "second");
  EXPECT_STREQ(CheckProblems->next->text, "first");
  EXPECT_EQ(CheckProblems->next->next, nullptr);
  ClearCheckProblems();
  EXPECT_EQ(CheckProblems, nullptr);
}

TEST_F(PackTest, ItemsAreFoundAtTheirIcons) {
  // Zone 1 on level 1 with a phantom on level 2; control node 1 on both levels; a terminal
  // icon standing for the duct segment of its junction; a system's path at its AHS icon.
  std::map<std::string, std::string> s = twoSystems();
  // The columns on level 1 all differ, so the column alone tells which icon was found. Zone 5 and
  // control 1 are also on level 2, at columns 5 and 8, where a single search must not stop.
  s["levels plus icon data"] =
      levels({{{5, 4, 4, 5}, {185, 7, 7, 1}, {164, 9, 9, 2}, {130, 3, 3, 2}}, {{6, 5, 5, 5}, {185, 8, 8, 1}}});
  s["control nodes"] = controls({"set 0 0 0 0 0 One\none\n 1"});
  s["duct junctions"] = sectionOf(projectText({}), "duct junctions");
  s["duct segments"] = sectionOf(projectText({}), "duct segments");
  read(s);
  const struct {
    int32_t nr;
    int kind;
    int col, level;
  } cases[] = {{5, FIND_ZONE, 4, 1}, {1, FIND_CONTROL, 7, 1}, {1, FIND_DUCT, 9, 1}, {5, FIND_PATH, 3, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    FoundItem *f = FindItemByNumber(c.nr, c.kind);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->col, c.col);
    EXPECT_EQ(f->level, LevLst.vec[c.level]);
  }
  FindItemsByNumber(5, FIND_ZONE);
  ASSERT_NE(FindList, nullptr);
  EXPECT_EQ(FindList->level, LevLst.vec[2]);   // the last found heads the list
  EXPECT_EQ(FindList->next->level, LevLst.vec[1]);
  // The project has five zones, so number 7 finds nothing and gives null.
  EXPECT_EQ(FindItemByNumber(7, FIND_ZONE), nullptr);
}

}  // namespace

namespace {

TEST_F(PackTest, TheSavesCheckRenumbersFromTheDrawingAndPasses) {
  read({{"levels plus icon data", levels({{{5, 10, 10, 2}, {5, 20, 10, 1}}})},
        {"zones", zones({{"Second", 1}, {"First", 1}})},
        {"initial zone concentrations", NoZoneConc}, {"flow paths", NoPaths}});
  // Stands for a change to the drawing that the lists do not yet reflect; the check must clear it
  // and set ProjectModified instead.
  PlacedItemsModified = 1;
  ProjectModified = 0;
  EXPECT_EQ(BuildingCheck(0), 0);
  // The icon at column 10 names zone 2, "First", so the two zones change places.
  EXPECT_EQ(zoneNames(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(iconNumbers(1), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(ProjectModified, 1);   // the lists changed: the project is modified
  EXPECT_EQ(PlacedItemsModified, 0);
  // The flag must be down again once the check has returned.
  EXPECT_EQ(BuildingCheckActive, 0);
}

}  // namespace
