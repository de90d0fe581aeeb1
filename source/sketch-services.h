// sketch-services: the item operations the sketchpad calls at the cursor cell: defining,
// editing and deleting zones, airflow paths, supply and return points, air-handling
// systems, ducts, junctions, source/sinks, exposures and control nodes. The defining and
// editing dialogs belong to the airflow and contaminant editors; until those are in the
// build each shows the NOTE "<item> editing is not available in this build." and changes
// nothing, as do deleting duct lines and control links and drawing them. window is the
// parent window (an HWND on Windows). Results follow the dialogs: 1 (IDOK) when an item
// was defined or changed, 0 otherwise.
#ifndef NORVEL_SKETCH_SERVICES_H
#define NORVEL_SKETCH_SERVICES_H

int NewZone(void *window);
int EditZone(void *window, int number);
int NewPathAtCursor(void *window);
int EditPathAtCursor(void *window, int number);
int NewSupplyReturn(void *window, int kind);
int EditSupplyReturn(void *window, int kind);
int NewAhs(void *window);
int EditAhs(void *window, int number);
int NewSourceSink(void *window);
int EditSourceSink(void *window, int number);
int NewExposure(void *window);
int EditExposure(void *window, int number);
int NewJunction(void *window);
int EditJunction(void *window);
int NewDuct(void *window);
int EditDuct(void *window, int number);
/* Control nodes: DefineSensor returns the dialog result; ModifyControlNode the node's kind
 * (35 super node); CreateControlNode -1 when cancelled, else the kind chosen (35 super
 * node and 36 sensor are left to the caller). */
int DefineSensor(void *window, int row, int col);
int ModifyControlNode(void *window, int number);
int CreateControlNode(void *window);

/* Deleting at the cursor cell; ask 1 asks first. 0 when deleted, 1 when refused or
 * declined. */
int DeleteZoneIcon(int ask);
int DeletePathIcon(int ask);
int DeleteSupplyReturnIcon(int ask);
int DeleteAhsIcon(int ask);
int DeleteExposureIcon(int ask);
int DeleteSourceSinkIcon(int ask);
int DeleteCtrlIcon(int ask);
int DeleteDuctIcon(int ask);
int UndefineDuct(int ask);
int UndefineJunction(int ask);

/* When the cursor cell is coloured, every cell of its zone back to the background. */
void ClearZoneColor(void);
/* Number of control link ends pointing into the cell. */
int CountCtrlLinksAt(int row, int col);

/* Duct and control-link drawing: the start snaps to the duct grid; the end turns the
 * trace into duct pieces (0 success, nonzero refused); a link is laid along the traced
 * cells (0 placed, 1 refused with a warning); one step of the link trace. */
void BeginDuctDraw(void);
int EndDuctDraw(void);
int PlaceCtrlLink(int startRow, int startCol, int endRow, int endCol);
void TrackCtrlLink(int prevCol, int prevRow);

#endif
