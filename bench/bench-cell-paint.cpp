// bench-cell-paint: one full repaint of a full-HD sketchpad view (1920 x 1080 pixels) by
// the portable painter, at cell sizes 1 and 8: background fill, every cell's background
// and its wall, Sketch, duct and control glyphs, as the sketchpad redraws the whole view
// on every paint. The sketch is a block of rooms with coloured zones, paths, notes, ducts
// with segment icons and junctions, a control link, a selection and a drawing trace.
#include <benchmark/benchmark.h>

#include <vector>

#include "cell-paint.h"
#include "sketch-glyphs.h"

namespace {

struct BenchCell {
  uint8_t wall, sketch, duct, link, scolor, selected;
  int16_t zone;  // 0 none, else 1..ZONES
  int number;
};

enum { ROOM_W = 12, ROOM_H = 9, ZONES = 64 };

struct BenchView {
  int rows, columns;
  std::vector<BenchCell> cells;
  int16_t zoneColor[ZONES + 1];
};

BenchView makeView(int rows, int columns, const SketchPalette &pal) {
  BenchView v;
  v.rows = rows;
  v.columns = columns;
  v.cells.assign((size_t)rows * columns, BenchCell{0, 0, 0, 0, (uint8_t)pal.slot[PAL_BACKGROUND], 0, 0, 0});
  for (int z = 0; z <= ZONES; z++) v.zoneColor[z] = (int16_t)(z % 7 == 0 ? -1 : 40 + z);  // some without colour
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < columns; c++) {
      BenchCell &k = v.cells[(size_t)r * columns + c];
      int wr = r % ROOM_H == 0, wc = c % ROOM_W == 0;
      int room = (r / ROOM_H * 7 + c / ROOM_W) % ZONES + 1;
      if (wr && wc) k.wall = 22;
      else if (wr) k.wall = 11;
      else if (wc) k.wall = 12;
      else k.zone = (int16_t)room;
      int ir = r % ROOM_H, ic = c % ROOM_W;
      if (ir == 4 && ic == 6) k.sketch = 5, k.number = room;              // zone icon
      if (wr && ic == 6) k.sketch = 23, k.number = room;                  // path in a wall
      if (ir == 2 && ic == 2 && room % 3 == 0) k.sketch = 42, k.number = 1;  // note
      if (ir == 6 && !wc && (r / ROOM_H) % 2 == 0) {                       // a duct run
        k.duct = ic == 3 ? 155 : ic == 9 ? 158 : 145;
        k.number = room;
      }
      if (ir == 3 && ic >= 2 && ic <= 9 && room % 4 == 0) k.link = ic == 9 ? 178 : 170;  // control link
      if (r > rows / 4 && r < rows / 3 && c > columns / 5 && c < columns / 4) k.selected = 1;
      if (r == rows / 2 && c > columns / 2 && c < columns / 2 + 40) k.scolor = (uint8_t)pal.slot[PAL_DRAW_LINE];
    }
  return v;
}

void paintView(PixelBuffer &buf, const BenchView &v, int size, const SketchPalette &pal, const SketchColorFlags &flags) {
  fillPixels(buf, 0, 0, buf.width, buf.height, colorPixel(pal.slot[PAL_BACKGROUND]));
  CellBackgroundView view = {1, 0, 0, 0};
  const uint32_t foreground = colorPixel(pal.slot[PAL_FOREGROUND]), controls = colorPixel(pal.slot[PAL_CONTROLS]);
  for (int r = 0; r < v.rows; r++)
    for (int c = 0; c < v.columns; c++) {
      const BenchCell &k = v.cells[(size_t)r * v.columns + c];
      int x = c * size, y = r * size;
      CellBackgroundFacts facts = {k.scolor, k.selected, k.zone > 0, v.zoneColor[k.zone], 0, -1};
      fPaintCellBackground(buf, x, y, size, cellBackground(facts, view, pal));
      if (k.sketch) {
        IconColorFacts item = {k.sketch, k.sketch == 42 ? 0x8000 : k.sketch == 5 ? 0x20 : 0x40, k.number, 0, 0, 0, 0, 3};
        fDrawIconGlyph(k.sketch, colorPixel(sketchIconColor(item, flags, pal)), buf, x, y, size);
      } else if (k.wall) {
        fDrawIconGlyph(k.wall, foreground, buf, x, y, size);
      }
      if (k.duct) {
        IconColorFacts item = {k.duct, 0x100, k.number, 0, 0, 0, 0, (int)v.zoneColor[k.number % ZONES]};
        fDrawIconGlyph(k.duct, colorPixel(ductIconColor(item, flags, pal)), buf, x, y, size);
      }
      if (k.link) fDrawIconGlyph(k.link, controls, buf, x, y, size);
    }
}

void BM_paint_full_hd_view(benchmark::State &state) {
  const int size = (int)state.range(0);
  const int columns = 1920 / size, rows = 1080 / size;
  const SketchPalette pal = defaultSketchPalette();
  SketchColorFlags flags = {};
  flags.colorPaths = flags.colorNotes = flags.colorDucts = 1;
  BenchView v = makeView(rows, columns, pal);
  // The paint's bitmap: one pixel more than the visible cells each way.
  int w = size * columns + 1, h = size * rows + 1;
  std::vector<uint32_t> pixels((size_t)w * h);
  PixelBuffer buf{pixels.data(), w, h, w};
  for (auto _ : state) {
    paintView(buf, v, size, pal, flags);
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = (double)rows * columns;
}
BENCHMARK(BM_paint_full_hd_view)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
