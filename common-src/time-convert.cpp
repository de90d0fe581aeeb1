// time-convert: the calendar of the system (days of the year 1..365, no leap day),
// times of day in seconds 0..86400 and their text forms, and the process clock.
// The rotating result buffers are process-wide and meant for one thread at a time.
#include "time-convert.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "error-trap.h"
#include "string-util.h"

const char *const monthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int daysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

float elapsedSec(float start) {
  // clock() counts CLOCKS_PER_SEC ticks per second: 1000 on Windows, 1e6 on POSIX.
  return (float)((double)clock() / (double)CLOCKS_PER_SEC - (double)start);
}

/* Month index 0..11 of the day of the year; December for anything beyond. */
static int monthOfDay(int day) {
  int m = 0;
  while (m < 11 && day > daysBeforeMonth[m] + monthDays[m]) m++;
  return m;
}

int dateToDay(const char *text, int *day) {
  char abbrev[4] = {0, 0, 0, 0};
  int nLetters = 0, nDigits = 0, d = 0;
  *day = 1;
  for (const char *p = text; *p; p++) {
    unsigned char c = (unsigned char)*p;
    if (isalpha(c)) {
      if (nLetters == 3) return 1;
      abbrev[nLetters] = (char)(nLetters == 0 ? toupper(c) : tolower(c));
      nLetters++;
    } else if (isdigit(c)) {
      if (nDigits == 2) return 1;
      d = d * 10 + (c - '0');
      nDigits++;
    } else if (c != ' ') {
      return 1;
    }
  }
  for (int m = 0; m < 12; m++)
    if (strEqual(abbrev, monthAbbrev[m])) {
      if (d < 1 || d > monthDays[m]) return 1;
      *day = daysBeforeMonth[m] + d;
      return 0;
    }
  return 1;
}

const char *dayToDate(int day) {
  // Wider than "Dec31" needs, so that a day out of range still prints whole.
  static char ring[4][24];
  static int next = 0;
  char *s = ring[next];
  next = (next + 1) % 4;
  int m = monthOfDay(day);
  snprintf(s, sizeof ring[0], "%s%02d", monthAbbrev[m], day - daysBeforeMonth[m]);
  return s;
}

/* Up to four digits at *p into *value; returns the count (0 when none or too many). */
static int readDigits(const char **p, int *value) {
  int n = 0, v = 0;
  while (isdigit((unsigned char)**p)) {
    if (++n > 4) return 0;
    v = v * 10 + (**p - '0');
    (*p)++;
  }
  *value = v;
  return n;
}

int mmddToDay(const char *text, int *day) {
  const char *p = text;
  int m, d;
  *day = 0;
  if (!readDigits(&p, &m) || *p++ != '/') return 1;
  if (!readDigits(&p, &d) || *p != '\0') return 1;
  if (m < 1 || m > 12 || d < 1 || d > monthDays[m - 1]) return 1;
  *day = daysBeforeMonth[m - 1] + d;
  return 0;
}

const char *dayToMmdd(int day) {
  static char ring[2][24];
  static int next = 0;
  char *s = ring[next];
  next = (next + 1) % 2;
  int m = monthOfDay(day);
  snprintf(s, sizeof ring[0], "%d/%d", m + 1, day - daysBeforeMonth[m]);
  return s;
}

static bool isDigitIn(char c, char hi) { return c >= '0' && c <= hi; }

int timeToSec(const char *text, int32_t *sec) {
  *sec = 0;
  const char *p = text;
  int hours;
  if (isDigitIn(p[0], '9') && p[1] == ':') {
    hours = p[0] - '0';
    p += 2;
  } else if (isDigitIn(p[0], '9') && isDigitIn(p[1], '9') && p[2] == ':') {
    hours = (p[0] - '0') * 10 + (p[1] - '0');
    if (hours > 24) return 1;
    p += 3;
  } else {
    return 1;
  }
  // mm:ss; each test stops at the terminator, so nothing past the text is read.
  if (!isDigitIn(p[0], '5') || !isDigitIn(p[1], '9') || p[2] != ':') return 1;
  if (!isDigitIn(p[3], '5') || !isDigitIn(p[4], '9')) return 1;
  int32_t s = hours * 3600 + ((p[0] - '0') * 10 + (p[1] - '0')) * 60 + (p[3] - '0') * 10 + (p[4] - '0');
  *sec = s;
  return s > 86400 ? 1 : 0;
}

const char *secToTime(int32_t sec) {
  static char ring[4][9];
  static int next = 0;
  char *s = ring[next];
  next = (next + 1) % 4;
  if (sec < 0 || sec > 86400) {
    errorReport(FATAL, __FILE__, __LINE__, "invalid time: ", fmtInt(sec), "");
    snprintf(s, sizeof ring[0], "??:??:??");
    return s;
  }
  int h = sec / 3600, m = sec / 60 % 60, x = sec % 60;
  s[0] = (char)('0' + h / 10);
  s[1] = (char)('0' + h % 10);
  s[2] = ':';
  s[3] = (char)('0' + m / 10);
  s[4] = (char)('0' + m % 10);
  s[5] = ':';
  s[6] = (char)('0' + x / 10);
  s[7] = (char)('0' + x % 10);
  s[8] = '\0';
  return s;
}
