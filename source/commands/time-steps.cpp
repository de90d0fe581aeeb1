// time-steps: fitting times to the candidate steps and the scans of the input files.
#include "time-steps.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "nxt-stream.h"
#include "prj-file-util.h"
#include "prj-read-util.h"
#include "prj-read.h"
#include "project-path.h"
#include "time-convert.h"

// Finds a coarse simulation step by pushing an index down a table of steps, largest first, as
// times of day are read from schedules and input files. The index reached by one input is the
// start for the next, so it can stay or grow but not return to a coarser step. AnalyseTimeSteps
// runs the chain and leaves its indexes in TimeSteps, which the dialog turns into text. The file
// scans share one reader stream through Scan, which opens it, steps over the header and closes it,
// so scans must run one after another.
const int32_t TimeStepList[TIME_STEP_COUNT] = {3600, 1800, 900, 600, 300, 240, 180, 120, 60, 30, 15, 10, 5, 4, 3, 2, 1};
TimeStepResults TimeSteps = {0, -1, -1, -1, -1, -1, -1, -1};

// Worked example: 5400 from index 0 leaves a remainder with 3600 and none with 1800, giving 1; 600
// from there passes 1800 and 900 and stops at 3. A time of 0 fits the step it starts with. The
// loop needs no test at the last index, as a step of 1 divides any time. An index of -1 comes back
// as -1.
int FitTimeStep(int32_t t, int i) {
  if (i < 0 || i >= TIME_STEP_COUNT) return -1;
  while (i < TIME_STEP_COUNT - 1 && t % TimeStepList[i] != 0) i++;
  return i;
}

namespace {

// A schedule without a time array leaves the index as it came in.
int scheduleStep(const DaySchedule *d, int i) {
  for (int k = 0; d->time && k < d->npts; k++) i = FitTimeStep(d->time[k], i);
  return i;
}
int occupancyStep(const OccupancySchedule *o, int i) {
  for (int k = 0; o->time && k < o->npts; k++) i = FitTimeStep(o->time[k], i);
  return i;
}

// The word "null" counts as no file, like an empty name.
bool named(const char *name) { return name && name[0] && strcmp(name, "null") != 0; }

/* One file's scan: opened after the line scan (lines the stream's buffers cannot hold are
 * refused, so no read below can overflow), closed on every way out. */
struct Scan {
  char token[RD_BUFLEN];
  int errorsBefore = 0;
  bool open = false;
  bool start(const char *name) {
    char path[PRJ_PATHLEN * 2];
    if (!named(name) || ProjectInputPath(name, path, sizeof path)) return false;
    int64_t bytes = 0;
    // The line scan has to come before nxtOpen, because its result decides whether the tokens may
    // be read at all.
    const int bad = prjScanFile(path, &bytes);
    if (nxtOpen(path, __FILE__, __LINE__)) return false;
    // Set before the refusal below, so the destructor also closes a stream that is opened and then
    // refused.
    open = true;
    // Errors are judged against the count at this point, so messages from earlier work do not fail
    // this scan.
    errorsBefore = errCount;
    if (bad) return false;
    // The header line's three words and the description line.
    for (int k = 0; k < 3; k++) nxtItem(token, 0, sizeof token);
    nxtItem(token, 3, sizeof token);
    return true;
  }
  bool failed() const { return errCount != errorsBefore; }
  /* count lines each read by their first token. */
  void skipLines(int64_t count) {
    for (int64_t k = 0; k < count && !failed(); k++) {
      token[0] = '\0';
      // No item and a token still empty means the end of the file; the token is cleared first so
      // that the previous line's text cannot hide it.
      if (!nxtItem(token, 1, sizeof token) && !token[0]) return;
    }
  }
  /* The next entry's date and time: false at the end of the file or after an error. */
  bool entry(int *day, int32_t *t) {
    // Cleared so that a token left from the previous line is not taken for another entry at the
    // end of the file.
    token[0] = '\0';
    if (!nxtItem(token, 1, sizeof token) && !token[0]) return false;
    if (mmddToDay(token, day)) {
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "Bad date %s (line %d of %s)", token, nxtLineNo(), nxtPath());
      return false;
    }
    *t = readTime(0);
    return !failed();
  }
  ~Scan() {
    if (open && nxtIsOpen()) nxtClose();
  }
};

/* Entries one per line from the current place: fitted until the end date's 24:00:00
 * (stopAtEnd) or the end of the file. */
int scanEntries(Scan &s, int i, int endDay, bool stopAtEnd, FILE *log) {
  int day = 0;
  int32_t t = 0;
  while (s.entry(&day, &t)) {
    if (log) {
      fprintf(log, "%s %d\n", s.token, (int)t);
      fflush(log);
    }
    i = FitTimeStep(t, i);
    // Tested after fitting, which does no harm: 86400 is a multiple of all the candidate steps, so
    // 24:00:00 does not move the index.
    if (stopAtEnd && day == endDay && t == 86400) break;
  }
  return i;
}

}  // namespace

int WeatherFileStep(int i) {
  Scan s;
  if (!s.start(PrjRunControl.wthFile)) return -1;
  const int start = readMonthDay(1), end = readMonthDay(0);
  // A bad header keeps the start index, while a file that start() refuses gives -1.
  if (s.failed() || start < 1 || end < 1) return i;
  // Steps over one line per day, both ends included. A period across the new year wraps: start 360
  // and end 5 give 366 - 360 + 5 = 11 days, six in the old year and five in the new.
  s.skipLines(end >= start ? end - start + 1 : 366 - start + end);
  return scanEntries(s, i, end, true, errLogStream());
}

int ContaminantFileStep(int i) {
  Scan s;
  if (!s.start(PrjRunControl.ctmFile)) return -1;
  // The start date is not used, but it must be read to bring the stream to the end date.
  readMonthDay(1);
  const int end = readMonthDay(0);
  const int32_t count = readInt(0);
  if (s.failed() || end < 1) return i;
  s.skipLines(count);
  return scanEntries(s, i, end, true, nullptr);
}

int ValuesFileStep(const char *name, int discrete, int i) {
  Scan s;
  if (!s.start(name)) return -1;
  readMonthDay(1);
  const int end = readMonthDay(0);
  const int32_t count = readInt(1);
  if (s.failed() || end < 1) return i;
  s.skipLines(count);
  // Discrete values are read to the end of the file; continuous ones stop at the end date's
  // 24:00:00.
  return scanEntries(s, i, end, !discrete, nullptr);
}

int WpcFileStep(int i) {
  Scan s;
  if (!s.start(PrjRunControl.wpcFile)) return -1;
  const int32_t locations = readInt(1), species = readInt(0), pressures = readInt(0);
  readInt(0);
  readMonthDay(0);
  readMonthDay(0);
  if (s.failed() || locations < 0 || species < 0) return i;
  // Widened before adding, so two large counts cannot overflow 32 bits.
  s.skipLines((int64_t)species + locations);
  int day = 0;
  int32_t t = 0;
  while (s.entry(&day, &t)) {
    i = FitTimeStep(t, i);
    // An entry's own line is followed by a pressure line, if the header announced pressures, and
    // one line per species; these must be passed to reach the next date.
    s.skipLines((pressures ? 1 : 0) + (int64_t)species);
    if (s.failed()) break;
  }
  return i;
}

void AnalyseTimeSteps(void) {
  TimeStepResults &r = TimeSteps;
  r = TimeStepResults{0, -1, -1, -1, -1, -1, -1, -1};
  if (DshLst.sorted.first) {
    int i = 0;
    for (NamedRecord *n = DshLst.sorted.first; n; n = n->next) i = scheduleStep(reinterpret_cast<DaySchedule *>(n), i);
    r.daySchedules = i;
    if (i > 0) r.overall = i;
  }
  if (OshLst.sorted.first) {
    // Starts from the index of the day schedules, so the result covers both kinds of schedule.
    int i = r.overall;
    for (NamedRecord *n = OshLst.sorted.first; n; n = n->next)
      i = occupancyStep(reinterpret_cast<OccupancySchedule *>(n), i);
    r.occupancy = i;
    if (i > r.overall) r.overall = i;
  }
  const RunControl &rc = PrjRunControl;
  struct {
    const char *name;
    int *index;
    int (*scan)(int);
  } files[] = {{rc.wthFile, &r.weather, WeatherFileStep},
               {rc.ctmFile, &r.contaminant, ContaminantFileStep},
               {rc.cvfFile, &r.cvf, [](int i) { return ValuesFileStep(PrjRunControl.cvfFile, 0, i); }},
               {rc.dvfFile, &r.dvf, [](int i) { return ValuesFileStep(PrjRunControl.dvfFile, 1, i); }},
               {rc.wpcFile, &r.wpc, WpcFileStep}};
  for (auto &f : files) {
    if (!named(f.name)) continue;
    *f.index = f.scan(r.overall);
    // A failed file gives -1, which is below any overall index and so leaves it alone.
    if (*f.index > r.overall) r.overall = *f.index;
  }
}

// Inputs scanned after the one that set the overall index start from it, so they are named too if
// they need nothing finer. An unused input holds -1 and cannot match, since the overall index
// starts at 0.
void TimeStepSources(const TimeStepResults &r, char *out, int size) {
  const struct {
    int index;
    const char *text;
  } inputs[] = {{r.daySchedules, "Schedules, "}, {r.occupancy, "Occupant Schedules, "}, {r.weather, "WTH File, "},
                {r.contaminant, "CTM File, "},   {r.wpc, "WPC File, "},                 {r.dvf, "DVF File, "},
                {r.cvf, "CVF File, "}};
  std::string s;
  for (const auto &k : inputs)
    if (k.index == r.overall) s += k.text;
  // Drops the last comma and space.
  if (s.size() >= 2) s.resize(s.size() - 2);
  snprintf(out, (size_t)size, "%s", s.empty() ? "none" : s.c_str());
}

static const char *stepText(int index) { return index < 0 ? "N/A" : secToTime(TimeStepList[index]); }

void TimeStepDialogOpen(void *d) {
  AnalyseTimeSteps();
  const TimeStepResults &r = TimeSteps;
  fieldSet(dlgItem(d, IDC_TS_OVERALL), stepText(r.overall));
  const struct {
    int id, index;
  } fields[] = {{IDC_TS_WEATHER, r.weather}, {IDC_TS_CTM, r.contaminant}, {IDC_TS_WPC, r.wpc},
                {IDC_TS_DVF, r.dvf},         {IDC_TS_CVF, r.cvf}};
  for (const auto &f : fields) fieldSet(dlgItem(d, f.id), stepText(f.index));
  char from[160];
  TimeStepSources(r, from, sizeof from);
  fieldSet(dlgItem(d, IDC_TS_FROM), from);
  char line[96];
  FieldHandle days = dlgItem(d, IDC_TS_DAY_LIST), occupancy = dlgItem(d, IDC_TS_OCC_LIST);
  listReset(days);
  for (NamedRecord *n = DshLst.sorted.first; n; n = n->next) {
    // Fitted from index 0 and not from the overall index, so the list shows the step of this
    // schedule alone.
    snprintf(line, sizeof line, "%16s %s", n->name, stepText(scheduleStep(reinterpret_cast<DaySchedule *>(n), 0)));
    listAdd(days, line);
  }
  listReset(occupancy);
  for (NamedRecord *n = OshLst.sorted.first; n; n = n->next) {
    snprintf(line, sizeof line, "%16s %s", n->name, stepText(occupancyStep(reinterpret_cast<OccupancySchedule *>(n), 0)));
    listAdd(occupancy, line);
  }
}
