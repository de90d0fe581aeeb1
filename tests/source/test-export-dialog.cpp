// Tests of export-dialog: the result dialogs' level and zone combos beside the occupancy
// dialog's combo of every level, and dialog 210's rules over plain controls on hand-made
// SIM files: what each kind of result file enables, a single instant, a run across the
// year's end, the separate time points, a level without zones and the request made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display-modes.h"
#include "export-dialog.h"
#include "levels.h"
#include "occupancy-dialog.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sim-sketch.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

/* Three levels: L1 holds the zone icons of Room1 and Room2, L2 only a path icon, L3 the
 * zone icon of Top. */
std::string project() {
  return projectText({{"levels plus icon data", levels({{{5, 3, 3, 1}, {5, 8, 3, 2}, {23, 5, 3, 2}},
                                                        {{23, 5, 3, 3}},
                                                        {{5, 3, 3, 3}}})},
                      {"zones", zones({{"Room1", 1}, {"Room2", 1}, {"Top", 3}})},
                      {"initial zone concentrations",
                       "3 ! initial zone concentrations:\n 1 6e-4\n 2 7e-4\n 3 8e-4\n-999\n"}});
}

class ExportDialog : public ::testing::Test {
protected:
  void SetUp() override {
    startEditorSession("export-dialog");
    ASSERT_EQ(readProjectText("export.prj", project()), 0);
    ResultsState = ResultsStateT{};
    ResultsState.simFile = -1;
    Levels.current = nullptr;
    ReportCapture quiet;   // the zone fill of the fixture's wall-less zones
    SetCurrentLevel(LevFirst);
  }
  void TearDown() override {
    endResultsSession();
  }
  void open(int d0, int32_t t0, int d1, int32_t t1, int pf = 1, int zf = 1, int zc = 1, int32_t dt = 3600) {
    sb::Build b = sb::fromProject(dt, d0, t0, d1, t1, pf, zf, zc);
    ASSERT_TRUE(sb::write(testScratchPath("export.sim"), b));
    ASSERT_EQ(OpenSimFile("export", 1), 0);
  }
};

/* The result dialogs list only levels holding zone icons; the occupancy dialog every
 * level. A name not listed selects the first entry and matches no level. */
TEST_F(ExportDialog, LevelCombosOfBothKinds) {
  Dialog d;
  Level *l3 = LevFirst->next->next;
  EXPECT_EQ(FillLevelCombo(d.h(1), "L3"), l3);
  EXPECT_EQ(d.rows(1), (std::vector<std::string>{"L1", "L3"}));
  EXPECT_EQ(d[1].selected, 1);
  EXPECT_EQ(FillLevelCombo(d.h(1), "L2"), nullptr);
  EXPECT_EQ(d[1].selected, 0);
  // The occupancy dialog's own combo (empty while that dialog's last point was 24:00:00,
  // which an earlier test may have left): every level.
  if (occupancy::FillLevelCombo(d.h(2), "L2")) EXPECT_EQ(d.rows(2), (std::vector<std::string>{"L1", "L2", "L3"}));
  // Zones of a level in list order, the named one else the first; none on L2.
  EXPECT_EQ(FillZoneCombo(d.h(3), "Room2", LevFirst), ZnLst.vec[2]);
  EXPECT_EQ(d.rows(3), (std::vector<std::string>{"Room1", "Room2"}));
  EXPECT_EQ(d[3].selected, 1);
  EXPECT_EQ(FillZoneCombo(d.h(3), "Top", LevFirst), ZnLst.vec[1]);
  EXPECT_EQ(FillZoneCombo(d.h(3), "", LevFirst->next), nullptr);
  EXPECT_EQ(d[3].count, 0);
}

/* A full file on a three-day run: 1450 chosen, the range shown, the period filled and
 * the three points at the shown step; the path of the cursor cell. */
TEST_F(ExportDialog, OpeningOnAFullFile) {
  open(10, 6 * 3600, 12, 12 * 3600);
  ASSERT_EQ(GoToResultTime(11, 5 * 3600), 1);
  Dialog d;
  ExportState s;
  ExportDlgOpen(&d, &s, 3);
  EXPECT_EQ(s.choice, IDC_EXP_REPORT_FLOWS);
  EXPECT_EQ(d[IDC_EXP_REPORT_FLOWS].field.checked, 1);
  EXPECT_EQ(d.text(IDC_EXP_RANGE_FROM_DATE), "Jan10");
  EXPECT_EQ(d.text(IDC_EXP_RANGE_TO_TIME), "12:00:00");
  EXPECT_EQ(d[IDC_EXP_FROM_DAY].selected, 9);
  EXPECT_EQ(d.text(IDC_EXP_FROM_HOUR), "06");
  EXPECT_EQ(d[IDC_EXP_TO_DAY].selected, 11);
  for (const ResultTime &p : s.point) {
    EXPECT_EQ(p.day, 11);
    EXPECT_EQ(p.time, 5 * 3600);
  }
  EXPECT_EQ(d.text(IDC_EXP_CONC_HOUR), "05");
  EXPECT_EQ(d.text(IDC_EXP_PATH), "3");
  EXPECT_EQ(d.text(IDC_EXP_PATH_COUNT), "3");
  EXPECT_EQ(d[IDC_EXP_ZONE].selected, 0);
  EXPECT_EQ(s.zone, ZnLst.vec[1]);
  ASSERT_EQ(ExportCheckDates(&s), 0);
  ExportRequest r = ExportRequestOf(&s);
  EXPECT_EQ(r.choice, 1450);
  EXPECT_EQ(r.day, 11);
  EXPECT_EQ(r.time, 5 * 3600);
  // 1458 on the zone chosen in the combo, over the period; 1452 on the path.
  ExportDlgChoose(&d, &s, IDC_EXP_ZONE_CONC);
  listSelect(d.h(IDC_EXP_ZONE), 1);
  ExportDlgZoneChanged(&d, &s);
  r = ExportRequestOf(&s);
  EXPECT_EQ(r.choice, 1458);
  EXPECT_EQ(r.zone, 2);
  EXPECT_EQ(r.fromDay, 10);
  EXPECT_EQ(r.fromTime, 6 * 3600);
  EXPECT_EQ(r.toDay, 12);
  EXPECT_EQ(r.toTime, 12 * 3600);
  ExportDlgChoose(&d, &s, IDC_EXP_PATH_FLOW);
  fieldSet(d.h(IDC_EXP_PATH), "2");
  ExportDlgPathLeft(&d, &s);
  EXPECT_EQ(ExportRequestOf(&s).path, 2);
}

/* Which groups each kind of file enables. Concentrations only: 1454 chosen, the airflow
 * group off. Zone results without path records: the airflow outputs (which read path
 * records) stay off rather than failing on a sound file. Nothing: no choice, no Save As. */
TEST_F(ExportDialog, WhatTheFileHoldsEnables) {
  struct Case {
    int pf, zf, zc, choice, airflow, conc;
  } cases[] = {{0, 0, 1, IDC_EXP_REPORT_CONC, 0, 1},
               {0, 1, 1, IDC_EXP_REPORT_CONC, 0, 1},
               {1, 1, 0, IDC_EXP_REPORT_FLOWS, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pf * 100 + c.zf * 10 + c.zc);
    open(1, 0, 2, 86400, c.pf, c.zf, c.zc);
    Dialog d;
    ExportState s;
    ExportDlgOpen(&d, &s, 0);
    EXPECT_EQ(s.choice, c.choice);
    for (int id : {1450, 1451, 1453, 2329, 2331, 2302}) EXPECT_EQ(d[id].field.enabled, c.airflow) << id;
    for (int id : {1454, 1456, 1457, 1458, 2333, 2305, 1493, 1494}) EXPECT_EQ(d[id].field.enabled, c.conc) << id;
    EXPECT_EQ(d[IDC_EXP_SAVE].field.enabled, 1);
    // A click on a disabled group's radio does not choose it.
    ExportDlgChoose(&d, &s, c.airflow ? IDC_EXP_ALL_CONC : IDC_EXP_ZONE_FLOWS);
    EXPECT_EQ(s.choice, c.choice);
    CloseSimFile();
  }
}

/* Results of one instant: the period shows "--" disabled, the point fields are read-only,
 * and the outputs at one time work for that instant. */
TEST_F(ExportDialog, SingleInstant) {
  open(100, 43200, 100, 43200, 1, 1, 1, 0);
  Dialog d;
  ExportState s;
  ExportDlgOpen(&d, &s, 0);
  EXPECT_EQ(s.single, 1);
  EXPECT_EQ(d.text(IDC_EXP_FROM_HOUR), "--");
  EXPECT_EQ(d[IDC_EXP_FROM_HOUR].field.enabled, 0);
  EXPECT_EQ(d[IDC_EXP_TO_DAY].field.enabled, 0);
  EXPECT_EQ(d.text(IDC_EXP_FLOWS_HOUR), "12");
  EXPECT_EQ(d[IDC_EXP_FLOWS_HOUR].field.enabled, 0);
  EXPECT_EQ(d[IDC_EXP_PATH_FLOW].field.enabled, 0);   // one step: no series
  EXPECT_EQ(d.text(IDC_EXP_PATH), " N/A");
  for (int c : {IDC_EXP_REPORT_FLOWS, IDC_EXP_ZONE_FLOWS, IDC_EXP_REPORT_CONC}) {
    ExportDlgChoose(&d, &s, c);
    ASSERT_EQ(ExportCheckDates(&s), 0);
    const ExportRequest r = ExportRequestOf(&s);
    EXPECT_EQ(r.choice, c);
    EXPECT_EQ(r.day, 100);
    EXPECT_EQ(r.time, 43200);
  }
}

/* A run from Dec26 (day 360) to Jan05: Jan02 is a report date; Jan03 to Dec28 is refused
 * as a to date before its from date; a day outside the run names each bad end. */
TEST_F(ExportDialog, RunAcrossTheYearsEnd) {
  open(360, 0, 5, 86400);
  Dialog d;
  ExportState s;
  ExportDlgOpen(&d, &s, 0);
  s.point[0].day = 2;
  EXPECT_EQ(ExportCheckDates(&s), 0);
  s.point[0].day = 200;
  {
    ReportCapture cap;
    EXPECT_EQ(ExportCheckDates(&s), 1);
    EXPECT_TRUE(cap.contains("The airflow report date is out of range.")) << cap.all;
  }
  ExportDlgChoose(&d, &s, IDC_EXP_AVG_FLOWS);
  s.from.day = 3, s.to.day = 362;
  {
    ReportCapture cap;
    EXPECT_EQ(ExportCheckDates(&s), 1);
    EXPECT_TRUE(cap.contains("The to date is after the from date.")) << cap.all;
  }
  s.from.day = 362, s.to.day = 3;
  EXPECT_EQ(ExportCheckDates(&s), 0);
  s.from.day = 100, s.to.day = 300;
  {
    ReportCapture cap;
    EXPECT_EQ(ExportCheckDates(&s), 2);
    EXPECT_TRUE(cap.contains("The from date is out of range.")) << cap.all;
    EXPECT_TRUE(cap.contains("The to date is out of range.")) << cap.all;
    EXPECT_FALSE(cap.contains("after the from date"));
  }
  // The day combos read any day of the year; the check comes with Save As.
  listSelect(d.h(IDC_EXP_TO_MONTH), 0);
  listSelect(d.h(IDC_EXP_TO_DAY), 1);
  ExportDlgDateChanged(&d, &s, IDC_EXP_TO_DAY);
  EXPECT_EQ(s.to.day, 2);
}

/* The hour typed into the airflow report's time changes that time only; the period's
 * times keep within the results; focus on a group's field chooses its output. */
TEST_F(ExportDialog, TimeFieldsKeepToTheirOwnTime) {
  open(10, 6 * 3600, 12, 12 * 3600);
  Dialog d;
  ExportState s;
  ExportDlgOpen(&d, &s, 0);   // shown: Jan10 06:00
  fieldSet(d.h(IDC_EXP_FLOWS_HOUR), "09");
  ExportDlgTimeLeft(&d, &s, IDC_EXP_FLOWS_HOUR);
  EXPECT_EQ(s.point[0].time, 9 * 3600);
  EXPECT_EQ(s.point[1].time, 6 * 3600);
  EXPECT_EQ(s.point[2].time, 6 * 3600);
  {
    ReportCapture cap;
    fieldSet(d.h(IDC_EXP_FLOWS_HOUR), "5");   // before the run's start on its first day
    ExportDlgTimeLeft(&d, &s, IDC_EXP_FLOWS_HOUR);
    EXPECT_EQ(s.point[0].time, 9 * 3600);
    EXPECT_EQ(d.text(IDC_EXP_FLOWS_HOUR), "09");
  }
  // The to time of the last day ends at the run's end.
  {
    ReportCapture cap;
    fieldSet(d.h(IDC_EXP_TO_HOUR), "13");
    ExportDlgTimeLeft(&d, &s, IDC_EXP_TO_HOUR);
    EXPECT_EQ(s.to.time, 12 * 3600);
  }
  EXPECT_EQ(ExportGroupOfField(IDC_EXP_CONC_HOUR + 2), IDC_EXP_REPORT_CONC);
  EXPECT_EQ(ExportGroupOfField(IDC_EXP_PATH), IDC_EXP_PATH_FLOW);
  EXPECT_EQ(ExportGroupOfField(IDC_EXP_LEVEL), IDC_EXP_ZONE_CONC);
  EXPECT_EQ(ExportGroupOfField(IDC_EXP_FROM_HOUR), 0);
  ExportDlgChoose(&d, &s, ExportGroupOfField(IDC_EXP_CONC_DAY));
  EXPECT_EQ(s.choice, IDC_EXP_REPORT_CONC);
  EXPECT_EQ(d[IDC_EXP_REPORT_FLOWS].field.checked, 0);
  // A typed day not in the month's list is put back.
  fieldSet(d.h(IDC_EXP_CONC_DAY), "40");
  ExportDlgDayLeft(&d, &s, IDC_EXP_CONC_DAY);
  EXPECT_EQ(s.point[2].day, 10);
  EXPECT_EQ(d[IDC_EXP_CONC_DAY].selected, 9);
  fieldSet(d.h(IDC_EXP_CONC_DAY), "11");
  ExportDlgDayLeft(&d, &s, IDC_EXP_CONC_DAY);
  EXPECT_EQ(s.point[2].day, 11);
}

/* The path number at opening: the path icon in the cursor cell, else path 1. */
TEST_F(ExportDialog, PathOfTheCursorCell) {
  open(1, 0, 2, 86400);
  SetCursorCell(3, 5);   // path 2's icon on L1
  EXPECT_EQ(ExportPathUnderCursor(), 2);
  SetCursorCell(3, 3);   // Room1's zone icon
  EXPECT_EQ(ExportPathUnderCursor(), 0);
  Dialog d;
  ExportState s;
  ExportDlgOpen(&d, &s, ExportPathUnderCursor());
  EXPECT_EQ(s.pathNr, 1);
  EXPECT_EQ(d.text(IDC_EXP_PATH), "1");
}

/* The current level without zones: the zone combo stays empty and 1458 writes nothing. */
TEST_F(ExportDialog, LevelWithoutZonesWritesNothing) {
  open(1, 0, 2, 86400);
  {
    ReportCapture quiet;
    SetCurrentLevel(LevFirst->next);
  }
  Dialog d;
  ExportState s;
  ExportDlgOpen(&d, &s, 0);
  EXPECT_EQ(d[IDC_EXP_ZONE].count, 0);
  EXPECT_EQ(s.zone, nullptr);
  ExportDlgChoose(&d, &s, IDC_EXP_ZONE_CONC);
  EXPECT_EQ(ExportRequestOf(&s).zone, 0);
  // Choosing L3 lists its zone.
  listSelect(d.h(IDC_EXP_LEVEL), 1);
  ExportDlgLevelChanged(&d, &s);
  EXPECT_EQ(s.zone, ZnLst.vec[3]);
  EXPECT_EQ(d.rows(IDC_EXP_ZONE), (std::vector<std::string>{"Top"}));
}

}  // namespace
