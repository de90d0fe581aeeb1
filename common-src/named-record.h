// named-record: the common head of every library-type record (species, schedules, wind
// profiles, reactions, filter, source/sink, airflow and duct elements, control super
// elements, air-handling systems, occupancy schedules). The name-sorted list operations
// on these heads belong to the editor; the engine only reads the fields.
#ifndef NORVEL_NAMED_RECORD_H
#define NORVEL_NAMED_RECORD_H

#include <cstdint>

enum { NAMELEN = 16, DESCLEN = 72, CSE_DESCLEN = 4096 };

struct NamedRecord {
  NamedRecord *next;      // next record in name order, null at the end
  int32_t nr;             // record number (position in the section's index vector)
  int32_t used;           // use count
  char name[NAMELEN];     // at most 15 characters
  char desc[DESCLEN];     // at most 71 characters (control super elements keep a longer one of their own)
};

/* A name-sorted list: first and last record, and the records removed from it.
 * Invariants: first and last are null together; last is the record whose next is null;
 * records on freeList (chained through the same next field) are in no list and hold stale
 * data until InsertElement takes one again. An all-zero NamedList is an empty list. */
struct NamedList {
  NamedRecord *first;
  NamedRecord *last;
  NamedRecord *freeList;
};

#endif
