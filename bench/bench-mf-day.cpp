// bench-mf-day: whole engine runs of a transient contaminant day (288 five-minute steps over
// steady airflows) in generated buildings of 1,000, 10,000 and 100,000 zones, every seventh
// room starting at 1e-5 kg/kg: the trapezoid (gamma 0.5) with each contaminant solver
// (skyline, BiCG, SOR), one and two species, one and seven days. Each run is a child process
// started from a clean engine (bench-child). The timed figure is the child's processor time
// (a shared machine disturbs it less than the wall clock); counters: processor seconds per
// phase (read + prepare + set-up, the steps, the result writing), the contaminant
// factorisations done and kept, and the child's peak resident memory.
//   taskset -c 3 build/native/bench/bench-mf-day --benchmark_filter='/10000/'
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench-child.h"
#include "gen-building.h"
#include "run-phases.h"
#include "solver-stats.h"

namespace {

struct DayResult {
  double cpu[RUN_PHASE_COUNT];
  int setups, kept;
  long peakKB;
};

void BM_ContaminantDay(benchmark::State &state) {
  int zones = (int)state.range(0), slae = (int)state.range(1), species = (int)state.range(2),
      days = (int)state.range(3);
  int levels = zones <= 1000 ? 10 : zones <= 10000 ? 20 : 50;
  const char *dir = getenv("TMPDIR");
  std::string stem = std::string(dir && *dir ? dir : "/tmp") + "/nv-bench-mf-" + std::to_string(getpid());
  std::string project = stem + ".prj";
  FILE *f = fopen(project.c_str(), "w");
  if (!f) {
    state.SkipWithError("cannot write the project file");
    return;
  }
  BuildingPlan plan{levels, zones / levels, 1, 0, 1};
  plan.species = species;
  plan.simMf = 2;
  plan.mfSlae = slae;
  plan.gamma = 0.5;
  plan.days = days;
  plan.seedEvery = 7;
  gen_building(f, plan);
  fclose(f);

  double before = 0.0, steps = 0.0, write = 0.0;
  DayResult last = {};
  long peakKB = 0;
  for (auto _ : state) {
    DayResult r;
    bool ok = bench_run_child(
        project, &r, [](DayResult *) {},
        [](DayResult *out) {
          for (int p = 0; p < RUN_PHASE_COUNT; p++) out->cpu[p] = runPhaseCpuSeconds[p];
          out->setups = solverStats.lufSkyN;
          out->kept = solverStats.factorsKept;
          struct rusage u;
          getrusage(RUSAGE_SELF, &u);
          out->peakKB = u.ru_maxrss;
        });
    if (!ok) {
      state.SkipWithError("the engine run failed (see the run log beside the project)");
      return;
    }
    double total = 0.0;
    for (double c : r.cpu) total += c;
    state.SetIterationTime(total);
    before += r.cpu[RUN_PHASE_READ] + r.cpu[RUN_PHASE_PREPARE] + r.cpu[RUN_PHASE_SETUP];
    steps += r.cpu[RUN_PHASE_SOLVE];
    write += r.cpu[RUN_PHASE_WRITE];
    peakKB = r.peakKB > peakKB ? r.peakKB : peakKB;
    last = r;
  }
  using C = benchmark::Counter;
  state.counters["setup_cpu"] = C(before, C::kAvgIterations);
  state.counters["steps_cpu"] = C(steps, C::kAvgIterations);
  state.counters["write_cpu"] = C(write, C::kAvgIterations);
  state.counters["factorised"] = slae == 0 ? last.setups - last.kept : 0;
  state.counters["kept"] = last.kept;
  state.counters["peak_MB"] = peakKB / 1024.0;
  static const char *const solvers[] = {"skyline", "BiCG", "SOR"};
  state.SetLabel(std::string(solvers[slae]) + ", " + std::to_string(species) + " species, " + std::to_string(days) +
                 (days == 1 ? " day" : " days"));
  for (const char *ext : {".prj", ".sim", ".xlog", ".rst", ".lock"}) remove((stem + ext).c_str());
}

void args(benchmark::internal::Benchmark *b) {
  for (int zones : {1000, 10000, 100000})
    for (int slae : {0, 1, 2})
      for (int species : {1, 2})
        for (int days : {1, 7}) b->Args({zones, slae, species, days});
}

// A 100,000-zone week takes minutes: pick the cases with --benchmark_filter.
BENCHMARK(BM_ContaminantDay)->Apply(args)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
