// export-dialog: the "Export Data" dialog (210) over plain controls (field-io): which of the
// eight airflow and concentration outputs is chosen, its time, period, path or zone, the
// date checks of "Save As..." and the request handed to the writers; and the level and zone
// combos that every result dialog (this one and the chart control dialogs) fills. The
// writers themselves are flow-report's and conc-report's; the window glue is
// export-dialog-win32.
#ifndef NORVEL_EXPORT_DIALOG_H
#define NORVEL_EXPORT_DIALOG_H

#include <cstdint>
#include <cstdio>

#include "conc-report.h"
#include "field-io.h"
#include "prj-types.h"

/* The levels holding at least one zone icon (kind 5 or 6), in level order; the one of
 * that name selected (else the first entry). The level whose name matched, null when none
 * did. (The occupancy schedule dialog has its own combo of every level.) */
Level *FillLevelCombo(FieldHandle combo, const char *levelName);
/* The zones of level in zone list order; the one of that name selected, else the first.
 * The zone selected, null when the level has none. */
Zone *FillZoneCombo(FieldHandle combo, const char *zoneName, const Level *level);

/* Control ids of dialog 210. */
enum {
  IDD_EXPORT_DATA = 210,
  IDC_EXP_REPORT_FLOWS = 1450, IDC_EXP_ZONE_FLOWS = 1451, IDC_EXP_PATH_FLOW = 1452, IDC_EXP_AVG_FLOWS = 1453,
  IDC_EXP_REPORT_CONC = 1454, IDC_EXP_REPORT_CONC_TRANSIENT = 1456, IDC_EXP_ALL_CONC = 1457,
  IDC_EXP_ZONE_CONC = 1458,
  IDC_EXP_FROM_MONTH = 2325, IDC_EXP_FROM_DAY = 2326, IDC_EXP_FROM_HOUR = 2293,   // + minute, second
  IDC_EXP_TO_MONTH = 2327, IDC_EXP_TO_DAY = 2328, IDC_EXP_TO_HOUR = 2296,
  IDC_EXP_FLOWS_MONTH = 2329, IDC_EXP_FLOWS_DAY = 2330, IDC_EXP_FLOWS_HOUR = 2299,  // 1450
  IDC_EXP_TABLE_MONTH = 2331, IDC_EXP_TABLE_DAY = 2332, IDC_EXP_TABLE_HOUR = 2302,  // 1451
  IDC_EXP_CONC_MONTH = 2333, IDC_EXP_CONC_DAY = 2334, IDC_EXP_CONC_HOUR = 2305,     // 1454
  IDC_EXP_PATH = 1196, IDC_EXP_PATH_SPIN = 1475, IDC_EXP_PATH_COUNT = 1455,
  IDC_EXP_LEVEL = 1493, IDC_EXP_ZONE = 1494,
  IDC_EXP_RANGE_FROM_DATE = 1467, IDC_EXP_RANGE_FROM_TIME = 1468, IDC_EXP_RANGE_TO_DATE = 1469,
  IDC_EXP_RANGE_TO_TIME = 1470,
  IDC_EXP_SAVE = 1466
};
enum { HELP_TOPIC_EXPORT_DATA = 2019 };

/* A result time: day of the year 1..365 and seconds of the day 0..86400. */
struct ResultTime {
  int day;
  int32_t time;
};

/* The dialog's state, set again at every opening. */
struct ExportState {
  int choice;                  // the checked output (IDC_EXP_...), 0 none
  ResultTime from, to;         // the period
  ResultTime point[3];         // 1450, 1451, 1454
  int32_t pathNr, paths;       // 1452: the path, the project's paths
  Level *level;                // 1458
  Zone *zone;
  // The results: first and last day and time, what the file holds.
  int day0, day1;
  int32_t time0, time1;
  int pfres, zfres, zcres;
  int single;                  // the results are one instant
  int airflow, conc;           // the two groups enabled
};

/* The three time point groups: their radio button and first control ids. */
struct ExportPointGroup {
  int radio, month, day, hour;
};
extern const ExportPointGroup ExportPointGroups[3];

/* The number of the path whose icon lies in the cursor cell (an air-handling system's
 * icon is no path's); 0 when none. */
int32_t ExportPathUnderCursor(void);
/* Opening: the shown step and day, the path under the cursor (0 none), the current level. */
void ExportDlgOpen(void *d, ExportState *s, int32_t pathUnderCursor);
/* A radio button clicked, or focus entering a field of a group (the group's radio is
 * checked): the chosen output. */
void ExportDlgChoose(void *d, ExportState *s, int radio);
/* The radio of the group a field id belongs to (0 when none). */
int ExportGroupOfField(int id);
/* A date combo's selection changed (its month or day id). */
void ExportDlgDateChanged(void *d, ExportState *s, int id);
/* A day combo lost the focus: typed day taken when listed, else put back. */
void ExportDlgDayLeft(void *d, ExportState *s, int id);
/* A time edit lost the focus (hour, minute or second id of the period or of a point). */
void ExportDlgTimeLeft(void *d, ExportState *s, int id);
/* The path number edit lost the focus. */
void ExportDlgPathLeft(void *d, ExportState *s);
void ExportDlgLevelChanged(void *d, ExportState *s);
void ExportDlgZoneChanged(void *d, ExportState *s);

/* "Save As..." step 1: the date checks of the chosen output, each failure a WARNING; 0
 * when the output may be written. */
int ExportCheckDates(const ExportState *s);
/* 1 when day lies within the result days (wrapping over the year's end). */
int ExportDayInResults(const ExportState *s, int day);
/* Step 3: what the chosen output writes (flow-report's and conc-report's request): its
 * time, period, path or zone (zone 0 when none is chosen: nothing is written). */
ExportRequest ExportRequestOf(const ExportState *s);
/* "Save As...": checks, file, writer. 1 when a writer ran (whatever it wrote). */
int ExportDlgSave(void *d, ExportState *s);

#endif
