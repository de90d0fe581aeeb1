// Tests of chart-flow, the transient airflow chart without windows, on the fixture project
// small.prj (3 paths, 1 duct segment, junction 1 and terminal 2) and hand-made SIM files
// (sim-builder; junction 1 gets a leak path, listed after the terminal). The values the
// loader must give follow from the builder's record functions: path record i holds
// dP = i (1 + t/86400) + d/1000, flow 0 = +-(d + t/86400)/100 and flow 1 (path 2 only)
// 0.002 (t/3600 mod 3), all in SI; kg/h is 3600 kg/s.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chart-show.h"
#include "display-modes.h"
#include "chart-flow.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

class FlowChart : public ::testing::Test {
protected:
  void SetUp() override {
    startEditorSession("flow-chart");
    ASSERT_EQ(readProjectText("simp.prj", projectText({})), 0);
    ResultsState = ResultsStateT{};
    ResultsState.simFile = -1;
  }
  void TearDown() override {
    AirflowDlgClose(&s);
    if (SimFileIsOpen()) CloseSimFile();
    ChartFailAllocation(0);
    endEditorSession();
  }
  /* A run of the project with junction 1's leak as link 6; opened. */
  static void open(int32_t dt, int d0, int32_t t0, int d1, int32_t t1) {
    sb::Build b = sb::fromProject(dt, d0, t0, d1, t1, 1, 1, 0);
    b.linkType.push_back(3), b.linkNr.push_back(1);
    b.h[sb::NAFPT] = (int32_t)b.linkType.size();
    ASSERT_TRUE(sb::write(testScratchPath("simp.sim"), b));
    ASSERT_EQ(OpenSimFile("simp", 1), 0);
  }
  FlowPath *path(int n) { return PthLst.vec[n]; }
  Dialog d;
  AirflowChartState s;
};

/* The items' labels, zones, captions, pictures and element texts, kind by kind. */
TEST_F(FlowChart, ItemInfoOfEveryKind) {
  open(3600, 1, 0, 1, 86400);
  AirflowItemInfo p1 = AirflowItemInfoOf(path(1), AIRFLOW_PATHS);
  EXPECT_EQ(p1.level, "Ground");
  EXPECT_EQ(p1.left, "Room1");
  EXPECT_EQ(p1.leftCaption, "From");
  EXPECT_EQ(p1.element, "Orifice");
  EXPECT_EQ(p1.description, "orifice area 0.01 m2");
  EXPECT_EQ(p1.picture, 2345);   // code 1
  EXPECT_EQ(AirflowItemLabel(path(1), AIRFLOW_PATHS, false), "p   1: Orifice");
  // Code 5: the zone flow goes to stands on the left, picture 318.
  path(2)->dir = 5;
  AirflowItemInfo p2 = AirflowItemInfoOf(path(2), AIRFLOW_PATHS);
  EXPECT_EQ(p2.left, "Room2");
  EXPECT_EQ(p2.leftCaption, "To");
  EXPECT_EQ(p2.right, "Room1");
  EXPECT_EQ(p2.rightCaption, "From");
  EXPECT_EQ(p2.picture, 2347);
  // Implicit system paths have no element.
  path(3)->elem = nullptr;
  struct {
    int flags, icn;
    const char *description, *label;
  } ahs[] = {{0x10, 23, "Implicit AHS Recirculation", "p   3: AHS(Rec)"},
             {0x20, 23, "Implicit AHS Outdoor air intake", "p   3: AHS(OA)"},
             {0x40, 23, "Implicit AHS Exhaust", "p   3: AHS(Exh)"},
             {0x08, 129, "AHS Return", "p   3: AHS"},
             {0x08, 128, "AHS Supply", "p   3: AHS"},
             {0x00, 23, "", "p   3: ???"}};
  for (const auto &c : ahs) {
    path(3)->f = (int16_t)c.flags;
    path(3)->icn = (uint8_t)c.icn;
    AirflowItemInfo v = AirflowItemInfoOf(path(3), AIRFLOW_PATHS);
    EXPECT_EQ(v.element, c.flags ? "n/a" : "") << c.flags;
    EXPECT_EQ(v.description, c.description) << c.flags;
    EXPECT_EQ(AirflowItemLabel(path(3), AIRFLOW_PATHS, false), c.label);
    EXPECT_EQ(AirflowItemLabel(path(3), AIRFLOW_PATHS, true), "p   3: AHS");
  }
  AirflowItemInfo d1 = AirflowItemInfoOf(DctLst.vec[1], AIRFLOW_DUCTS);
  EXPECT_EQ(d1.left, "Room1");   // junction 1's zone
  EXPECT_EQ(d1.right, "Room2");
  EXPECT_EQ(d1.element, "DuctDwc");
  EXPECT_EQ(AirflowItemLabel(DctLst.vec[1], AIRFLOW_DUCTS, false), "d   1: DuctDwc");
  // Junction 1 is located in Room1 and leaks (link 6); without its leak nothing to plot.
  Junction *j1 = JctLst.vec[1];
  AirflowItemInfo v = AirflowItemInfoOf(j1, AIRFLOW_JUNCTIONS);
  EXPECT_EQ(v.leftCaption, "Located in");
  EXPECT_EQ(v.left, "Room1");
  EXPECT_EQ(v.rightCaption, "");
  EXPECT_EQ(v.dirCaption, "");
  EXPECT_EQ(v.description, "Leakage data available");
  EXPECT_EQ(v.result, 1);
  EXPECT_EQ(AirflowItemKey(j1, AIRFLOW_JUNCTIONS), 6);
  EXPECT_EQ(AirflowItemLabel(j1, AIRFLOW_JUNCTIONS, false), "j   1: Leak");
  j1->simLeakPath = 0;
  v = AirflowItemInfoOf(j1, AIRFLOW_JUNCTIONS);
  EXPECT_EQ(v.description, "No leakage at this junction");
  EXPECT_EQ(v.result, 0);
  // Terminal 2 in Room2: code 5 puts its zone on the left under "To".
  Junction *j2 = JctLst.vec[2];
  j2->term.b1 = 5;
  v = AirflowItemInfoOf(j2, AIRFLOW_JUNCTIONS);
  EXPECT_EQ(v.left, "Room2");
  EXPECT_EQ(v.leftCaption, "To");
  EXPECT_EQ(v.right, "Terminal");
  EXPECT_EQ(v.rightCaption, "From");
  EXPECT_EQ(v.element, "Duct terminal");
  EXPECT_EQ(v.picture, 2347);
  j2->term.b1 = 4;
  v = AirflowItemInfoOf(j2, AIRFLOW_JUNCTIONS);
  EXPECT_EQ(v.left, "Terminal");
  EXPECT_EQ(v.right, "Room2");
  EXPECT_EQ(v.picture, 2346);
  EXPECT_EQ(AirflowItemKey(j2, AIRFLOW_JUNCTIONS), 5);
  EXPECT_EQ(AirflowItemLabel(j2, AIRFLOW_JUNCTIONS, false), "j   2: Terminal");
  for (int dir : {0, 7, 9}) EXPECT_EQ(AirflowPictureOf(dir), 0);
  EXPECT_EQ(AirflowPictureOf(3), 2345);
  EXPECT_EQ(AirflowPictureOf(6), 2346);
  EXPECT_EQ(AirflowPictureOf(2), 2348);
}

/* Opening on path 1: its label in the list, the units of the run control, the dates of
 * the run, Plot Data enabled; stepping, kinds, Add and Remove keep the list sorted by key. */
TEST_F(FlowChart, DialogOpensStepsAddsAndRemoves) {
  PrjRunControl.uf = 8;   // kg/h
  open(3600, 10, 0, 12, 86400);
  AirflowDlgOpen(&d, &s, -1, -1);
  EXPECT_EQ(s.kind, AIRFLOW_PATHS);
  EXPECT_TRUE(d[IDC_AFC_PATHS].field.checked);
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(d.text(IDC_AFC_COUNT), "3");
  EXPECT_EQ(d.text(IDC_AFC_ITEM), "1");
  EXPECT_EQ(s.key, 1);
  EXPECT_EQ(d.rows(IDC_AFC_LIST), std::vector<std::string>{"p   1: Orifice"});
  EXPECT_TRUE(d[IDC_AFC_PLOT].field.enabled);
  EXPECT_TRUE(d[IDC_AFC_ADD].field.enabled);
  EXPECT_EQ(s.flowTitle, "Flow Rate [kg/h]");
  EXPECT_EQ(s.dpTitle, "Pressure Difference [Pa]");
  EXPECT_EQ(d[IDC_AFC_FLOW_UNITS].selected, 8);
  EXPECT_EQ(s.fromDay, 10);
  EXPECT_EQ(s.toDay, 10);
  EXPECT_EQ(d.text(IDC_AFC_FIRST_DAY), "Jan10");
  EXPECT_EQ(d.text(IDC_AFC_LAST_DAY), "Jan12");
  EXPECT_EQ(s.header[0], "NORVEL Project: simp.prj");
  EXPECT_EQ(s.header[1], "Date: Jan10");
  EXPECT_TRUE(s.plotFlows && !s.plotDp && !s.twoWay);
  // Up past the count wraps to 1, down below 1 to the count.
  EXPECT_EQ(AirflowDlgUpDown(&d, &s, -1), 3);
  EXPECT_EQ(d.text(IDC_AFC_ITEM), "3");
  EXPECT_EQ(s.label, "p   3: SelfReg");
  AirflowDlgAdd(&d, &s);
  EXPECT_EQ(AirflowDlgUpDown(&d, &s, 1), 1);
  EXPECT_EQ(AirflowDlgUpDown(&d, &s, 1), 2);
  AirflowDlgAdd(&d, &s);
  EXPECT_EQ(d.rows(IDC_AFC_LIST), (std::vector<std::string>{"p   1: Orifice", "p   2: Qcn", "p   3: SelfReg"}));
  EXPECT_EQ(d[IDC_AFC_LIST].selected, 1);
  AirflowDlgAdd(&d, &s);   // already there: nothing changes
  EXPECT_EQ(OListCount(s.items), 3);
  // The terminal kind: key 5, the leak of junction 1: key 6.
  AirflowDlgKind(&d, &s, IDC_AFC_JUNCTIONS);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.key, 6);
  EXPECT_EQ(d.text(IDC_AFC_ELEMENT), "Duct junction");
  AirflowDlgAdd(&d, &s);
  fieldSet(d.h(IDC_AFC_ITEM), "2");
  AirflowDlgItemLeft(&d, &s);
  EXPECT_EQ(s.key, 5);
  AirflowDlgAdd(&d, &s);
  EXPECT_EQ(d.rows(IDC_AFC_LIST), (std::vector<std::string>{"p   1: Orifice", "p   2: Qcn", "p   3: SelfReg",
                                                            "j   2: Terminal", "j   1: Leak"}));
  // Remove selects the successor; the last one gone disables Plot Data.
  listSelect(d.h(IDC_AFC_LIST), 3);
  AirflowDlgRemove(&d, &s);
  EXPECT_EQ(d[IDC_AFC_LIST].selected, 3);
  for (int k = 0; k < 4; k++) {
    listSelect(d.h(IDC_AFC_LIST), 0);
    AirflowDlgRemove(&d, &s);
  }
  EXPECT_EQ(s.items, nullptr);
  EXPECT_FALSE(d[IDC_AFC_PLOT].field.enabled);
  EXPECT_FALSE(AirflowDlgWantsPlot(s));
  // Dates: to after the run's last day is refused; the header follows.
  fieldSet(d.h(IDC_AFC_TO), "Jan12");
  AirflowDlgDate(&d, &s, IDC_AFC_TO);
  EXPECT_EQ(s.toDay, 12);
  EXPECT_EQ(s.header[1], "Date: Jan10 - Jan12");
  fieldSet(d.h(IDC_AFC_COMMENT), "first floor");
  AirflowDlgComment(&d, &s);
  EXPECT_EQ(s.header[2], "first floor");
  listSelect(d.h(IDC_AFC_DP_UNITS), 1);
  AirflowDlgUnits(&d, &s, IDC_AFC_DP_UNITS);
  EXPECT_EQ(s.dpTitle, "Pressure Difference [in. H20]");
}

/* Two-way flows on three items with pressure differences: six flow series (each item's
 * label twice) and three "(dP)" series on the second axis, one day hourly: N = 25, hourly
 * ticks "%H". Flows in kg/h. */
TEST_F(FlowChart, TwoWayFlowsOnThreeItemsWithPressures) {
  open(3600, 1, 0, 1, 86400);
  AirflowDlgOpen(&d, &s, -1, -1);
  for (int k = 0; k < 2; k++) {
    AirflowDlgUpDown(&d, &s, 1);
    AirflowDlgAdd(&d, &s);
  }
  AirflowDlgCheck(&d, &s, IDC_AFC_TWO_WAY);
  AirflowDlgCheck(&d, &s, IDC_AFC_DP);
  listSelect(d.h(IDC_AFC_FLOW_UNITS), 8);
  AirflowDlgUnits(&d, &s, IDC_AFC_FLOW_UNITS);
  AirflowChartData c;
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  ASSERT_EQ(c.N, 25);
  EXPECT_EQ(c.x[0], 0.0);
  EXPECT_EQ(c.x[24], 86400.0);
  ASSERT_EQ(c.flows.count, 6);
  ASSERT_EQ(c.dp.count, 3);
  EXPECT_TRUE(c.secondAxis);
  EXPECT_EQ(c.flows.labels, (std::vector<std::string>{"p   1: Orifice", "p   1: Orifice", "p   2: Qcn", "p   2: Qcn",
                                                       "p   3: SelfReg", "p   3: SelfReg"}));
  EXPECT_EQ(c.dp.labels, (std::vector<std::string>{"p   1: Orifice(dP)", "p   2: Qcn(dP)", "p   3: SelfReg(dP)"}));
  EXPECT_EQ(c.flows.title, "Flow Rate [kg/h]");
  EXPECT_EQ(c.dp.title, "Pressure Difference [Pa]");
  EXPECT_EQ(c.tickSpacing, 3600.0);
  EXPECT_STREQ(c.timeFormat, "%H");
  // Path 2 at 07:00 of day 1: flow 0 = -(1 + 7/24)/100 kg/s, flow 1 = 0.002 (7 mod 3) kg/s,
  // dP = 2 (1 + 7/24) + 0.001 Pa.
  const int N = c.N, ti = 7;
  const double f0 = -(1.0 + 7.0 / 24.0) / 100.0 * 3600.0, f1 = 0.002 * 1 * 3600.0, dp = 2.0 * (1.0 + 7.0 / 24.0) + 0.001;
  EXPECT_NEAR(c.flows.y[2 * N + ti], f0, 1e-4);
  EXPECT_NEAR(c.flows.y[3 * N + ti], f1, 1e-4);
  EXPECT_NEAR(c.dp.y[1 * N + ti], dp, 1e-5);
  // Path 3 at 24:00: flow 0 = +(1 + 1)/100 kg/s.
  EXPECT_NEAR(c.flows.y[4 * N + 24], 0.02 * 3600.0, 1e-3);
  EXPECT_EQ(c.flows.y[5 * N + 24], 0.0);
  // One way: flow 0 + flow 1 in one series per item.
  AirflowDlgCheck(&d, &s, IDC_AFC_TWO_WAY);
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  ASSERT_EQ(c.flows.count, 3);
  EXPECT_NEAR(c.flows.y[1 * N + ti], f0 + f1, 1e-3);
  EXPECT_EQ(SimResults.day, 1);
}

/* Pressure differences only: hourly ticks labelled "%H" whatever the span, here one hour
 * at 5-minute steps (flows would tick every 600 s "%H:%M"). */
TEST_F(FlowChart, PressureOnlyTicksHourly) {
  open(300, 1, 0, 1, 3600);
  AirflowDlgOpen(&d, &s, -1, -1);
  AirflowChartData c;
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  EXPECT_EQ(c.N, 13);
  EXPECT_EQ(c.tickSpacing, 600.0);
  EXPECT_STREQ(c.timeFormat, "%H:%M");
  AirflowDlgCheck(&d, &s, IDC_AFC_FLOWS);
  AirflowDlgCheck(&d, &s, IDC_AFC_DP);
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  EXPECT_EQ(c.flows.count, 0);
  EXPECT_EQ(c.dp.count, 1);
  EXPECT_FALSE(c.secondAxis);
  EXPECT_EQ(c.tickSpacing, 3600.0);
  EXPECT_STREQ(c.timeFormat, "%H");
  EXPECT_NEAR(c.dp.y[12], 1.0 * (1.0 + 1.0 / 24.0) + 0.001, 1e-6);
  // Neither set: nothing to plot.
  AirflowDlgCheck(&d, &s, IDC_AFC_DP);
  EXPECT_FALSE(AirflowDlgWantsPlot(s));
  EXPECT_EQ(LoadAirflowChartData(s, &c), 1);
}

/* Over the year end, from day 364 to day 2 at 6 h: N = 1 + 4 x 4, only day 2 adds its
 * closing record; a run that starts at 08:00 starts X there on its first day only. */
TEST_F(FlowChart, DaysOverTheYearEndAndTheTimeAxis) {
  open(21600, 364, 0, 2, 86400);
  AirflowDlgOpen(&d, &s, -1, -1);
  s.toDay = 2;
  LoadResultDay(365);
  AirflowChartData c;
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  ASSERT_EQ(c.N, 17);
  EXPECT_EQ(c.x[16], 16.0 * 21600);
  EXPECT_NEAR(c.flows.y[12], 0.01 * (2.0 + 0.0), 1e-7);      // day 2 00:00
  EXPECT_NEAR(c.flows.y[16], 0.01 * (2.0 + 1.0), 1e-7);      // day 2 24:00
  EXPECT_NEAR(c.flows.y[11], 0.01 * (1.0 + 0.75), 1e-7);     // day 1 18:00
  EXPECT_EQ(SimResults.day, 365);   // the shown day is current again
  CloseSimFile();
  open(3600, 5, 8 * 3600, 6, 86400);
  AirflowDlgOpen(&d, &s, -1, -1);
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  EXPECT_EQ(c.N, 17);
  EXPECT_EQ(c.x[0], 28800.0);
  EXPECT_EQ(c.x[16], 86400.0);
  s.fromDay = s.toDay = 6;   // not the first day: from midnight
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  EXPECT_EQ(c.x[0], 0.0);
  EXPECT_EQ(c.N, 25);
}

/* A project without airflow paths opens on the duct segments with "Paths" disabled; a
 * leak-less junction under the cursor falls back to that first kind with items. */
TEST_F(FlowChart, NoPathsOpensOnDucts) {
  ASSERT_EQ(readProjectText("simp.prj", projectText({{"flow paths", "0 ! flow paths:\n-999\n"}})), 0);
  sb::Build b = sb::fromProject(3600, 1, 0, 1, 86400, 1, 1, 0);
  ASSERT_TRUE(sb::write(testScratchPath("simp.sim"), b));
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  ASSERT_EQ(JctLst.vec[1]->simLeakPath, 0);
  SketchGrid.cur.ducts(5, 5) = 160;
  SketchGrid.cur.paths(5, 5) = 1;
  AirflowDlgOpen(&d, &s, 5, 5);
  EXPECT_EQ(s.kind, AIRFLOW_DUCTS);
  EXPECT_FALSE(d[IDC_AFC_PATHS].field.enabled);
  EXPECT_TRUE(d[IDC_AFC_DUCTS].field.checked);
  EXPECT_EQ(s.label, "d   1: DuctDwc");
  EXPECT_EQ(s.key, 1);
  // The terminal under the cursor opens on it.
  SketchGrid.cur.ducts(5, 5) = 162;
  SketchGrid.cur.paths(5, 5) = 2;
  AirflowDlgOpen(&d, &s, 5, 5);
  EXPECT_EQ(s.kind, AIRFLOW_JUNCTIONS);
  EXPECT_EQ(s.item, 2);
  EXPECT_EQ(s.key, 2);
  // The leak-less junction chosen by hand: nothing to add.
  AirflowDlgUpDown(&d, &s, 1);
  EXPECT_EQ(s.item, 1);
  EXPECT_EQ(d.text(IDC_AFC_DESCRIPTION), "No leakage at this junction");
  EXPECT_FALSE(d[IDC_AFC_ADD].field.enabled);
  AirflowDlgAdd(&d, &s);
  EXPECT_EQ(OListCount(s.items), 1);
}

/* Faults: an item without a SIM path index is never added; unit indices outside their
 * kind show SI without an error; plot arrays that cannot be had give the ERROR and leave
 * the last chart; a record that cannot be read leaves it too. */
TEST_F(FlowChart, FaultsLeaveTheChartAndTheEditor) {
  PrjRunControl.uf = 99;
  PrjRunControl.ud = -3;
  open(3600, 1, 0, 1, 86400);
  path(2)->simPath = 0;
  ReportCapture cap;
  AirflowDlgOpen(&d, &s, -1, -1);
  EXPECT_EQ(cap.count("ERROR"), 0) << cap.all;
  EXPECT_EQ(s.flowTitle, "Flow Rate [kg/s]");
  EXPECT_EQ(s.dpTitle, "Pressure Difference [Pa]");
  AirflowDlgUpDown(&d, &s, 1);
  EXPECT_EQ(s.key, 0);
  EXPECT_FALSE(d[IDC_AFC_ADD].field.enabled);
  AirflowDlgAdd(&d, &s);
  EXPECT_EQ(OListCount(s.items), 1);
  AirflowChartData c;
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  AirflowDlgCheck(&d, &s, IDC_AFC_DP);
  const std::vector<double> keptX = c.x.values(), keptY = c.flows.y.values();
  for (int n : {1, 2, 3}) {   // the X, flow and pressure arrays
    ChartFailAllocation(n);
    EXPECT_EQ(LoadAirflowChartData(s, &c), -1) << n;
    EXPECT_TRUE(cap.contains("Not enough memory to show graph.")) << cap.all;
    EXPECT_EQ(cap.count("ERROR"), n);
    EXPECT_EQ(c.dp.count, 0);
    EXPECT_EQ(c.x.values(), keptX);
  }
  ChartFailAllocation(0);
  const int from = s.fromDay;
  for (int day : {0, 366}) {   // no day of the year: nothing read, the chart as it was
    s.fromDay = day;
    EXPECT_EQ(LoadAirflowChartData(s, &c), -1) << day;
    EXPECT_EQ(c.x.values(), keptX);
  }
  s.fromDay = from;
  AirflowDlgInsert(&s, 99, 9, "p   9: none");
  EXPECT_EQ(LoadAirflowChartData(s, &c), -1);
  EXPECT_EQ(c.flows.y.values(), keptY);
}

}  // namespace

namespace {

/* The loaded data as a chart: flows on the first axis (one solid line each),
 * the pressure differences dashed on the second, the time axis from the base with the
 * zone offset the labels subtract again; pressure only on the first axis. */
TEST_F(FlowChart, ChartOfTheKit) {
  open(3600, 1, 0, 1, 86400);
  AirflowDlgOpen(&d, &s, -1, -1);
  AirflowDlgUpDown(&d, &s, 1);
  AirflowDlgAdd(&d, &s);
  AirflowDlgCheck(&d, &s, IDC_AFC_DP);
  AirflowDlgCheck(&d, &s, IDC_AFC_TWO_WAY);
  AirflowChartData c;
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  Chart chart;
  ASSERT_EQ(ApplyAirflowChart(chart, c), 1);
  Chart m = chart;
  ASSERT_EQ(m.series.size(), 6u);
  EXPECT_TRUE(m.hasY2);
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(m.series[k].axis, 0);
    EXPECT_EQ(m.series[k].line, CHART_SOLID);
  }
  EXPECT_EQ(m.series[0].label, "p   1: Orifice");
  EXPECT_EQ(m.series[5].label, "p   2: Qcn(dP)");
  EXPECT_EQ(m.series[5].axis, 1);
  EXPECT_EQ(m.series[5].line, CHART_DASHED);
  EXPECT_EQ(m.y.title, "Flow Rate [kg/s]");
  EXPECT_EQ(m.y2.title, "Pressure Difference [Pa]");
  ASSERT_EQ(m.series[3].y.size(), 25u);
  EXPECT_NEAR(m.series[3].y[7], 0.002 * 1, 1e-7);   // path 2's flow 1 at 07:00
  EXPECT_EQ(ChartTimeLabel(m.series[0].x[7], ChartZoneOffset(), "%H:%M"), "07:00");
  AirflowDlgCheck(&d, &s, IDC_AFC_FLOWS);
  ASSERT_EQ(LoadAirflowChartData(s, &c), 0);
  ASSERT_EQ(ApplyAirflowChart(chart, c), 1);
  m = chart;
  ASSERT_EQ(m.series.size(), 2u);
  EXPECT_FALSE(m.hasY2);
  EXPECT_EQ(m.y.title, "Pressure Difference [Pa]");
  EXPECT_EQ(m.series[1].label, "p   2: Qcn(dP)");
}

}  // namespace
