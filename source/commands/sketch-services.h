// sketch-services: the item operations of the item table (sketch-items) that exist in this
// build: deleting zones, airflow paths, supply and return points, air-handling systems,
// source/sinks, exposures and annotations at the cursor cell and undefining duct segments,
// junctions and terminals; the annotation dialog through the sketchpad port; relinking
// zones, paths, supply and return points and source/sinks to the cells around their
// icons; the exposures' references to occupancy schedules; the control node rows of the
// item table. Drawing ducts is duct-draw's, laying control links ctrl-draw's.
#ifndef NORVEL_SKETCH_SERVICES_H
#define NORVEL_SKETCH_SERVICES_H

/* Deleting at the cursor cell; ask 1 asks first. 0 when deleted, 1 when refused or
 * declined. */
int DeleteZoneIcon(int ask);
int DeletePathIcon(int ask);
int DeleteSupplyReturnIcon(int ask);
int DeleteAhsIcon(int ask);
int DeleteExposureIcon(int ask);
int DeleteSourceSinkIcon(int ask);
int DeleteNoteIcon(int ask);
int UndefineDuct(int ask);
int UndefineJunction(int ask);

struct ItemAt;
/* The annotation dialog of the note at the icon (a new one when it has no number). */
int NoteDialog(void *window, const ItemAt &at);
/* The zone, path, supply or return point and source/sink at the icon tied again to the
 * current level and to the zones of the cells around it; a record on another level is
 * reported ("Possible level error for ... fixed") and moved. */
void RelinkZone(const ItemAt &at);
void RelinkPath(const ItemAt &at);
void RelinkSupplyReturn(const ItemAt &at);
void RelinkSourceSink(const ItemAt &at);
/* A duct segment's icon and end junctions, a junction's zone and downward segment. */
void RelinkDuct(const ItemAt &at);
void RelinkJunctionIcon(const ItemAt &at);
/* Occupancy schedules (REFS_OCCUPANCY_SCHEDULES): one per day reference of every exposure. */
void CountExposureRefs(int type);


/* The sketchpad's define and edit of a control node icon (ctrl-nodes). */
int DefineControlNode(void *window, const ItemAt &at);
int EditControlNode(void *window, const ItemAt &at);

#endif
