// Tests of Find & Replace over a small project: each rule's find test, the three range
// comparisons, refining (reverse order), the current level's icons (a segment reached
// through its duct icon and a junction icon is listed twice), the replacements (a filter by
// element name with its loading list, "<none>" freeing it, a supply point moved to another
// system's supply zone), the limits and the refusals, and a record deleted after the search.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "color-table.h"
#include "find-replace.h"
#include "filter-list.h"
#include "find-item.h"
#include "levels.h"
#include "zones.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sketch-grid.h"
#include "test-support.h"
#include "values-file.h"

namespace {

// flagsFromTo packs three fields of the line into one text: the flags, the zone the path starts
// from and the zone it leads to, with -1 for the ambient. "1 1 -1" is flags 1, from zone 1 to the
// ambient. The constants 1.5, 1 and 0.1 return in the panel tests as the relative elevation, the
// multiplier and the flow rate in kg/s.
std::string pathLine(int nr, const char *flagsFromTo, int ahs, int icn, float wazm) {
  char t[200];
  snprintf(t, sizeof t, "%d %s 1 0 0 %d 0 0 1 0 0 1.5 1 0 0 %g 0.1 0 0 %d 1 -1 0 0 0 0 0 0\n", nr, flagsFromTo, ahs,
           (double)wazm, icn);
  return t;
}

// The expected record numbers, volumes and names in the tests below come from this project, so a
// change here shifts them. The map holds no duct segment, note or airflow element; the tests that
// find segment 1 and note 1 rely on projectText to supply those sections.
std::map<std::string, std::string> findReplaceProject() {
  std::string paths = "9 ! flow paths:\n";
  // Three ordinary paths, one for each wind pressure case: path 1 reaches the ambient with its
  // flag set, path 2 joins zones 1 and 2, and path 3 reaches the ambient with no flag.
  paths += pathLine(1, "1 1 -1", 0, 23, 90) + pathLine(2, "0 1 2", 0, 23, 0) + pathLine(3, "0 2 -1", 0, 23, 270);
  // Paths 4 to 6 are named by both systems' records as pr, ps and px, and they have no icon.
  // Searches of kind FR_PATH are expected to pass over them.
  paths += pathLine(4, "16 3 4", 0, 0, 0) + pathLine(5, "32 -1 4", 0, 0, 0) + pathLine(6, "64 3 -1", 0, 0, 0);
  // Supply and return points: 7 leads from SupA into Lobby, 8 from Office into RetA, both for
  // system 1, and 9 from SupB into Office for system 2. Path 7 is thus the only supply point of
  // SysA.
  paths += pathLine(7, "8 4 1", 1, 128, 0) + pathLine(8, "8 2 3", 1, 129, 0) + pathLine(9, "8 6 2", 2, 128, 0);
  paths += "-999\n";
  std::string zn = "6 ! zones:\n";
  const char *names[6] = {"Lobby", "Office", "RetA", "SupA", "RetB", "SupB"};
  // Zones 1 and 2 are the ordinary rooms, the other four belong to the systems. Office alone has
  // 60 m3 and colour 16; the rest have 30 m3 and -1, so a volume or colour search can tell it
  // apart.
  for (int i = 0; i < 6; i++)
    zn += std::to_string(i + 1) + " " + (i < 2 ? "3" : "11") + " 0 0 0 1 0 " + (i == 1 ? "60" : "30") +
          " 293.15 0 " + names[i] + (i == 1 ? " 16" : " -1") + " 0 0 0 0 0 0 0\n";
  zn += "-999\n";
  return {
      {"levels plus icon data", levels({{{5, 2, 2, 1}, {5, 10, 2, 2}, {23, 6, 2, 2}, {160, 4, 6, 1}, {155, 5, 6, 1},
                                         {162, 8, 6, 2}}})},
      {"day-schedules", "1 ! day-schedules:\n! # npts shap utyp ucnv name\n  1 2 0 1 0 DayOn\non\n 00:00:00 1\n"
                        " 24:00:00 1\n-999\n"},
      {"week-schedules", "1 ! week-schedules:\n! # utyp ucnv name\n  1 1 0 WeekOn\nevery day on\n"
                         " 1 1 1 1 1 1 1 1 1 1 1 1\n-999\n"},
      {"filter elements", "3 ! filter elements:\n1 cef 0.1 0.02 50 0 0 FltA\nfirst\n  1\n  CO2 0.5\n"
                          "2 cef 0.1 0.02 50 0 0 FltB\nsecond\n  1\n  CO2 0.25\n"
                          "3 spf 0.1 0.02 50 0 0 FltSup\nboth\n2\n 1 2\n-999\n"},
      {"simple AHS", "2 ! simple AHS:\n! # zr# zs# pr# ps# px# name\n1 3 4 4 5 6 0 SysA\nfirst\n"
                     "2 5 6 4 5 6 0 SysB\nsecond\n-999\n"},
      {"zones", zn},
      {"initial zone concentrations", "6 ! initial zone concentrations:\n" +
                                          std::string("1 0\n2 0\n3 0\n4 0\n5 0\n6 0\n") + "-999\n"},
      {"flow paths", paths},
      {"duct junctions",
       "2 ! duct junctions:\n"
       "   1  0 0   1   1   0   0   0   1   0.000   0.000   2.800 293.15 0 160 -1 0 0 0 0 0\n"
       "   2  0 1   2   0   0   0   0   1   1.000   0.000   2.800 293.15 0 162 -1 0 0 0 0 0 T: 0 0 0 0 0 1 0.0314 "
       "0.02 0.05 1 0.5 10 0 0 0 0\n-999\n"}};
}

// Kept at file scope because warn gets only the text and no pointer to a list of its own. SetUp
// empties it, so a test sees just its own warnings.
std::vector<std::string> warnings;
void warn(const char *t) { warnings.push_back(t); }

// Loads the project afresh for each test, so replacements and deletions in one test can't reach
// the next. The search result itself lives in the global SearchList, which find fills and listed
// reads.
struct FrTest : ::testing::Test {
  void SetUp() override {
    warnings.clear();
    startEditorSession("find-replace");
    ASSERT_EQ(readProjectText(testCaseFileName("fr-", ".prj"), projectText(findReplaceProject())), 0);
    ReportCapture quiet;  // the zones drawn without walls are not enclosed
    // The levels are forgotten before the first one is made current, since a search limited to the
    // current level goes by the icons of that level.
    ForgetLevels();
    SetCurrentLevel(LevFirst);
  }
  void TearDown() override {
    // The list goes before the session ends, because its nodes point at records of the loaded
    // project.
    FreeSearchList();
    endEditorSession();
  }
  // Gives record numbers in list order, head first, so comparisons with the result also check the
  // order and any repeated record.
  static std::vector<int> listed(int kind) {
    std::vector<int> v;
    for (SearchNode *n = SearchList; n; n = n->next) v.push_back(FrRecordNumber(kind, n->rec));
    return v;
  }
  // Runs a new search of the whole project by one choice property; the numeric property stays
  // null, so the 0 to 0 range plays no part. EXPECT_NE is used since ASSERT_NE can't be used in a
  // function that returns a value. After a misspelt property name the search still runs, with a
  // null choice that filters nothing.
  static std::vector<int> find(int kind, const char *property, const char *text, int16_t colour = -1) {
    FrCriteria c = {FrPropertyNamed(kind, property), text, colour, nullptr, 0, 0, FR_RANGE};
    EXPECT_NE(c.choice, nullptr) << property;
    SearchItems(kind, c, 0, 0);
    return listed(kind);
  }
};

using V = std::vector<int>;

TEST_F(FrTest, EachRuleFindsItsRecords) {
  // The colour counts only in the "Color" rows: the "ff" row also passes -1, yet finds Office,
  // whose colour is 16. An empty want means that the search must leave an empty list, as for
  // "maybe", which is neither True nor False.
  const struct {
    int kind;
    const char *property, *text;
    int16_t colour;
    V want;
  } cases[] = {
      {FR_ZONE, "Name", "ff", -1, {2}},                 // contains, case-sensitive
      {FR_ZONE, "Name", "", -1, {1, 2, 3, 4, 5, 6}},    // empty text: every zone
      {FR_ZONE, "1D Zone", "True", -1, {}},             // truth
      {FR_ZONE, "1D Zone", "False", -1, {1, 2, 3, 4, 5, 6}},
      {FR_ZONE, "1D Zone", "maybe", -1, {}},
      {FR_ZONE, "Color", "", -1, {1, 3, 4, 5, 6}},      // -1: no colour of their own
      {FR_ZONE, "Color", "", 16, {2}},
      {FR_ZONE, "C/DVF Node Name", "<none>", -1, {1, 2, 3, 4, 5, 6}},
      {FR_ZONE, "C/DVF control", "CVF", -1, {}},
      {FR_ZONE, "C/DVF control", "None", -1, {1, 2, 3, 4, 5, 6}},
      {FR_ZONE, "Schedule", "<none>", -1, {1, 2, 3, 4, 5, 6}},   // reference
      {FR_PATH, "Element", "Ori", -1, {1, 2, 3}},        // required reference (not the systems' own paths)
      {FR_PATH, "Filter", "<none>", -1, {1, 2, 3}},
      {FR_PATH, "WP Option", "constant", -1, {1}},       // flags set, no profile
      {FR_PATH, "WP Option", "none", -1, {2, 3}},
      {FR_AHS_SUPPLY, "AHS", "SysB", -1, {9}},
      {FR_AHS_RETURN, "AHS", "Sys", -1, {8}},
      {FR_CONTROL, "Type", "Limit", -1, {}},
      {FR_AHS, "Kin Rxn - Ret", "<none>", -1, {1, 2}},    // through the system's zones
      {FR_AHS, "Schedule", "Week", -1, {}},
      {FR_TERMINAL, "WP Option", "none", -1, {2}},
      {FR_DUCT, "Element", "Dwc", -1, {1}},
      {FR_NOTE, "Contents", "network", -1, {1}},
  };
  for (const auto &c : cases) EXPECT_EQ(find(c.kind, c.property, c.text, c.colour), c.want) << c.property << " " << c.text;
}

TEST_F(FrTest, RangesCompareInSIAndRefiningKeepsTheReverseOrder) {
  const FrProperty *vol = FrPropertyNamed(FR_ZONE, "Volume");
  ASSERT_NE(vol, nullptr);
  // A range includes both ends, so 30 to 30 finds the five zones of 30 m3. The other two
  // comparisons carry an absurd value in the bound they must ignore: at most 40 with a low of 999
  // would find nothing if the low counted.
  const struct {
    int comparison;
    float low, high;
    V want;
  } cases[] = {{FR_RANGE, 30, 30, {1, 3, 4, 5, 6}}, {FR_AT_MOST, 999, 40, {1, 3, 4, 5, 6}}, {FR_AT_LEAST, 40, -999, {2}}};
  for (const auto &c : cases) {
    FrCriteria k = {nullptr, "", -1, vol, c.low, c.high, c.comparison};
    SearchItems(FR_ZONE, k, 0, 0);
    EXPECT_EQ(listed(FR_ZONE), c.want) << c.comparison;
  }
  FrCriteria all = {nullptr, "", -1, nullptr, 0, 0, FR_RANGE};
  // The last argument 1 refines: it filters the present list instead of the project. The last case
  // above left only zone 2, so criteria that accept everything still give just that zone.
  SearchItems(FR_ZONE, all, 0, 1);
  EXPECT_EQ(listed(FR_ZONE), V({2}));
  // A new search lists zones 1 to 6 in order; refining it builds the list again from the head,
  // which turns the order round.
  SearchItems(FR_ZONE, all, 0, 0);
  SearchItems(FR_ZONE, all, 0, 1);
  EXPECT_EQ(listed(FR_ZONE), V({6, 5, 4, 3, 2, 1}));
  // The floor area is the volume over the level's 3 m.
  const FrProperty *area = FrPropertyNamed(FR_ZONE, "Floor Area");
  // Office has 60 / 3 = 20 m2 and so meets the bound exactly, which shows that it is included. The
  // other zones have 30 / 3 = 10 m2.
  FrCriteria big = {nullptr, "", -1, area, 20, 0, FR_AT_LEAST};
  SearchItems(FR_ZONE, big, 0, 0);
  EXPECT_EQ(listed(FR_ZONE), V({2}));
}

TEST_F(FrTest, CurrentLevelListsASegmentOncePerIcon) {
  FrCriteria all = {nullptr, "", -1, nullptr, 0, 0, FR_RANGE};
  // With the third argument 1 the search follows the icons of the current level. The criteria
  // accept everything, so the list shows only what the icons lead to.
  SearchItems(FR_DUCT, all, 1, 0);
  EXPECT_EQ(listed(FR_DUCT), V({1, 1}));
  SearchItems(FR_ZONE, all, 1, 0);
  // Zones 3 to 6 belong to the systems and have no icon, so they are left out. The last icon found
  // heads the list, hence 2 before 1.
  EXPECT_EQ(listed(FR_ZONE), V({2, 1}));
  SearchItems(FR_TERMINAL, all, 1, 0);
  EXPECT_EQ(listed(FR_TERMINAL), V({2}));
}

TEST_F(FrTest, FilterByNameGetsItsOwnFilterAndNoneFreesIt) {
  // ReplaceItems works on the list of the latest search, here paths 1 to 3.
  find(FR_PATH, "Element", "");
  const FrReplacement sup = {FrPropertyNamed(FR_PATH, "Filter"), "FltSup", -1, nullptr, 0};
  EXPECT_EQ(ReplaceItems(FR_PATH, sup, warn), 3);
  Filter *f1 = PthLst.vec[1]->filter, *f2 = PthLst.vec[2]->filter;
  ASSERT_NE(f1, nullptr);
  ASSERT_NE(f2, nullptr);
  EXPECT_NE(f1, f2);   // a filter of its own each
  EXPECT_EQ(FltLst.count, 3);
  // FltSup is made up of filter elements 1 and 2, so each filter built from it needs two loadings,
  // in the order the element names them.
  EXPECT_EQ(f1->nsub, 2);
  ASSERT_NE(f1->loads, nullptr);
  EXPECT_STREQ(f1->loads->elem->head.name, "FltA");
  EXPECT_STREQ(f1->loads->next->elem->head.name, "FltB");
  EXPECT_EQ(find(FR_PATH, "Filter", "Sup"), V({1, 2, 3}));
  const FrReplacement none = {FrPropertyNamed(FR_PATH, "Filter"), "<none>", -1, nullptr, 0};
  // The search for "Sup" just above has rebuilt the list with the same three paths, so this frees
  // the three filters made before.
  ReplaceItems(FR_PATH, none, warn);
  EXPECT_EQ(PthLst.vec[1]->filter, nullptr);
  EXPECT_EQ(FltLst.vec[f1->nr], nullptr);
  // The three filters and their two loadings each wait for the next filters.
  EXPECT_EQ(FreeFilterCount(), 3);
  EXPECT_EQ(FreeFilterLoadingCount(), 6);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(FrTest, ASupplyPointMovedToAnotherSystemTakesItsSupplyZone) {
  find(FR_AHS_SUPPLY, "AHS", "SysA");
  ASSERT_EQ(listed(FR_AHS_SUPPLY), V({7}));
  const FrReplacement r = {FrPropertyNamed(FR_AHS_SUPPLY, "AHS"), "SysB", -1, nullptr, 0};
  // Path 7 started from SupA, zone 4. SysB's supply zone is number 6, so changing the system must
  // also change the zone the path comes from, or the point would name one system and draw from the
  // other.
  EXPECT_EQ(ReplaceItems(FR_AHS_SUPPLY, r, warn), 1);
  EXPECT_EQ(PthLst.vec[7]->ahs, AhsLst.vec[2]);
  EXPECT_EQ(PthLst.vec[7]->from, ZnLst.vec[6]);
}

TEST_F(FrTest, LimitsAndRefusals) {
  EXPECT_EQ(FrPropertyUpper(FrPropertyNamed(FR_PATH, "Azimuth Angle")), 360.0f);
  EXPECT_EQ(FrPropertyUpper(FrPropertyNamed(FR_TERMINAL, "Azimuth Angle")), 360.0f);
  EXPECT_EQ(FrPropertyLower(FrPropertyNamed(FR_TERMINAL, "Relative Elevation")), 0.0001f);
  // Control nodes can be searched, for instance by "Type", but not replaced.
  EXPECT_FALSE(FrReplaceAllowed(FR_CONTROL));
  EXPECT_EQ(FrPropertyCount(FR_CONTROL, 0, 1), 0);
  EXPECT_EQ(FrPropertyCount(FR_CONTROL, 1, 0), 0);
  // Interior paths take no wind pressure; the ambient ones do.
  find(FR_PATH, "Element", "");
  // A numeric replacement leaves the choice and its text null and fills the last two members
  // instead.
  const FrReplacement wp = {nullptr, nullptr, -1, FrPropertyNamed(FR_PATH, "WP Constant Value"), 5.0f};
  // The count covers the records written, not those listed: of paths 1 to 3, path 2 lies between
  // two zones and is passed over.
  EXPECT_EQ(ReplaceItems(FR_PATH, wp, warn), 2);
  EXPECT_EQ(PthLst.vec[2]->wPset, 0.0f);
  EXPECT_EQ(PthLst.vec[3]->wPset, 5.0f);
  // Path 3 was loaded with flags 0. Writing the constant must also set the lowest flag, since the
  // "constant" option is recognised by that flag together with the lack of a profile.
  EXPECT_EQ(PthLst.vec[3]->f & 0x01, 1);
  // A zone's floor area of 20 m2 on a 3 m level is 60 m3.
  find(FR_ZONE, "Name", "Lobby");
  const FrReplacement area = {nullptr, nullptr, -1, FrPropertyNamed(FR_ZONE, "Floor Area"), 20.0f};
  ReplaceItems(FR_ZONE, area, warn);
  // The record stores the volume, not the area. Lobby starts at 30 m3, so the result can't be the
  // loaded value.
  EXPECT_FLOAT_EQ(ZnLst.vec[1]->Vol, 60.0f);
}

TEST_F(FrTest, ARecordDeletedAfterTheSearchIsNotWritten) {
  find(FR_ZONE, "Name", "");
  Zone *gone = ZnLst.vec[2];
  FreeZone(2);
  // A new zone now holds number 3's slot instead of the listed one.
  Zone *replaced = ZnLst.vec[3];
  // The copy carries the same number 3 at another address. A check by number alone would accept
  // it; only comparing the slot's pointer with the listed record shows that the listed zone is
  // gone.
  Zone other = *replaced;
  ZnLst.vec[3] = &other;
  const FrReplacement r = {FrPropertyNamed(FR_ZONE, "Color"), "", 7, nullptr, 0};
  // Six zones were listed. Numbers 2 and 3 each give a warning instead of a write, which leaves 1,
  // 4, 5 and 6.
  EXPECT_EQ(ReplaceItems(FR_ZONE, r, warn), 4);
  EXPECT_EQ(warnings, (std::vector<std::string>{"This zone is no longer in the project.",
                                                "This zone is no longer in the project."}));
  EXPECT_EQ(gone->clr, 16);
  EXPECT_EQ(replaced->clr, -1);
  EXPECT_EQ(other.clr, -1);
  EXPECT_EQ(ZnLst.vec[1]->clr, 7);
  // The refused records also leave the list, so a second replacement would not warn about them
  // again.
  EXPECT_EQ(listed(FR_ZONE), V({1, 4, 5, 6}));
  // Slot 3 gets its own record back, as the copy is a local that ends with this test while
  // TearDown still has the project to close.
  ZnLst.vec[3] = replaced;
}

TEST_F(FrTest, PanelTextsAreBoundedAndMissingItemsGiveNone) {
  char names[1024], values[1024], units[1024];
  ASSERT_EQ(FrItemPanel(FR_ZONE, 2, nullptr, 0, names, values, units, sizeof names), 1);
  EXPECT_NE(std::string(names).find("Volume:"), std::string::npos);
  EXPECT_NE(std::string(values).find("Office\n"), std::string::npos);
  // Far too small on purpose: the first three labels, "Number:", "Airflow Element:" and "Relative
  // Elevation:", take 45 characters with their newlines. The text must be cut with its terminating
  // null inside the 40 bytes. One size is passed for the three buffers.
  char small[40];
  char v2[40], u2[40];
  ASSERT_EQ(FrItemPanel(FR_PATH, 1, nullptr, 0, small, v2, u2, sizeof small), 1);
  EXPECT_LT(strlen(small), sizeof small);
  FreeZone(2);
  EXPECT_EQ(FrItemPanel(FR_ZONE, 2, nullptr, 0, names, values, units, sizeof names), 0);
  EXPECT_STREQ(FrMissingWarning(FR_ZONE), "This zone is no longer in the project.");
}

/* The panel's lines of an item as "label value unit" rows. */
std::vector<std::string> panelRows(int kind, int32_t nr) {
  char names[1024], values[1024], units[1024];
  std::vector<std::string> rows;
  // A missing item gives no rows, which then shows up as a mismatch in the caller's comparison.
  if (!FrItemPanel(kind, nr, nullptr, 0, names, values, units, sizeof names)) return rows;
  std::string n = names, v = values, u = units;
  // The three texts run in step, one line of each per row. This counts on each line ending in a
  // newline, the last one included: npos + 1 is 0 and would send an index back to the start.
  for (size_t a = 0, b = 0, c = 0; a < n.size() && b < v.size() && c < u.size();) {
    const size_t ea = n.find('\n', a), eb = v.find('\n', b), ec = u.find('\n', c);
    std::string row = n.substr(a, ea - a) + " " + v.substr(b, eb - b);
    // An empty unit line has ec equal to c and adds nothing, not even a space: "Multiplier: 1" but
    // "Relative Elevation: 1.5 m".
    if (ec > c) row += " " + u.substr(c, ec - c);
    rows.push_back(row);
    a = ea + 1, b = eb + 1, c = ec + 1;
  }
  return rows;
}

TEST_F(FrTest, EachKindsPanelShowsItsOwnLines) {
  // The outdoor-air path of SysA gets a filter whose element name runs past 13 characters.
  find(FR_AHS, "Name", "SysA");
  ReplaceItems(FR_AHS, {FrPropertyNamed(FR_AHS, "OA Filter"), "FltSup", -1, nullptr, 0}, warn);
  // Path 5 is the ps path in SysA's record, and the outdoor-air filter is kept there. The panel
  // shows it as the supply filter.
  FilterElement *sup = PthLst.vec[5]->filter->elem;
  // The name has 14 characters and the panel is expected to show the first 13, "FltSupplyLong".
  snprintf(sup->head.name, sizeof sup->head.name, "FltSupplyLong1");
  const std::string ahsColour = std::string("Color: ") + ColorTable[0].name;
  // The values trace back to findReplaceProject: SysA's two volumes are those of zones 3 and 4,
  // its minimum outdoor air is the 0.1 of path 5, and Office's floor area is 60 / 3 = 20 m2. The
  // escapes \xb2 and \xb3 are superscript 2 and 3 as single Latin-1 bytes, not UTF-8.
  const struct {
    int kind;
    int32_t nr;
    std::vector<std::string> rows;
  } cases[] = {
      {FR_AHS, 1, {"Name: SysA", "Number: 1", "OA Schedule: None", "Min Outdoor Air: 0.1 kg/s",
                   "Return Filter: None", "Return KR: None", "Return Volume: 30 m\xb3", "Supply Filter: FltSupplyLong",
                   "Supply KR: None", "Supply Volume: 30 m\xb3", "C/DVF control: None", "C/DVF node name: None",
                   ahsColour}},
      {FR_AHS_SUPPLY, 7, {"Number: 7", "Air Handling System: SysA", "Filter: None", "Flow Rate: 0.1 kg/s",
                          "Schedule: None", "C/DVF control: None", "C/DVF node name: None", "Color: Default Color"}},
      {FR_PATH, 1, {"Number: 1", "Airflow Element: Orifice", "Relative Elevation: 1.5 m", "Filter: None",
                    "Multiplier: 1", "Schedule: None", "WP Option: Constant", "Const WP: 0 Pa", "WS modifier: 0",
                    "Azimuth angle: 90", "WP Profile: None", "C/DVF control: None", "C/DVF node name: None",
                    "Color: Default Color"}},
      {FR_JUNCTION, 1, {"Number: 1", "Type: Junction", "Relative Elevation: 2.8 m", "Temperature: 293.15 K",
                        "Schedule: None", "C/DVF control: None", "C/DVF node name: None", "Color: Default Color"}},
      // A "dct_dwc" segment shows its loss coefficient.
      {FR_DUCT, 1, {"Number: 1", "Airflow Element: DuctDwc", "Filter: None", "Length: 5 m", "Loss Coefficient: 0.5",
                    "Schedule: None", "C/DVF control: None", "C/DVF node name: None", "Color: Default Color"}},
      {FR_TERMINAL, 2, {"Number: 2", "Balanced: True", "Relative Elevation: 2.8 m", "Temperature: 293.15 K",
                        "Balance Loss Coef: 0.5", "Design Flow Rate: 0.05 kg/s", "Duct Area: 0.0314 m\xb2",
                        "Free Face Area: 0.02 m\xb2", "Terminal Loss Coef: 1", "Schedule: None", "WP Option: None",
                        "Const WP: 0 Pa", "WS modifier: 0", "Azimuth angle: 0", "WP Profile: None",
                        "C/DVF control: None", "C/DVF node name: None", "Color: Default Color"}},
      {FR_ZONE, 2, {"Name: Office", "Number: 2", "Level #: 1", "Level Name: L1", "Is 1D Zone: False",
                    "Floor Area: 20 m\xb2", "Kinetic Reaction: None", "Schedule: None", "Temperature: 293.15 K",
                    "Volume: 60 m\xb3", "C/DVF control: None", "C/DVF node name: None",
                    std::string("Color: ") + ColorTable[16].name}},
      {FR_NOTE, 1, {"Number: 1", "Note: a small network", "Color: Default Color"}},
  };
  for (const auto &c : cases) EXPECT_EQ(panelRows(c.kind, c.nr), c.rows) << FrKindNames[c.kind];
}

TEST_F(FrTest, ControlAndSourcePanelsShowTheirKindsLines) {
  ControlNode node = {};
  snprintf(node.name, sizeof node.name, "%s", "SupplyFanCtrl99");  // 15 characters
  node.nIcons = 2;
  // The list takes a copy, so node can be changed and added again: the first record keeps kind 0
  // and shows as a sensor, while the second has kind 27, the lower limit switch.
  const int32_t sensor = AddPlacedCopy(CtLst, &node, "CtLst", "ctrl_nd");
  node.kind = 27;
  const int32_t limit = AddPlacedCopy(CtLst, &node, "CtLst", "ctrl_nd");
  // An initial concentration is a mass fraction for a "bls" element (kind 4), a surface
  // density for a "dvr" one (kind 8); other elements have none.
  SourceSinkElement bls = {}, dvr = {}, plain = {};
  snprintf(bls.head.name, sizeof bls.head.name, "Bls");
  bls.kind = 4, dvr.kind = 8, plain.kind = 0;
  snprintf(dvr.head.name, sizeof dvr.head.name, "Dvr");
  snprintf(plain.head.name, sizeof plain.head.name, "Plain");
  SourceSink x = {};
  // A colour of -1 shows as "Default Color", and 0.25 is the same for the three sources, so only
  // the element decides the unit or whether the line appears at all.
  x.mult = 2, x.CC0 = 0.25f, x.clr = -1;
  x.elem = &bls;
  const int32_t first = AddPlacedCopy(CssLst, &x, "CssLst", "css");
  x.elem = &dvr;
  const int32_t second = AddPlacedCopy(CssLst, &x, "CssLst", "css");
  x.elem = &plain;
  const int32_t third = AddPlacedCopy(CssLst, &x, "CssLst", "css");
  // Builds the rows the three sources share and puts the concentration line, if there is one,
  // between the species and the control lines. The order matters because whole vectors are
  // compared.
  auto source = [](int32_t nr, const char *element, std::vector<std::string> concentration) {
    std::vector<std::string> rows = {"Number: " + std::to_string(nr), "Multiplier: 2", "Schedule: None",
                                     std::string("Source Element: ") + element, "Species: None"};
    rows.insert(rows.end(), concentration.begin(), concentration.end());
    for (const char *r : {"C/DVF control: None", "C/DVF node name: None", "Color: Default Color"}) rows.push_back(r);
    return rows;
  };
  const struct {
    int kind;
    int32_t nr;
    std::vector<std::string> rows;
  } cases[] = {
      {FR_CONTROL, sensor, {"Name: SupplyFanCtrl", "Number: " + std::to_string(sensor), "# of Phantoms: 2",
                            "Type: Phantom or Sensor"}},
      {FR_CONTROL, limit, {"Name: SupplyFanCtrl", "Number: " + std::to_string(limit), "# of Phantoms: 2",
                           "Type: Lower Limit Switch"}},
      {FR_SOURCE, first, source(first, "Bls", {"Initial Concentration: 0.25 kg/kg"})},
      {FR_SOURCE, second, source(second, "Dvr", {"Initial Concentration: 0.25 kg/m\xb2"})},
      {FR_SOURCE, third, source(third, "Plain", {})},
  };
  for (const auto &c : cases) EXPECT_EQ(panelRows(c.kind, c.nr), c.rows) << FrKindNames[c.kind] << " " << c.nr;
  // Done before the test returns: the records hold plain pointers to bls, dvr and plain, which no
  // longer exist when TearDown runs.
  for (int32_t nr : {first, second, third}) CssLst.vec[nr]->elem = nullptr;  // the elements are this test's
}

// The caller passes its own vector through the untyped pointer. Names are added at the end, so a
// vector used for several calls gathers the results of them all.
void collect(const char *text, void *list) { static_cast<std::vector<std::string> *>(list)->push_back(text); }

TEST_F(FrTest, NodeNamesAreTheValueFilesHeaderNames) {
  // Both file names must be set before ReadProjectValueHeaders, which takes the node names from
  // those files.
  snprintf(PrjRunControl.cvfFile, sizeof PrjRunControl.cvfFile, "%s", fixturePath("ctrl-ramp.cvf").c_str());
  snprintf(PrjRunControl.dvfFile, sizeof PrjRunControl.dvfFile, "%s", fixturePath("ctrl-events.dvf").c_str());
  ReadProjectValueHeaders();
  std::vector<std::string> offered;
  for (int side = 0; side < 2; side++)
    FrPropertyValues(FrPropertyNamed(FR_PATH, "C/DVF Node Name"), side, collect, &offered);
  // The CVF file's names, then the DVF file's, in file order, on both sides.
  const std::vector<std::string> once = {"<none>", "Ramp", "ramp", "Fan", "Damper"};
  // offered isn't emptied between side 0 and side 1, so it holds the same list twice. "Ramp" and
  // "ramp" differ in case and count as two names.
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(offered, twice);
  FreeProjectValueHeaders();
  offered.clear();
  FrPropertyValues(FrPropertyNamed(FR_ZONE, "C/DVF Node Name"), 0, collect, &offered);
  EXPECT_EQ(offered, std::vector<std::string>{"<none>"});
}

TEST_F(FrTest, ANodeNameIsCutTo15Characters) {
  find(FR_ZONE, "Name", "Lobby");
  const FrReplacement r = {FrPropertyNamed(FR_ZONE, "C/DVF Node Name"), "a-very-long-node-name-indeed", -1, nullptr, 0};
  ReplaceItems(FR_ZONE, r, warn);
  // The text given has 28 characters; the first 15 are kept, which ends the name in the middle of
  // "node".
  EXPECT_STREQ(ZnLst.vec[1]->cdvfName, "a-very-long-nod");
}

}  // namespace
