// levels: the building's levels, a list from the bottom (LevFirst) to the top (LevLast) of
// which exactly one is current, its cells in the current arrays and the level below in the
// level-below arrays (sketch-grid). Owns the list and which level is current (insert a
// blank level, up, down, go to), the renumbering and elevations after a change and the
// Level Data list text. Deleting and pasting levels with their items are level-edit's; the
// Level menu commands and dialog 113 are the window side's.
#ifndef NORVEL_LEVELS_H
#define NORVEL_LEVELS_H
#include <cstdint>

struct Level;

struct LevelState {
  Level *current;     // never null while a project is open
  Level *below;       // current->prev
  Level *freeLevels;  // released records, reused first (linked through next)
  Level *copied;      // the level Copy Level chose; null when none
};
extern LevelState Levels;


int LevelCount(void);
/* Forget every level pointer (the records went with the project pool). */
void ForgetLevels(void);

Level *InsertBlankLevel(Level *above, float height);
void SetCurrentLevel(Level *level);
int LevelUp(void);
int LevelDown(void);

/* Numbers 1..n from the bottom, elevations of the levels above the bottom from the level
 * below, the index vector rebuilt. */
void RenumberLevels(void);
/* Numbers the levels from the bottom and rebuilds `LevLst`'s index by number; the count. */
int32_t IndexLevels(void);

/* Level Data list: rows from the top level down, "%3d %15s %9s %9s" with the elevation
 * ("%.1f") and height ("%.2f") in length unit u. Returns the row count. */
int LevelListRow(int row, int unit, char *out, int size);
Level *LevelOfListRow(int row);
int ListRowOfLevel(const Level *level);
/* A level other than self already named name (case-sensitive). */
int LevelNameTaken(const Level *self, const char *name);

/* The status bar's level line: " Level <name>: <number> of <top number>". */
void LevelStatusText(char *out, int size);

#endif
