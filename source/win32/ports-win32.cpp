// ports (Win32): the shell's questions, beep, file choosers and status texts, and the one
// install of every port (see ports-win32.h).
#include "ports-win32.h"

#include <windows.h>

#include "ctrl-ports.h"
#include "editor-shell-win32.h"
#include "ports.h"

namespace {

int ask(int kind, const char *text) { return kind == ASK_YES_NO_CANCEL ? AskYesNoCancel(text) : AskYesNo(text); }

void beep(void) { MessageBeep(MB_OK); }

/* The open dialog starts at name and gives back its path (2 when an existing file was
 * chosen); the save dialog starts empty and gives nonzero when a name was chosen. */
int chooseFile(int kind, void *owner, char *name, int size, const char *type) {
  HWND w = static_cast<HWND>(owner);
  char title[MAX_PATH] = "";
  if (kind == CHOOSE_SAVE) {
    name[0] = 0;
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

}  // namespace

void InstallShellPorts(void) {
  prompts.ask = ask;
  prompts.beep = beep;
  prompts.chooseFile = chooseFile;
  prompts.deletionOptions = RunDeletionOptionsDialog;
  statusPort.text = statusText;
  statusPort.progress = ShowReadProgress;
  windowEvents.cellsLoaded = RedrawNavigatorCells;
  windowEvents.checkProblems = CheckDialogShow;
  windowEvents.checkRerun = CheckDialogEnableRerun;
  windowEvents.cellMarked = RedrawMarkedCell;
  windowEvents.findReinit = ReinitFindDialog;
  windowEvents.findFillNames = RefillFindDialogNames;
  windowEvents.weatherSheet = OpenWeatherSheet;
  windowEvents.importBalanceResults = ImportBalanceResultsToSketch;
  windowEvents.shaftReport = OpenShaftReportDialog;
  ctrlPort.chooser = OpenCtrlKindChooser;
  ctrlPort.superNodeDialog = OpenSuperNodeDialog;
}
