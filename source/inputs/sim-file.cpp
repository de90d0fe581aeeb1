// sim-file: the SIM reader. The file's layout and the decoding of its records are
// sim-format's, the one description the engine's writer uses too: the header, the index
// tables, then per simulated day its step records and one day summary record.
#include "sim-file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "contaminant-order.h"
#include "contaminants.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "prj-read.h"
#include "psychro.h"
#include "show-message.h"
#include "sim-io.h"
#include "sim-results.h"
#include "sketch-port.h"
#include "string-util.h"

// Zero would be a valid descriptor and a valid file offset, so the closed state needs -1 in both:
// fd then reads as no file open, and position as unknown, which makes the next readAt seek.
static SimResultsT closedSimResults() {
  SimResultsT r = {};
  r.fd = -1;
  r.position = -1;
  return r;
}
SimResultsT SimResults = closedSimResults();

namespace {

SimResultsT &R = SimResults;
// More than a test: when the contaminants have changed this rebinds the columns, and a failed
// rebind closes the file. After false, R.fd may be -1 and the buffers gone.
bool columnsCurrent() { return SimColumnsBound() != 0; }

/* ---- the header ---------------------------------------------------------------------- */

template <class T> int liveCount(const PrjList<T> &l) {
  // Lists are numbered from 1 and may have null slots, so the records that exist are counted
  // instead of taking l.count. OpenSimFile compares the result with the header's counts.
  int c = 0;
  for (int i = 1; i <= l.count && i <= l.vec.hi; i++) c += l.vec[i] != nullptr;
  return c;
}

/* Scratch for one read of many records. */
unsigned char *scratch = nullptr;
// Size in bytes of the present buffer, kept because free_e must be given it.
int64_t scratchSize = 0;
// The buffer grows but does not shrink until the file is closed, and growing drops its old
// contents. The readers share it, so a caller must decode what it read before anything else asks
// for scratch; a larger request also makes earlier pointers invalid.
unsigned char *scratchBytes(int64_t n) {
  if (n > scratchSize) {
    if (scratch) free_e(scratch, (size_t)scratchSize);
    scratch = static_cast<unsigned char *>(alc_e((size_t)n, "simbuf"));
    scratchSize = n;
  }
  return scratch;
}
void freeScratch() {
  if (scratch) free_e(scratch, (size_t)scratchSize);
  scratch = nullptr;
  scratchSize = 0;
}

// Returns 1, the failure value of OpenSimFile and ReadSimIndex, so that they can report and return
// in one statement.
int badFile(const char *path, const char *what) {
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Results are not available: ", path, "\n", what, "");
  return 1;
}

/* Steady file: the start and end of the run are the same instant. */
bool headerSteady(const int32_t *h) { return h[SIMH_DATE0] == h[SIMH_DATE1] && h[SIMH_TIME0] == h[SIMH_TIME1]; }

/* The header values that the offsets divide by or size arrays with; 0 when usable, else the
 * fault. */
const char *headerFault(const int32_t *h) {
  // Relies on the count words lying next to each other from SIMH_ZONES to SIMH_DUCTS; the flag
  // loop below relies on the same for SIMH_PF to SIMH_ZC.
  for (int k = SIMH_ZONES; k <= SIMH_DUCTS; k++)
    if (h[k] < 0) return "a negative count in the header";
  if (h[SIMH_DATE0] < 1 || h[SIMH_DATE0] > 365 || h[SIMH_DATE1] < 1 || h[SIMH_DATE1] > 365) return "a day outside 1..365";
  if (h[SIMH_TIME0] < 0 || h[SIMH_TIME0] > 86400 || h[SIMH_TIME1] < 0 || h[SIMH_TIME1] > 86400) return "a time outside the day";
  for (int k = SIMH_PF; k <= SIMH_ZC; k++)
    if (h[k] != 0 && h[k] != 1) return "a save flag other than 0 or 1";
  // With 4 zones and 2 junctions the file must list 7 nodes, the last being the ambient.
  if (h[SIMH_NAFND] != h[SIMH_ZONES] + h[SIMH_JCTS] + 1) return "a node count other than zones and junctions and the ambient";
  if (h[SIMH_NCCND] != (h[SIMH_ZC] ? h[SIMH_NAFND] : 0)) return "a concentration node count that does not fit its flag";
  // A junction can add up to two links, a terminal path and a leak path (types 2 and 3 in
  // ReadSimIndex). With 5 paths, 3 ducts and 2 junctions, 8 to 12 links are accepted.
  if (h[SIMH_NAFPT] < h[SIMH_PATHS] + h[SIMH_DUCTS] || h[SIMH_NAFPT] > h[SIMH_PATHS] + h[SIMH_DUCTS] + 2 * h[SIMH_JCTS])
    return "a path count that does not fit the paths, ducts and junctions";
  if (h[SIMH_NCTM] > 10000) return "a contaminant count beyond reason";
  // A steady file has one time record, so its listing step is not judged here; takeHeader replaces
  // or limits a value it could not use.
  if (!headerSteady(h)) {
    if (h[SIMH_DT] <= 0) return "a listing step of 0 or below in a transient file";
    // Step indices come from whole divisions by the step, so a day must hold a whole number of
    // them: 3600 gives 24, while 7000 would leave 2400 seconds over.
    if (h[SIMH_DT] > 86400 || 86400 % h[SIMH_DT] != 0) return "a listing step that does not divide the day";
    if (h[SIMH_TIME0] % h[SIMH_DT] != 0 || h[SIMH_TIME1] % h[SIMH_DT] != 0) return "a start or end time off the listing steps";
    // Refused within one day only. An end date before the start date is accepted and means a run
    // that crosses the year end.
    if (h[SIMH_DATE0] == h[SIMH_DATE1] && h[SIMH_TIME1] < h[SIMH_TIME0]) return "an end before the start";
  }
  return nullptr;
}

/* Everything that follows from the header, kept in R. */
void takeHeader(const int32_t *h) {
  R.steady = headerSteady(h);
  // A steady file may carry a step of 0 or below; one hour stands in so that the divisions by R.dt
  // below are defined.
  R.dt = R.steady && h[SIMH_DT] <= 0 ? 3600 : h[SIMH_DT];
  if (R.dt > 86400) R.dt = 86400;
  R.rdt = 1.0f / (float)R.dt;
  R.startDay = h[SIMH_DATE0];
  R.startTime = h[SIMH_TIME0];
  R.endDay = h[SIMH_DATE1];
  R.endTime = h[SIMH_TIME1];
  R.pfres = h[SIMH_PF];
  R.zfres = h[SIMH_ZF];
  R.zcres = h[SIMH_ZC];
  R.nafnd = h[SIMH_NAFND];
  R.nccnd = h[SIMH_NCCND];
  R.nafpt = h[SIMH_NAFPT];
  R.nctm = h[SIMH_NCTM];
  // Time records of a full day, with both 0:00 and 24:00 counted: a step of 3600 gives 25.
  R.n = 86400 / R.dt + 1;
  SimStepLayout s = sim_step_layout(R.nctm, R.nafnd, R.nccnd, R.nafpt, R.pfres, R.zfres, R.zcres);
  R.St = s.time;
  R.Sp = s.link;
  R.Sz = s.node;
  R.Sc = s.conc;
  R.S = s.step;
  // A full day's block is its R.n time records plus the day summary, which has the size of a step:
  // 26 * R.S for hourly steps.
  R.D = (int64_t)(R.n + 1) * R.S;
  // Record numbers start at 1, so each base lies one record before its block and base + nr * size
  // finds record nr directly. Number 1 gives R.St - R.Sp + R.Sp = R.St, just after the time
  // record.
  R.pathBase = (int64_t)R.St - R.Sp;
  R.nodeBase = (int64_t)R.St + (int64_t)R.nafpt * R.Sp - R.Sz;
  // The node block holds nafnd - 1 records because the ambient, listed last, has none; the
  // concentrations start after it.
  R.concBase = (int64_t)R.St + (int64_t)R.nafpt * R.Sp + (int64_t)(R.nafnd - 1) * R.Sz - R.Sc;
  R.dataStart = sim_data_start(R.nafnd, R.nccnd, R.nafpt);
}

bool crossesYearEnd() { return R.endDay < R.startDay; }

// For a run from day 350 to day 10, days 360 and 5 are in the run and day 100 is not.
bool dayInRun(int day) {
  if (day < 1 || day > 365) return false;
  if (crossesYearEnd()) return day >= R.startDay || day <= R.endDay;
  return day >= R.startDay && day <= R.endDay;
}

/* Days from the start day (the run's k-th day). */
int dayNumber(int day) { return day - R.startDay + (day < R.startDay ? 365 : 0); }

// The first day's block lacks the steps before the start time, so later days move forward in the
// file by that many. With hourly steps and a start at 21600, day one holds 19 time records and a
// summary, 20 steps; the next day starts at 26 - 6 = 20 steps.
int64_t dayOffsetOf(int day) {
  int64_t off = (int64_t)dayNumber(day) * R.D;
  if (day != R.startDay) off -= (int64_t)(R.startTime / R.dt) * R.S;
  return off;
}

/* Last step index of a day, from the header alone. */
int lastStepOf(int day) {
  if (R.steady) return 0;
  // On the start day index 0 is the start time, not midnight. A run from 21600 to 36000 with
  // hourly steps ends at index 4, which makes five time records.
  if (R.startDay == R.endDay && dayNumber(R.endDay) == 0) return (R.endTime - R.startTime) / R.dt;
  if (day == R.startDay) return (86400 - R.startTime) / R.dt;
  if (day == R.endDay) return R.endTime / R.dt;
  return 86400 / R.dt;
}

/* The size the file must at least have: up to the end of the last day's summary. */
int64_t expectedSize() {
  if (R.S <= 0) return R.dataStart;
  // Steps 0 to last plus the summary make last + 2 steps: a last index of 24 needs 26.
  return R.dataStart + dayOffsetOf(R.endDay) + (int64_t)(lastStepOf(R.endDay) + 2) * R.S;
}

/* ---- positioned reads ---------------------------------------------------------------- */

/* Reads n bytes at the 64-bit target; 1 when all came. */
int readAt(int64_t target, void *buf, int64_t n) {
  if (R.fd < 0) return 0;
  // Reads that follow one another skip the seek, which holds only while R.position matches the
  // descriptor's real place. Code that moves the descriptor outside this function must set
  // R.position afterwards.
  if (target != R.position || R.position <= 0) {
    if (SimIoSeek(R.fd, target, 0) != target) {
      R.position = -1;
      return 0;
    }
  }
  int64_t got = SimIoRead(R.fd, buf, n);
  if (got != n) {
    // After a short read the descriptor's place is unknown, so the next read is made to seek.
    R.position = -1;
    return 0;
  }
  R.position = target + n;
  return 1;
}

// Needs R.dayOffset from PositionResultDay, so the step is counted within the day last positioned.
// The time record is reached with base, nr and size all 0; the day summary with ti one past the
// last step.
int64_t recordOffset(int ti, int64_t base, int32_t nr, int32_t size) {
  return R.dataStart + R.dayOffset + (int64_t)ti * R.S + base + (int64_t)nr * size;
}

void logRead(const char *what, int32_t nr, int ti, int64_t off, int32_t found) {
  if (!errLogFile || !*errLogFile) return;
  fprintf(*errLogFile, "%s: nr %d, ti %d, off %lld, n %d\n", what, (int)nr, ti, (long long)off, (int)found);
  fflush(*errLogFile);
}

// Returns 0, the failure value of the read functions. ScanDayMaxFlows reports failure as 1 and so
// discards this value with a comma.
int readError(const char *what, int32_t nr, int ti, int64_t off, int32_t found) {
  errorReport(ERROR_SEV, __FILE__, __LINE__, ".SIM read error\nDelete ", R.path, " to avoid this error.", "");
  logRead(what, nr, ti, off, found);
  return 0;
}

// The index one past the last step is accepted because the day summary is stored there.
bool stepInDay(int ti) { return ti >= 0 && ti <= R.lastStep + 1; }

void decodePath(const unsigned char *b, SimPathRecord *r) {
  float v[3];
  sim_decode_quad(b, &r->nr, v);
  r->dP = v[0];
  r->flow0 = v[1];
  r->flow1 = v[2];
}
void decodeNode(const unsigned char *b, SimNodeRecord *r) {
  float v[3];
  sim_decode_quad(b, &r->nr, v);
  r->T = v[0];
  r->P = v[1];
  r->density = v[2];
}

/* ---- binding the project's records --------------------------------------------------- */

void clearIndices() {
  // The indices must be zero before ReadSimIndex binds them: bindSlot takes a nonzero slot for an
  // item listed twice, so values left from an earlier file would be reported as faults.
  AmbientZone.simNode = 0;
  for (int i = 1; i <= ZnLst.count && i <= ZnLst.vec.hi; i++)
    if (ZnLst.vec[i]) ZnLst.vec[i]->simNode = 0;
  for (int i = 1; i <= PthLst.count && i <= PthLst.vec.hi; i++)
    if (PthLst.vec[i]) PthLst.vec[i]->simPath = 0;
  for (int i = 1; i <= DctLst.count && i <= DctLst.vec.hi; i++)
    if (DctLst.vec[i]) DctLst.vec[i]->simPath = 0;
  for (int i = 1; i <= JctLst.count && i <= JctLst.vec.hi; i++)
    if (Junction *j = JctLst.vec[i]) j->simNode = j->simTermPath = j->simLeakPath = 0;
}

// Returns 1 so that callers can add it to their count of faults.
int indexFault(const char *what, int i, int32_t type, int32_t nr) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s in the results file %s: entry %d, type %d, number %d", what, R.path,
               i, (int)type, (int)nr);
  return 1;
}

/* Binds one index slot; 1 on a fault (an unknown item or one bound twice). */
int bindSlot(int32_t *slot, int i, const char *what, int32_t type, int32_t nr) {
  // A null slot means that the lookup found no fitting record in the project.
  if (!slot) return indexFault(what, i, type, nr);
  if (*slot) return indexFault("An item listed twice", i, type, nr);
  *slot = i;
  return 0;
}

/* ---- the current step's records, as the sketchpad's result viewer sees them ---------- */

PathResult viewPath;
NodeResult viewNode;
TimeResult viewTime;

// Goes from the project number to the file's index and then to the records ReadStepFlows loaded.
// An item without an index keeps 0, which StepPathRecord refuses. The result points to one shared
// record that the next call overwrites.
const PathResult *viewerLink(int which, int32_t number) {
  int32_t idx = 0;
  if (which == LINK_PATH) {
    if (FlowPath *p = PlacedRecord(PthLst, number)) idx = p->simPath;
  } else if (which == LINK_DUCT) {
    if (DuctSegment *d = PlacedRecord(DctLst, number)) idx = d->simPath;
  } else if (Junction *j = PlacedRecord(JctLst, number)) {
    idx = which == LINK_TERMINAL ? j->simTermPath : j->simLeakPath;
  }
  const SimPathRecord *r = StepPathRecord(idx);
  if (!r) return nullptr;
  viewPath = PathResult{r->dP, r->flow0, r->flow1};
  return &viewPath;
}

// Works as viewerLink does, with its own shared record. Nodes other than zones are looked up as
// junctions.
const NodeResult *viewerNode(int which, int32_t number) {
  int32_t idx = 0;
  if (which == NODE_ZONE) {
    if (Zone *z = PlacedRecord(ZnLst, number)) idx = z->simNode;
  } else if (Junction *j = PlacedRecord(JctLst, number)) {
    idx = j->simNode;
  }
  const SimNodeRecord *r = StepNodeRecord(idx);
  if (!r) return nullptr;
  viewNode = NodeResult{r->T, r->P, r->density};
  return &viewNode;
}

const TimeResult *viewerTime() {
  if (R.fd < 0 || !ResultsState.loaded) return nullptr;
  viewTime = TimeResult{R.timw.Ta, R.timw.Pb, R.timw.ws, R.timw.wd};
  return &viewTime;
}

// Returns 0 on success and 1 on failure, the reverse of the read functions. The values in out are
// in the project's contaminant order, and count must equal the file's number of contaminants.
int viewerZoneConc(int32_t zone, float *out, int count) {
  if (!columnsCurrent() || !R.zcres || count != R.nctm) return 1;
  if (zone == -1) {
    // These are the values of the time record last read, by whichever caller read it;
    // ReadStepFlows reads the one for the step shown.
    for (int k = 0; k < count; k++) out[k] = R.ambientConc[k];
    return 0;
  }
  Zone *z = PlacedRecord(ZnLst, zone);
  if (!z || !z->simNode) return 1;
  return read_zone_conc(z->simNode, ResultsState.timeIndex, out) ? 0 : 1;
}

void viewerReadStepFlows() { ReadStepFlows(ResultsState.timeIndex); }

void statusReading() {
  PublishSketchStatus(" Reading simulation details file", 0);
}

// lastStep must change together with the day, since stepInDay uses it to bound the reads that
// follow.
void setCurrentDay(int day, int last) {
  R.day = day;
  R.lastStep = last;
  ResultsState.day = day;
}

}  // namespace

/* ---- opening and closing ------------------------------------------------------------- */

int SimFileIsOpen(void) { return R.fd >= 0; }

// Works on a half-opened state too, because each buffer is tested before it is freed; OpenSimFile
// relies on this when it fails after taking the descriptor. Pointers from StepPathRecord and
// StepNodeRecord are invalid afterwards.
void CloseSimFile(void) {
  if (R.fd >= 0) SimIoClose(R.fd);
  R.fd = -1;
  R.position = -1;
  if (R.ambientConc) R.ambientConc = free_v(R.ambientConc, "timw");
  if (R.column) R.column = free_v(R.column, "ctmcol");
  if (R.simt) R.simt = free_v(R.simt, "simt");
  if (R.ddat) R.ddat = free_v(R.ddat, "ddat");
  if (R.fdat) R.fdat = free_v(R.fdat, "fdat");
  if (R.ftdat) R.ftdat = free_v(R.ftdat, "ftdat");
  if (R.zdat) R.zdat = free_v(R.zdat, "zdat");
  freeScratch();
  // With the flags at 0 the record readers and ReadStepFlows skip their blocks, even if the file
  // was closed in the middle of a call.
  R.pfres = R.zfres = R.zcres = 0;
  ResultsState.simFile = -1;
  ResultsState.pfres = ResultsState.zfres = ResultsState.zcres = 0;
  ResultsState.loaded = 0;
}

/* The engine wrote the contaminants in the column order of the project file it ran
 * (CtmSimOrder); the editor keeps Ctm in its own order. The column of each contaminant of
 * Ctm in the file, or false when the file's columns hold other contaminants than the
 * project's (one added, removed, or both, or another count): those results are no one's now. */
static bool contaminantColumns(int32_t count, std::vector<int32_t> *col) {
  // -1 marks a contaminant for which no column has been found.
  col->assign((size_t)(count > 0 ? count : 0), -1);
  if (count != nctm || (int32_t)CtmSimOrder.size() != count) return false;
  // Entries are matched by identity, not by name. If the file's order is A, B, C and the project's
  // is C, A, B, the columns become 2, 0, 1.
  for (int32_t k = 0; k < count; k++)
    for (int32_t c = 0; c < count; c++)
      if (CtmSimOrder[(size_t)c] && CtmSimOrder[(size_t)c] == Ctm[k]) (*col)[(size_t)k] = c;
  for (int32_t c : *col)
    if (c < 0) return false;
  return true;
}

static const char *const ContaminantsNoLongerMatch =
    "Results are no longer available. \n(contaminants of the project do not match those of the results)";

// Returns 0 when the columns fit or no file is open. On a mismatch it closes the file, marks the
// results unavailable and returns 1, so callers must not go on with R's buffers.
int RebindSimColumns(void) {
  if (R.fd < 0) return 0;
  std::vector<int32_t> columns;
  if (!contaminantColumns(R.nctm, &columns)) {
    CloseSimFile();
    ResultsState.available = 0;
    ShowMessage(WARNING, ContaminantsNoLongerMatch, "");
    return 1;
  }
  for (int32_t k = 0; k < R.nctm; k++) R.column[k] = columns[(size_t)k];
  // Records the state of the contaminant list these columns belong to; SimColumnsBound rebinds
  // once the counter differs.
  R.columnsAt = ContaminantsChanges;
  return 0;
}

int SimColumnsBound(void) { return R.fd >= 0 && (R.columnsAt == ContaminantsChanges || RebindSimColumns() == 0); }

// Returns 0 on success, 1 on failure. Mode 1 opens the file, binds the project's records to it,
// loads the first day and finds the run's largest flows; another mode only checks that the results
// fit the project. The checks run in an order that matters: version, counts, contaminants, header
// values, then file length, each relying on the ones before.
int OpenSimFile(const char *name, int mode) {
  char prj[260], sim[260];
  if (PathMerge(prj, sizeof prj, ProjectDrive, ProjectFolder, ProjectName, ".prj") < 0 ||
      PathMerge(sim, sizeof sim, ProjectDrive, ProjectFolder, name, ".sim") < 0)
    return 1;
  int64_t simTime = 0, prjTime = 0;
  if (SimIoFileTime(sim, &simTime) != 0) return 1;
  // Must come before the state is copied below, or the copy would hold a closed descriptor and
  // freed buffers.
  if (mode == 1 && R.fd >= 0) CloseSimFile();   // one SIM file open at a time
  // A warning only; the file is still opened.
  if (mode == 1 && SimIoFileTime(prj, &prjTime) == 0 && simTime < prjTime)
    ShowMessage(WARNING, " Project file is newer than the .SIM simulation details file", "");
  // A plain copy is enough: up to the point where it is put back, only the path and values taken
  // from the header change, and no buffer is allocated or freed.
  SimResultsT keep = R;   // mode 0 leaves the reader's state as it was
  snprintf(R.path, sizeof R.path, "%s", sim);
  int fd = SimIoOpen(sim);
  if (fd < 0) return badFile(sim, "The file cannot be opened.");
  unsigned char raw[SIM_HEADER_BYTES];
  int32_t h[SIM_HEADER_WORDS];
  // A failed seek gives -1, so it takes the same refusal as a short header.
  int64_t size = SimIoSeek(fd, 0, 0) == 0 ? SimIoRead(fd, raw, SIM_HEADER_BYTES) : -1;
  if (size != SIM_HEADER_BYTES) {
    SimIoClose(fd);
    return badFile(sim, "The file is shorter than its header.");
  }
  sim_decode_header(raw, h);
  // Comes before the other header words are used, since their meaning depends on the version.
  if (h[SIMH_VERSION] != SIM_VERSION) {
    SimIoClose(fd);
    ShowMessage(WARNING, "Results are no longer available. \n(sim file from previous version)", "");
    return 1;
  }
  if (h[SIMH_ZONES] != liveCount(ZnLst) || h[SIMH_PATHS] != liveCount(PthLst) || h[SIMH_NCTM] != nctm ||
      h[SIMH_JCTS] != liveCount(JctLst) || h[SIMH_DUCTS] != liveCount(DctLst)) {
    SimIoClose(fd);
    ShowMessage(WARNING, "Results are no longer available. \n(number of building components do not match)", "");
    return 1;
  }
  std::vector<int32_t> columns;
  if (!contaminantColumns(h[SIMH_NCTM], &columns)) {
    SimIoClose(fd);
    ShowMessage(WARNING, ContaminantsNoLongerMatch, "");
    return 1;
  }
  // Must pass before takeHeader, which divides by the listing step and derives record sizes and
  // offsets from the counts.
  if (const char *fault = headerFault(h)) {
    SimIoClose(fd);
    return badFile(sim, fault);
  }
  takeHeader(h);
  int64_t want = expectedSize();
  // The file must hold every day block the header promises (a cut file is refused whole).
  unsigned char probe;
  // A seek may succeed beyond the end of a file, so reading the last expected byte is what proves
  // that it is there.
  bool whole = SimIoSeek(fd, want - 1, 0) == want - 1 && SimIoRead(fd, &probe, 1) == 1;
  if (!whole) {
    SimIoClose(fd);
    R = keep;
    return badFile(sim, "The file is cut short: it ends before the last day of the run.");
  }
  if (mode != 1) {
    SimIoClose(fd);
    R = keep;
    return 0;
  }
  // From here R owns the descriptor, so failures go through CloseSimFile and not SimIoClose.
  R.fd = fd;
  R.position = -1;
  // ReadSimIndex reads from the descriptor's current place, and the length check left it near the
  // end of the file.
  if (SimIoSeek(fd, SIM_HEADER_BYTES, 0) != SIM_HEADER_BYTES || ReadSimIndex(fd, 1) != 0) {
    CloseSimFile();
    return 1;
  }
  // The index tables end where the day records begin, so the first read there needs no seek.
  R.position = R.dataStart;
  if (R.nctm > 0) {
    R.ambientConc = alc_v<float>(0, R.nctm - 1, "timw");
    R.column = alc_v<int32_t>(0, R.nctm - 1, "ctmcol");
    for (int32_t k = 0; k < R.nctm; k++) R.column[k] = columns[(size_t)k];
  }
  R.columnsAt = ContaminantsChanges;
  R.simt = alc_v<int32_t>(0, R.n, "simt");
  // Buffers are made only for the kinds of record the run saved. A null buffer makes
  // StepPathRecord or StepNodeRecord return null.
  if (R.pfres) {
    R.ddat = alc_v<SketchResultEntry>(0, R.nafpt + 20, "ddat");
    // One entry more than there are links, so that entries are addressed by number from 1.
    R.fdat = alc_v<SimPathRecord>(0, R.nafpt, "fdat");
    R.ftdat = alc_v<SimPathRecord>(0, R.n, "ftdat");
  }
  if (R.zfres) R.zdat = alc_v<SimNodeRecord>(0, R.nafnd, "zdat");
  ResultsState.simFile = fd;
  ResultsState.pfres = R.pfres;
  ResultsState.zfres = R.zfres;
  ResultsState.zcres = R.zcres;
  ResultsState.timeIndex = 0;
  // Stays 0 until ReadStepFlows has read a step, so viewerTime gives nothing before that.
  ResultsState.loaded = 0;
  if (!LoadResultDay(R.startDay)) {
    CloseSimFile();
    return 1;
  }
  R.maxDp = R.maxFlow = 0.0f;
  for (int k = 0, days = dayNumber(R.endDay); k <= days; k++) {
    // Wraps from day 365 to day 1: with a start on day 364, k = 1 gives 364 % 365 + 1 = 365 and k
    // = 2 gives 365 % 365 + 1 = 1.
    int day = (R.startDay - 1 + k) % 365 + 1;
    if (ScanDayMaxFlows(day)) {
      CloseSimFile();
      return 1;
    }
  }
  // Keeps both maxima above zero when nothing flowed or when no path flows were saved, in which
  // case the scan leaves them at 0.
  if (R.maxDp < 1.0f) R.maxDp = 1.0f;
  if (R.maxFlow < 0.001f) R.maxFlow = 0.001f;
  // The scan above left the reader on the run's last day, so it is moved back to the first.
  setCurrentDay(R.startDay, PositionResultDay(R.startDay));
  return 0;
}

// Expects fd just after the header and R's counts set. Returns 0 when all entries were bound, else
// the number of faults, or 1 when a table is cut short. A table holds all its types first, then
// all its numbers.
int ReadSimIndex(int fd, int withPaths) {
  clearIndices();
  int32_t m = R.nafnd;
  // One buffer serves the three tables in turn, so it is sized for the largest, at 8 bytes an
  // entry: a 4-byte type and a 4-byte number.
  if (R.nccnd > m) m = R.nccnd;
  if (withPaths && R.nafpt > m) m = R.nafpt;
  if (m < 1) m = 1;
  int64_t bytes = 8 * (int64_t)m;
  unsigned char *b = scratchBytes(bytes);
  auto readInts = [&](int32_t count) {
    return count == 0 || SimIoRead(fd, b, 8 * (int64_t)count) == 8 * (int64_t)count;
  };
  // Faults are counted, not returned at once, so that one pass reports each bad entry.
  int faults = 0;
  if (!readInts(R.nafnd)) return badFile(R.path, "The index tables are cut short.");
  for (int i = 1; i <= R.nafnd; i++) {
    // With 7 nodes, entry 3 has its type at byte 8 and its number at byte 4 * (7 + 2) = 36.
    int32_t type = sim_decode_word(b + 4 * (i - 1)), nr = sim_decode_word(b + 4 * ((int64_t)R.nafnd + i - 1));
    int32_t *slot = nullptr;
    if (nr == 0) {
      // Number 0 stands for the ambient. It must be last because the step records cover nodes 1 to
      // nafnd - 1, and the readers refuse the index nafnd.
      if (i != R.nafnd) {
        faults += indexFault("The ambient not listed last", i, type, nr);
        continue;
      }
      slot = &AmbientZone.simNode;
    } else if (type == 0) {
      if (Zone *z = PlacedRecord(ZnLst, nr)) slot = &z->simNode;
    } else if (type == 1 || type == 2) {
      Junction *j = PlacedRecord(JctLst, nr);
      // Type 2 fits only a junction whose t is nonzero and type 1 only one whose t is 0. Otherwise
      // the slot stays null and the entry is reported as unknown.
      if (j && (j->t != 0) == (type == 2)) slot = &j->simNode;
    } else {
      faults += indexFault("Invalid AF node type number", i, type, nr);
      continue;
    }
    faults += bindSlot(slot, i, "An unknown node", type, nr);
  }
  // Skipped when other faults were found, since one of them may be the ambient's own entry.
  if (!AmbientZone.simNode && !faults) faults += indexFault("No ambient node", R.nafnd, 0, 0);
  // This table's entries are not examined; reading it moves the descriptor on to the path table.
  if (!readInts(R.nccnd)) return badFile(R.path, "The index tables are cut short.");
  if (withPaths) {
    if (!readInts(R.nafpt)) return badFile(R.path, "The index tables are cut short.");
    for (int i = 1; i <= R.nafpt; i++) {
      int32_t type = sim_decode_word(b + 4 * (i - 1)), nr = sim_decode_word(b + 4 * ((int64_t)R.nafpt + i - 1));
      // A junction can be bound twice here, once as a terminal path and once as a leak path,
      // because the two have separate slots.
      int32_t *slot = nullptr;
      if (type == 0) {
        if (FlowPath *p = PlacedRecord(PthLst, nr)) slot = &p->simPath;
      } else if (type == 1) {
        if (DuctSegment *d = PlacedRecord(DctLst, nr)) slot = &d->simPath;
      } else if (type == 2) {
        Junction *j = PlacedRecord(JctLst, nr);
        if (j && j->t != 0) slot = &j->simTermPath;
      } else if (type == 3) {
        if (Junction *j = PlacedRecord(JctLst, nr)) slot = &j->simLeakPath;
      } else {
        faults += indexFault("Invalid AF path type number", i, type, nr);
        continue;
      }
      faults += bindSlot(slot, i, "An unknown path", type, nr);
    }
  }
  return faults;
}

/* ---- days ---------------------------------------------------------------------------- */

int PositionResultDay(int day) {
  // Returns the day's last step index, or -1. Reading and checking the first time record shows
  // that the computed offset really lands on the wanted day.
  if (R.fd < 0 || !dayInRun(day)) return -1;
  // Must be set before the read below, because recordOffset adds it.
  R.dayOffset = dayOffsetOf(day);
  int last = lastStepOf(day);
  if (!read_ambient_results(0)) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "Results file %s: the first record of day %d cannot be read", R.path,
                 day);
    return -1;
  }
  // The run's first day starts at the start time, later days at midnight.
  int32_t expected = day == R.startDay ? R.startTime : 0;
  if (R.timw.day != day || R.timw.time != expected) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "Improper position in results file %s", R.path);
    if (errLogFile && *errLogFile) {
      fprintf(*errLogFile, "  date %d - dayofy %d  (dtres0 %d, dtres1 %d)\n", day, (int)R.timw.day, R.startDay,
              R.endDay);
      fprintf(*errLogFile, "  sim_tim %ld - (tmres0 %ld, tmres1 %ld)\n", (long)R.timw.time, (long)R.startTime,
              (long)R.endTime);
    }
    return -1;
  }
  setCurrentDay(day, last);
  return last;
}

// Returns 1 on success, 0 on failure. Day 366 becomes 1 and day 0 becomes 365, so a caller can
// step past the year end; a day outside the run is then refused.
int LoadResultDay(int day) {
  if (day > 365) day = 1;
  if (day < 1) day = 365;
  if (R.fd < 0 || !dayInRun(day)) return 0;
  int last = PositionResultDay(day);
  if (last < 0) return 0;
  statusReading();
  for (int ti = 0; ti <= last; ti++) {
    if (!read_ambient_results(ti)) {
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "Results file %s: day %d, step %d cannot be read", R.path, day, ti);
      return 0;
    }
    // A day whose first record is stamped 24:00 is listed as starting at 0, so that its times do
    // not begin at the day's end.
    R.simt[ti] = R.timw.time == 86400 && ti == 0 ? 0 : R.timw.time;
  }
  // The time record of step 0 stays in timw: the caller reads the step it shows.
  read_ambient_results(0);
  return 1;
}

// Returns 1 on failure, 0 on success. It reads the day summary in place of every step and raises
// the maxima already in R, so OpenSimFile zeroes them before the first day. It also leaves the
// reader positioned on the scanned day.
int ScanDayMaxFlows(int day) {
  int last = PositionResultDay(day);
  if (last < 0) return 1;
  if (!R.pfres || R.nafpt == 0) return 0;
  int ti = last + 1;   // the day summary
  int64_t off = recordOffset(ti, R.pathBase, 1, R.Sp);
  unsigned char *b = scratchBytes((int64_t)R.nafpt * R.Sp);
  if (!readAt(off, b, (int64_t)R.nafpt * R.Sp)) return readError("ScanDayMaxFlows", 1, ti, off, 0), 1;
  for (int32_t nr = 1; nr <= R.nafpt; nr++) {
    SimPathRecord r;
    decodePath(b + (int64_t)(nr - 1) * R.Sp, &r);
    // A record carries its own number; a different one means the offset or the file's contents are
    // wrong, so its values are not used.
    if (r.nr != nr) return readError("read_path_flow", nr, ti, off + (int64_t)(nr - 1) * R.Sp, r.nr), 1;
    if (r.dP > R.maxDp) R.maxDp = r.dP;
    if (r.flow0 > R.maxFlow) R.maxFlow = r.flow0;
  }
  return 0;
}

/* ---- records ------------------------------------------------------------------------- */

/* The nctm values of a record, in the file's columns, in the project's contaminant order. */
static void takeColumns(const unsigned char *b, float *out) {
  if (R.nctm <= 0) return;
  // A separate copy is needed because the order changes: file values 10, 20, 30 with columns 2, 0,
  // 1 give 30, 10, 20.
  std::vector<float> file((size_t)R.nctm);
  sim_decode_floats(b, file.data(), R.nctm);
  for (int32_t k = 0; k < R.nctm; k++) out[k] = file[(size_t)R.column[k]];
}

// Replaces R.timw and R.ambientConc on success and leaves both alone on failure. It reports no
// read error itself; callers do so where it matters.
int read_ambient_results(int ti) {
  if (!columnsCurrent() || !stepInDay(ti)) return 0;
  unsigned char *b = scratchBytes(R.St);
  if (!readAt(recordOffset(ti, 0, 0, 0), b, R.St)) return 0;
  SimTimeFields t;
  sim_decode_time(b, &t);
  R.timw.day = t.day;
  R.timw.dayType = t.dayType;
  R.timw.time = t.time;
  R.timw.Ta = t.v[0];
  R.timw.Pb = t.v[1];
  R.timw.ws = t.v[2];
  R.timw.wd = t.v[3];
  if (R.nctm > 0) takeColumns(b + SIM_TIME_BYTES, &R.ambientConc[0]);
  return 1;
}

namespace {
/* One 16-byte record numbered nr of a kind (its base and size within a step) at step ti. */
template <class Rec>
int readRecord(int32_t nr, int ti, int64_t base, int32_t size, const char *what,
               void (*decode)(const unsigned char *, Rec *), Rec *rec) {
  // A local buffer, large enough for either kind, so a single-record read does not disturb the
  // shared scratch.
  unsigned char b[SIM_LINK_BYTES > SIM_NODE_BYTES ? SIM_LINK_BYTES : SIM_NODE_BYTES];
  int64_t off = recordOffset(ti, base, nr, size);
  if (!readAt(off, b, size)) return readError(what, nr, ti, off, 0);
  decode(b, rec);
  return rec->nr == nr ? 1 : readError(what, nr, ti, off, rec->nr);
}
}  // namespace

int read_path_flow(int32_t nr, int ti, SimPathRecord *rec) {
  if (R.fd < 0 || !R.pfres || nr < 1 || nr > R.nafpt || !stepInDay(ti)) return 0;
  return readRecord(nr, ti, R.pathBase, R.Sp, "read_path_flow", decodePath, rec);
}

int read_zone_results(int32_t nr, int ti, SimNodeRecord *rec) {
  // The index nafnd is refused, since the ambient has no node record in a step.
  if (R.fd < 0 || !R.zfres || nr < 1 || nr >= R.nafnd || !stepInDay(ti)) return 0;
  return readRecord(nr, ti, R.nodeBase, R.Sz, "read_zone_results", decodeNode, rec);
}

int read_zone_conc(int32_t nr, int ti, float *conc) {
  if (!columnsCurrent() || !R.zcres || nr < 1 || nr >= R.nccnd || !stepInDay(ti)) return 0;
  unsigned char *b = scratchBytes(R.Sc);
  int64_t off = recordOffset(ti, R.concBase, nr, R.Sc);
  if (!readAt(off, b, R.Sc)) return readError("read_zone_conc", nr, ti, off, 0);
  int32_t found = sim_decode_word(b);
  if (found != nr) return readError("read_zone_conc", nr, ti, off, found);
  // The concentrations follow the record's 4-byte number.
  takeColumns(b + 4, conc);
  return 1;
}

namespace {
/* The count records of a kind at step ti into out[1..count], read at once; a step the file
 * cannot give reads as zeros. An ERROR (what) when any record is not numbered by its place. */
template <class Rec>
void readStepRecords(int ti, int32_t count, int64_t base, int32_t size, void (*decode)(const unsigned char *, Rec *),
                     IdxVec<Rec> &out, const char *what) {
  int64_t n = (int64_t)count * size, off = recordOffset(ti, base, 1, size);
  unsigned char *b = scratchBytes(n);
  bool whole = stepInDay(ti) && readAt(off, b, n);
  int bad = 0;
  for (int32_t i = 1; i <= count; i++) {
    if (whole) decode(b + (int64_t)(i - 1) * size, &out[i]);
    else out[i] = Rec{};
    // Zeroed records have number 0 and so count as bad, which means that a step that could not be
    // read is reported below as well.
    bad += out[i].nr != i;
  }
  if (bad) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, what, R.path, "");
    logRead("ReadStepFlows", 1, ti, off, whole ? 1 : 0);
  }
}
}  // namespace

void ReadStepFlows(int ti) {
  if (R.fd < 0) return;
  // This call may close the file when the contaminants no longer match. The flags are then 0, so
  // the two blocks below do not touch the freed buffers.
  ResultsState.loaded = read_ambient_results(ti);
  if (R.pfres && R.nafpt > 0)
    readStepRecords(ti, R.nafpt, R.pathBase, R.Sp, decodePath, R.fdat, ".SIM read path error: ");
  if (R.zfres && R.nafnd > 1)
    readStepRecords(ti, R.nafnd - 1, R.nodeBase, R.Sz, decodeNode, R.zdat, ".SIM read zone error: ");
}

// The number test also refuses records that ReadStepFlows zeroed. The pointer refers to the step
// buffer, so its contents change with the next ReadStepFlows.
const SimPathRecord *StepPathRecord(int32_t simIndex) {
  if (R.fd < 0 || !R.fdat || simIndex < 1 || simIndex > R.nafpt || R.fdat[simIndex].nr != simIndex) return nullptr;
  return &R.fdat[simIndex];
}

const SimNodeRecord *StepNodeRecord(int32_t simIndex) {
  if (R.fd < 0 || !R.zdat || simIndex < 1 || simIndex >= R.nafnd || R.zdat[simIndex].nr != simIndex) return nullptr;
  return &R.zdat[simIndex];
}

int ResultDayLastStep(int day) { return R.fd >= 0 && dayInRun(day) ? lastStepOf(day) : -1; }

// Relative to the start of the day records, not of the file; -1 when no file is open or the day is
// outside the run.
int64_t ResultDayOffset(int day) { return R.fd >= 0 && dayInRun(day) ? dayOffsetOf(day) : -1; }

// The caller's out needs nafpt + 1 entries, filled from 1. The step buffer behind StepPathRecord
// is not changed. On failure part of out may already be written.
int read_step_path_flows(int ti, SimPathRecord *out) {
  if (R.fd < 0 || !R.pfres || R.nafpt < 1 || !stepInDay(ti)) return 0;
  int64_t n = (int64_t)R.nafpt * R.Sp, off = recordOffset(ti, R.pathBase, 1, R.Sp);
  unsigned char *b = scratchBytes(n);
  if (!readAt(off, b, n)) return readError("read_path_flow", 1, ti, off, 0);
  for (int32_t nr = 1; nr <= R.nafpt; nr++) {
    decodePath(b + (int64_t)(nr - 1) * R.Sp, &out[nr]);
    if (out[nr].nr != nr) return readError("read_path_flow", nr, ti, off + (int64_t)(nr - 1) * R.Sp, out[nr].nr);
  }
  return 1;
}

int read_zone_conc_range(int32_t first, int32_t count, int ti, float *out) {
  // The highest number asked for is first + count - 1, which must stay below nccnd: with nccnd 7,
  // first 3 and count 4 read nodes 3 to 6. The sum is made in 64 bits so that it cannot overflow.
  if (!columnsCurrent() || !R.zcres || first < 1 || count < 1 || first + (int64_t)count > R.nccnd || !stepInDay(ti)) return 0;
  int64_t n = (int64_t)count * R.Sc, off = recordOffset(ti, R.concBase, first, R.Sc);
  unsigned char *b = scratchBytes(n);
  if (!readAt(off, b, n)) return readError("read_zone_conc", first, ti, off, 0);
  for (int32_t k = 0; k < count; k++) {
    const unsigned char *r = b + (int64_t)k * R.Sc;
    int32_t found = sim_decode_word(r);
    if (found != first + k) return readError("read_zone_conc", first + k, ti, off + (int64_t)k * R.Sc, found);
    // The row of node first + k starts at k * nctm, so out must hold count * nctm values.
    takeColumns(r + 4, out + (int64_t)k * R.nctm);
  }
  return 1;
}

// Hands the sketchpad its access to the results as a set of functions; they work on the one global
// reader state, so two viewers share the same file, day and step.
ResultViewer SimFileViewer(void) {
  ResultViewer v;
  v.openSimFile = OpenSimFile;
  v.closeSimFile = CloseSimFile;
  v.readStepFlows = viewerReadStepFlows;
  v.link = viewerLink;
  v.node = viewerNode;
  v.time = viewerTime;
  v.zoneConc = viewerZoneConc;
  // The sketchpad passes doubles while the psychrometric functions are given floats, so these
  // wrappers narrow the arguments.
  v.relativeHumidity = [](double w, double T, double p) -> double {
    return RelativeHumidity((float)w, (float)T, (float)p);
  };
  v.dewPoint = [](double x, double p) -> double { return DewPoint((float)x, (float)p); };
  return v;
}
