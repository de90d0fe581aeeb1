// bench-editor-flow-chart: the transient airflow chart's loader over a year of 10-minute
// records (52,561 points a series) for 20 airflow paths of a building of 20 rooms
// (gen-building: 2 levels of 10 rooms): flows two-way and pressure differences, 60
// series, read step by step through the SIM reader. The file is written
// whole by the tests' SIM builder. Counters: file size (MB), points per series, records read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "display-modes.h"
#include "editor-core-hooks.h"
#include "editor-services.h"
#include "flow-chart.h"
#include "gen-building.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-life.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sketch-grid.h"

namespace {

namespace fs = std::filesystem;

struct YearFile {
  std::string dir;
  int64_t bytes = 0;
  bool ok = false;
  YearFile() {
    dir = (fs::temp_directory_path() / "nv-bench-flow-chart").string();
    fs::create_directories(dir);
    const std::string prj = dir + "/flows.prj", sim = dir + "/flows.sim";
    UserDataDrive[0] = '\0';
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
    editor_core_hooks_install();
    ProgramConfigDefaults(&progConfig);
    FILE *f = fopen(prj.c_str(), "w");
    if (!f) return;
    BuildingPlan plan{2, 10, 0, 0, 1};
    gen_building(f, plan);
    fclose(f);
    SketchView.rows = SketchView.cols = 58;
    AllocSketchArrays();
    InitProjectDefaults();
    if (ReadProjectFile(prj.c_str()) != 1) return;
    ok = PthLst.count >= 20 && simbuild::write(sim, simbuild::fromProject(600, 1, 0, 365, 86400, 1, 1, 0));
    bytes = ok ? (int64_t)fs::file_size(sim) : 0;
  }
  ~YearFile() {
    if (SimFileIsOpen()) CloseSimFile();
    FreeProjectData();
    FreeSketchArrays();
    fs::remove_all(dir);
  }
};

void BM_AirflowChartYearOf10MinuteSteps(benchmark::State &state) {
  static YearFile y;
  if (!y.ok || OpenSimFile("flows", 1) != 0) {
    state.SkipWithError("no file");
    return;
  }
  AirflowChartState s;
  for (int n = 1; n <= 20; n++) AirflowDlgInsert(&s, PthLst.vec[n]->simPath, n, "p" + std::to_string(n));
  s.fromDay = 1;
  s.toDay = 365;
  s.plotFlows = s.plotDp = s.twoWay = 1;
  s.flowTitle = "Flow Rate [kg/s]";
  s.dpTitle = "Pressure Difference [Pa]";
  AirflowChartData data;
  for (auto _ : state) {
    if (LoadAirflowChartData(s, &data) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(data.flows.y.data());
  }
  state.counters["file_MB"] = (double)y.bytes / 1e6;
  state.counters["points"] = data.N;
  state.counters["records"] = 20.0 * data.N;
  AirflowDlgClose(&s);
  CloseSimFile();
}
BENCHMARK(BM_AirflowChartYearOf10MinuteSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
