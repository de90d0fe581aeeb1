// sketch-paint: the sketchpad painter over the cell arrays and the item records.
#include "sketch-paint.h"

#include "UNITS.h"
#include "display-state.h"
#include "draw-tools.h"
#include "levels.h"
#include "prj-read.h"
#include "program-config.h"
#include "sketch-glyphs.h"
#include "sketch-grid.h"
#include "sim-sketch.h"
#include "sketch-icons.h"
#include "wind-pressures.h"

/* ---- Item records behind the icons ---- */

/* Record n of a list, or null when n names none (a number read from a file may be any). */
template <class T> static T *record(const PrjList<T> &list, int32_t n) {
  if (n < 1 || n > list.count || !list.vec || n > list.vec.hi || n < list.vec.lo) return nullptr;
  return list.vec[n];
}

static IconColorFacts noFacts(int kind, int32_t number) {
  IconColorFacts f = {kind, IconKindFlags[kind & 0xFF], number, 0, 0, 0, 0, -1};
  return f;
}

static void pathFacts(IconColorFacts &f, const FlowPath *p) {
  f.hasSchedule = p->sched != nullptr;
  f.hasControl = p->ctrl != nullptr;
  f.valueFile = p->cdvf;
  f.hasFilter = p->filter != nullptr;
  f.ownColor = p->clr;
}

/* What the colour rules need of the item behind a Sketch-layer icon. */
static IconColorFacts sketchFacts(int kind, int32_t n) {
  IconColorFacts f = noFacts(kind, n);
  if (kind == IK_ZONE || kind == IK_PHANTOM) {
    if (const Zone *z = record(ZnLst, n)) {
      f.hasSchedule = z->sched != nullptr;
      f.hasControl = z->ctrl != nullptr;
      f.valueFile = z->cdvf;
    }
  } else if ((kind >= 23 && kind <= 31) || kind == IK_SUPPLY || kind == IK_RETURN) {
    if (const FlowPath *p = record(PthLst, n)) pathFacts(f, p);
  } else if (kind == IK_NOTE) {
    if (const Note *t = record(NtLst, n)) f.ownColor = t->clr;
  } else if (kind == IK_AHS) {
    // The highlight tests look at the AHS's first path (recirculation); the filter test at
    // its first two (recirculation and outdoor air).
    if (const SimpleAhs *a = record(AhsLst, n)) {
      f.ownColor = a->clr;
      const FlowPath *first = record(PthLst, a->pr), *second = record(PthLst, a->ps);
      if (first) {
        f.hasSchedule = first->sched != nullptr;
        f.hasControl = first->ctrl != nullptr;
        f.valueFile = first->cdvf;
      }
      f.hasFilter = (first && first->filter) || (second && second->filter);
    }
  } else if (kind == IK_SOURCE) {
    if (const SourceSink *s = record(CssLst, n)) {
      f.hasSchedule = s->sched != nullptr;
      f.hasControl = s->ctrl != nullptr;
      f.valueFile = s->cdvf;
      f.ownColor = s->clr;
    }
  }
  return f;
}

/* The same for a duct-layer icon: a junction or terminal, or the segment numbered n. */
static IconColorFacts ductFacts(int kind, int32_t n) {
  IconColorFacts f = noFacts(kind, n);
  if (kind >= 158 && kind <= 164) {
    if (const Junction *j = record(JctLst, n)) {
      f.hasSchedule = j->sched != nullptr;
      f.hasControl = j->ctrl != nullptr;
      f.valueFile = j->cdvf;
      f.hasFilter = j->t && j->term.filter != nullptr;
      f.ownColor = j->clr;
    }
  } else if (const DuctSegment *d = record(DctLst, n)) {
    f.hasSchedule = d->sched != nullptr;
    f.hasControl = d->ctrl != nullptr;
    f.valueFile = d->cdvf;
    f.hasFilter = d->filter != nullptr;
    f.ownColor = d->clr;
  }
  return f;
}

static int zoneColorOf(int32_t n, int *color) {
  const Zone *z = record(ZnLst, n);
  if (!z) return 0;
  *color = z->clr;
  return 1;
}

/* ---- Look and frame of a paint ---- */

SketchLook CurrentSketchLook(void) {
  SketchLook l;
  l.pal = sketchPalette(progConfig.colors);
  const ViewFlags &v = viewFlags;
  l.colors.highlightScheduled = v.hlScheduled;
  l.colors.highlightValueFile = v.hlCvfDvf;
  l.colors.highlightFiltered = v.hlFiltered;
  l.colors.highlightControlled = v.hlControlled;
  l.colors.colorPaths = v.colorPaths;
  l.colors.colorAhs = v.colorAhs;
  l.colors.colorOccupants = v.colorOccupants;
  l.colors.colorSources = v.colorSources;
  l.colors.colorNotes = v.colorNotes;
  l.colors.colorDucts = v.colorDucts;
  l.colorZones = v.colorZones;
  l.colorZonesBelow = v.colorZonesBelow;
  l.revealBelow = v.revealBelow;
  l.controlLinks = v.controlLinks;
  l.hasBelow = Levels.below != nullptr;
  return l;
}

int ScaleBarCells(float scaleLengthM, float cellLengthM, int limit) {
  if (!(scaleLengthM > 0) || !(cellLengthM > 0)) return 0;
  double n = (double)scaleLengthM / cellLengthM;
  return n >= limit ? limit : (int)n;
}

SketchFrame CurrentSketchFrame(void) {
  const SketchViewT &v = SketchView;
  SketchFrame f;
  f.size = v.cellSize;
  f.topRow = v.topRow;
  f.leftCol = v.leftCol;
  f.visRows = v.visRows;
  f.visCols = v.visCols;
  f.cursorRow = v.cursorRow;
  f.cursorCol = v.cursorCol;
  f.traceShown = DrawTool.traceShown;
  f.originShown = PrjRunControl.showGeom != 0;
  f.originRow = PrjRunControl.orgRow;
  f.originCol = PrjRunControl.orgCol;
  f.scaleCells = 0;
  if (f.originShown && progConfig.showScale) {
    // The scale length is kept in its own display unit; a unit index the length kind does
    // not have counts as metres rather than raising an error on every paint.
    float len = progConfig.scaleLength;
    int u = progConfig.scaleUnits;
    if (u > 0 && u < UnitCount(UNIT_LENGTH)) len = ConvertUnits(len, 0, UNIT_LENGTH, u);
    f.scaleCells = ScaleBarCells(len, PrjRunControl.scale, v.rows > v.cols ? v.rows : v.cols);
  }
  f.level = Levels.current ? Levels.current->nr : 0;
  return f;
}

/* ---- Cells ---- */

static bool inGrid(int row, int col) {
  const SketchGridT &g = SketchGrid;
  return g.cur.sketch && row >= 0 && col >= 0 && row < g.rows && col < g.cols;
}

/* The colour of the duct segment numbered in cell (row, col): one half of a crossing. */
static int crossingHalfColor(int kind, int row, int col, const SketchLook &look) {
  int32_t n = inGrid(row, col) ? SketchGrid.cur.paths(row, col) : 0;
  return ductIconColor(ductFacts(kind, n), look.colors, look.pal);
}

/* The layers of grid cell (r, c), which lies in the grid, at pixel (x, y). */
static void paintLayers(PixelBuffer &buf, const SketchLook &look, int x, int y, int size, int r, int c) {
  const CellSet &cur = SketchGrid.cur, &below = SketchGrid.below;
  const SketchPalette &pal = look.pal;

  if (look.revealBelow && look.hasBelow) {
    const uint32_t sub = colorPixel(pal.slot[PAL_SUBLEVEL]);
    int k = below.sketch(r, c);
    fDrawIconGlyph(k ? k : below.walls(r, c), sub, buf, x, y, size);
    if (below.ducts(r, c)) fDrawIconGlyph(below.ducts(r, c), sub, buf, x, y, size);
    if (look.controlLinks && below.links(r, c)) fDrawIconGlyph(below.links(r, c), sub, buf, x, y, size);
  }

  const int32_t n = cur.paths(r, c);
  if (int k = cur.sketch(r, c)) {
    fDrawIconGlyph(k, colorPixel(sketchIconColor(sketchFacts(k, n), look.colors, pal)), buf, x, y, size);
  } else if (int w = cur.walls(r, c)) {
    fDrawIconGlyph(w, colorPixel(pal.slot[PAL_FOREGROUND]), buf, x, y, size);
  }

  if (int d = cur.ducts(r, c)) {
    if (d == IK_DUCT_CROSS) {
      // Each duct of a crossing in its own segment's colour: the horizontal one numbered
      // in the cell on the left, the vertical one in the cell above.
      fDrawIconGlyph(IK_DUCT_LINE_H, colorPixel(crossingHalfColor(IK_DUCT_LINE_H, r, c - 1, look)), buf, x, y, size);
      fDrawIconGlyph(IK_DUCT_LINE_V, colorPixel(crossingHalfColor(IK_DUCT_LINE_V, r - 1, c, look)), buf, x, y, size);
    } else {
      fDrawIconGlyph(d, colorPixel(ductIconColor(ductFacts(d, n), look.colors, pal)), buf, x, y, size);
    }
  }

  if (look.controlLinks)
    if (int k = cur.links(r, c)) fDrawIconGlyph(k, colorPixel(controlIconColor(cur.ctrls(r, c), pal)), buf, x, y, size);
}

void PaintCellGlyphs(PixelBuffer &buf, const SketchLook &look, int x, int y, int size, int viewLeft, int viewTop) {
  if (size < 1) return;
  const int r = viewTop + y / size, c = viewLeft + x / size;
  if (inGrid(r, c)) paintLayers(buf, look, x, y, size, r, c);
}

/* The background of grid cell (row, column), which lies in the grid. */
static void paintBackground(PixelBuffer &buf, const SketchLook &look, int x, int y, int size, int row, int column,
                            int trace) {
  const SketchGridT &g = SketchGrid;
  CellBackgroundFacts facts;
  // The cell model keeps palette slots in Scolors; the background rules compare colours.
  int slot = g.scolors(row, column);
  facts.scolor = look.pal.slot[slot < PALETTE_COLORS ? slot : PAL_BACKGROUND];
  facts.selected = g.sselect(row, column) != 0;
  facts.zoneColor = facts.belowZoneColor = -1;
  int32_t z = g.cur.zones(row, column), zb = g.below.zones(row, column);
  facts.hasZone = z > 0 && zoneColorOf(z, &facts.zoneColor);
  facts.hasBelowZone = look.hasBelow && zb > 0 && zoneColorOf(zb, &facts.belowZoneColor);
  CellBackgroundView view = {look.colorZones, look.revealBelow, look.colorZonesBelow, trace};
  CellBackground bg = cellBackground(facts, view, look.pal);
  // The cursor cell is painted over the grid: its background goes down even when it is the
  // plain one, so that the trace drawn there first no longer shows.
  if (trace) bg.draw = 1;
  fPaintCellBackground(buf, x, y, size, bg);
}

void PaintCellBackgroundAt(PixelBuffer &buf, const SketchLook &look, int x, int y, int size, int row, int column,
                           int trace) {
  if (inGrid(row, column)) paintBackground(buf, look, x, y, size, row, column, trace);
}

void PaintGridRange(PixelBuffer &buf, const SketchLook &look, int size, int rows, int columns, int viewTop,
                    int viewLeft) {
  if (size < 1 || !SketchGrid.cur.sketch) return;
  // Only the cells that lie in the grid.
  const int i0 = viewTop < 0 ? -viewTop : 0, j0 = viewLeft < 0 ? -viewLeft : 0;
  const int i1 = rows < SketchGrid.rows - viewTop ? rows : SketchGrid.rows - viewTop;
  const int j1 = columns < SketchGrid.cols - viewLeft ? columns : SketchGrid.cols - viewLeft;
  for (int i = i0; i < i1; i++)
    for (int j = j0; j < j1; j++) {
      int x = j * size, y = i * size;
      paintBackground(buf, look, x, y, size, viewTop + i, viewLeft + j, 0);
      paintLayers(buf, look, x, y, size, viewTop + i, viewLeft + j);
    }
}

void PaintWholeGrid(PixelBuffer &buf, const SketchLook &look, int size) {
  PaintGridRange(buf, look, size, SketchGrid.rows, SketchGrid.cols, 0, 0);
}

/* ---- One paint ---- */

TraceBlit TraceImagePlacement(const TraceImage &image, int viewLeft, int viewTop, int size) {
  TraceBlit b = {0, 0, 0, 0, 0, 0, 0};
  if (!image.loaded || image.width <= 0 || image.height <= 0) return b;
  const int sx = viewLeft * size - image.x;
  const int dw = image.adjust + image.width;
  if (dw - sx <= 0) return b;
  const int sy = viewTop * size - image.y;
  // The image keeps its aspect ratio as its width is adjusted.
  const int dh = (int)((float)image.height / (float)image.width * (float)dw) - sy;
  if (dh <= 0) return b;
  b.draw = 1;
  b.srcX = sx;
  b.srcY = sy;
  b.srcW = image.width - sx;
  b.srcH = image.height - sy;
  b.dstW = dw - sx;
  b.dstH = dh;
  return b;
}

void SketchBitmapSize(const SketchFrame &f, int *width, int *height) {
  *width = f.size * f.visCols + 1;
  *height = f.size * f.visRows + 1;
}

void SketchPaintBackground(PixelBuffer &buf, const SketchLook &look) {
  fillPixels(buf, 0, 0, buf.width, buf.height, colorPixel(look.pal.slot[PAL_BACKGROUND]));
}

static void invertCell(PixelBuffer &buf, int x, int y, int size) {
  for (int j = 0; j < size; j++)
    for (int i = 0; i < size; i++)
      if ((unsigned)(x + i) < (unsigned)buf.width && (unsigned)(y + j) < (unsigned)buf.height)
        pixelRow(buf, y + j)[x + i] ^= 0x00FFFFFFu;
}

void SketchPaintLayers(PixelBuffer &buf, const SketchLook &look, const SketchFrame &f) {
  const int s = f.size;
  if (s < 1) return;
  PaintGridRange(buf, look, s, f.visRows, f.visCols, f.topRow, f.leftCol);

  // The cursor cell again, the trace hidden in it; while a trace is shown it is inverted.
  const int cx = (f.cursorCol - f.leftCol) * s, cy = (f.cursorRow - f.topRow) * s;
  PaintCellBackgroundAt(buf, look, cx, cy, s, f.cursorRow, f.cursorCol, f.traceShown);
  PaintCellGlyphs(buf, look, cx, cy, s, f.leftCol, f.topRow);
  if (f.traceShown) invertCell(buf, cx, cy, s);

  if (f.originShown) {
    const uint32_t ink = colorPixel(look.pal.slot[PAL_UNDEFINED]);
    const int vr = f.originRow - f.topRow, vc = f.originCol - f.leftCol;
    if (vr >= 0 && vr <= f.visRows && vc >= 0 && vc <= f.visCols) fDrawIconGlyph(9, ink, buf, vc * s, vr * s, s);
    for (int k = 1; k <= f.scaleCells; k++) {
      fDrawIconGlyph(IK_DUCT_LINE_V, ink, buf, vc * s, (vr - k) * s, s);
      fDrawIconGlyph(IK_DUCT_LINE_H, ink, buf, (vc + k) * s, vr * s, s);
    }
  }

  if (SketchMode == MODE_WIND)
    DrawWindPressures(buf, WindDrawArea{s, f.topRow, f.leftCol, f.visRows, f.visCols,
                                        colorPixel(look.pal.slot[PAL_PRESSURE_RESULTS])});
  DrawSketchResults(buf, s, f.topRow, f.leftCol, f.visRows, f.visCols, 0);

  int ring[8][2];
  const int n = highlightRingCells(f.level, f.topRow, f.leftCol, ring);
  const uint32_t hi = colorPixel(look.pal.slot[PAL_HIGHLIGHT_BACK]);
  for (int k = 0; k < n; k++) {
    fPaintHighlightCell(buf, ring[k][1], ring[k][0], s, hi);
    PaintCellGlyphs(buf, look, ring[k][1] * s, ring[k][0] * s, s, f.leftCol, f.topRow);
  }
}
