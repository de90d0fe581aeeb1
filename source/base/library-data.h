// library-data: the library side of the Data and Library Manager: one name-sorted list per
// data type and the exposure limits, all carved from the pool "mblock", the library file's
// path, name, description and kind, and its flags. Owns the data type table (names, library
// kinds, the project list of each type); reading and writing files is library-file's.
#ifndef NORVEL_LIBRARY_DATA_H
#define NORVEL_LIBRARY_DATA_H

#include <cstdint>

#include "heap.h"
#include "named-record.h"
#include "prj-types.h"

/* Data types of the manager, in the order of their names. */
enum LibraryDataType {
  LIB_SPECIES = 1, LIB_WEEK_SCHEDULES, LIB_WIND_PROFILES, LIB_AIRFLOW_ELEMENTS,
  LIB_DUCT_ELEMENTS, LIB_SOURCE_ELEMENTS, LIB_FILTER_ELEMENTS, LIB_REACTIONS,
  LIB_DAY_SCHEDULES, LIB_OCCUPANCY_SCHEDULES, LIB_SUPER_ELEMENTS,
  LIB_TYPE_COUNT = 11
};

/* Library file kinds ("LB0" .. "LB5"). */
enum LibraryKind {
  LIBK_CONTAMINANTS = 0, LIBK_SCHEDULES, LIBK_WIND_PROFILES, LIBK_AIRFLOW_ELEMENTS,
  LIBK_DUCT_ELEMENTS, LIBK_CONTROLS, LIBK_COUNT = 6
};

/* A point of an exposure limit ("pvd"). */
struct ExposureLimitPoint {
  ExposureLimitPoint *next;
  int32_t time;            // s of day
  float value;
};

/* An exposure limit of a contaminant library ("xlm"): read and written back, never made. */
struct ExposureLimit {
  NamedRecord head;        // name at most 15 characters, description at most 71
  Species *spcs;           // a species of the same library
  ExposureLimitPoint *points;
};

enum { LIB_PATHLEN = 260, LIB_NAMELEN = 256, LIB_DESCLEN = 72, LIB_DESC_EDIT = 70,
       LIB_POOL_BLOCK = 32000 };

struct LibrarySide {
  NamedList lists[LIB_TYPE_COUNT + 1];   // by data type; [0] and occupancy schedules unused
  NamedList limits;                      // exposure limits, by name
  BlockPool *pool;                       // "mblock"
  char path[LIB_PATHLEN];                // the file, empty when the library has none
  char name[LIB_NAMELEN];                // the file name shown
  char desc[LIB_DESCLEN];
  int kind;
  int enabled, loaded, changed;
  char remembered[LIBK_COUNT][LIB_PATHLEN];   // per kind: the file last opened or saved
};
extern LibrarySide Library;

/* The name of a data type ("Species" .. "Control Super Elements"), null outside 1..11. */
const char *LibraryDataTypeName(int type);
/* The library kind of a data type, -1 outside 1..11. */
int LibraryKindOfType(int type);
/* The sorted list of a data type on the library side, null for occupancy schedules and
 * outside 1..11. */
NamedList *LibraryList(int type);
/* The sorted list of a data type in the open project, null outside 1..11. */
NamedList *ProjectList(int type);
/* The pool a side's records are carved from: the project's "block" or the library's. */
BlockPool **SidePool(int toProject);
/* The list of a data type on one side. */
NamedList *SideList(int type, int project);

/* Frees every library record (the whole "mblock" pool) and empties the library lists;
 * path, name, description, kind, flags and the remembered paths stay. */
void FreeLibraryData(void);
/* A new, empty "mblock" pool (after FreeLibraryData). */
void NewLibraryPool(void);
int AskLibraryQuestion(const char *text);

#endif
