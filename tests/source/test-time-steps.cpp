// test-time-steps: the time step analysis against steps worked out by hand: nothing to
// analyse (01:00:00, "none", every file "N/A"), a schedule point at 06:30:00 (00:30:00),
// hourly weather after a 60 s schedule (both at 00:01:00, "Schedules, WTH File"), a point at
// 07:00:07 (00:00:01), a continuous values file stopping at its end date while a discrete
// one is read past it, the WPC file's entries, and a weather file that breaks off at a bad
// time (the index reached before the error stands).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CUTILS.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "test-support.h"
#include "time-steps.h"

namespace {

struct TimeSteps_ : ::testing::Test {
  ReportCapture reports;
  Dialog d;
  std::vector<DaySchedule> days = std::vector<DaySchedule>(4);
  std::vector<std::vector<int32_t>> times = std::vector<std::vector<int32_t>>(4);
  int used = 0;
  void SetUp() override { startEditorSession("time-steps"); }
  void TearDown() override {
    DshLst.sorted = NamedList{};
    endEditorSession();
  }
  void schedule(const char *name, std::vector<int32_t> t) {
    DaySchedule &s = days[used];
    times[used] = std::move(t);
    s = DaySchedule{};
    snprintf(s.head.name, sizeof s.head.name, "%s", name);
    s.npts = (int16_t)times[used].size();
    s.time = times[used].data();
    LinkElementSorted(&DshLst.sorted, &s.head);
    used++;
  }
  void file(char *field, const char *name, const std::string &text) {
    snprintf(field, PRJ_PATHLEN, "%s", writeScratchFile(name, text).c_str());
  }
};

const char *hourlyWeather =
    "WeatherFile NorvelW 2.0\nhourly\n1/1 1/2\n"
    "1/1 1 0 0 293\n1/2 1 0 0 293\n"
    "1/1 00:00:00 293 101325 0 0 0 0\n1/1 01:00:00 293 101325 0 0 0 0\n1/1 24:00:00 293 101325 0 0 0 0\n"
    "1/2 24:00:00 293 101325 0 0 0 0\n1/3 00:00:01 293 101325 0 0 0 0\n";  // after the end: not read

TEST(FitTimeStep, LargestStepThatDividesTheTime) {
  const struct {
    int32_t t;
    int from, index;
  } cases[] = {{0, 0, 0},     {86400, 0, 0},  {23400, 0, 1},  {1800, 2, 2},  {25207, 0, 16},
               {90, 0, 9},    {240, 0, 5},    {180, 5, 6},    {3600, -1, -1}, {3600, 17, -1}};
  for (const auto &c : cases) EXPECT_EQ(FitTimeStep(c.t, c.from), c.index) << c.t << " from " << c.from;
}

TEST_F(TimeSteps_, NothingToAnalyse) {
  TimeStepDialogOpen(&d);
  EXPECT_EQ(d.text(IDC_TS_OVERALL), "01:00:00");
  EXPECT_EQ(d.text(IDC_TS_FROM), "none");
  for (int id : {IDC_TS_WEATHER, IDC_TS_CTM, IDC_TS_WPC, IDC_TS_DVF, IDC_TS_CVF}) EXPECT_EQ(d.text(id), "N/A") << id;
}

TEST_F(TimeSteps_, SchedulePointsAndTheirOwnSteps) {
  schedule("morning", {0, 23400, 86400});  // 06:30:00
  schedule("exact", {0, 25207, 86400});    // 07:00:07
  TimeStepDialogOpen(&d);
  EXPECT_EQ(d.text(IDC_TS_OVERALL), "00:00:01");
  EXPECT_EQ(d.text(IDC_TS_FROM), "Schedules");
  EXPECT_EQ(d.rows(IDC_TS_DAY_LIST), (std::vector<std::string>{"           exact 00:00:01", "         morning 00:30:00"}));
  DshLst.sorted = NamedList{};
  used = 0;
  schedule("morning", {0, 23400, 86400});
  TimeStepDialogOpen(&d);
  EXPECT_EQ(d.text(IDC_TS_OVERALL), "00:30:00");
  EXPECT_EQ(d.text(IDC_TS_FROM), "Schedules");
}

TEST_F(TimeSteps_, HourlyWeatherAfterAMinuteSchedule) {
  schedule("minute", {0, 60, 86400});
  file(PrjRunControl.wthFile, "hourly.wth", hourlyWeather);
  TimeStepDialogOpen(&d);
  EXPECT_EQ(d.text(IDC_TS_OVERALL), "00:01:00");
  EXPECT_EQ(d.text(IDC_TS_WEATHER), "00:01:00");
  EXPECT_EQ(d.text(IDC_TS_FROM), "Schedules, WTH File");
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
  // Alone, the weather file gives the hour (the entry after its end date is not read).
  DshLst.sorted = NamedList{};
  AnalyseTimeSteps();
  EXPECT_EQ(TimeSteps.weather, 0);
  EXPECT_EQ(TimeSteps.daySchedules, -1);
}

TEST_F(TimeSteps_, ValuesFilesAndTheWpcFile) {
  const std::string values = "1/1 1/1\n1\nvalue\n1/1 00:00:00 1\n1/1 00:15:00 1\n1/1 24:00:00 1\n1/2 00:00:30 1\n";
  file(PrjRunControl.cvfFile, "v.cvf", "ContinuousValuesFile NorvelW 2.1\nd\n" + values);
  file(PrjRunControl.dvfFile, "v.dvf", "DiscreteValuesFile NorvelW 2.1\nd\n" + values);
  file(PrjRunControl.wpcFile, "p.wpc",
       "WPCfile NorvelW 2.4\nd\n2 1 1 0\n1/1 1/1\nCO2\n1 0 0 0 0\n2 1 0 0 0\n"
       "1/1 00:00:00 101325 1.2\n1 2\n0.1\n1/1 00:00:20 101325 1.2\n1 2\n0.1\n");
  AnalyseTimeSteps();
  EXPECT_EQ(TimeSteps.cvf, 2);   // 15 min: the entry past the end date is not read
  EXPECT_EQ(TimeSteps.dvf, 9);   // 30 s: read to the file's end
  EXPECT_EQ(TimeSteps.wpc, 11);  // 10 s divides 20 s (after 30 s)
  EXPECT_EQ(TimeSteps.overall, 11);
  char from[128];
  TimeStepSources(TimeSteps, from, sizeof from);
  EXPECT_STREQ(from, "WPC File");
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
}

TEST_F(TimeSteps_, ABadEntryStopsItsFileAndAMissingFileIsNotUsed) {
  file(PrjRunControl.wthFile, "broken.wth",
       "WeatherFile NorvelW 2.0\nbroken\n1/1 1/1\n1/1 1 0 0 293\n"
       "1/1 00:00:00 293 101325 0 0 0 0\n1/1 00:30:00 293 101325 0 0 0 0\n1/1 12:3x:00 293\n"
       "1/1 12:00:05 293 101325 0 0 0 0\n");
  snprintf(PrjRunControl.ctmFile, PRJ_PATHLEN, "%s", testScratchPath("missing.ctm").c_str());
  TimeStepDialogOpen(&d);
  EXPECT_EQ(d.text(IDC_TS_WEATHER), "00:30:00");  // the entry after the bad one is not read
  EXPECT_EQ(d.text(IDC_TS_CTM), "N/A");
  EXPECT_EQ(d.text(IDC_TS_OVERALL), "00:30:00");
  EXPECT_TRUE(reports.contains("12:3x:00")) << reports.all;
  // A line longer than the reader's buffers is refused by the scan, not read.
  file(PrjRunControl.wthFile, "long.wth", "WeatherFile NorvelW 2.0\n" + std::string(10000, 'x') + "\n1/1 1/1\n");
  AnalyseTimeSteps();
  EXPECT_EQ(TimeSteps.weather, -1);
}

}  // namespace
