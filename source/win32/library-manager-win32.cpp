// library-manager-win32: dialog 220 on Windows: the procedure turns its messages into the
// manager's calls (library-manager), the port does what the manager asks of the controls,
// and the Data menu's commands open it for their data type.
#include <windows.h>

#include "contaminants.h"
#include "display-modes.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "floating-status.h"
#include "library-data.h"
#include "library-manager.h"
#include "prj-read.h"
#include "ports-win32.h"

// The dialog procedure turns Windows messages into manager calls and passes the dialog's handle
// along as an untyped pointer. The port functions receive that pointer back and use it to read,
// fill and enable the controls. A Data menu command first sets the library type and only then runs
// the dialog, because the manager and the procedure work on whatever type is set.
// InstallLibraryManager ties the command ids to that path, and LibraryManagerPort hands out the
// port functions.
enum { HELP_TOPIC_LIBRARY = 112 };

static HWND dlg(void *d) { return static_cast<HWND>(d); }

static void portSetText(void *d, int id, const char *text) {
  // Id 0 stands for the dialog itself, so its text goes to the title bar.
  if (id == 0) SetWindowTextA(dlg(d), text);
  else SetDlgItemTextA(dlg(d), id, text);
}
static void portGetText(void *d, int id, char *buf, int size) { GetDlgItemTextA(dlg(d), id, buf, size); }
static void portEnable(void *d, int id, int on) {
  if (HWND c = GetDlgItem(dlg(d), id)) EnableWindow(c, on);
}
static void portResetList(void *d, int id) { SendDlgItemMessageA(dlg(d), id, LB_RESETCONTENT, 0, 0); }
static void portAddLine(void *d, int id, const char *text, int selected) {
  LRESULT at = SendDlgItemMessageA(dlg(d), id, LB_ADDSTRING, 0, (LPARAM)text);
  // The index comes from the list box, since a sorted list may place the new line anywhere. A
  // negative index means the line was not added, and there is nothing to select.
  if (selected && at >= 0) SendDlgItemMessageA(dlg(d), id, LB_SETSEL, TRUE, at);
}
static int portSelectedLines(void *d, int id, int *lines, int max) {
  LRESULT n = SendDlgItemMessageA(dlg(d), id, LB_GETSELITEMS, (WPARAM)max, (LPARAM)lines);
  // A list box without multiple selection answers with an error below zero, which callers see as
  // no lines.
  return n < 0 ? 0 : (int)n;
}
static int portDescriptionModified(void *d) {
  HWND e = GetDlgItem(dlg(d), IDC_LIB_DESC);
  int modified = (int)SendMessageA(e, EM_GETMODIFY, 0, 0);
  // Asking clears the mark, so each edit is reported once: a second call with no typing between
  // answers 0.
  SendMessageA(e, EM_SETMODIFY, FALSE, 0);
  return modified;
}
static INT_PTR CALLBACK LibraryManagerDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
  case WM_INITDIALOG:
    fCenterDialog(d, GetParent(d));
    // This limits what the user types, not text the program sets.
    SendDlgItemMessageA(d, IDC_LIB_DESC, EM_LIMITTEXT, LIB_DESC_EDIT, 0);
    ManagerOpen(d);
    return TRUE;
  case WM_COMMAND: {
    int id = LOWORD(wp), code = HIWORD(wp);
    if (id == IDC_LIB_LIST || id == IDC_PRJ_LIST) {
      if (code == LBN_SELCHANGE) ManagerSelectionChanged(d, id);
      // A double click edits, except a super element's or with Ctrl held.
      if (code == LBN_DBLCLK && LibraryCtx.type != LIB_SUPER_ELEMENTS && !(GetKeyState(VK_CONTROL) & 0x8000))
        ManagerCommand(d, id == IDC_PRJ_LIST ? IDC_PRJ_EDIT : IDC_LIB_EDIT);
      return TRUE;
    }
    if (id == IDC_LIB_DESC) {
      // Typing marks the library changed at once (Save enabled); leaving takes the text.
      if (code == EN_KILLFOCUS || code == EN_CHANGE) ManagerDescriptionLeft(d);
      return TRUE;
    }
    if (id == IDOK || id == IDCANCEL) {
      // OK and Cancel take the same way out. When ManagerClose answers 0 the dialog stays open.
      if (ManagerClose(d)) EndDialog(d, 0);
      return TRUE;
    }
    // The button ids must stay within this range; a button numbered outside it would do nothing.
    if (code == BN_CLICKED && id >= IDC_LIB_BROWSE && id <= IDC_PRJ_NEW) {
      ManagerCommand(d, id);
      return TRUE;
    }
    break;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_LIBRARY); return TRUE;
  }
  return FALSE;
}

INT_PTR RunLibraryManager(HWND owner) {
  return EditorDialogBox(DLG_LIBRARY_MANAGER, owner, LibraryManagerDlgProc, 0);
}

/* The Data menu: data type and value type of each command. */
struct DataCommand {
  // valueType tells apart commands that share a type: 4067 and 4068 both open the week schedules,
  // one with 1 and the other with 5.
  int id, type, valueType;
};
static const DataCommand DataCommands[] = {
    {4018, LIB_AIRFLOW_ELEMENTS, 0}, {4019, LIB_SOURCE_ELEMENTS, 0}, {4020, LIB_DUCT_ELEMENTS, 0},
    {4055, LIB_WIND_PROFILES, 0},    {4056, LIB_FILTER_ELEMENTS, 0}, {4057, LIB_REACTIONS, 0},
    {4058, LIB_OCCUPANCY_SCHEDULES, 0}, {4067, LIB_WEEK_SCHEDULES, 1}, {4068, LIB_WEEK_SCHEDULES, 5},
    {4069, LIB_DAY_SCHEDULES, 1},    {4070, LIB_DAY_SCHEDULES, 5},   {4073, LIB_SPECIES, 0}};

static int cmdDataManager(void *window, int id, int) {
  for (const DataCommand &c : DataCommands) {
    if (c.id != id) continue;
    // Temperature schedules preset the temperature unit of the project's unit system.
    int unit = c.valueType == 5 ? 2 + PrjRunControl.ud : 0;
    // With value type 5 and ud at 1, unit is 3. Commands with another value type pass 0.
    SetLibraryDataType(c.type, c.valueType, unit, nullptr);
    // EditorDialogBox hides the popup too, but the hiding is counted, so this outer pair keeps it
    // away until the results are settled.
    HideFloatingStatus();
    // The count is taken before the dialog runs, so that a difference afterwards shows the
    // contaminants were changed in it.
    const int32_t changes = ContaminantsChanges;
    RunLibraryManager(static_cast<HWND>(window));
    ResultsAfterSpeciesChange(changes != ContaminantsChanges);
    ShowFloatingStatus();
    SetProjectTitle(EditorWindows.main);
  }
  return 0;
}

ManagerPort LibraryManagerPort(void) {
  ManagerPort p;
  p.setText = portSetText;
  p.getText = portGetText;
  p.enable = portEnable;
  p.resetList = portResetList;
  p.addLine = portAddLine;
  p.selectedLines = portSelectedLines;
  p.descriptionModified = portDescriptionModified;
  return p;
}

void InstallLibraryManager(HWND) {
  // One handler serves every row and finds its row again by the id it is given.
  for (const DataCommand &c : DataCommands) SetCommandService(c.id, cmdDataManager);
}
