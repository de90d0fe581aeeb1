// ahs-sheet: the pages of "Simple Air Handling System Properties" (AHS 193, Supply System
// 194, Return System 209, the frame's Schedule 109 and two-filter page 269) and of
// "Return/Supply Point Properties" (System 275, Schedule 276, Filter 108, CFD 329) as rules
// over plain controls. The system pages work on the sheet's AhsSheetData, the point pages
// on the point's copy; the two zone pages are the zone sheet's contaminant rules on the
// system's supply or return zone, with the system volume beside them.
#ifndef NORVEL_AHS_SHEET_H
#define NORVEL_AHS_SHEET_H

#include "ahs.h"
#include "sheet-pages.h"

enum {
  DLG_AHS_DATA = 193, DLG_AHS_SUPPLY = 194, DLG_AHS_RETURN = 209, DLG_AHS_SCHEDULE = 109, DLG_AHS_FILTERS = 269,
  DLG_POINT_SYSTEM = 275, DLG_POINT_SCHEDULE = 276, DLG_POINT_FILTER = 108, DLG_POINT_CFD = 329,
  SHEET_AHS = 4357, SHEET_POINT = 4358,
  IDC_AHS_NAME = 1161, IDC_AHS_DESC = 1159, IDC_AHS_MIN_OA = 1461, IDC_AHS_FLOW_UNIT = 1715, IDC_AHS_X = 1014,
  IDC_AHS_Y = 1015, IDC_AHS_Z = 1933, IDC_AHS_LENGTH_UNIT = 1439, IDC_AHS_COLOR = 2180, IDC_AHS_SAMPLE = 2181,
  IDC_AHS_VOLUME = 1564,
  IDC_PT_SYSTEM = 1050, IDC_PT_SYSTEM_DESC = 1125, IDC_PT_EDIT_AHS = 1089, IDC_PT_FLOW = 1463, IDC_PT_X = 1014,
  IDC_PT_Y = 1015, IDC_PT_HEIGHT = 1016, IDC_PT_CFD_ID = 2339,
  HELP_TOPIC_AHS = 1207, HELP_TOPIC_AHS_SUPPLY = 1208, HELP_TOPIC_AHS_RETURN = 1209, HELP_TOPIC_POINT = 1216,
  HELP_TOPIC_POINT_CFD = 1214
};

/* What the open sheets edit (set by their openers). */
extern AhsSheetData *SheetAhs;
extern FlowPath *SheetPoint;
extern const SchedulePageParams AhsSchedulePage, PointSchedulePage;
extern const FilterPageParams AhsFilterPage, PointFilterPage;

void AhsDataOpen(void *page);
void AhsDataField(void *page, int id);
void AhsDataUnits(void *page, int combo);
/* Leaving page 193: 0 (name taken, description flattened), 1 refused (the old name shown). */
int AhsDataLeave(void *page);

/* Pages 194 (supply) and 209 (return): zone is the system zone the page shows. */
void AhsZoneOpen(void *page, Zone *zone);
void AhsZoneField(void *page, Zone *zone, int id);
void AhsZoneUnits(void *page, Zone *zone, int combo);
void AhsZoneCommand(void *page, Zone *zone, int id);

void PointSystemOpen(void *page);
void PointSystemField(void *page, int id);
void PointSystemUnits(void *page, int combo);
/* The system combo's choice and "Edit AHS" (which runs EditAhs with parent page). */
void PointSystemCommand(void *page, int id);
/* 1 without a system (WARNING), else 0. */
int PointSystemLeave(void *page);

void PointCfdOpen(void *page);
/* A non-empty ID must be a name and not another path's: 1 refused. */
int PointCfdLeave(void *page);
/* OK: the field's text (empty or not) into cfdName. */
void PointCfdApply(void *page);

#endif
