// bench-editor-ducts: duct lines on the largest sketch and long networks. A straight drag
// across a 7,300 x 7,300 level (EndDuctDraw's two passes over every cell) and the deletion
// of a line on it (RemoveMarkedDucts' pass); deleting one network of 100,000 segments in a
// serpentine over a 2,004 x 404 level; and colouring what one fan serves along a chain of
// 100,000 segments.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "duct-color.h"
#include "duct-draw.h"
#include "ducts.h"
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "levels.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "sketch-services.h"

namespace {

// Each benchmark starts here with a one-level project. The old data and cell arrays are released
// before SketchView takes the new size, and the size is set before AllocSketchArrays makes the new
// arrays. The prompt hook answers 1 to every question, so a deletion that asks for confirmation
// runs without a user.
void freshProject(int rows, int cols) {
  FreeProjectData();
  FreeSketchArrays();
  SketchView.rows = rows;
  SketchView.cols = cols;
  AllocSketchArrays();
  InitProjectDefaults();
  InsertBlankLevel(nullptr, 0.0f);
  sketchPort = SketchPort{};
  prompts.ask = [](int, const char *) { return 1; };
}

void BM_DrawAndDeleteOnLargestSketch(benchmark::State &state) {
  freshProject(7300, 7300);
  const int row = 3650;
  for (auto _ : state) {
    // The drag is painted anew in each pass, within the timed part: 53.29 million colour bytes go
    // back to background, then columns 2 to 7296 of the middle row are marked as drawn.
    memset(SketchGrid.scolors.data, PAL_BACKGROUND, SketchGrid.cells);
    for (int c = 2; c <= 7296; c++) SketchGrid.scolors(row, c) = PAL_DRAW_LINE;
    if (EndDuctDraw() != 0) state.SkipWithError("drag refused");
    // Column 100 lies on the line just drawn, so the deletion starts from one of its cells.
    SetCursorCell(row, 100);
    if (DeleteDuctIcon(0) != 0) state.SkipWithError("deletion refused");
  }
  state.counters["cells"] = (double)SketchGrid.cells;
}

/* A serpentine: rows 2, 4, ... of pieces joined at alternate ends, one segment per row. */
void BM_DeleteNetwork100k(benchmark::State &state) {
  long segments = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Deleting uses up the network, so it is rebuilt for each pass while the clock is stopped.
    freshProject(2004, 404);
    CellSet &s = SketchGrid.cur;
    segments = 0;
    for (int r = 2; r <= 2000; r += 2) {
      for (int c = 2; c <= 400; c++) s.ducts(r, c) = IK_DUCT_LINE_H;
      // Row 2 turns down at column 400, row 4 at column 2, and so on; row 2000 is the last and
      // gets no turn.
      const int turn = (r / 2) % 2 ? 400 : 2;
      if (r < 2000) s.ducts(r + 1, turn) = IK_DUCT_LINE_V;
      // Each of the 1,000 rows holds 100 segments of four path cells: k = 0 covers columns 3 to 6,
      // while k = 99 starts at 399 and is cut to two cells by the limit of 400.
      for (int k = 0; k < 100; k++) {
        DuctSegment d;
        DefaultDuctSegment(&d, IK_DUCT_LINE_H);
        const int32_t n = AddDuct(&d);
        for (int c = 3 + 4 * k; c < 3 + 4 * k + 4 && c <= 400; c++) s.paths(r, c) = n;
        segments++;
      }
    }
    SetCursorCell(2, 10);
    state.ResumeTiming();
    DeleteDuctNetwork();
  }
  state.counters["segments"] = (double)segments;
}

void BM_ColorChain100k(benchmark::State &state) {
  freshProject(58, 66);
  const int n = 100000;
  // Numbering starts at 1, so element 0 stays unused. Segment i joins junctions i and i + 1, which
  // takes n + 1 junctions. The lists and segments point into these vectors, so neither may be
  // resized after this.
  std::vector<Junction> js((size_t)n + 2);
  std::vector<DuctSegment> ds((size_t)n + 1);
  FlowElement fan{}, plain{};
  AfeData fanData{}, plainData{};
  fan.kind = AFE_DCT_CMF, fan.data = &fanData;
  plain.kind = AFE_DCT_DWC, plain.data = &plainData;
  JctLst.vec = alc_v<Junction *>(1, n + 1, "JctLst");
  DctLst.vec = alc_v<DuctSegment *>(1, n, "DctLst");
  JctLst.count = n + 1, DctLst.count = n;
  for (int i = 1; i <= n + 1; i++) {
    js[(size_t)i].nr = i, js[(size_t)i].icon = i == 1 || i == n + 1 ? 162 : 158;
    JctLst.vec[i] = &js[(size_t)i];
  }
  for (int i = 1; i <= n; i++) {
    ds[(size_t)i].nr = i, ds[(size_t)i].from = &js[(size_t)i], ds[(size_t)i].to = &js[(size_t)i + 1];
    // Only segment 1 carries the fan, and the colouring below is started from it.
    ds[(size_t)i].elem = i == 1 ? &fan : &plain;
    DctLst.vec[i] = &ds[(size_t)i];
  }
  FanDuctEntry e{0, 0, Levels.current, &ds[1]};
  for (auto _ : state) SetDuctSystemColors(e, 1, 1);
  state.counters["segments"] = n;
  // Only the pointer arrays are released, since the items belong to the local vectors. The zero
  // counts keep a later FreeProjectData from walking to items that are gone.
  JctLst.vec = free_v(JctLst.vec, "JctLst");
  DctLst.vec = free_v(DctLst.vec, "DctLst");
  JctLst.count = DctLst.count = 0;
}

}  // namespace

BENCHMARK(BM_DrawAndDeleteOnLargestSketch)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DeleteNetwork100k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ColorChain100k)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  editor_core_hooks_install();
  InstallItemRows();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The benchmarks leave their last project in place, so it is released here.
  FreeProjectData();
  FreeSketchArrays();
  return 0;
}
