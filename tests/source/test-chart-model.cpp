// Tests of chart-model and chart-paint: tick steps, axis layouts over ordinary and
// degenerate data (empty, one value, equal values, holes, NaN and infinities, huge and tiny
// magnitudes, log axes), tick labels, and the pixels of small charts: lines where the
// mapping puts them, broken at holes, clipped to the plot; no crash at any buffer size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chart-paint.h"
#include "test-canvas.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN(), INF = std::numeric_limits<double>::infinity();

TEST(ChartModel, NiceStepIsOneTwoOrFiveTimesAPowerOfTen) {
  // The step is the smallest 1, 2 or 5 times a power of ten not below range / ticks: 7 / 5 = 1.4
  // gives 2, 100 / 4 = 25 gives 50. A tick count of 0 works like 1; a range that is zero, negative
  // or not finite gives step 0.
  struct Case {
    double range;
    int ticks;
    double step;
  } cases[] = {
      {10, 10, 1},        {7, 5, 2},        {100, 4, 50},      {0.3, 3, 0.1},      {360, 10, 50},
      {3e-300, 3, 1e-300}, {1e300, 10, 1e299}, {1, 0, 1},         {0, 5, 0},          {-1, 5, 0},
      {NaN, 5, 0},        {INF, 5, 0},
  };
  for (const Case &c : cases) {
    double s = ChartNiceStep(c.range, c.ticks);
    if (c.step == 0) {
      EXPECT_EQ(s, 0) << c.range;
    } else {
      // Compared as a ratio, because the steps reach from 1e-300 to 1e299 and no absolute
      // tolerance suits both. The zero steps are handled apart to avoid dividing by them.
      EXPECT_NEAR(s / c.step, 1, 1e-12) << c.range << " in " << c.ticks;
    }
  }
}

// One flag fixes both ends; without it min and max are left at 0 as free ends. The table below
// builds its axis with a single fixed end by a lambda instead.
ChartAxis axisOf(bool log, bool fixed = false, double min = 0, double max = 0) {
  ChartAxis a;
  a.log = log;
  a.fixedMin = a.fixedMax = fixed;
  a.min = min;
  a.max = max;
  return a;
}

TEST(ChartModel, AxisLayoutsOverOrdinaryAndDegenerateData) {
  // Free ends widen to whole steps: 0.3 to 9.7 with 10 ticks gives step 1 and the axis 0 to 10.
  // Fixed ends stay even off a step, so 0 to 360 with step 50 has its last label at 350. A lone
  // value gets a tenth on each side, 5 giving 4.5 to 5.5, and a lone zero gets -1 to 1.
  struct Case {
    const char *what;
    ChartAxis axis;
    // A minimum above the maximum, as in 1 and 0, stands for no data and gives the axis 0 to 1. So
    // do values of 1.7e308, while 1e307 is cut to 1e300 and a denormal counts as zero.
    double dataMin, dataMax;
    int maxTicks;
    double lo, hi, step;  // lo and hi in log10 on a log axis; step 0: not checked
    const char *firstLabel, *lastLabel;
  } cases[] = {
      {"data widened to whole steps", axisOf(false), 0.3, 9.7, 10, 0, 10, 1, "0", "10"},
      {"negative data", axisOf(false), -0.42, -0.07, 4, -0.5, 0, 0.1, "-0.5", "0.0"},
      {"one value", axisOf(false), 5, 5, 10, 4.5, 5.5, 0.1, "4.5", "5.5"},
      {"one zero", axisOf(false), 0, 0, 10, -1, 1, 0.2, "-1.0", "1.0"},
      {"no data", axisOf(false), 1, 0, 5, 0, 1, 0.2, "0.0", "1.0"},
      {"equal to the last digits", axisOf(false), 1, 1 + 1e-15, 10, 0.9, 1.1, 0.02, "0.90", "1.10"},
      {"fixed ends kept", axisOf(false, true, 0, 360), 20, 40, 10, 0, 360, 50, "0", "350"},
      {"fixed ends reversed", axisOf(false, true, 10, 0), 3, 4, 5, 0, 10, 2, "0", "10"},
      {"fixed min above the data", [] { ChartAxis a; a.fixedMin = true; a.min = 20; return a; }(), 1, 5, 4, 20, 24, 1, "20", "24"},
      {"decades", axisOf(true), 0.01, 10, 10, -2, 1, 1, "0.01", "10"},
      {"partial decades", axisOf(true), 2e-6, 3e-4, 10, -6, -3, 1, "1e-06", "0.001"},
      {"one value on a log axis", axisOf(true), 5, 5, 10, -1, 2, 1, "0.1", "100"},
      {"no data on a log axis", axisOf(true), 1, 0, 10, 0, 1, 1, "1", "10"},
      {"log over 600 decades", axisOf(true), 1e-300, 1e300, 10, -300, 300, 100, "1e-300", "1e+300"},
      {"huge linear", axisOf(false), -1e300, 1e300, 10, -1e300, 1e300, 0, nullptr, nullptr},
      {"past the hole marker: no data", axisOf(false), -1.7e308, 1.7e308, 5, 0, 1, 0.2, "0.0", "1.0"},
      {"beyond the layout limit", axisOf(false), -1e307, 1e307, 10, -1e300, 1e300, 0, nullptr, nullptr},
      {"tiny", axisOf(false), 1e-300, 3e-300, 4, 1e-300, 3e-300, 5e-301, nullptr, nullptr},
      {"denormal", axisOf(false), 4e-320, 4e-320, 4, -1, 1, 0.5, "-1.0", "1.0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    AxisLayout a = LayoutChartAxis(c.axis, c.dataMin, c.dataMax, c.maxTicks);
    // These checks are fatal because the ones below scale their tolerances by the step and divide
    // by it.
    ASSERT_TRUE(std::isfinite(a.lo) && std::isfinite(a.hi) && std::isfinite(a.step));
    ASSERT_LT(a.lo, a.hi);
    ASSERT_GT(a.step, 0);
    // The tolerance follows the expected span, which ranges from 2e-300 to 2e300 over the cases.
    EXPECT_NEAR(a.lo, c.lo, std::fabs(c.hi - c.lo) * 1e-9);
    EXPECT_NEAR(a.hi, c.hi, std::fabs(c.hi - c.lo) * 1e-9);
    if (c.step) {
      EXPECT_NEAR(a.step / c.step, 1, 1e-9);
    }
    ASSERT_EQ(a.ticks.size(), a.labels.size());
    // Two ticks at least, so that an axis can be read; it also makes front() and back() below
    // valid.
    ASSERT_GE(a.ticks.size(), 2u);
    // Widening to whole steps may exceed the requested count: -0.42 to -0.07 with 4 ticks takes
    // step 0.1 and runs from -0.5 to 0, which makes 6 ticks. The bound allows 10 there.
    EXPECT_LE((int)a.ticks.size(), 2 * c.maxTicks + 2);
    // A millionth of a step of slack absorbs the rounding of tick values computed from the step.
    for (double t : a.ticks) EXPECT_TRUE(t >= a.lo - a.step * 1e-6 && t <= a.hi + a.step * 1e-6) << t;
    if (c.firstLabel) {
      EXPECT_EQ(a.labels.front(), c.firstLabel);
    }
    if (c.lastLabel) {
      EXPECT_EQ(a.labels.back(), c.lastLabel);
    }
  }
}

TEST(ChartModel, DataRangeSkipsHolesAndUnusableValues) {
  Chart chart;
  ChartSeries s;
  // A sample counts only if both its coordinates are usable. The pairs (1, -3), (5, 2), (7, 0) and
  // (8, 9) remain; the y of 100 beside the NaN must not raise the maximum.
  s.x = {1, 2, NaN, 4, 5, 6, 7, 8};
  s.y = {-3, CHART_HOLE, 100, INF, 2, -INF, 0, 9};
  chart.series.push_back(s);
  ChartSeries shortY;  // samples past the shorter array are not used
  shortY.x = {0.5, 50};
  shortY.y = {4};
  chart.series.push_back(shortY);
  double lo, hi;
  // The flag picks the axis: false for X, true for Y. The low end 0.5 comes from the second
  // series, whose x of 50 has no y and so does not stretch the range.
  ASSERT_EQ(ChartDataRange(chart, false, &lo, &hi), 1);
  EXPECT_EQ(lo, 0.5);
  EXPECT_EQ(hi, 8);
  ASSERT_EQ(ChartDataRange(chart, true, &lo, &hi), 1);
  EXPECT_EQ(lo, -3);
  EXPECT_EQ(hi, 9);
  chart.y.log = true;  // -3 and 0 go; 2 at x 5 stays
  ASSERT_EQ(ChartDataRange(chart, true, &lo, &hi), 1);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 9);
  // A chart without series reports 0, so the caller must not rely on the two ends.
  EXPECT_EQ(ChartDataRange(Chart(), true, &lo, &hi), 0);
}

TEST(ChartModel, TickLabels) {
  // The step sets the decimals: 0.1 gives one and 0.05 two, which hides the rounding noise of
  // 0.30000000000000004. A tiny negative remainder prints as "0.0" without a sign. Very large or
  // small values switch to exponents by themselves, others when the flag asks for it.
  struct Case {
    double value, step;
    bool exponent;
    const char *text;
  } cases[] = {
      {0.30000000000000004, 0.1, false, "0.3"}, {-1e-17, 0.1, false, "0.0"}, {250, 50, false, "250"},
      {-0.05, 0.05, false, "-0.05"},           {2.5e-6, 5e-7, false, "2.5e-06"}, {1e8, 1e7, false, "1.0e+08"},
      {1.5e8, 5e7, false, "1.5e+08"},          {1e-6, 0, true, "1.00e-06"},     {0.001, 0, false, "0.001"},
  };
  for (const Case &c : cases) EXPECT_EQ(ChartTickLabel(c.value, c.step, c.exponent), c.text) << c.value;
}

/* A chart's pixels with fixed 0..10 axes, no grid and no titles: where the mapping puts a
 * value is known from the layout alone. */
const uint32_t RED = 0xFF0000, BLUE = 0x0000FF;

Chart fixedChart() {
  Chart c;
  c.grid = false;
  c.x = c.y = axisOf(false, true, 0, 10);
  return c;
}

// Line width and marker size keep their defaults; the pixel counts of the marker test depend on
// them.
ChartSeries seriesOf(std::vector<double> x, std::vector<double> y, uint32_t color, int line, int marker) {
  ChartSeries s;
  s.x = x;
  s.y = y;
  s.color = color;
  s.line = line;
  s.marker = marker;
  return s;
}

TEST(ChartPaint, TwoSeriesWhereTheMappingPutsThem) {
  Chart c = fixedChart();
  // A diagonal line beyond the right end (clipped) and one square marker at (5, 5).
  c.series.push_back(seriesOf({0, 20}, {0, 20}, RED, CHART_SOLID, CHART_NO_MARKER));
  c.series.push_back(seriesOf({5}, {5}, BLUE, CHART_NO_LINE, CHART_SQUARE));
  TestCanvas cv(200, 150);
  ChartLayout l = PaintChart(c, cv.buf);
  ASSERT_LT(l.left, l.right);
  ASSERT_LT(l.top, l.bottom);
  // The canvas starts out in this colour, so a single pixel left unpainted would be counted.
  EXPECT_EQ(cv.count(0xABCDEF, 0, 0, 199, 149), 0) << "the background covers the buffer";
  // value v lies at left + v/10 (right - left) across and bottom - v/10 (bottom - top) down
  auto px = [&](double v) { return (int)std::lround(l.left + v / 10 * (l.right - l.left)); };
  auto py = [&](double v) { return (int)std::lround(l.bottom - v / 10 * (l.bottom - l.top)); };
  for (double v : {2.5, 7.5})
    EXPECT_GT(cv.count(RED, px(v) - 1, py(v) - 1, px(v) + 1, py(v) + 1), 0) << "line at " << v;
  // The line's data runs on to 20 on axes that end at 10, so any red beyond the right or top edge
  // would mean missing clipping.
  EXPECT_EQ(cv.count(RED, l.right + 1, 0, 199, 149), 0) << "nothing right of the plot";
  EXPECT_EQ(cv.count(RED, 0, 0, 199, l.top - 1), 0) << "nothing above the plot";
  // The square marker: its outline 5 pixels wide around (5, 5), its inside left alone.
  int mx = px(5), my = py(5);
  // The outline of a 5 by 5 square is 25 - 9 = 16 pixels. The same count over the whole canvas
  // below shows that no other blue was drawn, such as a line for a series without one.
  EXPECT_EQ(cv.count(BLUE, mx - 2, my - 2, mx + 2, my + 2), 16);
  EXPECT_EQ(cv.at(mx - 2, my - 2), BLUE);
  EXPECT_EQ(cv.at(mx + 2, my + 2), BLUE);
  EXPECT_NE(cv.at(mx + 1, my), BLUE);
  EXPECT_EQ(cv.count(BLUE, 0, 0, 199, 149), 16);
  // The frame in the foreground colour along the plot's edges.
  EXPECT_EQ(cv.at(l.left, (l.top + l.bottom) / 2), 0x000000u);
  EXPECT_EQ(cv.at(l.right, (l.top + l.bottom) / 2), 0x000000u);
}

TEST(ChartPaint, HolesBreakTheLineAndLoneSamplesShow) {
  Chart c = fixedChart();
  // The samples at x 2 and 6 are unusable, leaving a lone point at 1, a joined pair at 3 and 5,
  // and a lone point at 8. All share y 5, so everything red lies in one pixel row.
  c.series.push_back(seriesOf({1, 2, 3, 5, 6, 8}, {5, CHART_HOLE, 5, 5, NaN, 5}, RED, CHART_SOLID, CHART_NO_MARKER));
  TestCanvas cv(220, 160);
  ChartLayout l = PaintChart(c, cv.buf);
  auto px = [&](double v) { return (int)std::lround(l.left + v / 10 * (l.right - l.left)); };
  int y = (int)std::lround(l.bottom - 0.5 * (l.bottom - l.top));
  // The columns of the neighbouring samples are left out, since their own pixels are expected to
  // be red.
  EXPECT_EQ(cv.count(RED, px(1) + 1, 0, px(3) - 1, 159), 0) << "the hole at x 2";
  EXPECT_EQ(cv.count(RED, px(5) + 1, 0, px(8) - 1, 159), 0) << "the NaN at x 6";
  // Both ends belong to the run, hence the + 1: every pixel between the two samples must be set.
  EXPECT_EQ(cv.count(RED, px(3), y, px(5), y), px(5) - px(3) + 1) << "3 to 5 joined";
  EXPECT_EQ(cv.at(px(1), y), RED) << "a lone sample still shows";
  EXPECT_EQ(cv.at(px(8), y), RED);
}

TEST(ChartPaint, LogAxisPutsDecadesEvenly) {
  Chart c;
  c.grid = false;
  c.x.log = true;
  c.y = axisOf(false, true, 0, 1);
  c.series.push_back(seriesOf({1e-8, 1e-7, 1e-6, 1e-5}, {0.5, 0.5, 0.5, 0.5}, RED, CHART_NO_LINE, CHART_DOT));
  TestCanvas cv(300, 200);
  ChartLayout l = PaintChart(c, cv.buf);
  EXPECT_NEAR(l.x.lo, -8, 1e-12);
  EXPECT_NEAR(l.x.hi, -5, 1e-12);
  // Three decades, -8 to -5, share the plot's width. The spacing stays a double so that rounding
  // happens once per dot and does not add up.
  double d = (l.right - l.left) / 3.0;
  int y = (int)std::lround(l.bottom - 0.5 * (l.bottom - l.top));
  // The first and last dots fall on the columns of the frame, so they show red only if the series
  // is painted over the frame.
  for (int k = 0; k < 4; k++) EXPECT_EQ(cv.at((int)std::lround(l.left + k * d), y), RED) << "decade " << k;
}

TEST(ChartPaint, AnyDataAtAnySizeDrawsWithinTheBuffer) {
  // The first chart stays as constructed, without any series; the others add empty arrays,
  // unusable values, extreme magnitudes, log axes with values at or below zero, and coinciding
  // points.
  std::vector<Chart> charts(6);
  charts[1].series.push_back(seriesOf({}, {}, RED, CHART_SOLID, CHART_SQUARE));
  charts[2].series.push_back(seriesOf({NaN, INF, -INF, CHART_HOLE}, {1, 2, 3, 4}, RED, CHART_DASHED, CHART_CROSS));
  charts[3].series.push_back(seriesOf({-1.7e308, 0, 1.7e308}, {1.7e308, -1.7e308, 4e-320}, RED, CHART_SOLID, CHART_DOT));
  // A line far wider than the plots and a negative marker size must not lead the painter outside
  // the buffer either.
  charts[3].series[0].lineWidth = 1000;
  charts[3].series[0].markerSize = -5;
  charts[4].x.log = charts[4].y.log = true;
  charts[4].series.push_back(seriesOf({-1, 0, 1e-320, 1e300}, {0, -5, 1e-320, 1e300}, BLUE, CHART_SOLID, CHART_SQUARE));
  charts[4].series[0].label = "a label far longer than any small chart is wide";
  charts[5] = fixedChart();
  charts[5].x.title = charts[5].y.title = charts[5].header = "Title";
  charts[5].series.push_back(seriesOf({5, 5, 5}, {5, 5, 5}, BLUE, CHART_SOLID, CHART_SQUARE));
  const int sizes[][2] = {{0, 0}, {1, 1}, {3, 200}, {200, 3}, {40, 30}, {320, 240}};
  for (const Chart &c : charts)
    for (const auto &s : sizes) {
      // A guard row of sentinels after the buffer catches any write past it.
      std::vector<uint32_t> px((size_t)s[0] * s[1] + 64, 0x5A5A5A);
      // The 64 guard elements also keep px.data() usable at size 0 x 0, where the buffer itself
      // has no pixels.
      PixelBuffer b{px.data(), s[0], s[1], s[0]};
      PaintChart(c, b);
      // Starts at the first element behind the last row; at 0 x 0 that is index 0, so there the
      // painter may not write anything.
      for (size_t i = (size_t)s[0] * s[1]; i < px.size(); i++) ASSERT_EQ(px[i], 0x5A5A5Au) << s[0] << "x" << s[1];
    }
}

}  // namespace

TEST(ChartPaint, UnitNamesBeyondAsciiShowInTheirNearestForm) {
  TestCanvas a(64, 8), b(64, 8);
  PaintChartText(a.buf, 0, 0, "\xB5m m\xB2 m\xB3", RED);
  PaintChartText(b.buf, 0, 0, "um m2 m3", RED);
  // Rules out that the two canvases match merely because neither shows any text.
  EXPECT_GT(a.count(RED, 0, 0, 63, 7), 0);
  EXPECT_EQ(a.px, b.px);
  // The degree sign of "\xB0C": a ring of 8 pixels in the first cell's top half, its middle
  // empty; the "C" after it as alone.
  TestCanvas deg(16, 8), c(16, 8);
  // The literal is split because a hex escape takes in all hex digits that follow, and C is one.
  PaintChartText(deg.buf, 0, 0, "\xB0" "C", RED);
  // Drawn at x 8, the start of the second 8-pixel cell, where the C after the degree sign must
  // land.
  PaintChartText(c.buf, 8, 0, "C", RED);
  EXPECT_EQ(deg.count(RED, 0, 0, 7, 3), 8);
  EXPECT_EQ(deg.count(RED, 0, 4, 7, 7), 0);
  EXPECT_EQ(deg.count(RED, 2, 1, 3, 2), 0);
  EXPECT_EQ(deg.count(RED, 8, 0, 15, 7), c.count(RED, 8, 0, 15, 7));
  EXPECT_GT(c.count(RED, 8, 0, 15, 7), 0);
}
