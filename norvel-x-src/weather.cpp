// weather: the weather file reader and the entry reading shared by every time-series input
// (window, dated entries, advance to a time, step rule). The contaminant and WPC readers
// (ctm-file, wpc-file) plug their values into the same advance.
#include "weather.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "af-net.h"
#include "engine-shell.h"
#include "error-trap.h"
#include "heap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-files.h"
#include "simulate.h"
#include "string-util.h"
#include "time-convert.h"

AmbientConditions ambient = {293.15, 293.15f, 101325.0, 0.0f, 0.0f, 0.0f, 0.0, nullptr};
InputSpecies inputSpecies = {0, 0, -1, nullptr, nullptr};
WeatherCalendar weatherCalendar = {0, 0, 0};

/* ---- entry tokens ------------------------------------------------------------------------ */

enum { TOKEN_SIZE = 4096 };
enum { TOKEN_READ = 0, TOKEN_LAST = 1, TOKEN_NONE = 2 };
static char token[TOKEN_SIZE];

/* A token of an entry. TOKEN_LAST: the token was ended by the end of the file (it is still
 * a whole token); TOKEN_NONE: the data had ended before it. */
static int entryToken(int mode) {
  token[0] = '\0';
  if (nxtItem(token, mode, TOKEN_SIZE)) return TOKEN_READ;
  return token[0] ? TOKEN_LAST : TOKEN_NONE;
}

/* "<before><token><after> (line N of path)" as the typed readers word it. */
static void badToken(const char *before, const char *after) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s%s%s (line %d of %s)", before, token, after, nxtLineNo(),
               nxtPath());
}

int series_double(int mode, double *v) {
  *v = 0.0;
  if (entryToken(mode) == TOKEN_NONE) return 1;
  if (strToDouble(token, v)) {
    badToken("", " is not a (valid) number");
    *v = 0.0;
  }
  return 0;
}

int series_float(int mode, float *v) {
  *v = 0.0f;
  if (entryToken(mode) == TOKEN_NONE) return 1;
  double d;
  if (strToDouble(token, &d) || d > 3.4028234663852886e38 || d < -3.4028234663852886e38) {
    // Beyond the float range the value would become infinite.
    badToken("Bad float value: ", "");
    return 0;
  }
  *v = (float)d;
  return 0;
}

float series_to_float(double v) {
  const double most = 3.4028234663852886e38;
  if (v > most) return v == INFINITY ? INFINITY : (float)most;
  if (v < -most) return v == -INFINITY ? -INFINITY : (float)-most;
  return (float)v;
}

/* ---- entry window -------------------------------------------------------------------------- */

void entry_window_reset(EntryWindow *w) {
  w->prevDay = 0;
  w->nextDay = 0;
  w->prevTime = 0;
  w->nextTime = 1;
  w->atEnd = 0;
}

/* Seconds from (day, time) to (entryDay, entryTime). */
static int32_t secondsTo(int entryDay, int32_t entryTime, int day, int32_t time) {
  int32_t r = entryTime - time;
  if (entryDay != day) r += (entryDay - day) * 86400;
  return r;
}

int read_day_time(int day, int32_t time, EntryWindow *w, int32_t *out) {
  *out = 0;
  if (entryToken(1) == TOKEN_NONE) {
    w->atEnd = 1;
    return 1;
  }
  int entryDay;
  if (mmddToDay(token, &entryDay)) {
    badToken("", " is not a valid mm/dd date");
    return 2;
  }
  if (entryToken(0) == TOKEN_NONE) {
    // A date with nothing after it: the file is damaged, not merely short of entries.
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "Expecting time after read date %s (line %d of %s)",
                 dayToMmdd(entryDay), nxtLineNo(), nxtPath());
    return 2;
  }
  int32_t entryTime;
  if (timeToSec(token, &entryTime)) {
    badToken("", " is not a valid time");
    return 2;
  }
  if (!(entryDay > w->nextDay || (entryDay == w->nextDay && entryTime >= w->nextTime))) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "File day-times decrease near day %s time %s (line %d of %s)",
                 dayToMmdd(entryDay), secToTime(entryTime), nxtLineNo(), nxtPath());
    return 2;
  }
  w->prevDay = w->nextDay;
  w->prevTime = w->nextTime;
  w->nextDay = entryDay;
  w->nextTime = entryTime;
  *out = secondsTo(entryDay, entryTime, day, time);
  return 0;
}

int32_t series_to_next(const EntryWindow *w, int day, int32_t time) {
  return secondsTo(w->nextDay, w->nextTime, day, time);
}

int32_t series_span(const SeriesFile *s) {
  const EntryWindow *w = &s->window;
  int32_t span = secondsTo(w->nextDay, w->nextTime, w->prevDay, w->prevTime);
  if (span <= 0) errorReportf(FATAL, __FILE__, __LINE__, "%s file day-times must increase", s->ops->kind);
  return span;
}

void series_cut_off(const SeriesFile *s, int day, int32_t time) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s file ends inside its entry of %s %s (line %d of %s)",
               s->ops->kind, dayToMmdd(day), secToTime(time), nxtLineNo(), s->file.path);
}

/* ---- the shared advance ------------------------------------------------------------------ */

int32_t series_read_to(SeriesFile *s, int day, int32_t time, int inclusive, int *passes) {
  const SeriesOps *ops = s->ops;
  int32_t r = series_to_next(&s->window, day, time);
  *passes = 0;
  nxtAttach(&s->file);
  while ((r < 0 || (r == 0 && inclusive)) && !s->window.atEnd) {
    EntryWindow before = s->window;
    int32_t out;
    int result = read_day_time(day, time, &s->window, &out);
    ++*passes;
    if (result == 2) {
      nxtDetach(&s->file);
      errorReportf(FATAL, __FILE__, __LINE__, "Error encountered while reading %s file", ops->kind);
      return 0;
    }
    // Entries before the day asked are read too: the last of them starts the
    // interpolation up to the first entry of that day.
    if (result == 0) {
      ops->shift();
      if (ops->readValues()) {
        series_cut_off(s, s->window.nextDay, s->window.nextTime);
        ops->unshift();
        s->window = before;
        s->window.atEnd = 1;
        result = 1;
      }
    }
    if (result == 1) {
      errorReportf(NOTE, __FILE__, __LINE__, "End of %s file before end of simulation", ops->kind);
      r = 0;
      break;
    }
    r = out;
  }
  nxtDetach(&s->file);
  return r;
}

int32_t series_step(const char *kind, int32_t (*readStep)(int, int32_t, int), int day, int32_t stepEnd,
                    int32_t step) {
  int32_t start = stepEnd - step;
  if (start < 0) start = 0;
  int32_t r = readStep(day, start, 1);
  if (r > 0 && r < step)
    errorReportf(WARNING, __FILE__, __LINE__, "Timestep ending %s, %s spans multiple entries in %s file",
                 dayToMmdd(day), secToTime(stepEnd), kind);
  return readStep(day, stepEnd, 0);
}

/* ---- opening --------------------------------------------------------------------------------- */

void series_open(SeriesFile *s, const char *path) {
  series_close(s);
  nxtFileInit(&s->file);
  entry_window_reset(&s->window);
  if (nxtOpen(path, __FILE__, __LINE__)) finish(1);   // "Could not open file " is reported
  // Held through the NxtFile from the start: a FATAL anywhere in the checks leaves the
  // stream attached to it, and closing the input undoes that.
  nxtDetach(&s->file);
  nxtAttach(&s->file);
}

int series_header(SeriesFile *s, const char *t1, const char *t2, const char *const *versions,
                  const char *badText) {
  static char a[TOKEN_SIZE], b[TOKEN_SIZE], c[TOKEN_SIZE];
  int ok = nxtItem(a, 0, sizeof a) && nxtItem(b, 0, sizeof b) && nxtItem(c, 0, sizeof c) &&
           strcmp(a, t1) == 0 && strcmp(b, t2) == 0;
  int version = -1;
  for (int i = 0; ok && versions[i]; i++)
    if (strcmp(c, versions[i]) == 0) version = i;
  if (ok && version >= 0) return version;
  static char line[TOKEN_SIZE];
  line[0] = '\0';
  nxtRewind();
  nxtLine(line, sizeof line);
  errorReport(WARNING, __FILE__, __LINE__, badText, s->file.path, "");
  errorReport(FATAL, __FILE__, __LINE__, "Invalid header: ", line[0] ? line : "(empty)", "");
  return -1;
}

void series_description(void) {
  static char description[TOKEN_SIZE];
  nxtItem(description, 3, sizeof description);
}

void series_dates(int startDay, int endDay, const char *kindText, int *first, int *last) {
  *first = readMonthDay(1);
  *last = *first > 0 ? readMonthDay(0) : 0;
  if (*first < 1 || *last < 1 || *last < *first)
    errorReportf(FATAL, __FILE__, __LINE__, "Invalid %s file date sequence", kindText);
  if (startDay < *first) errorReportf(FATAL, __FILE__, __LINE__, "Start date not on %s file", kindText);
  if (*last < endDay) errorReportf(FATAL, __FILE__, __LINE__, "End date not on %s file", kindText);
}

void series_close(SeriesFile *s) {
  nxtFileClose(&s->file);
  s->file.file = nullptr;
}

/* ---- ambient and species ----------------------------------------------------------------- */

double *ambient_mf(void) {
  if (ambient.Mf) return ambient.Mf;
  return afAmbient ? afAmbient->Mf : nullptr;
}

static IdxVec<const char *> speciesNames;
static IdxVec<double> speciesDefaults;

void input_species_from_project(void) {
  speciesNames = free_v(speciesNames, "inputNames");
  speciesDefaults = free_v(speciesDefaults, "inputDefaults");
  inputSpecies = InputSpecies{0, 0, CtmH2O, nullptr, nullptr};
  if (nctm <= 0) return;
  speciesNames = alc_v<const char *>(0, nctm - 1, "inputNames");
  speciesDefaults = alc_v<double>(0, nctm - 1, "inputDefaults");
  int leading = 1;
  for (int k = 0; k < nctm; k++) {
    speciesNames[k] = Ctm[k]->head.name;
    speciesDefaults[k] = AmbientZone.CC0 ? AmbientZone.CC0[k] : Ctm[k]->CCdef;
    if (leading && Ctm[k]->t) inputSpecies.nonTrace++;
    else leading = 0;
  }
  inputSpecies.count = nctm;
  inputSpecies.names = speciesNames.data;
  inputSpecies.defaults = speciesDefaults.data;
}

/* ---- the weather file --------------------------------------------------------------------- */

enum { WTH_VALUES = 10, WTH_T = 0, WTH_PB = 1, WTH_WS = 2, WTH_WD = 3, WTH_HR = 4 };

static double wthPrev[WTH_VALUES], wthNext[WTH_VALUES], wthNow[WTH_VALUES];
static IdxVec<uint8_t> dyw, dyt, dst;   // day of week, day type, daylight saving by day 1..365
static int lowTempArmed = 0;

static void wthShift(void) { memcpy(wthPrev, wthNext, sizeof wthPrev); }
static void wthUnshift(void) { memcpy(wthNext, wthPrev, sizeof wthNext); }
static int wthReadValues(void) {
  for (int i = 0; i < WTH_VALUES; i++)
    if (series_double(0, &wthNext[i])) return 1;
  return 0;
}
// Entries before the day asked are read like any other: the last of them is the previous
// entry of the first value interpolated on that day (a file need not give 24:00:00).
static const SeriesOps wthOps = {"WTH", wthShift, wthReadValues, wthUnshift};
static SeriesFile wth = {{}, {0, 0, 0, 1, 0}, &wthOps};
// In use from wth_open to wth_close, also after a "*" has closed the FILE: the run still
// steps it (its calendar, its held values) and reads it again at the year's end.
static int wthInUse = 0;

int wth_is_open(void) { return wthInUse; }

/* The day the calendar was last set for: a new day is told by its number, since two days
 * in a row can share a weekday (day 365 and day 1, or a file that repeats one weekday). */
static int calendarDay;

static void setCalendar(int day) {
  if (!dyw || day < 1 || day > 365) return;
  calendarDay = day;
  weatherCalendar.dayOfWeek = dyw[day];
  weatherCalendar.dayType = dyt[day];
  weatherCalendar.dst = dst[day];
}

static void readDayLines(int first, int last) {
  for (int d = first;;) {
    int date = readMonthDay(1);
    if (date != d) {
      errorReportf(FATAL, __FILE__, __LINE__, "Incorrect weather file date: %s (line %d of %s)",
                   date > 0 ? dayToMmdd(date) : "none", nxtLineNo(), wth.file.path);
      return;
    }
    int16_t dow = readShort(0);
    dyw[d] = (uint8_t)dow;
    if (dow < 1 || dow > 7)
      errorReport(WARNING, __FILE__, __LINE__, "Invalid day of week in weather file; day ", dayToMmdd(d), "");
    int16_t type = readShort(0);
    if (type < 1 || type > 12)
      errorReport(FATAL, __FILE__, __LINE__, "Invalid day type in weather file; day ", dayToMmdd(d), "");
    dyt[d] = (uint8_t)type;
    dst[d] = (uint8_t)readShort(0);
    readFloat(0);
    if (d == last) return;
    d = d == 365 ? 1 : d + 1;
  }
}

void wth_open(int startDay, int endDay, int allocate) {
  static const char *const versions[] = {"2.0", nullptr};
  series_open(&wth, simRc ? simRc->wthFile : "");
  wthInUse = 1;
  run_input_register("WTH", wth_close);
  series_header(&wth, "WeatherFile", "NorvelW", versions, "Bad weather file: ");
  series_description();
  int first, last;
  series_dates(startDay, endDay, "weather", &first, &last);
  if (allocate || !dyw) {
    dyw = free_v(dyw, "dyw");
    dyt = free_v(dyt, "dyt");
    dst = free_v(dst, "dst");
    dyw = alc_v<uint8_t>(1, 365, "dyw");
    dyt = alc_v<uint8_t>(1, 365, "dyt");
    dst = alc_v<uint8_t>(1, 365, "dst");
  }
  readDayLines(first, last);
  setCalendar(startDay);
  entry_window_reset(&wth.window);
  int32_t out;
  if (read_day_time(1, 0, &wth.window, &out) != 0 || wthReadValues())
    errorReport(FATAL, __FILE__, __LINE__, "Bad day, bad time, or end-of-file, in first hourly entry of WTH file",
                "");
  lowTempArmed = 1;
  wthShift();
  nxtDetach(&wth.file);
}

/* Degrees into 0 to below 360 (interpolated directions may lie a turn or more up). */
static double directionInTurn(double d) {
  if (!std::isfinite(d)) return 0.0;
  d = std::fmod(d, 360.0);
  if (d < 0.0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;
}

int32_t wth_read_step(int day, int32_t time, int inclusive) {
  int passes;
  int32_t r = series_read_to(&wth, day, time, inclusive, &passes);
  if (passes > 0) {
    // Interpolate across north the short way: 350 then 10 degrees passes through 360.
    double &a = wthPrev[WTH_WD], &b = wthNext[WTH_WD];
    if (std::fabs(b - a) > 180.0) (a < b ? a : b) += 360.0;
    // Both a turn up: keep them near the first turn so they never grow without bound.
    if (a >= 360.0 && b >= 360.0) {
      a -= 360.0;
      b -= 360.0;
    }
    if (lowTempArmed && wthNext[WTH_T] < 200.0) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, " Ambient temperature < 200K", "");
      lowTempArmed = 0;
    }
  }
  if (day != calendarDay) setCalendar(day);
  if (r <= 0) {
    memcpy(wthNow, wthNext, sizeof wthNow);
  } else {
    int32_t span = series_span(&wth);
    for (int i = 0; i < WTH_VALUES; i++)
      wthNow[i] = r < span ? wthNext[i] + (wthPrev[i] - wthNext[i]) * (double)r / (double)span : wthPrev[i];
  }
  ambient.T = wthNow[WTH_T];
  ambient.Ta = series_to_float(wthNow[WTH_T]);
  ambient.Pb = wthNow[WTH_PB];
  ambient.Ws = series_to_float(wthNow[WTH_WS]);
  ambient.Wd = (float)directionInTurn(wthNow[WTH_WD]);
  if (ambient.Wd >= 360.0f) ambient.Wd = 0.0f;   // a float rounding up to a full turn
  ambient.W = series_to_float(wthNow[WTH_HR] / 1000.0);
  ambient.waterMf = (double)ambient.W / ((double)ambient.W + 1.0);
  double *mf = ambient_mf();
  if (mf && inputSpecies.water >= 0 && inputSpecies.water < inputSpecies.count)
    mf[inputSpecies.water] = ambient.waterMf;
  if (afAmbient) {
    afAmbient->T = ambient.T;
    afAmbient->P = 0.0;
    afAmbient->W = ambient.W;
  }
  afSim.Pb = ambient.Pb;
  afSim.Ws = ambient.Ws;
  afSim.Wd = ambient.Wd;
  FILE *log = errLogStream();
  if (log && simRc && simRc->list > 1)
    fprintf(log, "  WTH: %g C, %g Pa, %g m/s, %g deg, %g g/kg\n", ambient.T - 273.15, ambient.Pb, ambient.Ws,
            ambient.Wd, wthNow[WTH_HR]);
  return r;
}

int32_t wth_step(int day, int32_t stepEnd, int32_t step) {
  return series_step("WTH", wth_read_step, day, stepEnd, step);
}

void wth_close(void) {
  calendarDay = 0;
  dyw = free_v(dyw, "dyw");
  dyt = free_v(dyt, "dyt");
  dst = free_v(dst, "dst");
  series_close(&wth);
  wthInUse = 0;
  run_input_unregister("WTH");
}

int wth_day_type(int day) {
  if (!dyt || day < 1 || day > 365) return 0;
  return dyt[day];
}
