// Tests of shaft-report: the picks on the sketchpad's cells, the shaft's ends, the table's
// lines at the shown step of a hand-made SIM file (arrows, blanks without a path, a unit
// change, a damaged record), the file's heading, and the cancel of the right button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "display-modes.h"
#include "draw-tools.h"
#include "editor-services.h"
#include "fake-ports.h"
#include "levels.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "shaft-report.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sketch-grid.h"
#include "sketch-input.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

/* A shaft S1/S2/S3 in cell (row 5, column 5) of levels 1 to 3 (level 4 is empty there).
 * Path 1: S1 -> R1 in (5, 4) on L1; path 2: S1 -> ambient in (5, 6) on L1; path 3:
 * R2 -> S2 in (5, 4) on L2; path 4: S3 -> ambient in (5, 6) on L3; path 5: R1 -> ambient
 * in (5, 1) on L1. */
std::string project() {
  const char *paths =
      "5 ! flow paths:\n"
      "! P#  f  n#  m#  e#  f#  w#  a#  s#  c#  l#  X  Y  relHt  mult wPset wPmod wazm Fahs Xmax Xmin icn dir u[4] cdvf cfd\n"
      " 1 0 1 4 1 0 0 0 0 0 1 0 0 1 1 0 0 0 0 0 0 23 2 -1 0 0 0 0 0 0\n"
      " 2 0 1 -1 1 0 0 0 0 0 1 0 0 1 1 0 0 0 0 0 0 23 2 -1 0 0 0 0 0 0\n"
      " 3 0 5 2 1 0 0 0 0 0 2 0 0 1 1 0 0 0 0 0 0 23 2 -1 0 0 0 0 0 0\n"
      " 4 0 3 -1 1 0 0 0 0 0 3 0 0 1 1 0 0 0 0 0 0 23 2 -1 0 0 0 0 0 0\n"
      " 5 0 4 -1 1 0 0 0 0 0 1 0 0 1 1 0 0 0 0 0 0 23 2 -1 0 0 0 0 0 0\n"
      "-999\n";
  return projectText(
      {{"levels plus icon data", levels({{{5, 5, 5, 1}, {5, 2, 5, 4}, {23, 4, 5, 1}, {23, 6, 5, 2}, {23, 1, 5, 5}},
                                         {{5, 5, 5, 2}, {5, 3, 5, 5}, {23, 4, 5, 3}},
                                         {{5, 5, 5, 3}, {23, 6, 5, 4}},
                                         {{5, 2, 5, 4}}})},
       {"zones", zones({{"S1", 1}, {"S2", 2}, {"S3", 3}, {"R1", 1}, {"R2", 2}})},
       {"initial zone concentrations", "5 ! initial zone concentrations:\n 1 0\n 2 0\n 3 0\n 4 0\n 5 0\n-999\n"},
       {"flow paths", paths}});
}

const std::string Border = "                    +---------------------------+                 ";
const std::string Between = "                    |------               ------|                 ";
const std::string Blank27(27, ' ');

class ShaftReport : public ::testing::Test {
protected:
  FakePorts ports;
  int &dialogs = ports.shaftReports;  // the shaft report dialogs opened
  void SetUp() override {
    startEditorSession("shaft-report");
    ASSERT_EQ(readProjectText("shaft.prj", project()), 0);
    ResultsState = ResultsStateT{};
    ResultsState.simFile = -1;
    PrjRunControl.uf = 0;
    PrjRunControl.ud = 0;
    ShaftReportState = -1;
  }
  void TearDown() override {
    endResultsSession();
  }
  /* Jan10, hourly: at 00:00 odd paths carry +0.1 kg/s, even ones -0.1; dP = number + 0.01 Pa.
   * damage: path 1's flow 0 of that step becomes 1e30. */
  void open(bool damage = false) {
    const std::string path = testScratchPath("shaft.sim");
    ASSERT_TRUE(sb::write(path, sb::fromProject(3600, 10, 0, 10, 86400, 1, 1, 0)));
    if (damage) {
      std::string bytes = readFileBytes(path);
      unsigned char rec[12];
      int32_t one = 1;
      float dP = sb::pathDp(10, 0, 1), f0 = sb::pathF0(10, 0, 1), big = 1e30f;
      memcpy(rec, &one, 4), memcpy(rec + 4, &dP, 4), memcpy(rec + 8, &f0, 4);
      size_t at = bytes.find(std::string((const char *)rec, 12));
      ASSERT_NE(at, std::string::npos);
      memcpy(&bytes[at + 8], &big, 4);
      FILE *f = fopen(path.c_str(), "wb");
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    ASSERT_EQ(OpenSimFile("shaft", 1), 0);
    SketchMode = MODE_RESULTS;
    ResultsState.timeIndex = 0;
  }
  static Level *level(int n) {
    Level *l = LevFirst;
    while (--n > 0 && l) l = l->next;
    return l;
  }
  /* A click's pick at the cell of the level. */
  /* The level shown (its zone fill reports the fixture's wall-less zones: not checked). */
  static void show(int n) {
    ReportCapture quiet;
    SetCurrentLevel(level(n));
  }
  static void click(int n, int row, int col) {
    show(n);
    SetCursorCell(row, col);
    ShaftReportState = ShaftReportPick(ShaftReportState);
  }
  void pick(int level, int col1, int col2) {
    ShaftReportState = ShaftReportPick(0);
    click(level, 5, 5);
    click(level, 5, col1);
    click(level, 5, col2);
  }
};

/* Picked on L2: the shaft runs from L1 to L3 (L4 holds no zone icon in its cell). Each
 * level's line at Jan10 00:00 in kg/s and Pa: path 3 brings 0.1 into S2 (">" on the left),
 * path 1 takes 0.1 out of S1 ("<"), path 2 and path 4 bring 0.1 in from outdoors ("<" on
 * the right); 27 blanks where a level has no path icon in the cell. */
TEST_F(ShaftReport, TableOfAThreeLevelShaft) {
  open();
  pick(2, 4, 6);
  // L2 has no icon in (5, 6): the second path is picked on L1 instead.
  EXPECT_EQ(ShaftReportState, 3);
  click(1, 5, 6);
  ASSERT_EQ(ShaftReportState, 0);
  ASSERT_EQ(dialogs, 1);
  EXPECT_EQ(shaftPick.levels, 3);
  EXPECT_EQ(shaftPick.top, level(3));
  EXPECT_EQ(shaftPick.bottom, level(1));
  std::vector<std::string> lines;
  FormatShaftTable(lines, 0, 0);
  const std::vector<std::string> expected = {
      Border,
      "   L3/" + Blank27 + " S3        4.0 < 0.1000     ambt ",
      Between,
      "   L2/R2        3.0 > 0.1000      S2   " + Blank27,
      Between,
      "   L1/R1        1.0 < 0.1000      S1        2.0 < 0.1000     ambt ",
      Border};
  EXPECT_EQ(lines, expected);
}

/* The same path through the second side points the other way: leaving the shaft is ">". */
TEST_F(ShaftReport, ArrowsFollowTheSide) {
  open();
  show(1);
  pick(1, 6, 4);
  ASSERT_EQ(dialogs, 1);
  std::vector<std::string> lines;
  FormatShaftTable(lines, 0, 0);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "   L1/ambt      2.0 > 0.1000      S1        1.0 > 0.1000     R1   ");
}

/* Wrong clicks beep and keep the step: a cell without a zone icon, a path that does not
 * open into the shaft; the right button at steps 1 and 2 ends the pick, at step 3 it
 * opens the report with the first path alone. */
TEST_F(ShaftReport, WrongClicksAndCancel) {
  open();
  ShaftReportState = ShaftReportPick(0);
  click(2, 5, 7);   // empty cell
  EXPECT_EQ(ShaftReportState, 1);
  click(2, 5, 3);   // R2's icon: a zone, so it becomes the shaft
  EXPECT_EQ(ShaftReportState, 2);
  click(2, 5, 5);   // a zone icon, not a path
  EXPECT_EQ(ShaftReportState, 2);
  ShaftReportCancel();
  EXPECT_EQ(ShaftReportState, -1);
  EXPECT_EQ(dialogs, 0);

  ShaftReportState = ShaftReportPick(0);
  click(1, 5, 5);
  click(1, 5, 2);   // a zone, not a path
  EXPECT_EQ(ShaftReportState, 2);
  click(1, 5, 4);
  EXPECT_EQ(ShaftReportState, 3);
  click(1, 5, 1);   // path 5 does not open into the shaft
  EXPECT_EQ(ShaftReportState, 3);
  ShaftReportCancel();
  EXPECT_EQ(ShaftReportState, 0);
  ASSERT_GE(dialogs, 1);
  std::vector<std::string> lines;
  FormatShaftTable(lines, 0, 0);
  EXPECT_EQ(lines[5], "   L1/R1        1.0 < 0.1000      S1   " + Blank27);
}

/* A shaft of one level: three lines. */
TEST_F(ShaftReport, OneLevelShaft) {
  open();
  // R1's cell (5, 2) holds a zone icon on L1 and L4 only: not on consecutive levels.
  ShaftReportState = ShaftReportPick(0);
  click(4, 5, 2);
  EXPECT_EQ(ShaftReportState, 2);
  ShaftReportCancel();
  ShaftReportState = ShaftReportPick(0);
  click(1, 5, 2);
  ASSERT_EQ(ShaftReportState, 2);
  click(1, 5, 4);
  ASSERT_EQ(ShaftReportState, 3);
  ShaftReportCancel();
  EXPECT_EQ(shaftPick.levels, 1);
  std::vector<std::string> lines;
  FormatShaftTable(lines, 0, 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Border);
  EXPECT_EQ(lines[1], "   L1/S1        1.0 > 0.1000      R1   " + Blank27);
  EXPECT_EQ(lines[2], Border);
}

/* A unit change in the dialog is the program's: 0.1 kg/s is 360 kg/h (format "%-11.2f"),
 * 1.01 Pa is 0.004 in.H2O ("%8.3f"); the file carries the heading's columns over the
 * values. A unit index outside its kind shows SI. */
TEST_F(ShaftReport, UnitChangeAndFile) {
  open();
  pick(1, 4, 6);
  Dialog d;
  std::vector<std::string> lines;
  ShaftDlgOpen(&d, lines);
  EXPECT_EQ(d.rows(IDC_SHAFT_PRESSURE_UNITS).size(), 2u);
  listSelect(d.h(IDC_SHAFT_FLOW_UNITS), 8);
  ShaftDlgUnits(&d, lines, IDC_SHAFT_FLOW_UNITS);
  EXPECT_EQ(PrjRunControl.uf, 8);
  EXPECT_EQ(lines[5], "   L1/R1        1.0 < 360.00      S1        2.0 < 360.00     ambt ");
  const std::string heading = "level/zone     [Pa]   [kg/h]               [Pa]   [kg/h]     zone ";
  EXPECT_EQ(ShaftHeading(8, 0), heading);
  EXPECT_EQ(heading.find("[Pa]") + 4, lines[5].find("1.0") + 3);      // the first dP's last column
  EXPECT_EQ(heading.find("[kg/h]"), lines[5].find("360.00"));
  EXPECT_EQ(heading.rfind("zone "), lines[5].rfind("ambt "));
  listSelect(d.h(IDC_SHAFT_PRESSURE_UNITS), 1);
  ShaftDlgUnits(&d, lines, IDC_SHAFT_PRESSURE_UNITS);
  EXPECT_EQ(lines[5].substr(0, 22), "   L1/R1      0.004 < ");
  EXPECT_EQ(ShaftHeading(8, 1).substr(0, 26), "level/zone [in.H2O]   [kg/");
  // Indexes outside their kinds: kg/s and Pa.
  PrjRunControl.uf = 40, PrjRunControl.ud = 7;
  EXPECT_EQ(ShaftHeading(ShaftFlowUnit(), ShaftPressureUnit()), ShaftHeading(0, 0));
  FormatShaftTable(lines, 40, 7);
  EXPECT_EQ(lines[5], "   L1/R1        1.0 < 0.1000      S1        2.0 < 0.1000     ambt ");

  const std::string out = testScratchPath("shaft.txt");
  ProjectName[0] = 0;
  snprintf(ProjectName, sizeof ProjectName, "shaft");
  FormatShaftTable(lines, 0, 0);
  ASSERT_EQ(WriteShaftReport(out.c_str(), lines, 0, 0), 0);
  std::string text = "project:  shaft\n  shaft report\n\n" + ShaftHeading(0, 0) + "\n\n";
  for (const std::string &l : lines) text += l + "\n";
  std::string written = readFileBytes(out);   // a text file: CR LF under Windows
  written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
  EXPECT_EQ(written, text + "\n\n");
#ifndef _WIN32
  struct stat st;
  if (stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) {   // a device: refused, never written
    ReportCapture cap;
    EXPECT_EQ(WriteShaftReport("/dev/full", lines, 0, 0), 1);
  }
  {
    // A full disk: the report before stays as it was, no work file is left.
    ReportCapture cap;
    {
      FileSizeLimit full(64);
      EXPECT_EQ(WriteShaftReport(out.c_str(), lines, 0, 0), 1);
    }
    EXPECT_TRUE(cap.contains(out)) << cap.all;
    written = readFileBytes(out);
    written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
    EXPECT_EQ(written, text + "\n\n");
    EXPECT_FALSE(fileExists(out + ".tmp"));
  }
#endif
}

/* A record holding 1e30 kg/s: the line is cut at 68 characters, never past its row. */
TEST_F(ShaftReport, HugeValueIsCut) {
  open(true);
  pick(1, 4, 6);
  std::vector<std::string> lines;
  FormatShaftTable(lines, 0, 0);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5].size(), 68u);
  EXPECT_EQ(lines[5].substr(0, 30), "   L1/R1        1.0 < 10000000");
  EXPECT_NE(lines[5].find(".0000 S1 "), std::string::npos) << lines[5];
  EXPECT_EQ(lines[3].substr(0, 12), "   L2/R2    ");
}

/* 4054: the drawing tools off, the note with the steps, the pick waiting for the zone; a
 * second 4054 while picking changes nothing and shows nothing. */
TEST_F(ShaftReport, CommandStartsThePick) {
  DrawTool.on[TOOL_WALLS] = 1;
  {
    ReportCapture cap;
    EXPECT_EQ(GenerateShaftReportCommand(), 1);
    EXPECT_TRUE(cap.contains("NOTE Steps to Creating a Shaft Report")) << cap.all;
    EXPECT_TRUE(cap.contains("Esc or Right-click to cancel during steps 1 and 2")) << cap.all;
  }
  EXPECT_EQ(DrawTool.on[TOOL_WALLS], 0);
  EXPECT_EQ(ShaftReportState, 1);
  click(1, 5, 5);
  ASSERT_EQ(ShaftReportState, 2);
  {
    ReportCapture cap;
    GenerateShaftReportCommand();
    EXPECT_EQ(cap.all, "");
  }
  EXPECT_EQ(ShaftReportState, 2);
}

/* The sketchpad's right button and Esc reach the pick: no menu, the pick ends. */
TEST_F(ShaftReport, RightButtonAndEscCancel) {
  open();
  show(1);
  ShaftReportState = ShaftReportPick(0);
  SketchEscKey(0, 0);
  EXPECT_EQ(ShaftReportState, -1);
  ShaftReportState = ShaftReportPick(0);
  SketchRightButton(0, 0);
  EXPECT_EQ(ShaftReportState, -1);
}

}  // namespace
