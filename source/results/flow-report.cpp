// flow-report: see flow-report.h. Every value comes from the SIM reader (sim-file) and is
// converted from SI to the display units on writing. The zone table keeps only the cells
// that paths and duct terminals fill, so a building of any size needs memory in proportion
// to its links, never to the square of its zones.
#include "flow-report.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "UNITS.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "prj-afe.h"
#include "prj-file-util.h"
#include "prj-read.h"
#include "result-kinds.h"
#include "sim-file.h"
#include "string-util.h"
#include "time-convert.h"
#include "write-failure.h"

/* ---- files -------------------------------------------------------------------------- */

/* The reports being written: each writer's file is the work file of an output beside its
 * target (prj-file-util), renamed over the target when the writer finishes it. */
static std::vector<OutputFile> openReports;

static std::vector<OutputFile>::iterator openReport(FILE *file) {
  return std::find_if(openReports.begin(), openReports.end(), [file](const OutputFile &o) { return o.f == file; });
}

FILE *CreateReportFile(const char *path) {
  if (fileMarkedReadOnly(path)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "The file ", path, " is read-only; it was not written.", "");
    return nullptr;
  }
  OutputFile o;
  StreamWriteFailureReset();
  int r = path && *path ? outputBeginBeside(&o, path, "w") : 2;
  if (r == 1) return nullptr;   // not a regular file: reported
  if (r) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "The file ", path ? path : "", " cannot be created: ",
                strerror(path && *path ? errno : ENOENT), "");
    return nullptr;
  }
  openReports.push_back(o);
  return o.f;
}

/* Whether the disk that holds file has no room left for another block: the cause of a write
 * that failed earlier, whose errno the stream did not keep (its error flag only). What the
 * platform kept of the failure tells first (under Wine the room asked for is the drive's, not
 * that of the disk the folder lies on). */
static bool diskFull(const std::string &file) {
  if (StreamWriteFailure() == ENOSPC) return true;
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(file), ec).parent_path();
  if (ec) return false;
  std::filesystem::space_info room = std::filesystem::space(folder, ec);
  return !ec && room.available < 65536;
}

/* The ERROR's words after the file's name: a full disk by name, else the system's text. */
static std::string writeFailure(int why) {
  if (why == ENOSPC) return " could not be written whole: the disk is full";
  return std::string(" could not be written whole (is the disk full?): ") + strerror(why ? why : EIO);
}

int FinishReportFile(FILE *file, const char *path) {
  if (!file) return 1;
  auto open = openReport(file);
  if (open != openReports.end()) {
    OutputFile o = *open;
    openReports.erase(open);
    // Asked before the work file goes, which gives its room back.
    bool full = ferror(o.f) && diskFull(o.temp);
    if (outputEnd(&o) == 0) return 0;
    int why = full && (errno == EIO || errno == 0) ? ENOSPC : errno;
    // The target is as it was: a file of that name before, or none (an export to a new name).
    std::error_code ec;
    const bool there = path && *path && std::filesystem::exists(std::filesystem::path(path), ec);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "The file ", path ? path : "", writeFailure(why).c_str(),
                there ? "; it was left as it was." : "; no file of that name was made.", "");
    return 1;
  }
  // A file the writer was handed open by its caller: written in place.
  bool full = ferror(file) && path && diskFull(path);
  errno = 0;
  bool bad = fflush(file) != 0 || ferror(file);
  int why = errno;
  errno = 0;
  if (fclose(file) != 0 && !bad) bad = true, why = errno;
  if (!bad) return 0;
  if (full && (why == EIO || why == 0)) why = ENOSPC;
  errorReport(ERROR_SEV, __FILE__, __LINE__, "The file ", path ? path : "", writeFailure(why).c_str(),
              "; it has been removed.", "");
  RemoveReportFile(path);
  return 1;
}

int EndReportFile(FILE *file, const char *path, bool whole) {
  if (whole) return FinishReportFile(file, path);
  if (file) DropReportFile(file, path);
  return 1;
}

void DropReportFile(FILE *file, const char *path) {
  auto open = openReport(file);
  if (open == openReports.end()) {
    fclose(file);
    RemoveReportFile(path);
    return;
  }
  OutputFile o = *open;
  openReports.erase(open);
  outputDrop(&o);
}

void RemoveReportFile(const char *path) {
  // Only a plain file goes: a device such as /dev/full or a pipe is never removed.
  std::error_code ec;
  if (path && *path && std::filesystem::is_regular_file(std::filesystem::path(path), ec)) remove(path);
}

void BeginReportFile(FILE *file) {
  static char buffer[1 << 16];   // one writer at a time: the editor's text buffer
  setvbuf(file, buffer, _IOFBF, sizeof buffer);
}

ShownStep KeepShownStep(void) { return ShownStep{SimResults.day, ResultsState.timeIndex}; }

void RestoreShownStep(const ShownStep &s) {
  if (!SimFileIsOpen()) return;
  if (PositionResultDay(s.day) >= 0) ReadStepFlows(s.timeIndex);
}

int HasSimResults(int flag, const char *what) {
  if (!flag)
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "The results file %s holds no %s results", SimResults.path, what);
  return flag != 0;
}

std::vector<const Zone *> LevelIconZones(const Level *level) {
  std::vector<const Zone *> zones;
  for (const SketchIcon *ic = level ? level->icons : nullptr; ic; ic = ic->next)
    if (ic->kind == 5)
      if (const Zone *z = PlacedRecord(ZnLst, ic->nr)) zones.push_back(z);
  return zones;
}

int32_t SafeSeconds(int32_t t) { return t < 0 ? 0 : t > 86400 ? 86400 : t; }

/* ---- days and steps ----------------------------------------------------------------- */

namespace {

SimResultsT &R = SimResults;

/* The first step's time of a result day: the start time on the run's first day. */
int32_t firstTimeOf(int day) { return day == R.startDay ? R.startTime : 0; }

int32_t stepTime(int day, int ti) { return R.steady ? R.startTime : firstTimeOf(day) + (int32_t)ti * R.dt; }

/* Makes another day's block the one the record readers address while it lives, leaving
 * the positioned day as it was afterwards. */
struct DayAddress {
  int64_t keepOffset;
  int keepLast;
  bool ok;
  explicit DayAddress(int day) : keepOffset(R.dayOffset), keepLast(R.lastStep) {
    int64_t off = ResultDayOffset(day);
    int last = ResultDayLastStep(day);
    ok = off >= 0 && last >= 0;
    if (ok) R.dayOffset = off, R.lastStep = last;
  }
  ~DayAddress() { R.dayOffset = keepOffset, R.lastStep = keepLast; }
};

int noSuchStep(int32_t nr, int day, int ti) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, ".SIM read error\nDay %d, step %d is not in the results of %s", day,
               ti, R.path);
  if (errLogFile && *errLogFile) {
    fprintf(*errLogFile, "read_path_flow: nr %d, ti %d, off %lld, n %d\n\n", (int)nr, ti, -1LL, 0);
    fflush(*errLogFile);
  }
  return 0;
}

}  // namespace

int read_path_flow_day(int32_t nr, int day, int ti, SimPathRecord *record) {
  DayAddress at(day);
  if (!at.ok || ti < 0 || ti > R.lastStep) return noSuchStep(nr, day, ti);
  return read_path_flow(nr, ti, record);
}

int ResultStepOfTime(int day, int32_t time) {
  int last = ResultDayLastStep(day);
  if (last < 0) return -1;
  if (R.steady || R.dt <= 0) return 0;
  int32_t first = firstTimeOf(day);
  if (time <= first) return 0;
  int64_t ti = ((int64_t)time - first) / R.dt;
  return ti > last ? last : (int)ti;
}

int PeriodWalkStart(PeriodWalk *w, int fromDay, int32_t fromTime, int toDay, int32_t toTime, int position) {
  *w = PeriodWalk{};
  w->ti = ResultStepOfTime(fromDay, fromTime);
  if (w->ti < 0) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "Day %d is not in the results of %s", fromDay, R.path);
    return 0;
  }
  w->day = fromDay;
  w->last = ResultDayLastStep(fromDay);
  w->time = stepTime(fromDay, w->ti);
  w->toDay = toDay;
  w->toTime = toTime;
  w->position = position;
  return !position || PositionResultDay(fromDay) >= 0;
}

int PeriodWalkAtEnd(const PeriodWalk *w) {
  if (w->day == w->toDay && w->time >= w->toTime) return 1;
  return w->ti >= w->last && (R.steady || w->day == R.endDay);
}

int PeriodWalkNext(PeriodWalk *w) {
  if (PeriodWalkAtEnd(w)) return 0;
  if (w->ti < w->last) {
    w->ti++;
    w->time += R.dt;
    return 1;
  }
  // Midnight: the next day's 00:00 record repeats this day's 24:00, so the walk goes on at
  // the next day's first step after it.
  int day = w->day % 365 + 1, last = ResultDayLastStep(day);
  if (last < 1) return 0;
  if (w->position && PositionResultDay(day) < 0) {
    w->failed = 1;
    return 0;
  }
  w->day = day;
  w->last = last;
  w->ti = 1;
  w->time = R.dt;
  return 1;
}

/* ---- units and formats -------------------------------------------------------------- */

ReportUnits ReportUnitSet(void) {
  ReportUnits u;
  u.flow = ShownUnitIndex(UNIT_MASS_FLOW, PrjRunControl.uf);
  u.dP = ShownUnitIndex(UNIT_PRESSURE_DIFF, PrjRunControl.ud);
  const bool si = u.dP == 0;
  u.pressure = si ? 0 : 1;
  u.temperature = si ? 2 : 3;
  u.length = si ? 0 : 1;
  return u;
}

namespace {

const char *const FlowFormats[9] = {"%10.4f", "%10.2f", "%10.2f", "%10.4f", "%10.2f",
                                    "%10.1f", "%10.0f", "%10.0f", "%10.2f"};

double shown(double si, int kind, int index) { return ConvertUnits(si, 1, kind, index); }

void flowText(FILE *f, const ReportUnits &u, double si) {
  fprintf(f, FlowFormats[u.flow >= 0 && u.flow < 9 ? u.flow : 0], shown(si, UNIT_MASS_FLOW, u.flow));
}
void pressureText(FILE *f, const ReportUnits &u, double value) { fprintf(f, u.pressure ? "%8.3f" : "%8.1f", value); }

bool isAmbient(const Zone *z) { return !z || z == &AmbientZone || z->nr < 1; }
const char *levelName(const Zone *z) { return z && z->level ? z->level->name : ""; }

}  // namespace

/* ---- headers ------------------------------------------------------------------------ */

void WriteReportHeader(FILE *file) {
  char date[64] = "";
  time_t now = time(nullptr);
  if (const struct tm *t = localtime(&now)) strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y\n", t);
  fprintf(file, "project:  %s", ProjectName);
  fprintf(file, "%30s%s\n", "", date);
  fprintf(file, "description:  %s\n\n", PrjDescription);
}

void WriteFlowReportHeader(FILE *file) {
  const RcWeather &w = PrjRunControl.ssWeather;
  const SimTimeRecord &t = R.timw;
  const int uT = ShownUnitIndex(UNIT_TEMPERATURE, w.uTa), uP = ShownUnitIndex(UNIT_PRESSURE, w.uPb),
            uS = ShownUnitIndex(UNIT_SPEED, w.uWs);
  fprintf(file, "    simulation date: %8s\n", dayToDate(R.day));
  fprintf(file, "    simulation time: %8s\n", secToTime(SafeSeconds(t.time)));
  fprintf(file, "ambient temperature:%9.1f %s\n", shown(t.Ta, UNIT_TEMPERATURE, uT), UnitName(UNIT_TEMPERATURE, uT));
  fprintf(file, "barometric pressure:%9.1f %s\n", shown(t.Pb, UNIT_PRESSURE, uP), UnitName(UNIT_PRESSURE, uP));
  fprintf(file, "         wind speed:%9.1f %s\n", shown(t.ws, UNIT_SPEED, uS), UnitName(UNIT_SPEED, uS));
  fprintf(file, "     wind direction:%9.1f deg\n\n", t.wd);
}

/* ---- the airflow report ------------------------------------------------------------- */

namespace {

/* Every path and node record of step ti of a day into the step buffers (fdat, zdat) with
 * the step's time record; false after the reader's ERROR. */
bool readWholeStep(int day, int ti) {
  if (PositionResultDay(day) < 0) return false;
  ReadStepFlows(ti);
  if (!ResultsState.loaded) return false;
  for (int32_t i = 1; R.pfres && i <= R.nafpt; i++)
    if (R.fdat[i].nr != i) return false;
  for (int32_t i = 1; R.zfres && i < R.nafnd; i++)
    if (R.zdat[i].nr != i) return false;
  return true;
}

bool outside(double v, double lo, double hi) { return v > hi || v < lo; }

/* One report line's lead: the zone's own text on its first entry, 21 blanks after. */
struct ZoneLines {
  FILE *f;
  int entries = 0;
  void next() {
    if (entries++) fprintf(f, "%21s", "");
  }
};

void pathEntry(FILE *f, const ReportUnits &u, const Zone *z, const FlowPath *p, const SimPathRecord &r) {
  const bool second = p->to == z;
  const double sign = second ? 1.0 : -1.0;
  const double dP = sign * r.dP, f0 = sign * r.flow0, f1 = sign * r.flow1;
  const bool system = (p->f & 0x08) != 0;
  if (system) {
    fprintf(f, second ? " supply   %12s " : " return   %12s ", p->ahs ? p->ahs->head.name : "");
    fprintf(f, "      n/a ");
  } else {
    fprintf(f, " %-12s", p->elem ? p->elem->head.name : "");
    const Zone *other = second ? p->from : p->to;
    if (isAmbient(other)) fprintf(f, "   Ambt   ");
    else fprintf(f, " %4s/%-4s", other->name, levelName(other));
    fprintf(f, " ");
    pressureText(f, u, shown(dP, UNIT_PRESSURE_DIFF, u.pressure));
    fprintf(f, (p->f & 0x80) && outside(dP, p->Xmin, p->Xmax) ? "*" : " ");
  }
  const bool flowLimits = (p->f & 0x100) != 0;
  flowText(f, u, f0);
  fprintf(f, flowLimits && outside(f0, p->Xmin, p->Xmax) ? "*" : " ");
  if (f1 != 0.0) {
    flowText(f, u, f1);
    if (flowLimits && outside(f1, p->Xmin, p->Xmax)) fprintf(f, "*");
  }
  fprintf(f, "\n");
}

/* A terminal's flow is signed along its duct; it is turned to enter the zone when its
 * opposite direction code is 3 or 6 (with codes written by the editor: o is a multiple of
 * 3 and not d, or not a multiple and equal to d). */
bool terminalReversed(const Junction *j) {
  const int d = j->term.b1, o = j->term.b2;
  return o % 3 == 0 ? o != d : o == d;
}

void junctionEntries(FILE *f, const ReportUnits &u, const Zone *z, ZoneLines &lines) {
  for (int i = 1; i <= JctLst.count && i <= JctLst.vec.hi; i++) {
    const Junction *j = JctLst.vec[i];
    if (!j || j->zone != z) continue;
    if (j->t)
      if (const SimPathRecord *r = StepPathRecord(j->simTermPath)) {
        lines.next();
        fprintf(f, "          duct terminal          ");
        flowText(f, u, terminalReversed(j) ? -r->flow0 : r->flow0);
        fprintf(f, "\n");
      }
    if (const SimPathRecord *r = StepPathRecord(j->simLeakPath)) {
      lines.next();
      fprintf(f, "              duct leak          ");
      flowText(f, u, r->flow0);
      fprintf(f, "\n");
    }
  }
}

void zoneEntries(FILE *f, const ReportUnits &u, const Zone *z) {
  const SimNodeRecord *node = StepNodeRecord(z->simNode);
  fprintf(f, "%-4s ", z->name);
  pressureText(f, u, shown(node ? node->P : 0.0f, UNIT_PRESSURE, u.pressure));
  fprintf(f, "%7.1f ", shown(z->T0, UNIT_TEMPERATURE, u.temperature));
  ZoneLines lines{f};
  for (int i = 1; i <= PthLst.count && i <= PthLst.vec.hi; i++) {
    const FlowPath *p = PthLst.vec[i];
    if (!p || (p->from != z && p->to != z)) continue;
    const SimPathRecord *r = StepPathRecord(p->simPath);
    if (!r) continue;
    lines.next();
    pathEntry(f, u, z, p, *r);
  }
  junctionEntries(f, u, z, lines);
  if (!lines.entries) fprintf(f, "\n");
  fprintf(f, "\n");
}

void systemsTable(FILE *f, const ReportUnits &u) {
  bool any = false;
  for (int i = 1; i <= AhsLst.count && i <= AhsLst.vec.hi; i++) any = any || AhsLst.vec[i];
  if (!any) return;
  fprintf(f, "systems:\n");
  fprintf(f, "        name       air flows:\n");
  fprintf(f, "                recirc    outside\n");
  for (int i = 1; i <= AhsLst.count && i <= AhsLst.vec.hi; i++) {
    const SimpleAhs *s = AhsLst.vec[i];
    if (!s) continue;
    fprintf(f, "%12s", s->head.name);
    for (int32_t nr : {s->pr, s->ps}) {
      const FlowPath *p = PlacedRecord(PthLst, nr);
      const SimPathRecord *r = p ? StepPathRecord(p->simPath) : nullptr;
      flowText(f, u, r ? r->flow0 : 0.0f);
    }
    fprintf(f, "\n");
  }
  fprintf(f, "\n");
}

}  // namespace

int ReportPathFlows(FILE *file, const char *path, int day, int32_t time) {
  const ShownStep keep = KeepShownStep();
  int ti = ResultStepOfTime(day, time);
  bool ok = ti >= 0 && HasSimResults(R.pfres, "path") && HasSimResults(R.zfres, "zone") && readWholeStep(day, ti);
  if (ti < 0) errorReportf(ERROR_SEV, __FILE__, __LINE__, "Day %d is not in the results of %s", day, R.path);
  if (ok) {
    BeginReportFile(file);
    const ReportUnits u = ReportUnitSet();
    WriteReportHeader(file);
    WriteFlowReportHeader(file);
    for (const Level *l = LevFirst; l; l = l->next) {
      fprintf(file, "level: %s    elevation: %.1f %s\n\n", l->name, shown(l->refHt, UNIT_LENGTH, u.length),
              UnitTextName(UNIT_LENGTH, u.length));
      fprintf(file, "zone      P      T      path        from          dP      Flow1      Flow2\n");
      for (const Zone *z : LevelIconZones(l)) zoneEntries(file, u, z);
    }
    systemsTable(file, u);
    fprintf(file, "\n Note:\n");
    fprintf(file, "        flows in %s\n", UnitTextName(UNIT_MASS_FLOW, u.flow));
    fprintf(file, "    pressures in %s\n", UnitTextName(UNIT_PRESSURE, u.pressure));
    fprintf(file, " temperatures in %s\n", UnitTextName(UNIT_TEMPERATURE, u.temperature));
    fprintf(file, " * indicates limit exceeded\n\n\n");
  }
  int status = EndReportFile(file, path, ok);
  RestoreShownStep(keep);
  return status;
}

/* ---- the zone-to-zone table --------------------------------------------------------- */

struct ZoneFlowTable {
  int zones, A;
  bool ducts;
  std::vector<ZoneFlowCell> cells;     // sorted by row, then column; no two alike
  std::vector<size_t> rowStart;        // [i]: first cell of row i, [A + 1] the end
  std::vector<double> rowSum, colSum;  // [1..A]
  std::vector<const Zone *> zone;      // [1..zones]
};

namespace {

/* Adds flow to cell [i][j]; zero flows add nothing. */
void addCell(std::vector<ZoneFlowCell> &cells, int i, int j, double flow) {
  if (flow != 0.0) cells.push_back(ZoneFlowCell{i, j, flow});
}

}  // namespace

ZoneFlowTable *BuildZoneFlowTable(const double *fwd, const double *back) {
  ZoneFlowTable *t = new ZoneFlowTable;
  t->zone.push_back(nullptr);
  std::unordered_map<const Zone *, int> index;
  for (int i = 1; i <= ZnLst.count && i <= ZnLst.vec.hi; i++)
    if (const Zone *z = ZnLst.vec[i]) {
      t->zone.push_back(z);
      index[z] = (int)t->zone.size() - 1;
    }
  t->zones = (int)t->zone.size() - 1;
  t->ducts = false;
  for (int i = 1; i <= JctLst.count && i <= JctLst.vec.hi; i++) t->ducts = t->ducts || JctLst.vec[i];
  t->A = t->zones + (t->ducts ? 2 : 1);
  const int A = t->A, duct = A - 1;
  auto slot = [&](const Zone *z) {
    if (isAmbient(z)) return A;
    auto it = index.find(z);
    return it == index.end() ? A : it->second;
  };
  auto record = [&](int32_t simPath) { return simPath >= 1 && simPath <= R.nafpt; };
  for (int i = 1; i <= PthLst.count && i <= PthLst.vec.hi; i++) {
    const FlowPath *p = PthLst.vec[i];
    if (!p || !record(p->simPath)) continue;
    const int n = slot(p->from), m = slot(p->to);
    addCell(t->cells, n, m, fwd[p->simPath]);
    addCell(t->cells, m, n, back[p->simPath]);
  }
  for (int i = 1; t->ducts && i <= DctLst.count && i <= DctLst.vec.hi; i++) {
    const DuctSegment *d = DctLst.vec[i];
    if (!d || !record(d->simPath)) continue;
    const double F = fwd[d->simPath], B = back[d->simPath];
    if (d->from && d->from->t && d->from->zone) {
      const int z = slot(d->from->zone);
      addCell(t->cells, z, duct, F);
      addCell(t->cells, duct, z, B);
    }
    if (d->to && d->to->t && d->to->zone) {
      const int z = slot(d->to->zone);
      addCell(t->cells, duct, z, F);
      addCell(t->cells, z, duct, B);
    }
  }
  std::sort(t->cells.begin(), t->cells.end(), [](const ZoneFlowCell &a, const ZoneFlowCell &b) {
    return a.from != b.from ? a.from < b.from : a.to < b.to;
  });
  // Merge the cells of one pair; convert each sum once, as the table shows it.
  const int uf = ShownUnitIndex(UNIT_MASS_FLOW, PrjRunControl.uf);
  size_t out = 0;
  for (size_t k = 0; k < t->cells.size(); k++) {
    if (out && t->cells[out - 1].from == t->cells[k].from && t->cells[out - 1].to == t->cells[k].to)
      t->cells[out - 1].flow += t->cells[k].flow;
    else
      t->cells[out++] = t->cells[k];
  }
  t->cells.resize(out);
  t->rowSum.assign((size_t)A + 1, 0.0);
  t->colSum.assign((size_t)A + 1, 0.0);
  t->rowStart.assign((size_t)A + 2, 0);
  for (ZoneFlowCell &c : t->cells) {
    if (uf != 0) c.flow = ConvertUnits(c.flow, 1, UNIT_MASS_FLOW, uf);
    c.flow = (float)c.flow;   // the table's cells are single precision
    t->rowSum[(size_t)c.from] += c.flow;
    t->colSum[(size_t)c.to] += c.flow;
    t->rowStart[(size_t)c.from + 1]++;
  }
  for (int i = 1; i <= A + 1; i++) t->rowStart[(size_t)i] += t->rowStart[(size_t)i - 1];
  return t;
}

void FreeZoneFlowTable(ZoneFlowTable *t) { delete t; }
int ZoneFlowTableSize(const ZoneFlowTable *t) { return t->A; }

double ZoneFlowAt(const ZoneFlowTable *t, int i, int j) {
  if (i < 1 || i > t->A) return 0.0;
  auto b = t->cells.begin() + (long)t->rowStart[(size_t)i], e = t->cells.begin() + (long)t->rowStart[(size_t)i + 1];
  auto it = std::lower_bound(b, e, j, [](const ZoneFlowCell &c, int col) { return c.to < col; });
  return it != e && it->to == j ? it->flow : 0.0;
}
double ZoneFlowRowSum(const ZoneFlowTable *t, int i) { return i >= 1 && i <= t->A ? t->rowSum[(size_t)i] : 0.0; }
double ZoneFlowColSum(const ZoneFlowTable *t, int j) { return j >= 1 && j <= t->A ? t->colSum[(size_t)j] : 0.0; }

int CheckZoneFlowBalance(const ZoneFlowTable *t) {
  double S = 0.0;
  for (const ZoneFlowCell &c : t->cells) S += c.flow;
  const double tolerance = S * PrjRunControl.afrcnvg;
  bool failed = false;
  for (int i = 1; i <= t->zones && !failed; i++)
    failed = (t->zone[(size_t)i]->f & 0x01) && std::fabs(t->rowSum[(size_t)i] - t->colSum[(size_t)i]) > tolerance;
  if (!failed) return 0;
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Export file flow balance check failed", "");
  if (errLogFile && *errLogFile) {
    FILE *log = *errLogFile;
    fprintf(log, "Sum of flows: %f\n", S);
    fprintf(log, "Convergence:  %f\n", (double)PrjRunControl.afrcnvg);
    for (int i = 1; i <= t->A; i++)
      fprintf(log, "zone %d  row %g  col %g err %g\n", i, t->rowSum[(size_t)i], t->colSum[(size_t)i],
              std::fabs(t->rowSum[(size_t)i] - t->colSum[(size_t)i]));
    fflush(log);
  }
  return 1;
}

namespace {

void tableRow(FILE *f, const ZoneFlowTable *t, int i) {
  const ZoneFlowCell *c = t->cells.data() + t->rowStart[(size_t)i], *end = t->cells.data() + t->rowStart[(size_t)i + 1];
  // Most cells are empty: their text is made once.
  char zero[16];
  const int zeroLength = snprintf(zero, sizeof zero, "\t%s", fmtFloat(0.0f, 6));
  for (int j = 1; j <= t->A; j++) {
    if (c != end && c->to == j) fprintf(f, "\t%s", fmtFloat((float)(c++)->flow, 6));
    else fwrite(zero, 1, (size_t)zeroLength, f);
  }
}

/* The table of both zone exports, after its title lines. */
void writeZoneTable(FILE *f, const double *fwd, const double *back) {
  ZoneFlowTable *t = BuildZoneFlowTable(fwd, back);
  CheckZoneFlowBalance(t);
  fprintf(f, "level\t ");
  for (int i = 1; i <= t->zones; i++) fprintf(f, "\t%s", levelName(t->zone[(size_t)i]));
  if (t->ducts) fprintf(f, "\t ");
  fprintf(f, "\t \t \n");
  fprintf(f, " \tfrom\\to");
  for (int i = 1; i <= t->zones; i++) fprintf(f, "\t%s", t->zone[(size_t)i]->name);
  if (t->ducts) fprintf(f, "\tduct");
  fprintf(f, "\tambt\tvol\n");
  for (int i = 1; i <= t->zones && !ferror(f); i++) {
    const Zone *z = t->zone[(size_t)i];
    fprintf(f, "%s\t%s", levelName(z), z->name);
    tableRow(f, t, i);
    const int uv = ShownUnitIndex(UNIT_VOLUME, z->u[1]);
    fprintf(f, "\t%s\n", fmtFloat(ConvertUnits(z->Vol, 1, UNIT_VOLUME, uv), 6));
  }
  if (t->ducts) {
    fprintf(f, " \tduct");
    tableRow(f, t, t->A - 1);
    fprintf(f, "\n");
  }
  fprintf(f, " \tambt");
  tableRow(f, t, t->A);
  fprintf(f, "\n");
  FreeZoneFlowTable(t);
}

/* The forward (first to second zone) and backward sums of a record's two flows, added with
 * a weight. */
void addSplit(const SimPathRecord &r, double weight, double *fwd, double *back) {
  *fwd += weight * ((r.flow0 > 0 ? r.flow0 : 0.0) + (r.flow1 > 0 ? r.flow1 : 0.0));
  *back += weight * ((r.flow0 < 0 ? -r.flow0 : 0.0) + (r.flow1 < 0 ? -r.flow1 : 0.0));
}

}  // namespace

int ExportZoneFlows(FILE *file, const char *path, int day, int32_t time) {
  const ShownStep keep = KeepShownStep();
  int ti = ResultStepOfTime(day, time);
  if (ti < 0) errorReportf(ERROR_SEV, __FILE__, __LINE__, "Day %d is not in the results of %s", day, R.path);
  std::vector<SimPathRecord> rec((size_t)R.nafpt + 1);
  bool ok = ti >= 0 && HasSimResults(R.pfres, "path") && PositionResultDay(day) >= 0 && (R.nafpt == 0 || read_step_path_flows(ti, rec.data()));
  if (ok) {
    std::vector<double> fwd((size_t)R.nafpt + 1, 0.0), back((size_t)R.nafpt + 1, 0.0);
    for (int32_t i = 1; i <= R.nafpt; i++) addSplit(rec[(size_t)i], 1.0, &fwd[(size_t)i], &back[(size_t)i]);
    BeginReportFile(file);
    fprintf(file, "Project File: %s\n", ProjectName);
    fprintf(file, "time: %s %s\n", dayToDate(day), secToTime(stepTime(day, ti)));
    fprintf(file, "flows: [%s]\n", UnitTextName(UNIT_MASS_FLOW, ShownUnitIndex(UNIT_MASS_FLOW, PrjRunControl.uf)));
    writeZoneTable(file, fwd.data(), back.data());
  }
  int status = EndReportFile(file, path, ok);
  RestoreShownStep(keep);
  return status;
}

int ExportAvgZoneFlows(FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay, int32_t toTime) {
  const ShownStep keep = KeepShownStep();
  const size_t n = (size_t)R.nafpt + 1;
  std::vector<SimPathRecord> rec(n);
  std::vector<double> fwd(n, 0.0), back(n, 0.0);
  PeriodWalk w{};
  bool ok = HasSimResults(R.pfres, "path") && PeriodWalkStart(&w, fromDay, fromTime, toDay, toTime, 1);
  int steps = 0;
  const int firstDay = w.day;
  const int32_t firstTime = w.time;
  for (double weight = 0.5; ok; weight = 1.0) {
    if (PeriodWalkAtEnd(&w)) weight = 0.5;
    if (R.nafpt > 0 && !read_step_path_flows(w.ti, rec.data())) {
      ok = false;   // the first failed read ends the export
      break;
    }
    for (size_t i = 1; i < n; i++) addSplit(rec[i], weight, &fwd[i], &back[i]);
    steps++;
    if (!PeriodWalkNext(&w)) {
      ok = !w.failed;
      break;
    }
  }
  if (ok) {
    // The trapezoidal mean over steps - 1 intervals; one step alone had half its weight.
    const double scale = steps > 1 ? 1.0 / (steps - 1) : 2.0;
    for (size_t i = 1; i < n; i++) fwd[i] *= scale, back[i] *= scale;
    BeginReportFile(file);
    fprintf(file, "Project File: %s\n", ProjectName);
    fprintf(file, "Average flow From %s %s to ", dayToDate(firstDay), secToTime(firstTime));
    fprintf(file, "%s %s\n", dayToDate(w.day), secToTime(w.time));
    fprintf(file, "flows: [%s]\n", UnitTextName(UNIT_MASS_FLOW, ShownUnitIndex(UNIT_MASS_FLOW, PrjRunControl.uf)));
    writeZoneTable(file, fwd.data(), back.data());
  }
  int status = EndReportFile(file, path, ok);
  RestoreShownStep(keep);
  return status;
}

/* ---- the flow series of one path ---------------------------------------------------- */

int ExportPathFlows(int32_t nr, FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay,
                    int32_t toTime) {
  const ShownStep keep = KeepShownStep();
  const ReportUnits u = ReportUnitSet();
  const FlowPath *p = PlacedRecord(PthLst, nr);
  const int32_t simPath = p ? p->simPath : 0;
  if (!simPath) errorReportf(ERROR_SEV, __FILE__, __LINE__, "Airflow path %d has no results in %s", (int)nr, R.path);
  BeginReportFile(file);
  fprintf(file, "Project File\t%s\tPath #\t%d\n", ProjectName, (int)nr);
  fprintf(file, "\ttime\ttime\tdP\tFlow0\tFlow1\n");
  const char *flowUnit = UnitTextName(UNIT_MASS_FLOW, u.flow);
  fprintf(file, "date\tof day\t[s]\t%s\t%s\t%s\n", UnitTextName(UNIT_PRESSURE_DIFF, u.dP), flowUnit, flowUnit);
  PeriodWalk w;
  bool ok = simPath && PeriodWalkStart(&w, fromDay, fromTime, toDay, toTime, 1);
  while (ok && !ferror(file)) {
    SimPathRecord r;
    if (!read_path_flow(simPath, w.ti, &r)) {
      ok = false;
      break;
    }
    fprintf(file, "%s\t%s\t%ld", dayToDate(w.day), secToTime(w.time), (long)w.time);
    fprintf(file, "\t%g\t%g\t%g\n", shown(r.dP, UNIT_PRESSURE_DIFF, u.dP), shown(r.flow0, UNIT_MASS_FLOW, u.flow),
            shown(r.flow1, UNIT_MASS_FLOW, u.flow));
    if (!PeriodWalkNext(&w)) {
      ok = !w.failed;
      break;
    }
  }
  int status = EndReportFile(file, path, ok);
  RestoreShownStep(keep);
  return status;
}
