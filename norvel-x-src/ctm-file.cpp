// ctm-file: the contaminant file reader: header, column map by species name, entries of
// ambient mass fractions with the non-trace remainder, single-precision interpolation.
#include "ctm-file.h"

#include <cstdio>
#include <cstring>

#include "error-trap.h"
#include "heap.h"
#include "nxt-stream.h"
#include "run-files.h"
#include "run-state.h"
#include "time-series.h"
#include "weather.h"
#include "prj-types.h"

static int columns = 0;               // m: the file's columns
static IdxVec<int32_t> spindx;        // column -> project contaminant, -1 unmapped
static IdxVec<float> Mf0, Mf1;        // previous and next entry, one per project contaminant

static void ctmShift(void) {
  for (int k = Mf1.lo; k <= Mf1.hi; k++) Mf0[k] = Mf1[k];
}
static void ctmUnshift(void) {
  for (int k = Mf1.lo; k <= Mf1.hi; k++) Mf1[k] = Mf0[k];
}

int ctm_read_values(void) {
  for (int c = 0; c < columns; c++) {
    // A refused value leaves the contaminant's last accepted value (at the first entry of an
    // opening its default ambient mass fraction).
    int k = spindx[c];
    float v = k >= 0 ? Mf1[k] : 0.0f;
    if (series_fraction(0, &v) == SERIES_VALUE_CUT) return 1;
    if (k >= 0) Mf1[k] = v;
  }
  int nn = inputSpecies.nonTrace;
  if (nn > 0 && Mf1) {
    // The non-trace species make up the air: the first is what the others leave.
    float rest = 1.0f;
    for (int k = 1; k < nn && k <= Mf1.hi; k++) rest -= Mf1[k];
    Mf1[0] = rest;
  }
  return 0;
}

static const char *const ctmVersions[] = {"2.0", nullptr};
// Entries before the day asked are read as well: the last of them starts the interpolation.
static const SeriesDesc ctmDesc = {"CTM",          "CTM",           "Invalid CTM file date sequence",
                                   FATAL,          "SpeciesFile",   ctmVersions,
                                   "Bad contaminant file: ", ctm_close, ctmShift,
                                   ctm_read_values, ctmUnshift};
static SeriesFile ctm = series_file(&ctmDesc);

int ctm_is_open(void) { return ctm.inUse; }
int ctm_column_count(void) { return columns; }
int ctm_column_species(int column) { return column >= 0 && column < columns ? spindx[column] : -1; }

static void freeRows(void) {
  spindx = free_v(spindx, "spindx");
  Mf0 = free_v(Mf0, "Mf0");
  Mf1 = free_v(Mf1, "Mf1");
}

void ctm_open(int startDay, int endDay, int allocate) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  series_start(&ctm, simRc ? simRc->ctmFile : "");
  int first, last;
  series_dates(&ctm, startDay, endDay, &first, &last);
  int m = readShort(0);
  if (m < 0)
    errorReportf(FATAL, __FILE__, __LINE__, "Invalid species count %d (line %d of %s)", m, nxtLineNo(),
                 ctm.file.path);
  int n = inputSpecies.count;
  // Sizes are checked even without allocate: a file changed between two openings must not
  // write past the map made for the first one.
  if (allocate || spindx.count() != m || Mf1.count() != n || (m > 0 && !spindx) || (n > 0 && !Mf1)) {
    freeRows();
    columns = 0;
    if (m > 0) spindx = alc_v<int32_t>(0, m - 1, "spindx");
    if (n > 0) {
      Mf0 = alc_v<float>(0, n - 1, "Mf0");
      Mf1 = alc_v<float>(0, n - 1, "Mf1");
    }
  }
  columns = m;
  for (int k = 0; k < n; k++) Mf0[k] = Mf1[k] = inputSpecies.defaults ? (float)inputSpecies.defaults[k] : 0.0f;
  static char name[4096];
  for (int c = 0; c < m; c++) {
    name[0] = '\0';
    nxtItem(name, 0, sizeof name);
    spindx[c] = -1;
    for (int k = 0; k < n; k++)
      if (inputSpecies.names && strcmp(inputSpecies.names[k], name) == 0) {
        spindx[c] = k;
        break;
      }
  }
  series_first_entry(&ctm, 1);
}

int32_t ctm_read_step(int day, int32_t time, int inclusive) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  int passes;
  int32_t r = series_read_to(&ctm, day, time, inclusive, &passes);
  double *mf = ambient_mf();
  int n = inputSpecies.count;
  if (mf && Mf1) {
    if (r <= 0) {
      for (int k = 0; k < n; k++) mf[k] = Mf1[k];
    } else {
      int32_t span = series_span(&ctm);
      if (r < span) {
        float f = (float)r / (float)span;
        for (int k = 0; k < n; k++) mf[k] = Mf1[k] + (Mf0[k] - Mf1[k]) * f;
      } else {
        for (int k = 0; k < n; k++) mf[k] = Mf0[k];
      }
    }
  }
  FILE *log = errLogStream();
  if (log && simRc && simRc->list > 1) {
    fprintf(log, "  CTM:");
    for (int k = 0; k < n && mf; k++) fprintf(log, " %g", mf[k]);
    fprintf(log, "\n");
  }
  return r;
}

int32_t ctm_step(int day, int32_t stepEnd, int32_t step) {
  return series_step("CTM", ctm_read_step, day, stepEnd, step);
}

void ctm_close(void) {
  series_end(&ctm);
  freeRows();
  columns = 0;
}
