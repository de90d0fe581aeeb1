// occupancy-dialog: the rules of dialog 288 "Occupancy Day Schedule" over plain controls
// (field-io), its launchers, and the generation item shown on the exposure sheet's
// "Contaminant Generation" page. Occupancy schedules always live in the project's list.
#ifndef NORVEL_OCCUPANCY_DIALOG_H
#define NORVEL_OCCUPANCY_DIALOG_H

#include <cstdint>

#include "field-io.h"
#include "list-fills.h"
#include "prj-types.h"

enum {
  IDC_OCC_NAME = 1161, IDC_OCC_DESC = 1159, IDC_OCC_LIST = 1271, IDC_OCC_HOUR = 2248, IDC_OCC_MINUTE = 2249,
  IDC_OCC_SECOND = 2250, IDC_OCC_LEVEL = 1493, IDC_OCC_ZONE = 1494, IDC_OCC_X = 1014, IDC_OCC_Y = 1015,
  IDC_OCC_Z = 1016, IDC_OCC_UNITS = 1439, IDC_OCC_ZONE_PT0 = 2092,   // 2092..2097: X1 Y1 H1 X2 Y2 H2
  IDC_OCC_INSERT = 1372, IDC_OCC_DELETE = 1373
};
enum { HELP_TOPIC_OCCUPANCY = 2108 };

/* What dialog 288 edits: a copy whose five point arrays are work arrays of capacity points. */
struct OccupancyEdit {
  OccupancySchedule rec;
  int32_t capacity;
};

void OccDlgOpen(void *d, OccupancyEdit *edit);
void ShowOccupancyPoint(void *d);   // the list's selection changed
void OccDlgZoneChanged(void *d);
void OccDlgLevelChanged(void *d);
void OccDlgUnits(void *d);
void OccDlgTimeLeft(void *d, int part);
void OccDlgPlaceLeft(void *d, int id);   // IDC_OCC_X, _Y or _Z
void OccDlgDescLeft(void *d);
void OccDlgInsert(void *d);
void OccDlgDelete(void *d);
int OccDlgOk(void *d);

/* The level names in level order, the one of that name (else the first) selected; the
 * combo stays empty while the current time is 24:00:00. The level selected. Every level is
 * listed (an occupant may stand on one without zones), unlike the result dialogs' level
 * combo of the same name (export-dialog), which lists only levels holding zone icons. */
namespace occupancy {
Level *FillLevelCombo(FieldHandle combo, const char *levelName);
}
/* "null", "ambt" and the zones of level in number order, the one named selected (else
 * "null"); empty at 24:00:00. */
void FillOccZoneCombo(FieldHandle combo, const char *zoneName, const Level *level);

OccupancySchedule *NewOccupancySchedule(void *owner);
int EditOccupancySchedule(void *owner, OccupancySchedule *schedule);

/* The exposure whose "Contaminant Generation" page is shown (set by that page). */
extern Exposure *GenerationExposure;
/* Control ids of that page. */
enum {
  IDC_GEN_RATE = 1490, IDC_GEN_SCHEDULE = 1375, IDC_GEN_NEW_SCHEDULE = 1088, IDC_GEN_LIBRARY = 1788,
  IDC_GEN_EDIT_SCHEDULE = 1087, IDC_GEN_SCHEDULE_DESC = 1124, IDC_GEN_NEITHER = 1013, IDC_GEN_CVF = 1014,
  IDC_GEN_DVF = 1015, IDC_GEN_VALUE_NAME = 1028
};
/* Shows the generation item of the contaminant of that name on the page and points rate at
 * its rate and unit; the item, or null when the exposure generates none of it. The page
 * checks the radio button IDC_GEN_NEITHER + the item's mode (0 without an item). */
OccGeneration *ShowGenerationItem(void *page, const Species *contaminant, UnitsCombo *rate);

#endif
