// filter-list: the loading nodes of the project's filters: their free list (nodes are
// carved from the project pool and recycled, never freed one by one) and the fit of every
// filter's loading list to the chain of its element after that element changed.
#ifndef NORVEL_FILTER_LIST_H
#define NORVEL_FILTER_LIST_H

#include "prj-types.h"

/* Empties the free lists (project reset: their nodes went with the pool). */
void InitFilterList(void);
/* A node from the free list, else carved from the project pool ("flt_lds"); its fields are
 * not cleared, the caller sets every one. */
FltLoad *NewFilterLoading(void);
/* Pushes one node onto the free list. */
void FreeFilterLoading(FltLoad *node);
/* The nodes on the free list (tests). */
int CountFreeFilterLoadings(void);

/* Every filter of FltLst whose element is elem gets one loading node per sub-element of
 * elem's chain, in order (one node for an element that is not a super element): a node
 * whose position and sub-element are unchanged is kept with its loadings; the others are
 * new (loading 0, no initial loadings); every node not kept goes to the free list.
 * Returns the number of filters whose list changed. */
int FitFilterLoads(const FilterElement *elem);

#endif
