// run-checks: time step and file day checks, file headers, initial concentration resets.
#include "run-checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Utils.h"
#include "check-ports.h"
#include "contaminant-order.h"
#include "cse-kinds.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "item-dialogs.h"
#include "nxt-stream.h"
#include "project-path.h"
#include "prj-read.h"
#include "rst-format.h"
#include "run-control-modes.h"
#include "show-message.h"
#include "sim-file.h"

// Tests a run control's time steps and dates against each other and against the days held by the
// weather, contaminant and restart files, and resets the project's starting concentrations. The
// checks take a RunWork whose day ranges must already be filled from the file headers; they stop
// at the first broken rule, show it through refuse and hand back its result code. A check that
// passes may have rewritten dates in the record's rc and marks the project modified. RunSheet is
// the record that the sheet's pages and these checks share.
RunWork RunSheet;
namespace {

// A run control says "no file" with an empty name or with the word "null", so both must be tested
// before a name is opened.
int named(const char *file) { return file[0] && strcmp(file, "null") != 0; }

/* Day d within first..last, a range that wraps past 365 when last < first. */
int inDays(int d, int first, int last) { return !OutOfCyclicRange(d, first, last); }
// Unlike inDays this range does not wrap: with first 350 and last 20, day 360 fails here.
int inPlainRange(int d, int first, int last) { return d >= first && d <= last; }

// Shows the ERROR and passes the result through unchanged, so a check can refuse with its own code
// (0, 2 or 1291) in a single return.
int refuse(const char *text, int result) {
  ShowMessage(ERROR_SEV, text, "");
  return result;
}

// Shared by two tests in CheckRunTimeSteps, one for transient runs and one for status steps under
// an hour.
const char *const StatusMessage = "The Status time step must be a multiple of\n the Calculation time step.";
const char *const OutputMessage = "The Output time step must be multiple of the Calculation time step";

/* The run is transient in some way. */
int transient(const RunControl &rc) {
  // The >= relies on the contaminant modes being ordered none, steady, transient, cyclic, so a
  // cyclic run counts as transient too.
  return af_mode_of(rc.sim_af) != AfMode::Steady || mf_mode_of(rc.sim_mf) >= MfMode::Transient;
}

/* A file that does not hold the run's days: asked whether the days move to its first. */
int daysCovered(RunControl &rc, const char *which, int first, int last) {
  // A run whose start day is 0 passes as well, since DaysNotCovered reports nothing uncovered for
  // it.
  if (!DaysNotCovered(rc.date_0, rc.date_1, first, last)) return 1;
  char q[400];
  snprintf(q, sizeof q,
           "The selected %s file does not include all of the simulation days.\nWould you like the simulation days to be "
           "set to the first day in the %s file?\nSelect 'No' if you intend to change the %s file instead.",
           which, which, which);
  if (!AskItemQuestion(q)) return 0;
  // Both ends move, so the run shrinks to one day: days 10 to 20 against a file of 100 to 200
  // become 100 to 100. The times of day are left as they are.
  rc.date_0 = rc.date_1 = first;
  return 1;
}

/* Where a named input file is looked for (the name itself when the path does not fit). */
const char *inputPath(const char *name, char *path, size_t size) {
  return ProjectInputPath(name, path, size) == 0 ? path : name;
}

bool inputThere(const char *name) {
  char path[PRJ_PATHLEN * 2];
  // Being able to open the file for reading is the test, so a file that exists but cannot be
  // opened counts as absent.
  FILE *f = fopen(inputPath(name, path, sizeof path), "rb");
  if (f) fclose(f);
  return f != nullptr;
}

/* A weather (0) or contaminant (1) file the run reads: present, with a valid header. */
int timeFileValid(const char *name, int kind) {
  char path[PRJ_PATHLEN * 2];
  int first, last;
  // Presence comes first so that a missing file is reported with the path that was tried and not
  // as a bad header.
  if (!inputThere(name)) {
    ReportInvalidTimeFilePath(name, kind);
    return 0;
  }
  inputPath(name, path, sizeof path);
  // The days read here are dropped; the ranges in RunWork stay as they were when the file was
  // chosen.
  if (CheckTimeFileHeader(path, kind, &first, &last))
    return refuse(kind ? "The contaminant file header is not valid." : "The weather file header is not valid.", 0);
  return 1;
}

// A null species gives 0 and so counts as trace. Callers rely on this to skip reading CCdef
// through an empty Ctm entry.
int nonTrace(const Species *s) { return s && s->t != 0; }

/* The default a source or sink starts from: its species' CCdef (button 1304: 0 for a trace
 * species); super elements keep their own. */
void resetSources(int zeroTrace) {
  for (int i = 1; i <= CssLst.count; i++) {
    SourceSink *s = CssLst.vec[i];
    // Sources without an element or species have no default to take, and kind 9 is the super
    // element.
    if (!s || !s->elem || s->elem->kind == 9 || !s->elem->spcs) continue;
    const Species *sp = s->elem->spcs;
    s->CC0 = zeroTrace && !nonTrace(sp) ? 0.0f : sp->CCdef;
  }
}

/* The WPC fields a run control and the sheet's block share, copied by name. */
template <class To, class From>
void copyWpcFields(To &t, const From &f) {
  // Each copy is cut to the target's own buffer size and stays terminated, so the two structs may
  // differ in their lengths. The sizeof needs these members to be arrays, not pointers.
  snprintf(t.wpcFile, sizeof t.wpcFile, "%s", f.wpcFile);
  snprintf(t.ewcFile, sizeof t.ewcFile, "%s", f.ewcFile);
  snprintf(t.wpcDesc, sizeof t.wpcDesc, "%s", f.wpcDesc);
  t.Xref = f.Xref, t.Yref = f.Yref, t.Zref = f.Zref, t.angle = f.angle, t.uXref = f.uXref;
  t.epsP = f.epsP, t.epsS = f.epsS, t.tShift = f.tShift, t.dStart = f.dStart, t.dEnd = f.dEnd;
  t.wp = f.wp, t.mf = f.mf, t.wpcUse = f.wpcUse;
}

}  // namespace

void ReportInvalidTimeFilePath(const char *name, int kind) {
  ShowMessage(ERROR_SEV, kind ? "The contaminant file path given is not valid.\n" : "The weather file path given is not valid.\n",
              ProjectInputShownPath(name).c_str(), "");
}

void WarnMissingInputFiles(void) {
  const struct {
    const char *name, *what;
  } files[] = {{PrjRunControl.wthFile, "weather"}, {PrjRunControl.ctmFile, "contaminant"},
               {PrjRunControl.cvfFile, "CVF"},     {PrjRunControl.dvfFile, "DVF"},
               {PrjRunControl.wpcFile, "WPC"}};
  // Each absent file gets its own WARNING, and the loop goes on to the next one. The names come
  // from the project's run control, not from the sheet's copy.
  for (const auto &f : files) {
    if (!named(f.name) || inputThere(f.name)) continue;
    char text[PRJ_PATHLEN * 2 + 80];
    snprintf(text, sizeof text, "The project's %s file was not found:\n%s", f.what, ProjectInputShownPath(f.name).c_str());
    ShowMessage(WARNING, text, "");
  }
}

// Both directions go through copyWpcFields, so a field added there travels into the block and
// back.
void WpcBlockFrom(WpcBlock *b, const RunControl &rc) { copyWpcFields(*b, rc); }

void WpcBlockTo(const WpcBlock &b, RunControl *rc) { copyWpcFields(*rc, b); }

void CopyRunBlock(RunControl *to, const RunControl &f) {
  RunControl &t = *to;
// The one list of fields that the sheet hands back: RunSheetEnd copies through it, so a run
// control field edited on a page but absent here would be lost on OK.
#define RUN_FIELDS(X)                                                                                                \
  X(sim_af) X(afcalc) X(afmaxi) X(afrcnvg) X(afacnvg) X(afrelax) X(uac) X(Pbldg) X(uPb) X(afslae) X(afrs) X(aflmaxi)  \
  X(aflcnvg) X(aflinit) X(Tadj) X(sim_mf) X(mfCyclic) X(mfNonTrace) X(mfTrace) X(mfCvode) X(mf_solver) X(sim_1dz)   \
  X(sim_1dd) X(celldx) X(sim_vjt) X(udx) X(cvode) X(rcnvg) X(acnvg) X(dtmax) X(tsdens) X(relax) X(tsmaxi) X(cnvgSS) \
  X(densZP) X(stackD) X(dodMdt) X(date_st) X(time_st) X(date_0) X(time_0) X(date_1) X(time_1) X(t_step) X(t_list)   \
  X(t_scrn) X(restart) X(rstDate) X(rstTime) X(list) X(pfsave) X(zfsave) X(zcsave) X(vol) X(ach) X(achBW) X(cbw)    \
  X(exp) X(expBW) X(age) X(ageBW) X(rzf) X(rzm) X(rz1) X(csm) X(srf) X(log) X(bcx) X(dcx) X(pfq) X(zfq) X(zcq)      \
  X(valZ) X(valD) X(valC) X(cfd) X(cfdcnvg) X(var) X(maxi) X(dtcmo) X(solv) X(smooth) X(wpctrig)
// Plain assignment, so nested solver sets such as mfTrace are copied whole; an array member could
// not be listed this way.
#define COPY(field) t.field = f.field;
  RUN_FIELDS(COPY)
#undef COPY
#undef RUN_FIELDS
}

int DaysNotCovered(int r0, int r1, int f0, int f1) {
  if (r0 == 0) return 0;
  if (f0 == 0) return 1;
  // Walks the run day by day. For a run from 360 to 5 and a file from 350 to 3, days 360 to 365
  // and 1 to 3 pass, then day 4 fails and the result is 1.
  int d = r0;
  for (int n = 0; n < 366; n++) {  // a run holds at most a year of days
    if (!inDays(d, f0, f1)) return 1;
    // Tested after the coverage test so that the last day is checked too. An r1 outside 1 to 365
    // is never met, and the loop's bound ends the walk.
    if (d == r1) break;
    d = d >= 365 ? 1 : d + 1;
  }
  return 0;
}

// Nothing in rc changes until the last refusal is past, so a refused copy stays as it was entered.
// The order matters as well: t_step and t_list are proved positive before they are used as
// divisors.
int CheckRunTimeSteps(RunWork *w) {
  RunControl &rc = w->rc;
  if (af_mode_of(rc.sim_af) == AfMode::Transient && mf_mode_of(rc.sim_mf) == MfMode::Steady)
    return refuse(
        "Invalid combination of flow/contaminant simulation methods.\n    Airflow simulation method-     transient\n    "
        "Contaminant simulation method- steady",
        1291);
  if (rc.t_step <= 0) return refuse("The calculation time step cannot be 00:00:00.", 0);
  // With a calculation step of 300 s a status step of 900 s passes, while 1000 s, or anything
  // below 300 s, is refused.
  if (transient(rc) && (rc.t_scrn < rc.t_step || rc.t_scrn % rc.t_step != 0)) return refuse(StatusMessage, 0);
  // Above an hour the status step must divide the day: 7200 s passes, 18000 s leaves 14400 s over
  // and is refused.
  if (rc.t_scrn > 3600 && 86400 % rc.t_scrn != 0) return refuse("24 hours must be a multiple of the Status time step.", 0);
  // Reaches the runs that are not transient. A status step of 0 passes for them, as 0 leaves no
  // remainder.
  if (rc.t_scrn < 3600 && rc.t_scrn % rc.t_step != 0) return refuse(StatusMessage, 0);
  // An output step of 0 would divide the start time below.
  if (rc.t_list <= 0 || rc.t_list % rc.t_step != 0) return refuse(OutputMessage, 0);
  if (rc.t_list > 3600) return refuse("The Output time step must be less than an or equal to an hour.", 0);
  // With an output step of 900 s a start at 08:15 (29700 s) passes, but 08:10 (29400 s) leaves 600
  // s over.
  if (rc.time_0 % rc.t_list != 0) return refuse("The Start time must be a multiple of the Output time step", 0);
  // A step of 420 s leaves 240 s of the hour over and is refused; 300 s fits twelve times.
  if (3600 % rc.t_step != 0) return refuse("There must be an integral number of time steps in one hour", 2);
  if (rc.t_step > rc.t_list) return refuse("The Calculation time step must not be greater than the Output time step.", 2);
  // A cyclic run has the single date date_st to test; the other runs have a start and a stop.
  if (af_mode_of(rc.sim_af) == AfMode::Transient) {
    if (mf_mode_of(rc.sim_mf) == MfMode::Cyclic) {
      if (!inPlainRange(rc.date_st, w->wthFirst, w->wthLast))
        return refuse("The cyclic date of the simulation must be within the date range in the weather file.", 2);
    } else {
      if (!inPlainRange(rc.date_0, w->wthFirst, w->wthLast))
        return refuse("The start date of the simulation must be within the date range in the weather file.", 2);
      if (!inPlainRange(rc.date_1, w->wthFirst, w->wthLast))
        return refuse("The end date of the simulation must be within the date range in the weather file.", 2);
    }
  }
  if (rc.restart && !inDays(rc.rstDate, w->rstFirst, w->rstLast))
    return refuse("The restart date must be in the range shown.", 0);
  // Midnight at the end of a day is rewritten as the start of the next: day 15 at 24:00:00 becomes
  // day 16 at 00:00:00, and day 365 goes round to day 1.
  if (rc.time_0 >= 86400) {
    rc.time_0 = 0;
    rc.date_0 = rc.date_0 >= 365 ? 1 : rc.date_0 + 1;
  }
  // The stop goes the other way: day 16 at 00:00:00 becomes day 15 at 24:00:00, and day 1 goes
  // back to day 365.
  if (rc.time_1 == 0) {
    rc.time_1 = 86400;
    rc.date_1 = rc.date_1 <= 1 ? 365 : rc.date_1 - 1;
  }
  ProjectModified = 1;
  return 1;
}

int CheckRunFileDays(RunWork *w) {
  RunControl &rc = w->rc;
  const AfMode af = af_mode_of(rc.sim_af);
  const MfMode mf = mf_mode_of(rc.sim_mf);
  // A Yes to the question moves date_0 and date_1, so the contaminant file below is tested against
  // the moved days. The move stays even if a later test refuses.
  if (af == AfMode::Transient && named(w->wthFile) && !daysCovered(rc, "weather", w->wthFirst, w->wthLast)) return 0;
  if (mf == MfMode::Transient && named(w->ctmFile) && !daysCovered(rc, "contaminant", w->ctmFirst, w->ctmLast))
    return 0;
  if (af != AfMode::Steady && mf == MfMode::Cyclic && OutOfCyclicRange(rc.date_st, w->wthFirst, w->wthLast))
    return refuse("The cyclic simulation date is not included in the selected weather file.", 0);
  if (rc.restart && transient(rc) && !inDays(rc.rstDate, w->rstFirst, w->rstLast))
    return refuse("The restart date is not included in restart file.", 0);
  // The test for t_step comes first because the remainder would otherwise divide by 0.
  if (rc.t_step <= 0 || rc.t_list % rc.t_step != 0) return refuse(OutputMessage, 0);
  if (named(w->wthFile) && af == AfMode::Transient && !timeFileValid(w->wthFile, 0)) return 0;
  // A cyclic run also reads the contaminant file, so its header is tested here, although the
  // coverage of start and stop days above is asked for transient runs alone.
  if (named(w->ctmFile) && mf > MfMode::Steady && !timeFileValid(w->ctmFile, 1)) return 0;
  ProjectModified = 1;
  return 1;
}

int CheckTimeFileHeader(const char *path, int kind, int *first, int *last) {
  static const char *const types[2] = {"WeatherFile", "SpeciesFile"};
  // A reader that is already open is left undisturbed: the result is 1 without a message.
  if (nxtIsOpen() || nxtOpen(path, "RnCtlDlg", 4052)) return 1;
  char token[3][64];
  int same = 1;
  for (int i = 0; i < 3; i++) {
    // A file with fewer than three items leaves empty tokens, which fail the comparison below
    // instead of being read uninitialised.
    if (!nxtItem(token[i], 0, (int)sizeof token[i])) token[i][0] = '\0';
  }
  same = strcmp(token[0], types[kind & 1]) == 0 && strcmp(token[1], "NorvelW") == 0 && strcmp(token[2], "2.0") == 0;
  if (same) {
    char line[512];
    // The -1 fails the range test below, so a header that ends before its days gives 1.
    int d0 = -1, d1 = -1;
    if (nxtItem(line, 3, (int)sizeof line)) {
      d0 = readMonthDay(0);
      d1 = readMonthDay(0);
    }
    // Closed before the days are judged, so both results leave the reader free for the next file.
    if (nxtIsOpen()) nxtClose();
    // A day that is no m/d (its ERROR is the reader's) makes the header unusable.
    if (d0 < 1 || d0 > 365 || d1 < 1 || d1 > 365) return 1;
    *first = d0;
    *last = d1;
    return 0;
  }
  // Starts again from the top to quote the first line that does not begin with '!'; a file of such
  // lines alone is quoted as empty text.
  nxtRewind();
  char line[512] = "";
  while (nxtLine(line, (int)sizeof line) && line[0] == '!') line[0] = '\0';
  if (line[0] == '!') line[0] = '\0';
  errorReport(WARNING, "RnCtlDlg", 4069, "Invalid header data: ", line, "");
  if (nxtIsOpen()) nxtClose();
  return 1;
}

/* The source/sinks a run keeps, as the engine counts them in the restart file's header:
 * boundary-layer and deposition sinks always, every other source/sink unless its multiplier
 * is 0 (such a source takes no part in the run). */
static int32_t runSourceSinkCount(void) {
  int32_t n = 0;
  for (int i = 1; i <= CssLst.count; i++) {
    const SourceSink *s = CssLst.vec[i];
    if (!s) continue;
    // The -1 matches neither sink kind, so a source without an element is counted by its
    // multiplier alone.
    const int kind = s->elem ? s->elem->kind : -1;
    n += kind == CSE_KIND_BLS || kind == CSE_KIND_DVR || s->mult != 0.0f;
  }
  return n;
}

int ReadRestartHeader(int *first, int *last) {
  char path[PRJ_PATHLEN * 2];
  if (snprintf(path, sizeof path, "%s%s%s.rst", ProjectDrive, ProjectFolder, ProjectName) >= (int)sizeof path) return 1;
  FILE *f = fopen(path, "rb");
  if (!f) return 1;
  unsigned char b[RST_HEADER_BYTES];
  size_t n = fread(b, 1, sizeof b, f);
  RstHeader h;
  // nctm sizes the species buffer below, so a differing or negative count has to end here.
  if (rst_decode_header(b, n, &h) || h.nctm != nctm || nctm < 0) {
    fclose(f);
    return 1;
  }
  // The species part, by the rule the engine reads the file by: the project's simulated
  // species in the contaminants line's order, as the project file will hold them.
  std::vector<unsigned char> part((size_t)rst_species_bytes(nctm));
  size_t got = fread(part.data(), 1, part.size(), f);
  fclose(f);
  std::vector<const char *> names;
  std::vector<int> nonTraceFlags;
  for (const Species *sp : CtmFileOrder) {
    // An empty slot still gets an entry, which keeps names and flags in step with the positions in
    // the file's order.
    names.push_back(sp ? sp->head.name : "");
    nonTraceFlags.push_back(nonTrace(sp));
  }
  if ((int32_t)names.size() != nctm) return 1;
  // Without this extra entry a project with no contaminants would have empty vectors, whose data()
  // may be null. The count passed is still nctm.
  names.push_back("");
  nonTraceFlags.push_back(0);
  RstSpeciesFit fit;
  if (rst_species_fit(part.data(), got, nctm, names.data(), nonTraceFlags.data(), &fit, nullptr) != RST_SPECIES_FIT)
    return 1;
  // The project's counts in the header's order: zones, paths, contaminants, junctions, duct
  // segments, source/sinks, control nodes.
  const int32_t counts[RST_COUNT_WORDS] = {ZnLst.count, PthLst.count, nctm, JctLst.count, DctLst.count, runSourceSinkCount(), CtLst.count};
  int32_t w[RST_HEADER_WORDS];
  rst_header_words(h, w);
  for (int i = 0; i < RST_COUNT_WORDS; i++)
    if (w[i] != counts[i]) return 1;
  const int32_t d0 = h.date0, d1 = h.date1;
  if (d0 < 1 || d0 > 365 || d1 < 1 || d1 > 365) return 1;
  *first = d0;
  *last = d1;
  return 0;
}

int CurrentResultsAvailable(void) { return ResultsState.simFile >= 0 && ResultsState.zcres; }

int SetInitialConcs(int button) {
  const int n = nctm;
  if (button == 1304 || button == 1305) {
    for (int i = 1; i <= ZnLst.count; i++)
      if (Zone *z = ZnLst.vec[i]; z && z->CC0)
        for (int k = 0; k < n; k++)
          z->CC0[k] = button == 1305 ? (AmbientZone.CC0 ? AmbientZone.CC0[k] : 0.0f)
                                     : (nonTrace(Ctm[k]) ? Ctm[k]->CCdef : 0.0f);
    // Every junction with a CC0 is reset here, including those whose t is set, which button 1306
    // passes over.
    for (int i = 1; i <= JctLst.count; i++)
      if (Junction *j = JctLst.vec[i]; j && j->CC0)
        for (int k = 0; k < n; k++)
          j->CC0[k] = button == 1305 ? (AmbientZone.CC0 ? AmbientZone.CC0[k] : 0.0f)
                                     : (nonTrace(Ctm[k]) ? Ctm[k]->CCdef : 0.0f);
    resetSources(button == 1304);
    return 0;
  }
  if (button != 1306) return 0;
  // Every value read first; the project changes only when all were.
  if (!CurrentResultsAvailable() || n <= 0) {
    ShowMessage(ERROR_SEV, "No simulation results with concentrations are open.", "");
    return 1;
  }
  const int ti = ResultsState.timeIndex;
  // One row of n values for each item: with n = 3, zone 4 uses places 9 to 11.
  std::vector<float> zones((size_t)ZnLst.count * n), junctions((size_t)JctLst.count * n);
  for (int i = 1; i <= ZnLst.count; i++) {
    Zone *z = ZnLst.vec[i];
    // The writing loop below must skip by the same conditions, or a zone that was not read would
    // receive the zeros of its untouched row.
    if (!z || !z->CC0 || !z->simNode) continue;
    if (!checkPort.simNodeConc(z->simNode, ti, &zones[(size_t)(i - 1) * n])) {
      ShowMessage(ERROR_SEV, "The concentrations of zone ", z->name, " could not be read; nothing was changed.", "");
      return 1;
    }
  }
  for (int i = 1; i <= JctLst.count; i++) {
    Junction *j = JctLst.vec[i];
    if (!j || !j->CC0 || j->t || !j->simNode) continue;
    if (!checkPort.simNodeConc(j->simNode, ti, &junctions[(size_t)(i - 1) * n])) {
      char nr[16];
      snprintf(nr, sizeof nr, "%d", (int)j->nr);
      ShowMessage(ERROR_SEV, "The concentrations of junction ", nr, " could not be read; nothing was changed.", "");
      return 1;
    }
  }
  for (int i = 1; i <= ZnLst.count; i++)
    if (Zone *z = ZnLst.vec[i]; z && z->CC0 && z->simNode)
      for (int k = 0; k < n; k++) z->CC0[k] = zones[(size_t)(i - 1) * n + k];
  for (int i = 1; i <= JctLst.count; i++)
    if (Junction *j = JctLst.vec[i]; j && j->CC0 && !j->t && j->simNode)
      for (int k = 0; k < n; k++) j->CC0[k] = junctions[(size_t)(i - 1) * n + k];
  // With 0 the trace species' sources take CCdef as well, unlike button 1304.
  resetSources(0);
  return 0;
}
