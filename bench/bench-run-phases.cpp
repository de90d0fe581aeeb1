// bench-run-phases: whole engine runs of synthetic buildings (1,000, 10,000 and 100,000
// zones; SUR and STR; skyline and PCG), each in a child process started from a clean
// engine, timed by phase: read, prepare, set-up, solve, write. The steady solve starts
// from zero pressures (no linear start), the case where the Newton variants differ most.
// Counters: seconds per phase (wall clock, and processor time "_cpu"), FillAf calls (one per Newton trial), and the child's peak
// resident memory beside its resident memory at the start (the benchmark's own share).
// POSIX only (fork, pipe), like the rest of bench/.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench-child.h"
#include "gen-building.h"
#include "run-phases.h"
#include "simulate.h"

namespace {

struct RunResult {
  double seconds[RUN_PHASE_COUNT];
  double cpuSeconds[RUN_PHASE_COUNT];
  long fills;
  long startKB, peakKB;   // resident memory at the start of the child and its peak
};

long residentPeakKB() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;   // kB on Linux
}

/* One engine run of the project in a child process; false when the child did not end
 * normally (the engine stopped with a FATAL, or it crashed). */
bool runChild(const std::string &project, RunResult *r) {
  return bench_run_child(
      project, r, [](RunResult *out) { out->startKB = residentPeakKB(); },
      [](RunResult *out) {
        for (int p = 0; p < RUN_PHASE_COUNT; p++) {
          out->seconds[p] = runPhaseSeconds[p];
          out->cpuSeconds[p] = runPhaseCpuSeconds[p];
        }
        out->fills = runStats.fillAf;
        out->peakKB = residentPeakKB();
      });
}

void BM_WholeRun(benchmark::State &state) {
  int zones = (int)state.range(0), afcalc = (int)state.range(1), afslae = (int)state.range(2);
  int levels = zones <= 1000 ? 10 : zones <= 10000 ? 20 : 50;
  const char *dir = getenv("TMPDIR");
  std::string stem = std::string(dir && *dir ? dir : "/tmp") + "/nv-bench-run-" + std::to_string(getpid());
  std::string project = stem + ".prj";
  FILE *f = fopen(project.c_str(), "w");
  if (!f) {
    state.SkipWithError("cannot write the project file");
    return;
  }
  BuildingPlan plan{levels, zones / levels, afcalc, afslae, 1};
  plan.linearStart = 0;
  gen_building(f, plan);
  fclose(f);

  static const char *const names[RUN_PHASE_COUNT] = {"read_s", "prepare_s", "setup_s", "solve_s", "write_s"};
  static const char *const cpuNames[RUN_PHASE_COUNT] = {"read_cpu", "prepare_cpu", "setup_cpu", "solve_cpu",
                                                        "write_cpu"};
  double sum[RUN_PHASE_COUNT] = {}, cpuSum[RUN_PHASE_COUNT] = {};
  long fills = 0, startKB = 0, peakKB = 0;
  for (auto _ : state) {
    RunResult r;
    if (!runChild(project, &r)) {
      state.SkipWithError("the engine run failed (see the run log beside the project)");
      return;
    }
    double total = 0.0;
    for (int p = 0; p < RUN_PHASE_COUNT; p++) {
      sum[p] += r.seconds[p];
      cpuSum[p] += r.cpuSeconds[p];
      total += r.seconds[p];
    }
    state.SetIterationTime(total);
    fills = r.fills;
    startKB = r.startKB;
    peakKB = r.peakKB > peakKB ? r.peakKB : peakKB;
  }
  for (int p = 0; p < RUN_PHASE_COUNT; p++) {
    state.counters[names[p]] = benchmark::Counter(sum[p], benchmark::Counter::kAvgIterations);
    state.counters[cpuNames[p]] = benchmark::Counter(cpuSum[p], benchmark::Counter::kAvgIterations);
  }
  state.counters["fills"] = (double)fills;
  state.counters["start_MB"] = startKB / 1024.0;
  state.counters["peak_MB"] = peakKB / 1024.0;
  static const char *const methods[] = {"SUR", "STR"};
  static const char *const solvers[] = {"skyline", "PCG"};
  state.SetLabel(std::string(methods[afcalc]) + "/" + solvers[afslae]);
  for (const char *ext : {".prj", ".sim", ".xlog"}) remove((stem + ext).c_str());
}

void args(benchmark::internal::Benchmark *b) {
  for (int zones : {1000, 10000, 100000})
    for (int afcalc : {0, 1})
      for (int slae : {0, 1}) b->Args({zones, afcalc, slae});
}

// A 100,000-zone run takes seconds: a few runs per case are enough.
BENCHMARK(BM_WholeRun)->Apply(args)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
