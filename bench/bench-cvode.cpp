// bench-cvode: a day of contaminant transport in synthetic buildings (100 and 1,000 zones)
// with a stiff first-order reaction G1 -> G2 (k = 0.01 1/s, against an air change of about
// 1e-4 1/s), integrated by CVODE (BDF) and by the trapezoidal method at 60-s steps (stable and
// positive for this k: its factor per step is (1 - 0.3) / (1 + 0.3)), each whole run in a child
// process. Counters: the solve phase's seconds, the time steps, CVODE's right-side
// evaluations and linear set-ups (for the trapezoidal method: one factorisation per step).
// POSIX only (fork, pipe), like the rest of bench/.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench-child.h"
#include "gen-building.h"
#include "run-phases.h"
#include "sim-cvode.h"
#include "simulate.h"

namespace {

struct RunResult {
  double solveSeconds;
  long steps, rhsEvals, setups;
};

/* The generated project made transient with the reaction in every zone and G1 = 1e-4 at the
 * start, solved by CVODE (cvode 1) or the default solver. */
std::string transportProject(const std::string &text, bool cvode) {
  std::string out;
  size_t at = 0;
  bool initial = false;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.find("! (cyclic)") != std::string::npos) line[4] = '2';
    else if (line.find("! (trace)") != std::string::npos)
      line = "          0   1  100  1.00e-12  1.00e-20 1.100 0.500   0 ! (trace)";
    else if (line.find("! (cvode)") != std::string::npos)
      line = "          0   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)";
    else if (line.rfind("     0        0       0     1.00e-01", 0) == 0 && cvode)
      line[5] = '2';
    else if (line.rfind(" Jan15 08:00:00", 0) == 0)
      line = " Jan15 00:00:00  Jan15 00:00:00  Jan16 00:00:00  00:01:00 01:00:00 01:00:00";
    else if (line == "0 ! kinetic reactions:")
      line = "1 ! kinetic reactions:\n1 2 Stiff\nG1 to G2\n G2 G1 0.01\n G1 G1 -0.01";
    else if (line.find("! initial zone concentrations:") != std::string::npos)
      initial = true;
    else if (initial && line == "-999")
      initial = false;
    else if (initial) {
      size_t p = line.find(" 0.0");
      if (p != std::string::npos) line.replace(p, 4, " 1e-4");
    } else if (line.size() > 24 && line.compare(4, 16, "  3   0   0   0 ") == 0)
      line[18] = '1';   // the zone's reaction (k#)
    out += line;
    out += '\n';
  }
  return out;
}

bool runChild(const std::string &project, RunResult *r) {
  return bench_run_child(
      project, r, [](RunResult *) {},
      [](RunResult *out) {
        out->solveSeconds = runPhaseSeconds[RUN_PHASE_SOLVE];
        out->steps = runStats.timeSteps;
        out->rhsEvals = cvodeRunStats.rhsEvals;
        out->setups = cvodeRunStats.steps > 0 ? cvodeRunStats.setups : runStats.solveMft;
      });
}

void BM_TransportDay(benchmark::State &state) {
  int zones = (int)state.range(0);
  bool cvode = state.range(1) != 0;
  int levels = zones <= 100 ? 2 : 10;
  const char *dir = getenv("TMPDIR");
  std::string stem = std::string(dir && *dir ? dir : "/tmp") + "/nv-bench-cvode-" + std::to_string(getpid());
  std::string project = stem + ".prj";
  BuildingPlan plan{levels, zones / levels, 1, 0, 0};
  plan.species = 2;
  char *buf = nullptr;
  size_t size = 0;
  FILE *mem = open_memstream(&buf, &size);
  if (!mem || gen_building(mem, plan) < 0) {
    state.SkipWithError("cannot generate the project");
    return;
  }
  fclose(mem);
  std::string text = transportProject(std::string(buf, size), cvode);
  free(buf);
  FILE *f = fopen(project.c_str(), "w");
  if (!f || fwrite(text.data(), 1, text.size(), f) != text.size()) {
    if (f) fclose(f);
    state.SkipWithError("cannot write the project file");
    return;
  }
  fclose(f);
  RunResult last = {};
  for (auto _ : state) {
    RunResult r;
    if (!runChild(project, &r)) {
      state.SkipWithError("the engine run failed (see the run log beside the project)");
      return;
    }
    state.SetIterationTime(r.solveSeconds);
    last = r;
  }
  state.counters["steps"] = (double)last.steps;
  state.counters["rhs_evals"] = (double)last.rhsEvals;
  state.counters["setups"] = (double)last.setups;
  state.SetLabel(cvode ? "CVODE-BDF" : "trapezoidal 60 s");
  for (const char *ext : {".prj", ".sim", ".xlog", ".rst", ".csm"}) remove((stem + ext).c_str());
}

BENCHMARK(BM_TransportDay)
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
