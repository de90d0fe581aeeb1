// schedule-charts: the day and week schedule chart windows that the schedule dialogs open.
// This build has no chart layer: the calls answer with a NOTE and no window is ever open.
#ifndef NORVEL_SCHEDULE_CHARTS_H
#define NORVEL_SCHEDULE_CHARTS_H

#include "prj-types.h"

/* Opens or refreshes the chart of the schedule, owned by owner; 0 always (a null record
 * does nothing). */
int ShowDaySchedGraph(void *owner, DaySchedule *schedule);
int ShowWeekSchedGraph(void *owner, WeekSchedule *schedule);
/* 1 while the week schedule chart window exists (the week dialog then redraws it after a
 * replacement). */
int WeekSchedGraphOpen(void);

#endif
