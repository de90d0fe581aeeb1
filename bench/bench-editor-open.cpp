// bench-editor-open: opening the largest sketch a project file allows, 7,300 x 7,300 cells
// (53.29 M), as the editor's Open does: the file read and checked, the sixteen cell arrays
// made for its size, its bottom level made current (LoadLevelCells of both sets); and
// LoadLevelCells of that level on its own, as every level change runs it. The project is
// generated here: one level, a block of 40 x 30 walled rooms. Counters:
// peak resident memory of the process (MB) and the cell arrays' bytes per cell.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "levels.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "bench-walls.h"

namespace {

namespace fs = std::filesystem;

enum { SIZE = 7300, ROOMS_DOWN = 40, ROOMS_ACROSS = 30, ROOM_H = 9, ROOM_W = 12 };

double peakMB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (double)u.ru_maxrss / 1024.0;  // kB on Linux
}

/* The walls of a block of rooms from cell (2, 2): corners and tees; the lines between them
 * are derived on load. */
void addRooms(Level *level) {
  SketchIcon *last = nullptr;
  const int bottom = 2 + ROOMS_DOWN * ROOM_H, right = 2 + ROOMS_ACROSS * ROOM_W;
  for (int i = 0; i <= ROOMS_DOWN; i++)
    for (int j = 0; j <= ROOMS_ACROSS; j++) {
      const int r = 2 + i * ROOM_H, c = 2 + j * ROOM_W;
      const int up = i > 0, down = r < bottom, lt = j > 0, rt = c < right;
      const int kind = wallJoinKind(up, down, lt, rt);
      SketchIcon *ic = NewLevelIcon(last);
      if (!last) level->icons = ic;
      last = ic;
      ic->kind = (uint8_t)kind;
      ic->row = (int16_t)r;
      ic->col = (int16_t)c;
      level->ni++;
    }
}

/* The project file, written once by the editor's writer into a folder of its own (also
 * the user data folder). */
struct Largest {
  std::string dir, path;
  Largest() {
    dir = (fs::temp_directory_path() / "nv-bench-open").string();
    fs::create_directories(dir);
    path = dir + "/largest.prj";
    UserDataDrive[0] = '\0';
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
    editor_core_hooks_install();
    InstallItemRows();
    ProgramConfigDefaults(&progConfig);
    // Written from a small sketch: only the run control's size says 7,300.
    SketchView.rows = SketchView.cols = 58;
    AllocSketchArrays();
    InitProjectDefaults();
    ResetProject();
    addRooms(Levels.current);
    PrjRunControl.rows = PrjRunControl.cols = SIZE;
    if (SaveProject(path.c_str())) fprintf(stderr, "bench-editor-open: the project was not written\n");
    FreeProjectData();
    FreeSketchArrays();
  }
  ~Largest() { fs::remove_all(dir); }
};

void BM_OpenLargestSketch(benchmark::State &state) {
  Largest p;
  for (auto _ : state) {
    state.PauseTiming();
    SketchView.rows = SketchView.cols = 58;  // the project open before: a new one
    AllocSketchArrays();
    InitProjectDefaults();
    ResetProject();
    state.ResumeTiming();
    if (OpenProjectFile(p.path.c_str()) != 1) state.SkipWithError("open failed");
    state.PauseTiming();
    FreeProjectData();
    FreeSketchArrays();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peakMB();
  state.counters["cells_M"] = (double)SIZE * SIZE / 1e6;
}
BENCHMARK(BM_OpenLargestSketch)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadLevelCellsLargest(benchmark::State &state) {
  Largest p;
  SketchView.rows = SketchView.cols = 58;
  AllocSketchArrays();
  InitProjectDefaults();
  if (ReadProjectFile(p.path.c_str()) != 1) state.SkipWithError("read failed");
  for (auto _ : state) {
    LoadLevelCells(LevFirst, SET_CURRENT);
    benchmark::ClobberMemory();
  }
  state.counters["peak_MB"] = peakMB();
  state.counters["array_bytes_per_cell"] = 10 + 6 * 4;  // ten byte arrays, six 32-bit ones
  FreeProjectData();
  FreeSketchArrays();
}
BENCHMARK(BM_LoadLevelCellsLargest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
