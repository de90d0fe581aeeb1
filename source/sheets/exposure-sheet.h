// exposure-sheet: the "Occupant Exposure Properties" sheet of NewExposure and EditExposure
// as rules over plain controls: Occupancy Schedule (199: description, one occupancy day
// schedule per day type given by "<< Replace <<", colour) and Contaminant Generation (200:
// multiplier, the "Generate Contaminants" switch and one generation item per contaminant
// with its rate, week schedule or values-file column). Both pages work on the sheet's one
// exposure copy, which owns its generation list while the sheet runs.
#ifndef NORVEL_EXPOSURE_SHEET_H
#define NORVEL_EXPOSURE_SHEET_H

#include "prj-types.h"

enum {
  DLG_EXPOSURE_DAYS = 199, DLG_EXPOSURE_GEN = 200, DLG_EXPOSURE_SHEET = 4131,
  IDC_PX_NUMBER = 1129, IDC_PX_DESC = 1159, IDC_PX_DAYS = 1271, IDC_PX_SCHEDULES = 1377, IDC_PX_EDIT_DAY = 1366,
  IDC_PX_NEW_DAY = 1367, IDC_PX_REPLACE = 1371, IDC_PX_COLOR = 2180, IDC_PX_SWATCH = 1036,
  IDC_PX_MULT = 1493, IDC_PX_GENERATE = 1492, IDC_PX_CONTAMINANTS = 1886, IDC_PX_RATE_UNIT = 1773
};
enum { HELP_TOPIC_EXPOSURE_DAYS = 1607, HELP_TOPIC_EXPOSURE_GEN = 1608 };

/* The exposure the sheet edits (set by the sheet before its pages open). */
extern Exposure *SheetExposure;

/* ---- page 199 ---- */
void ExposureDaysOpen(void *page);
/* The description field lost the focus. */
void ExposureDaysDescLeft(void *page);
/* A new selection in the day list or the schedule list, "Edit Day Schedule", "New Day
 * Schedule" or "<< Replace <<" (every selected day gets the selected schedule). */
void ExposureDaysCommand(void *page, int id);
/* OK: 1 (after the WARNING) while a day type has no schedule; the description's line
 * breaks become blanks either way. */
int ExposureDaysApply(void *page);

/* ---- page 200 ---- */
void ExposureGenOpen(void *page);
/* The rate or the multiplier lost the focus. A rate of 0 removes the current contaminant's
 * item, another rate makes one (first in the list) or changes it. */
void ExposureGenField(void *page, int id);
/* A unit chosen for the rate. */
void ExposureGenUnits(void *page);
/* The contaminant list, the switch, the values-file radios, the column and schedule
 * combos, "Edit Schedule", "New Schedule" and "Library...". */
void ExposureGenCommand(void *page, int id);
/* OK: 1 while any item names a values file without a column: that item becomes current and
 * the ERROR "A column must be selected from the cvf/dvf file." is shown. */
int ExposureGenApply(void *page);

#endif
