// sketch-items: what each kind of placed item does on the sketchpad, one row per kind in
// one table: define a new item at its icon (the double click on an icon without a number),
// edit it, delete it at the cursor cell, add the references its records make to named
// records (schedules, elements, species) to their counts, tie it again to the zones
// around its icon, and the clipboard kind under which Cut and Copy hold it. The
// sketchpad's double click, the Delete command, the area deletion, the level relinking
// and the clipboard reach items only through this table. A row's names and clipboard kind
// are here; its operations are filled in once at start-up by item-rows (InstallItemRows).
// A row without define and edit answers with the NOTE "<name> editing is not available in
// this build."; one without remove refuses with the NOTE "<deleting> is not available in
// this build.".
#ifndef NORVEL_SKETCH_ITEMS_H
#define NORVEL_SKETCH_ITEMS_H
#include <cstdint>

enum ItemKind {
  ITEM_ZONE,           // zone and phantom zone icons (5, 6)
  ITEM_PATH,           // airflow paths (23-31)
  ITEM_SUPPLY_RETURN,  // supply and return points of a simple AHS (128, 129)
  ITEM_AHS,            // simple air-handling systems (130)
  ITEM_SOURCE,         // source/sinks (133)
  ITEM_EXPOSURE,       // occupant exposures (131)
  ITEM_NOTE,           // annotations (42)
  ITEM_DUCT,           // duct segments (segment icons 154-157, straight pieces to define)
  ITEM_DUCT_LINE,      // the undefined pieces of a duct line
  ITEM_JUNCTION,       // duct junctions and terminals (158-164)
  ITEM_SENSOR,         // control sensor ends (181-184)
  ITEM_CONTROL,        // control nodes (185-189) and the control-link layer
  ITEM_KIND_COUNT
};

/* The data types whose reference counts the rows add to (the library data types). */
enum ItemRefType {
  REFS_SPECIES = 1, REFS_WEEK_SCHEDULES, REFS_WIND_PROFILES, REFS_AIRFLOW_ELEMENTS, REFS_DUCT_ELEMENTS,
  REFS_SOURCE_ELEMENTS, REFS_FILTER_ELEMENTS, REFS_REACTIONS, REFS_DAY_SCHEDULES, REFS_OCCUPANCY_SCHEDULES,
  REFS_SUPER_ELEMENTS
};

/* An item's icon: its cell on the current level, its icon kind and its item number (below 1:
 * not defined yet). */
struct ItemAt {
  int row, col;
  int icon;
  int32_t number;
};

struct ItemOps {
  const char *name;      // "Zone": the NOTE while define and edit are missing
  const char *deleting;  // the NOTE while remove is missing ("Deleting duct lines")
  int clipKind;          // ClipKind of the clipboard; CLIP_EMPTY when never held
  int cancelled;         // what define and edit answer when missing or cancelled (a control node: -1)
  /* The item's dialog for the icon at: the dialog's result (1 defined or changed, else
   * cancelled; a control node answers the kind chosen). window: the dialogs' parent. */
  int (*define)(void *window, const ItemAt &at);
  int (*edit)(void *window, const ItemAt &at);
  /* Deletes the item at the cursor cell, asking first when ask is set: 0 deleted, 1 refused
   * or declined. */
  int (*remove)(int ask);
  /* Adds 1 to the count of every record of data type the kind's records refer to (the
   * caller set those counts to 0). */
  void (*countRefs)(int type);
  /* Ties the item at its icon on the current level to the cells around it. */
  void (*relink)(const ItemAt &at);
};
extern ItemOps itemOps[ITEM_KIND_COUNT];

int DefineItem(int kind, void *window, const ItemAt &at);
int EditItem(int kind, void *window, const ItemAt &at);
int DeleteItem(int kind, int ask);
/* Every kind's references of data type added to the counts. */
void CountItemReferences(int type);
void RelinkItem(int kind, const ItemAt &at);
/* The clipboard is emptied when it holds item number of kind. */
void ForgetItem(int kind, int32_t number);

#endif
