// cell-colors: the colour rules of sketch icons over the item facts the cell model hands
// in, and the one lookup every stored colour index goes through.
#include "cell-colors.h"

int itemColor(int stored, int fallback) { return colorIndexValid(stored) ? stored : fallback; }

SketchPalette defaultSketchPalette(void) {
  static const SketchPalette fixed = [] {
    ProgramConfig c;
    ProgramConfigDefaults(&c);
    SketchPalette p;
    for (int k = 0; k < PALETTE_COLORS; k++) p.slot[k] = c.palettes[0][k];
    return p;
  }();
  return fixed;
}

SketchPalette sketchPalette(const int16_t colors[PALETTE_COLORS]) {
  const SketchPalette fixed = defaultSketchPalette();
  SketchPalette p;
  for (int k = 0; k < PALETTE_COLORS; k++) p.slot[k] = (int16_t)itemColor(colors[k], fixed.slot[k]);
  return p;
}

/* The highlight tests of the view: an item with a schedule, a control node, a value file
 * or (where filters apply) a filter stands out in the highlight foreground colour. */
static int highlighted(const IconColorFacts &item, const SketchColorFlags &f, int filterApplies) {
  return (f.highlightScheduled && item.hasSchedule) || (f.highlightControlled && item.hasControl) ||
         (f.highlightValueFile && item.valueFile > 0) || (filterApplies && f.highlightFiltered && item.hasFilter);
}

/* How one Sketch kind chooses its colour: which highlight tests apply and which view flag
 * lets the item's own colour show (null: never). */
struct SketchColorRule {
  int highlights, filterApplies;
  int SketchColorFlags::*ownFlag;
};

static const SketchColorRule *sketchRule(int kind) {
  static const SketchColorRule zone = {1, 0, nullptr}, path = {1, 1, &SketchColorFlags::colorPaths},
                               note = {0, 0, &SketchColorFlags::colorNotes},
                               ahs = {1, 1, &SketchColorFlags::colorAhs},
                               occupant = {0, 0, &SketchColorFlags::colorOccupants},
                               source = {1, 0, &SketchColorFlags::colorSources};
  if (kind == 5 || kind == 6) return &zone;
  if (kind >= 23 && kind <= 31) return &path;
  if (kind == 42) return &note;
  if (kind >= 128 && kind <= 130) return &ahs;  // supply and return points, the AHS itself
  if (kind == 131) return &occupant;
  if (kind == 133) return &source;
  return nullptr;
}

int sketchIconColor(const IconColorFacts &item, const SketchColorFlags &flags, const SketchPalette &pal) {
  const SketchColorRule *rule = sketchRule(item.kind);
  if (!rule) {
    // A stored kind (flags above the direction bits) without a record; the ambient (-1) is
    // a defined item although its number is below 1.
    int undefined = item.kindFlags > 31 && item.number < 1 && item.number != -1;
    return pal.slot[undefined ? PAL_UNDEFINED : PAL_FOREGROUND];
  }
  if (item.number < 1) return pal.slot[PAL_UNDEFINED];
  if (rule->highlights && highlighted(item, flags, rule->filterApplies)) return pal.slot[PAL_HIGHLIGHT_FORE];
  if (rule->ownFlag && flags.*(rule->ownFlag)) return itemColor(item.ownColor, pal.slot[PAL_FOREGROUND]);
  return pal.slot[PAL_FOREGROUND];
}

int ductIconColor(const IconColorFacts &item, const SketchColorFlags &flags, const SketchPalette &pal) {
  if (item.number < 1) return pal.slot[PAL_UNDEFINED];
  int k = item.kind;
  int itemRule = (k >= 143 && k <= 151) || (k >= 154 && k <= 164);
  if (!itemRule) return pal.slot[PAL_DUCTS];
  if (highlighted(item, flags, 1)) return pal.slot[PAL_HIGHLIGHT_FORE];
  if (flags.colorDucts) return itemColor(item.ownColor, pal.slot[PAL_DUCTS]);
  return pal.slot[PAL_DUCTS];
}

int controlIconColor(int controlNumber, const SketchPalette &pal) {
  return pal.slot[controlNumber != 0 ? PAL_CONTROLS : PAL_UNDEFINED];
}
