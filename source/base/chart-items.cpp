// chart-items: see chart-items.h. A hand-made singly linked list: the dialogs hold a few
// dozen items at most, so insertion walks from the first node.
#include "chart-items.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart-show.h"
#include "error-trap.h"

// Each list is walked through the head that its node kinds share, while every node is one flat
// block sized by its kind, so inserting is a byte copy and removing a single free. Insertion keeps
// the keys ascending and unique. The fills add entries in list order, and the removal relies on
// that to take a box selection as a list position. No node records its kind, so callers must keep
// using the kind a list was built with.
static_assert(offsetof(ChartItemNode, label) == offsetof(LegendItemNode, label),
              "the labels of kinds 0 and 3 follow the key alike");

namespace {

size_t nodeSize(int kind) {
  switch (kind) {
    case OLIST_ITEM: return sizeof(ChartItemNode);
    case OLIST_AIRFLOW: return sizeof(AirflowItemNode);
    case OLIST_LEGEND: return sizeof(LegendItemNode);
  }
  return 0;
}

int fillBox(FieldHandle box, const OListNode *list, const char *select, const char *(*label)(const OListNode *)) {
  listReset(box);
  int n = OListCount(list);
  if (n == 0) return 0;
  int sel = 0, i = 0;
  for (const OListNode *p = list; p; p = p->next, i++) {
    // Holds the longest label field, 72 bytes with its terminator, so the comparison below sees
    // whole labels.
    char text[80];
    snprintf(text, sizeof text, "%s", label(p));
    listAdd(box, text);
    // No break: for labels A, B, B and select B, sel ends at 2. Without a match it keeps its
    // initial 0.
    if (select && strcmp(text, select) == 0) sel = i;
  }
  listSelect(box, sel);
  return n;
}

}  // namespace

OListNode *OListInsert(OListNode **list, const void *templ, int kind) {
  const size_t size = nodeSize(kind);
  // nodeSize gives 0 for an unknown kind, which is refused before anything is allocated.
  if (!size || !templ) return nullptr;
  OListNode *node = static_cast<OListNode *>(chartShow.allocate(size));
  if (!node) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Memory allocation error.", "");
    return nullptr;
  }
  // Reads the full size of the kind, so templ must point to a whole node, not just a head.
  memcpy(node, templ, size);
  node->next = nullptr;
  OListNode *prev = nullptr;
  // With keys 2, 5, 9 and a new 7, the walk stops at 9 with prev on 5, and 7 is linked between
  // them. A key above all others runs off the end and keeps its null next.
  for (OListNode *p = *list; p; prev = p, p = p->next) {
    if (p->key == node->key) {
      free(node);
      return nullptr;
    }
    if (p->key > node->key) {
      node->next = p;
      break;
    }
  }
  (prev ? prev->next : *list) = node;
  return node;
}

OListNode *OListRemoveAt(OListNode **list, int position) {
  if (position < 0) return nullptr;
  OListNode *prev = nullptr, *p = *list;
  for (int i = 0; p && i < position; i++) prev = p, p = p->next;
  if (!p) return nullptr;
  // Read before the free, since it both closes the gap and is the result.
  OListNode *next = p->next;
  (prev ? prev->next : *list) = next;
  free(p);
  return next;
}

OListNode *OListFree(OListNode *list) {
  while (list) {
    OListNode *next = list->next;
    free(list);
    list = next;
  }
  return nullptr;
}

int OListCount(const OListNode *list) {
  int n = 0;
  for (; list; list = list->next) n++;
  return n;
}

const OListNode *OListAt(const OListNode *list, int position) {
  for (int i = 0; list && i < position; i++) list = list->next;
  return position < 0 ? nullptr : list;
}

// Also valid for legend nodes, whose label the assertion above holds at the same offset.
const char *OListLabel(const OListNode *node) { return reinterpret_cast<const ChartItemNode *>(node)->label; }
const char *OListAirflowLabel(const OListNode *node) { return reinterpret_cast<const AirflowItemNode *>(node)->label; }

int FillChartItemListBox(FieldHandle box, const OListNode *list, const char *select) {
  return fillBox(box, list, select, OListLabel);
}

int FillAirflowItemListBox(FieldHandle box, const OListNode *list, const char *select) {
  return fillBox(box, list, select, OListAirflowLabel);
}

int RemoveSelectedChartItem(FieldHandle box, OListNode **list, OListNode **legend) {
  return RemoveSelectedChartItem(box, list, OLIST_ITEM, legend, nullptr);
}

int RemoveSelectedChartItem(FieldHandle box, OListNode **list, int kind, OListNode **legend, OListNode **second) {
  if (kind != OLIST_ITEM && kind != OLIST_AIRFLOW) return 0;
  const int sel = listSelection(box);
  // OListRemoveAt returns null both for a removed last node and for no node, so a missing position
  // is caught here, before the legend lists are touched.
  if (sel < 0 || !OListAt(*list, sel)) return 0;
  // The successor stays in the list, so its label can still be read for the refill.
  const OListNode *next = OListRemoveAt(list, sel);
  if (legend) OListRemoveAt(legend, sel);
  if (second) OListRemoveAt(second, sel);
  if (kind == OLIST_AIRFLOW) FillAirflowItemListBox(box, *list, next ? OListAirflowLabel(next) : nullptr);
  else FillChartItemListBox(box, *list, next ? OListLabel(next) : nullptr);
  return 1;
}
