// levels: the level list and the current level.
#include "levels.h"

#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "CUTILS.h"
#include "check-problems.h"
#include "editor-services.h"
#include "error-trap.h"
#include "placed-lists.h"
#include "ports.h"
#include "prj-read.h"
#include "sketch-grid.h"
#include "sketch-icons.h"

// Keeps the linked list of levels and moves between them, with the cells of the current level and
// the one below it loaded at a time. Before the current cells are overwritten they are stored back
// into their level's icon list; then both cell sets are filled for the new position. After an
// insertion the numbers, elevations and index vector are derived from the links again, and the
// list rows and status text rely on those numbers.
LevelState Levels;

static const float NEW_LEVEL_HEIGHT = 3.0f;  // m

int LevelCount(void) { return LevLst.count; }

void ForgetLevels(void) { Levels = LevelState(); }

static void beep(void) { prompts.beep(); }

static Level *newLevelRecord(void) {
  Level *l = Levels.freeLevels;
  if (l) {
    // The record is unlinked before it is reset below, because the reset also clears next, which
    // holds the rest of the free list.
    Levels.freeLevels = l->next;
  } else {
    ProjectPool();
    l = static_cast<Level *>(blk_alc(&PrjPool, sizeof(Level), "level"));
  }
  *l = Level();
  return l;
}

static void defaultLevelFields(Level *l) {
  l->nr = 1;
  snprintf(l->name, sizeof l->name, "<%d>", LevLst.count);
  l->u[0] = l->u[1] = PrjRunControl.ud;
}

// With above null the new level becomes the bottom one at elevation 0, and height is ignored in
// favour of NEW_LEVEL_HEIGHT.
Level *InsertBlankLevel(Level *above, float height) {
  StoreLevelIcons(Levels.current);
  // Counted before the default name is made, so the third level is named "<3>".
  LevLst.count++;
  Level *l = newLevelRecord();
  if (above) {
    l->refHt = above->refHt + above->delHt;
    l->delHt = height;
    l->prev = above;
    l->next = above->next;
    if (above->next) above->next->prev = l;
    else LevLast = l;
    above->next = l;
  } else {
    l->refHt = 0.0f;
    l->delHt = NEW_LEVEL_HEIGHT;
    l->next = LevFirst;
    if (LevFirst) {
      LevFirst->prev = l;
    } else {
      LevLast = l;
      LevLst.count = 1;
    }
    LevFirst = l;
  }
  defaultLevelFields(l);
  // Levels higher up move with the insertion: 2.5 m put on a level at 3.0 that is 3.0 high starts
  // at 6.0, and the next one moves to 8.5.
  RenumberLevels();  // the index vector follows the list at once
  Levels.current = l;
  Levels.below = l->prev;
  LoadLevelCells(Levels.below, SET_BELOW);
  LoadLevelCells(nullptr, SET_CURRENT);
  return l;
}

void SetCurrentLevel(Level *level) {
  if (Levels.current) StoreLevelIcons(Levels.current);
  Levels.current = level;
  Levels.below = level ? level->prev : nullptr;
  // The below set goes first, since loading the current set looks up its phantom zones there.
  LoadLevelCells(Levels.below, SET_BELOW);
  LoadLevelCells(level, SET_CURRENT);
}

int LevelUp(void) {
  StoreLevelIcons(Levels.current);
  if (!Levels.current || !Levels.current->next) {
    beep();
    return 0;
  }
  CopyCellsToBelow();
  Levels.below = Levels.current;
  Levels.current = Levels.current->next;
  LoadLevelCells(Levels.current, SET_CURRENT);
  return 1;
}

int LevelDown(void) {
  if (!Levels.current || !Levels.current->prev) {
    beep();
    return 0;
  }
  StoreLevelIcons(Levels.current);
  // The below cells were already derived for the level being entered, so they are copied and just
  // the level under it is loaded.
  CopyBelowToCells();
  Levels.current = Levels.current->prev;
  Levels.below = Levels.current->prev;
  LoadLevelCells(Levels.below, SET_BELOW);
  return 1;
}

/* ---- completion ---- */

int32_t IndexLevels(void) {
  int32_t n = 0;
  for (Level *l = LevFirst; l; l = l->next) l->nr = ++n;
  if (LevLst.vec) LevLst.vec = free_v(LevLst.vec, "LevLst");
  LevLst.count = n;
  if (n > 0) {
    LevLst.vec = alc_v<Level *>(1, n, "LevLst");
    for (Level *l = LevFirst; l; l = l->next) LevLst.vec[l->nr] = l;
  }
  return n;
}

void RenumberLevels(void) {
  for (Level *l = LevFirst; l; l = l->next)
    if (l->prev) l->refHt = l->prev->refHt + l->prev->delHt;
  IndexLevels();
}

/* ---- Level Data ---- */

Level *LevelOfListRow(int row) {
  int k = 0;
  for (Level *l = LevLast; l; l = l->prev, k++)
    if (k == row) return l;
  return nullptr;
}

// Inverse of LevelOfListRow while nr and the count are up to date: of 5 levels, number 5 is row 0
// and number 1 is row 4. Null also gives 0.
int ListRowOfLevel(const Level *level) { return level ? LevelCount() - level->nr : 0; }

int LevelListRow(int row, int unit, char *out, int size) {
  Level *l = LevelOfListRow(row);
  if (!l) return 0;
  char elev[32], height[32];
  snprintf(elev, sizeof elev, "%.1f", ConvertUnits(l->refHt, 1, UNIT_LENGTH, unit));
  snprintf(height, sizeof height, "%.2f", ConvertUnits(l->delHt, 1, UNIT_LENGTH, unit));
  snprintf(out, (size_t)size, "%3d %15s %9s %9s", LevelCount() - row, l->name, elev, height);
  return 1;
}

int LevelNameTaken(const Level *self, const char *name) {
  for (Level *l = LevFirst; l; l = l->next)
    if (l != self && strcmp(l->name, name) == 0) return 1;
  return 0;
}

void LevelStatusText(char *out, int size) {
  const Level *l = Levels.current;
  if (!l) {
    out[0] = '\0';
    return;
  }
  snprintf(out, (size_t)size, " Level %s: %d of %d", l->name, (int)l->nr, LevLast ? (int)LevLast->nr : 0);
}
