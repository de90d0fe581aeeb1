// project-pack: renumbering of the project's lists, control sequencing and the check of every
// level icon against the list it stands for.
#ifndef NORVEL_PROJECT_PACK_H
#define NORVEL_PROJECT_PACK_H

#include <cstdint>
#include <vector>

#include "prj-read.h"

/* Checks every level icon against the list it refers to and corrects what it can;
 * 1 when an icon cannot be corrected, else 0. */
int CheckIconList(void);

/* New numbers from the level icons, levels from the top down, icons in list order; the
 * lists are rebuilt dense and every icon and number reference follows. A record no icon
 * stands for keeps a place after those the icons number, in its old order: packing never
 * drops a record. */
void RenumberControls(void);
void RenumberItems(void);
void RenumberZones(void);

/* Evaluation order of the project's control nodes (se null) or of one super element's
 * sub-nodes: 0 when all expected nodes are sequenced, else 1. With mark set, the nodes of a
 * circular network of the project get a problem entry at their icon. */
int SequenceControls(int32_t expected, ControlSuperElement *se, int mark);

/* Sets or clears the WPC bits (2 and 4) of paths to the ambient and exterior terminals. */
void SetWpcFlags(int wpcFlag);

/* Fills list entries 1..n from order (capacity n+1, the spare slot of placed items) and
 * checks that entry i holds the record numbered i; a mismatch is logged and FATAL
 * "<name>List reordering error" (an internal fault). Returns n. */
template <class T> int32_t ReorderList(PrjList<T> &list, const std::vector<T *> &order,
                                       const char *vecName, const char *name);
int32_t reorderFailed(const char *name, int32_t count, const std::vector<const void *> &slots,
                      const std::vector<int32_t> &numbers);

template <class T> int32_t ReorderList(PrjList<T> &list, const std::vector<T *> &order,
                                       const char *vecName, const char *name) {
  int32_t n = (int32_t)order.size();
  if (list.vec) list.vec = free_v(list.vec, vecName);
  list.vec = alc_v<T *>(1, n + 1, vecName);
  for (int32_t i = 1; i <= n; i++) list.vec[i] = order[(size_t)i - 1];
  list.count = n;
  for (int32_t i = 1; i <= n; i++) {
    if (list.vec[i] && list.vec[i]->nr == i) continue;
    std::vector<const void *> slots;
    std::vector<int32_t> numbers;
    for (int32_t j = 1; j <= n; j++) {
      slots.push_back(list.vec[j]);
      numbers.push_back(list.vec[j] ? list.vec[j]->nr : 0);
    }
    return reorderFailed(name, n, slots, numbers);
  }
  return n;
}

#endif
