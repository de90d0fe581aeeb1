// bench-editor-reports: the result exports over a year of hourly records (Jan01 00:00 to
// Dec31 24:00, 8,761 steps) of a building of 10,001 zones and about 30,000 paths
// (gen-building: 10 levels of 1,000 rooms and the shaft, one contaminant): the averaged
// zone table (every path record of every step read), the all-zones concentration table
// (8,761 columns per zone) and the zone table at one time with its 10,003 x 10,003 cells
// written out. The file is written whole by the tests' SIM builder with path and
// concentration records (about 5 GB); the exports write to the null device, so the figures
// are the reading, the arithmetic and the formatting. Counters: file size (GB), values and
// cells written, the size a dense zone matrix would have had.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench-editor-year.h"
#include "conc-report.h"
#include "display-modes.h"
#include "flow-report.h"
#include "prj-read.h"
#include "sim-file.h"

namespace {


#if defined(_WIN32)
const char *const NULL_DEVICE = "NUL";
#else
const char *const NULL_DEVICE = "/dev/null";
#endif

YearFile &year() {
  static YearFile y(YearPlan{"nv-bench-reports", 1, 0, 1, 1, false});
  if (y.ok && !SimFileIsOpen()) y.ok = OpenSimFile("year", 1) == 0;
  return y;
}

/* The file, or the benchmark skipped. */
bool ready(benchmark::State &state) {
  if (!year().ok) state.SkipWithError("no file");
  return year().ok;
}

/* Runs one export into the null device. */
template <class F> void toNull(benchmark::State &state, F writer) {
  FILE *f = fopen(NULL_DEVICE, "w");
  if (!f) state.SkipWithError("no null device");
  else if (writer(f, NULL_DEVICE) != 0) state.SkipWithError("export failed");
}

void BM_AverageZoneTableOverAYear(benchmark::State &state) {
  if (!ready(state)) return;
  for (auto _ : state)
    toNull(state, [](FILE *f, const char *p) { return ExportAvgZoneFlows(f, p, 1, 0, 365, 86400); });
  state.counters["file_GB"] = (double)year().bytes / 1e9;
  state.counters["zones"] = ZnLst.count;
  state.counters["paths"] = PthLst.count;
}
BENCHMARK(BM_AverageZoneTableOverAYear)->Unit(benchmark::kSecond)->Iterations(1);

void BM_AllZoneConcOverAYear(benchmark::State &state) {
  if (!ready(state)) return;
  for (auto _ : state)
    toNull(state, [](FILE *f, const char *p) { return ExportAllZoneConc(f, p, 1, 0, 365, 86400); });
  state.counters["values"] = (double)ZnLst.count * 8761;
}
BENCHMARK(BM_AllZoneConcOverAYear)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ZoneTableAtOneTime(benchmark::State &state) {
  if (!ready(state)) return;
  for (auto _ : state)
    toNull(state, [](FILE *f, const char *p) { return ExportZoneFlows(f, p, 180, 43200); });
  state.counters["cells_written"] = (double)(ZnLst.count + 2) * (ZnLst.count + 2);
}
BENCHMARK(BM_ZoneTableAtOneTime)->Unit(benchmark::kSecond)->Iterations(1);

/* The table alone: its cells from one step's flows, kept sparse. */
void BM_BuildZoneTable(benchmark::State &state) {
  if (!ready(state)) return;
  std::vector<double> fwd((size_t)SimResults.nafpt + 1), back((size_t)SimResults.nafpt + 1);
  for (size_t i = 1; i < fwd.size(); i++) fwd[i] = 0.001 * (double)(i % 7), back[i] = 0.0005 * (double)(i % 3);
  double kept = 0;
  for (auto _ : state) {
    ZoneFlowTable *t = BuildZoneFlowTable(fwd.data(), back.data());
    kept = 0;
    for (int j = 1; j <= ZoneFlowTableSize(t); j++) kept += ZoneFlowColSum(t, j) != 0.0;
    FreeZoneFlowTable(t);
  }
  state.counters["dense_matrix_MB"] = (double)(ZnLst.count + 2) * (ZnLst.count + 2) * 4 / 1e6;
  state.counters["columns_with_flow"] = kept;
}
BENCHMARK(BM_BuildZoneTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
