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

#include "af-density.h"
#include "af-prep.h"
#include "engine-core-hooks.h"
#include "gen-building.h"
#include "heap.h"
#include "mat-set.h"
#include "prj-read.h"
#include "prj-types.h"
#include "simulate.h"
#include "solv-af.h"

namespace {

struct Building {
  AfMat *m = nullptr;
  int64_t matrixBytes = 0;
  std::string path;

  Building(int zones, int afcalc, int afslae) {
    int levels = zones <= 1000 ? 10 : 20;
    const char *dir = getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/nv-bench-steady.prj";
    FILE *f = fopen(path.c_str(), "w");
    if (!f) abort();
    gen_building(f, BuildingPlan{levels, zones / levels, afcalc, afslae, 0});
    fclose(f);
    engine_core_hooks_install();
    if (readPrjFile(path.c_str()) != 0) abort();
    simRc = &PrjRunControl;
    simClock = SimClock{};
    simClock._dayofy = 15;
    simClock._stepEndTime = 28800;
    prj_prepare();
    facBins = alc_v<int32_t>(0, PrjRunControl.afmaxi + 1, "facBins");
    int64_t before = heapBytesAllocated - heapBytesFreed;
    m = af_mat_setup(&PrjRunControl, nullptr);
    matrixBytes = heapBytesAllocated - heapBytesFreed - before;
  }
  ~Building() {
    af_mat_free(m);
    af_prep_free();
    facBins = free_v(facBins, "facBins");
    resetPrjData();
    simRc = nullptr;
    remove(path.c_str());
  }
  int solve() {
    for (AfNode *n = afNodeList; n; n = n->next)
      if (n->flags & AFN_VARP) n->P = 0.0;
    af_wind_pressure();
    af_density();
    FillAfLinear(m);
    return SolveAf(m);
  }
};

double peakResidentMB() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (double)u.ru_maxrss / 1024.0;  // kB on Linux
}

void BM_SteadyAirflow(benchmark::State &state) {
  Building b((int)state.range(0), (int)state.range(1), (int)state.range(2));
  solv_af_reset();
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
