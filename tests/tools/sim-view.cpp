// sim-view: reads a project as the editor's Open does, opens its SIM file through the
// editor's reader and enters results mode; then prints, at the start and after each move,
// what the sketchpad would show.
//   sim-view IN.prj [MOVE ...]
// Moves: next, prev, first, last, ahead, back (by the time jump), jump=N (sets the time
// jump), goto=DAY/hh:mm:ss. Per position:
//   "time DAY hh:mm:ss step TI moved M"
//   "level NAME" and per entry "entry ROW COL DIR LIMIT SIMPATH dP F0 F1" (%.9g)
//   "node SIMNODE T P rho" for every zone and junction with a record, "conc SIMNODE v.."
//   "zone NR" / "junction NR" with the Results Display texts, each line prefixed by "| ".
// The export form writes one output of the Export Data dialog from the SIM file instead:
//   sim-view IN.prj export=CHOICE OUT.txt [at=DAY/hh:mm:ss] [from=DAY/hh:mm:ss]
//            [to=DAY/hh:mm:ss] [path=N] [zone=N]
// CHOICE is the dialog's id (1450 .. 1458) or its name: report, zones, path, average,
// conc-report, conc-period, conc-all, conc-zone. The time defaults to the run's start, the
// period to the whole run. Exit status 0 when the file was written whole.
// Messages go to standard error. Exit status 0, 1 when results are not available (or the
// export failed), 2 when the project could not be read or on misuse.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "conc-report.h"
#include "display-modes.h"
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "flow-report.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-life.h"
#include "results-display.h"
#include "sim-file.h"
#include "sim-sketch.h"
#include "sketch-grid.h"
#include "time-convert.h"
#include "tool-folder.h"

static void toStderr(const char *severity, const char *text, int *) { fprintf(stderr, "%s %s\n", severity, text); }

static void printText(const char *title, const std::string &text) {
  printf("%s\n", title);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    printf("| %s\n", text.substr(at, end - at).c_str());
    at = end + 2;
  }
}

/* The path whose SIM index an entry's cell shows: the icon's record. */
static int32_t entrySimPath(const SketchResultEntry &e, const Level *level) {
  for (const SketchIcon *ic = level->icons; ic; ic = ic->next) {
    if (ic->row != e.row || ic->col != e.col || ic->nr < 1) continue;
    if (ic->kind >= 162 && ic->kind <= 164) {
      const Junction *j = PlacedRecord(JctLst, ic->nr);
      return j ? j->simTermPath : 0;
    }
    const FlowPath *p = PlacedRecord(PthLst, ic->nr);
    if (p) return p->simPath;
  }
  return 0;
}

static void printPosition(int moved) {
  const int ti = ResultsState.timeIndex;
  printf("time %d %s step %d moved %d\n", SimResults.day, secToTime(SimResults.simt[ti]), ti, moved);
  ReadStepFlows(ti);
  Level *keep = Levels.current;
  for (Level *l = LevFirst; l; l = l->next) {
    Levels.current = l;
    int n = GetSketchResults();
    printf("level %s\n", l->name);
    for (int k = 0; k < n; k++) {
      const SketchResultEntry &e = SimResults.ddat[k];
      printf("entry %d %d %d %d %d %.9g %.9g %.9g\n", e.row, e.col, e.dir, e.limit, (int)entrySimPath(e, l), e.dP, e.flow0,
             e.flow1);
    }
  }
  Levels.current = keep;
  std::vector<float> conc((size_t)(nctm > 0 ? nctm : 1));
  auto node = [&](int32_t idx) {
    if (const SimNodeRecord *r = StepNodeRecord(idx)) printf("node %d %.9g %.9g %.9g\n", (int)idx, r->T, r->P, r->density);
    if (SimResults.zcres && idx > 0 && read_zone_conc(idx, ti, conc.data())) {
      printf("conc %d", (int)idx);
      for (int k = 0; k < nctm; k++) printf(" %.9g", conc[(size_t)k]);
      printf("\n");
    }
  };
  ResultsDisplayView v;
  for (int i = 1; i <= ZnLst.count && i <= ZnLst.vec.hi; i++) {
    const Zone *z = ZnLst.vec[i];
    if (!z) continue;
    node(z->simNode);
    char title[64];
    snprintf(title, sizeof title, "zone %d", (int)z->nr);
    if (BuildResultsDisplay(RD_ZONE, z->nr, &v)) printText(title, v.flows + v.conc);
  }
  if (BuildResultsDisplay(RD_ZONE, -1, &v)) printText("ambient", v.flows + v.conc);
  for (int i = 1; i <= JctLst.count && i <= JctLst.vec.hi; i++) {
    const Junction *j = JctLst.vec[i];
    if (!j) continue;
    node(j->simNode);
    char title[64];
    snprintf(title, sizeof title, "junction %d", (int)j->nr);
    if (BuildResultsDisplay(RD_JUNCTION, j->nr, &v)) printText(title, v.type + "\r\n" + v.conc);
  }
}

static int move(const char *m) {
  if (!strcmp(m, "next")) return NextTimeStep();
  if (!strcmp(m, "prev")) return PrevTimeStep();
  if (!strcmp(m, "first")) return FirstTimeStep();
  if (!strcmp(m, "last")) return LastTimeStep();
  if (!strcmp(m, "ahead")) return JumpTimeSteps(1);
  if (!strcmp(m, "back")) return JumpTimeSteps(0);
  if (!strncmp(m, "jump=", 5)) {
    progConfig.timeJump = (int16_t)atoi(m + 5);
    return -1;
  }
  if (!strncmp(m, "goto=", 5)) {
    int day = atoi(m + 5);
    const char *t = strchr(m, '/');
    int32_t sec = 0;
    if (!t || timeToSec(t + 1, &sec)) return -2;
    return GoToResultTime(day, sec);
  }
  return -2;
}

/* DAY/hh:mm:ss; false when malformed. */
static bool dayTime(const char *text, int *day, int32_t *sec) {
  const char *t = strchr(text, '/');
  *day = atoi(text);
  return t && *day >= 1 && *day <= 365 && timeToSec(t + 1, sec) == 0 && *sec <= 86400;
}

/* The export form: 0 written, 1 failed, 2 misuse. */
static int exportChoice(int argc, char **argv) {
  static const struct {
    const char *name;
    int id;
  } choices[] = {{"report", EXPORT_PATH_REPORT},      {"zones", EXPORT_ZONE_FLOWS},
                 {"path", EXPORT_PATH_SERIES},        {"average", EXPORT_AVG_ZONE_FLOWS},
                 {"conc-report", EXPORT_CONC_REPORT}, {"conc-period", EXPORT_CONC_REPORT_PERIOD},
                 {"conc-all", EXPORT_ALL_ZONE_CONC},  {"conc-zone", EXPORT_ZONE_CONC}};
  ExportRequest r{};
  const char *choice = argv[2] + 7;
  for (const auto &c : choices)
    if (!strcmp(choice, c.name) || atoi(choice) == c.id) r.choice = c.id;
  if (!r.choice || argc < 4) {
    fprintf(stderr, "sim-view: unknown export %s or no output file\n", choice);
    return 2;
  }
  r.day = r.fromDay = SimResults.startDay;
  r.time = r.fromTime = SimResults.startTime;
  r.toDay = SimResults.endDay;
  r.toTime = SimResults.endTime;
  for (int k = 4; k < argc; k++) {
    const char *a = argv[k];
    bool ok = true;
    if (!strncmp(a, "at=", 3)) ok = dayTime(a + 3, &r.day, &r.time);
    else if (!strncmp(a, "from=", 5)) ok = dayTime(a + 5, &r.fromDay, &r.fromTime);
    else if (!strncmp(a, "to=", 3)) ok = dayTime(a + 3, &r.toDay, &r.toTime);
    else if (!strncmp(a, "path=", 5)) r.path = atoi(a + 5);
    else if (!strncmp(a, "zone=", 5)) r.zone = atoi(a + 5);
    else ok = false;
    if (!ok) {
      fprintf(stderr, "sim-view: bad export argument %s\n", a);
      return 2;
    }
  }
  FILE *f = CreateReportFile(argv[3]);
  if (!f) return 1;
  return WriteExport(r, f, argv[3]) ? 1 : 0;
}

int main(int argc, char **argv) {
  if (argc < 2 || !argv[1][0]) {
    fprintf(stderr, "usage: sim-view IN.prj [next|prev|first|last|ahead|back|jump=N|goto=DAY/hh:mm:ss ...]\n"
                    "       sim-view IN.prj export=CHOICE OUT.txt [at=|from=|to=DAY/hh:mm:ss] [path=N] [zone=N]\n");
    return 2;
  }
  ToolFolder folder("nv-simview-");
  if (folder.path.empty() || !folder.useAsUserData()) {
    fprintf(stderr, "sim-view: cannot make a temporary folder\n");
    return 2;
  }
  editor_core_hooks_install();
  InstallItemRows();
  errMsgHook = toStderr;
  AllocSketchArrays();
  if (!ReadProjectFile(argv[1])) {
    FreeProjectData();
    FreeSketchArrays();
    return 2;
  }
  resultViewer = SimFileViewer();
  ProjectOpened(0);
  PlacedItemsModified = 0;
  if (progConfig.timeJump < 2) progConfig.timeJump = 2;
  int status = 0;
  if (!EnterResultsMode() || !SimFileIsOpen()) {
    fprintf(stderr, "sim-view: results not available\n");
    status = 1;
  } else if (argc > 2 && !strncmp(argv[2], "export=", 7)) {
    status = exportChoice(argc, argv);
  } else {
    printPosition(1);
    for (int k = 2; k < argc; k++) {
      int moved = move(argv[k]);
      if (moved == -2) {
        fprintf(stderr, "sim-view: unknown move %s\n", argv[k]);
        status = 2;
        break;
      }
      if (moved >= 0) printPosition(moved);
    }
  }
  FreeProjectData();
  FreeSketchArrays();
  return status;
}
