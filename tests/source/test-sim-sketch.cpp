// Tests of sim-sketch: the lines of the sketch result entries counted pixel by pixel
// (lengths from the run's maxima, pen sides, directions of negative values, the result
// lines setting, the whole-sketch extent), the entries of a level, the moves through a
// hand-made SIM file (midnights, the run's ends, long jumps) and Go To.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display-modes.h"
#include "levels.h"
#include "prj-read.h"
#include "prj-text.h"
#include "results-display.h"
#include "program-config.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sim-sketch.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

const uint32_t PRESSURE = 0x00FF0000, FLOW = 0x000000FF;

struct Canvas {
  std::vector<uint32_t> px;
  PixelBuffer buf;
  Canvas(int w, int h) : px((size_t)w * h, 0), buf{px.data(), w, h, w} {}
  uint32_t at(int x, int y) const { return px[(size_t)y * buf.width + x]; }
  int count(uint32_t ink) const {
    int n = 0;
    for (uint32_t p : px) n += p == ink;
    return n;
  }
  /* The inked run of column x (first and one past the last row), -1 -1 when none. */
  std::pair<int, int> column(int x, uint32_t ink) const {
    int first = -1, last = -1;
    for (int y = 0; y < buf.height; y++)
      if (at(x, y) == ink) {
        if (first < 0) first = y;
        last = y + 1;
      }
    return {first, last};
  }
  std::pair<int, int> row(int y, uint32_t ink) const {
    int first = -1, last = -1;
    for (int x = 0; x < buf.width; x++)
      if (at(x, y) == ink) {
        if (first < 0) first = x;
        last = x + 1;
      }
    return {first, last};
  }
};

ResultDrawArea area(int size, int lines, int rows = 40, int cols = 40) {
  return ResultDrawArea{size, 0, 0, rows, cols, lines, PRESSURE, FLOW, 10.0f, 0.5f, 0};
}

SketchResultEntry entry(int row, int col, int dir, float dP, float f0, float f1) {
  return SketchResultEntry{(int16_t)row, (int16_t)col, (int16_t)dir, 0, dP, f0, f1};
}

/* At cell size 8 (pitch 8, offset 3, pen 2) a pressure difference equal to the run's
 * largest draws 40.5 x 8 / 4 = 81 pixels up from Y, one pen width right of the flow line. */
TEST(SimSketchLines, LargestPressureIs81PixelsAtSize8) {
  Canvas c(320, 320);
  SketchResultEntry e = entry(20, 5, 1, 10.0f, 0.25f, 0.0f);
  DrawPathResults(c.buf, &e, 1, area(8, 1));
  const int X = 5 * 8 + 3, Y = 20 * 8 + 3;
  // The pressure pen (width 2, centred) covers x = X + 2 - 1 and X + 2.
  EXPECT_EQ(c.column(X + 2, PRESSURE), std::make_pair(Y - 81, Y));
  EXPECT_EQ(c.column(X + 1, PRESSURE), std::make_pair(Y - 81, Y));
  EXPECT_EQ(c.count(PRESSURE), 2 * 81);
  // Flow 0.25 of 0.5: (0.25 x 40.5) / 0.5 x 2 = 40.5 -> 40 pixels at x = X (pen X-1, X).
  EXPECT_EQ(c.column(X, FLOW), std::make_pair(Y - 40, Y));
  EXPECT_EQ(c.count(FLOW), 2 * 40);
}

/* Flow 1 is scaled by the pen width (2 at size 4) where flow 0 takes the cell scale (1),
 * and a downward flow 1 ends at the end gap instead of the pen width. */
TEST(SimSketchLines, FlowOneAtSize4UsesThePenWidth) {
  Canvas c(200, 200);
  SketchResultEntry e = entry(10, 10, 4, 0.0f, 0.25f, 0.25f);
  DrawPathResults(c.buf, &e, 1, area(4, 0));
  const int X = 10 * 4 + 1, Y = 10 * 4 + 1, w = 2;
  // flow 0: (0.25 x 40.5) / 0.5 x 1 = 20 -> Y + 2 .. Y + 22; flow 1: 0.25 x 40.5 x 2 / 0.5 = 40 -> Y + 2 .. Y + 41
  EXPECT_EQ(c.column(X + w, FLOW), std::make_pair(Y + w, Y + 40 + 1));
  EXPECT_EQ(c.count(PRESSURE), 0);
}

/* A negative flow of direction code 2 points left (code 5), on the flow pen's side
 * y = Y + w; result lines 2 then draw nothing of it, 0 nothing of the pressure. */
TEST(SimSketchLines, NegativeFlowTurnsAndResultLinesChoose) {
  const int X = 20 * 8 + 3, Y = 10 * 8 + 3, w = 2;
  SketchResultEntry e = entry(10, 20, 2, -5.0f, -0.5f, 0.0f);
  {
    Canvas c(400, 200);
    DrawPathResults(c.buf, &e, 1, area(8, 0));
    EXPECT_EQ(c.count(PRESSURE), 0);
    EXPECT_EQ(c.row(Y + w, FLOW), std::make_pair(X - 81, X));
    EXPECT_EQ(c.row(Y + w - 1, FLOW), std::make_pair(X - 81, X));
    EXPECT_EQ(c.count(FLOW), 2 * 81);
  }
  {
    Canvas c(400, 200);
    DrawPathResults(c.buf, &e, 1, area(8, 2));
    EXPECT_EQ(c.count(FLOW), 0);
    // -5 of 10 Pa: 40 pixels left at y = Y (the pressure side of direction 5).
    EXPECT_EQ(c.row(Y, PRESSURE), std::make_pair(X - 40, X));
  }
  {
    Canvas c(400, 200);
    SketchResultEntry zero = entry(10, 20, 2, 0.0f, 0.0f, 0.0f);
    DrawPathResults(c.buf, &zero, 1, area(8, 1));
    EXPECT_EQ(c.count(PRESSURE) + c.count(FLOW), 0);
  }
}

/* The window draws only entries within its visible rows; the whole-sketch image tests
 * the sketch's extent, so an entry below the window's rows is in it. */
TEST(SimSketchLines, WholeSketchTestsTheSketchExtent) {
  SketchResultEntry e = entry(30, 5, 1, 10.0f, 0.0f, 0.0f);
  const int x = 5 * 8 + 3 + 2, Y = 30 * 8 + 3;
  Canvas window(400, 400), whole(400, 400);
  DrawPathResults(window.buf, &e, 1, area(8, 1, 20, 40));
  EXPECT_EQ(window.count(PRESSURE), 0);
  DrawPathResults(whole.buf, &e, 1, area(8, 1, 45, 40));
  EXPECT_EQ(whole.column(x, PRESSURE), std::make_pair(Y - 81, Y));
  // The same image in bands of 20 rows: the second band holds the line.
  Canvas band(400, 160);
  ResultDrawArea a = area(8, 1, 45, 40);
  a.shiftY = 20 * 8;
  DrawPathResults(band.buf, &e, 1, a);
  EXPECT_EQ(band.column(x, PRESSURE), std::make_pair(Y - 81 - 160, Y - 160));
}

class SimMoves : public ::testing::Test {
protected:
  void SetUp() override {
    startEditorSession("sim-sketch");
    std::string text = projectText({{"levels plus icon data", levels({{{23, 3, 4, 1}, {23, 6, 4, 3}, {162, 8, 8, 2}}})}});
    ASSERT_EQ(readProjectText("moves.prj", text), 0);
    ResultsState = ResultsStateT{};
    ResultsState.simFile = -1;
    progConfig.timeJump = 6;
  }
  void TearDown() override {
    if (SimFileIsOpen()) CloseSimFile();
    SketchMode = MODE_DESIGN;
    endEditorSession();
  }
  void open(int d0, int32_t t0, int d1, int32_t t1, int32_t dt = 3600) {
    ASSERT_TRUE(sb::write(testScratchPath("moves.sim"), sb::fromProject(dt, d0, t0, d1, t1, 1, 1, 1)));
    ASSERT_EQ(OpenSimFile("moves", 1), 0);
  }
  static int day() { return SimResults.day; }
  static int step() { return ResultsState.timeIndex; }
  /* The time of the step shown, read from its record. */
  static int32_t shownTime() {
    EXPECT_EQ(read_ambient_results(step()), 1);
    return SimResults.timw.time;
  }
};

TEST_F(SimMoves, StepsAcrossMidnightAndStopAtTheEnds) {
  open(1, 6 * 3600, 3, 12 * 3600);
  EXPECT_EQ(PrevTimeStep(), 0);   // the run's first step
  EXPECT_EQ(FirstTimeStep(), 0);
  EXPECT_EQ(day(), 1);
  EXPECT_EQ(step(), 0);
  ASSERT_EQ(LastTimeStep(), 1);
  EXPECT_EQ(step(), 18);
  ASSERT_EQ(NextTimeStep(), 1);   // step 1 of day 2: step 0 is the same instant as 24:00
  EXPECT_EQ(day(), 2);
  EXPECT_EQ(step(), 1);
  ASSERT_EQ(PrevTimeStep(), 1);
  ASSERT_EQ(PrevTimeStep(), 1);   // step 0 -> L - 1 of day 1
  EXPECT_EQ(day(), 1);
  EXPECT_EQ(step(), 17);
  EXPECT_EQ(shownTime(), 23 * 3600);
  // Jump ahead by 6 from step 22 of a 24-step day lands on step 4 of the next.
  ASSERT_EQ(LoadResultDay(2), 1);
  ResultsState.timeIndex = 22;
  ASSERT_EQ(JumpTimeSteps(1), 1);
  EXPECT_EQ(day(), 3);
  EXPECT_EQ(step(), 4);
  EXPECT_EQ(shownTime(), 4 * 3600);
  // Past the run's end: the last step, then no move.
  ASSERT_EQ(JumpTimeSteps(1), 1);
  ASSERT_EQ(JumpTimeSteps(1), 1);
  EXPECT_EQ(step(), 12);
  EXPECT_EQ(JumpTimeSteps(1), 0);
  EXPECT_EQ(NextTimeStep(), 0);
  EXPECT_EQ(LastTimeStep(), 0);
  EXPECT_EQ(day(), 3);
  // Back from step 4 of day 3 by 6: step 22 of day 2.
  ResultsState.timeIndex = 4;
  ASSERT_EQ(JumpTimeSteps(0), 1);
  EXPECT_EQ(day(), 2);
  EXPECT_EQ(step(), 22);
}

/* A jump of 500 hourly steps carries over 20 whole days. */
TEST_F(SimMoves, JumpOf500Steps) {
  open(1, 0, 40, 86400);
  progConfig.timeJump = 500;
  ASSERT_EQ(JumpTimeSteps(1), 1);
  EXPECT_EQ(day(), 21);
  EXPECT_EQ(step(), 20);
  ReadStepFlows(step());
  const SimPathRecord *r = StepPathRecord(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->flow0, sb::pathF0(21, 20 * 3600, 1));
  ASSERT_EQ(JumpTimeSteps(0), 1);
  EXPECT_EQ(day(), 1);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(JumpTimeSteps(0), 0);   // at the run's start
}

/* Go To on the start day (06:00, 15-minute steps) at 07:00 is step 4; a day outside the
 * run is refused, a time outside it is limited to the run. */
TEST_F(SimMoves, GoToTakesTheFilesRange) {
  open(10, 6 * 3600, 11, 12 * 3600, 900);
  GoToState g = GoToOpen();
  EXPECT_EQ(g.day, 10);
  EXPECT_EQ(g.time, 6 * 3600);
  ASSERT_EQ(GoToResultTime(10, 7 * 3600), 1);
  EXPECT_EQ(step(), 4);
  EXPECT_EQ(GoToResultTime(12, 0), 0);
  EXPECT_EQ(day(), 10);
  ASSERT_EQ(GoToResultTime(11, 20 * 3600), 1);
  EXPECT_EQ(step(), 48);   // 12:00, the run's end
  GoToSetDay(g, 11);
  g.time = 86400;
  GoToSetDay(g, 11);
  EXPECT_EQ(g.time, 12 * 3600);
  char text[32];
  ResultTimeText(text, sizeof text, 10, 7 * 3600);
  EXPECT_STREQ(text, "Jan10/07:00:00 ");
}

/* The entries of the level: its two path icons and the terminal, with the step's values;
 * an air-handling system would add none. */
TEST_F(SimMoves, EntriesOfTheLevel) {
  open(1, 0, 1, 86400);
  Levels.current = nullptr;
  SetCurrentLevel(LevFirst);
  SketchMode = MODE_RESULTS;
  ResultsState.timeIndex = 3;
  ReadStepFlows(3);
  int n = GetSketchResults();
  ASSERT_EQ(n, 3);
  std::vector<SketchResultEntry> e(&SimResults.ddat[0], &SimResults.ddat[0] + n);
  std::sort(e.begin(), e.end(), [](const SketchResultEntry &a, const SketchResultEntry &b) { return a.col < b.col; });
  EXPECT_EQ(e[0].col, 3);
  EXPECT_EQ(e[0].dir, PthLst.vec[1]->dir);
  EXPECT_EQ(e[0].dP, sb::pathDp(1, 3 * 3600, 1));
  EXPECT_EQ(e[1].flow0, sb::pathF0(1, 3 * 3600, 3));
  EXPECT_EQ(e[2].dP, 0.0f);   // a terminal has no pressure line
  EXPECT_EQ(e[2].flow0, sb::pathF0(1, 3 * 3600, JctLst.vec[2]->simTermPath));
  // A flow limit below the flow flags the entry.
  FlowPath *p = PthLst.vec[1];
  p->f |= 0x0100;
  p->Xmax = 0.0f;
  p->Xmin = -1.0f;
  SketchResultEntry one{};
  FillPathResultEntry(StepPathRecord(p->simPath), &one, p);
  EXPECT_EQ(one.limit, 1);
}

}  // namespace

namespace {

std::string row3(double a, double b, const char *label) {
  char buf[128];
  snprintf(buf, sizeof buf, "%13g %13g %s\r\n", a, b, label);
  return buf;
}

/* Zone 1 of the fixture at 01:00: path 1 leads to the ambient (flow out), path 2 to zone
 * 2 (flow 0 negative: in; flow 1 positive: out); the duct touches no terminal of zone 1.
 * The Sum row first, then the zones, then the ambient; a terminal's concentrations at its
 * bound node. */
TEST_F(SimMoves, ResultsDisplayTexts) {
  open(1, 0, 1, 86400);
  Levels.current = nullptr;
  SetCurrentLevel(LevFirst);
  PrjRunControl.uf = 0;
  ResultsState.timeIndex = 1;
  ReadStepFlows(1);
  const int t = 3600;
  const float out1 = sb::pathF0(1, t, 1), in2 = -sb::pathF0(1, t, 2), out2 = sb::pathF1(1, t, 2);
  ResultsDisplayView v;
  ASSERT_EQ(BuildResultsDisplay(RD_ZONE, 1, &v), 1);
  EXPECT_EQ(v.type, "Zone");
  EXPECT_EQ(v.name, ZnLst.vec[1]->name);
  EXPECT_EQ(v.flowCaption, "Zone Airflow Results [kg/s]");
  char zoneRow[128];
  snprintf(zoneRow, sizeof zoneRow, "%13g %13g %s / %s\r\n", (double)in2, (double)out2, ZnLst.vec[2]->name,
           ZnLst.vec[2]->level->name);
  EXPECT_EQ(v.flows, row3((float)(double)in2, (float)((double)out2 + (double)out1), "Sum") + zoneRow +
                         row3(0.0, (double)out1, "Ambient"));
  EXPECT_NE(v.conc.find(Ctm[0]->head.name), std::string::npos) << v.conc;
  // The ambient: its concentrations from the time record.
  ASSERT_EQ(BuildResultsDisplay(RD_ZONE, -1, &v), 1);
  EXPECT_EQ(v.name, "Ambient");
  EXPECT_EQ(v.number, "");
  // A terminal reads at its own node; a junction without a SIM index is not available.
  ASSERT_EQ(BuildResultsDisplay(RD_JUNCTION, 2, &v), 1);
  EXPECT_EQ(v.type, "Terminal");
  EXPECT_EQ(v.flows, "N/A");
  EXPECT_EQ(v.conc.find("not available"), std::string::npos) << v.conc;
  JctLst.vec[2]->simNode = 0;
  ASSERT_EQ(BuildResultsDisplay(RD_JUNCTION, 2, &v), 1);
  EXPECT_NE(v.conc.find("Contaminant results not available"), std::string::npos);
  // A path without its record: no table rather than another path's flows.
  PthLst.vec[2]->simPath = 0;
  EXPECT_EQ(ZoneAirflowText(1).find("Zone airflow results not available"), 0u);
}

}  // namespace

#include "plain-dialog.h"

namespace {

/* Dialog 299 on a run from Jan10 06:00 to Jan11 12:00: the range shown disabled, the
 * target at the start; Jan11 chosen keeps 06:00 within the day, an hour of 13 typed on
 * the last day is refused back to 12:00, and OK moves to Jan11 12:00 (step 12). */
TEST_F(SimMoves, GoToDialogRules) {
  open(10, 6 * 3600, 11, 12 * 3600);
  Dialog d;
  GoToState g;
  GoToDlgOpen(&d, &g);
  EXPECT_EQ(d[IDC_GOTO_FROM_MONTH].selected, 0);
  EXPECT_EQ(d[IDC_GOTO_FROM_DAY].selected, 9);
  EXPECT_EQ(d[IDC_GOTO_FROM_MONTH].field.enabled, 0);
  EXPECT_EQ(d.text(IDC_GOTO_FROM_HOUR), "06");
  EXPECT_EQ(d.text(IDC_GOTO_TO_HOUR), "12");
  EXPECT_EQ(d[IDC_GOTO_DAY].selected, 9);
  EXPECT_EQ(d[IDC_GOTO_DAY].field.enabled, 1);
  listSelect(d.h(IDC_GOTO_DAY), 10);
  GoToDlgDateChanged(&d, &g);
  EXPECT_EQ(g.day, 11);
  EXPECT_EQ(g.time, 6 * 3600);
  {
    ReportCapture cap;
    fieldSet(d.h(IDC_GOTO_HOUR), "13");
    GoToDlgTimeLeft(&d, &g, 1);
    EXPECT_TRUE(cap.contains("Time too late")) << cap.all;
  }
  fieldSet(d.h(IDC_GOTO_HOUR), "12");
  GoToDlgTimeLeft(&d, &g, 1);
  EXPECT_EQ(g.time, 12 * 3600);
  {
    ReportCapture cap;
    listSelect(d.h(IDC_GOTO_DAY), 11);   // Jan12: outside the run
    GoToDlgDateChanged(&d, &g);
    EXPECT_TRUE(cap.contains("Date not in range")) << cap.all;
    EXPECT_EQ(g.day, 11);
  }
  ASSERT_EQ(GoToDlgOk(&d, &g), 1);
  EXPECT_EQ(day(), 11);
  EXPECT_EQ(step(), 12);
}

}  // namespace
