// library-data: the library side's lists, pool and file state, and the data type table.
#include "library-data.h"

#include "ports.h"
#include "prj-read.h"

// Holds the library side's state and maps a data type number to its name, its library kind and its
// list on either side. SideList and SidePool let the same code work on the project or the library,
// chosen by a flag. Library records live in one pool, which is made on first need and released as
// a whole.
LibrarySide Library;

struct LibraryTypeInfo {
  const char *name;
  int kind;
};
// Indexed directly by type number, so the rows must follow the type numbering; row 0 only fills
// the place below the first type. Several types share a kind: rows 1 and 6 both give
// LIBK_CONTAMINANTS.
static const LibraryTypeInfo LibraryTypes[LIB_TYPE_COUNT + 1] = {
    {nullptr, -1},
    {"Species", LIBK_CONTAMINANTS},
    {"Week Schedules", LIBK_SCHEDULES},
    {"Wind Pressure Profiles", LIBK_WIND_PROFILES},
    {"Airflow Elements", LIBK_AIRFLOW_ELEMENTS},
    {"Duct Elements", LIBK_DUCT_ELEMENTS},
    {"Source/Sink Elements", LIBK_CONTAMINANTS},
    {"Filters", LIBK_CONTAMINANTS},
    {"Kinetic Reactions", LIBK_CONTAMINANTS},
    {"Day Schedules", LIBK_SCHEDULES},
    {"Occupancy Schedules", LIBK_CONTAMINANTS},
    {"Control Super Elements", LIBK_CONTROLS},
};

static bool validType(int type) { return type >= 1 && type <= LIB_TYPE_COUNT; }

const char *LibraryDataTypeName(int type) { return validType(type) ? LibraryTypes[type].name : nullptr; }

int LibraryKindOfType(int type) { return validType(type) ? LibraryTypes[type].kind : -1; }

// Occupancy schedules have a name and a project list but no library list, so callers must allow
// for null even with a valid type.
NamedList *LibraryList(int type) {
  if (!validType(type) || type == LIB_OCCUPANCY_SCHEDULES) return nullptr;
  return &Library.lists[type];
}

NamedList *ProjectList(int type) {
  switch (type) {
  case LIB_SPECIES: return &SpcsLst.sorted;
  case LIB_WEEK_SCHEDULES: return &WshLst.sorted;
  case LIB_WIND_PROFILES: return &WpfLst.sorted;
  case LIB_AIRFLOW_ELEMENTS: return &AfeSorted;
  case LIB_DUCT_ELEMENTS: return &DfeSorted;
  case LIB_SOURCE_ELEMENTS: return &CseLst.sorted;
  case LIB_FILTER_ELEMENTS: return &FlteLst.sorted;
  case LIB_REACTIONS: return &KnrLst.sorted;
  case LIB_DAY_SCHEDULES: return &DshLst.sorted;
  case LIB_OCCUPANCY_SCHEDULES: return &OshLst.sorted;
  case LIB_SUPER_ELEMENTS: return &SELst.sorted;
  }
  return nullptr;
}

// Returns the address of the pool pointer, not the pool, after creating the library's pool if
// there is none.
BlockPool **SidePool(int toProject) {
  if (toProject) {
    ProjectPool();
    return &PrjPool;
  }
  if (!Library.pool) NewLibraryPool();
  return &Library.pool;
}

NamedList *SideList(int type, int project) { return project ? ProjectList(type) : LibraryList(type); }

void FreeLibraryData(void) {
  // Every library record, node vector and input array lives in the pool: one free.
  if (Library.pool) Library.pool = blk_free(Library.pool, "mblock");
  // The lists must be reset along with the pool, or they would still point at released records.
  for (NamedList &l : Library.lists) l = NamedList();
  Library.limits = NamedList();
}

void NewLibraryPool(void) {
  if (!Library.pool) Library.pool = blk_new(LIB_POOL_BLOCK, "mblock");
}

int AskLibraryQuestion(const char *text) { return prompts.ask(ASK_YES_NO, text); }
