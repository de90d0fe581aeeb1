// find-dialog: the Find tool's rules: its ten kinds, its program-wide state (which outlives
// the dialog), the searches by name and of undefined icons, the step through the icons
// found, and the names and number range a kind offers. The dialog 255 itself is the
// window side's (find-dialog-win32); the locating of one item is find-item's.
#ifndef NORVEL_FIND_DIALOG_H
#define NORVEL_FIND_DIALOG_H

#include <cstdint>

#include "find-item.h"

enum { FIND_KIND_COUNT = 10, FIND_BY_NUMBER = 1223, FIND_BY_NAME = 1224 };
extern const char FindKindNames[FIND_KIND_COUNT][16];

struct FindStateT {
  int kind;            // Find kind index
  int method;          // FIND_BY_NUMBER or FIND_BY_NAME
  int32_t number;      // item number to find
  int32_t count;       // records of the kind: the number's upper limit
  int searchNeeded;    // set by every change of kind, method, number or name
  FoundItem *current;  // the item shown last; null before the first step
};
extern FindStateT FindState;

/* Prepends the icons of every item of the kind whose name (note text for annotations)
 * contains text, case-sensitive; an empty text is in every name. Kinds without names find
 * nothing. */
void FindByName(int kind, const char *text);
/* Prepends every undefined icon of every level (current level from its cells). */
void FindUndefinedIcons(void);

/* Records of the kind (the list count); 0 for Undefined. */
int32_t FindKindCount(int kind);
/* 1 for the kinds found by name (AHS, Control Node, Zone, Annotation). */
int FindKindHasNames(int kind);
/* Calls add for each name the name combo offers for the kind, in list order (control
 * node names and note texts equal to "<none>" left out). */
void FindKindItemNames(int kind, void (*add)(const char *name, void *ctx), void *ctx);

/* The "Find" click after the checks: searches when a search is needed (nameText is the
 * name combo's text for By Name), then steps: the item to show, null when nothing was
 * found (current is then null). */
FoundItem *FindStep(const char *nameText);
/* The next item after current (the head after the last), stored as current. */
FoundItem *NextFoundItem(void);

/* Drops the Find list and current. With reinit set, the open dialog rebuilds its lists
 * (windowEvents.findReinit). */
void ResetFindDialog(int reinit);
/* The open dialog's name list and number range refilled for the kind it shows
 * (windowEvents.findFillNames). */
void FillFindNames(void);

#endif
