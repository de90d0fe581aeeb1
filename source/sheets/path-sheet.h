// path-sheet: the "Airflow Path Properties" sheet of NewPathAtCursor and EditPathAtCursor as
// rules over plain controls: Flow Element (119: the element, its description and model
// summary, the relative height a new path takes from its element), Flow Path (117:
// relative elevation, multiplier, direction, limits, location, colour), Wind Pressure
// (120, only for a path to the ambient), Schedule (268) and Filter (110) (the frame's
// schedule and filter rules) and CFD (313). Every page works on the sheet's one path copy
// and shows its number.
#ifndef NORVEL_PATH_SHEET_H
#define NORVEL_PATH_SHEET_H

#include "prj-types.h"
#include "prop-sheet.h"
#include "sheet-pages.h"

enum {
  DLG_PATH_ELEMENT = 119, DLG_PATH_DATA = 117, DLG_PATH_WIND = 120, DLG_PATH_SCHEDULE = 268,
  DLG_PATH_FILTER = 110, DLG_PATH_CFD = 313, PATH_SHEET_ID = 4310,
  IDC_PT_NUMBER = 1129,
  IDC_PT_ELEMENT = 1049, IDC_PT_ELEM_DESC = 1128, IDC_PT_EDIT_ELEMENT = 1187, IDC_PT_NEW_ELEMENT = 1188,
  IDC_PT_LIBRARY = 1190,
  IDC_PT_RELHT = 1078, IDC_PT_RELHT_UNIT = 1770, IDC_PT_MULT_LABEL = 1107, IDC_PT_MULT = 1089,
  IDC_PT_MULT_UNIT = 1771, IDC_PT_MAX = 1099, IDC_PT_MAX_UNIT = 1772, IDC_PT_MIN = 1100, IDC_PT_MIN_UNIT = 1773,
  IDC_PT_X = 1014, IDC_PT_Y = 1015, IDC_PT_XY_UNIT = 1439, IDC_PT_DIR1 = 1152, IDC_PT_DIR2 = 1153,
  IDC_PT_DIR1_A = 1119, IDC_PT_DIR1_B = 1120, IDC_PT_DIR2_B = 1121, IDC_PT_DIR2_A = 1122, IDC_PT_ARROW1 = 1156,
  IDC_PT_ARROW2 = 1157, IDC_PT_NO_LIMIT = 1116, IDC_PT_PRESSURE_LIMIT = 1117, IDC_PT_FLOW_LIMIT = 1118,
  IDC_PT_COLOR = 2180, IDC_PT_SAMPLE = 2181,
  IDC_PT_CFD_ID = 2339, IDC_PT_LINEAR = 2337, IDC_PT_STAGNATION = 2338, IDC_PT_MASS_FLOW_BC = 2340,
  IDC_PT_PRESSURE_BC = 2341
};
enum {
  HELP_TOPIC_PATH_ELEMENT = 1108, HELP_TOPIC_PATH_DATA = 1110, HELP_TOPIC_PATH_WIND = 1111,
  HELP_TOPIC_PATH_SCHEDULE = 1109, HELP_TOPIC_PATH_CFD = 1030
};

/* The path the sheet edits (set by the sheet before its pages open). */
extern FlowPath *SheetPath;
/* The Schedule and Filter pages' parameters (the frame's rules on templates 268 and 110). */
extern const SchedulePageParams PathSchedulePage;
extern const FilterPageParams PathFilterPage;

/* The sheet's pages once it is set up: a path with neither zone the ambient loses the page
 * at index 2 ("Wind Pressure"). Returns the page count left. */
int PathSheetCallback(const FlowPath *path, SheetPage *pages, int count);

/* Flow Element. A choice in the combo (id IDC_PT_ELEMENT) or a button. Leaving without an
 * element is refused (1) with its WARNING. */
void PathElementOpen(void *page);
void PathElementCommand(void *page, int id);
int PathElementLeave(void *page);

/* Flow Path: opened again each time it becomes active. */
void PathDataOpen(void *page);
void PathDataField(void *page, int id);
void PathDataUnits(void *page, int comboId);
void PathDataCommand(void *page, int id);

/* Wind Pressure. */
void PathWindOpen(void *page);
void PathWindField(void *page, int id);
void PathWindUnits(void *page, int comboId);
void PathWindCommand(void *page, int id);
int PathWindLeave(void *page);

/* CFD: Active runs each time the page becomes active; Apply copies the id on OK. */
void PathCfdOpen(void *page);
void PathCfdActive(void *page);
void PathCfdCommand(void *page, int id);
int PathCfdLeave(void *page);
void PathCfdApply(void *page);

#endif
