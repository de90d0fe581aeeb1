// ports (Win32): the shell's questions, beep, file choosers and status texts, and the one
// install of every port table (see ports-win32.h).
#include "ports-win32.h"

#include <windows.h>

#include "building-check.h"
#include "chart-window-win32.h"
#include "ctrl-node-dialogs.h"
#include "ctrl-ports.h"
#include "editor-shell-win32.h"
#include "exposure-results.h"
#include "item-sheets.h"
#include "ports.h"
#include "sim-file.h"
#include "wind-pressures.h"

namespace {

int ask(int kind, const char *text) { return kind == ASK_YES_NO_CANCEL ? AskYesNoCancel(text) : AskYesNo(text); }

void beep(void) { MessageBeep(MB_OK); }

/* The open dialog starts at name and gives back its path (2 when an existing file was
 * chosen); the save dialog starts empty (Save As: at name) and gives FILE_CHOSEN when a
 * name was chosen. */
int chooseFile(int kind, void *owner, char *name, int size, const char *type) {
  HWND w = static_cast<HWND>(owner);
  char title[MAX_PATH] = "";
  if (kind == CHOOSE_SAVE || kind == CHOOSE_SAVE_AS) {
    if (kind == CHOOSE_SAVE) name[0] = 0;
    return SaveFileDialog(w, name, size, title, type) ? FILE_CHOSEN : 0;
  }
  if (kind == CHOOSE_OPEN_FROM_PAGE) w = GetParent(w);
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%s", name);
  const int r = OpenFileDialog(w, path, title, type);
  if (r == FILE_CHOSEN) snprintf(name, (size_t)size, "%s", path);
  return r;
}

void statusText(int part, const char *text) { fSetStatusText(text, part); }

/* The model dialogs' runner: each dialog id to the module that owns it. */
int itemDialog(int id, void *owner, void *param) {
  int result;
  if (RunCtrlNodeDialog(id, owner, param, &result) || RunCseDialog(id, owner, param, &result)) return result;
  return RunItemDialog(id, owner, param);
}

}  // namespace

void InstallShellPorts(void) {
  Prompts p;
  p.ask = ask;
  p.beep = beep;
  p.chooseFile = chooseFile;
  p.deletionOptions = RunDeletionOptionsDialog;
  prompts = p;

  StatusPort status;
  status.text = statusText;
  status.progress = ShowReadProgress;
  statusPort = status;

  WindowEvents events;
  events.cellsLoaded = RedrawNavigatorCells;
  events.cellMarked = RedrawMarkedCell;
  events.findReinit = ReinitFindDialog;
  events.findFillNames = RefillFindDialogNames;
  events.weatherSheet = OpenWeatherSheet;
  events.importBalanceResults = ImportBalanceResultsToSketch;
  events.shaftReport = OpenShaftReportDialog;
  events.checkProblems = CheckDialogShow;
  events.checkRerun = CheckDialogEnableRerun;
  windowEvents = events;

  ItemSheets sheets;
  sheets.zone = RunZoneSheet;
  sheets.path = RunPathSheet;
  sheets.ahs = RunAhsSheet;
  sheets.sourceSink = RunSourceSinkSheet;
  sheets.supplyReturn = RunSupplyReturnSheet;
  sheets.ductSegment = RunDuctSegmentSheet;
  sheets.exposure = RunExposureSheet;
  sheets.junctionPages = RunJunctionPages;
  sheets.filterDialog = RunFilterSheet;
  sheets.itemDialog = itemDialog;
  sheets.dialogItem = ControlOfDialog;
  itemSheets = sheets;

  CtrlPort ctrl;
  ctrl.chooser = OpenCtrlKindChooser;
  ctrl.dataDialog = RunControlNodeDialog;
  ctrl.phantomDialog = ChoosePhantomNode;
  ctrl.superNodeDialog = OpenSuperNodeDialog;
  ctrlPort = ctrl;

  ResultViewer viewer = SimFileViewer();
  viewer.openEbwFile = OpenEbwFile;
  viewer.refreshDisplay = RefreshResultsDisplay;
  resultViewer = viewer;

  fieldOps = EditFieldOps;
  listOps = ControlListOps;
  sketchPort = SketchPadPort();
  runUi = RunWindowPort();
  managerPort = LibraryManagerPort();
  superPadPort = SuperPadWindowPort();
  windService = WindPressureService();
  afeDialogPorts = AfeModelDialogs();
  ductPorts = DuctElementDialogs();
  balanceListPort = BalanceFindReplaceList();
  ConverterWait = ConverterWaitBox();
  CheckSketchOps check;
  check.showProblem = ShowCheckProblem;
  CheckSketch = check;
  chartShow = ChartWindowPort();
}
