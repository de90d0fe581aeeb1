// cell-colors: which ColorTable entry each kind of sketch cell is drawn in, as far as the
// choice depends on the item's facts and the view flags only (the cell model hands these
// in). Every colour an item record stores goes through itemColor, so a stored value that
// names no entry of the table (a project file may hold any 16-bit number) counts as "no
// colour of its own" and never indexes past the table.
#ifndef NORVEL_CELL_COLORS_H
#define NORVEL_CELL_COLORS_H
#include <cstdint>

#include "color-table.h"
#include "program-config.h"

/* The stored colour when it names an entry of ColorTable (0..139), else fallback. Every
 * item colour (zones, paths, AHS, notes, exposures, sources, junctions, ducts) and every
 * palette entry is looked up through this. */
int itemColor(int stored, int fallback);

/* A palette's twelve colours (PaletteSlot order) made safe to index ColorTable: an entry
 * outside the table takes the fixed default palette's entry. */
struct SketchPalette {
  int16_t slot[PALETTE_COLORS];
};
SketchPalette sketchPalette(const int16_t colors[PALETTE_COLORS]);
/* The fixed default palette ("Default", palette 0). */
SketchPalette defaultSketchPalette(void);

/* 32-bit pixel of a DIB section (0x00RRGGBB: blue in the lowest byte) for a ColorTable
 * index; an index outside the table gives the pixel of black. */
inline uint32_t colorPixel(int index) {
  if (!colorIndexValid(index)) return 0;
  const NamedColor &c = ColorTable[index];
  return ((uint32_t)c.red << 16) | ((uint32_t)c.green << 8) | c.blue;
}

/* View flags that choose icon colours (View menu and the highlight commands). */
struct SketchColorFlags {
  int highlightScheduled, highlightValueFile, highlightFiltered, highlightControlled;
  int colorPaths, colorAhs, colorOccupants, colorSources, colorNotes, colorDucts;
};

/* What the painter knows of the item behind one icon. number is the cell's Paths number
 * (below 1: undefined). The four "has" flags feed the highlight tests; valueFile is the
 * item's "cdvf" setting. ownColor is the stored colour (-1 none; any other value outside
 * the table is treated as none). */
struct IconColorFacts {
  int kind, kindFlags, number;
  int hasSchedule, hasControl, valueFile, hasFilter;
  int ownColor;
};

/* Colour of a Sketch-layer icon (zones, paths, notes, AHS, exposures, sources and every
 * other kind but the empty cell). */
int sketchIconColor(const IconColorFacts &item, const SketchColorFlags &flags, const SketchPalette &pal);

/* Colour of a duct-layer icon: junctions and terminals (158-164), duct pieces and segment
 * icons, for the segment numbered in the cell (item.number); a crossing (151) asks once for
 * each of its two ducts. */
int ductIconColor(const IconColorFacts &item, const SketchColorFlags &flags, const SketchPalette &pal);

/* Colour of a control-layer icon: controls colour with a control number, else undefined. */
int controlIconColor(int controlNumber, const SketchPalette &pal);

#endif
