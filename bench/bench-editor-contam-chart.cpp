// bench-editor-contam-chart: the transient contaminant chart's loader over a year of
// 10-minute records (52,560 steps and the days' closing records) of 20 rooms of a
// one-level building with one species (gen-building): every room and the ambient read
// record by record through the SIM reader, as the chart's Plot Data does. Counters: file
// size (MB), points per series, values read.
#include <benchmark/benchmark.h>

#include "UNITS.h"
#include "bench-editor-year.h"
#include "chart-contam.h"

namespace {

YearFile &year() {
  YearPlan plan{"nv-bench-contam-chart", 1, 1, 1, 1, false};
  plan.levels = 1;
  plan.rooms = 20;
  plan.dt = 600;
  static YearFile y(plan);
  return y;
}

void BM_LoadYearOf20Rooms(benchmark::State &state) {
  YearFile &y = year();
  if (!y.ok || OpenSimFile("year", 1) != 0) {
    state.SkipWithError("no file");
    return;
  }
  // The first 20 rooms and the ambient, over the whole year.
  CtmChart.c = 0;
  CtmChart.unitKind = ConcUnitKind(Ctm[0]);
  CtmChart.unitIndex = 0;
  CtmChart.moisture = CTM_MASS_FRACTION;
  CtmChart.ambient = 1;
  CtmChart.fromDay = 1;
  CtmChart.toDay = 365;
  for (int i = 1; i <= 20 && i <= ZnLst.count; i++) {
    ChartItemNode n{};
    n.head.key = ZnLst.vec[i]->simNode;
    LegendItemNode g{};
    g.head.key = n.head.key;
    OListInsert(&CtmChart.zones, &n, OLIST_ITEM);
    OListInsert(&CtmChart.legend, &g, OLIST_LEGEND);
  }
  CtmChartData d;
  for (auto _ : state) {
    if (LoadCtmChartValues(&d)) state.SkipWithError("load failed");
    benchmark::ClobberMemory();
  }
  state.counters["file_MB"] = (double)y.bytes / 1e6;
  state.counters["points"] = d.N;
  state.counters["values"] = (double)d.N * d.S;
  CtmChartFreeLists();
  CloseSimFile();
}
BENCHMARK(BM_LoadYearOf20Rooms)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
