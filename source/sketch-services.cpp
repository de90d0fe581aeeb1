// sketch-services: item operations at the cursor cell (not yet built: each refuses).
#include "sketch-services.h"

// Gives fixed results and touches no item, cell or drawing state, so a caller takes the path where
// nothing happened. The value follows the convention of each group: defining and editing answer 0,
// like a dialog that was not confirmed, while deleting, EndDuctDraw and PlaceCtrlLink answer 1,
// which means refused. The item table points its rows at many of these functions.
int NewZone(void *) { return 0; }
int EditZone(void *, int) { return 0; }
int NewPathAtCursor(void *) { return 0; }
int EditPathAtCursor(void *, int) { return 0; }
int NewSupplyReturn(void *, int) { return 0; }
int EditSupplyReturn(void *, int) { return 0; }
int NewAhs(void *) { return 0; }
int EditAhs(void *, int) { return 0; }
int NewSourceSink(void *) { return 0; }
int EditSourceSink(void *, int) { return 0; }
int NewExposure(void *) { return 0; }
int EditExposure(void *, int) { return 0; }
int NewJunction(void *) { return 0; }
int EditJunction(void *) { return 0; }
int NewDuct(void *) { return 0; }
int EditDuct(void *, int) { return 0; }
int DefineSensor(void *, int, int) { return 0; }
int ModifyControlNode(void *, int) { return 0; }
// Cancelled is -1 here, not 0, because the caller reads other values as the kind chosen.
int CreateControlNode(void *) { return -1; }
int DeleteZoneIcon(int) { return 1; }
int DeletePathIcon(int) { return 1; }
int DeleteSupplyReturnIcon(int) { return 1; }
int DeleteAhsIcon(int) { return 1; }
int DeleteExposureIcon(int) { return 1; }
int DeleteSourceSinkIcon(int) { return 1; }
int DeleteCtrlIcon(int) { return 1; }
int DeleteDuctIcon(int) { return 1; }
int UndefineDuct(int) { return 1; }
int UndefineJunction(int) { return 1; }
void ClearZoneColor(void) {}
int CountCtrlLinksAt(int, int) { return 0; }
void BeginDuctDraw(void) {}
int EndDuctDraw(void) { return 1; }
int PlaceCtrlLink(int, int, int, int) { return 1; }
void TrackCtrlLink(int, int) {}
