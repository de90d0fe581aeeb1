// sim-calendar: the calendar of the simulation clock: the current day's type, weekday and
// daylight saving, the run's end rule and the seconds elapsed since a point of the run.
// The clock itself is run-state's simClock; moving it to the next day is sim-common's.
#ifndef NORVEL_SIM_CALENDAR_H
#define NORVEL_SIM_CALENDAR_H

#include <cstdint>

/* The calendar of the current day. */
struct SimCalendar {
  int dayType;   // 1..12: 1..7 the days of the week, higher values special days
  int weekday;   // 1..7, from the weather file
  int dst;       // daylight saving in effect (weather file), else 0
};
extern SimCalendar simCal;

/* The calendar of the start day: the weather file's day tables when it is open, else the
 * steady weather's day type (run lists). Called once the first inputs are read. */
void sim_calendar_start(void);
/* A run restarted from the record of its start moment, of day recordDay (the clock's own day,
 * or the day before for a record at 24:00): sets the clock's day type to the one the run
 * that wrote the record has on the clock's day, and returns the calendar of recordDay, on
 * which that run read the schedules of the record's moment. With the weather file open both
 * come from its day tables. Without it that run's day types went on in the weekly cycle from
 * the steady weather's type on its first day, origin; the record does not say which day that
 * was, the caller judges it (a restarted run's own first day is the record's, not it).
 * Called once the start's calendar is set (sim_calendar_start). */
SimCalendar sim_calendar_restored(int recordDay, int origin);
/* With the weather file open: the clock's day type from its day table, the weekday and
 * daylight-saving flag as its reader last set them (after it has read the clock's day). */
void sim_calendar_weather(void);
/* The end of a run that starts on startDay: an end at 00:00 of another day is 24:00 of the
 * day before, where the transient loop stops; any other end is kept. The loop, the SIM
 * header and the restart header all take the run's end from here. */
void sim_run_end(int startDay, int *endDay, int32_t *endTime);
/* Seconds from (day, time) to the clock's day and step end time, across the year end. */
int32_t sim_elapsed(int day, int32_t time);

#endif
