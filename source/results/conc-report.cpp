// conc-report: see conc-report.h. A shown concentration is the stored mass fraction times
// its contaminant's display factor. The all-zones table reads the records of many zones at
// a step in one read and holds a block of zones' rows at a time, so a year of steps of a
// large building costs a few reads per step, not one per zone.
#include "conc-report.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "UNITS.h"
#include "flow-report.h"
#include "prj-read.h"
#include "editor-services.h"
#include "error-trap.h"
#include "show-message.h"
#include "sim-file.h"
#include "time-convert.h"

namespace {

SimResultsT &R = SimResults;

/* The display of each contaminant of the results: name, plain unit name and factor. A
 * unit index from the file outside its kind shows SI. */
struct ConcColumn {
  const char *name;
  const char *unit;
  double factor;
};

std::vector<ConcColumn> concColumns() {
  std::vector<ConcColumn> cols;
  for (int k = 0; k < R.nctm && k < nctm; k++) {
    const Species *sp = Ctm[k];
    if (!sp) {
      cols.push_back(ConcColumn{"", "kg/kg", 1.0});
      continue;
    }
    const int kind = ConcUnitKind(sp), index = ShownUnitIndex(kind, sp->u[0]);
    unitSpecies = sp;
    double factor = ConvertUnits(1.0, 1, kind, index);
    unitSpecies = nullptr;
    cols.push_back(ConcColumn{sp->head.name, UnitTextName(kind, index), factor});
  }
  return cols;
}

/* Room for one record's values (the file's count) and at least one per column. */
size_t recordValues(const std::vector<ConcColumn> &cols) { return std::max(cols.size(), (size_t)std::max(R.nctm, 0)) + 1; }

const char *levelName(const Zone *z) { return z && z->level ? z->level->name : ""; }

int noZone(int32_t zone) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "Zone %d has no results in %s", (int)zone, R.path);
  return 0;
}

/* Writers close their file and put the shown step back whatever happened. */
int finish(FILE *file, const char *path, bool ok, const ShownStep &keep) {
  int status = EndReportFile(file, path, ok);
  RestoreShownStep(keep);
  return status;
}

}  // namespace

int ExportZoneConc(int32_t zone, FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay,
                   int32_t toTime) {
  const ShownStep keep = KeepShownStep();
  const std::vector<ConcColumn> cols = concColumns();
  const Zone *z = PlacedRecord(ZnLst, zone);
  bool ok = HasSimResults(R.zcres, "concentration") && ((z && z->simNode) || noZone(zone));
  BeginReportFile(file);
  fprintf(file, "Project File:\t%s\n", ProjectName);
  fprintf(file, "level:\t%s\tzone:\t%s\n", levelName(z), z ? z->name : "");
  fprintf(file, "date\ttime\ttime");
  for (const ConcColumn &c : cols) fprintf(file, "\t%s", c.name);
  fprintf(file, "\n\tof day\t[s]");
  for (const ConcColumn &c : cols) fprintf(file, "\t[%s]", c.unit);
  fprintf(file, "\n");
  std::vector<float> v(recordValues(cols));
  PeriodWalk w{};
  ok = ok && PeriodWalkStart(&w, fromDay, fromTime, toDay, toTime, 1);
  while (ok && !ferror(file)) {
    if (!read_zone_conc(z->simNode, w.ti, v.data())) {
      ok = false;
      break;
    }
    fprintf(file, "%s\t%s\t%ld", dayToDate(w.day), secToTime(w.time), (long)w.time);
    for (size_t k = 0; k < cols.size(); k++) fprintf(file, "\t%g", cols[k].factor * v[k]);
    fprintf(file, "\n");
    if (!PeriodWalkNext(&w)) {
      ok = !w.failed;
      break;
    }
  }
  return finish(file, path, ok, keep);
}

namespace {

struct Step {
  int day, ti;
};

/* Values held at once by the all-zones table (zones x contaminants x steps floats, 128 MB):
 * each block of zones is one pass over the period's steps in the file. */
const size_t TABLE_BLOCK_VALUES = (size_t)1 << 25;

/* Reads the values of zones [first, first + count) of the zone list at every step into
 * out[(zone * C + k) * steps + s]; false after the reader's ERROR. The records of zones
 * whose SIM nodes lie together are read at once. */
bool readZoneBlock(const std::vector<const Zone *> &zones, size_t first, size_t count, const std::vector<Step> &steps,
                   size_t C, std::vector<float> &out) {
  const size_t S = steps.size();
  // A record holds the file's count of values: only results bound to the project's
  // contaminants (one column each) are read into the table's.
  if (!SimColumnsBound() || (size_t)R.nctm != C) return false;
  int32_t lo = zones[first]->simNode, hi = lo;
  for (size_t i = first; i < first + count; i++) {
    if (!zones[i]->simNode) return noZone(zones[i]->nr);
    lo = std::min(lo, zones[i]->simNode), hi = std::max(hi, zones[i]->simNode);
  }
  const size_t span = (size_t)(hi - lo + 1);
  const bool together = span <= 2 * count;
  std::vector<float> rec(together ? span * C : C);
  int day = 0;
  for (size_t s = 0; s < S; s++) {
    if (steps[s].day != day) {
      day = steps[s].day;
      if (PositionResultDay(day) < 0) return false;
    }
    const int ti = steps[s].ti;
    if (together && !read_zone_conc_range(lo, (int32_t)span, ti, rec.data())) return false;
    for (size_t i = 0; i < count; i++) {
      const Zone *z = zones[first + i];
      const float *v = rec.data();
      if (together) v += (size_t)(z->simNode - lo) * C;
      else if (!read_zone_conc(z->simNode, ti, rec.data())) return false;
      for (size_t k = 0; k < C; k++) out[(i * C + k) * S + s] = v[k];
    }
  }
  return true;
}

}  // namespace

int ExportAllZoneConc(FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay, int32_t toTime) {
  const ShownStep keep = KeepShownStep();
  const std::vector<ConcColumn> cols = concColumns();
  bool ok = HasSimResults(R.zcres, "concentration");
  BeginReportFile(file);
  fprintf(file, "Project File:\t%s\n", ProjectName);
  fprintf(file, "level\tzone\tctm\tunits");
  // The steps of the period, at most the table's columns; one more tells that it was cut.
  std::vector<Step> steps;
  bool limited = false;
  PeriodWalk w{};
  if (ok && PeriodWalkStart(&w, fromDay, fromTime, toDay, toTime, 0)) {
    do {
      if (steps.size() == CONC_EXPORT_COLUMNS) {
        limited = true;
        break;
      }
      steps.push_back(Step{w.day, w.ti});
      fprintf(file, "\t%ld", (long)w.time);
    } while (PeriodWalkNext(&w));
  } else {
    ok = false;
  }
  fprintf(file, "\n");
  std::vector<const Zone *> zones;
  for (int i = 1; i <= ZnLst.count && i <= ZnLst.vec.hi; i++)
    if (ZnLst.vec[i]) zones.push_back(ZnLst.vec[i]);
  const size_t C = cols.size(), S = steps.size();
  const size_t perZone = C * S > 0 ? C * S : 1;
  const size_t block = std::max<size_t>(1, TABLE_BLOCK_VALUES / perZone);
  std::vector<float> values;
  char text[32];
  for (size_t first = 0; ok && C > 0 && first < zones.size() && !ferror(file); first += block) {
    const size_t count = std::min(block, zones.size() - first);
    values.resize(count * perZone);
    if (S > 0 && !readZoneBlock(zones, first, count, steps, C, values)) {
      ok = false;
      break;
    }
    for (size_t i = 0; i < count; i++)
      for (size_t k = 0; k < C; k++) {
        const Zone *z = zones[first + i];
        fprintf(file, "%s\t%s\t%s\t[%s]", levelName(z), z->name, cols[k].name, cols[k].unit);
        const float *v = values.data() + (i * C + k) * S;
        for (size_t s = 0; s < S; s++) {
          // "%g" of the value: six significant digits, as printf writes them.
          text[0] = '\t';
          char *end = std::to_chars(text + 1, text + sizeof text, cols[k].factor * v[s], std::chars_format::general, 6).ptr;
          fwrite(text, 1, (size_t)(end - text), file);
        }
        fputc('\n', file);
      }
  }
  int status = finish(file, path, ok, keep);
  if (status == 0 && limited) ShowMessage(WARNING, "Output limited to 16380 time steps", "");
  return status;
}

namespace {

void nameLine(FILE *f, const std::vector<ConcColumn> &cols) {
  for (const ConcColumn &c : cols) fprintf(f, "%12s", c.name);
  fprintf(f, "\n");
}
void unitLine(FILE *f, const std::vector<ConcColumn> &cols) {
  char unit[40];
  for (const ConcColumn &c : cols) {
    snprintf(unit, sizeof unit, "[%s]", c.unit);
    fprintf(f, "%12s", unit);
  }
  fprintf(f, "\n");
}
void valueColumns(FILE *f, const std::vector<ConcColumn> &cols, const float *v) {
  for (size_t k = 0; k < cols.size(); k++) fprintf(f, "%12.3e", cols[k].factor * v[k]);
  fprintf(f, "\n");
}

}  // namespace

int ReportZoneConc(FILE *file, const char *path, int day, int32_t time) {
  const ShownStep keep = KeepShownStep();
  const std::vector<ConcColumn> cols = concColumns();
  BeginReportFile(file);
  WriteReportHeader(file);
  const int ti = ResultStepOfTime(day, time);
  if (ti < 0) errorReportf(ERROR_SEV, __FILE__, __LINE__, "Day %d is not in the results of %s", day, R.path);
  bool ok = HasSimResults(R.zcres, "concentration") && ti >= 0 && PositionResultDay(day) >= 0 &&
            read_ambient_results(ti);
  if (ok) {
    WriteFlowReportHeader(file);
    fprintf(file, "level zone ");
    nameLine(file, cols);
    fprintf(file, "           ");
    unitLine(file, cols);
    std::vector<float> v(recordValues(cols));
    for (const Level *l = LevFirst; l && ok; l = l->next)
      for (const Zone *z : LevelIconZones(l)) {
        if (!ok) break;
        fprintf(file, "%5s%5s ", l->name, z->name);
        ok = z->simNode ? read_zone_conc(z->simNode, ti, v.data()) : noZone(z->nr);
        if (ok) valueColumns(file, cols, v.data());
      }
  }
  fprintf(file, "\n\n");
  return finish(file, path, ok, keep);
}

int ReportZoneConcTransient(FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay,
                            int32_t toTime) {
  const ShownStep keep = KeepShownStep();
  const std::vector<ConcColumn> cols = concColumns();
  bool ok = HasSimResults(R.zcres, "concentration");
  BeginReportFile(file);
  WriteReportHeader(file);
  fprintf(file, " date   time    time");
  nameLine(file, cols);
  fprintf(file, "       of day    [s]");
  unitLine(file, cols);
  std::vector<float> v(recordValues(cols));
  for (const Level *l = LevFirst; l && ok; l = l->next)
    for (const Zone *z : LevelIconZones(l)) {
      if (!ok || ferror(file)) break;
      fprintf(file, "\nlevel: %s    zone: %s\n\n", l->name, z->name);
      PeriodWalk w{};
      ok = (z->simNode || noZone(z->nr)) && PeriodWalkStart(&w, fromDay, fromTime, toDay, toTime, 1);
      while (ok) {
        if (!read_zone_conc(z->simNode, w.ti, v.data())) {
          ok = false;
          break;
        }
        fprintf(file, "%-6s%s%6ld", dayToDate(w.day), secToTime(w.time), (long)w.time);
        valueColumns(file, cols, v.data());
        if (!PeriodWalkNext(&w)) {
      ok = !w.failed;
      break;
    }
      }
    }
  fprintf(file, "\n\n");
  return finish(file, path, ok, keep);
}

int WriteExport(const ExportRequest &r, FILE *file, const char *path) {
  switch (r.choice) {
  case EXPORT_PATH_REPORT: return ReportPathFlows(file, path, r.day, r.time);
  case EXPORT_ZONE_FLOWS: return ExportZoneFlows(file, path, r.day, r.time);
  case EXPORT_PATH_SERIES: return ExportPathFlows(r.path, file, path, r.fromDay, r.fromTime, r.toDay, r.toTime);
  case EXPORT_AVG_ZONE_FLOWS: return ExportAvgZoneFlows(file, path, r.fromDay, r.fromTime, r.toDay, r.toTime);
  case EXPORT_CONC_REPORT: return ReportZoneConc(file, path, r.day, r.time);
  case EXPORT_CONC_REPORT_PERIOD: return ReportZoneConcTransient(file, path, r.fromDay, r.fromTime, r.toDay, r.toTime);
  case EXPORT_ALL_ZONE_CONC: return ExportAllZoneConc(file, path, r.fromDay, r.fromTime, r.toDay, r.toTime);
  case EXPORT_ZONE_CONC:
    if (r.zone > 0) return ExportZoneConc(r.zone, file, path, r.fromDay, r.fromTime, r.toDay, r.toTime);
    break;
  default: break;
  }
  // Nothing to write: the empty file goes.
  DropReportFile(file, path);
  return 1;
}
