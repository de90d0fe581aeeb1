// item-sheets: the table of the item forms and its plain entries.
#include "item-sheets.h"

#include "error-trap.h"
#include "show-message.h"

ItemSheets itemSheets;

namespace {

// The 0 tells the caller the form was cancelled, so the record is not taken as edited. The space
// between the two pieces belongs to rest.
int notAvailable(const char *what, const char *rest) {
  ShowMessage(NOTE, what, rest, "");
  return 0;
}

}  // namespace

int NoZoneSheet(void *, Zone *) { return notAvailable("Zone editing", " is not available in this build."); }
int NoPathSheet(void *, FlowPath *) {
  return notAvailable("Airflow path editing", " is not available in this build.");
}
int NoAhsSheet(void *, AhsSheetData *) {
  return notAvailable("Simple air-handling system", " editing is not available in this build.");
}
int NoSourceSinkSheet(void *, SourceSink *) {
  return notAvailable("Source/sink editing", " is not available in this build.");
}
int NoSupplyReturnSheet(void *, FlowPath *, int) {
  return notAvailable("Supply and return point", " editing is not available in this build.");
}
int NoDuctSegmentSheet(void *, DuctSegment *) {
  return notAvailable("Duct segment editing", " is not available in this build.");
}
int NoExposureSheet(void *, Exposure *) {
  return notAvailable("Occupant exposure editing", " is not available in this build.");
}
int NoJunctionPages(void *) {
  return notAvailable("Duct junction and terminal editing", " is not available in this build.");
}
// Unlike the sheets, this cancels without showing a message.
int NoFilterDialog(void *, FilterDialogState *) { return 0; }
int NoItemDialog(int, void *, void *) { return 0; }
void *NoDialogItem(void *, int) { return nullptr; }
