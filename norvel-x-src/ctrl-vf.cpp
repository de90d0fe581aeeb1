// ctrl-vf: the CVF and DVF readers. The CVF runs on the shared advance of the time-series
// inputs (its values interpolated between two entries); the DVF applies one column value
// per entry, each from the step after the one its time falls in, so it keeps its own loop.
#include "ctrl-vf.h"

#include <cstring>

#include "ctrl-bind.h"
#include "ctrl-kinds.h"
#include "error-trap.h"
#include "heap.h"
#include "nxt-stream.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-state.h"
#include "string-util.h"
#include "time-convert.h"
#include "time-series.h"
#include "wpc-file.h"

enum { VF_TOKEN = 256 };   // a longer token is refused by the stream, never cut

/* One value file: its stream and window, the column names while they are needed for the
 * binding, and its rows. */
struct ValueFile {
  SeriesFile series;
  int count;
  IdxMat<char> names;      // "_cvfNames"/"_dvfNames": 0..count-1 x 0..NAMELEN-1
  IdxVec<float> now;       // "cvfV"/"dvfV": current values, 0..count-1
  IdxVec<float> before;    // "cvfV0": values of the entry before (CVF)
  IdxVec<float> after;     // "cvfV1": values of the entry after (CVF)
  int pendingIndex;        // DVF: entry read, not yet reached (0 none)
  float pendingValue;
};

static void cvfShift(void);
static int cvfReadValues(void);
static void cvfUnshift(void);

static void cvfCloseInput(void) { cvf_close(); }
static void dvfCloseInput(void) { dvf_close(); }
static const char *const vfVersions[] = {"2.1", nullptr};
// The CVF's date faults are counted with the column faults and stop the run together; the
// DVF's stop it at once. The DVF applies its entries itself (no rows to shift).
static const SeriesDesc cvfDesc = {"CVF",        "CVF",           "Invalid CVF date sequence",
                                   ERROR_SEV,    "ContinuousValuesFile", vfVersions,
                                   "Bad CVF: ",  cvfCloseInput,   cvfShift,
                                   cvfReadValues, cvfUnshift};
static const SeriesDesc dvfDesc = {"DVF",     "DVF",         "Invalid DVF date sequence", FATAL, "DiscreteValuesFile",
                                   vfVersions, "Bad DVF: ",  dvfCloseInput, nullptr,    nullptr, nullptr};
static ValueFile cvf = {series_file(&cvfDesc), 0, {}, {}, {}, {}, 0, 0.0f};
static ValueFile dvf = {series_file(&dvfDesc), 0, {}, {}, {}, {}, 0, 0.0f};

static void cvfShift(void) { memcpy(cvf.before.at(0), cvf.after.at(0), sizeof(float) * (size_t)cvf.count); }
static void cvfUnshift(void) { memcpy(cvf.after.at(0), cvf.before.at(0), sizeof(float) * (size_t)cvf.count); }
/* A refused value leaves the column's last accepted value (0 at the first entry of an
 * opening: a column has no value of its own before the file gives one). */
static int cvfReadValues(void) {
  for (int k = 0; k < cvf.count; k++)
    if (series_float(0, &cvf.after[k]) == SERIES_VALUE_CUT) return 1;
  return 0;
}

// In use from the opening to the close: a "*" that ends the data closes the stream, yet the
// file must still be stepped (its values hold) and read again by a cyclic day or a new year.
int cvf_is_open(void) { return cvf.now ? 1 : 0; }
int dvf_is_open(void) { return dvf.now ? 1 : 0; }

const float *cvf_values(int *count) {
  *count = cvf.now ? cvf.count : 0;
  return cvf.now ? cvf.now.at(0) : nullptr;
}
const float *dvf_values(int *count) {
  *count = dvf.now ? dvf.count : 0;
  return dvf.now ? dvf.now.at(0) : nullptr;
}

/* ---- shared pieces ------------------------------------------------------------------------ */

static const char *runFileName(int continuous) {
  if (!simRc) return "";
  return continuous ? simRc->cvfFile : simRc->dvfFile;
}

static int noFileName(const char *name) { return !name[0] || strcmp(name, "null") == 0; }

static void freeNames(ValueFile *vf, VfColumns *columns) {
  vf->names = free_m(vf->names, vf == &cvf ? "_cvfNames" : "_dvfNames");
  columns->names = nullptr;   // nothing is bound by name once the table is gone
}

static void freeRows(ValueFile *vf) {
  vf->now = free_v(vf->now, vf == &cvf ? "cvfV" : "dvfV");
  vf->before = free_v(vf->before, "cvfV0");
  vf->after = free_v(vf->after, "cvfV1");
  vf->count = 0;
}

/* Closes a value file and drops its columns, names and rows; the finish list forgets it. */
static void closeValueFile(ValueFile *vf, VfColumns *columns) {
  series_end(&vf->series);
  freeNames(vf, columns);
  freeRows(vf);
  columns->count = 0;
  columns->values = nullptr;
}

/* The start of both openings: the run control's file of the kind (none is FATAL "<what>
 * required"), its header, description and dates for firstDay .. lastDay. Returns 0, or 1
 * when there is no file. The error count before the dates goes to *errors. */
static int openValueFile(ValueFile *vf, VfColumns *columns, const char *what, int firstDay, int lastDay,
                         int *errors) {
  const char *path = runFileName(vf == &cvf);
  if (noFileName(path)) {
    errorReport(FATAL, __FILE__, __LINE__, what, " required", "");
    return 1;
  }
  freeNames(vf, columns);
  series_start(&vf->series, path);   // a file that cannot be opened ends the engine (status 1)
  *errors = errorReport(-1, __FILE__, __LINE__, "");
  int first, last;
  series_dates(&vf->series, firstDay, lastDay, &first, &last);
  return 0;
}

/* The column count line; a count the rows of an earlier opening cannot hold is refused
 * (the same file read again at the year roll-over must keep its columns). */
static int readCount(ValueFile *vf, const char *kind) {
  int n = readShort(1);
  if (n < 1) {
    errorReport(FATAL, __FILE__, __LINE__, "Invalid column count in ", kind, " file: ", fmtInt(n), "");
    return 0;
  }
  if (vf->now && n != vf->count) {
    errorReport(FATAL, __FILE__, __LINE__, "Column count of ", kind, " file changed: ", fmtInt(n), "");
    return 0;
  }
  return n;
}

/* A column name: the first token of the next line, at most NAMELEN - 1 characters. A name
 * too long for its field is refused with an ERROR (counted), never cut into another's. */
static void readColumnName(ValueFile *vf, int k, const char *kind) {
  char token[VF_TOKEN];
  token[0] = '\0';
  if (!nxtItem(token, 1, sizeof token) && !token[0]) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, kind, " file ends in its column names: ", nxtPath(), "");
    return;
  }
  if (strlen(token) >= NAMELEN) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s column name longer than %d characters: %s (line %d of %s)",
                 kind, NAMELEN - 1, token, nxtLineNo(), nxtPath());
    return;
  }
  memcpy(vf->names.row(k), token, strlen(token) + 1);
}

/* Node of kind "cvf"/"dvf" bound to its column by exact name. */
static int bindNodes(ValueFile *vf, VfColumns *columns, int kind, const char *kindText) {
  int missing = 0;
  for (CtrlSim *s = ctrlChain; s; s = s->next) {
    if (!s->node || s->node->kind != kind) continue;
    const CtrlCdv *d = static_cast<const CtrlCdv *>(s->node->data);
    const char *name = d ? d->name : "";
    int found = -1;
    for (int k = 0; vf->names && k < vf->count && found < 0; k++)
      if (strncmp(vf->names.row(k), name, NAMELEN) == 0) found = k;
    if (found < 0 || !vf->now) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, kind == CTRL_KIND_CVF ? "Name not in CVF: " : "Name not in DVF: ",
                  name, "");
      missing = 1;
      continue;
    }
    s->in1 = &vf->now[found];
  }
  freeNames(vf, columns);
  if (missing)
    errorReport(FATAL, __FILE__, __LINE__, "Fix ", kindText, " file or control node errors", "");
  return missing;
}

/* ---- CVF --------------------------------------------------------------------------------- */

void cvf_open(int firstDay, int lastDay, int allocate) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  int errors;
  if (openValueFile(&cvf, &cvfColumns, "Continuous Values File (CVF)", firstDay, lastDay, &errors)) return;

  if (allocate) freeRows(&cvf);
  int n = readCount(&cvf, "CVF");
  cvf.names = alc_m<char>(0, n - 1, 0, NAMELEN - 1, "_cvfNames");
  if (!cvf.now) {
    cvf.now = alc_v<float>(0, n - 1, "cvfV");
    cvf.before = alc_v<float>(0, n - 1, "cvfV0");
    cvf.after = alc_v<float>(0, n - 1, "cvfV1");
  }
  cvf.count = n;
  for (int k = 0; k < n; k++) readColumnName(&cvf, k, "CVF");
  cvfColumns.count = n;
  cvfColumns.names = reinterpret_cast<const char (*)[NAMELEN]>(cvf.names.data);
  cvfColumns.values = cvf.now.at(0);
  if (errorReport(-1, __FILE__, __LINE__, "") > errors)
    errorReport(FATAL, __FILE__, __LINE__, "Fix CVF file or control node errors", "");

  // Each opening reads the file afresh: the same file gives the same values.
  memset(cvf.after.at(0), 0, sizeof(float) * (size_t)n);
  series_first_entry(&cvf.series, firstDay);
  memcpy(cvf.now.at(0), cvf.after.at(0), sizeof(float) * (size_t)n);
}

int cvf_bind_nodes(void) { return bindNodes(&cvf, &cvfColumns, CTRL_KIND_CVF, "CVF"); }

int32_t cvf_read_step(int day, int32_t time, int strict) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  if (!cvf.now) return 0;
  int passes;
  int32_t d = series_read_to(&cvf.series, day, time, strict, &passes);
  if (d > 0) {
    int32_t span = series_span(&cvf.series);   // below 1: "CVF file day-times must increase"
    if (span < 1) return d;
    if (d < span) {
      float w = (float)d / (float)span;
      for (int k = 0; k < cvf.count; k++) cvf.now[k] = cvf.after[k] + w * (cvf.before[k] - cvf.after[k]);
    } else {
      memcpy(cvf.now.at(0), cvf.before.at(0), sizeof(float) * (size_t)cvf.count);
    }
  } else {
    memcpy(cvf.now.at(0), cvf.after.at(0), sizeof(float) * (size_t)cvf.count);
  }
  return d;
}

int32_t cvf_step(int day, int32_t stepEnd, int32_t step) {
  return series_step("CVF", cvf_read_step, day, stepEnd, step);
}

void cvf_close(void) {
  closeValueFile(&cvf, &cvfColumns);
}

/* ---- DVF --------------------------------------------------------------------------------- */

/* A token of a DVF entry: 0 read, 1 the data ended before it. */
static int dvfToken(char *token) {
  token[0] = '\0';
  if (nxtItem(token, 0, VF_TOKEN)) return 0;
  return token[0] ? 0 : 1;
}

void dvf_open(int firstDay, int lastDay) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  // The dates are checked at severity FATAL: the error count taken before them is this
  // opening's own as well.
  int errors;
  if (openValueFile(&dvf, &dvfColumns, "Discrete Values File (DVF)", firstDay, lastDay, &errors)) return;
  int n = readCount(&dvf, "DVF");
  dvf.names = alc_m<char>(0, n - 1, 0, NAMELEN - 1, "_dvfNames");
  // Read again at the year roll-over into the same row: every item bound to a column keeps
  // reading the file's current value.
  if (!dvf.now) dvf.now = alc_v<float>(0, n - 1, "dvfV");
  dvf.count = n;
  for (int k = 0; k < n; k++) {
    readColumnName(&dvf, k, "DVF");
    // A refused initial value is 0, at every opening alike.
    float v = 0.0f;
    if (series_float(0, &v) == SERIES_VALUE_CUT)
      errorReport(ERROR_SEV, __FILE__, __LINE__, "DVF file ends in its column names: ", nxtPath(), "");
    dvf.now[k] = v;
  }
  dvfColumns.count = n;
  dvfColumns.names = reinterpret_cast<const char (*)[NAMELEN]>(dvf.names.data);
  dvfColumns.values = dvf.now.at(0);
  if (errorReport(-1, __FILE__, __LINE__, "") > errors)
    errorReport(FATAL, __FILE__, __LINE__, "Fix DVF file or control node errors", "");

  entry_window_reset(&dvf.series.window);
  dvf.pendingIndex = 0;
  nxtDetach(&dvf.series.file);
}

int dvf_bind_nodes(void) { return bindNodes(&dvf, &dvfColumns, CTRL_KIND_DVF, "DVF"); }

int32_t dvf_read_step(int day, int32_t time, int strict) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  if (!dvf.now) return 0;
  EntryWindow *w = &dvf.series.window;
  int32_t d = series_to_next(w, day, time);
  int applied = 0;
  nxtAttach(&dvf.series.file);
  while ((d < 0 || (d == 0 && strict)) && !w->atEnd) {
    int32_t out;
    int result = read_day_time(day, time, w, &out);
    if (dvf.pendingIndex) {   // the window has just passed the pending entry
      dvf.now[dvf.pendingIndex - 1] = dvf.pendingValue;
      dvf.pendingIndex = 0;
      applied++;
    }
    if (result == 1) {
      errorReport(NOTE, __FILE__, __LINE__, "End of DVF file before end of simulation", "");
      d = 0;
      break;
    }
    if (result == 2) {
      nxtDetach(&dvf.series.file);
      errorReport(FATAL, __FILE__, __LINE__, "Error encountered while reading DVF file", "");
      return 0;
    }
    char token[VF_TOKEN];
    int32_t index = 0;
    float value = 0.0f;
    int cut = dvfToken(token);
    if (!cut && strToShortInt(token, &index)) {
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "Bad short integer: %s (line %d of %s)", token, nxtLineNo(),
                   nxtPath());
      index = 0;
    }
    int got = cut ? SERIES_VALUE_CUT : series_float(0, &value);
    if (got == SERIES_VALUE_CUT) {
      nxtDetach(&dvf.series.file);
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "DVF file ends inside its entry of %s %s", dayToMmdd(w->nextDay),
                   secToTime(w->nextTime));
      errorReport(FATAL, __FILE__, __LINE__, "Error encountered while reading DVF file", "");
      return 0;
    }
    if (index < 1 || index > dvf.count) {
      nxtDetach(&dvf.series.file);
      errorReport(FATAL, __FILE__, __LINE__, "Invalid DVF index ", fmtInt(index), " at ", dayToMmdd(w->nextDay), " ",
                  secToTime(w->nextTime), "");
      return 0;
    }
    // A refused value changes nothing: the column keeps its last accepted value.
    if (got == SERIES_VALUE_READ) {
      dvf.pendingIndex = index;
      dvf.pendingValue = value;
    }
    d = out;
  }
  nxtDetach(&dvf.series.file);
  // The airflow of the short time step method is solved again when a value changed: the
  // last entry takes effect at the end of the file, in a call that reads no entry.
  if (applied > 0 && simRc && simRc->wp) afResolveFlag = 1;
  return d;
}

int32_t dvf_step(int day, int32_t stepEnd, int32_t step) {
  return series_step("DVF", dvf_read_step, day, stepEnd, step);
}

void dvf_close(void) {
  closeValueFile(&dvf, &dvfColumns);
  dvf.pendingIndex = 0;
}

/* ---- the run's calls ------------------------------------------------------------------------ */

void ctrl_vf_start(int day, int32_t time) {
  if (cvf.now) {
    cvf_bind_nodes();
    cvf_read_step(day, time, 1);
  }
  if (dvf.now) {
    dvf_bind_nodes();
    dvf_read_step(day, time, 1);
  }
}

void ctrl_vf_step(int day, int32_t stepEnd, int32_t step) {
  if (cvf.now) cvf_step(day, stepEnd, step);
  if (dvf.now) dvf_step(day, stepEnd, step);
}

void ctrl_vf_new_year(int endDay) {
  if (cvf.now) {
    cvf_open(1, endDay, 0);
    cvf_bind_nodes();
  }
  if (dvf.now) {
    dvf_open(1, endDay);
    dvf_bind_nodes();
  }
}
