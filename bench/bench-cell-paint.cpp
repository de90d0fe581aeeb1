// bench-cell-paint: the sketchpad painter as the sketchpad window runs it, and the load of
// a large level into the cell arrays.
// - One paint of a full-HD view (1920 x 1080 pixels) at cell sizes 1 and 8: background
//   fill, then every visible cell's background and the glyphs of its layers from the cell
//   arrays and the item records, the cursor cell, origin and scale bar, as the sketchpad
//   redraws the whole view on every paint. The level is a block of rooms with coloured
//   zones, paths, notes, ducts with segment icons and junctions, a selection and a trace.
// - LoadLevelCells of a level on a 7,300 x 7,300 grid (the largest the project file
//   allows): clearing the arrays, the icons, wall pieces, zone fills and duct lines.
#include <benchmark/benchmark.h>

#include <vector>

#include "editor-services.h"
#include "heap.h"
#include "levels.h"
#include "prj-read.h"
#include "program-config.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "bench-walls.h"
#include "sketch-paint.h"

namespace {

enum { ROOM_W = 12, ROOM_H = 9 };

struct LevelBuilder {
  Level level{};
  SketchIcon *last = nullptr;
  void add(int kind, int row, int col, int nr) {
    SketchIcon *ic = NewLevelIcon(last);
    if (!last) level.icons = ic;
    last = ic;
    ic->kind = (uint8_t)kind;
    ic->row = (int16_t)row;
    ic->col = (int16_t)col;
    ic->nr = nr;
    level.ni++;
  }
};

template <class T> void makeList(PrjList<T> &list, int n, const char *tag) {
  list.vec = alc_v<T *>(1, n, tag);
  for (int i = 1; i <= n; i++) {
    T *rec = static_cast<T *>(blk_alc(&PrjPool, sizeof(T), tag));
    *rec = T{};
    list.vec[i] = rec;
  }
  list.count = n;
}

/* A block of roomsDown x roomsAcross rooms from cell (top, left): walls, a zone icon in
 * every room, a path in every top wall, a note in every third room, a duct with a segment
 * icon and a junction in every second row of rooms. Zones, paths, ducts and junctions are
 * numbered per room, notes 1. */
void buildRooms(LevelBuilder &b, int top, int left, int roomsDown, int roomsAcross) {
  const int bottom = top + roomsDown * ROOM_H, right = left + roomsAcross * ROOM_W;
  // Corners and tees; the wall lines between them are derived on load.
  for (int i = 0; i <= roomsDown; i++)
    for (int j = 0; j <= roomsAcross; j++) {
      int r = top + i * ROOM_H, c = left + j * ROOM_W;
      int up = i > 0, down = r < bottom, lt = j > 0, rt = c < right;
      int kind = wallJoinKind(up, down, lt, rt);
      b.add(kind, r, c, 0);
    }
  int room = 0;
  for (int i = 0; i < roomsDown; i++)
    for (int j = 0; j < roomsAcross; j++) {
      room++;
      int r = top + i * ROOM_H, c = left + j * ROOM_W;
      b.add(IK_ZONE, r + 4, c + 6, room);
      b.add(IK_PATH, r, c + 6, room);
      if (room % 3 == 0) b.add(IK_NOTE, r + 2, c + 2, 1);
      if (i % 2 == 0) {
        b.add(163, r + 6, c + 2, room);
        b.add(IK_DUCT_H, r + 6, c + 3, room);
        b.add(IK_SEGMENT_RIGHT, r + 6, c + 5, room);
        b.add(160, r + 6, c + 9, room);
      }
    }
}

struct Project {
  explicit Project(int rows, int cols, int roomsDown, int roomsAcross) {
    ProgramConfigDefaults(&progConfig);
    SketchView.rows = rows;
    SketchView.cols = cols;
    AllocSketchArrays();
    PrjPool = blk_new(1 << 20, "block");
    int rooms = roomsDown * roomsAcross;
    makeList(ZnLst, rooms, "ZnLst");
    makeList(PthLst, rooms, "PthLst");
    makeList(DctLst, rooms, "DctLst");
    makeList(JctLst, rooms, "JctLst");
    makeList(NtLst, 1, "NtLst");
    for (int i = 1; i <= rooms; i++) {
      ZnLst.vec[i]->clr = (int16_t)(i % 7 == 0 ? -1 : 40 + i % 90);  // some without colour
      PthLst.vec[i]->clr = 2;
      DctLst.vec[i]->clr = (int16_t)(i % 5 == 0 ? 500 : 20);  // some past the table
    }
    NtLst.vec[1]->clr = 5;
    buildRooms(builder, 2, 2, roomsDown, roomsAcross);
  }
  ~Project() {
    FreeSketchArrays();
    resetPrjData();
  }
  LevelBuilder builder;
};

void BM_paint_full_hd_view(benchmark::State &state) {
  const int size = (int)state.range(0);
  const int columns = 1920 / size, rows = 1080 / size;
  // The grid a little larger than the view; rooms fill the view.
  Project p(rows + 10, columns + 10, (rows - 4) / ROOM_H, (columns - 4) / ROOM_W);
  LoadLevelCells(&p.builder.level, SET_CURRENT);
  for (int r = rows / 4; r < rows / 3; r++)
    for (int c = columns / 5; c < columns / 4; c++) SketchGrid.sselect(r, c) = 1;
  for (int c = columns / 2; c < columns / 2 + 40 && c < columns; c++) SketchGrid.scolors(rows / 2, c) = PAL_DRAW_LINE;
  SketchLook look = CurrentSketchLook();
  look.colorZones = 1;
  look.colors.colorPaths = look.colors.colorNotes = look.colors.colorDucts = 1;
  SketchFrame f = {size, 0, 0, rows, columns, rows / 2, columns / 2, 0, 1, rows - 3, 2, 5, 1};
  int w, h;
  SketchBitmapSize(f, &w, &h);
  std::vector<uint32_t> pixels((size_t)w * h);
  PixelBuffer buf{pixels.data(), w, h, w};
  for (auto _ : state) {
    SketchPaintBackground(buf, look);
    SketchPaintLayers(buf, look, f);
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = (double)rows * columns;
}
BENCHMARK(BM_paint_full_hd_view)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

/* A 7,300 x 7,300 grid holding a block of 40 x 30 rooms (some 8,000 icons). */
void BM_load_level_7300(benchmark::State &state) {
  Project p(7300, 7300, 40, 30);
  for (auto _ : state) {
    LoadLevelCells(&p.builder.level, SET_CURRENT);
    benchmark::ClobberMemory();
  }
  state.counters["icons"] = (double)p.builder.level.ni;
}
BENCHMARK(BM_load_level_7300)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
