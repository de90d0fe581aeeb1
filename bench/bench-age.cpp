// bench-age: the age-of-air step (age_compute: one sparse factorisation of the outflow
// matrix and one solve) beside the airflow step of a transient run (densities and a Newton
// solve from the last solution) for generated buildings of 100, 1,000 and 10,000 zones.
// Counters: bytes held by the age solve, the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "bench-building.h"
#include "summary.h"

namespace {

double peakResidentMB() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (double)u.ru_maxrss / 1024.0;  // kB on Linux
}

/* The building with its steady airflows solved and every node's air mass rho V (kg). */
struct SolvedBuilding : Building {
  explicit SolvedBuilding(int zones) : Building(zones, 1, 0) {
    run_af_failures_reset();
    solve();
    for (AfNode *n = afNodeList; n; n = n->next) n->mass = n->rho * n->volume;
  }
};

void BM_AirflowStep(benchmark::State &state) {
  SolvedBuilding b((int)state.range(0));
  for (auto _ : state) {
    af_density();
    benchmark::DoNotOptimize(SolveAf(b.m, 0.0f));
  }
  state.counters["peak_RSS_MB"] = peakResidentMB();
}

void BM_AgeStep(benchmark::State &state) {
  SolvedBuilding b((int)state.range(0));
  int64_t before = heapBytesAllocated - heapBytesFreed;
  age_compute();   // the structure and numbering, once per run
  int64_t held = heapBytesAllocated - heapBytesFreed - before;
  for (auto _ : state) {
    age_compute();
    benchmark::DoNotOptimize(ageOfAir(1));
  }
  state.counters["age_MB"] = (double)held / 1048576.0;
  state.counters["peak_RSS_MB"] = peakResidentMB();
  age_free();
}

BENCHMARK(BM_AirflowStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgeStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
