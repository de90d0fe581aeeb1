// Utils: day and time pieces, interpolation, friction factor, comparisons, file queries.
#include "Utils.h"

#include <sys/stat.h>

#include <cctype>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "error-trap.h"
#include "string-util.h"
#include "time-convert.h"

// Walks back from December to the first month whose preceding day count is below day: day 59 stops
// at February, day 60 at March.
int MonthOfDay(int day) {
  int m = 12;
  while (m > 1 && day <= daysBeforeMonth[m - 1]) m--;
  return m;
}

int DayOfMonth(int day) { return day - daysBeforeMonth[MonthOfDay(day) - 1]; }

// With lo 335 and hi 59 the range wraps: day 100 is outside because 59 < 100 < 335, while day 10
// is inside.
int OutOfCyclicRange(int value, int lo, int hi) {
  if (hi < lo) return hi < value && value < lo;
  return value < lo || value > hi;
}

// 86400 is accepted as the end of the day, so TimeHour can return 24.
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

// text needs room for nine bytes, or ten with a three-digit hour.
char *FormatHms(char *text, int hour, int minute, int second) {
  sprintf(text, hour < 10 ? "0%d" : "%d", hour);
  for (int part : {minute, second}) {
    size_t n = strlen(text);
    sprintf(text + n, part < 10 ? ":0%d" : ":%d", part);
  }
  return text;
}

double DuctFrictionFactor(double e, double re, double g) {
  if (re <= 2300.0) return 64.0 / re;
  double f;
  // The Colebrook branch needs a roughness above zero, since its default start takes the logarithm
  // of e/3.7.
  if (e > 1e-7) {
    // Colebrook in x = 1/sqrt(f): x + (2/ln 10) ln(e/3.7 + 2.51 x/Re) = 0, by Newton.
    const double k = 0.868589;
    double a = e / 3.7, b = 2.51 / re;
    // Without a guess, start from the fully rough limit, where the Reynolds term drops out.
    double x = g > 0 ? 1.0 / sqrt(g) : -k * log(a);
    for (int i = 0; i < 100; i++) {
      double F = x + k * log(b * x + a);
      double dF = 1.0 + k * b / (b * x + a);
      double step = F / dF;
      x -= step;
      if (fabs(step / x) <= 1e-5) break;
    }
    f = 1.0 / (x * x);
  } else if (re < 100000.0) {
    f = 0.3164 / pow(re, 0.25);  // Blasius
  } else {
    f = 0.221 / pow(re, 0.237) + 0.0032;
  }
  // Between 2300 and 3500 the laminar and turbulent values are blended linearly so the factor has
  // no jump; at 2900 each weighs one half.
  if (re < 3500.0) return ((3500.0 - re) * 64.0 / re + (re - 2300.0) * f) / 1200.0;
  return f;
}

// Remembers the interval of the last lookup. It is only a starting point: the search walks on from
// it in either direction.
static struct {
  const double *xs = nullptr;
  int i = 0;
} linearCache;

double InterpLinear(double x, int n, const double *xs, const double *ys, const char *file, int line) {
  int i = xs == linearCache.xs ? linearCache.i : n / 2;
  // The interval needs point i + 1, so i stops at n - 2; this also bounds an index remembered from
  // a longer table.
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

double InterpCubic(double x, int n, CubicSegment *const *segs, const char *file, int line) {
  int i = segs == cubicCache.segs ? cubicCache.i : n / 2;
  if (i > n - 1) i = n - 1;
  if (x < segs[i]->x0) {
    while (i > 0 && x < segs[i]->x0) i--;
    // An x less than 1e-6 beyond either end is tolerated and evaluated with the end segment's
    // cubic.
    if (i == 0 && x <= segs[0]->x0 - 1e-6)
      errorReport(FATAL, file, line, "input value too small ", fmtFloat((float)x, 6), "");
  } else {
    while (i < n - 1 && x > segs[i + 1]->x0) i++;
    // segs[n] supplies only its x0, the upper end of the last segment.
    if (i == n - 1 && x >= segs[n]->x0 + 1e-6)
      errorReport(FATAL, file, line, "input value too large ", fmtFloat((float)x, 6), "");
  }
  cubicCache.segs = segs;
  cubicCache.i = i;
  const CubicSegment &s = *segs[i];
  double d = x - s.x0;
  return ((s.c3 * d + s.c2) * d + s.c1) * d + s.c0;
}

int EqualNoCase(const char *a, const char *b) {
  for (; *a && *b; a++, b++)
    if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return 0;
  // The loop stops at the first terminator, so the names match only if both ended together.
  return *a == *b;
}

void FlattenLines(char *text) {
  for (; *text; text++)
    if (*text == '\r' || *text == '\n') *text = ' ';
}

// The tolerance scales with the sum: 1000 and 1000.001 differ by 0.001, below about 0.002, and
// count as equal.
int ValuesDiffer(double a, double b) { return fabs(a - b) > 1e-6 * fabs(a + b); }

int PathExists(const char *path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// The error_code overload reports failure through ec instead of throwing.
int64_t DiskFreeBytes(const char *folder) {
  std::error_code ec;
  auto info = std::filesystem::space(folder, ec);
  return ec ? 0 : (int64_t)info.available;
}
