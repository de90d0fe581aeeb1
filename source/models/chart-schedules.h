// chart-schedules: the day and week schedule charts that the schedule dialogs open: the
// chart points of a day schedule (steps or straight lines), the day chart over 24 hours,
// the two week charts of day types 1-6 and 7-12 on one shared Y scale, their axes and
// labels, as plain data, and each as a Chart. The chart port shows them in the window
// family; without it the charts are only computed (tests read them here).
#ifndef NORVEL_CHART_SCHEDULES_H
#define NORVEL_CHART_SCHEDULES_H

#include <string>
#include <vector>

#include "chart-model.h"
#include "prj-types.h"

/* One schedule chart: one series, its X value labels and its axes. */
struct ScheduleChart {
  std::vector<double> x, y;        // seconds (of the day, or of the six-day half week); shown unit
  std::vector<std::pair<double, std::string>> xLabels;  // {value, label}
  std::string xTitle, yTitle;      // the Y title empty for a dimensionless schedule
  double xMin = 0, xMax = 86400, xStep = 7200;
  int fixedY = 0;                  // set (every chart loaded): Y runs yMin..yMax in steps of yStep
  double yMin = 0, yMax = 1, yStep = 0.2;
};

/* The module's state: the schedules last shown and their charts (empty until loaded). */
struct ScheduleChartsT {
  DaySchedule *day;
  WeekSchedule *week;
  ScheduleChart dayChart;
  ScheduleChart weekCharts[2];
  int dayLoads, weekLoads;  // loads so far
};
extern ScheduleChartsT ScheduleCharts;

/* The chart windows of the day and week schedules. */
extern const char *const DAY_SCHEDULE_WINDOW, *const WEEK_SCHEDULE_WINDOW;

/* Opens or refreshes the chart of the schedule, owned by owner; 0 always (a null record
 * does nothing). */
int ShowDaySchedGraph(void *owner, DaySchedule *schedule);
int ShowWeekSchedGraph(void *owner, WeekSchedule *schedule);
/* 1 while the week schedule chart window exists (the week dialog then redraws it after a
 * replacement). */
int WeekSchedGraphOpen(void);

/* Chart points of a day schedule: 2 (points - 1) for steps, points for lines (0 for none). */
int DaySchedChartPoints(const DaySchedule *s);
/* Appends its chart points, times shifted by shift [s], values shown in (kind, unit) (a
 * unit outside its kind shows SI). */
void AppendDaySchedPoints(const DaySchedule *s, int kind, int unit, double shift, std::vector<double> &x,
                          std::vector<double> &y);
/* Makes chart the Chart of a schedule chart: its one series (red), the X range, value
 * labels and ticks, the Y range and steps and the Y title. */
void SetScheduleChart(Chart &chart, const ScheduleChart &c);
/* The charts of the current schedules; 0, or 1 when the arrays could not be had (the
 * ERROR "Not enough memory to show graph."; the charts keep their earlier data). */
int LoadDSchedChartData(void);
int LoadWSchedChartData(void);

#endif
