// bench-editor-ctrl: the control layer on large drawings, built in memory. Loading a level
// of 100 links of 200 cells (20,000 link cells, 200 defined nodes) into the cell arrays,
// which rewires every link (LinkAllCtrlIcons); and deleting one control network of about
// 10,000 nodes spread over three levels, the rows joined through phantoms (every question
// answered yes).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "ctrl-draw.h"
#include "ctrl-links.h"
#include "ctrl-nodes.h"
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "levels.h"
#include "prj-read.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "sketch-port.h"

namespace {

struct Icons {
  Level *level;
  SketchIcon *last = nullptr;
  explicit Icons(Level *l) : level(l) {
    for (last = l->icons; last && last->next;) last = last->next;
  }
  void add(int kind, int row, int col, int32_t nr) {
    SketchIcon *ic = NewLevelIcon(last);
    if (!last) level->icons = ic;
    ic->kind = (uint8_t)kind;
    ic->row = (int16_t)row;
    ic->col = (int16_t)col;
    ic->nr = nr;
    last = ic;
  }
};

int32_t newNode(int kind) {
  ControlNode n = {};
  n.kind = (int16_t)kind;
  n.n = (int16_t)CtrlKindTables[kind].inputs;
  snprintf(n.name, sizeof n.name, "<none>");
  n.data = NewCtrlKindData(kind);
  return AddCtrlNode(&n);
}

/* Level l current without storing the level current before (the bench wrote l's icons). */
void loadLevel(Level *l) {
  Levels.current = l;
  Levels.below = l->prev;
  LoadLevelCells(Levels.below, SET_BELOW);
  LoadLevelCells(l, SET_CURRENT);
}

void freshProject(int rows, int cols, int levels) {
  FreeProjectData();
  FreeSketchArrays();
  SketchView.rows = rows;
  SketchView.cols = cols;
  AllocSketchArrays();
  InitProjectDefaults();
  Level *l = InsertBlankLevel(nullptr, 0.0f);
  for (int i = 1; i < levels; i++) l = InsertBlankLevel(l, 3.0f);
  UseBuildingList();
  sketchPort = SketchPort{};
  prompts.ask = [](int, const char *) { return 1; };
}

/* 100 links along every other row, each from a constant at column 1 to a split at 200. */
void BM_LoadLevelWithLinks(benchmark::State &state) {
  freshProject(204, 204, 1);
  Level *l = LevFirst;
  Icons icons(l);
  for (int k = 0; k < 100; k++) {
    int row = 2 + 2 * k;
    int32_t from = newNode(2), to = newNode(6);
    icons.add(185, row, 1, from);
    icons.add(170, row, 2, from);
    icons.add(178, row, 200, from);
    icons.add(185, row, 201, to);
  }
  loadLevel(l);
  long cells = 0;
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) cells += SketchGrid.cur.links(r, c) != 0;
  for (auto _ : state) LoadLevelCells(l, SET_CURRENT);
  state.counters["link_cells"] = (double)cells;
  state.counters["wired"] = CtLst.vec[2]->pc1 == CtLst.vec[1] ? 1 : 0;
}

/* Chains of nodes three cells apart, 50 rows on each of three levels; each row after the
 * first starts at a phantom of the row before's last node. */
void buildNetwork(long *nodes) {
  freshProject(104, 203, 3);
  int32_t previous = 0;
  long count = 0;
  for (Level *l = LevFirst; l; l = l->next) {
    Icons icons(l);
    for (int k = 0; k < 50; k++) {
      int row = 2 + 2 * k;
      int32_t source = previous;
      if (source) {
        icons.add(186, row, 1, source);
        CtLst.vec[source]->nIcons++;
      } else {
        source = newNode(2);
        icons.add(185, row, 1, source);
        count++;
      }
      for (int c = 1; c + 3 <= 199; c += 3) {
        icons.add(170, row, c + 1, source);
        icons.add(178, row, c + 2, source);
        source = newNode(6);
        icons.add(185, row, c + 3, source);
        count++;
      }
      previous = source;
    }
  }
  loadLevel(LevFirst);
  SketchView.cursorRow = 2;
  SketchView.cursorCol = 1;
  *nodes = count;
}

void BM_DeleteNetworkThreeLevels(benchmark::State &state) {
  long nodes = 0, left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    buildNetwork(&nodes);
    state.ResumeTiming();
    DeleteCtrlNetwork();
    state.PauseTiming();
    left = 0;
    for (int32_t i = 1; i <= CtLst.count; i++) left += CtLst.vec[i] != nullptr;
    state.ResumeTiming();
  }
  state.counters["nodes"] = (double)nodes;
  state.counters["left"] = (double)left;
}

BENCHMARK(BM_LoadLevelWithLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteNetworkThreeLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
  editor_core_hooks_install();
  InstallItemRows();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
