// project-life: new-project defaults, reading, release and reset of the open project.
#include "project-life.h"

#include "check-ports.h"
#include "ctrl-nodes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "building-check.h"
#include "ducts.h"
#include "css-list.h"
#include "display-state.h"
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
#include "project-pack.h"
#include "project-writer.h"
#include "recent-projects.h"
#include "run-checks.h"
#include "sketch-grid.h"
#include "sketch-port.h"
#include "values-file.h"
#include "wind-pressures.h"
#include "sim-file.h"
#include "sim-species.h"
#include "zones.h"


void InitProjectDefaults(void) {
  RunControlDefaults(PrjRunControl, SketchView.rows, SketchView.cols);
  nxtEcho = 0;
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

void ResetProject(void) {
  StoreLevelIcons(Levels.current);
  FreeProjectData();
  InitProjectDefaults();
  InsertBlankLevel(nullptr, 0.0f);
  ClearProjectNames();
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
    ClearProjectNames();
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

void CloseProjectResults(void) {
  if (SketchMode == MODE_RESULTS && sketchPort.closeResultsDisplay) sketchPort.closeResultsDisplay();
  ExitResultsMode();
  if (SimFileIsOpen()) CloseSimFile();
  ResultsState.available = 0;
}

int SaveProjectAs(const char *path) {
  const std::string was = ProjectFolderPath();
  CloseProjectResults();
  if (SaveProject(path) != 0) return 1;
  if (ProjectFolderPath() != was) {
    FreeProjectValueHeaders();
    ReadProjectValueHeaders();
    FreeWpcData();
    WarnMissingInputFiles();
  }
  return 0;
}

void ProjectOpened(int readOnly) {
  CheckProjectResults();
  WarnMissingInputFiles();
  if (ProjectConverted) ProjectModified = 1;
  if (readOnly) {
    ProjectConverted = 1;
    ProjectModified = 1;
  }
}
