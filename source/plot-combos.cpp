// plot-combos: the level and zone combos of the chart control dialogs.
#include "plot-combos.h"

#include <cstring>

#include "prj-read.h"

namespace {
// Fills a combo from the levels or from one level's zones and selects the named entry, else the
// first. Levels without an icon of kind 5 or 6 are left out.
bool hasZoneIcon(const Level *l) {
  for (const SketchIcon *i = l->icons; i; i = i->next)
    if (i->kind == 5 || i->kind == 6) return true;
  return false;
}
}  // namespace

Level *PlotLevelCombo(FieldHandle combo, const char *levelName) {
  listReset(combo);
  int n = 0, pick = 0;
  Level *found = nullptr;
  for (Level *l = LevFirst; l; l = l->next) {
    if (!hasZoneIcon(l)) continue;
    listAdd(combo, l->name);
    // pick counts listed entries, not levels: with the first level skipped, a match on the second
    // gives 0.
    if (!found && levelName && strcmp(l->name, levelName) == 0) found = l, pick = n;
    n++;
  }
  if (n) listSelect(combo, pick);
  // Null without a match, even when entry 0 was selected; PlotZoneCombo falls back to its first
  // zone instead.
  return found;
}

Zone *PlotZoneCombo(FieldHandle combo, const char *zoneName, const Level *level) {
  listReset(combo);
  Zone *found = nullptr, *first = nullptr;
  int n = 0, pick = 0;
  for (int i = 1; i <= ZnLst.count && i <= ZnLst.vec.hi; i++) {
    Zone *z = ZnLst.vec[i];
    if (!z || z->level != level) continue;
    listAdd(combo, z->name);
    if (!first) first = z;
    if (!found && zoneName && strcmp(z->name, zoneName) == 0) found = z, pick = n;
    n++;
  }
  if (n) listSelect(combo, pick);
  return found ? found : first;
}
