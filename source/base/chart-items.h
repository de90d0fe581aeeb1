// chart-items: the ordered item lists of the chart control dialogs (zones, occupants,
// paths, duct segments, junction leaks and terminals; source name OList): small nodes
// kept sorted by an integer key without duplicate keys, and the two fills that show a
// list in a list box. A dialog keeps its list-box list and its legend list in parallel
// with equal keys; the loaders walk them for the keys and the series labels.
#ifndef NORVEL_CHART_ITEMS_H
#define NORVEL_CHART_ITEMS_H

#include <cstddef>
#include <cstdint>

#include "field-io.h"

/* Every node begins with these two fields; the list is a pointer to its first node
 * (null when empty) and owns its nodes. */
struct OListNode {
  OListNode *next;
  int32_t key;   // the item's SIM node or path index, or its occupant number
};

/* The three node kinds (the kind is the caller's, one kind per list). */
enum { OLIST_ITEM = 0, OLIST_AIRFLOW = 2, OLIST_LEGEND = 3 };
enum { OLIST_ITEM_LABEL = 72, OLIST_AIRFLOW_LABEL = 28, OLIST_LEGEND_LABEL = 48 };

struct ChartItemNode {      // kind 0: a list-box list of the contaminant, exposure and temperature charts
  OListNode head;
  char label[OLIST_ITEM_LABEL];
};
struct AirflowItemNode {    // kind 2: the airflow chart's list-box list
  OListNode head;
  int32_t item;             // the path, duct segment or junction number in its project list
  char label[OLIST_AIRFLOW_LABEL];
};
struct LegendItemNode {     // kind 3: the legend labels of every chart
  OListNode head;
  char label[OLIST_LEGEND_LABEL];
};

/* Inserts a copy of template (a node of that kind; its next field is ignored) at its
 * key's place. The new node; null when the key is already there (the list unchanged), the
 * kind is not 0, 2 or 3, or memory fails (the chart port's allocate; ERROR "Memory
 * allocation error."). */
OListNode *OListInsert(OListNode **list, const void *templ, int kind);
/* Removes the node at position (0 the first): its successor, null when it was the last
 * or when there is no node there (nothing changes then). */
OListNode *OListRemoveAt(OListNode **list, int position);
/* Frees every node; returns null for the caller to store into its list pointer. */
OListNode *OListFree(OListNode *list);
/* Number of nodes; the node at position (null past the end). */
int OListCount(const OListNode *list);
const OListNode *OListAt(const OListNode *list, int position);
/* The label of a node of kind 0 or 3 (right after the key), or of kind 2. */
const char *OListLabel(const OListNode *node);
const char *OListAirflowLabel(const OListNode *node);

/* Shows every label of a kind 0 or 3 list in a list box, in list order, and selects the
 * last one equal to select (exact), else the first. The number of nodes; an empty list
 * leaves the box empty without selection. */
int FillChartItemListBox(FieldHandle box, const OListNode *list, const char *select);
/* The same for a kind 2 list. */
int FillAirflowItemListBox(FieldHandle box, const OListNode *list, const char *select);

/* A chart dialog's "Remove" on a kind 0 list shown in a list box: the selected position
 * leaves the list and its legend list (kept at the same keys); the box is refilled with the
 * successor selected (else the first entry). 1 when a node went, 0 without a selection. */
int RemoveSelectedChartItem(FieldHandle box, OListNode **list, OListNode **legend);
/* The same with a second legend list at the same keys (the airflow chart's flows and
 * pressure differences), for a list of kind 0 or 2 (else 0, nothing changes). */
int RemoveSelectedChartItem(FieldHandle box, OListNode **list, int kind, OListNode **legend, OListNode **second);

#endif
