// schedule-charts: the chart seam: the record last asked for is kept for the chart layer,
// which replaces these bodies.
#include "schedule-charts.h"

#include "error-trap.h"
#include "show-message.h"

namespace {
struct ChartState {
  DaySchedule *day;
  WeekSchedule *week;
} charts;

int notAvailable(void) {
  ShowMessage(NOTE, "Schedule charts are not available in this build.", "");
  return 0;
}
}  // namespace

int ShowDaySchedGraph(void *, DaySchedule *schedule) {
  if (!schedule) return 0;
  charts.day = schedule;
  return notAvailable();
}

int ShowWeekSchedGraph(void *, WeekSchedule *schedule) {
  if (!schedule) return 0;
  charts.week = schedule;
  return notAvailable();
}

int WeekSchedGraphOpen(void) { return 0; }
