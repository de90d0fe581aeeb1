// area-delete: deleting walls and icons: the wall run at the cursor, and everything inside
// a selected area (box or freehand loop) on chosen levels by the deletion options.
#ifndef NORVEL_AREA_DELETE_H
#define NORVEL_AREA_DELETE_H
#include <cstdint>

/* The eleven choices of the "Multiple Icon Deletion Options" dialog (1 chosen); they keep
 * their values for the next use. */
struct DeletionOptions {
  int16_t wall, zone, path, ahsSupply, ahsReturn, simpleAhs, duct, control, sourceSink, occupant, annotation;
};
extern DeletionOptions deletionOptions;

/* Deletes the wall run through the cursor cell; ask 1 asks "Delete the wall indicated?"
 * and reports refusals in boxes. Returns 0 when a run was deleted, 1 otherwise. */
int DeleteWallAtCursor(int ask);
/* The options dialog: fills levels (one entry per level, index level - 1, nonzero chosen)
 * and deletionOptions; 1 on OK. The Windows dialog installs itself; null answers Cancel. */
extern int (*AskDeletionOptions)(int *levels);
/* Deletes the marked area on every chosen level (levels as above), top level first. */
void DeleteSelectedRegion(const int *levels);

#endif
