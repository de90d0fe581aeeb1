// area-delete: deleting walls and icons: the wall run at the cursor, and everything of the
// chosen kinds inside a selected area (box or freehand loop, marked 1 in Sselect) on chosen
// levels. The item deletions go through the item table (sketch-items), each called in its
// silent form, so the area deletion never asks per icon.
#ifndef NORVEL_AREA_DELETE_H
#define NORVEL_AREA_DELETE_H
#include <cstdint>

#include "delete-dialogs.h"

/* The choices of the options dialog (delete-dialogs); they keep their values for the next
 * use. */
extern DeletionOptions deletionOptions;

/* Deletes the wall run through the cursor cell: for a line or corner the whole run between
 * its two ends, for a tee or cross the first of its runs (up, right, down, left) that can
 * go. A run whose removal would leave a dangling wall end is kept. ask 1 asks "Delete the
 * wall indicated?" per run, reports refusals in boxes and refills the zones after a
 * change. Returns 1 when the run it handled last was the one to the left of the cursor
 * cell, else 0 (the area deletion retries such a cell at its end). */
int DeleteWallAtCursor(int ask);
/* Deletes the marked area on every chosen level (levels as above), top level first, and
 * makes the level current at the start current again. Cells left waiting by an earlier
 * DeleteCellIcons are forgotten first (null levels: only that). */
void DeleteSelectedRegion(const int *levels);

/* The parts of the area deletion, for the tests. */
/* Empties the cell (row, col) of the kinds chosen; finalPass 0 queues the cells that must
 * wait (junctions, AHS, duct pieces, linked control nodes, a wall run refused) on the retry
 * list; forceWall deletes a wall run from a line piece too. */
void DeleteCellIcons(int row, int col, int finalPass, int forceWall);
/* Seed fill of the area inside the outline over Sselect from (row, col) with value v,
 * emptying each cell; 1 when a conflict stopped it (the seed marked). */
int FillRegionForDelete(int row, int col, uint8_t v);
/* Cuts walls crossing the outline whose top-left cell is (row, col). */
void CutWallsAtOutline(int row, int col);
/* Cells waiting on the retry list. */
int RetryCount(void);

#endif
