// CUTILS: the editor's name-sorted lists of library-type records and the name rules.
// Owns list order (unsigned byte order, equal names in arrival order), the free lists and
// the name checks; the record layouts belong to the readers, the message box to the shell.
#ifndef NORVEL_CUTILS_H
#define NORVEL_CUTILS_H

#include <cstddef>
#include <cstdint>

#include "heap.h"
#include "named-record.h"

/* Links a record just read from a file into its list without copying it. A file written in
 * name order costs constant time per record (appended after the remembered last record). */
void LinkElementSorted(NamedList *list, NamedRecord *record);

/* Copies size bytes of source (a whole record with its head) into a record taken from the
 * list's free list, or carved from pool with tag "elmt", links it in name order and sets
 * ProjectModified (editor-services). Returns the new record. */
NamedRecord *InsertElement(NamedList *list, const void *source, size_t size, BlockPool **pool);

/* Overwrites record with source (size bytes); a renamed record moves to its new place.
 * The record keeps its own place-in-list link whatever source holds. Sets ProjectModified.
 * Returns 0 when the name is unchanged, 1 when it changed. A record not in the list is
 * FATAL "Failed to delete " with its name. */
int ReplaceElement(NamedList *list, NamedRecord *record, const void *source, size_t size);

/* Unlinks record and pushes it onto the list's free list for InsertElement to reuse.
 * A record not in the list is FATAL "Failed to delete " with its name. */
void DeleteElement(NamedList *list, NamedRecord *record);

/* Exact (case-sensitive) name search from first; null when absent, no message. */
NamedRecord *LookupElement(NamedRecord *first, const char *name);

/* As LookupElement, but a name beginning with a blank gives null at once, and a missing
 * name shows the WARNING "Name not found: " with the name. */
NamedRecord *FindElement(NamedRecord *first, const char *name);

/* Name rules for a record name (at most NAMELEN - 1 characters) plus uniqueness in the list
 * starting at first; currentName (may be null) is the record's own name, which it may keep.
 * Returns 0 accepted, 1 refused (after a WARNING box saying why). */
int CheckElementName(NamedRecord *first, const char *newName, const char *currentName);

/* Character rules only, for a name held in a buffer of bufferSize bytes (so at most
 * bufferSize - 1 characters). Returns 0 accepted, 1 refused (after a WARNING box). */
int CheckName(const char *name, int bufferSize);

#endif
