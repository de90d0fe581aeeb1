// library-items: what the Data and Library Manager does to the items of each data type:
// copying an item to the other side (the project's lists and pool "block", or the library's
// and "mblock") with the items it refers to, comparing two items, and counting the
// references that keep an item from being deleted. One row per data type in LibraryItemTable.
#ifndef NORVEL_LIBRARY_ITEMS_H
#define NORVEL_LIBRARY_ITEMS_H

#include "library-data.h"
#include "prj-afe.h"
#include "prj-types.h"

/* Direction bits of a copy: to the project (else to the library), and reuse (an item of the
 * same name on the target side is returned as it is). */
enum { COPY_TO_PROJECT = 1, COPY_REUSE = 2 };

/* Copies: the item on the target side (found by name and overwritten in place, keeping its
 * list link and count, or inserted in name order). */
Species *CopySpecies(const Species *s, int direction);
DaySchedule *CopyDaySchedule(const DaySchedule *d, int direction);
WeekSchedule *CopyWeekSchedule(const WeekSchedule *w, int direction);
WindProfile *CopyWindProfile(const WindProfile *w, int direction);
FlowElement *CopyAirflowElement(const FlowElement *e, int direction);
FlowElement *CopyDuctElement(const FlowElement *e, int direction);
SourceSinkElement *CopySourceElement(const SourceSinkElement *e, int direction);
FilterElement *CopyFilterElement(const FilterElement *e, int direction);
KineticReaction *CopyReaction(const KineticReaction *r, int direction);
ControlSuperElement *CopySuperElement(const ControlSuperElement *se, int direction);

/* Comparisons: 1 when the two items differ (reals by ValuesDiffer), else 0. */
int SpeciesDiffer(const Species *a, const Species *b);
int DaySchedulesDiffer(const DaySchedule *a, const DaySchedule *b);
int WeekSchedulesDiffer(const WeekSchedule *a, const WeekSchedule *b);
int WindProfilesDiffer(const WindProfile *a, const WindProfile *b);
int AirflowElementsDiffer(const FlowElement *a, const FlowElement *b);
int DuctElementsDiffer(const FlowElement *a, const FlowElement *b);
int DuctShapesDiffer(const DuctTrailer *a, const DuctTrailer *b);
int SourceElementsDiffer(const SourceSinkElement *a, const SourceSinkElement *b);
int FilterElementsDiffer(const FilterElement *a, const FilterElement *b);
int ReactionsDiffer(const KineticReaction *a, const KineticReaction *b);
int SuperElementsDiffer(const ControlSuperElement *a, const ControlSuperElement *b);
int ControlNodesDiffer(const ControlNode *a, const ControlNode *b, int flags);

/* The copy and comparison of a data type on plain record heads (the manager's callbacks);
 * null for occupancy schedules and outside 1..11. */
struct LibraryItemOps {
  NamedRecord *(*copy)(const NamedRecord *item, int direction);
  int (*differ)(const NamedRecord *a, const NamedRecord *b);
};
extern const LibraryItemOps LibraryItemTable[LIB_TYPE_COUNT + 1];

/* Reference counts of one data type: the project side (1..11; above 11 FATAL "Invalid data
 * type: "), the library side (species, airflow, source/sink and filter elements, day
 * schedules; other types nothing). Each sets the counts of its items to 0 first. */
void CountReferences(int type);
void CountLibraryReferences(int type);

#endif
