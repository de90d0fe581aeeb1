// item-sheets: the shell's forms for describing one item, in one table (ItemSheets): the
// property sheets of zones, airflow paths, simple air-handling systems and their supply and
// return points, sources/sinks, duct segments, occupant exposures and duct junctions, the
// filter dialog, the model dialogs' runner and the control lookup of a dialog. The Windows
// shell fills the table once, when the main window is made (InstallShellPorts, from the
// Run...Sheet forms of the -win32 files); before that, and in native tests unless a test puts its own form,
// every entry is a plain one: a sheet is the NOTE "<item> editing is not available in this
// build." and counts as cancelled, a dialog counts as cancelled, a dialog has no controls.
// No entry is ever null, so no caller tests one.
#ifndef NORVEL_ITEM_SHEETS_H
#define NORVEL_ITEM_SHEETS_H

struct Zone;
struct FlowPath;
struct AhsSheetData;
struct SourceSink;
struct DuctSegment;
struct Exposure;
struct FilterDialogState;

/* The plain forms (no shell): the NOTE and cancelled; cancelled; no control. */
int NoZoneSheet(void *parent, Zone *z);
int NoPathSheet(void *parent, FlowPath *p);
int NoAhsSheet(void *parent, AhsSheetData *d);
int NoSourceSinkSheet(void *parent, SourceSink *s);
int NoSupplyReturnSheet(void *parent, FlowPath *p, int icon);
int NoDuctSegmentSheet(void *parent, DuctSegment *d);
int NoExposureSheet(void *parent, Exposure *x);
int NoJunctionPages(void *parent);
int NoFilterDialog(void *owner, FilterDialogState *s);
int NoItemDialog(int id, void *owner, void *param);
void *NoDialogItem(void *dialog, int id);

struct ItemSheets {
  /* The property sheets over one record (nonzero: OK, the record holds the new values). */
  int (*zone)(void *parent, Zone *z) = NoZoneSheet;
  int (*path)(void *parent, FlowPath *p) = NoPathSheet;
  int (*ahs)(void *parent, AhsSheetData *d) = NoAhsSheet;
  int (*sourceSink)(void *parent, SourceSink *s) = NoSourceSinkSheet;
  /* A supply (icon IK_SUPPLY) or return point of a simple air-handling system, on the
   * point's working copy (its icn already set). */
  int (*supplyReturn)(void *parent, FlowPath *p, int icon) = NoSupplyReturnSheet;
  /* OK leaves the segment with an element and dir 1..6. */
  int (*ductSegment)(void *parent, DuctSegment *d) = NoDuctSegmentSheet;
  int (*exposure)(void *parent, Exposure *x) = NoExposureSheet;
  /* The duct junction/terminal sheet over JunctionSheetNow.pages (junction-sheet). */
  int (*junctionPages)(void *parent) = NoJunctionPages;
  /* Dialog 262 (a filter) modally over s, owned by owner: 1 OK, else cancelled. */
  int (*filterDialog)(void *owner, FilterDialogState *s) = NoFilterDialog;
  /* Dialog id run modally over param, owned by owner: the value the dialog ended with
   * (1 OK; 0 or 2 cancelled). */
  int (*itemDialog)(int id, void *owner, void *param) = NoItemDialog;
  /* The control of a dialog by its item id (GetDlgItem on Windows; a FieldHandle). */
  void *(*dialogItem)(void *dialog, int id) = NoDialogItem;
};
extern ItemSheets itemSheets;

#endif
