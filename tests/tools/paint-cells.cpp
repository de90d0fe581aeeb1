// paint-cells: paints a cell list of tests/tools/sketch-expected.py with the sketch
// painter and writes the pixels as a PNG, so the script can check the painter against a
// drawing made without it. With --project it reads a project as the editor's Open does and
// paints its bottom level whole, as the sketchpad does at cell size 8 with the default
// configuration and the named colour switches on (zones, ducts, paths, notes; "-" none):
//   paint-cells cells.txt out.png
//   paint-cells --project in.prj VIEW out.png
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cell-paint.h"
#include "editor-commands.h"
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "png-write.h"
#include "program-config.h"
#include "project-life.h"
#include "sketch-glyphs.h"
#include "sketch-grid.h"
#include "sketch-paint.h"
#include "tool-folder.h"

// Turns a colour field of the cell list into a palette index. The names stand in slot order
// because k indexes both the name table and pal.slot, so the two must be kept in step. A word that
// matches no name is read as a decimal index, so "5" gives 5.
static int colorWord(const char *w) {
  static const char *names[PALETTE_COLORS] = {"foreground", "background", "controls", "undefined",
                                              "drawline", "sublevel", "flowresults", "ducts",
                                              "pressureresults", "errors", "highlightback", "highlightfore"};
  SketchPalette pal = defaultSketchPalette();
  for (int k = 0; k < PALETTE_COLORS; k++)
    if (!strcmp(w, names[k])) return pal.slot[k];
  return atoi(w);
}

static int writePng(const char *path, const std::vector<uint32_t> &px, int w, int h) {
  std::vector<uint8_t> rgb((size_t)w * h * 3);
  // Each pixel holds red in bits 16 to 23, green in 8 to 15 and blue in the low byte: 0x112233
  // becomes the bytes 11 22 33. The top byte is dropped.
  for (size_t i = 0; i < px.size(); i++) {
    rgb[3 * i] = (uint8_t)(px[i] >> 16);
    rgb[3 * i + 1] = (uint8_t)(px[i] >> 8);
    rgb[3 * i + 2] = (uint8_t)px[i];
  }
  return pngWrite(path, w, h, rgb.data()) ? 1 : 0;
}

static int paintProject(const char *project, const char *view, const char *out) {
  ToolFolder folder("nv-paint-");
  if (!folder.useAsUserData()) return 1;
  editor_core_hooks_install();
  InstallItemRows();
  ProgramConfigDefaults(&progConfig);
  // The flags come from the defaults first, and the four colour switches are then overridden; in
  // the other order the configuration could undo them. VIEW is searched for substrings, so
  // "zones,paths" turns on two switches and "-" none.
  ViewFlagsFromConfig();
  viewFlags.colorZones = strstr(view, "zones") != nullptr;
  viewFlags.colorDucts = strstr(view, "ducts") != nullptr;
  viewFlags.colorPaths = strstr(view, "paths") != nullptr;
  viewFlags.colorNotes = strstr(view, "notes") != nullptr;
  AllocSketchArrays();
  if (!ReadProjectFile(project)) return 1;
  // A reference, so the settings land in the global view before CurrentSketchFrame is called
  // without arguments. Rows and columns are taken after the read, when the project's own size is
  // known.
  SketchViewT &v = SketchView;
  v.cellSize = 8;
  v.topRow = v.leftCol = 0;
  v.visRows = v.rows;
  v.visCols = v.cols;
  v.cursorRow = v.cursorCol = 1;
  const SketchFrame f = CurrentSketchFrame();
  int w, h;
  SketchBitmapSize(f, &w, &h);
  std::vector<uint32_t> px((size_t)w * h);
  PixelBuffer buf{px.data(), w, h, w};
  const SketchLook look = CurrentSketchLook();
  SketchPaintBackground(buf, look);
  SketchPaintLayers(buf, look, f);
  int status = writePng(out, px, w, h);
  FreeProjectData();
  FreeSketchArrays();
  return status;
}

int main(int argc, char **argv) {
  if (argc == 5 && !strcmp(argv[1], "--project")) return paintProject(argv[2], argv[3], argv[4]);
  if (argc != 3) {
    fprintf(stderr, "usage: paint-cells cells.txt out.png | --project in.prj VIEW out.png\n");
    return 2;
  }
  FILE *f = fopen(argv[1], "r");
  if (!f) {
    fprintf(stderr, "%s: cannot open\n", argv[1]);
    return 2;
  }
  struct Cell { int row, col, glyph, ink, fill, half; };
  std::vector<Cell> cells;
  int size = 0, rows = 0, cols = 0;
  char line[256];
  while (fgets(line, sizeof line, f)) {
    // Cuts the line at "!", so the rest of it is a remark. The 31-character limits below leave
    // room for each word's terminator.
    if (char *bang = strchr(line, '!')) *bang = 0;
    char w[6][32];
    int n = sscanf(line, "%31s %31s %31s %31s %31s %31s", w[0], w[1], w[2], w[3], w[4], w[5]);
    if (n == 2 && !strcmp(w[0], "size")) size = atoi(w[1]);
    // Skips blank, short and "size" lines; a cell needs five words, and without a sixth its half
    // colour is -1, meaning none.
    if (n < 5) continue;
    Cell c = {atoi(w[0]), atoi(w[1]), atoi(w[2]), colorWord(w[3]), colorWord(w[4]), n == 6 ? colorWord(w[5]) : -1};
    cells.push_back(c);
    // The drawing grows to the highest index plus one: a cell in column 4 makes 5 columns, 40
    // pixels wide at size 8.
    if (c.row + 1 > rows) rows = c.row + 1;
    if (c.col + 1 > cols) cols = c.col + 1;
  }
  fclose(f);
  if (size < 1 || cells.empty()) return 2;
  int w = cols * size, h = rows * size;
  std::vector<uint32_t> px((size_t)w * h);
  PixelBuffer buf{px.data(), w, h, w};
  const SketchPalette pal = defaultSketchPalette();
  fillPixels(buf, 0, 0, w, h, colorPixel(pal.slot[PAL_BACKGROUND]));
  // Cells are painted in file order, each background before its glyph, which it would otherwise
  // cover.
  for (const Cell &c : cells) {
    CellBackground bg = {c.fill, c.half, c.fill != pal.slot[PAL_BACKGROUND] || c.half >= 0};
    fPaintCellBackground(buf, c.col * size, c.row * size, size, bg);
    fDrawIconGlyph(c.glyph, colorPixel(c.ink), buf, c.col * size, c.row * size, size);
  }
  return writePng(argv[2], px, w, h);
}
