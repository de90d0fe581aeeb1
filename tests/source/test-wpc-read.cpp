// Tests of wpc-read and pld-list: the WPC file's header and locations, its refusals, the
// path location list with its door heights and duplicates, the ".pld" file and the
// comparison of the two, and the listing of exterior openings left at X = Y = 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "building-check.h"
#include "editor-services.h"
#include "find-item.h"
#include "pld-list.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-pack.h"
#include "test-support.h"
#include "wpc-read.h"

namespace {

// Every test runs inside one editor session. TearDown releases the WPC data and the path location
// list before the session ends, because both hang on globals (Wpc, PLDlist) that would otherwise
// carry over into the next test.
struct WpcTest : ::testing::Test {
  void SetUp() override { startEditorSession("wpc-read"); }
  void TearDown() override {
    ReadWpcFile(&PrjRunControl, WPC_FREE);
    PLDterm(0);
    endEditorSession();
  }
  // Writes the text to a scratch file, points the project's settings at it and returns the
  // reader's status. The settings keep that name afterwards, and a second call with the same file
  // name reads the new text.
  int read(const char *name, const std::string &text, int mode) {
    snprintf(PrjRunControl.wpcFile, sizeof PrjRunControl.wpcFile, "%s", writeScratchFile(name, text).c_str());
    return ReadWpcFile(&PrjRunControl, mode);
  }
};

// The comment line must be skipped for the description to be found. The counts line gives 3
// locations and 2 species, then 1 and 7, then the first and last day. Locations 1 and 2 differ by
// only 0.0005 m in X, yet both stay in the list.
const char *const goodWpc =
    "WPCfile NorvelW 2.1\n"
    "! a comment\n"
    "three places, two species\n"
    "3 2 1 7 2/1 3/1\n"
    "CO2 SF6\n"
    "1 1.0 2.0 4.5 0\n"
    "2 1.0005 2.0 4.5 0 ! within 0.0015 m of the first\n"
    "3 5.0 5.0 0.5 0\n"
    "2/1 00:00:00 101325 1.2\n";

TEST_F(WpcTest, HeaderSetsTheFlagsAndLocationsAreKeptInOrder) {
  // Both flags start at 0 so that the 1s expected below can only come from the file's header.
  PrjRunControl.wp = 0;
  PrjRunControl.mf = 0;
  ASSERT_EQ(read("good.wpc", goodWpc, WPC_HEADER), 0);
  EXPECT_STREQ(PrjRunControl.wpcDesc, "three places, two species");
  // Days are counted from 1 January without a leap day: 2/1 is 31 + 1 = 32 and 3/1 is 31 + 28 + 1
  // = 60.
  EXPECT_EQ(PrjRunControl.dStart, 32);
  EXPECT_EQ(PrjRunControl.dEnd, 60);
  EXPECT_EQ(PrjRunControl.wp, 1);
  EXPECT_EQ(PrjRunControl.mf, 1);
  EXPECT_EQ(Wpc.locations, 3);
  EXPECT_EQ(Wpc.fourth, 7);
  EXPECT_STREQ(Wpc.version, "2.1");
  // Header mode takes the count of locations but builds no list, so the data does not count as
  // loaded yet.
  EXPECT_EQ(Wpc.first, nullptr);
  EXPECT_EQ(WpcDataLoaded(), 0);
  LogCapture log;
  ASSERT_EQ(read("good.wpc", goodWpc, WPC_LOCATIONS), 0);
  ASSERT_NE(Wpc.first, nullptr);
  EXPECT_FLOAT_EQ(Wpc.first->next->next->Z, 0.5f);
  // A shift of 0.0005 m is still the same place, while a shift of 0.0015 m in one coordinate, here
  // Z, already makes another.
  EXPECT_TRUE(SameWpcPlace(1.0f, 2.0f, 4.5f, 1.0005f, 2.0f, 4.5f));
  EXPECT_FALSE(SameWpcPlace(1.0f, 2.0f, 4.5f, 1.0f, 2.0f, 4.5015f));
  EXPECT_NE(log.text().find("End search for mapping errors."), std::string::npos);
  EXPECT_EQ(WpcDataLoaded(), 1);
  ReadWpcFile(&PrjRunControl, WPC_FREE);
  EXPECT_EQ(WpcDataLoaded(), 0);
}

TEST_F(WpcTest, BadFilesAreRefusedNamingFileAndLine) {
  struct Case {
    const char *name, *text;
    int status;
    const char *says;
  } cases[] = {
      {"v22.wpc", "WPCfile NorvelW 2.2\nd\n1 0 1 0 1/1 1/1\n1 1 1 1 0\n", -1, "File header line: WPCfile NorvelW 2.2"},
      {"v22b.wpc", "WPCfile NorvelW 2.2\n", -1, "Bad WPC file: "},
      {"count.wpc", "WPCfile NorvelW 2.4\nd\nmany 0 1 0 1/1 1/1\n", -1, "header (line 3 of"},
      {"xyz.wpc", "WPCfile NorvelW 2.4\nd\n2 0 1 0 1/1 1/1\n1 1 1 1 0\n2 1 one 1 0\n", -1,
       "Bad location line in the WPC file (line 5 of"},
      {"short.wpc", "WPCfile NorvelW 2.4\nd\n3 0 1 0 1/1 1/1\n1 1 1 1 0\n", -1, "ends in its locations"},
      {"order.wpc", "WPCfile NorvelW 2.4\nd\n3 0 1 0 1/1 1/1\n1 1 1 1 0\n2 2 2 2 0\n4 3 3 3 0\n", 1,
       "Mapping errors in WPC file, see details in LOG file"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Captures are made anew for each case, so a message from an earlier file cannot satisfy a
    // later check.
    ReportCapture reports;
    LogCapture log;
    EXPECT_EQ(read(c.name, c.text, WPC_LOCATIONS), c.status);
    EXPECT_TRUE(reports.contains(c.says)) << reports.all;
    if (c.status < 0) EXPECT_EQ(Wpc.first, nullptr);
    if (c.status == 1) EXPECT_NE(log.text().find(" map (  4   3 3.000 3.000 3.000 0)"), std::string::npos) << log.text();
  }
  // Here the name is set without writing a file, which is why the read helper is not used.
  ReportCapture reports;
  snprintf(PrjRunControl.wpcFile, sizeof PrjRunControl.wpcFile, "%s", testScratchPath("gone.wpc").c_str());
  EXPECT_EQ(ReadWpcFile(&PrjRunControl, WPC_LOCATIONS), -1);
  EXPECT_TRUE(reports.contains("gone.wpc")) << reports.all;
}

TEST_F(WpcTest, PathLocationsDoorsDuplicatesAndThePldFile) {
  // Two doors on a level at 3 m, 0.5 m up: both at (1, 2, 3 + 0.5 + 2 / 2 = 4.5 m), one
  // place; the orifice path 2 joins two zones and takes no WPC data.
  std::string text = projectText(
      {{"levels plus icon data", "1 ! levels plus icon data:\n 1 3.0 3.0 0 0 0 Ground\n-999\n"},
       {"flow elements", "2 ! flow elements:\n1 23 plr_orfc Orifice\nd\n 2e-06 0.01 0.5 0.01 0.1128 0.6 30 0 0\n"
                         "2 24 dor_door Door\nd\n 1e-06 0.001 0.5 0.01 2 1 0.78 0 0 0\n-999\n"},
       {"flow paths", "3 ! flow paths:\n"
                      " 1 0 1 -1 2 0 0 0 0 0 1 1.0 2.0 0.5 1 0 0 0 0 0 0 24 1 -1 0 0 0 0 0 0\n"
                      " 2 0 1 2 1 0 0 0 0 0 1 0.0 0.0 2.0 1 0 0 0 0 0 0 23 2 -1 0 0 0 0 0 0\n"
                      " 3 0 2 -1 2 0 0 0 0 0 1 1.0 2.0 0.5 1 0 0 0 0 0 0 24 2 -1 0 0 0 0 0 0\n-999\n"}});
  ASSERT_EQ(readProjectText("doors.prj", text), 0);
  SetWpcFlags(1);
  // The log lines about duplicates are checked with PrjEcho on; it goes back to 0 before the PLD
  // file is written.
  PrjEcho = 1;
  LogCapture log;
  EXPECT_EQ(PLDterm(1), 0);
  ASSERT_NE(PLDlist, nullptr);
  // Path 3 falls on path 1 and path 2 is left out, so a single entry remains.
  EXPECT_EQ(PLDlist->next, nullptr);
  EXPECT_FLOAT_EQ(PLDlist->Z, 4.5f);
  EXPECT_NE(log.text().find("  path 3 at (1.000000 2.000000 4.500000) same as\n  path 1 at"), std::string::npos)
      << log.text();
  EXPECT_NE(log.text().find("  1 unique locations\n  1 duplicate locations\n"), std::string::npos);
  PrjEcho = 0;
  // Real coordinates are set so that the zeros expected in the file show that this call, with
  // pressures on and species off, leaves them out.
  PrjRunControl.latd = 40.0f;
  PrjRunControl.longtd = -90.0f;
  ASSERT_EQ(WritePldFile(&PrjRunControl, 1, 0), 0);
  std::string pld = readTextFile(testScratchPath("doors.pld"));
  EXPECT_NE(pld.find("   0.0000    0.0000 ! no latitude/longitude\n"), std::string::npos) << pld;
  EXPECT_NE(pld.find(" 1 0 0.01 ! pressures flag, species flag\n! species name m.wt\n"), std::string::npos) << pld;
  EXPECT_NE(pld.find(" 1 0.01 ! number of flow paths and mapping tolerance\n! id#    X       Y       Z\n"
                     "   1   1.000   2.000   4.500\n-999\n"),
            std::string::npos)
      << pld;
  // The WPC file has the place within its tolerance: nothing missing; one further away is.
  ASSERT_EQ(read("doors.wpc", "WPCfile NorvelW 2.4\nd\n1 0 1 0 1/1 1/1\n1 1.001 2 4.5 0\n", WPC_LOCATIONS), 0);
  // This match is much tighter than the 0.01 written to the PLD file: X = 1.001 against 1.000 is
  // found, while 1.002 below is a miss.
  EXPECT_EQ(ListWpcMisses(), 0);
  ASSERT_EQ(read("doors.wpc", "WPCfile NorvelW 2.4\nd\n1 0 1 0 1/1 1/1\n1 1.002 2 4.5 0\n", WPC_LOCATIONS), 0);
  EXPECT_EQ(ListWpcMisses(), 1);
  EXPECT_NE(log.text().find("  1 : path 1 at (1.000000 2.000000 4.500000) not in WPC file.\n"), std::string::npos);
}

TEST_F(WpcTest, OpeningsAtTheOriginAreListedAsProblems) {
  // Paths: 1 ambient at 0,0 (listed); 2 a simple AHS recirculation path to the ambient at
  // 0,0 and 3 an interior path at 0,0 (not listed); 4 ambient away from the origin.
  // Junctions: 1 an exterior terminal at 0,0 (listed); 2 one away from the origin; 3 a plain
  // junction at 0,0 (not listed).
  const char *term = " 293.15 0 162 -1 0 0 0 0 0 T: 0 0 0 0 0 1 0.0314 0.02 0.05 1 0.5 10 0 0 0 0\n";
  std::string text = projectText(
      {{"levels plus icon data", "1 ! levels plus icon data:\n 1 3.0 3.0 0 0 0 Ground\n-999\n"},
       {"flow elements", "1 ! flow elements:\n1 23 plr_orfc Orifice\nd\n 2e-06 0.01 0.5 0.01 0.1128 0.6 30 0 0\n-999\n"},
       {"flow paths", "4 ! flow paths:\n"
                      " 1 0 1 -1 1 0 0 0 0 0 1 0.0 0.0 0.5 1 0 0 0 0 0 0 23 1 -1 0 0 0 0 0 0\n"
                      " 2 16 1 -1 1 0 0 0 0 0 1 0.0 0.0 0.5 1 0 0 0 0 0 0 23 1 -1 0 0 0 0 0 0\n"
                      " 3 0 1 2 1 0 0 0 0 0 1 0.0 0.0 0.5 1 0 0 0 0 0 0 23 1 -1 0 0 0 0 0 0\n"
                      " 4 0 -1 2 1 0 0 0 0 0 1 4.0 0.0 0.5 1 0 0 0 0 0 0 23 1 -1 0 0 0 0 0 0\n-999\n"},
       {"duct junctions", std::string("3 ! duct junctions:\n") + "   1  0 3  -1   0   0   0   0   1   0.000   0.000   2.800" +
                              term + "   2  0 3  -1   0   0   0   0   1   0.000   2.000   2.800" + term +
                              "   3  0 0   1   0   0   0   0   1   0.000   0.000   2.800 293.15 0 160 -1 0 0 0 0 0\n-999\n"},
       {"initial junction concentrations", "3 ! initial junction concentrations:\n1 0\n2 0\n3 0\n-999\n"}});
  ASSERT_EQ(readProjectText("origin.prj", text), 0);
  // An older problem is put in the list first; its absence from the result shows that the check
  // replaces the list instead of adding to it.
  AddCheckError(nullptr, 0, 0, "an earlier problem");
  ShowZeroCoords = 1;
  CheckPldCoords();
  // The check clears the request flag itself, so the second call below runs with it at 0 and still
  // renews the list.
  EXPECT_EQ(ShowZeroCoords, 0);
  std::vector<std::string> found;
  for (const CheckProblem *p = CheckProblems; p; p = p->next) found.push_back(p->text);
  // The whole list is compared, so an entry for any other path or junction, or a different order,
  // fails the test.
  EXPECT_EQ(found, (std::vector<std::string>{"Error: Terminal X,Y location is 0,0.", "Error: Path X,Y location is 0,0."}));
  // Every opening placed: the list is emptied and nothing is added.
  ListedItem(PthLst, 1)->X = 1.0f;
  // One coordinate other than zero is enough: path 1 keeps Y = 0 and junction 1 keeps X = 0, yet
  // neither is listed again.
  ListedItem(JctLst, 1)->Y = 1.0f;
  CheckPldCoords();
  EXPECT_EQ(CheckProblems, nullptr);
}

}  // namespace
