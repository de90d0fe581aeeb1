// exposure-list: the project's occupant exposures (PxLst, "pxlst") with their free chain,
// and defining and editing an occupant at its icon. Every listed exposure owns its
// generation list: a copy added or edited gets items of its own, so two occupants never
// share an item. The "Occupant Exposure Properties" sheet is reached through itemSheets.exposure,
// which the window side installs (exposure-sheet), the tests their own.
#ifndef NORVEL_EXPOSURE_LIST_H
#define NORVEL_EXPOSURE_LIST_H
#include <cstdint>

struct Exposure;
struct OccGeneration;
struct ItemAt;

/* Empties the free chain (the records went with the project pool). */
void InitExposureList(void);
/* A copy of rec as number count + 1 with its own generation list and its own zeroed
 * exposure values, in a record from the free chain or the project pool (the vector grown
 * by 512 slots when the count reaches its end). Returns the number. */
int32_t AddExposure(const Exposure *rec);
/* Record n onto the free chain, its slot emptied and its sensors unbound. */
void FreeExposure(int32_t n);
/* A copy of a generation list, items ("ocg_dat") from the project pool. */
OccGeneration *CopyGenerationList(const OccGeneration *first);

/* The item table's define and edit of an occupant icon (131): 1 when stored. A new occupant
 * has multiplier 1 and the default colour. The edit runs the sheet on a copy holding its
 * own generation list: OK replaces the occupant's list with it, Cancel drops it. */
int NewExposure(void *parent, const ItemAt &at);
int EditExposure(void *parent, const ItemAt &at);

#endif
