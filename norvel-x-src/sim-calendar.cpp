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

void sim_calendar_start(void) {
  if (wth_is_open()) {
    sim_calendar_weather();
  } else {
    simCal.dayType = prepDayType >= 1 && prepDayType <= 12 ? prepDayType : 1;
    simCal.weekday = simCal.dayType <= 7 ? simCal.dayType : 1;
    simCal.dst = 0;
  }
}
