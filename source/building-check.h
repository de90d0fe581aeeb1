// building-check: the check of the drawn building before a save or a run, and the list of
// problems it found (dialog 305).
#ifndef NORVEL_BUILDING_CHECK_H
#define NORVEL_BUILDING_CHECK_H

struct Level;

/* mode 0: renumber the lists densely (every save); mode 1: the full check.
 * Nonzero when the check failed. */
int BuildingCheck(int mode);
/* Adds one problem at a level's cell, once per equal level, row, column and text. */
void AddCheckError(Level *level, int row, int col, const char *text);

#endif
