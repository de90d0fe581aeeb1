// Utils: day and time pieces, interpolation, friction factor, comparisons, file queries.
#include "Utils.h"

#include <sys/stat.h>

#include <cctype>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "error-trap.h"
#include "prj-afe.h"
#include "prj-file-util.h"
#include "prj-read.h"
#include "string-util.h"
#include "time-convert.h"

// Walks back from December until the day lies past the days before that month, so with 31 days
// before February, day 32 gives month 2. The m > 1 guard ends the walk at January, also for a day
// below 1.
int MonthOfDay(int day) {
  int m = 12;
  while (m > 1 && day <= daysBeforeMonth[m - 1]) m--;
  return m;
}

int DayOfMonth(int day) { return day - daysBeforeMonth[MonthOfDay(day) - 1]; }

// Both ends belong to the range. With lo 335 and hi 59, day 100 lies strictly between hi and lo
// and is outside, while day 350 or day 20 is inside.
int OutOfCyclicRange(int value, int lo, int hi) {
  if (hi < lo) return hi < value && value < lo;
  return value < lo || value > hi;
}

// 86400 is accepted so that a period can end at midnight; it splits into 24:00:00 rather than
// wrapping to 0.
static void checkTime(int32_t sec) {
  if (sec < 0 || sec > 86400) errorReport(FATAL, __FILE__, __LINE__, "invalid time: ", fmtInt(sec), "");
}
int TimeHour(int32_t sec) {
  checkTime(sec);
  return sec / 3600;
}
int TimeMinute(int32_t sec) {
  checkTime(sec);
  return sec % 3600 / 60;
}
int TimeSecond(int32_t sec) {
  checkTime(sec);
  return sec % 60;
}
void SplitTime(int32_t sec, int16_t *hour, int16_t *minute, int16_t *second) {
  checkTime(sec);
  *hour = (int16_t)(sec / 3600);
  *minute = (int16_t)(sec % 3600 / 60);
  *second = (int16_t)(sec % 60);
}

// The caller's buffer must hold the whole text: 9 bytes with the terminator, 10 with a three-digit
// hour. The parts are not range-checked here.
char *FormatHms(char *text, int hour, int minute, int second) {
  sprintf(text, hour < 10 ? "0%d" : "%d", hour);
  for (int part : {minute, second}) {
    size_t n = strlen(text);
    sprintf(text + n, part < 10 ? ":0%d" : ":%d", part);
  }
  return text;
}

// Laminar flow needs neither roughness nor guess. Above Re 2300 a turbulent factor is found first,
// and up to Re 3500 it is blended with the laminar one.
double DuctFrictionFactor(double e, double re, double g) {
  if (re <= 2300.0) return 64.0 / re;
  double f;
  if (e > 1e-7) {
    // Colebrook in x = 1/sqrt(f): x + (2/ln 10) ln(e/3.7 + 2.51 x/Re) = 0, by Newton.
    const double k = 0.868589;
    double a = e / 3.7, b = 2.51 / re;
    // Without a guess the iteration starts from the fully rough limit, which is the Colebrook
    // equation with the Reynolds term left out.
    double x = g > 0 ? 1.0 / sqrt(g) : -k * log(a);
    for (int i = 0; i < 100; i++) {
      double F = x + k * log(b * x + a);
      double dF = 1.0 + k * b / (b * x + a);
      double step = F / dF;
      x -= step;
      // The test is relative to x. If 100 steps do not reach it, the last iterate is used without
      // a report.
      if (fabs(step / x) <= 1e-5) break;
    }
    f = 1.0 / (x * x);
  } else if (re < 100000.0) {
    f = 0.3164 / pow(re, 0.25);  // Blasius
  } else {
    f = 0.221 / pow(re, 0.237) + 0.0032;
  }
  // The weights make the factor continuous at both ends: at Re 2300 it is purely 64/Re, at 3500
  // purely f, and at 2900 half of each.
  if (re < 3500.0) return ((3500.0 - re) * 64.0 / re + (re - 2300.0) * f) / 1200.0;
  return f;
}

// Remembers the interval last used and the table it belongs to, so that neighbouring lookups in
// one table start close to their answer.
static struct {
  const double *xs = nullptr;
  int i = 0;
} linearCache;

// The remembered interval is only a starting point; the two walks below move it until it encloses
// x. For xs 0, 10, 20 with ys 0, 5, 20, x = 12 ends in interval 1 and gives (20 * 2 + 5 * 8) / 10
// = 8.
double InterpLinear(double x, int n, const double *xs, const double *ys, const char *file, int line) {
  int i = xs == linearCache.xs ? linearCache.i : n / 2;
  // Interval i reads points i and i + 1, so n - 2 is the last usable start.
  if (i > n - 2) i = n - 2;
  while (x < xs[i]) {
    if (--i < 0) errorReport(FATAL, file, line, "input value too small: ", fmtFloat((float)x, 6), "");
  }
  while (x > xs[i + 1]) {
    if (++i > n - 2) errorReport(FATAL, file, line, "input value too large: ", fmtFloat((float)x, 6), "");
  }
  linearCache.xs = xs;
  linearCache.i = i;
  return (ys[i + 1] * (x - xs[i]) + ys[i] * (xs[i + 1] - x)) / (xs[i + 1] - xs[i]);
}

static struct {
  CubicSegment *const *segs = nullptr;
  int i = 0;
} cubicCache;

// Same search as InterpLinear, but an x less than 1e-6 beyond either end is accepted and evaluated
// with the end segment's polynomial, which absorbs rounding in the caller's value.
double InterpCubic(double x, int n, CubicSegment *const *segs, const char *file, int line) {
  int i = segs == cubicCache.segs ? cubicCache.i : n / 2;
  if (i > n - 1) i = n - 1;
  if (x < segs[i]->x0) {
    while (i > 0 && x < segs[i]->x0) i--;
    if (i == 0 && x <= segs[0]->x0 - 1e-6)
      errorReport(FATAL, file, line, "input value too small ", fmtFloat((float)x, 6), "");
  } else {
    while (i < n - 1 && x > segs[i + 1]->x0) i++;
    // Segment n carries only the end coordinate; its coefficients are never evaluated.
    if (i == n - 1 && x >= segs[n]->x0 + 1e-6)
      errorReport(FATAL, file, line, "input value too large ", fmtFloat((float)x, 6), "");
  }
  cubicCache.segs = segs;
  cubicCache.i = i;
  const CubicSegment &s = *segs[i];
  double d = x - s.x0;
  return ((s.c3 * d + s.c2) * d + s.c1) * d + s.c0;
}

// The loop stops at the shorter name's end, so the last comparison is 1 only when both end
// together: "ab" and "ABC" differ.
int EqualNoCase(const char *a, const char *b) {
  for (; *a && *b; a++, b++)
    if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return 0;
  return *a == *b;
}

void FlattenLines(char *text) {
  for (; *text; text++)
    if (*text == '\r' || *text == '\n') *text = ' ';
}

// Near-equal values may differ by about 2e-6 of their size: 100 and 100.0001 count as equal,
// 100.0003 does not. Two zeros are equal, but a nonzero value and its negative differ, as their
// sum is 0.
int ValuesDiffer(double a, double b) { return fabs(a - b) > 1e-6 * fabs(a + b); }

int WriteThroughTemp(const char *path, void (*write)(FILE *f, const void *ctx), const void *ctx) {
  std::string tmp = std::string(path) + ".tmp";
  if (existsNotRegular(path)) return 1;   // never renamed over a device, a FIFO or a folder
  FILE *f = openNewWorkFile(tmp.c_str(), "w");   // a link of that name replaced, never followed
  if (!f) return 1;
  write(f, ctx);
  int bad = ferror(f);
  // Buffered data may reach the disk only at the close, so a full disk can show up here first. The
  // callback returns nothing; its write errors are seen through ferror.
  bad |= fclose(f) != 0;
  if (bad || fileReplace(tmp.c_str(), path)) {
    remove(tmp.c_str());
    return 2;
  }
  return 0;
}

int PathExists(const char *path) {
  struct stat st;
  return stat(path, &st) == 0;
}

int64_t DiskFreeBytes(const char *folder) {
  std::error_code ec;
  auto info = std::filesystem::space(folder, ec);
  return ec ? 0 : (int64_t)info.available;
}

// The angle is not brought into 0..360: with N = 30, side 4 gives -30.
float WallAzimuth(int16_t side) {
  float north = PrjRunControl.N;
  switch (side) {
    case 1: return 180.0f - north;
    case 2: return 270.0f - north;
    case 4: return 0.0f - north;
    case 5: return 90.0f - north;
    default: return 0.0f;
  }
}

WallGrid sketchWalls = {0, 0, nullptr};

// Counts the starting cell whatever its kind, then steps by (dRow, dCol) while the kind matches.
// Without a grid the run is 1.
static int wallRun(int row, int col, int dRow, int dCol, int kind) {
  int n = 1;
  const WallGrid &g = sketchWalls;
  if (!g.kind) return n;
  for (int r = row + dRow, c = col + dCol; r >= 0 && r < g.rows && c >= 0 && c < g.cols; r += dRow, c += dCol) {
    if (g.kind[(size_t)r * (size_t)g.cols + (size_t)c] != kind) break;
    n++;
  }
  return n;
}
int WallRunRight(int row, int col) { return wallRun(row, col, 0, 1, WALL_HORIZONTAL); }
int WallRunLeft(int row, int col) { return wallRun(row, col, 0, -1, WALL_HORIZONTAL); }
int WallRunUp(int row, int col) { return wallRun(row, col, -1, 0, WALL_VERTICAL); }
int WallRunDown(int row, int col) { return wallRun(row, col, 1, 0, WALL_VERTICAL); }

int64_t SimOutputSteps(const SimSizeInput &in) {
  const int64_t dt = in.listStep, day = 86400;
  if (dt <= 0) return 0;
  int64_t d0 = in.date0, d1 = in.date1, s0 = in.time0, s1 = in.time1;
  if (d1 < d0) d1 += 365;  // over the year's end
  int64_t steps = 0;
  if (d1 == d0) {
    // The 2 extra steps are the day's first and last records. A full single day is left to the
    // full-day count below.
    if (s0 > 0 || s1 < day) steps += (s1 - s0) / dt + 2;
  } else {
    if (s0 > 0) steps += (day - s0) / dt + 2;
    if (s1 < day) steps += s1 / dt + 2;
  }
  // Counts the days run from 0 to 86400. Day 1 12:00 to day 3 12:00 at 3600 s has two partial days
  // of 14 steps and one full day of 26, in all 54.
  int64_t full = d1 - d0;
  if (s0 > 0 && s1 < day && d1 > d0) full--;
  if (s0 == 0 && s1 == day) full++;
  if (full > 0) steps += full * (day / dt + 2);
  return steps;
}

int64_t SimFileBytes(const SimSizeInput &in) {
  int64_t L = in.links, N = in.nodes, C = in.contaminants;
  // With L = 10, N = 5, C = 1 and both switches on, a step takes 240 + 40 + 28 = 308 bytes. The
  // last part is written whatever the switches say.
  int64_t step = (in.pfsave ? 16 * (L + N) : 0) + (in.zcsave ? (4 * C + 4) * N : 0) + 4 * C + 24;
  return 84 + 8 * (L + 2 * N) + step * SimOutputSteps(in);
}

/* A duct segment whose element is of a duct kind has derived duct data, whose leakage
 * coefficient is never negative: its end junctions count as leakage links. */
static int ductHasFlowData(const DuctSegment *d) {
  // The range test relies on the duct kinds being numbered without a break from AFE_DCT_DWC to
  // AFE_DCT_PSQ.
  return d->elem && d->elem->kind >= AFE_DCT_DWC && d->elem->kind <= AFE_DCT_PSQ;
}

double EstimateSimFileSize(void) {
  SimSizeInput in = {};
  int64_t junctions = 0, zones = 0;
  // A set, because ducts meeting at a junction share its one leakage link.
  std::set<const Junction *> leakEnds;
  // The project lists are numbered from 1, and empty entries are skipped.
  for (int i = 1; i <= DctLst.count; i++) {
    const DuctSegment *d = DctLst.vec ? DctLst.vec[i] : nullptr;
    if (!d) continue;
    in.links++;
    if (!ductHasFlowData(d)) continue;
    if (d->from) leakEnds.insert(d->from);
    if (d->to) leakEnds.insert(d->to);
  }
  for (int i = 1; i <= PthLst.count; i++)
    if (PthLst.vec && PthLst.vec[i]) in.links++;
  for (int i = 1; i <= JctLst.count; i++) {
    const Junction *j = JctLst.vec ? JctLst.vec[i] : nullptr;
    if (!j) continue;
    junctions++;
    // This link comes on top of a leakage link the same junction may have.
    if (j->t > 0) in.links++;
  }
  for (int i = 1; i <= ZnLst.count; i++)
    if (ZnLst.vec && ZnLst.vec[i]) zones++;
  in.links += (int64_t)leakEnds.size();
  in.nodes = junctions + zones;
  in.contaminants = nctm;
  const RunControl &rc = PrjRunControl;
  in.pfsave = rc.pfsave != 0;
  in.zcsave = rc.zcsave != 0;
  in.date0 = rc.date_0;
  in.time0 = rc.time_0;
  in.date1 = rc.date_1;
  in.time1 = rc.time_1;
  in.listStep = rc.t_list;
  return (double)SimFileBytes(in) / (1024.0 * 1024.0);
}
