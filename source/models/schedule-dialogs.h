// schedule-dialogs: the rules of dialogs 160 "Day Schedule" and 161 "Week Schedule" over
// plain controls (field-io), and their launchers, which the Data and Library Manager and the
// "Schedule" pages call. The Win32 procedures (item-dialogs-win32) only forward messages.
#ifndef NORVEL_SCHEDULE_DIALOGS_H
#define NORVEL_SCHEDULE_DIALOGS_H

#include <cstdint>

#include "prj-types.h"

/* Control ids of dialog 160. */
enum {
  IDC_DAY_NAME = 1161, IDC_DAY_DESC = 1159, IDC_DAY_RECT = 1368, IDC_DAY_TRAP = 1369, IDC_DAY_LIST = 1271,
  IDC_DAY_HOUR = 2248, IDC_DAY_MINUTE = 2249, IDC_DAY_SECOND = 2250, IDC_DAY_VALUE = 1197,
  IDC_DAY_UNITS = 1870, IDC_DAY_INSERT = 1372, IDC_DAY_DELETE = 1373, IDC_DAY_GRAPH = 1380
};
/* Control ids of dialog 161. */
enum {
  IDC_WEEK_NAME = 1374, IDC_WEEK_DESC = 1373, IDC_WEEK_UNITS = 1872, IDC_WEEK_DAYS = 1271,
  IDC_WEEK_AVAILABLE = 1377, IDC_WEEK_REPLACE = 1371, IDC_WEEK_EDIT_DAY = 1366, IDC_WEEK_NEW_DAY = 1367,
  IDC_WEEK_LIBRARY = 1795, IDC_WEEK_GRAPH = 1280
};
enum { HELP_TOPIC_DAY_SCHEDULE = 2106, HELP_TOPIC_WEEK_SCHEDULE = 2105 };

/* Work arrays grow in steps of this many points; a schedule holds at most SCHEDULE_MAX_POINTS
 * (the file's point count is 16-bit). */
enum { SCHEDULE_STEP = 256, SCHEDULE_MAX_POINTS = 32767 };

/* What the day dialog edits: a copy of the record whose time and ctvl are work arrays of
 * capacity points (alc_e, tags "time" and "ctrl"), which Insert may grow. */
struct DayScheduleEdit {
  DaySchedule rec;
  int32_t capacity;
};

/* Dialog 160's life: open, a list selection, a time part (1..3) or the value field left,
 * the description left, a shape button, Insert, Delete, Display Graphically, a units combo
 * selection, OK (1 when the dialog may end with 1). */
void DayDlgOpen(void *d, DayScheduleEdit *edit);
void DayDlgSelect(void *d);
void DayDlgTimeLeft(void *d, int part);
void DayDlgValueLeft(void *d);
void DayDlgDescLeft(void *d);
void DayDlgShape(void *d, int trapezoidal);
void DayDlgInsert(void *d);
void DayDlgDelete(void *d);
void DayDlgGraph(void *d);
void DayDlgUnits(void *d);
int DayDlgOk(void *d);
/* The shape the radio buttons show: 1 trapezoidal. */
int DayDlgTrapezoidal(void);

/* Dialog 161's life, the same way; EditDay, NewDay and Library run other dialogs. */
void WeekDlgOpen(void *d, WeekSchedule *rec);
void WeekDlgDaysChanged(void *d);
void WeekDlgAvailableChanged(void *d);
void WeekDlgReplace(void *d);
void WeekDlgEditDay(void *d);
void WeekDlgNewDay(void *d);
void WeekDlgLibrary(void *d);
void WeekDlgUnits(void *d);
void WeekDlgDescLeft(void *d);
void WeekDlgGraph(void *d);
int WeekDlgOk(void *d);

/* The launchers: the record stored (null when cancelled), or for Edit 1 when the name
 * changed (the record moved in its list), else 0. They work on the project's lists, or on
 * the library's while UseLibraryLists is set. */
DaySchedule *NewDaySchedule(void *owner);
int EditDaySchedule(void *owner, DaySchedule *schedule);
WeekSchedule *NewWeekSchedule(void *owner);
int EditWeekSchedule(void *owner, WeekSchedule *schedule);

#endif
