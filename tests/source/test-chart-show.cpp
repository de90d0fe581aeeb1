// Tests of the chart description as the loaders make it and of the chart port: the pixels
// of charts: a time axis that reads simulation time under any time zone bias, a second Y
// axis, a legend beside the plot, a log axis leaving holes at values <= 0, value labels; the
// dump the GUI tests compare with screenshots; the plot arrays' allocation failure taking
// the ERROR path; the generic chart's description made a Chart; the port's defaults; the
// chart window family's table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart-paint.h"
#include "chart-show-fake.h"
#include "chart-window.h"
#include "error-trap.h"
#include "chart-plot.h"
#include "test-canvas.h"
#include "test-support.h"

namespace {

/* An empty chart as the result chart windows start it: no grid, the legend beside the plot. */
Chart windowChart() {
  Chart c;
  c.grid = false;
  c.legendOutside = true;
  return c;
}

/* A series of the given points in the k-th default colour. */
ChartSeries series(const std::vector<double> &x, const std::vector<double> &y, size_t k = 0, int axis = 0) {
  ChartSeries s;
  s.x = x;
  s.y = y;
  s.color = ChartSeriesColor(k);
  s.axis = axis;
  return s;
}

int pixelX(const ChartLayout &l, double v) { return (int)std::lround(ChartToPixel(l.x, v, l.left, l.right)); }
int pixelY(const AxisLayout &a, const ChartLayout &l, double v) {
  return (int)std::lround(ChartToPixel(a, v, l.bottom, l.top));
}

/* A time chart of the hours 08:00 to 14:00 every 10 minutes as a loader makes it. */
Chart timeChart(std::vector<double> *xOut) {
  Chart c = windowChart();
  const double b = ChartZoneOffset();
  std::vector<double> x, y;
  for (int i = 0; i <= 36; i++) {
    x.push_back((double)(int64_t)(28800 + b + i * 600));
    y.push_back(i % 7);
  }
  c.headerLines = {"NORVEL Project: a.prj", "Date: Jan01", ""};
  c.series.push_back(series(x, y));
  c.series[0].label = "  1: L1\\Room";
  c.x.annotation = CHART_ANNOTATE_TIME;
  c.x.timeFormat = "%H:%M";
  c.x.timeOffset = ChartZoneOffset();
  c.x.tickStep = 3600.0;
  c.x.title = "Time of Day";
  c.y.fixedMin = true;
  c.y.min = 0.0;
  c.y.title = "CO2 concentration [ppm]";
  c.grid = true;
  c.gridColor = 0xBEBEBE;
  if (xOut) *xOut = x;
  return c;
}

TEST(ChartKit, TimeAxisFromEightReadsAlikeUnderAnyZoneBias) {
  std::vector<std::string> labels[2];
  std::vector<uint32_t> pixels[2];
  const int biases[2] = {-60, 300};
  for (int k = 0; k < 2; k++) {
    FakeChartShow port;
    port.biasMinutes = biases[k];
    EXPECT_EQ(ChartZoneOffset(), biases[k] < 0 ? (biases[k] + 1440) * 60 : biases[k] * 60);
    std::vector<double> x;
    Chart c = timeChart(&x);
    EXPECT_EQ(x[0], 28800.0 + ChartZoneOffset()) << "08:00 plus the offset";
    ChartLayout l = LayoutChart(c, 640, 400);
    labels[k] = l.x.labels;
    TestCanvas cv(640, 400);
    PaintChart(c, cv.buf);
    pixels[k] = cv.px;
    // The series' first vertex (y 0) sits at the plot's left bottom corner.
    EXPECT_EQ(cv.at(l.left, l.bottom), 0xFF0000u);
    EXPECT_EQ(l.y.lo, 0.0) << "Y min fixed at 0";
  }
  const std::vector<std::string> want = {"08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00"};
  EXPECT_EQ(labels[0], want);
  EXPECT_EQ(labels[1], want);
  EXPECT_TRUE(pixels[0] == pixels[1]) << "the same picture under both biases";
}

TEST(ChartKit, TimeLabels) {
  struct Case {
    double value, offset;
    const char *format, *want;
  } cases[] = {
      {28800 + 82800, 82800, "%H:%M", "08:00"}, {86400 + 3600 * 13 + 60 * 5, 0, "%H:%M", "13:05"},
      {86400 * 2 + 59, 0, "%j %H:%M:%S", "3 00:00:59"}, {3600 * 5, 18000, "%H", "00"}, {0, 0, "100%%", "100%"},
      {-60, 0, "%H:%M", "23:59"},
  };
  for (const Case &c : cases) EXPECT_EQ(ChartTimeLabel(c.value, c.offset, c.format), c.want) << c.value;
}

TEST(ChartKit, HourlyTicksOverDaysWidenToHoursThatDivideADay) {
  FakeChartShow port;
  port.biasMinutes = -60;
  std::vector<double> x, y;
  for (int i = 0; i <= 3 * 144; i++) {
    x.push_back((double)(int64_t)(ChartZoneOffset() + 600 * i));
    y.push_back(i % 5);
  }
  Chart c = windowChart();
  c.series.push_back(series(x, y));
  c.x.annotation = CHART_ANNOTATE_TIME;
  c.x.timeFormat = "%H";
  c.x.timeOffset = ChartZoneOffset();
  c.x.tickStep = 3600.0;
  ChartLayout l = LayoutChart(c, 640, 400);
  ASSERT_GE(l.x.ticks.size(), 4u);
  EXPECT_LE(l.x.ticks.size(), 25u) << "not one every hour";
  EXPECT_EQ(std::fmod(86400, l.x.step), 0) << l.x.step;
  EXPECT_EQ(l.x.labels[0], "00");
  for (const std::string &label : l.x.labels) EXPECT_EQ(std::stoi(label) % (int)(l.x.step / 3600), 0) << label;
}

TEST(ChartKit, SecondYAxisAndLegendBesideThePlot) {
  Chart c = windowChart();
  c.series.push_back(series({0, 10}, {0, 10}));
  c.series.push_back(series({0, 10}, {1000, 500}, 1, 1));
  c.series[0].label = "path 1";
  c.series[1].label = "path 1 (dP)";
  c.series[1].color = 0x008000;
  c.series[1].lineWidth = 2;
  c.hasY2 = true;
  c.y2.title = "Pressure [Pa]";
  c.y.title = "Flow [kg/s]";

  ChartLayout l = LayoutChart(c, 640, 400);
  ASSERT_TRUE(l.hasY2);
  EXPECT_NEAR(l.y.hi, 10, 1e-9);
  EXPECT_NEAR(l.y2.hi, 1000, 1e-9);
  EXPECT_NEAR(l.y2.lo, 500, 1e-9);
  TestCanvas cv(640, 400);
  PaintChart(c, cv.buf);
  // The first line rises corner to corner on its axis; the second falls from the top to
  // the middle on its own (they cross at x 5).
  for (double v : {2.0, 4.0, 8.0}) {
    int x = pixelX(l, v);
    EXPECT_GT(cv.count(0xFF0000, x - 1, pixelY(l.y, l, v) - 1, x + 1, pixelY(l.y, l, v) + 1), 0) << v;
    int y2 = pixelY(l.y2, l, 1000 - 50 * v);
    EXPECT_GT(cv.count(0x008000, x - 2, y2 - 2, x + 2, y2 + 2), 0) << v;
  }
  // The second axis' labels right of the plot, the legend further right with both samples.
  EXPECT_GT(cv.count(0x000000, l.right + 6, l.top - 4, l.right + 40, l.top + 4), 0) << "the label 1000";
  int legendRed = cv.count(0xFF0000, l.right + 1, 0, 639, 399), legendGreen = cv.count(0x008000, l.right + 1, 0, 639, 399);
  EXPECT_GT(legendRed, 10);
  EXPECT_GT(legendGreen, 10);
}

TEST(ChartKit, LogAxisLeavesZeroOutAsAHole) {
  Chart c = windowChart();
  c.series.push_back(series({1, 2, 3, 4, 5}, {1, 10, 0, 100, 1000}));
  c.y.log = true;
  ChartLayout l = LayoutChart(c, 400, 300);
  EXPECT_NEAR(l.y.lo, 0, 1e-12);
  EXPECT_NEAR(l.y.hi, 3, 1e-12);
  TestCanvas cv(400, 300);
  PaintChart(c, cv.buf);
  auto mid = [&](double x0, double y0, double x1, double y1) {
    int x = (pixelX(l, x0) + pixelX(l, x1)) / 2, y = (pixelY(l.y, l, y0) + pixelY(l.y, l, y1)) / 2;
    return cv.count(0xFF0000, x - 1, y - 1, x + 1, y + 1);
  };
  EXPECT_GT(mid(1, 1, 2, 10), 0) << "1 to 10 joined";
  EXPECT_GT(mid(4, 100, 5, 1000), 0) << "100 to 1000 joined";
  EXPECT_EQ(cv.count(0xFF0000, pixelX(l, 2) + 2, l.top, pixelX(l, 4) - 2, l.bottom), 0) << "no line through the 0";
  EXPECT_EQ(cv.at(pixelX(l, 4), pixelY(l.y, l, 100)), 0xFF0000u) << "100 after the hole shows";
  FILE *f = tmpfile();
  ASSERT_TRUE(f);
  ChartDump(c, "Chart", 400, 300, f, 10, 20);
  rewind(f);
  std::string dump;
  for (int ch; (ch = fgetc(f)) != EOF;) dump += (char)ch;
  fclose(f);
  EXPECT_NE(dump.find("point hole\npoint 4 100\n"), std::string::npos) << dump;
  char plot[64];
  snprintf(plot, sizeof plot, "plot %d %d %d %d\n", l.left + 10, l.top + 20, l.right + 10, l.bottom + 20);
  EXPECT_NE(dump.find(plot), std::string::npos) << dump;
  EXPECT_NE(dump.find("axis y 0 3 1\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.rfind("chart \"Chart\" 400 300\n", 0), 0u) << dump;
}

TEST(ChartKit, ValueLabelsTakeTheNumbersPlace) {
  Chart c = windowChart();
  c.series.push_back(series({1, 2, 3}, {0, 1, 0}));
  c.x.annotation = CHART_ANNOTATE_LABELS;
  c.x.valueLabels = {{1, "Mon"}, {2, "Tue"}, {3, "Wed"}, {9, "Out"}};
  c.x.fixedMax = c.x.fixedMin = true;
  c.x.max = 3.0, c.x.min = 1.0;
  ChartLayout l = LayoutChart(c, 400, 300);
  EXPECT_EQ(l.x.labels, (std::vector<std::string>{"Mon", "Tue", "Wed"}));
  TestCanvas cv(400, 300), none(400, 300);
  PaintChart(c, cv.buf);
  for (double v : {1.0, 2.0, 3.0}) {
    int x = pixelX(l, v);
    EXPECT_GT(cv.count(0x000000, x - 12, l.bottom + 6, x + 12, l.bottom + 14), 4) << "label under " << v;
  }
}

TEST(ChartKit, ThePortsDefaultsShowNothingAndAreNeverNull) {
  const ChartShow saved = chartShow;
  chartShow = ChartShow{};  // every member its plain form
  Chart c;
  chartShow.inDialog(nullptr, 1, c);
  chartShow.inWindow("wndclsGraph", nullptr, "t", &c, 1);
  EXPECT_EQ(chartShow.windowOpen("wndclsGraph"), 0);
  EXPECT_EQ(ChartZoneOffset(), 0);
  void *p = chartShow.allocate(16);
  EXPECT_NE(p, nullptr);
  free(p);
  chartShow = saved;
}

TEST(ChartKit, PlotArrayAllocationCanBeMadeToFail) {
  ChartFailAllocation(2);
  std::vector<double> a, b = {7.0}, c;
  EXPECT_TRUE(ChartAllocArray(a, 10, 0.5));
  EXPECT_FALSE(ChartAllocArray(b, 10));
  EXPECT_TRUE(ChartAllocArray(c, 10));
  EXPECT_EQ(a, std::vector<double>(10, 0.5));
  EXPECT_EQ(b, std::vector<double>{7.0}) << "a refused array leaves the vector as it was";
  EXPECT_EQ(c, std::vector<double>(10, 0.0));
  // More than memory or a vector can hold: refused, the vector as it was; none is had.
  EXPECT_FALSE(ChartAllocArray(b, (size_t)-1));
  EXPECT_FALSE(ChartAllocArray(b, (size_t)-1 / sizeof(double)));
  EXPECT_EQ(b, std::vector<double>{7.0});
  EXPECT_TRUE(ChartAllocArray(b, 0));   // an empty chart's array
  EXPECT_TRUE(b.empty());
  // Named by a source, a refusal reports the ERROR and empties the array.
  ReportCapture r;
  b = {7.0};
  ChartFailAllocation(1);
  EXPECT_FALSE(ChartAllocArray(b, 10, 0.0, "GrphTest"));
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(r.count("ERROR"), 1);
  EXPECT_TRUE(r.contains("Not enough memory to show graph.")) << r.all;
}

/* A description of n series of 3 points each: y = k + x, x = 1, 2, 3 (y shown in its SI unit). */
PlotDescription description(int n) {
  PlotDescription d;
  for (int k = 0; k < n; k++) {
    PlotSeries s;
    s.x = {1, 2, 3};
    s.y = {1.0 + k, 2.0 + k, 3.0 + k};
    s.yKind = 0;
    s.name = "series " + std::to_string(k + 1);
    d.series.push_back(s);
  }
  d.xKind = 0;
  d.points = 3;
  d.comment = "a comment";
  d.xTitle = "Diameter";
  return d;
}

TEST(GraphChart, LoadsEverySeriesWithItsLabelBeyondNinetyNine) {
  PlotDescription desc = description(150);
  PlotOptions o;
  o.logY = 0;
  o.firstDay = 1;
  o.lastDay = 2;
  Chart ch;
  ASSERT_EQ(PlotChart(desc, o, "house", &ch), 0);
  ASSERT_EQ(ch.series.size(), 150u);
  EXPECT_EQ(ch.series[149].label, "series 150");
  EXPECT_EQ(ch.series[149].y, (std::vector<double>{150, 151, 152}));
  EXPECT_EQ(ch.series[0].color, 0xFF0000u);
  EXPECT_EQ(ch.series[14].color, 0xFF8C00u);
  EXPECT_EQ(ch.series[15].color, 0xFF0000u) << "the colours cycle";
  EXPECT_EQ(ch.headerLines, (std::vector<std::string>{"NORVEL Project: house.prj", "Date: Jan01 - Jan02", "a comment"}));
  // The padded X range: 0.5 % of its width on each side.
  EXPECT_NEAR(ch.x.min, 1 - 0.01, 1e-12);
  EXPECT_NEAR(ch.x.max, 3 + 0.01, 1e-12);
}

TEST(GraphChart, NoMemoryForThePlotReportsAndKeepsThePreviousChart) {
  PlotDescription one = description(1), two = description(2);
  PlotOptions o;
  Chart c;
  ASSERT_EQ(PlotChart(one, o, "house", &c), 0);
  ReportCapture r;
  ChartFailAllocation(3);  // the second series' Y array
  EXPECT_EQ(PlotChart(two, o, "house", &c), 1);
  ChartFailAllocation(0);
  EXPECT_EQ(r.count("ERROR"), 1);
  EXPECT_TRUE(r.contains("Not enough memory to show graph.")) << r.all;
  EXPECT_EQ(c.series.size(), 1u);
}

/* Shown through the port: the description's title on the generic window and its chart; a
 * chart that cannot be had leaves the window what it shows. */
TEST(GraphChart, ShownInTheGenericWindowThroughThePort) {
  FakeChartShow port;
  PlotDescription d = description(2);
  d.title = "Particle Distribution";
  PlotOptions o;
  EXPECT_EQ(ShowResultGraph(nullptr, d, o), 0);
  ASSERT_EQ(port.windows.size(), 1u);
  EXPECT_EQ(port.windows[0].windowClass, "wndclsGraph");
  EXPECT_EQ(port.windows[0].title, "Particle Distribution");
  ASSERT_EQ(port.windows[0].charts.size(), 1u);
  EXPECT_EQ(port.windows[0].charts[0].series.size(), 2u);
  ReportCapture r;
  ChartFailAllocation(1);
  EXPECT_EQ(ShowResultGraph(nullptr, d, o), 1);
  ChartFailAllocation(0);
  ASSERT_EQ(port.windows.size(), 2u);
  EXPECT_TRUE(port.windows[1].charts.empty());
  EXPECT_EQ(r.count("ERROR"), 1);
}

TEST(GraphChart, TimeFormatsAndTheWindowFamily) {
  struct Case {
    long span;
    const char *format;
  } cases[] = {{600, "%H:%M"}, {660, "%H"}, {720, "%H:%M"}, {1320, "%H"}, {3000, "%H:%M"},
               {3300, "%H"},   {3600, "%H:%M"}, {9899, "%H:%M"}, {9900, "%H"}, {86400, "%H"}};
  for (const Case &c : cases) EXPECT_STREQ(GraphTimeFormat(c.span), c.format) << c.span;
  const char *order[] = {"wndclsWSched", "wndclsDSched", "wndclsNorvelGraph", "wndclsAirflowGraph", "wndclsExposGraph",
                         "wndclsGraph"};
  for (int i = 0; i < 6; i++) EXPECT_STREQ(ChartWindowKinds[i].className, order[i]);
  EXPECT_STREQ(FindChartWindowKind("wndclsWSched")->charts[1], "WkChart2");
  EXPECT_EQ(FindChartWindowKind("wndclsDSched")->width, 600);
  EXPECT_EQ(FindChartWindowKind("nothing"), nullptr);
  int x, y, w, h;
  ChartPlaceInClient(786, 462, 0, 1, &x, &y, &w, &h);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(w, 772);
  EXPECT_EQ(h, 448);
  ChartPlaceInClient(586, 337, 1, 2, &x, &y, &w, &h);
  EXPECT_EQ(y, 7 + 161);
  EXPECT_EQ(h, 323 - 161);
  ChartPlaceInClient(5, 5, 0, 1, &x, &y, &w, &h);
  EXPECT_EQ(w, 0);
}

}  // namespace
