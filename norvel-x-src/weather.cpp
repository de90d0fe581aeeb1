// weather: the weather file reader on the shared time-series reading, the ambient
// conditions and the readers' view of the project's contaminants. The reader's whole state
// is one WeatherState, reset at the start of each run.
#include "weather.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "air-value-rule.h"
#include "af-net.h"
#include "error-trap.h"
#include "heap.h"
#include "prj-read.h"
#include "run-files.h"
#include "run-lists.h"
#include "run-state.h"
#include "shell-env.h"
#include "string-util.h"
#include "time-convert.h"
#include "nxt-stream.h"
#include "time-series.h"

/* Standard conditions until a reader sets them: 20 C, 101325 Pa, still and dry air. */
static const AmbientConditions ambientAtStart = {293.15, 293.15f, 101325.0, 0.0f, 0.0f, 0.0f, 0.0, nullptr};
AmbientConditions ambient = ambientAtStart;
InputSpecies inputSpecies = {0, 0, -1, nullptr, nullptr};
WeatherCalendar weatherCalendar = {0, 0, 0};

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

static void wthShift(void);
static int wthReadValues(void);
static void wthUnshift(void);

static const char *const wthVersions[] = {"2.0", nullptr};
// Entries before the day asked are read like any other: the last of them is the previous
// entry of the first value interpolated on that day (a file need not give 24:00:00).
static const SeriesDesc wthDesc = {"WTH",          "weather",        "Invalid weather file date sequence",
                                   FATAL,          "WeatherFile",    wthVersions,
                                   "Bad weather file: ", wth_close, wthShift,
                                   wthReadValues,  wthUnshift};

/* Everything the weather reader keeps between its calls. */
struct WeatherState {
  SeriesFile wth;                       // in use from wth_open to wth_close, also after a "*"
  double prev[WTH_VALUES];              // values of the entry before, as the file gives them
  double next[WTH_VALUES];              // values of the entry after
  double now[WTH_VALUES];               // interpolated at the last time read
  IdxVec<uint8_t> dyw, dyt, dst;        // day of week, day type, daylight saving by day 1..365
  /* The day the calendar was last set for: a new day is told by its number, since two days
   * in a row can share a weekday (day 365 and day 1, or a file that repeats one weekday). */
  int calendarDay;
};
static WeatherState wx = {series_file(&wthDesc), {}, {}, {}, {}, {}, {}, 0};

int wth_is_open(void) { return wx.wth.inUse; }

static void wthShift(void) { memcpy(wx.prev, wx.next, sizeof wx.prev); }
static void wthUnshift(void) { memcpy(wx.next, wx.prev, sizeof wx.next); }
/* A refused value leaves the next-entry row's field as the shift left it: the last accepted
 * value of that field (wth_open puts the steady values there before the first entry). */
static int wthReadValues(void) {
  for (int i = 0; i < WTH_VALUES; i++)
    if (series_double(0, &wx.next[i]) == SERIES_VALUE_CUT) return 1;
  return 0;
}

/* The run control's steady weather as an entry's values: what a field of the first entry
 * holds when the file's value is refused. Humidity ratio in g/kg from the relative humidity
 * (kept within the range of the saturation formula, which would report its own error). */
static void steadyEntry(double values[WTH_VALUES]) {
  for (int i = 0; i < WTH_VALUES; i++) values[i] = 0.0;
  const RunControl *rc = simRc;
  if (!rc) {
    values[WTH_T] = ambientAtStart.T;
    values[WTH_PB] = ambientAtStart.Pb;
    return;
  }
  const RcWeather &w = rc->ssWeather;
  values[WTH_T] = w.Ta;
  values[WTH_PB] = rc->Pb;
  values[WTH_WS] = w.Ws;
  values[WTH_WD] = w.Wd;
  if (w.rh > 0.0f && w.Ta > 0.0f) {
    float T = w.Ta < 203.0f ? 203.0f : w.Ta > 373.0f ? 373.0f : w.Ta;
    values[WTH_HR] = 1000.0 * humidity_ratio(T, w.Pb, w.rh);
  }
}

static void setCalendar(int day) {
  if (!wx.dyw || day < 1 || day > 365) return;
  wx.calendarDay = day;
  weatherCalendar.dayOfWeek = wx.dyw[day];
  weatherCalendar.dayType = wx.dyt[day];
  weatherCalendar.dst = wx.dst[day];
}

static void readDayLines(int first, int last) {
  for (int d = first;;) {
    int date = readMonthDay(1);
    if (date != d) {
      errorReportf(FATAL, __FILE__, __LINE__, "Incorrect weather file date: %s (line %d of %s)",
                   date > 0 ? dayToMmdd(date) : "none", nxtLineNo(), wx.wth.file.path);
      return;
    }
    int16_t dow = readShort(0);
    wx.dyw[d] = (uint8_t)dow;
    if (dow < 1 || dow > 7)
      errorReport(WARNING, __FILE__, __LINE__, "Invalid day of week in weather file; day ", dayToMmdd(d), "");
    int16_t type = readShort(0);
    if (type < 1 || type > 12)
      errorReport(FATAL, __FILE__, __LINE__, "Invalid day type in weather file; day ", dayToMmdd(d), "");
    wx.dyt[d] = (uint8_t)type;
    wx.dst[d] = (uint8_t)readShort(0);
    readFloat(0);
    if (d == last) return;
    d = d == 365 ? 1 : d + 1;
  }
}

static void freeDayTables(void) {
  wx.dyw = free_v(wx.dyw, "dyw");
  wx.dyt = free_v(wx.dyt, "dyt");
  wx.dst = free_v(wx.dst, "dst");
}

/* The one rule over an entry's values, as the steady weather's line is held to it: the
 * ambient temperature within the air's range, the wind speed not negative, the barometric
 * pressure one a building sees (air-value-rule; the editor's range). The message of value v
 * of field i, or null when it can be run. */
static const char *entryValueRefused(int i, double v) {
  switch (i) {
    case WTH_T: return air_temperature_text(v, AirNode::Ambient);
    case WTH_WS: return air_wind_speed_ok(v) ? nullptr : AIR_WIND_SPEED_TEXT;
    case WTH_PB: return air_pressure_text(v);
    default: return nullptr;
  }
}

static void reportRefusedValue(const char *text, const char *token, int day, int32_t time, int line, const char *path) {
  // The temperature texts end without a separator of their own.
  const char *sep = text[strlen(text) - 1] == ' ' ? "" : ": ";
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s%s%s (entry %s %s, line %d of %s)", text, sep, token,
               dayToMmdd(day), secToTime(time), line, path);
}

/* Every entry of the file, the first included, before the run computes with any of them:
 * an entry is interpolated toward from the step before it, so a check at the step that
 * reads it comes too late, and the year's end and each cyclic day read the file again from
 * its start, so the whole file is checked, not only the run's days. Reads a second handle
 * on the file from the line the entries follow (entriesFrom: the line of the last day line)
 * and leaves the stream without a current file. Each refused value is an ERROR naming its
 * entry and line; any of them refuses the run (FATAL) before it has written anything. An
 * entry the reading cannot take apart (a bad date or time, a value that is no number) ends
 * the scan or passes the value: the reading reports it where it meets it. */
static void refuseOutOfRangeEntries(const char *path, int entriesFrom) {
  if (nxtOpen(path, __FILE__, __LINE__)) finish(1);   // "Could not open file " is reported
  while (nxtLineNo() < entriesFrom) {
    int line = nxtLineNo();
    nxtLine(nullptr, 0);   // discarded, however long
    if (nxtLineNo() == line) break;   // the end of the file
  }
  static char token[4096];
  int refused = 0;
  for (;;) {
    token[0] = '\0';
    if (!nxtItem(token, 1, sizeof token)) break;   // end of data, or a date that ends the file
    int day;
    int32_t time;
    if (mmddToDay(token, &day)) break;
    token[0] = '\0';
    if (!nxtItem(token, 0, sizeof token) || timeToSec(token, &time)) break;
    bool more = true;
    for (int i = 0; i < WTH_VALUES && more; i++) {
      token[0] = '\0';
      more = nxtItem(token, 0, sizeof token) != nullptr;
      if (!token[0]) break;
      double v;
      if (strToDouble(token, &v)) continue;
      if (const char *text = entryValueRefused(i, v)) {
        reportRefusedValue(text, token, day, time, nxtLineNo(), path);
        refused++;
      }
    }
    if (!more) break;
  }
  nxtClose();
  if (refused > 0)
    errorReportf(FATAL, __FILE__, __LINE__, "Weather file refused: %d value(s) out of range (see above) in %s",
                 refused, path);
}

void wth_open(int startDay, int endDay, int allocate) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  series_start(&wx.wth, simRc ? simRc->wthFile : "");
  int first, last;
  series_dates(&wx.wth, startDay, endDay, &first, &last);
  if (allocate || !wx.dyw) {
    freeDayTables();
    wx.dyw = alc_v<uint8_t>(1, 365, "dyw");
    wx.dyt = alc_v<uint8_t>(1, 365, "dyt");
    wx.dst = alc_v<uint8_t>(1, 365, "dst");
  }
  readDayLines(first, last);
  {
    const int entriesFrom = nxtLineNo();
    nxtDetach(&wx.wth.file);
    refuseOutOfRangeEntries(wx.wth.file.path, entriesFrom);
    nxtAttach(&wx.wth.file);
  }
  setCalendar(startDay);
  // Each opening reads the file afresh: the same file gives the same values.
  steadyEntry(wx.next);
  series_first_entry(&wx.wth, 1);
}

/* Degrees into 0 to below 360 (interpolated directions may lie a turn or more up). */
static double directionInTurn(double d) {
  if (!std::isfinite(d)) return 0.0;
  d = std::fmod(d, 360.0);
  if (d < 0.0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;
}

int32_t wth_read_step(int day, int32_t time, int inclusive) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  int passes;
  int32_t r = series_read_to(&wx.wth, day, time, inclusive, &passes);
  if (passes > 0) {
    // Interpolate across north the short way: 350 then 10 degrees passes through 360.
    double &a = wx.prev[WTH_WD], &b = wx.next[WTH_WD];
    if (std::fabs(b - a) > 180.0) (a < b ? a : b) += 360.0;
    // Both a turn up: keep them near the first turn so they never grow without bound.
    if (a >= 360.0 && b >= 360.0) {
      a -= 360.0;
      b -= 360.0;
    }
    // The opening checked every entry; one out of range now was written into the file
    // while the run read it, and is never computed with either.
    for (int i = 0; i < WTH_VALUES; i++)
      if (const char *text = entryValueRefused(i, wx.next[i])) {
        char value[32];
        snprintf(value, sizeof value, "%g", wx.next[i]);
        reportRefusedValue(text, value, wx.wth.window.nextDay, wx.wth.window.nextTime, (int)wx.wth.file.line,
                           wx.wth.file.path);
        errorReportf(FATAL, __FILE__, __LINE__, "Weather file changed during the run: %s", wx.wth.file.path);
      }
  }
  if (day != wx.calendarDay) setCalendar(day);
  if (r <= 0) {
    memcpy(wx.now, wx.next, sizeof wx.now);
  } else {
    int32_t span = series_span(&wx.wth);
    for (int i = 0; i < WTH_VALUES; i++)
      wx.now[i] = r < span ? wx.next[i] + (wx.prev[i] - wx.next[i]) * (double)r / (double)span : wx.prev[i];
  }
  ambient.T = wx.now[WTH_T];
  ambient.Ta = series_to_float(wx.now[WTH_T]);
  ambient.Pb = wx.now[WTH_PB];
  ambient.Ws = series_to_float(wx.now[WTH_WS]);
  ambient.Wd = (float)directionInTurn(wx.now[WTH_WD]);
  if (ambient.Wd >= 360.0f) ambient.Wd = 0.0f;   // a float rounding up to a full turn
  ambient.W = series_to_float(wx.now[WTH_HR] / 1000.0);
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
            ambient.Wd, wx.now[WTH_HR]);
  return r;
}

int32_t wth_step(int day, int32_t stepEnd, int32_t step) {
  return series_step("WTH", wth_read_step, day, stepEnd, step);
}

void wth_close(void) {
  wx.calendarDay = 0;
  freeDayTables();
  series_end(&wx.wth);
}

int wth_day_type(int day) {
  if (!wx.dyt || day < 1 || day > 365) return 0;
  return wx.dyt[day];
}

WeatherCalendar wth_calendar_of(int day) {
  if (!wx.dyw || day < 1 || day > 365) return weatherCalendar;
  return WeatherCalendar{wx.dyw[day], wx.dyt[day], wx.dst[day]};
}

void weather_state_reset(void) {
  wth_close();
  wx = WeatherState{series_file(&wthDesc), {}, {}, {}, {}, {}, {}, 0};
  ambient = ambientAtStart;
  weatherCalendar = WeatherCalendar{0, 0, 0};
}
