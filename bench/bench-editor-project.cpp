// bench-editor-project: the editor's read and write of generated buildings of 1,000 and
// 10,000 zones (gen-building: rooms on a grid per storey, doors, wall cracks, a shaft): the
// core reader with the editor's lists, the writer of every section into a file, and the
// whole save through "PROJECT.TMP" and the copy to the target. Counters: file size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "error-trap.h"
#include "gen-building.h"
#include "prj-read.h"
#include "project-writer.h"

namespace {

namespace fs = std::filesystem;

/* A generated project in a folder of its own, which also serves as the user data folder. */
struct Generated {
  std::string dir, path;
  explicit Generated(int zones) {
    dir = (fs::temp_directory_path() / ("nv-bench-prj-" + std::to_string(zones))).string();
    fs::create_directories(dir);
    path = dir + "/building.prj";
    FILE *f = fopen(path.c_str(), "w");
    BuildingPlan plan{zones / 100, 100, 0, 0, 0};
    gen_building(f, plan);
    fclose(f);
    UserDataDrive[0] = '\0';
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
    editor_core_hooks_install();
    InstallItemRows();
  }
  ~Generated() {
    resetPrjData();
    fs::remove_all(dir);
  }
};

void BM_ReadProject(benchmark::State &state) {
  Generated g((int)state.range(0));
  for (auto _ : state) {
    if (readPrjFile(g.path.c_str()) || linkControls()) state.SkipWithError("read failed");
  }
  state.counters["zones"] = ZnLst.count;
  state.counters["paths"] = PthLst.count;
}

void BM_WriteProject(benchmark::State &state) {
  Generated g((int)state.range(0));
  if (readPrjFile(g.path.c_str()) || linkControls()) state.SkipWithError("read failed");
  std::string out = g.dir + "/written.prj";
  for (auto _ : state) {
    FILE *f = fopen(out.c_str(), "w");
    WriteProjectFile(f);
    fclose(f);
  }
  state.counters["file_kB"] = (double)fs::file_size(out) / 1024.0;
}

void BM_SaveProject(benchmark::State &state) {
  Generated g((int)state.range(0));
  if (readPrjFile(g.path.c_str()) || linkControls()) state.SkipWithError("read failed");
  std::string out = g.dir + "/saved.prj";
  for (auto _ : state)
    if (SaveProject(out.c_str())) state.SkipWithError("save failed");
}

BENCHMARK(BM_ReadProject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteProject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
