// Tests of chart-schedules: the chart points of day schedules as steps and as lines, the
// fixed dimensionless axis and the titled one, the one-point schedule, unit indices outside
// their kind, the week charts' halves on one scale, the window hook and a failed plot array.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "UNITS.h"
#include "chart-show-fake.h"
#include "chart-schedules.h"
#include "test-support.h"

namespace {

/* A day schedule over its own arrays. */
struct Day {
  std::vector<int32_t> t;
  std::vector<float> v;
  DaySchedule rec{};
  Day(const char *name, std::vector<std::pair<int32_t, float>> pts, int shape, int kind = UNIT_DIMENSIONLESS,
      int unit = 0) {
    for (auto &p : pts) t.push_back(p.first), v.push_back(p.second);
    snprintf(rec.head.name, sizeof rec.head.name, "%s", name);
    rec.npts = rec.nmax = (int16_t)pts.size();
    rec.shap = (int16_t)shape;
    rec.utyp = (int16_t)kind, rec.ucnv = (int16_t)unit;
    rec.time = t.data(), rec.ctvl = v.data();
  }
};

std::vector<std::pair<double, double>> points(const ScheduleChart &c) {
  std::vector<std::pair<double, double>> p;
  for (size_t i = 0; i < c.x.size(); i++) p.emplace_back(c.x[i], c.y[i]);
  return p;
}

struct ScheduleChartTest : ::testing::Test {
  FakeChartShow port;
  void SetUp() override { ScheduleCharts = ScheduleChartsT{}; }
  void TearDown() override { ChartFailAllocation(0); }
};

/* Steps: (0, 1), (28800, 1), (28800, 0.5), (86400, 0.5); lines: the three points as they
 * are. A dimensionless day runs 0..1 in steps of 0.2 without a title. */
TEST_F(ScheduleChartTest, StepsAndLinesOfOneDay) {
  const std::vector<std::pair<int32_t, float>> pts = {{0, 1.0f}, {28800, 0.5f}, {86400, 0.5f}};
  Day steps("Office", pts, 0), lines("Office", pts, 1);
  EXPECT_EQ(DaySchedChartPoints(&steps.rec), 4);
  EXPECT_EQ(DaySchedChartPoints(&lines.rec), 3);
  ASSERT_EQ(ShowDaySchedGraph(nullptr, &steps.rec), 0);
  const ScheduleChart &c = ScheduleCharts.dayChart;
  using P = std::vector<std::pair<double, double>>;
  EXPECT_EQ(points(c), (P{{0, 1}, {28800, 1}, {28800, 0.5}, {86400, 0.5}}));
  EXPECT_TRUE(c.fixedY);
  EXPECT_EQ(c.yMin, 0.0);
  EXPECT_EQ(c.yMax, 1.0);
  EXPECT_EQ(c.yStep, 0.2);
  EXPECT_EQ(c.yTitle, "");
  EXPECT_EQ(c.xTitle, "Hour of Day");
  EXPECT_EQ(c.xMax, 86400.0);
  EXPECT_EQ(c.xStep, 3600.0);
  ASSERT_EQ(c.xLabels.size(), 13u);
  EXPECT_EQ(c.xLabels[4], std::make_pair(28800.0, std::string("8")));
  EXPECT_EQ(c.xLabels[12], std::make_pair(86400.0, std::string("24")));
  ShowDaySchedGraph(nullptr, &lines.rec);
  EXPECT_EQ(points(ScheduleCharts.dayChart), (P{{0, 1}, {28800, 0.5}, {86400, 0.5}}));
  // A null record does nothing.
  EXPECT_EQ(ShowDaySchedGraph(nullptr, nullptr), 0);
  EXPECT_EQ(ScheduleCharts.dayLoads, 2);
}

/* A rectangular schedule of one point has no step: an empty chart, no report. */
TEST_F(ScheduleChartTest, OnePointStepsGiveAnEmptyChart) {
  Day one("Flat", {{0, 0.7f}}, 0);
  ReportCapture reports;
  EXPECT_EQ(DaySchedChartPoints(&one.rec), 0);
  ASSERT_EQ(ShowDaySchedGraph(nullptr, &one.rec), 0);
  EXPECT_TRUE(ScheduleCharts.dayChart.x.empty());
  EXPECT_EQ(ScheduleCharts.dayLoads, 1);
  EXPECT_EQ(reports.all, "");
  // The same point as a line is one chart point.
  one.rec.shap = 1;
  ShowDaySchedGraph(nullptr, &one.rec);
  EXPECT_EQ(points(ScheduleCharts.dayChart), (std::vector<std::pair<double, double>>{{0, 0.7f}}));
}

/* A temperature schedule in degrees C: 293.15 K shows 20, titled with the kind's name and
 * the unit; a unit index the kind does not have shows kelvin, without a report. */
TEST_F(ScheduleChartTest, UnitsOfTheValues) {
  Day c("Warm", {{0, 293.15f}, {86400, 303.15f}}, 1, UNIT_TEMPERATURE, 2);
  ShowDaySchedGraph(nullptr, &c.rec);
  const ScheduleChart &k = ScheduleCharts.dayChart;
  ASSERT_EQ(k.y.size(), 2u);
  EXPECT_NEAR(k.y[0], 20.0, 1e-4);
  EXPECT_NEAR(k.y[1], 30.0, 1e-4);
  EXPECT_EQ(k.yTitle, std::string("Temperature ") + UnitTextName(UNIT_TEMPERATURE, 2));
  EXPECT_LE(k.yMin, 20.0);   // laid out over the values
  EXPECT_GE(k.yMax, 30.0);
  EXPECT_LT(k.yMax - k.yMin, 20.0);
  ReportCapture reports;
  c.rec.ucnv = 9;
  ShowDaySchedGraph(nullptr, &c.rec);
  EXPECT_NEAR(ScheduleCharts.dayChart.y[0], 293.15, 1e-3);
  EXPECT_EQ(ScheduleCharts.dayChart.yTitle, "Temperature K");
  EXPECT_EQ(reports.count("ERROR") + reports.count("FATAL"), 0) << reports.all;
}

/* Day types 1-6 in the first chart and 7-12 in the second, each day shifted by its place;
 * only Saturday reaches 2.0, and both halves run to the same maximum. The window hook gets
 * the week title. */
TEST_F(ScheduleChartTest, WeekHalvesShareOneScale) {
  Day low("Low", {{0, 1.0f}, {86400, 1.0f}}, 1, UNIT_TEMPERATURE, 0);
  Day high("High", {{0, 1.0f}, {43200, 2.0f}, {86400, 1.0f}}, 1, UNIT_TEMPERATURE, 0);
  WeekSchedule w{};
  snprintf(w.head.name, sizeof w.head.name, "Week");
  w.utyp = UNIT_TEMPERATURE;
  for (DaySchedule *&d : w.dsch) d = &low.rec;
  w.dsch[6] = &high.rec;  // Saturday
  EXPECT_EQ(WeekSchedGraphOpen(), 0);
  ASSERT_EQ(ShowWeekSchedGraph(nullptr, &w), 0);
  ASSERT_EQ(port.windows.size(), 1u);
  EXPECT_EQ(port.windows[0].windowClass, "wndclsWSched");
  EXPECT_EQ(port.windows[0].charts.size(), 2u);
  EXPECT_EQ(port.windows[0].title, "Week Schedule: Week");
  EXPECT_EQ(WeekSchedGraphOpen(), 1);
  const ScheduleChart &a = ScheduleCharts.weekCharts[0], &b = ScheduleCharts.weekCharts[1];
  ASSERT_EQ(a.x.size(), 12u);
  ASSERT_EQ(b.x.size(), 13u);
  EXPECT_EQ(a.x[2], 86400.0);        // Monday's first point
  EXPECT_EQ(b.x[1], 43200.0);        // Saturday's noon
  EXPECT_EQ(b.y[1], 2.0);
  EXPECT_EQ(b.x[3], 86400.0);        // day type 8 begins
  EXPECT_EQ(a.xMax, 518400.0);
  EXPECT_EQ(a.xStep, 43200.0);
  EXPECT_EQ(a.xLabels[0], std::make_pair(43200.0, std::string("Sunday")));
  EXPECT_EQ(b.xLabels[0], std::make_pair(43200.0, std::string("Saturday")));
  EXPECT_EQ(b.xLabels[5], std::make_pair(475200.0, std::string("12")));
  ASSERT_TRUE(a.fixedY && b.fixedY);
  EXPECT_EQ(a.yMax, b.yMax);
  EXPECT_EQ(a.yMin, b.yMin);
  EXPECT_GE(a.yMax, 2.0);
  EXPECT_LE(a.yMin, 1.0);
}

/* A plot array that cannot be had: the ERROR, and the chart keeps its earlier points. */
TEST_F(ScheduleChartTest, NoMemoryKeepsTheEarlierChart) {
  Day first("A", {{0, 0.2f}, {86400, 0.4f}}, 1), second("B", {{0, 0.9f}, {86400, 0.9f}}, 1);
  ShowDaySchedGraph(nullptr, &first.rec);
  ReportCapture reports;
  ChartFailAllocation(2);  // X is had, Y is not
  EXPECT_EQ(ShowDaySchedGraph(nullptr, &second.rec), 0);
  EXPECT_TRUE(reports.contains("ERROR Not enough memory to show graph.")) << reports.all;
  EXPECT_EQ(ScheduleCharts.dayChart.y, (std::vector<double>{0.2f, 0.4f}));
  EXPECT_EQ(ScheduleCharts.dayLoads, 1);
  // The week: the second half's Y array refused after three arrays had; neither half changes
  // and the window is not shown again.
  WeekSchedule w{};
  for (DaySchedule *&d : w.dsch) d = &first.rec;
  const size_t shows = port.windows.size();
  ASSERT_EQ(ShowWeekSchedGraph(nullptr, &w), 0);
  ASSERT_EQ(port.windows.size(), shows + 1);
  for (DaySchedule *&d : w.dsch) d = &second.rec;
  ChartFailAllocation(4);
  EXPECT_EQ(ShowWeekSchedGraph(nullptr, &w), 0);
  EXPECT_EQ(reports.count("ERROR"), 2) << reports.all;
  EXPECT_EQ(port.windows.size(), shows + 1);
  EXPECT_EQ(ScheduleCharts.weekLoads, 1);
  for (const ScheduleChart &c : ScheduleCharts.weekCharts) EXPECT_EQ(c.y.front(), (double)0.2f);
}

/* The chart shown of the day chart: its one series in red, the fixed range, the X labels;
 * a reload with a titled schedule replaces range and title. */
TEST_F(ScheduleChartTest, TheChartOfADay) {
  Day steps("Office", {{0, 1.0f}, {28800, 0.5f}, {86400, 0.5f}}, 0);
  ShowDaySchedGraph(nullptr, &steps.rec);
  ASSERT_EQ(port.windows.size(), 1u);
  EXPECT_EQ(port.windows[0].windowClass, "wndclsDSched");
  EXPECT_EQ(port.windows[0].title, "Day Schedule: Office");
  ASSERT_EQ(port.windows[0].charts.size(), 1u);
  Chart m = port.windows[0].charts[0];
  ASSERT_EQ(m.series.size(), 1u);
  EXPECT_EQ(m.series[0].y, (std::vector<double>{1, 1, 0.5, 0.5}));
  EXPECT_EQ(m.series[0].color, 0xFF0000u);
  EXPECT_EQ(m.x.title, "Hour of Day");
  ChartLayout l = LayoutChart(m, 600, 375);
  EXPECT_EQ(l.y.lo, 0.0);
  EXPECT_EQ(l.y.hi, 1.0);
  Day warm("Warm", {{0, 293.15f}, {86400, 303.15f}}, 1, UNIT_TEMPERATURE, 2);
  ShowDaySchedGraph(nullptr, &warm.rec);
  ASSERT_EQ(port.windows.size(), 2u);
  m = port.windows[1].charts.at(0);
  l = LayoutChart(m, 600, 375);
  EXPECT_LE(l.y.lo, 20.0);
  EXPECT_GE(l.y.hi, 30.0);
  EXPECT_EQ(m.y.title, ScheduleCharts.dayChart.yTitle);
}

}  // namespace
