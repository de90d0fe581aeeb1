// bench-steady: one steady airflow solution (densities, linear start, Newton iteration) of
// synthetic buildings of 1,000 and 10,000 zones read from a generated project file, for each
// Newton variant and linear solver. Counters: Newton iterations of the solve, bytes held by
// the equation system and the process's peak resident memory. The dense solver is left out
// at 10,000 zones: its matrix alone would take 800 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench-building.h"

namespace {

double peakResidentMB() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (double)u.ru_maxrss / 1024.0;  // kB on Linux
}

void BM_SteadyAirflow(benchmark::State &state) {
  Building b((int)state.range(0), (int)state.range(1), (int)state.range(2));
  run_af_failures_reset();
  int iterations = 0;
  for (auto _ : state) iterations = b.solve();
  state.counters["newton_iter"] = iterations;
  state.counters["unconverged"] = afFailureCount;
  state.counters["matrix_MB"] = (double)b.matrixBytes / 1048576.0;
  state.counters["peak_RSS_MB"] = peakResidentMB();
  static const char *const methods[] = {"SUR", "STR"};
  static const char *const solvers[] = {"skyline", "PCG", "dense"};
  state.SetLabel(std::string(methods[state.range(1)]) + "/" + solvers[state.range(2)]);
}

void args(benchmark::internal::Benchmark *b) {
  for (int zones : {1000, 10000})
    for (int afcalc : {0, 1})
      for (int slae : {0, 1, 2})
        if (!(zones > 1000 && slae == 2)) b->Args({zones, afcalc, slae});
}

BENCHMARK(BM_SteadyAirflow)->Apply(args)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
