// bench-editor-sim: the editor's SIM reader on a year of hourly records of a building of
// 10,000 rooms (gen-building: 10 levels of 1,000 rooms and the shaft): opening the file in
// results mode (the header and index checked, every day's summary read for the maxima,
// the first day's step times), then stepping through a day with ReadStepFlows and a
// repaint of the sketchpad with its result lines. The file is written by the tests' SIM
// builder with holes where no step is read (its days' first records and summaries are
// written, and the first day whole). Counters: file size (GB), bytes read per step (MB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "display-modes.h"
#include "editor-core-hooks.h"
#include "editor-services.h"
#include "gen-building.h"
#include "levels.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-life.h"
#include "bench-editor-year.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sim-sketch.h"
#include "sketch-grid.h"
#include "sketch-paint.h"

namespace {


YearFile &year() {
  static YearFile y(YearPlan{"nv-bench-sim", 1, 1, 0, 0, true});
  return y;
}

void BM_OpenYearOfHourlyRecords(benchmark::State &state) {
  YearFile &y = year();
  if (!y.ok) state.SkipWithError("no file");
  for (auto _ : state) {
    if (OpenSimFile("year", 1) != 0) state.SkipWithError("open failed");
    state.PauseTiming();
    CloseSimFile();
    state.ResumeTiming();
  }
  state.counters["file_GB"] = (double)y.bytes / 1e9;
  state.counters["zones"] = ZnLst.count;
  state.counters["paths"] = PthLst.count;
}
BENCHMARK(BM_OpenYearOfHourlyRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StepAndRepaint(benchmark::State &state) {
  YearFile &y = year();
  if (!y.ok || OpenSimFile("year", 1) != 0) {
    state.SkipWithError("open failed");
    return;
  }
  SketchMode = MODE_RESULTS;
  ResultsState.available = 1;
  SketchView.cellSize = 8;
  SketchFrame f = CurrentSketchFrame();
  int w = 0, h = 0;
  SketchBitmapSize(f, &w, &h);
  std::vector<uint32_t> px((size_t)w * h);
  PixelBuffer buf{px.data(), w, h, w};
  const SketchLook look = CurrentSketchLook();
  for (auto _ : state) {
    // The first day only (the others are holes but for their first records and summaries).
    if (!NextTimeStep() || SimResults.day != 1) {
      LoadResultDay(1);
      ResultsState.timeIndex = 0;
    }
    ReadStepFlows(ResultsState.timeIndex);
    SketchPaintBackground(buf, look);
    SketchPaintLayers(buf, look, f);
    benchmark::ClobberMemory();
  }
  state.counters["read_MB_per_step"] = (double)(SimResults.nafpt * 16 + (SimResults.nafnd - 1) * 16) / 1e6;
  SketchMode = MODE_DESIGN;
  CloseSimFile();
}
BENCHMARK(BM_StepAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
