// time-series: the reading shared by every dated input: entry tokens, the entry window,
// the opening checks and first entry, the advance to a time and the step rule. What an
// input's values are stays with its reader, plugged in through its SeriesDesc.
#include "time-series.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell-env.h"
#include "error-trap.h"
#include "run-files.h"
#include "string-util.h"
#include "time-convert.h"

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
  if (entryToken(mode) == TOKEN_NONE) return SERIES_VALUE_CUT;
  double d;
  if (strToDouble(token, &d)) {
    badToken("", " is not a (valid) number");
    return SERIES_VALUE_REFUSED;
  }
  *v = d;
  return SERIES_VALUE_READ;
}

int series_float(int mode, float *v) {
  if (entryToken(mode) == TOKEN_NONE) return SERIES_VALUE_CUT;
  double d;
  if (strToDouble(token, &d) || d > 3.4028234663852886e38 || d < -3.4028234663852886e38) {
    // Beyond the float range the value would become infinite.
    badToken("Bad float value: ", "");
    return SERIES_VALUE_REFUSED;
  }
  *v = (float)d;
  return SERIES_VALUE_READ;
}

int series_fraction(int mode, float *v) {
  float f = *v;
  int r = series_float(mode, &f);
  if (r != SERIES_VALUE_READ) return r;
  if (f > 1.0f) {
    // No species makes up more than the whole air: such a value would give negative
    // fractions to the others and masses no building holds.
    badToken("Mass fraction above 1: ", "");
    return SERIES_VALUE_REFUSED;
  }
  *v = f;
  return SERIES_VALUE_READ;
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
  if (span <= 0) errorReportf(FATAL, __FILE__, __LINE__, "%s file day-times must increase", s->desc->kind);
  return span;
}

void series_cut_off(const SeriesFile *s, int day, int32_t time) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s file ends inside its entry of %s %s (line %d of %s)",
               s->desc->kind, dayToMmdd(day), secToTime(time), nxtLineNo(), s->file.path);
}

/* ---- the shared advance ------------------------------------------------------------------ */

int32_t series_read_to(SeriesFile *s, int day, int32_t time, int inclusive, int *passes) {
  const SeriesDesc *ops = s->desc;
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

SeriesFile series_file(const SeriesDesc *desc) {
  SeriesFile s{};
  entry_window_reset(&s.window);
  s.desc = desc;
  return s;
}

/* Header check "<t1> NorvelW <version>": the index of the version matched; a mismatch is
 * WARNING "<badHeader><path>" then FATAL "Invalid header: " with line 1. */
static int checkHeader(SeriesFile *s) {
  const SeriesDesc *d = s->desc;
  static char a[TOKEN_SIZE], b[TOKEN_SIZE], c[TOKEN_SIZE];
  int ok = nxtItem(a, 0, sizeof a) && nxtItem(b, 0, sizeof b) && nxtItem(c, 0, sizeof c) &&
           strcmp(a, d->headerTag) == 0 && strcmp(b, "NorvelW") == 0;
  int version = -1;
  for (int i = 0; ok && d->versions[i]; i++)
    if (strcmp(c, d->versions[i]) == 0) version = i;
  if (ok && version >= 0) return version;
  static char line[TOKEN_SIZE];
  line[0] = '\0';
  nxtRewind();
  nxtLine(line, sizeof line);
  errorReport(WARNING, __FILE__, __LINE__, d->badHeader, s->file.path, "");
  errorReport(FATAL, __FILE__, __LINE__, "Invalid header: ", line[0] ? line : "(empty)", "");
  return -1;
}

int series_start(SeriesFile *s, const char *path) {
  series_close(s);
  nxtFileInit(&s->file);
  entry_window_reset(&s->window);
  if (nxtOpen(path, __FILE__, __LINE__)) finish(1);   // "Could not open file " is reported
  // Held through the NxtFile from the start: a FATAL anywhere in the checks leaves the
  // stream attached to it, and closing the input undoes that.
  nxtDetach(&s->file);
  nxtAttach(&s->file);
  s->inUse = 1;
  run_input_register(s->desc->kind, s->desc->close);
  int version = checkHeader(s);
  // The description: the next line that does not begin with "!".
  static char description[TOKEN_SIZE];
  nxtItem(description, 3, sizeof description);
  return version;
}

void series_dates(const SeriesFile *s, int startDay, int endDay, int *first, int *last) {
  const SeriesDesc *d = s->desc;
  *first = readMonthDay(1);
  *last = *first > 0 ? readMonthDay(0) : 0;
  if (*first < 1 || *last < 1 || *last < *first) errorReport(d->dateSeverity, __FILE__, __LINE__, d->dateSequence, "");
  if (startDay < *first) errorReport(d->dateSeverity, __FILE__, __LINE__, "Start date not on ", d->kindText, " file", "");
  if (*last < endDay) errorReport(d->dateSeverity, __FILE__, __LINE__, "End date not on ", d->kindText, " file", "");
}

void series_first_entry(SeriesFile *s, int day) {
  const SeriesDesc *d = s->desc;
  entry_window_reset(&s->window);
  int32_t out;
  if (read_day_time(day, 0, &s->window, &out) != 0 || d->readValues())
    errorReportf(FATAL, __FILE__, __LINE__, "Bad day, bad time, or end-of-file, in first hourly entry of %s file",
                 d->kind);
  d->shift();
  nxtDetach(&s->file);
}

void series_close(SeriesFile *s) {
  nxtFileClose(&s->file);
  s->file.file = nullptr;
}

void series_end(SeriesFile *s) {
  series_close(s);
  s->inUse = 0;
  run_input_unregister(s->desc->kind);
}
