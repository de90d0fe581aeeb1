// CUTILS: name-sorted lists of library-type records and the name rules. Order is plain
// byte-wise (unsigned) comparison of the names, case-sensitive; a record goes after the
// records of the same name already in the list, so equal names keep their arrival order.
#include "CUTILS.h"

#include <cstdio>
#include <cstring>

#include "editor-services.h"
#include "error-trap.h"
#include "show-message.h"

/* Names are NUL-terminated within NAMELEN bytes; the bound keeps a damaged record from
 * taking the comparison past its name. strncmp compares as unsigned char. */
static int nameOrder(const char *a, const char *b) { return strncmp(a, b, NAMELEN); }

/* Links r by walking from the first record: before the first record whose name sorts
 * strictly after r's, else at the end. Keeps last current. */
static void linkFromFirst(NamedList *list, NamedRecord *r) {
  r->next = nullptr;
  if (!list->first) {
    list->first = list->last = r;
    return;
  }
  if (nameOrder(r->name, list->first->name) < 0) {
    r->next = list->first;
    list->first = r;
    return;
  }
  NamedRecord *p = list->first;
  while (p->next && nameOrder(p->next->name, r->name) <= 0) p = p->next;
  r->next = p->next;
  p->next = r;
  if (!r->next) list->last = r;
}

void LinkElementSorted(NamedList *list, NamedRecord *r) {
  r->next = nullptr;
  // Sections are written in name order, so most records belong after the last one.
  if (list->last && nameOrder(r->name, list->last->name) > 0) {
    list->last->next = r;
    list->last = r;
    return;
  }
  linkFromFirst(list, r);
}

/* Unlinks r from the list; 0 when done, 1 (after the FATAL report) when r is not in it. */
static int unlinkRecord(NamedList *list, NamedRecord *r) {
  NamedRecord *prev = nullptr;
  NamedRecord *p = list->first;
  while (p && p != r) {
    prev = p;
    p = p->next;
  }
  if (!p) {
    char name[NAMELEN];
    memcpy(name, r->name, NAMELEN);
    name[NAMELEN - 1] = '\0';
    errorReport(FATAL, __FILE__, __LINE__, "Failed to delete ", name, "");
    return 1;
  }
  if (prev)
    prev->next = r->next;
  else
    list->first = r->next;
  if (list->last == r) list->last = prev;
  r->next = nullptr;
  return 0;
}

/* The list fields of the head must be present in every record copied. */
static int checkRecordSize(size_t size) {
  if (size >= offsetof(NamedRecord, name) + NAMELEN) return 0;
  errorReport(FATAL, __FILE__, __LINE__, "Record too small for a name-sorted list", "");
  return 1;
}

/* Copies a record over dst and makes sure its name ends inside its field. */
static void copyRecord(NamedRecord *dst, const void *source, size_t size) {
  memmove(dst, source, size);
  dst->name[NAMELEN - 1] = '\0';
}

NamedRecord *InsertElement(NamedList *list, const void *source, size_t size, BlockPool **pool) {
  if (checkRecordSize(size)) return nullptr;
  NamedRecord *r = list->freeList;
  if (r)
    list->freeList = r->next;
  else
    r = static_cast<NamedRecord *>(blk_alc(pool, size, "elmt"));
  copyRecord(r, source, size);
  linkFromFirst(list, r);
  ProjectModified = 1;
  return r;
}

int ReplaceElement(NamedList *list, NamedRecord *record, const void *source, size_t size) {
  if (checkRecordSize(size)) return 0;
  const NamedRecord *src = static_cast<const NamedRecord *>(source);
  ProjectModified = 1;
  if (nameOrder(src->name, record->name) == 0) {
    // Same place in the list: the copy must not take the source's link with it.
    NamedRecord *next = record->next;
    copyRecord(record, source, size);
    record->next = next;
    return 0;
  }
  if (unlinkRecord(list, record)) return 0;
  copyRecord(record, source, size);
  linkFromFirst(list, record);
  return 1;
}

void DeleteElement(NamedList *list, NamedRecord *record) {
  if (unlinkRecord(list, record)) return;
  record->next = list->freeList;
  list->freeList = record;
}

NamedRecord *LookupElement(NamedRecord *first, const char *name) {
  if (!name) return nullptr;
  for (NamedRecord *p = first; p; p = p->next)
    if (nameOrder(p->name, name) == 0) return p;
  return nullptr;
}

NamedRecord *FindElement(NamedRecord *first, const char *name) {
  if (!name || name[0] == ' ') return nullptr;
  NamedRecord *r = LookupElement(first, name);
  if (!r) ShowMessage(WARNING, "Name not found: ", name, "");
  return r;
}

/* Characters that split a token in a project file; a name holding one would be read
 * back as two. */
static int isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

static int refuse(const char *why) {
  ShowMessage(WARNING, why, "");
  return 1;
}

/* The character rules and the length limit, in the order the user is told about them. */
static int refusedName(const char *name, int maxLength) {
  if (!name || !name[0]) return refuse("Empty name not permitted");
  size_t n = strlen(name);
  for (size_t i = 0; i < n; i++)
    if (isBlank(name[i])) return refuse("Blanks not permitted in name");
  if (strchr(name, ','))
    return refuse("Commas not permitted in name");
  if (strchr(name, '!'))
    return refuse("Exclamation points not permitted in name");
  // A token beginning with "*" ends the data of a project file: such a name would cut
  // the project short when it is read back.
  if (name[0] == '*')
    return refuse("Asterisk not permitted at start of name");
  if (n > (size_t)maxLength) {
    char limit[16];
    snprintf(limit, sizeof limit, "%d", maxLength);
    ShowMessage(WARNING, "Name is longer than ", limit, " characters", "");
    return 1;
  }
  return 0;
}

int CheckElementName(NamedRecord *first, const char *newName, const char *currentName) {
  if (refusedName(newName, NAMELEN - 1)) return 1;
  if (currentName && strcmp(newName, currentName) == 0) return 0;
  if (LookupElement(first, newName)) {
    ShowMessage(WARNING, "May not use existing name", "");
    return 1;
  }
  return 0;
}

int CheckName(const char *name, int bufferSize) {
  return refusedName(name, bufferSize > 0 ? bufferSize - 1 : 0);
}
