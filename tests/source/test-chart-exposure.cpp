// test-chart-exposure: what an occupant breathes, read from hand-made SIM files (sim-builder)
// of small.prj with one contaminant and occupants walking between its two rooms, the
// outdoors and nowhere. The builder's mass fractions are straight lines in time between
// minutes (room i: 1e-4 + 1e-6 i + 1e-9 t/60 s; outdoors 1e-5), so a piece of a step
// averages to its room's value at the piece's middle: every expected value below is that
// arithmetic. Also the exposure file check, the chart data (days, points, ticks, units,
// memory), the faults that used to end or blind the editor, and dialog 222's rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "UNITS.h"
#include "chart-show-fake.h"
#include "display-modes.h"
#include "editor-services.h"
#include "error-trap.h"
#include "chart-exposure.h"
#include "exposure-results.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "result-days.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

const char *const chartSpeciesText =
    "1 ! contaminants:\n  1\n1 ! species:\n"
    "  1 1 0 44.0 0 0 0 2e-05 0.001 1000 0 %d 0 0 0 0 CO2\ncarbon dioxide\n-999\n";

/* Room i's mass fraction at t [s], on the straight line between the minute records. */
double room(int i, double t) { return 1e-4 + 1e-6 * i + 1e-9 * t / 60.0; }
const double outdoors = 1e-5;

struct Occ {
  std::string points;  // "hh:mm:ss zone" lines
};

/* A project of three occupants: schedules 1..3 given (each used by occupant k on every day
 * type), occupant 3 without a schedule on day type 1 when noDayType1. */
std::string project(const std::vector<std::string> &schedules, int unit = 0, bool noDayType1 = false) {
  char species[512];
  snprintf(species, sizeof species, chartSpeciesText, unit);
  std::string occ = std::to_string(schedules.size()) + " ! occupancy schedules:\n";
  for (size_t k = 0; k < schedules.size(); k++) {
    int points = 0;
    for (char ch : schedules[k]) points += ch == '\n';
    occ += std::to_string(k + 1) + " " + std::to_string(points) + " 0 occ" + std::to_string(k + 1) + "\nwalk\n" +
           schedules[k];
  }
  occ += "-999\n";
  std::string px = std::to_string(schedules.size()) + " ! exposures:\n";
  for (size_t k = 0; k < schedules.size(); k++) {
    px += std::to_string(k + 1) + " 0 0 1 0\noccupant " + std::to_string(k + 1) + "\n";
    for (int d = 0; d < 12; d++)
      px += " " + std::to_string(noDayType1 && k == 2 && d == 0 ? 0 : (int)k + 1);
    px += "\n";
  }
  px += "-999\n";
  return projectText({{"contaminants", species},
                      {"occupancy schedules", occ},
                      {"exposures", px},
                      {"initial zone concentrations", "2 ! initial zone concentrations:\n   1 0\n   2 0\n-999\n"},
                      {"initial junction concentrations",
                       "2 ! initial junction concentrations:\n   1 0\n   2 0\n-999\n"}});
}

class ExposureFile : public ::testing::Test {
protected:
  ReportCapture messages;
  void SetUp() override {
    startResultsSession("exposure-chart");
  }
  void TearDown() override {
    if (SimFileIsOpen()) CloseSimFile();
    ExposChartDone();
    ChartFailAllocation(0);
    endEditorSession();
  }
  void open(const std::vector<std::string> &schedules, int32_t dt, int d0, int32_t t0, int d1, int32_t t1,
            int unit = 0, bool noDayType1 = false) {
    ASSERT_EQ(readProjectText("expo.prj", project(schedules, unit, noDayType1)), 0) << messages.all;
    ASSERT_EQ(nctm, 1);
    ASSERT_EQ(PxLst.count, (int)schedules.size());
    ASSERT_TRUE(sb::write(testScratchPath("expo.sim"), sb::fromProject(dt, d0, t0, d1, t1, 1, 1, 1)));
    ASSERT_EQ(OpenSimFile("expo", 1), 0) << messages.all;
  }
  /* The rows of occupant k's day. */
  std::vector<float> day(int k, int d, int *n, int32_t *start = nullptr, float *occupied = nullptr) {
    ExposureWork w;
    w.exposure = PxLst.vec[k];
    std::vector<float> rows;
    *n = ReadExposureDay(rows, &w, d, start, nullptr, occupied);
    return rows;
  }
};

const std::string allDayRoom1 = " 00:00:00 1 0 0 0\n 24:00:00 1 0 0 0\n";

/* One room all day: every step is the mean of the room's two records; row 0 the first
 * record; the occupant is in the building the whole day. */
TEST_F(ExposureFile, OneRoomAllDay) {
  open({allDayRoom1}, 600, 1, 0, 1, 86400);
  int n;
  int32_t start = -1;
  float occupied = 0;
  std::vector<float> rows = day(1, 1, &n, &start, &occupied);
  ASSERT_EQ(n, 144);
  EXPECT_EQ(start, 0);
  EXPECT_FLOAT_EQ(occupied, 86400.0f);
  EXPECT_FLOAT_EQ(rows[0], (float)room(1, 0));
  for (int i : {1, 2, 72, 144}) EXPECT_NEAR(rows[i], room(1, 600.0 * i - 300.0), 1e-11) << i;
}

/* Leaving at 12:00 (no place from then): the step ending at 12:00 is the room's, every later
 * step 0; half the day in the building. */
TEST_F(ExposureFile, LeavingAtNoon) {
  open({" 00:00:00 2 0 0 0\n 12:00:00 0 0 0 0\n 24:00:00 0 0 0 0\n"}, 600, 1, 0, 1, 86400);
  int n;
  float occupied = 0;
  std::vector<float> rows = day(1, 1, &n, nullptr, &occupied);
  ASSERT_EQ(n, 144);
  EXPECT_NEAR(rows[72], room(2, 43200.0 - 300.0), 1e-11);
  for (int i : {73, 100, 144}) EXPECT_EQ(rows[i], 0.0f) << i;
  EXPECT_FLOAT_EQ(occupied, 43200.0f);
}

/* A move in the middle of a step: two pieces of 300 s, each its room's value at its middle;
 * the day starting at 08:00 gives its start time and row 0 at 08:00. */
TEST_F(ExposureFile, MoveWithinAStepAndALateStart) {
  open({" 00:00:00 1 0 0 0\n 08:05:00 2 0 0 0\n 24:00:00 2 0 0 0\n"}, 600, 1, 8 * 3600, 2, 86400);
  int n;
  int32_t start = -1;
  std::vector<float> rows = day(1, 1, &n, &start);
  ASSERT_EQ(n, 96);   // 08:00 .. 24:00
  EXPECT_EQ(start, 28800);
  EXPECT_FLOAT_EQ(rows[0], (float)room(1, 28800));
  EXPECT_NEAR(rows[1], (room(1, 28800 + 150) + room(2, 28800 + 450)) / 2, 1e-11);
  EXPECT_NEAR(rows[2], room(2, 28800 + 900), 1e-11);
  // The next day starts at midnight, in the room of the schedule's first point.
  rows = day(1, 2, &n, &start);
  EXPECT_EQ(n, 144);
  EXPECT_EQ(start, 0);
  EXPECT_FLOAT_EQ(rows[0], (float)room(1, 0));
}

/* Five moves within one hourly step (every 10 minutes, the outdoors and nowhere among the
 * places): six pieces, the step's mean over the 3000 s in the building. A step once held at
 * most four pieces and such a schedule ended the editor. */
TEST_F(ExposureFile, FiveMovesInOneStep) {
  open({" 00:00:00 1 0 0 0\n 00:10:00 2 0 0 0\n 00:20:00 1 0 0 0\n 00:30:00 -1 0 0 0\n"
        " 00:40:00 2 0 0 0\n 00:50:00 0 0 0 0\n 01:00:00 1 0 0 0\n 24:00:00 1 0 0 0\n"},
       3600, 1, 0, 1, 86400);
  ExposureWork w;
  w.exposure = PxLst.vec[1];
  int point = 0;
  ExposureStepPieces(PxLst.vec[1]->osch[0], 0, 3600, &point, &w.pieces);
  ASSERT_EQ(w.pieces.size(), 6u);
  EXPECT_EQ(w.pieces[3].where, &AmbientZone);
  EXPECT_EQ(w.pieces[5].where, nullptr);
  int n;
  float occupied = 0;
  std::vector<float> rows = day(1, 1, &n, nullptr, &occupied);
  double mean = (room(1, 300) + room(2, 900) + room(1, 1500) + outdoors + room(2, 2700)) / 5;
  EXPECT_NEAR(rows[1], mean, 1e-11);
  EXPECT_NEAR(rows[2], room(1, 5400), 1e-11);
  EXPECT_FLOAT_EQ(occupied, 86400.0f - 600.0f);
}

/* A schedule that ends at noon: its last point holds to midnight (the walk never reads past
 * it); a day type without a schedule: zeros, never in the building. */
TEST_F(ExposureFile, ShortScheduleAndMissingDayType) {
  open({allDayRoom1, allDayRoom1, " 00:00:00 1 0 0 0\n 12:00:00 2 0 0 0\n"}, 3600, 1, 0, 1, 86400, 0, true);
  // Occupant 3 has no schedule on day type 1 (the builder's days are of type 1).
  int n;
  float occupied = -1;
  std::vector<float> rows = day(3, 1, &n, nullptr, &occupied);
  ASSERT_EQ(n, 24);
  for (float v : rows) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(occupied, 0.0f);
  // The schedule of two points, walked alone: after noon the second point's room.
  const OccupancySchedule *s = OshLst.vec[3];
  int point = ExposurePointAt(s, 0);
  std::vector<ExposurePiece> pieces;
  for (int32_t t = 0; t < 86400; t += 3600) ExposureStepPieces(s, t, t + 3600, &point, &pieces);
  ASSERT_EQ(pieces.size(), 24u);
  EXPECT_EQ(pieces[11].where, ZnLst.vec[1]);
  EXPECT_EQ(pieces[23].where, ZnLst.vec[2]);
  EXPECT_EQ(point, 1);
  EXPECT_EQ(ExposurePointAt(s, 43199), 0);
  EXPECT_EQ(ExposurePointAt(s, 43200), 1);
}

/* The exposure file matches when its first two numbers are the project's occupants and
 * contaminants; missing, other counts or anything else: 1, silently. */
TEST_F(ExposureFile, ExposureFileCheck) {
  ASSERT_EQ(readProjectText("expo.prj", project({allDayRoom1, allDayRoom1})), 0) << messages.all;
  const std::string path = testScratchPath("expo.ebw");
  std::remove(path.c_str());
  EXPECT_EQ(OpenEbwFile("expo", 0), 1);
  struct Case {
    const char *text;
    int expected;
  } cases[] = {{"2\t1\tJan01\tJan01\t600\t1\t0\n", 0}, {"2 1\n", 0},     {"1\t1\tJan01\n", 1},
               {"2\t2\tJan01\n", 1},                 {"2x\t1\n", 1},    {"", 1},
               {"\x01\x02\x03", 1}};
  for (const Case &c : cases) {
    writeScratchFile("expo.ebw", c.text);
    EXPECT_EQ(OpenEbwFile("expo", 0), c.expected) << c.text;
  }
  EXPECT_EQ(messages.all, "");
}

/* The chart over two days: N = 1 + both days' steps (only the last day's closing record),
 * series after series in key order, X from the first day's start on, the hourly ticks of a
 * whole day; the shown result day is current again. */
TEST_F(ExposureFile, ChartOverTwoDays) {
  open({allDayRoom1, " 00:00:00 2 0 0 0\n 24:00:00 2 0 0 0\n"}, 600, 1, 8 * 3600, 3, 86400);
  ASSERT_EQ(LoadResultDay(2), 1);
  ResultsState.timeIndex = 5;
  ResultsState.loaded = 1;
  Dialog d;
  ExposChartOpen(&d, 2);
  fieldSet(d.h(IDC_EXP_NUMBER), "1");
  ExposChartField(&d, IDC_EXP_NUMBER);
  ExposChartCommand(&d, IDC_EXP_ADD);
  ASSERT_EQ(OListCount(ExposChart.occupants), 2);
  fieldSet(d.h(IDC_EXP_TO), "Jan02");
  ExposChartField(&d, IDC_EXP_TO);
  CtmChartData c;
  ASSERT_EQ(LoadExposChartData(&c), 0) << messages.all;
  const int N = 1 + 96 + 144;
  EXPECT_EQ(c.S, 2);
  EXPECT_EQ(c.N, N);
  ASSERT_EQ(c.Y.size(), 2u * N);
  EXPECT_EQ(c.X[0], 28800.0);
  EXPECT_EQ(c.X[N - 1], 28800.0 + 600.0 * (N - 1));
  EXPECT_EQ(c.labels, (std::vector<std::string>{"   1", "   2"}));
  EXPECT_FLOAT_EQ((float)c.Y[0], (float)room(1, 28800));
  EXPECT_NEAR(c.Y[96], room(1, 0), 1e-11);            // day 2's row 0 follows day 1's 96 steps
  EXPECT_NEAR(c.Y[N - 1], room(1, 86400 - 300), 1e-11);
  EXPECT_NEAR(c.Y[N + 1], room(2, 28800 + 300), 1e-11);
  EXPECT_EQ(c.tickSpacing, 3600.0);
  EXPECT_EQ(c.timeFormat, "%H");
  EXPECT_EQ(c.yTitle, "CO2 concentration [kg/kg]");
  EXPECT_EQ(c.header[1], "Date: Jan01 - Jan02");
  EXPECT_EQ(ResultsState.day, 2);
  EXPECT_EQ(SimResults.day, 2);
  EXPECT_EQ(SimResults.timw.time, 5 * 600);
  // As a chart: the series and legend as loaded, and a time axis that reads the
  // simulation's hours from 08 whatever the time zone.
  std::vector<std::string> ticks[2];
  FakeChartShow port;
  for (int k = 0; k < 2; k++) {
    port.biasMinutes = k == 0 ? -60 : 300;
    Chart model;
    ASSERT_EQ(SetExposChart(model, c), 1);
    ASSERT_EQ(model.series.size(), 2u);
    EXPECT_EQ(model.series[1].label, "   2");
    EXPECT_EQ(model.series[1].y, std::vector<double>(c.Y.begin() + N, c.Y.end()));
    EXPECT_EQ(model.series[0].lineWidth, 1);
    EXPECT_EQ(model.headerLines[1], "Date: Jan01 - Jan02");
    ticks[k] = LayoutChart(model, 800, 500).x.labels;
  }
  ASSERT_FALSE(ticks[0].empty());
  EXPECT_EQ(ticks[0], ticks[1]);
  EXPECT_EQ(ticks[0][0], "08");
}

/* Faults: an ERROR from before the load does not stop it; a day type outside 1..12 is an
 * ERROR and the chart stays as it was; plot arrays that cannot be had are "Not enough
 * memory to show graph."; a unit index outside its kind shows SI. */
TEST_F(ExposureFile, ChartFaults) {
  open({allDayRoom1}, 3600, 1, 0, 1, 86400);
  Ctm[0]->u[0] = 99;   // as a species whose properties changed its unit kind may hold
  Dialog d;
  ExposChartOpen(&d, 0);
  EXPECT_EQ(ExposChart.unitIndex, 0);
  EXPECT_EQ(ExposChart.unitText, "kg/kg");
  errorReport(ERROR_SEV, __FILE__, __LINE__, "an earlier fault", "");
  CtmChartData c;
  ASSERT_EQ(LoadExposChartData(&c), 0) << messages.all;
  EXPECT_EQ(c.N, 25);
  EXPECT_NEAR(c.Y[24], room(1, 86400 - 1800), 1e-11);
  CtmChartData kept = c;
  for (int n : {1, 2}) {   // the X array, the Y array
    ChartFailAllocation(n);
    const int before = messages.count("ERROR");
    EXPECT_EQ(LoadExposChartData(&c), 1) << n;
    EXPECT_EQ(messages.count("ERROR"), before + 1) << messages.all;
    EXPECT_TRUE(messages.contains("Not enough memory to show graph.")) << messages.all;
    EXPECT_EQ(c.X, kept.X);
    EXPECT_EQ(c.Y, kept.Y);
  }
  ChartFailAllocation(0);
  // Day 1's first time record with day type 13.
  const long first = (long)SimResults.dataStart;
  CloseSimFile();
  FILE *f = fopen(testScratchPath("expo.sim").c_str(), "r+b");
  ASSERT_TRUE(f);
  fseek(f, first + 2, SEEK_SET);
  unsigned char type[2] = {13, 0};
  fwrite(type, 1, 2, f);
  fclose(f);
  ASSERT_EQ(OpenSimFile("expo", 1), 0) << messages.all;
  EXPECT_EQ(SimResults.timw.dayType, 13);
  EXPECT_EQ(LoadExposChartData(&c), 1);
  EXPECT_TRUE(messages.contains("invalid day type: 13")) << messages.all;
  EXPECT_EQ(c.Y, kept.Y);
}

TEST(ExposureChartRules, PlotDays) {
  EXPECT_EQ(ChartPlotDays(364, 2), (std::vector<int>{364, 365, 1, 2}));
  EXPECT_EQ(ChartPlotDays(5, 5), (std::vector<int>{5}));
  EXPECT_TRUE(ChartPlotDays(0, 5).empty());
}

/* Dialog 222 on plain controls: opening on the occupant under the cursor, the up-down
 * wrapping at both ends, the typed number, Add (sorted, no duplicate) and Remove with
 * "Plot Data" enabled while the list holds any, a unit chosen, the dates and comment. */
TEST_F(ExposureFile, DialogRules) {
  open({allDayRoom1, allDayRoom1, allDayRoom1}, 3600, 1, 0, 2, 86400);
  // The occupant under the cursor: an icon's number, 1 for one not numbered yet, else none.
  SketchView.cursorRow = 3, SketchView.cursorCol = 4;
  EXPECT_EQ(ExposChartCursorOccupant(), 0);
  SketchGrid.cur.sketch(3, 4) = IK_OCCUPANT;
  EXPECT_EQ(ExposChartCursorOccupant(), 1);
  SketchGrid.cur.paths(3, 4) = 3;
  Dialog d;
  ExposChartOpen(&d, ExposChartCursorOccupant());
  EXPECT_EQ(d.text(IDC_EXP_COUNT), "3");
  EXPECT_EQ(d.text(IDC_EXP_NUMBER), "3");
  EXPECT_EQ(d.text(IDC_EXP_DESC), "occupant 3");
  EXPECT_EQ(d.rows(IDC_EXP_LIST), (std::vector<std::string>{"   3"}));
  EXPECT_EQ(d.text(IDC_EXP_FROM), "Jan01");
  EXPECT_EQ(d.text(IDC_EXP_LAST_DAY), "Jan02");
  EXPECT_FALSE(d[IDC_EXP_FORMAT].field.enabled);
  EXPECT_EQ(ExposChartStep(&d, 1), 1);   // 3 of 3 up: 1
  EXPECT_EQ(d.text(IDC_EXP_NUMBER), "1");
  EXPECT_EQ(d.text(IDC_EXP_DESC), "occupant 1");
  EXPECT_EQ(ExposChartStep(&d, -1), 3);  // 1 down: 3
  EXPECT_EQ(ExposChartStep(&d, -1), 2);
  fieldSet(d.h(IDC_EXP_NUMBER), "1");
  ExposChartField(&d, IDC_EXP_NUMBER);
  EXPECT_EQ(ExposChart.occupant, 1);
  ExposChartCommand(&d, IDC_EXP_ADD);
  ExposChartCommand(&d, IDC_EXP_ADD);
  EXPECT_EQ(d.rows(IDC_EXP_LIST), (std::vector<std::string>{"   1", "   3"}));
  EXPECT_EQ(d[IDC_EXP_LIST].selected, 0);
  d[IDC_EXP_LIST].selected = 0;
  ExposChartCommand(&d, IDC_EXP_REMOVE);
  EXPECT_EQ(d.rows(IDC_EXP_LIST), (std::vector<std::string>{"   3"}));
  EXPECT_TRUE(d[IDC_EXP_PLOT].field.enabled);
  ExposChartCommand(&d, IDC_EXP_REMOVE);
  EXPECT_TRUE(d.rows(IDC_EXP_LIST).empty());
  EXPECT_FALSE(d[IDC_EXP_PLOT].field.enabled);
  CtmChartData c;
  EXPECT_EQ(LoadExposChartData(&c), 1);   // nothing to plot
  // A unit chosen: the title follows and the values are shown in it.
  ASSERT_GT(d[IDC_EXP_UNITS].count, 1);
  d[IDC_EXP_UNITS].selected = 1;
  ExposChartCommand(&d, IDC_EXP_UNITS);
  EXPECT_EQ(ExposChart.unitIndex, 1);
  EXPECT_EQ(ExposChart.yTitle, std::string("CO2 concentration [") + UnitName(ExposChart.unitKind, 1) + "]");
  ExposChartCommand(&d, IDC_EXP_ADD);
  ASSERT_EQ(LoadExposChartData(&c), 0) << messages.all;
  unitSpecies = Ctm[0];
  EXPECT_FLOAT_EQ((float)c.Y[1], ConvertUnits(room(1, 1800), 1, ExposChart.unitKind, 1));
  fieldSet(d.h(IDC_EXP_TO), "Jan02");
  ExposChartField(&d, IDC_EXP_TO);
  EXPECT_EQ(ExposChart.header[1], "Date: Jan01 - Jan02");
  fieldSet(d.h(IDC_EXP_COMMENT), "office");
  ExposChartField(&d, IDC_EXP_COMMENT);
  EXPECT_EQ(ExposChart.header[2], "office");
}

}  // namespace
