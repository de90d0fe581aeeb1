// bench-results-db: one step of the results database (every node's concentrations and state,
// every link's flows: pfq, zfq and zcq all set, one trace species) for synthetic buildings of
// 1,000 and 10,000 zones, beside one SIM step record of the same network with every part
// saved. Counters: rows per second, rows per step and bytes per step of each file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "af-prep.h"
#include "gen-building.h"
#include "heap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "sim-calendar.h"
#include "sim-out.h"
#include "simulate.h"
#include "sqlite-out.h"

namespace {

std::string tempPath(const char *name) {
  const char *dir = getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

long long fileBytes(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : 0;
}

/* A prepared building of about that many zones with one trace species. */
struct Building {
  std::string prj = tempPath("nv-bench-db.prj");
  explicit Building(int zones) {
    int levels = zones <= 1000 ? 10 : 20;
    FILE *f = fopen(prj.c_str(), "w");
    if (!f) abort();
    BuildingPlan plan{levels, zones / levels, 1, 0, 1};
    plan.species = 1;
    gen_building(f, plan);
    fclose(f);
    if (readPrjFile(prj.c_str()) != 0) abort();
    simRc = &PrjRunControl;
    simClock = SimClock{};
    simClock._dayofy = simClock.endDay = 15;
    simClock._stepEndTime = 28800;
    simClock.endTime = 86400;
    runPlan.listStep = 3600;
    prj_prepare();
    RunControl &rc = PrjRunControl;
    rc.pfq = rc.zfq = rc.zcq = 1;
    rc.pfsave = rc.zfsave = rc.zcsave = 1;
    simCal.dayType = 1;
  }
  ~Building() {
    af_prep_free();
    resetPrjData();
    simRc = nullptr;
    remove(prj.c_str());
  }
  int rowsPerStep() const { return 2 + 2 * (afNodeCount - 1) + afLinkCount; }
};

void BM_DatabaseStep(benchmark::State &state) {
  Building b((int)state.range(0));
  std::string path = tempPath("nv-bench-db.sqlite3");
  sqlout_init_path(path.c_str());
  long long before = fileBytes(path);
  int64_t steps = 0;
  for (auto _ : state) {
    sqlout_step();
    simClock._stepEndTime = (simClock._stepEndTime + 3600) % 86400;
    steps++;
  }
  if (sqlout_failed()) state.SkipWithError("a database step failed");
  sqlout_close(0);
  long long grown = fileBytes(path) - before;
  remove(path.c_str());
  state.counters["rows_per_step"] = b.rowsPerStep();
  state.counters["rows_per_s"] = benchmark::Counter((double)b.rowsPerStep(), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_per_step"] = steps ? (double)grown / (double)steps : 0.0;
}

void BM_SimStep(benchmark::State &state) {
  Building b((int)state.range(0));
  std::string path = tempPath("nv-bench-db.sim");
  writeSim_open_path(path.c_str());
  for (auto _ : state) writeSim_stepTime(simClock._stepEndTime);
  state.counters["bytes_per_step"] = (double)sim_record_size();
  writeSim_close(0);
  remove(path.c_str());
}

BENCHMARK(BM_DatabaseStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
