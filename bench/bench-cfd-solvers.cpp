// bench-cfd-solvers: the CFD equation solvers per interior cell: one solve-step line-sweep
// pass (x, y, z) and one multigrid V-cycle with each smoother, on 32^3, 64^3 and 96^3 cells;
// and the bytes the field storage takes per node with and without the multigrid arrays.
#include <benchmark/benchmark.h>

#include <cmath>

#include "cfd-mg.h"
#include "cfd-store.h"
#include "cfd-sweep.h"

namespace {

/* A Poisson problem on n^3 interior cells (links 1, AP 6, a source that changes sign). */
void setUp(int n, int solv, int smooth) {
  cfd_free();
  cfd_state_reset();
  cfdRun.solv = solv;
  cfdRun.smooth = smooth;
  cfdf.NI = cfdf.NJ = cfdf.NK = n + 2;
  cfd_alloc();
  for (int i = 1; i <= cfdf.NI; i++)
    for (int j = 1; j <= cfdf.NJ; j++)
      for (int k = 1; k <= cfdf.NK; k++) {
        cfdf.AE(i, j, k) = cfdf.AW(i, j, k) = cfdf.AN(i, j, k) = cfdf.AS(i, j, k) = 1.0;
        cfdf.AT(i, j, k) = cfdf.AB(i, j, k) = 1.0;
        cfdf.AP(i, j, k) = 6.0;
        cfdf.BS(i, j, k) = std::sin(0.3 * i) * std::cos(0.2 * j) + 0.1 * k;
      }
}

void BM_cfd_sweep_pass(benchmark::State &state) {
  int n = (int)state.range(0);
  setUp(n, 0, 0);
  int iter = 0;
  for (auto _ : state) {
    cfdRun.cfd_niter = ++iter;
    cfd_sweep_pass(n + 1, n + 1, n + 1, cfdf.P);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)n * n * n);
  cfd_free();
}
BENCHMARK(BM_cfd_sweep_pass)->Arg(32)->Arg(64)->Arg(96)->Unit(benchmark::kMillisecond);

/* One call may run up to six cycles; the items are cell-cycles, so the rate is per cycle. */
void BM_cfd_multigrid_cycle(benchmark::State &state) {
  int n = (int)state.range(0), smooth = (int)state.range(1);
  setUp(n, 1, smooth);
  cfdMg.solution = &cfdf.P;
  int64_t cycles = 0;
  int iter = 0;
  for (auto _ : state) {
    cfdRun.cfd_niter = ++iter;
    cfd_multigrid(cfdf.REST_AVEP, cfdf.REST_COAP, n + 1, n + 1, n + 1);
    cycles += cfdMg.cycles;
  }
  state.SetItemsProcessed(cycles * (int64_t)n * n * n);
  state.counters["cycles_per_call"] = (double)cycles / (double)state.iterations();
  cfd_free();
}
BENCHMARK(BM_cfd_multigrid_cycle)
    ->ArgsProduct({{32, 64, 96}, {0, 1}})
    ->ArgNames({"n", "smooth"})
    ->Unit(benchmark::kMillisecond);

/* Bytes of one cfd_alloc per grid node (boundary layers included), and what a zone of 100^3
 * interior cells would take. */
void BM_cfd_alloc_bytes(benchmark::State &state) {
  int multigrid = (int)state.range(0);
  int64_t bytes = 0;
  const int n = 32;
  for (auto _ : state) {
    cfd_free();
    cfd_state_reset();
    cfdRun.solv = multigrid;
    cfdf.NI = cfdf.NJ = cfdf.NK = n + 2;
    int64_t before = heapBytesAllocated;
    cfd_alloc();
    bytes = heapBytesAllocated - before;
    cfd_free();
  }
  double nodes = (double)(n + 2) * (n + 2) * (n + 2);
  state.counters["bytes_per_node"] = bytes / nodes;
  state.counters["MB_for_100^3"] = bytes / nodes * 102.0 * 102.0 * 102.0 / 1e6;
}
BENCHMARK(BM_cfd_alloc_bytes)->Arg(0)->Arg(1)->ArgName("multigrid")->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
