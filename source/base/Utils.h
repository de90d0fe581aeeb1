// Utils: small shared routines of the editor: day-of-year and time-of-day pieces, cyclic
// date ranges, table and piecewise-cubic interpolation, the duct friction factor, name and
// real comparisons, and file queries. Only the two interpolation caches keep state.
#ifndef NORVEL_UTILS_H
#define NORVEL_UTILS_H
#include <cstdint>
#include <cstdio>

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

/* Azimuth [degrees] of a wall side relative to the project's north angle (run control N):
 * side 1 180 - N, 2 270 - N, 4 -N, 5 90 - N; any other side 0. */
float WallAzimuth(int16_t side);

/* The sketch's wall kinds, row by row (kind[row * cols + col]); the sketchpad points this
 * at its grid. Kind 11 is a straight horizontal wall piece, 12 a straight vertical one. */
struct WallGrid {
  int rows, cols;
  const uint8_t *kind;
};
extern WallGrid sketchWalls;
enum { WALL_HORIZONTAL = 11, WALL_VERTICAL = 12 };
/* 1 plus the straight pieces in a row right of / left of / above / below the cell; the
 * scan ends at the first other kind or at the sketch's edge. */
int WallRunRight(int row, int col);
int WallRunLeft(int row, int col);
int WallRunUp(int row, int col);
int WallRunDown(int row, int col);

/* The SIM results file of a run: links L and nodes N of the network, contaminants C,
 * the two save switches and the run period with its listing step [s]. */
struct SimSizeInput {
  int64_t links, nodes, contaminants;
  int pfsave, zcsave;
  int32_t date0, time0, date1, time1, listStep;  // days 1..365, seconds 0..86400
};
/* Listing steps written from start to end (each day also writes its first and last). A
 * run ending on an earlier day than it starts crosses the year's end. 0 when the listing
 * step is not positive. */
int64_t SimOutputSteps(const SimSizeInput &in);
/* Bytes of the file: header, per-item index and the records of every step. */
int64_t SimFileBytes(const SimSizeInput &in);
/* The estimate for the open project [MB = 1024^2 bytes]; the run command asks before
 * starting when it is 4096 or more. */
double EstimateSimFileSize(void);

/* Writes a file so that a failed write never loses the one before: write(f, ctx) fills
 * "<path>.tmp", which replaces path only after a complete write. 0 on success; 1 when the
 * temporary file cannot be opened; 2 when the write or the replacement failed (the
 * temporary file is removed, path untouched). */
int WriteThroughTemp(const char *path, void (*write)(FILE *f, const void *ctx), const void *ctx);

/* 1 when a file or folder of that path exists. */
int PathExists(const char *path);
/* Bytes free for the caller on the drive of the folder; 0 when unknown. */
int64_t DiskFreeBytes(const char *folder);

#endif
