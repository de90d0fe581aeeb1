// bench-vec-kernels: throughput of the unrolled vector kernels against a plain loop, over
// lengths typical of skyline rows (tens) and of whole systems (thousands).
#include <benchmark/benchmark.h>

#include <vector>

#include "heap.h"
#include "vec-kernels.h"

static void BM_vec_dot(benchmark::State &state) {
  int n = (int)state.range(0);
  std::vector<double> x(n, 1.25), y(n, 0.5);
  // DoNotOptimize marks each result as used; without it the compiler could drop a call whose value
  // nobody reads.
  for (auto _ : state) benchmark::DoNotOptimize(vec_dot(n, x.data(), y.data()));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_dot)->Arg(16)->Arg(256)->Arg(4096);

static void BM_plain_dot(benchmark::State &state) {
  int n = (int)state.range(0);
  std::vector<double> x(n, 1.25), y(n, 0.5);
  for (auto _ : state) {
    // The sum restarts on each pass, over the same data and lengths as BM_vec_dot, so the two item
    // rates compare directly: for n = 16 it is 16 * 0.625 = 10.
    double s = 0.0;
    for (int i = 0; i < n; i++) s += x[i] * y[i];
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_plain_dot)->Arg(16)->Arg(256)->Arg(4096);

static void BM_vec_axpy(benchmark::State &state) {
  int n = (int)state.range(0);
  std::vector<double> x(n, 1.25), y(n, 0.5);
  for (auto _ : state) {
    vec_axpy(n, x.data(), y.data(), 1e-9);
    // No result is returned to hold on to here, so the clobber makes the compiler treat the
    // arrays' memory as read after each pass.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_axpy)->Arg(16)->Arg(256)->Arg(4096);

static void BM_vec_sumsq(benchmark::State &state) {
  int n = (int)state.range(0);
  // Unlike the zero-based vectors above, this one is indexed 1 to n, so the fill loop includes n.
  IdxVec<double> x = alc_v<double>(1, n, "x");
  for (int i = 1; i <= n; i++) x[i] = 0.5;
  for (auto _ : state) benchmark::DoNotOptimize(vec_sumsq(n, x));
  state.SetItemsProcessed(state.iterations() * n);
  free_v(x, "x");
}
BENCHMARK(BM_vec_sumsq)->Arg(16)->Arg(256)->Arg(4096);

BENCHMARK_MAIN();
