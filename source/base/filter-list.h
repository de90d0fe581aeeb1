// filter-list: the project's filters (FltLst) and their loading nodes. A filter is the
// placed instance of a filter element on a path, duct segment, terminal or air-handling
// system path: its element and one loading node (FltLoad) per sub-filter, one per
// sub-element of a super element in their order and exactly one for any other element;
// every node belongs to one filter. Freed filters and freed nodes wait on two free lists
// for the next new ones (their memory is the project pool's); the lists are emptied
// whenever the project's pool goes (InitFilterList). Numbers are not reused: a new filter
// takes count + 1 and a freed one leaves its slot empty until the project is packed.
#ifndef NORVEL_FILTER_LIST_H
#define NORVEL_FILTER_LIST_H
#include <cstdint>

#include "prj-types.h"

enum { FILTER_LIST_STEP = 512 };

/* Empties both free lists (a project reset; another project read in). */
void InitFilterList(void);
/* rec stored as filter n (n >= 1): a record already in slot n is overwritten with rec's
 * element, loadings, count and number n; else the vector grows by FILTER_LIST_STEP slots
 * while n is at or beyond its capacity, and a record from the free list or the pool takes
 * rec's fields into slot n. The count becomes n when n is beyond it. The stored record. */
Filter *StoreFilter(const Filter *rec, int32_t n);
/* A new filter numbered count + 1 with copies of rec's loading nodes (initial loadings
 * copied too), so that it shares no node with rec; sets PlacedItemsModified. */
Filter *AddFilter(const Filter *rec);
/* Filter n copied into buf (its loading list shared): 1. An empty or missing slot: the
 * ERROR "Could not get filter " n, buf unchanged, 0. */
int GetFilter(Filter *buf, int32_t n);
/* Every field zeroed; rec. */
Filter *ClearFilter(Filter *rec);
/* Filter n's nodes and record to the free lists, its slot emptied, PlacedItemsModified
 * set. Nothing for an empty slot. */
void FreeFilter(int32_t n);
/* A node from the free list or the pool; the caller sets every field. */
FltLoad *NewFilterLoading(void);
/* One node to the free list. */
void FreeFilterLoading(FltLoad *node);
/* A whole chain of nodes to the free list. */
void FreeFilterLoadings(FltLoad *first);
/* Copies of a chain of nodes (relative loading, element, initial loadings). */
FltLoad *CopyFilterLoadings(const FltLoad *first);

/* The sub-elements a filter of element e holds one node each for, in order: the chain of a
 * super element, else e itself; their count (at most max into out). */
int FilterSubElements(const FilterElement *e, FilterElement **out, int max);
/* A fresh loading list for element e: one node per sub-element with loading 0 and no
 * initial loadings (the previous list is the caller's to free). */
FltLoad *NewFilterLoadings(const FilterElement *e);
/* f's loading list fitted to its element's sub-elements: a node is kept where its position
 * and its sub-element are unchanged, the others get new nodes with loading 0, the surplus
 * goes to the free list. 1 when the list changed. */
int FitFilterLoadings(Filter *f);
/* FitFilterLoadings for every filter of the project whose element is e (after e's chain of
 * sub-elements was edited); the number of filters changed (PlacedItemsModified set then). */
int FitFiltersOfElement(const FilterElement *e);

/* The free lists' lengths (for checks). */
int FreeFilterCount(void);
int FreeFilterLoadingCount(void);

#endif
