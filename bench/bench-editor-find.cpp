// bench-editor-find: Find & Replace over a generated building of 10,000 zones and about
// 30,000 paths (gen-building): Find All by a numeric range over every path, the same on
// the current level's cells (every path drawn once on a 200 x 200 grid), Replace All of
// the paths' multiplier; and the sketchpad image of a 2,000 x 2,000 grid at cell size 8
// (16,000 pixels square, 512 MB): painted into the bitmap, and written as a BMP file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor-core-hooks.h"
#include "editor-services.h"
#include "find-replace.h"
#include "bench-editor-building.h"
#include "levels.h"
#include "prj-read.h"
#include "sketch-bitmap.h"
#include "sketch-grid.h"

namespace {

namespace fs = std::filesystem;

/* The generated building; what the benchmark made of it goes first. */
struct Building : EditorBuilding {
  Building() : EditorBuilding("nv-bench-find") {}
  ~Building() { FreeSearchList(); }
};

FrCriteria everyPath() {
  return {nullptr, "", -1, FrPropertyNamed(FR_PATH, "Relative Elevation"), -1000.0f, 1000.0f, FR_RANGE};
}

void BM_FindAllFresh(benchmark::State &state) {
  Building b;
  const FrCriteria c = everyPath();
  for (auto _ : state) SearchItems(FR_PATH, c, 0, 0);
  state.counters["paths"] = PthLst.count;
  state.counters["listed"] = SearchListLength();
}

void BM_FindAllCurrentLevel(benchmark::State &state) {
  Building b;
  SketchView.rows = SketchView.cols = 200;
  AllocSketchArrays();
  int32_t nr = 1;
  for (int r = 1; r < 199 && nr <= PthLst.count; r++)
    for (int c = 1; c < 199 && nr <= PthLst.count; c++, nr++) {
      SketchGrid.cur.sketch(r, c) = 23;
      SketchGrid.cur.paths(r, c) = nr;
    }
  const FrCriteria c = everyPath();
  for (auto _ : state) SearchItems(FR_PATH, c, 1, 0);
  state.counters["listed"] = SearchListLength();
  FreeSketchArrays();
}

void BM_ReplaceAll(benchmark::State &state) {
  Building b;
  SearchItems(FR_PATH, everyPath(), 0, 0);
  const FrReplacement r = {nullptr, nullptr, -1, FrPropertyNamed(FR_PATH, "Multiplier"), 2.0f};
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceItems(FR_PATH, r, nullptr));
  state.counters["listed"] = SearchListLength();
}

struct BigGrid {
  BitmapHeader h;
  std::vector<uint8_t> pixels;
  BigGrid() {
    SketchView.rows = SketchView.cols = 2000;
    AllocSketchArrays();
    for (int r = 2; r < 1998; r += 4) SketchGrid.cur.walls(r, 1) = 11;
    SketchBitmapHeader(2000, 2000, 8, 0, &h);
    pixels.resize(BitmapSizesOf(h).image);
  }
  ~BigGrid() {
    FreeSketchArrays();
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
};

void BM_ComposeBitmap(benchmark::State &state) {
  BigGrid g;
  const SketchLook look = CurrentSketchLook();
  for (auto _ : state) ComposeSketchBitmap(look, 8, g.h, g.pixels.data());
  state.counters["MB"] = (double)g.pixels.size() / 1048576.0;
}

void BM_WriteBitmap(benchmark::State &state) {
  BigGrid g;
  std::string path = (fs::temp_directory_path() / "nv-bench-sketch.bmp").string();
  for (auto _ : state)
    if (!WriteDibFile(g.h, nullptr, g.pixels.data(), path.c_str())) state.SkipWithError("write failed");
  state.counters["MB"] = (double)BitmapSizesOf(g.h).file / 1048576.0;
  fs::remove(path);
}

}  // namespace

BENCHMARK(BM_FindAllFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllCurrentLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBitmap)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriteBitmap)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
