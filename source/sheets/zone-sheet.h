// zone-sheet: the "Zone Properties" sheet of NewZone and EditZone as rules over plain
// controls: Zone Data (111: name, volume and floor area with one unit choice, temperature,
// pressure, flags, colour), Contaminant Data (208: initial concentrations and the kinetic
// reaction), Detailed Zone (314: 1D and CFD zone data) and the Schedule page (107, the
// sheet frame's schedule rules). Every page works on the sheet's one zone copy.
#ifndef NORVEL_ZONE_SHEET_H
#define NORVEL_ZONE_SHEET_H

#include <cstdint>

#include "prj-types.h"
#include "sheet-pages.h"

enum {
  DLG_ZONE_DATA = 111, DLG_ZONE_CONC = 208, DLG_ZONE_DETAIL = 314, DLG_ZONE_SCHEDULE = 107,
  IDC_ZN_NAME = 1443, IDC_ZN_ZONE_NAME = 1008, IDC_ZN_LEVEL = 1010,
  IDC_ZN_T0 = 1012, IDC_ZN_T0_UNIT = 1437, IDC_ZN_P0 = 1013, IDC_ZN_P0_UNIT = 1438, IDC_ZN_VOL = 1016,
  IDC_ZN_VOL_UNIT = 1439, IDC_ZN_AREA = 1017, IDC_ZN_AREA_UNIT = 1440, IDC_ZN_VARIABLE_P = 1014,
  IDC_ZN_CONSTANT_P = 1015, IDC_ZN_IN_VOLUME = 1957, IDC_ZN_COLOR = 2180, IDC_ZN_SAMPLE = 2181,
  IDC_ZN_VARIABLE_C = 1018, IDC_ZN_CONSTANT_C = 1019, IDC_ZN_CONC_UNIT = 1441, IDC_ZN_SUM = 1009,
  IDC_ZN_REACTION = 1898, IDC_ZN_REACTION_DESC = 1684, IDC_ZN_EDIT_REACTION = 1681, IDC_ZN_NEW_REACTION = 1680,
  IDC_ZN_REACTION_LIBRARY = 1682,
  IDC_ZN_NORMAL = 2328, IDC_ZN_1D = 2329, IDC_ZN_CFD = 2330, IDC_ZN_AXIS1 = 2214, IDC_ZN_X1 = 2049,
  IDC_ZN_Y1 = 2050, IDC_ZN_LENGTH_UNIT = 2051, IDC_ZN_DISP = 2052, IDC_ZN_DISP_UNIT = 2053, IDC_ZN_CELL = 2054,
  IDC_ZN_Z1 = 2055, IDC_ZN_X2 = 2056, IDC_ZN_Y2 = 2057, IDC_ZN_Z2 = 2058, IDC_ZN_CFD_ID = 2339
};
enum { HELP_TOPIC_ZONE_DATA = 1057, HELP_TOPIC_ZONE_CONC = 1058, HELP_TOPIC_ZONE_DETAIL = 1059 };

/* The zone the sheet edits (set by the sheet before its pages open). */
extern Zone *SheetZone;
/* The Schedule page's parameters (the frame's schedule rules on template 107). */
extern const SchedulePageParams ZoneSchedulePage;

/* Zone Data: the floor area is the volume over the current level's height, and only while
 * that height exceeds 0.01 m; otherwise (after the WARNING "Height of this level is < 0.01
 * and must be increased.") it stays 0 and disabled and the volume is never derived from it. */
void ZoneDataOpen(void *page);
void ZoneDataField(void *page, int id);
void ZoneDataUnits(void *page, int comboId);
/* The pressure radios, the in-volume box and "Edit Color" (the Color Picker, dialog 290, on
 * the zone's colour; OK stores the index, "Use Default" -1, Cancel nothing). */
void ZoneDataCommand(void *page, int id);
/* The colour of the Edit Color sample: the zone's own, or the configured sketchpad
 * background's for -1 (and for an index outside the colour table). */
uint32_t ZoneSampleRgb(const Zone *zone);
/* Leaving the page: 0 when it may be left (the name copied into the zone), 1 refused. */
int ZoneDataLeave(void *page);

void ZoneConcOpen(void *page);
void ZoneConcField(void *page, int id);
void ZoneConcUnits(void *page, int comboId);
void ZoneConcCommand(void *page, int id);
int ZoneConcLeave(void *page);

void ZoneDetailOpen(void *page);
void ZoneDetailField(void *page, int id);
void ZoneDetailUnits(void *page, int comboId);
void ZoneDetailCommand(void *page, int id);
int ZoneDetailLeave(void *page);
/* OK: the CFD zone ID into the zone. */
void ZoneDetailApply(void *page);

#endif
