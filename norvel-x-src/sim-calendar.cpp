// sim-calendar: the day's calendar from the weather file or the steady weather, and the
// clock's end and elapsed-time rules (a year is 365 days; the end of day 365 wraps to 1).
#include "sim-calendar.h"

#include "run-lists.h"
#include "run-state.h"
#include "weather.h"

SimCalendar simCal = {1, 1, 0};

void sim_run_end(int startDay, int *endDay, int32_t *endTime) {
  if (*endTime != 0 || *endDay == startDay) return;   // not after the start: one step
  *endDay = *endDay > 1 ? *endDay - 1 : 365;
  *endTime = 86400;
}

int32_t sim_elapsed(int day, int32_t time) {
  int32_t d = simClock._stepEndTime - time;
  if (simClock._dayofy > day) return (simClock._dayofy - day) * 86400 + d;
  if (simClock._dayofy < day) return (simClock._dayofy - day + 365) * 86400 + d;
  return d;
}

void sim_calendar_weather(void) {
  if (!wth_is_open()) return;
  simCal.dayType = wth_day_type(simClock._dayofy);
  simCal.weekday = weatherCalendar.dayOfWeek;
  simCal.dst = weatherCalendar.dst;
}

/* The steady weather's day type runs on in the weekly cycle as sim_next_day turns it: the
 * type `days` days after a day of type first. */
static int cycledDayType(int first, int days) {
  int type = first;
  for (int d = 0; d < days; d++) type = type % 7 + 1;
  return type;
}

SimCalendar sim_calendar_restored(int recordDay, int origin) {
  if (wth_is_open()) {
    // The clock's own day is the weather file's already (sim_calendar_start).
    WeatherCalendar w = wth_calendar_of(recordDay);
    return SimCalendar{w.dayType, w.dayOfWeek, w.dst};
  }
  int first = prepDayType >= 1 && prepDayType <= 12 ? prepDayType : 1;
  int days = ((simClock._dayofy - origin) % 365 + 365) % 365;
  simCal.dayType = cycledDayType(first, days);
  SimCalendar atRecord = simCal;
  if (recordDay == simClock._dayofy) return atRecord;
  // The day before the clock's: one day less of the cycle, or, before the steady date
  // itself, the weekday before (a special day type has no place in the week to step back).
  if (days > 0) atRecord.dayType = cycledDayType(first, days - 1);
  else if (first <= 7) atRecord.dayType = (first + 5) % 7 + 1;
  return atRecord;
}

void sim_calendar_start(void) {
  if (wth_is_open()) {
    sim_calendar_weather();
  } else {
    simCal.dayType = prepDayType >= 1 && prepDayType <= 12 ? prepDayType : 1;
    simCal.weekday = simCal.dayType <= 7 ? simCal.dayType : 1;
    simCal.dst = 0;
  }
}
