// bench-editor-flow-chart: the transient airflow chart over a year of 10-minute records
// (52,561 points a series) of 20 airflow paths of a building of 20 rooms (gen-building:
// 2 levels of 10 rooms), flows two-way and pressure differences: 60 series. The loader
// reads the SIM file step by step (the file written whole by the tests' SIM builder); the
// loaded year is then handed to a chart of the window's size and drawn. Counters: file
// size (MB), points per series, path records used.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench-editor-year.h"
#include "chart-paint.h"
#include "chart-flow.h"

namespace {

YearFile &year() {
  static YearFile y(YearPlan{"nv-bench-flow-chart", 1, 1, 0, 0, false, 2, 10, 600});
  return y;
}

/* The year's chart choices: the first 20 paths, both sets, two-way flows. */
bool openYear(AirflowChartState *s) {
  if (!year().ok || PthLst.count < 20 || OpenSimFile("year", 1) != 0) return false;
  for (int n = 1; n <= 20; n++) AirflowDlgInsert(s, PthLst.vec[n]->simPath, n, "p" + std::to_string(n));
  s->fromDay = 1;
  s->toDay = 365;
  s->plotFlows = s->plotDp = s->twoWay = 1;
  s->flowTitle = "Flow Rate [kg/s]";
  s->dpTitle = "Pressure Difference [Pa]";
  return true;
}

void closeYear(AirflowChartState *s) {
  AirflowDlgClose(s);
  CloseSimFile();
}

void BM_AirflowChartLoadYear(benchmark::State &state) {
  AirflowChartState s;
  if (!openYear(&s)) return state.SkipWithError("no file");
  AirflowChartData data;
  for (auto _ : state) {
    if (LoadAirflowChartData(s, &data) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(data.flows.y.data());
  }
  state.counters["file_MB"] = (double)year().bytes / 1e6;
  state.counters["points"] = data.N;
  state.counters["records"] = 20.0 * data.N;
  closeYear(&s);
}
BENCHMARK(BM_AirflowChartLoadYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AirflowChartDrawYear(benchmark::State &state) {
  AirflowChartState s;
  AirflowChartData data;
  if (!openYear(&s) || LoadAirflowChartData(s, &data) != 0) return state.SkipWithError("no data");
  const int w = 786, h = 472;   // an 800 x 500 window's chart
  Chart chart;
  std::vector<uint32_t> px((size_t)w * h);
  PixelBuffer buf{px.data(), w, h, w};
  for (auto _ : state) {
    ApplyAirflowChart(chart, data);
    PaintChart(chart, buf);
    benchmark::ClobberMemory();
  }
  state.counters["series"] = data.flows.count + data.dp.count;
  closeYear(&s);
}
BENCHMARK(BM_AirflowChartDrawYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
