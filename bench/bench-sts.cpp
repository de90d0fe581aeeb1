// bench-sts: one step of the short time step transport (solve_STS) in a generated building of
// 1,000 rooms, each a one-dimensional zone of 100 cells along its height (10^5 cells), over
// its steady airflows. Counters: the cells, the bytes the counted heap holds more after the
// timed steps than before them (must be 0: a step allocates nothing).
#include <benchmark/benchmark.h>

#include "bench-building.h"
#include "run-state.h"
#include "sts.h"

namespace {

void BM_ShortStep(benchmark::State &state) {
  int cells = (int)state.range(1);
  Building b((int)state.range(0), 1, 0, 1, cells);
  run_af_failures_reset();
  b.solve();
  for (AfNode *n = afNodeList; n; n = n->next) n->mass = n->rho * n->volume;
  runPlan.step = 1;
  sts_setup();
  solve_STS(1.0f);   // the first step: anything made once is made
  int64_t before = heapBytesAllocated - heapBytesFreed;
  for (auto _ : state) solve_STS(1.0f);
  state.counters["heap_change_B"] = (double)(heapBytesAllocated - heapBytesFreed - before);
  int total = 0;
  for (Cdzn *z = stsCdznList; z; z = z->next) total += z->N;
  state.counters["cells"] = total;
  sts_free();
}

BENCHMARK(BM_ShortStep)->Args({1000, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
