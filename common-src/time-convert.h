// time-convert: the calendar of the system (days of the year 1..365, no leap day) and
// times of day (seconds 0..86400, 86400 = 24:00:00, the end of the day), with their text
// forms, and the process clock. Text forms read from files come through nxt-stream.
#ifndef NORVEL_TIME_CONVERT_H
#define NORVEL_TIME_CONVERT_H

#include <cstdint>

extern const char *const monthAbbrev[12];   // "Jan" .. "Dec"
extern const int monthDays[12];             // 31, 28, 31, ...
extern const int daysBeforeMonth[12];       // 0, 31, 59, ...

/* Process clock in seconds since the program started, minus start (s). */
float elapsedSec(float start);

/* Month abbreviation and day ("Jan01", "jan1", "01JAN", blanks ignored) to day of the
 * year. 0 = valid; 1 = invalid, with *day = 1. */
int dateToDay(const char *text, int *day);
/* Day of the year to "Jan01" style text (December for days beyond 365). Ring of 4. */
const char *dayToDate(int day);

/* "m/d" (digits, one slash, digits, nothing else) to day of the year. 0 = valid;
 * 1 = invalid, with *day = 0. */
int mmddToDay(const char *text, int *day);
/* Day of the year to "m/d" without leading zeros (32 gives "2/1"). Ring of 2. */
const char *dayToMmdd(int day);

/* "h:mm:ss" or "hh:mm:ss" (hours at most 24) to seconds; characters after the seconds
 * are not looked at. 0 = valid; 1 = invalid, with *sec = 0 for a malformed text and the
 * computed value for one beyond 86400. */
int timeToSec(const char *text, int32_t *sec);
/* Seconds 0..86400 to "hh:mm:ss" (86400 gives "24:00:00"). Ring of 4. Any other value is
 * an internal fault: FATAL "invalid time: " with the number. */
const char *secToTime(int32_t sec);

#endif
