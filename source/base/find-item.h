// find-item: where on the sketch an item is drawn: the icon (or all icons) that stand for
// item N of a Find kind, on any level. The Find dialog itself is not part of this file.
#ifndef NORVEL_FIND_ITEM_H
#define NORVEL_FIND_ITEM_H

#include <cstdint>

#include "prj-types.h"

/* Find kinds: the index in the Find dialog's kind list. */
enum FindKind {
  FIND_AHS = 0, FIND_PATH = 1, FIND_CONTROL = 2, FIND_JUNCTION = 3, FIND_DUCT = 4,
  FIND_OCCUPANT = 5, FIND_SOURCE = 6, FIND_UNDEFINED = 7, FIND_ZONE = 8, FIND_NOTE = 9
};

/* One found icon, carved from the project pool ("find item"); freed with the project. */
struct FoundItem {
  FoundItem *next;
  int32_t col, row;
  Level *level;
};

/* Record nr of a project list, null when the slot is beyond the list or empty. */
template <class T> T *ListedItem(const PrjList<T> &l, int32_t nr) {
  return l.vec && nr >= 1 && nr <= l.count && nr <= l.vec.hi ? l.vec[nr] : nullptr;
}
/* visit(record) for every record of a project list in number order, empty slots skipped. */
template <class T, class F> void EachListedItem(const PrjList<T> &l, F visit) {
  for (int32_t i = 1; i <= l.count; i++)
    if (T *x = ListedItem(l, i)) visit(x);
}

/* The Find list of the last search (head: the last icon found). */
extern FoundItem *FindList;

/* The first icon, levels from the bottom up and icons in list order, that stands for item
 * nr of the kind, as a new FoundItem (not linked), or null. Kinds 2 and 8, whose items can
 * have several icons, give the first icon of FindItemsByNumber's set. Kind 7 and unknown
 * kinds are a FATAL programming error. */
FoundItem *FindItemByNumber(int32_t nr, int kind);
/* Prepends a FoundItem for every icon standing for item nr (kinds 2 and 8 only; any other
 * is FATAL) to FindList. */
void FindItemsByNumber(int32_t nr, int kind);

#endif
