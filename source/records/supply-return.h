// supply-return: the supply and return points of simple air-handling systems: paths that
// carry a design flow from a system's supply zone into the room of their cell, or from that
// room into the system's return zone. Made and edited at their icons (128 supply, 129
// return) through the "Return/Supply Point Properties" sheet, reached through
// itemSheets.supplyReturn (installed by the window side, the tests install their own).
#ifndef NORVEL_SUPPLY_RETURN_H
#define NORVEL_SUPPLY_RETURN_H

struct FlowPath;
struct ItemAt;

/* The sheet, and after OK the system's side of the flow set from the chosen system
 * (supply point: from its supply zone; return point: to its return zone). */
int SupplyReturnPropSheet(void *parent, FlowPath *p, int icon);
/* A new point at the cursor cell: nonzero when made (its number then in the cell). */
int NewSupplyReturn(void *parent, int icon);
/* The point at the cursor cell, its room side taken again from the cell: nonzero when
 * changed. */
int EditSupplyReturn(void *parent, int icon);
/* The item table's define and edit. */
int DefineSupplyReturnAt(void *parent, const ItemAt &at);
int EditSupplyReturnAt(void *parent, const ItemAt &at);

#endif
