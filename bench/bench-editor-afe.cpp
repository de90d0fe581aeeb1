// bench-editor-afe: the icon push of an airflow element to the paths that use it, on a
// generated building of 10,000 rooms on 100 levels (gen-building) whose wall cracks all use
// one element: every path gets an icon on its level (the generated file has none), the
// sketchpad holds the middle level and the one below it, and each iteration switches the
// element between the small and the large opening. Counters: paths changed per push.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "afe-kinds.h"
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "gen-building.h"
#include "levels.h"
#include "prj-read.h"
#include "sketch-grid.h"

namespace {

namespace fs = std::filesystem;

void BM_UpdatePathIcons(benchmark::State &state) {
  const std::string dir = (fs::temp_directory_path() / "nv-bench-afe").string();
  fs::create_directories(dir);
  const std::string path = dir + "/building.prj";
  FILE *f = fopen(path.c_str(), "w");
  gen_building(f, BuildingPlan{100, (int)state.range(0) / 100, 0, 0, 0});
  fclose(f);
  UserDataDrive[0] = '\0';
  snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
  editor_core_hooks_install();
  InstallItemRows();
  if (readPrjFile(path.c_str())) state.SkipWithError("read failed");
  // One icon per path on its level, in rows of 60 cells.
  std::vector<SketchIcon> icons((size_t)PthLst.count + 1);
  std::vector<int> placed(1000, 0);
  FlowElement *crack = nullptr;
  int uses = 0;
  for (int i = 1; i <= PthLst.count; i++) {
    FlowPath *p = PthLst.vec[i];
    if (!p || !p->level) continue;
    int &n = placed[(size_t)p->level->nr];
    SketchIcon &ic = icons[(size_t)i];
    ic.row = (int16_t)(1 + n / 60), ic.col = (int16_t)(1 + n % 60), ic.kind = 23, ic.nr = i;
    ic.next = p->level->icons;
    p->level->icons = &ic;
    n++;
    if (strcmp(p->elem->head.name, "WallCrack") == 0) crack = p->elem, uses++;
  }
  SketchView.rows = 58, SketchView.cols = 66;
  AllocSketchArrays();
  Level *mid = LevFirst;
  for (int k = 0; k < 50 && mid->next; k++) mid = mid->next;
  Levels.current = mid;
  LoadLevelCells(mid, SET_CURRENT);
  LoadLevelCells(mid->prev, SET_BELOW);
  for (auto _ : state) {
    crack->icon = crack->icon == 25 ? 23 : 25;
    benchmark::DoNotOptimize(UpdatePathIcons(crack));
  }
  state.counters["paths"] = uses;
  FreeSketchArrays();
  for (Level *l = LevFirst; l; l = l->next) l->icons = nullptr;
  Levels.current = nullptr;
  resetPrjData();
  fs::remove_all(dir);
}

BENCHMARK(BM_UpdatePathIcons)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
