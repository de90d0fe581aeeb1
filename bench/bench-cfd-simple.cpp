// bench-cfd-simple: the SIMPLE iteration of the CFD zone on two cases built in memory, with
// line sweeps (solv 0) and with multigrid (solv 1): SIMPLE iterations per second, and the time
// to converge from a fresh start.
//   cavity60: the differentially heated square cavity at Ra 1e4, 60 x 60 cells, one deep,
//             laminar, converged to a continuity ratio of 1e-6;
//   room40:   a 4 x 4 x 3 m room of 40 x 40 x 40 cells, supply of 0.1 kg/s at 16 C high on
//             one wall, exhaust low on the opposite one, a 300 W solid block on the floor,
//             zero-equation turbulence, false time steps 0.5 s (5 s for T), converged to 1e-2.
#include <benchmark/benchmark.h>

#include "cfd-energy.h"
#include "cfd-flow.h"
#include "cfd-input.h"
#include "cfd-momentum.h"
#include "cfd-place.h"
#include "cfd-store.h"

namespace {

enum BenchCase { CAVITY60, ROOM40 };

CfdWallSpec wall(CfdRange r, double tK) {
  CfdWallSpec w;
  w.range = r;
  w.value = tK;
  return w;
}
CfdOpeningSpec opening(const char *name, int inlet, CfdRange r, double kgs, double tK) {
  CfdOpeningSpec o;
  o.name = name;
  o.inlet = inlet;
  o.range = r;
  o.kind = CFD_OPEN_MASS;
  o.value = kgs;
  o.temperature = tK;
  return o;
}

CfdCase makeCase(int which) {
  if (which == CAVITY60) {
    const int n = 60;
    CfdCase c = cfd_case_box(n, 1, n, 0.0195 / n, 1.0, 0.0195 / n);
    c.set.ENERGY = 1;
    c.set.FLOWTOL = 1e-6;
    c.set.FLOWMAXIT = 20000;
    c.set.RELAXT = 0.9;
    c.tempWalls = {wall(CfdRange{1, 1, 1, 1, 1, n}, 298.0), wall(CfdRange{n, n, 1, 1, 1, n}, 288.0)};
    c.MONI = c.MONK = c.set.PREFI = c.set.PREFK = n / 2 + 1;
    c.set.RESPRINT = 1e9;
    return c;
  }
  const int n = 40;
  CfdCase c = cfd_case_box(n, n, n, 0.1, 0.1, 0.075);
  c.set.ENERGY = 1;
  c.set.LAMINAR = 0;
  c.set.TURBMODEL = 0;
  c.set.FLOWTOL = 1e-2;
  c.set.FLOWMAXIT = 5000;
  c.set.RELAXT = 0.8;
  for (int m = DTF_U; m <= DTF_W; m++) c.falseDt[m] = 0.5;
  c.falseDt[DTF_T] = 5.0;
  c.openings = {opening("supply", 1, CfdRange{1, 1, 18, 23, 34, 37}, 0.1, 289.0),
                opening("exhaust", 0, CfdRange{n, n, 18, 23, 3, 6}, 0.1, 289.0)};
  CfdBlockSpec heater;
  heater.name = "heater";
  heater.range = CfdRange{18, 23, 18, 23, 1, 6};
  heater.kind = 1;
  heater.heat = 300.0;
  c.blocks = {heater};
  c.MONI = c.MONJ = c.MONK = c.set.PREFI = c.set.PREFJ = c.set.PREFK = 20;
  c.set.RESPRINT = 1e9;
  return c;
}

/* The case set up as cfd_run does up to the iteration. */
void setUp(int which, int solv) {
  cfd_free();
  cfd_state_reset();
  cfd_run_close();
  cfdRun.solv = solv;
  cfd_setup(makeCase(which));
  cfd_locations();
  cfd_run_prepare();
}

void BM_cfd_simple_iterations(benchmark::State &state) {
  setUp((int)state.range(0), (int)state.range(1));
  for (int n = 0; n < 10; n++) cfd_simple_iteration();   // past the start-up
  for (auto _ : state) cfd_simple_iteration();
  state.SetItemsProcessed(state.iterations());   // items per second = SIMPLE iterations per second
  cfd_free();
}
BENCHMARK(BM_cfd_simple_iterations)
    ->ArgNames({"room40", "solv"})
    ->Args({CAVITY60, 0})
    ->Args({CAVITY60, 1})
    ->Args({ROOM40, 0})
    ->Args({ROOM40, 1})
    ->Unit(benchmark::kMillisecond);

void BM_cfd_time_to_converge(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    setUp((int)state.range(0), (int)state.range(1));
    state.ResumeTiming();
    cfd_steady_flow();
  }
  state.counters["iterations"] = cfdRun.cfd_niter;
  state.counters["continuity_ratio"] = cfdRes.ratio;
  cfd_free();
  cfd_run_close();
}
BENCHMARK(BM_cfd_time_to_converge)
    ->ArgNames({"room40", "solv"})
    ->Args({CAVITY60, 0})
    ->Args({CAVITY60, 1})
    ->Args({ROOM40, 0})
    ->Args({ROOM40, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
