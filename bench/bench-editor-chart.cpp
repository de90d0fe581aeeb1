// bench-editor-chart: a result chart at the size of a year's chart: 20 series of 52,561
// points (a year of 10-minute steps) on a time axis, as a loader makes it.
// - Load: the Chart made from the loaded values (series copied, labels, time axis).
// - Paint: one full drawing into the pixels of a 786 x 462 chart (the chart window's size
//   less its margins), as the chart pane does at every change or resize.
// - Layout: the plot rectangle and axes alone (the driver's dump).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "chart-model.h"
#include "chart-paint.h"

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

Chart load() {
  const YearData &d = data();
  static const char *const labels[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                       "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
  Chart c;
  c.grid = false;
  c.legendOutside = true;
  for (int k = 0; k < SERIES; k++) {
    ChartSeries s;
    s.x = d.x;
    s.y.assign(d.y.begin() + (size_t)k * POINTS, d.y.begin() + (size_t)(k + 1) * POINTS);
    s.color = ChartSeriesColor((size_t)k);
    s.label = labels[k];
    c.series.push_back(std::move(s));
  }
  c.x.annotation = CHART_ANNOTATE_TIME;
  c.x.timeFormat = "%H";
  c.x.tickStep = 3600.0;
  c.y.fixedMin = true;
  c.y.min = 0.0;
  return c;
}

void BM_ChartLoadYear(benchmark::State &state) {
  for (auto _ : state) {
    Chart c = load();
    benchmark::DoNotOptimize(c.series.data());
  }
}
BENCHMARK(BM_ChartLoadYear)->Unit(benchmark::kMillisecond);

void BM_ChartPaintYear(benchmark::State &state) {
  const Chart c = load();
  std::vector<uint32_t> px((size_t)W * H);
  PixelBuffer b{px.data(), W, H, W};
  for (auto _ : state) {
    PaintChart(c, b);
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_ChartPaintYear)->Unit(benchmark::kMillisecond);

void BM_ChartLayoutYear(benchmark::State &state) {
  const Chart c = load();
  for (auto _ : state) benchmark::DoNotOptimize(LayoutChart(c, W, H).left);
}
BENCHMARK(BM_ChartLayoutYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
