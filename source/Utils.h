// Utils: small shared routines of the editor: day-of-year and time-of-day pieces, cyclic
// date ranges, table and piecewise-cubic interpolation, the duct friction factor, name and
// real comparisons, and file queries. Only the two interpolation caches keep state.
#ifndef NORVEL_UTILS_H
#define NORVEL_UTILS_H
#include <cstdint>

int DayOfMonth(int day);   // day of the year 1..365 -> day within its month
int MonthOfDay(int day);   // -> month 1..12
/* 1 when value lies outside lo..hi; with hi below lo the range wraps over the year end. */
int OutOfCyclicRange(int value, int lo, int hi);

/* Parts of a time of day 0..86400 s; outside it FATAL "invalid time: ". */
int TimeHour(int32_t sec);
int TimeMinute(int32_t sec);
int TimeSecond(int32_t sec);
void SplitTime(int32_t sec, int16_t *hour, int16_t *minute, int16_t *second);
/* hh:mm:ss, each part two digits when below 10 (the hour may have three digits). */
char *FormatHms(char *text, int hour, int minute, int second);

/* Darcy friction factor of a duct: relative roughness e [-], Reynolds number re [-],
 * start guess g for the Colebrook iteration (used when above 0). */
double DuctFrictionFactor(double e, double re, double g);

/* Linear interpolation in xs/ys (n points, increasing xs); x outside is FATAL, reported
 * with the caller's file and line. */
double InterpLinear(double x, int n, const double *xs, const double *ys, const char *file, int line);
struct CubicSegment {
  double x0, c0, c1, c2, c3;  // value at x: ((c3 d + c2) d + c1) d + c0, d = x - x0
};
/* Piecewise cubic of n segments; segs holds n + 1 pointers, the last marking the end. */
double InterpCubic(double x, int n, CubicSegment *const *segs, const char *file, int line);

int EqualNoCase(const char *a, const char *b);
/* Line ends become blanks (descriptions are stored on one line). */
void FlattenLines(char *text);
/* 1 when |a - b| > 1e-6 |a + b|. */
int ValuesDiffer(double a, double b);

/* 1 when a file or folder of that path exists. */
int PathExists(const char *path);
/* Bytes free for the caller on the drive of the folder; 0 when unknown. */
int64_t DiskFreeBytes(const char *folder);

#endif
