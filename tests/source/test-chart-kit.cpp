// Tests of chart-kit and the generic chart's loader: properties set and read by number,
// data sets copied, styles duplicated and set back, and the pixels of kit charts: a time
// axis that reads simulation time under any time zone bias, a second Y axis, a legend
// beside the plot, a log axis leaving holes at values <= 0, value labels; the plot
// arrays' allocation failure taking the ERROR path; the chart window family's table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart-window.h"
#include "error-trap.h"
#include "test-canvas.h"
#include "test-support.h"

namespace {

// XrtZoneBiasMinutes takes a plain function that carries no state of its own, so the bias it
// reports has to live at file scope.
int biasMinutes = 0;
int testBias() { return biasMinutes; }

// Installs a zone bias for one scope. The value is stored before the hook is set, and the
// destructor clears the hook rather than putting an earlier one back, so two Bias objects must not
// be nested.
struct Bias {
  explicit Bias(int minutes) {
    biasMinutes = minutes;
    XrtZoneBiasMinutes = testBias;
  }
  ~Bias() { XrtZoneBiasMinutes = nullptr; }
};

/* A chart of w x h with one data set of the given series (kind 2) on the given axis. */
XrtDataSet *dataOf(const std::vector<std::vector<double>> &xs, const std::vector<std::vector<double>> &ys) {
  // Kind 2 gives each series its own X row. The point count comes from the first Y row, or 0
  // without series; xs needs at least as many rows as ys, because xs[k] is read unchecked. The
  // caller destroys the set.
  XrtDataSet *set = XrtDataCreate(2, (int)ys.size(), ys.empty() ? 0 : (int)ys[0].size());
  for (size_t k = 0; k < ys.size(); k++) {
    EXPECT_EQ(XrtDataSetXData(set, (int)k, xs[k].data(), (int)xs[k].size(), 0), 1);
    EXPECT_EQ(XrtDataSetYData(set, (int)k, ys[k].data(), (int)ys[k].size(), 0), 1);
  }
  return set;
}

int pixelX(const ChartLayout &l, double v) { return (int)std::lround(ChartToPixel(l.x, v, l.left, l.right)); }
// The bottom is passed before the top because pixel rows count downwards: the axis' low end maps
// to l.bottom. The axis is a parameter so that the same helper serves l.y and l.y2.
int pixelY(const AxisLayout &a, const ChartLayout &l, double v) {
  return (int)std::lround(ChartToPixel(a, v, l.bottom, l.top));
}

/* A time chart of the hours 08:00 to 14:00 every 10 minutes as a loader makes it. */
XrtHandle timeChart(std::vector<double> *xOut) {
  XrtHandle c = XrtChartCreate("NorvelChart", 640, 400);
  const double b = XrtZoneOffset();
  std::vector<double> x, y;
  for (int i = 0; i <= 36; i++) {
    // Seconds of the day plus the zone offset: i = 0 gives 28800 (08:00) and i = 36 gives 28800 +
    // 21600 = 50400 (14:00), each shifted by b.
    x.push_back(XrtTimeToValue(c, (int64_t)(28800 + b + i * 600)));
    y.push_back(i % 7);
  }
  XrtDataSet *set = XrtDataCreate(1, 1, (int)x.size());
  XrtDataSetXData(set, 0, x.data(), (int)x.size(), 0);
  XrtDataSetYData(set, 0, y.data(), (int)y.size(), 0);
  // Text lists end at nullptr, not at an empty string: the header below has an empty third line
  // before its end.
  const char *labels[] = {"  1: L1\\Room", nullptr};
  const char *header[] = {"NORVEL Project: a.prj", "Date: Jan01", "", nullptr};
  static const uint32_t grey = 0xBEBEBE;
  EXPECT_EQ(XrtSetValues(c, {{265, 1}, {3332, header}, {768, set}, {17152, 3}, {20480, 1}, {3076, "%H:%M"},
                             {3328, labels}, {1809, 3600.0}, {1801, 3600.0}, {1798, 3600.0}, {3072, "Time of Day"},
                             {1815, 0.0}, {3073, "CO2 concentration [ppm]"}, {20225, 2}, {3615, 1}, {1027, &grey},
                             {1026, &grey}, {2560, (double)XrtMakeTime(90, 0, 1, 0, 0, 0)}}),
            0);
  XrtDataDestroy(set);  // the chart keeps its copy
  if (xOut) *xOut = x;
  return c;
}

TEST(ChartKit, TimeAxisFromEightReadsAlikeUnderAnyZoneBias) {
  std::vector<std::string> labels[2];
  std::vector<uint32_t> pixels[2];
  // One bias below zero and one above, to take both branches of the expected offset: -60 gives
  // (-60 + 1440) * 60 = 82800 s, 300 gives 18000 s. The loaded X values thus start at 111600 and
  // 46800, yet labels and pixels must agree.
  const int biases[2] = {-60, 300};
  for (int k = 0; k < 2; k++) {
    Bias bias(biases[k]);
    EXPECT_EQ(XrtZoneOffset(), biases[k] < 0 ? (biases[k] + 1440) * 60 : biases[k] * 60);
    std::vector<double> x;
    XrtHandle c = timeChart(&x);
    EXPECT_EQ(x[0], 28800.0 + XrtZoneOffset()) << "08:00 plus the offset";
    ChartLayout l = XrtLayout(c);
    labels[k] = l.x.labels;
    TestCanvas cv(640, 400);
    XrtPaint(c, cv.buf);
    // The pixels are copied out because the canvas ends with this pass, while the comparison needs
    // both pictures.
    pixels[k] = cv.px;
    // The series' first vertex (y 0) sits at the plot's left bottom corner.
    EXPECT_EQ(cv.at(l.left, l.bottom), 0xFF0000u);
    double lo, hi;
    EXPECT_EQ(XrtGetValues(c, {{1814, &lo}, {1811, &hi}, {1815, &lo}}), 0);
    EXPECT_EQ(lo, 0.0) << "Y min fixed at 0";
    XrtChartFree(c);
  }
  const std::vector<std::string> want = {"08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00"};
  EXPECT_EQ(labels[0], want);
  EXPECT_EQ(labels[1], want);
  EXPECT_TRUE(pixels[0] == pixels[1]) << "the same picture under both biases";
}

TEST(ChartKit, TimeLabelsAndTimeBase) {
  // Months count from 0 and days from 1, and a year may be given as 90 or in full: (90, 0, 1) is 1
  // January 1990, (2024, 1, 29, 12) is noon on 29 February 2024.
  EXPECT_EQ(XrtMakeTime(90, 0, 1, 0, 0, 0), 631152000);
  EXPECT_EQ(XrtMakeTime(2024, 1, 29, 12, 0, 0), 1709208000);
  // The offset is taken off before formatting: 28800 + 82800 - 82800 is 08:00. Whole days drop out
  // of %H:%M, %j counts days from 1 without padding (two days and 59 s is day 3), and a minute
  // before zero wraps to 23:59.
  struct Case {
    double value, offset;
    const char *format, *want;
  } cases[] = {
      {28800 + 82800, 82800, "%H:%M", "08:00"}, {86400 + 3600 * 13 + 60 * 5, 0, "%H:%M", "13:05"},
      {86400 * 2 + 59, 0, "%j %H:%M:%S", "3 00:00:59"}, {3600 * 5, 18000, "%H", "00"}, {0, 0, "100%%", "100%"},
      {-60, 0, "%H:%M", "23:59"},
  };
  for (const Case &c : cases) EXPECT_EQ(XrtTimeLabel(c.value, c.offset, c.format), c.want) << c.value;
}

TEST(ChartKit, HourlyTicksOverDaysWidenToHoursThatDivideADay) {
  Bias bias(-60);
  XrtHandle c = XrtChartCreate("NorvelChart", 640, 400);
  std::vector<double> x, y;
  // Three days in steps of 10 minutes, 433 points. Ticks at the requested 3600 s would number 73,
  // far more than fit.
  for (int i = 0; i <= 3 * 144; i++) {
    x.push_back(XrtTimeToValue(c, (int64_t)(XrtZoneOffset() + 600 * i)));
    y.push_back(i % 5);
  }
  XrtDataSet *set = dataOf({x}, {y});
  XrtSetValues(c, {{768, set}, {17152, 3}, {3076, "%H"}, {1809, 3600.0}});
  XrtDataDestroy(set);
  ChartLayout l = XrtLayout(c);
  ASSERT_GE(l.x.ticks.size(), 4u);
  EXPECT_LE(l.x.ticks.size(), 25u) << "not one every hour";
  // A step that divides a day repeats the same hours daily: 6 h gives 00, 06, 12, 18, whereas 5 h
  // would go on from 20 to 01.
  EXPECT_EQ(std::fmod(86400, l.x.step), 0) << l.x.step;
  EXPECT_EQ(l.x.labels[0], "00");
  // The labels hold just the hour, so stoi reads them whole. The divisor is the step in hours,
  // which must be at least 1 here.
  for (const std::string &label : l.x.labels) EXPECT_EQ(std::stoi(label) % (int)(l.x.step / 3600), 0) << label;
  XrtChartFree(c);
}

TEST(ChartKit, SecondYAxisAndLegendBesideThePlot) {
  XrtHandle c = XrtChartCreate("AirflowChart", 640, 400);
  XrtDataSet *flows = dataOf({{0, 10}}, {{0, 10}});
  XrtDataSet *dp = dataOf({{0, 10}}, {{1000, 500}});
  const char *l1[] = {"path 1", nullptr}, *l2[] = {"path 1 (dP)", nullptr};
  // 768 and 769 carry the two data sets, 3328 and 3329 their label lists; each set has its own Y
  // scale, so flows up to 10 and pressures up to 1000 both fill the plot.
  EXPECT_EQ(XrtSetValues(c, {{768, flows}, {769, dp}, {20737, 1}, {3328, l1}, {3329, l2}, {3074, "Pressure [Pa]"},
                             {3073, "Flow [kg/s]"}}),
            0);
  XrtDataDestroy(flows);
  XrtDataDestroy(dp);
  XrtDataStyle **styles = nullptr;
  EXPECT_EQ(XrtGetValues(c, {{1281, &styles}}), 0);
  XrtDataStyle **copy = XrtDupDataStyles(styles);
  // The style list is null-terminated with one entry per series, so a single series gives copy[0]
  // and a null copy[1]. The check is fatal because copy[0] is written next.
  ASSERT_TRUE(copy && copy[0] && !copy[1]);
  copy[0]->color = (int32_t)XrtColor(0, 128, 0);
  copy[0]->width = 2;
  EXPECT_EQ(XrtSetValues(c, {{1281, copy}}), 0);
  // Freed before the painting: the green line expected below shows that the chart no longer
  // depends on this copy.
  XrtFreeDataStyles(copy);

  ChartLayout l = XrtLayout(c);
  ASSERT_TRUE(l.hasY2);
  EXPECT_NEAR(l.y.hi, 10, 1e-9);
  EXPECT_NEAR(l.y2.hi, 1000, 1e-9);
  EXPECT_NEAR(l.y2.lo, 500, 1e-9);
  TestCanvas cv(640, 400);
  XrtPaint(c, cv.buf);
  // The first line rises corner to corner on its axis; the second falls from the top to
  // the middle on its own (they cross at x 5).
  for (double v : {2.0, 4.0, 8.0}) {
    int x = pixelX(l, v);
    EXPECT_GT(cv.count(0xFF0000, x - 1, pixelY(l.y, l, v) - 1, x + 1, pixelY(l.y, l, v) + 1), 0) << v;
    // The pressure at x = v is 1000 - 50 v. At v = 2 that is 900, four fifths up an axis from 500
    // to 1000, while the flow of 2 lies one fifth up its own. The search box is wider than for red
    // because this line is 2 pixels wide.
    int y2 = pixelY(l.y2, l, 1000 - 50 * v);
    EXPECT_GT(cv.count(0x008000, x - 2, y2 - 2, x + 2, y2 + 2), 0) << v;
  }
  // The second axis' labels right of the plot, the legend further right with both samples.
  EXPECT_GT(cv.count(0x000000, l.right + 6, l.top - 4, l.right + 40, l.top + 4), 0) << "the label 1000";
  // Counts everything right of the plot. The second axis' labels lie there too, but they are
  // black, so red and green can come just from the legend's samples.
  int legendRed = cv.count(0xFF0000, l.right + 1, 0, 639, 399), legendGreen = cv.count(0x008000, l.right + 1, 0, 639, 399);
  EXPECT_GT(legendRed, 10);
  EXPECT_GT(legendGreen, 10);
  XrtChartFree(c);
}

TEST(ChartKit, LogAxisLeavesZeroOutAsAHole) {
  XrtHandle c = XrtChartCreate("Chart", 400, 300);
  XrtDataSet *set = dataOf({{1, 2, 3, 4, 5}}, {{1, 10, 0, 100, 1000}});
  EXPECT_EQ(XrtSetValues(c, {{768, set}, {267, 1}}), 0);
  XrtDataDestroy(set);
  ChartLayout l = XrtLayout(c);
  // A log axis' ends are in log10: the data from 1 to 1000 gives 0 to 3.
  EXPECT_NEAR(l.y.lo, 0, 1e-12);
  EXPECT_NEAR(l.y.hi, 3, 1e-12);
  TestCanvas cv(400, 300);
  XrtPaint(c, cv.buf);
  // The midpoint is taken in pixels, not in values: the line is straight on the screen, so between
  // 1 and 10 it passes through about 3.16 on a log axis, not through 5.5.
  auto mid = [&](double x0, double y0, double x1, double y1) {
    int x = (pixelX(l, x0) + pixelX(l, x1)) / 2, y = (pixelY(l.y, l, y0) + pixelY(l.y, l, y1)) / 2;
    return cv.count(0xFF0000, x - 1, y - 1, x + 1, y + 1);
  };
  EXPECT_GT(mid(1, 1, 2, 10), 0) << "1 to 10 joined";
  EXPECT_GT(mid(4, 100, 5, 1000), 0) << "100 to 1000 joined";
  // The searched strip stops 2 pixels short of x 2 and x 4, so the end points of the neighbouring
  // lines do not count.
  EXPECT_EQ(cv.count(0xFF0000, pixelX(l, 2) + 2, l.top, pixelX(l, 4) - 2, l.bottom), 0) << "no line through the 0";
  EXPECT_EQ(cv.at(pixelX(l, 4), pixelY(l.y, l, 100)), 0xFF0000u) << "100 after the hole shows";
  FILE *f = tmpfile();
  ASSERT_TRUE(f);
  XrtDumpChart(c, f, 10, 20);
  // The stream was just written; C requires a repositioning before it may be read.
  rewind(f);
  std::string dump;
  for (int ch; (ch = fgetc(f)) != EOF;) dump += (char)ch;
  fclose(f);
  // The 0 at x 3 is dumped as a hole, while its neighbour keeps its data value 100 rather than the
  // log10 value 2.
  EXPECT_NE(dump.find("point hole\npoint 4 100\n"), std::string::npos) << dump;
  char plot[64];
  // The two offsets given to the dump shift all four plot edges: 10 across, 20 down.
  snprintf(plot, sizeof plot, "plot %d %d %d %d\n", l.left + 10, l.top + 20, l.right + 10, l.bottom + 20);
  EXPECT_NE(dump.find(plot), std::string::npos) << dump;
  EXPECT_NE(dump.find("axis y 0 3 1\n"), std::string::npos) << dump;
  XrtChartFree(c);
}

TEST(ChartKit, ValueLabelsTakeTheNumbersPlace) {
  XrtHandle c = XrtChartCreate("DayChart", 400, 300);
  XrtDataSet *set = dataOf({{1, 2, 3}}, {{0, 1, 0}});
  // The entry with a null text ends the table. Value 9 lies outside the axis from 1 to 3, so "Out"
  // must not appear among the labels.
  const XrtValueLabel days[] = {{1, "Mon"}, {2, "Tue"}, {3, "Wed"}, {9, "Out"}, {0, nullptr}};
  EXPECT_EQ(XrtSetValues(c, {{768, set}, {17152, 2}, {3840, days}, {1811, 3.0}, {1814, 1.0}}), 0);
  XrtDataDestroy(set);
  ChartLayout l = XrtLayout(c);
  EXPECT_EQ(l.x.labels, (std::vector<std::string>{"Mon", "Tue", "Wed"}));
  TestCanvas cv(400, 300), none(400, 300);
  XrtPaint(c, cv.buf);
  for (double v : {1.0, 2.0, 3.0}) {
    int x = pixelX(l, v);
    EXPECT_GT(cv.count(0x000000, x - 12, l.bottom + 6, x + 12, l.bottom + 14), 4) << "label under " << v;
  }
  XrtChartFree(c);
}

TEST(ChartKit, PropertiesOfTheWrongKindAreRefusedAndUnknownOnesAccepted) {
  XrtHandle c = XrtChartCreate("Chart", 300, 200);
  // The return value counts refused entries: text for a data set, a number for a title and text
  // for a number make 3, while 4242 and 17153 are let pass.
  EXPECT_EQ(XrtSetValues(c, {{768, "text"}, {3072, 5}, {4242, 1}, {17153, 2}, {1815, "x"}}), 3);
  int flag = -1;
  double v = 0;
  // One of the three reads fails. The flag starts at -1, so the 0 below proves that it was really
  // written.
  EXPECT_EQ(XrtGetValues(c, {{267, &flag}, {1812, &v}, {9999, &v}}), 1);
  EXPECT_EQ(flag, 0);
  XrtDataStyle **styles = nullptr;
  XrtGetValues(c, {{1280, &styles}});
  ASSERT_TRUE(styles);
  EXPECT_EQ(styles[0], nullptr) << "no series, no styles";
  EXPECT_EQ(XrtDataCreate(3, 1, 1), nullptr);
  EXPECT_EQ(XrtDataCreate(1, -1, 1), nullptr);
  XrtDataSet *set = XrtDataCreate(1, 2, 3);
  // Series count from 0, so a set of two has no index 2. In kind 1 all series share X row 0, hence
  // row 1 is refused although a second series exists.
  EXPECT_EQ(XrtDataSetYData(set, 2, &v, 1, 0), 0) << "no third series";
  EXPECT_EQ(XrtDataSetXData(set, 1, &v, 1, 0), 0) << "kind 1 has one X";
  EXPECT_EQ(XrtDataSetYData(set, 0, nullptr, 3, 0), 0);
  XrtDataDestroy(set);
  XrtChartFree(c);
}

TEST(ChartKit, PlotArrayAllocationCanBeMadeToFail) {
  // Counts allocations from here: the second one fails, once, and the third succeeds again.
  XrtFailPlotAllocation(2);
  std::vector<double> a, b = {7.0}, c;
  EXPECT_TRUE(XrtAllocPlotArray(a, 10, 0.5));
  EXPECT_FALSE(XrtAllocPlotArray(b, 10));
  EXPECT_TRUE(XrtAllocPlotArray(c, 10));
  EXPECT_EQ(a, std::vector<double>(10, 0.5));
  EXPECT_EQ(b, std::vector<double>{7.0}) << "a refused array leaves the vector as it was";
  EXPECT_EQ(c, std::vector<double>(10, 0.0));
  // More than memory or a vector can hold: refused, the vector as it was; none is had.
  EXPECT_FALSE(XrtAllocPlotArray(b, (size_t)-1));
  // Here the byte count still fits size_t, unlike for (size_t)-1 elements, so a check for overflow
  // of the product alone would not refuse it.
  EXPECT_FALSE(XrtAllocPlotArray(b, (size_t)-1 / sizeof(double)));
  EXPECT_EQ(b, std::vector<double>{7.0});
  EXPECT_TRUE(XrtAllocPlotArray(b, 0));   // an empty chart's array
  EXPECT_TRUE(b.empty());
}

/* A description of n series of 3 points each: y = k + x, x = 1, 2, 3. */
struct Description {
  std::vector<GraphSeries> series;
  std::vector<std::vector<double>> values;
  GraphDescription d = {};
  // The descriptions point into both vectors, so these get their full size here and must not grow
  // later. The extra last row of values is the X row shared by all series. A copied Description
  // would still point into the original.
  explicit Description(int n) : series((size_t)n), values((size_t)n + 1) {
    values[n] = {1, 2, 3};
    for (int k = 0; k < n; k++) {
      values[k] = {1.0 + k, 2.0 + k, 3.0 + k};
      GraphSeries &s = series[k];
      s = GraphSeries{};
      s.next = k + 1 < n ? &series[k + 1] : nullptr;
      // Taken after the row is assigned, since the assignment allocates the buffer that data()
      // returns.
      s.yData = values[k].data();
      s.xData = values[n].data();
      s.points = 3;
      snprintf(s.name, sizeof s.name, "series %d", k + 1);
    }
    // Without series there is no element 0 to take the address of; a null first then stands for
    // the empty list.
    d.first = n ? &series[0] : nullptr;
    d.points = 3;
    d.seriesCount = (int16_t)n;
    snprintf(d.comment, sizeof d.comment, "a comment");
    snprintf(d.xTitle, sizeof d.xTitle, "Diameter");
  }
};

TEST(GraphChart, LoadsEverySeriesWithItsLabelBeyondNinetyNine) {
  Description desc(150);
  GraphOptions o;
  o.logY = 0;
  o.firstDay = 1;
  o.lastDay = 2;
  XrtHandle c = XrtChartCreate("Chart", 800, 500);
  ASSERT_EQ(LoadGraphChart(c, desc.d, o, "house"), 1);
  Chart ch = XrtChartModel(c);
  ASSERT_EQ(ch.series.size(), 150u);
  EXPECT_EQ(ch.series[149].label, "series 150");
  // Series index 149 holds y = 149 + x for x = 1, 2, 3.
  EXPECT_EQ(ch.series[149].y, (std::vector<double>{150, 151, 152}));
  EXPECT_EQ(ch.series[0].color, 0xFF0000u);
  EXPECT_EQ(ch.series[14].color, GraphSeriesColors[14]);
  EXPECT_EQ(ch.headerLines, (std::vector<std::string>{"NORVEL Project: house.prj", "Date: Jan01 - Jan02", "a comment"}));
  // The padded X range: 0.5 % of its width on each side.
  EXPECT_NEAR(ch.x.min, 1 - 0.01, 1e-12);
  // The width is 3 - 1 = 2, so the padding is 0.01 and the range runs from 0.99 to 3.01.
  EXPECT_NEAR(ch.x.max, 3 + 0.01, 1e-12);
  XrtChartFree(c);
}

TEST(GraphChart, NoMemoryForThePlotReportsAndKeepsThePreviousChart) {
  Description one(1), two(2);
  GraphOptions o;
  XrtHandle c = XrtChartCreate("Chart", 800, 500);
  ASSERT_EQ(LoadGraphChart(c, one.d, o, "house"), 1);
  // Created after the first load, so the count below covers the failing load alone.
  ReportCapture r;
  XrtFailPlotAllocation(3);  // the second series' Y array
  EXPECT_EQ(LoadGraphChart(c, two.d, o, "house"), 0);
  XrtFailPlotAllocation(0);
  EXPECT_EQ(r.count("ERROR"), 1);
  EXPECT_TRUE(r.contains("Not enough memory to show graph.")) << r.all;
  // The first description had one series and the refused one two: a count of 1 means that nothing
  // of the new chart was taken over.
  EXPECT_EQ(XrtChartModel(c).series.size(), 1u);
  XrtChartFree(c);
}

TEST(GraphChart, TimeFormatsAndTheWindowFamily) {
  // The format does not change just once as the span grows: 660 s drops the minutes, 720 s has
  // them again, and 9899 s and 9900 s differ although a second apart.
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
  // A margin of 7 pixels on each side: 786 - 14 = 772 and 462 - 14 = 448.
  ChartPlaceInClient(786, 462, 0, 1, &x, &y, &w, &h);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(w, 772);
  EXPECT_EQ(h, 448);
  // The second of two charts: the height within the margins is 337 - 14 = 323, its integer half
  // 161 goes to the first chart, and the second takes the remaining 162, including the odd pixel.
  ChartPlaceInClient(586, 337, 1, 2, &x, &y, &w, &h);
  EXPECT_EQ(y, 7 + 161);
  EXPECT_EQ(h, 323 - 161);
  // Five pixels are less than the two margins; the width stops at 0 instead of becoming -9.
  ChartPlaceInClient(5, 5, 0, 1, &x, &y, &w, &h);
  EXPECT_EQ(w, 0);
}

}  // namespace
