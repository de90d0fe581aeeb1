// project-life: new-project defaults, reading, release and reset of the open project.
#include "project-life.h"

#include "check-ports.h"
#include "ctrl-nodes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "building-check.h"
#include "ducts.h"
#include "css-list.h"
#include "editor-services.h"
#include "exposure-list.h"
#include "error-trap.h"
#include "find-dialog.h"
#include "find-replace.h"
#include "icon-clipboard.h"
#include "levels.h"
#include "filter-list.h"
#include "notes.h"
#include "nxt-stream.h"
#include "paths.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-pack.h"
#include "recent-projects.h"
#include "sketch-grid.h"
#include "startup-paths.h"
#include "values-file.h"
#include "wind-pressures.h"
#include "sim-file.h"
#include "zones.h"
#include "run-control-modes.h"


static void solver(RcSolver &s, int16_t slae, int16_t rs, int16_t maxi, float rel, float abs, float relax, float gamma) {
  s.slae = slae;
  s.rs = rs;
  s.maxi = maxi;
  s.relcnvg = rel;
  s.abscnvg = abs;
  s.relax = relax;
  s.gamma = gamma;
  s.ucc = 0;
}

static void weather(RcWeather &w, float Ws, float Wd) {
  w.Ta = 293.15f;
  w.Pb = 101325.0f;
  w.Ws = Ws;
  w.Wd = Wd;
  w.rh = 0.0f;
  w.day = 1;
  w.uTa = 2;
  w.uPb = 0;
  w.uWs = 0;
  w.uWd = 1;
}

void InitProjectDefaults(void) {
  RunControl &rc = PrjRunControl;
  rc = RunControl();  // every field not named below is 0
  // The sketch shown is the project's: what a save writes and a read of the file gives back.
  rc.rows = SketchView.rows;
  rc.cols = SketchView.cols;
  rc.ud = progConfig.defaultUnits;
  rc.uf = progConfig.defaultFlowUnits;
  rc.T = progConfig.defaultTemp;
  rc.uT = progConfig.defaultTempUnit;
  nxtEcho = 0;
  rc.N = 0.0f;
  rc.wH = 10.0f;
  rc.uwH = 0;
  rc.Ao = 0.6f;
  rc.a = 0.28f;
  rc.windModifierSquared = 0.36f;
  // solver, time, output and CFD
  rc.sim_af = mode_number(AfMode::Steady);
  rc.afcalc = 1;
  rc.afmaxi = 30;
  rc.afrcnvg = 1e-5f;
  rc.afacnvg = 1e-6f;
  rc.afrelax = 0.75f;
  rc.uac = 0;
  rc.Pbldg = 50.0f;
  rc.uPb = 0;
  rc.afslae = 0;
  rc.afrs = 1;
  rc.aflmaxi = 100;
  rc.aflcnvg = 1e-6f;
  rc.aflinit = 1;
  rc.Tadj = 0;
  rc.sim_mf = mode_number(MfMode::None);
  solver(rc.mfCyclic, 0, 0, 30, 1e-4f, 1e-15f, 1.25f, 0.0f);
  solver(rc.mfNonTrace, 0, 1, 100, 1e-6f, 1e-15f, 1.1f, 1.0f);
  solver(rc.mfTrace, 0, 1, 100, 1e-6f, 1e-15f, 1.1f, 1.0f);
  solver(rc.mfCvode, 0, 1, 100, 1e-6f, 1e-15f, 1.1f, 0.0f);
  rc.mf_solver = mode_number(MfSolver::Default);
  rc.sim_1dz = 1;
  rc.sim_1dd = 0;
  rc.celldx = 0.1f;
  rc.sim_vjt = 0;
  rc.udx = 0;
  rc.cvode = 0;
  rc.rcnvg = 1e-6f;
  rc.acnvg = 1e-13f;
  rc.dtmax = 0.0f;
  rc.tsdens = 0;
  rc.relax = 0.75f;
  rc.tsmaxi = 20;
  rc.cnvgSS = 1;
  rc.date_st = rc.date_0 = rc.date_1 = 1;
  rc.time_st = rc.time_0 = 0;
  rc.time_1 = 86400;
  rc.t_step = 300;
  rc.t_list = rc.t_scrn = 3600;
  rc.restart = 0;
  rc.rstDate = 1;
  rc.rstTime = 0;
  rc.list = rc.doDlg = 1;
  rc.pfsave = rc.zfsave = rc.zcsave = 1;
  rc.csm = rc.srf = rc.log = 1;
  rc.dens = 1.2041f;
  rc.grav = 9.8055f;
  rc.nrvals = 0;
  rc.rvals = nullptr;
  rc.cfd = 0;
  rc.cfdcnvg = 0.01f;
  rc.var = 0;
  rc.maxi = 1000;
  rc.dtcmo = rc.solv = rc.smooth = 1;
  rc.cnvgUVW = (double)0.001f;
  rc.cnvgT = (double)0.001f;
  // weather, files, WPC
  weather(rc.ssWeather, 0.0f, 0.0f);
  weather(rc.wptWeather, 1.0f, 270.0f);
  for (char *f : {rc.wthFile, rc.ctmFile, rc.cvfFile, rc.dvfFile}) snprintf(f, PRJ_PATHLEN, "null");
  snprintf(rc.wpcFile, sizeof rc.wpcFile, "null");
  snprintf(rc.ewcFile, sizeof rc.ewcFile, "null");
  snprintf(rc.wpcDesc, sizeof rc.wpcDesc, "WPC description");
  rc.epsP = rc.epsS = 0.01f;
  rc.tShift = 0;
  rc.dStart = rc.dEnd = 1;
  // site and sketch scale
  rc.latd = 40.0f;
  rc.longtd = -90.0f;
  rc.tznr = -6.0f;
  rc.altd = 0.0f;
  rc.Tgrnd = 283.15f;
  rc.ualtd = 2;
  rc.uTgrnd = 0;
  rc.sinLatitude = 0.6429f;
  rc.cosLatitude = 0.766f;
  rc.scale = 1.0f;
  rc.us = 0;
  rc.orgRow = (int16_t)(SketchView.rows - 2);
  rc.orgCol = 1;
  rc.invYaxis = 0;
  rc.showGeom = 0;
  // the pool and empty lists
  ProjectPool();
  ForgetLevels();
  ResetLevelIcons();
  ResetNoteFreeList();
  CtmH2O = -1;
}

/* The placed items' lists start empty (their free chains held records of the pool that
 * went), and the weather entries and WPC data of the project that was open go. */
static void resetItemLists(void) {
  ResetNoteFreeList();
  InitFilterList();
  InitZoneList();
  InitDuctList();
  InitJunctionList();
  InitSourceSinkList();
  InitExposureList();
  InitPathList();
  FreeWpcData();
}

void FreeProjectData(void) {
  CloseProjectResults();  // the SIM indices live in the records that go
  FreeCheckProblems();
  ResetFindDialog(1);  // the found icons went with the pool
  FreeSearchList();
  ClearIconClipboard();  // what it holds points into the freed pool
  FreeProjectValueHeaders();
  ForgetLevels();
  resetPrjData();  // every list, the contaminant array, "cblock" and "block"
  ResetCtrlLists();  // the node free chains held records of the pool
  resetItemLists();
}

void ProjectExitCleanup(void) {
  FreeProjectData();
  FreeSketchArrays();
  WriteRecentProjects();
}

void ExitProgram(int status) {
  ProjectExitCleanup();
  // exit, not ExitProcess: the log and every other open stream are flushed and closed.
  exit(status);
}

static void emptyProjectNames(void) {
  ProjectDrive[0] = ProjectFolder[0] = ProjectName[0] = ProjectPath[0] = '\0';
  PrjDescription[0] = '\0';
}

void ResetProject(void) {
  StoreLevelIcons(Levels.current);
  FreeProjectData();
  InitProjectDefaults();
  InsertBlankLevel(nullptr, 0.0f);
  emptyProjectNames();
  ProjectConverted = 0;
  ProjectModified = PlacedItemsModified = 0;
}

int CheckSketchFile(const char *path) {
  const RunControl &rc = PrjRunControl;
  if (!SketchSizeValid(rc.rows, rc.cols)) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__,
                 "%s: a sketch of %d rows by %d columns: rows and columns must lie within 3..32767 and the "
                 "cells number at most %lld",
                 path, (int)rc.rows, (int)rc.cols, (long long)SKETCH_MAX_CELLS);
    return 1;
  }
  int bad = 0;
  for (Level *l = LevFirst; l; l = l->next) {
    int k = 0;
    for (SketchIcon *ic = l->icons; ic; ic = ic->next) {
      k++;
      if (ic->row >= 0 && ic->row < rc.rows && ic->col >= 0 && ic->col < rc.cols) continue;
      errorReportf(ERROR_SEV, __FILE__, __LINE__,
                   "%s: level %d '%s', icon %d (kind %d, number %d) at row %d, col %d lies outside the sketch of %d "
                   "rows by %d columns",
                   path, (int)l->nr, l->name, k, (int)ic->kind, (int)ic->nr, (int)ic->row, (int)ic->col,
                   (int)rc.rows, (int)rc.cols);
      bad = 1;
      break;  // one per level is enough to tell
    }
  }
  return bad;
}

/* While a file is read, its first ERROR and the reader's closing summary reach the user;
 * the reports after the first (one per later field the first one threw off) reach only the
 * log, which errorReport writes every report to. */
static ErrMsgHook shownHook;
static int errorsShown;
static void firstErrorOnly(const char *severity, const char *text, int *count) {
  static const char summary[] = " Failed to read project file";
  if (strcmp(severity, errorSeverityName(ERROR_SEV)) == 0 && errorsShown++ > 0 &&
      strncmp(text, summary, sizeof summary - 1) != 0)
    return;
  shownHook(severity, text, count);
}

/* The file read into the (empty) lists, its sketch size and icon places checked: 1 when read. */
static int readChecked(const char *path) {
  ForgetLevels();  // the reader frees the pool that holds the levels
  shownHook = errMsgHook;
  errorsShown = 0;
  if (shownHook) errMsgHook = firstErrorOnly;
  int read = readPrjFile(path) == 0 && CheckSketchFile(path) == 0;
  errMsgHook = shownHook;
  return read;
}

/* What follows a read (done or not): the icon list check, the links, the file's own grid
 * and its bottom level current. */
static int finishRead(const char *path, int read) {
  int iconsBad = checkPort.iconListCheck() != 0;
  if (iconsBad)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "There are errors in the icon list in the project file: \n", path, "");
  if (read) {
    if (CtLst.count > 0) linkControls();
    fixPathIcons();
    AttachSubPaths();
    ReadProjectValueHeaders();
  }
  freePrjLists();
  if (read) {
    // The file's own grid, its bottom level current: also when its icon list had to be
    // corrected, so that what is shown is what the lists hold.
    if (PrjRunControl.rows != SketchView.rows || PrjRunControl.cols != SketchView.cols || !SketchGrid.cur.sketch) {
      FreeSketchArrays();
      SketchView.rows = PrjRunControl.rows;
      SketchView.cols = PrjRunControl.cols;
      AllocSketchArrays();
    }
    SketchView.topRow = SketchView.leftCol = 0;
    Levels.current = nullptr;
    SetCurrentLevel(LevFirst);
    if (iconsBad) ProjectModified = 1;
  }
  return read && !iconsBad;
}

int ReadProjectFile(const char *path) {
  int read = readChecked(path);
  if (!read) {
    FreeProjectData();
    InitProjectDefaults();
    InsertBlankLevel(nullptr, 0.0f);
    emptyProjectNames();
    ProjectConverted = 0;
  }
  return finishRead(path, read);
}

/* The open project's identity, kept beside its records while another file is read. */
struct KeptProject {
  PrjDataSet *data;
  LevelState levels;
  char path[sizeof ProjectPath], drive[sizeof ProjectDrive], folder[sizeof ProjectFolder], name[sizeof ProjectName];
  int32_t modified, placed;
  int16_t converted;
};

int OpenProjectFile(const char *path) {
  KeptProject k;
  k.data = prjNewDataSet();
  k.levels = Levels;
  memcpy(k.path, ProjectPath, sizeof k.path);
  memcpy(k.drive, ProjectDrive, sizeof k.drive);
  memcpy(k.folder, ProjectFolder, sizeof k.folder);
  memcpy(k.name, ProjectName, sizeof k.name);
  k.modified = ProjectModified;
  k.placed = PlacedItemsModified;
  k.converted = ProjectConverted;
  prjSwapData(k.data);
  if (!readChecked(path)) {
    // Nothing of the open project was touched: its records, levels and cells stand as they
    // were, still modified when they were.
    resetPrjData();
    prjSwapData(k.data);
    prjFreeDataSet(k.data);
    Levels = k.levels;
    memcpy(ProjectPath, k.path, sizeof k.path);
    memcpy(ProjectDrive, k.drive, sizeof k.drive);
    memcpy(ProjectFolder, k.folder, sizeof k.folder);
    memcpy(ProjectName, k.name, sizeof k.name);
    ProjectModified = k.modified;
    PlacedItemsModified = k.placed;
    ProjectConverted = k.converted;
    return -1;
  }
  // Read: the project that was open goes now, with what pointed into its records.
  CloseProjectResults();
  prjFreeDataSet(k.data);
  FreeCheckProblems();
  ResetFindDialog(1);
  FreeSearchList();
  ClearIconClipboard();
  resetItemLists();
  return finishRead(path, 1);
}

void NewProjectSketch(void) {
  if (SketchView.rows != NEW_SKETCH_ROWS || SketchView.cols != NEW_SKETCH_COLS || !SketchGrid.cur.sketch) {
    FreeSketchArrays();
    SketchView.rows = NEW_SKETCH_ROWS;
    SketchView.cols = NEW_SKETCH_COLS;
    AllocSketchArrays();
  }
  PrjRunControl.rows = SketchView.rows;
  PrjRunControl.cols = SketchView.cols;
  PrjRunControl.orgCol = 1;
  PrjRunControl.orgRow = (int16_t)(SketchView.rows - 2);
}

int AskSaveChangesWith(int (*ask)(const char *question), void (*save)(void)) {
  if (!ProjectModifiedNow()) return 0;
  char q[400];
  SaveQuestionText(q, sizeof q);
  int a = ask(q);
  if (a == 0) return 0;
  if (a != 1) return -1;
  save();
  // Save clears the changed flags only when the file was written whole; a Save As that was
  // cancelled, a save the building check refused or a write that failed leave them set.
  return ProjectModifiedNow() ? -1 : 1;
}

int ProjectModifiedNow(void) { return ProjectModified || PlacedItemsModified; }

void ProjectTitleText(char *out, size_t size) {
  if (ProjectConverted || !ProjectPath[0])
    snprintf(out, size, "%s - %s", "NORVELW3", "(untitled)");
  else
    snprintf(out, size, "%s - %s.prj", "NORVELW3", ProjectName);
}

void SaveQuestionText(char *out, size_t size) {
  snprintf(out, size, "Save changes to current project file: %s ?", ProjectName[0] ? ProjectName : "(untitled)");
}

int SaveNeedsName(void) { return !ProjectName[0] || ProjectName[0] == ' ' || ProjectConverted; }

void ProjectOpened(int readOnly) {
  CheckProjectResults();
  if (ProjectConverted) ProjectModified = 1;
  if (readOnly) {
    ProjectConverted = 1;
    ProjectModified = 1;
  }
}

int RecentEntryPath(const char *entry, const char *workDrive, const char *workFolder, char *path, size_t size) {
  char folder[600];
  return ProjectArgumentPath(entry, workDrive, workFolder, path, size, folder, sizeof folder);
}

int ProjectInputPath(const char *name, char *out, size_t size) {
  if (FILE *f = fopen(name, "rb")) {
    fclose(f);
    return snprintf(out, size, "%s", name) < (int)size ? 0 : 1;
  }
  return snprintf(out, size, "%s%s%s", ProjectDrive, ProjectFolder, name) < (int)size ? 0 : 1;
}
