// find-replace: the Find & Replace tool's rules: its twelve kinds, the list of found
// records (SearchList, which the duct balance import also fills), the properties of each
// kind as one table (find test, replacement, numeric value with its unit kind and limits,
// value list), the search (fresh, on the current level, or refining the list), Replace All
// (which first checks each listed record is still its list's record of that number), the
// property panel's text and SetFilterElement. Dialog 254 is the window side's.
#ifndef NORVEL_FIND_REPLACE_H
#define NORVEL_FIND_REPLACE_H

#include <cstddef>
#include <cstdint>

#include "prj-types.h"

enum FrKind {
  FR_AHS, FR_AHS_RETURN, FR_AHS_SUPPLY, FR_PATH, FR_CONTROL, FR_JUNCTION, FR_DUCT, FR_OCCUPANT, FR_SOURCE,
  FR_TERMINAL, FR_ZONE, FR_NOTE, FR_KINDS
};
extern const char FrKindNames[FR_KINDS][16];
enum FrCompare { FR_RANGE = 1, FR_AT_MOST = 2, FR_AT_LEAST = 3 };

/* The found records, newest first as added. */
struct SearchNode {
  SearchNode *next;
  void *rec;
};
extern SearchNode *SearchList;
/* Frees every node; returns null. */
SearchNode *FreeSearchList(void);
/* Prepends a node for the record. */
void AddSearchItem(void *rec);
int SearchListLength(void);
/* The listed record's item number. */
int32_t FrRecordNumber(int kind, const void *rec);
/* Record nr of the kind's list, null when its slot is empty or beyond the list. */
void *FrRecordOf(int kind, int32_t nr);
/* 1 when a record of the kind is left in its list after the kind's exclusions. */
int FrKindHasItems(int kind);
/* Unlinks and frees the first node whose record has the number; 1 when one went. */
int RemoveListedItem(int kind, int32_t nr);
/* "This airflow path is no longer in the project." and its siblings. */
const char *FrMissingWarning(int kind);

struct FrProperty;
/* The kind's choice (numeric 0) or numeric (1) properties offered for finding (side 0) or
 * replacing (side 1), in table order; count through FrPropertyCount. */
int FrPropertyCount(int kind, int numeric, int side);
const FrProperty *FrPropertyAt(int kind, int numeric, int side, int i);
/* The property of that name (either side), null when the kind has none. */
const FrProperty *FrPropertyNamed(int kind, const char *name);
const char *FrPropertyName(const FrProperty *p);
int FrPropertyUnitKind(const FrProperty *p);
/* Limits of a numeric property's fields (SI; -999 none). */
float FrPropertyLower(const FrProperty *p);
float FrPropertyUpper(const FrProperty *p);
/* 1 for the colour property (the swatch gives its value). */
int FrPropertyIsColour(const FrProperty *p);
/* The value list of a choice property for the side, entry by entry. */
void FrPropertyValues(const FrProperty *p, int side, void (*add)(const char *text, void *ctx), void *ctx);

struct FrCriteria {
  const FrProperty *choice;  // null: no choice criterion
  const char *text;
  int16_t colour;            // the find colour (-1 default)
  const FrProperty *numeric; // null: no range criterion
  float low, high;           // SI
  int comparison;
};
/* The record exists, is of the kind and meets the criteria (none: every record). */
int FrRecordMatches(int kind, const void *rec, const FrCriteria &c);
/* Find All: with refine, the listed records that match stay, in reverse order; else a
 * fresh list (current level only: one node per icon of the kind on the current level's
 * cells, row by row). */
void SearchItems(int kind, const FrCriteria &c, int currentLevel, int refine);

struct FrReplacement {
  const FrProperty *choice;  // null: no text replacement
  const char *text;
  int16_t colour;
  const FrProperty *numeric; // null: no numeric replacement
  float value;               // SI
};
/* 0 for Control Node; 1 for the others (Annotation only through its colour). */
int FrReplaceAllowed(int kind);
/* Replace All: a listed record that is no longer its list's record of its number leaves
 * the list with the kind's warning (warn) and is not touched; the others take the
 * replacement (a record that cannot take it keeps its value; warn says so where the rules
 * ask). Returns the records changed. */
int ReplaceItems(int kind, const FrReplacement &r, void (*warn)(const char *text));

/* The property panel of item nr: names, values and units, one line each, each text cut
 * to size. The range property's value is shown in the search unit when given. 0 (texts
 * empty) when no record has the number. */
int FrItemPanel(int kind, int32_t nr, const FrProperty *rangeProperty, int searchUnit, char *names, char *values,
                char *units, size_t size);

/* The filter of an item after choosing the filter element name ("<none>": the filter is
 * freed and null returned; a new filter is added when there is none); its loading list
 * rebuilt: one entry per sub-element of a super filter element, else one. */
Filter *SetFilterElement(Filter *f, const char *name);

#endif
