// bench-editor-chart: the result charts' kit at the size of a year's chart: 20 series of
// 52,561 points (a year of 10-minute steps) on a time axis, as a loader hands them over.
// - Load: a data set made and filled, the properties set, the data set given up.
// - Paint: one full drawing into the pixels of a 786 x 462 chart (the chart window's size
//   less its margins), as the chart window does at every change or resize.
// - Layout: the plot rectangle and axes alone (the driver's dump, XrtGetValues of ranges).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "chart-kit.h"

namespace {

enum { SERIES = 20, POINTS = 365 * 144 + 1, W = 786, H = 462 };

struct YearData {
  std::vector<double> x, y;
  YearData() : x(POINTS), y((size_t)SERIES * POINTS) {
    for (int i = 0; i < POINTS; i++) x[i] = 600.0 * i;
    for (int k = 0; k < SERIES; k++)
      for (int i = 0; i < POINTS; i++)
        y[(size_t)k * POINTS + i] = 400 + 20 * k + 100 * std::sin(i * 0.0436 + k) + (i % 144 == 70 ? CHART_HOLE : 0);
  }
};

const YearData &data() {
  static YearData d;
  return d;
}

void load(XrtHandle c) {
  const YearData &d = data();
  XrtDataSet *set = XrtDataCreate(1, SERIES, POINTS);
  XrtDataSetXData(set, 0, d.x.data(), POINTS, 0);
  for (int k = 0; k < SERIES; k++) XrtDataSetYData(set, k, d.y.data() + (size_t)k * POINTS, POINTS, 0);
  static const char *const labels[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                                       "l", "m", "n", "o", "p", "q", "r", "s", "t", nullptr};
  XrtSetValues(c, {{768, set}, {3328, labels}, {17152, 3}, {3076, "%H"}, {1809, 3600.0}, {1815, 0.0}});
  XrtDataDestroy(set);
}

void BM_ChartLoadYear(benchmark::State &state) {
  XrtHandle c = XrtChartCreate("NorvelChart", W, H);
  for (auto _ : state) load(c);
  XrtChartFree(c);
}
BENCHMARK(BM_ChartLoadYear)->Unit(benchmark::kMillisecond);

void BM_ChartPaintYear(benchmark::State &state) {
  XrtHandle c = XrtChartCreate("NorvelChart", W, H);
  load(c);
  std::vector<uint32_t> px((size_t)W * H);
  PixelBuffer b{px.data(), W, H, W};
  for (auto _ : state) {
    XrtPaint(c, b);
    benchmark::DoNotOptimize(px.data());
  }
  XrtChartFree(c);
}
BENCHMARK(BM_ChartPaintYear)->Unit(benchmark::kMillisecond);

void BM_ChartLayoutYear(benchmark::State &state) {
  XrtHandle c = XrtChartCreate("NorvelChart", W, H);
  load(c);
  for (auto _ : state) benchmark::DoNotOptimize(XrtLayout(c).left);
  XrtChartFree(c);
}
BENCHMARK(BM_ChartLayoutYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
