// item-dialogs-win32: the model dialogs on Windows (160, 161, 288, 142, 144, 205): each
// procedure turns its messages into the calls of the portable rules, runs them modally for
// the launchers, and the Data menu's Contaminants command.
#include <windows.h>

#include "display-modes.h"
#include "editor-dialogs.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "filter-elements-win32.h"
#include "item-callbacks.h"
#include "item-dialogs.h"
#include "item-sheets.h"
#include "library-manager.h"
#include "occupancy-dialog.h"
#include "reaction-dialog.h"
#include "schedule-dialogs.h"
#include "species-dialogs.h"
#include "wind-profile.h"
#include "wind-profile-win32.h"
#include "ports-win32.h"

namespace {

// EM_LIMITTEXT limits what the user types or pastes; text set by the program is not shortened.
void limitText(HWND d, int id, int chars) { SendDlgItemMessageA(d, id, EM_LIMITTEXT, (WPARAM)chars, 0); }

/* Moves the focus off the field being edited, so that its reader runs first. */
void takeFocus(HWND d, int to) { SetFocus(to ? GetDlgItem(d, to) : d); }

// One font holder per kind of dialog, not per window: attached in WM_INITDIALOG and released in
// WM_DESTROY, so each of these two dialogs should be open only once at a time.
ListFont occupancyFont, reactionFont;

// Turns a time field's control id into its position, counting from 1: the hour field gives 1 and
// the id after it 2. The ids must be consecutive.
int timePart(int id, int hourId) { return id - hourId + 1; }

// Edits the DayScheduleEdit passed as the dialog's parameter. Fields are read as they lose the
// focus, the other controls act at once, and the dialog ends with 1 when accepted or 0 when
// cancelled.
INT_PTR CALLBACK DayScheduleDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG:
    fCenterDialog(d, GetParent(d));
    limitText(d, IDC_DAY_NAME, 15);
    limitText(d, IDC_DAY_DESC, 70);
    for (int id = IDC_DAY_HOUR; id <= IDC_DAY_SECOND; id++) limitText(d, id, 2);
    DayDlgOpen(d, reinterpret_cast<DayScheduleEdit *>(lp));
    // Comes after DayDlgOpen, so that the shape asked for is that of the schedule just opened.
    CheckRadioButton(d, IDC_DAY_RECT, IDC_DAY_TRAP, DayDlgTrapezoidal() ? IDC_DAY_TRAP : IDC_DAY_RECT);
    return TRUE;
  case WM_COMMAND: {
    int id = LOWORD(wp), code = HIWORD(wp);
    // Dealt with before the chain below, whose button branches test only the id and not the
    // notification code.
    if (code == EN_KILLFOCUS) {
      if (id >= IDC_DAY_HOUR && id <= IDC_DAY_SECOND) DayDlgTimeLeft(d, timePart(id, IDC_DAY_HOUR));
      else if (id == IDC_DAY_VALUE) DayDlgValueLeft(d);
      else if (id == IDC_DAY_DESC) DayDlgDescLeft(d);
      return TRUE;
    }
    if (id == IDC_DAY_LIST && code == LBN_SELCHANGE) DayDlgSelect(d);
    else if (id == IDC_DAY_UNITS && code == CBN_SELCHANGE) DayDlgUnits(d);
    else if (id == IDC_DAY_RECT || id == IDC_DAY_TRAP) DayDlgShape(d, id == IDC_DAY_TRAP);
    else if (id == IDC_DAY_INSERT) {
      // Enter comes here with the focus still in a field: read it first.
      takeFocus(d, IDC_DAY_INSERT);
      DayDlgInsert(d);
      // Puts the user back in the hour field with its text selected, so the next point can be
      // typed straight over it.
      SetFocus(GetDlgItem(d, IDC_DAY_HOUR));
      SendDlgItemMessageA(d, IDC_DAY_HOUR, EM_SETSEL, 0, -1);
    } else if (id == IDC_DAY_DELETE) DayDlgDelete(d);
    else if (id == IDC_DAY_GRAPH) DayDlgGraph(d);
    else if (id == IDOK) {
      // Enter can press OK while a field still has the focus. SetFocus delivers the field's
      // EN_KILLFOCUS before it returns, so the last value typed has been read when DayDlgOk runs.
      takeFocus(d, 0);
      // If DayDlgOk refuses, the dialog stays open for the user to go on editing.
      if (DayDlgOk(d)) EndDialog(d, 1);
    } else if (id == IDCANCEL) EndDialog(d, 0);
    return TRUE;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_DAY_SCHEDULE); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK WeekScheduleDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: {
    fCenterDialog(d, GetParent(d));
    limitText(d, IDC_WEEK_NAME, 15);
    limitText(d, IDC_WEEK_DESC, 70);
    // With a count of 1 the stops repeat at this spacing: 50, 100 and so on. The unit is a quarter
    // of the average character width, so 50 is about 12 characters.
    int tab = 50;
    SendDlgItemMessageA(d, IDC_WEEK_DAYS, LB_SETTABSTOPS, 1, (LPARAM)&tab);
    WeekDlgOpen(d, reinterpret_cast<WeekSchedule *>(lp));
    return TRUE;
  }
  case WM_COMMAND: {
    int id = LOWORD(wp), code = HIWORD(wp);
    if (id == IDC_WEEK_DESC) {
      if (code == EN_KILLFOCUS) WeekDlgDescLeft(d);
    } else if (id == IDC_WEEK_DAYS) {
      if (code == LBN_SELCHANGE) WeekDlgDaysChanged(d);
    } else if (id == IDC_WEEK_AVAILABLE) {
      if (code == LBN_SELCHANGE) WeekDlgAvailableChanged(d);
      // A double click first sends LBN_SELCHANGE for the row, so the clicked day is already the
      // selected one when it is opened for editing.
      if (code == LBN_DBLCLK) WeekDlgEditDay(d);
    } else if (id == IDC_WEEK_UNITS) {
      if (code == CBN_SELCHANGE) WeekDlgUnits(d);
    } else if (id == IDC_WEEK_REPLACE) WeekDlgReplace(d);
    else if (id == IDC_WEEK_EDIT_DAY) WeekDlgEditDay(d);
    else if (id == IDC_WEEK_NEW_DAY) WeekDlgNewDay(d);
    else if (id == IDC_WEEK_LIBRARY) WeekDlgLibrary(d);
    else if (id == IDC_WEEK_GRAPH) WeekDlgGraph(d);
    else if (id == IDOK) {
      // Lets the description field's reader run before the schedule is checked, as in the day
      // dialog.
      takeFocus(d, 0);
      if (WeekDlgOk(d)) EndDialog(d, 1);
    } else if (id == IDCANCEL) EndDialog(d, 0);
    return TRUE;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_WEEK_SCHEDULE); return TRUE;
  }
  return FALSE;
}

// Works like the day schedule dialog, with place fields and zone and level lists added. Its list
// also uses a font of its own, which has to be released when the window goes.
INT_PTR CALLBACK OccupancyScheduleDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG:
    fCenterDialog(d, GetParent(d));
    occupancyFont.attach(d, IDC_OCC_LIST);
    limitText(d, IDC_OCC_NAME, 15);
    limitText(d, IDC_OCC_DESC, 70);
    for (int id = IDC_OCC_HOUR; id <= IDC_OCC_SECOND; id++) limitText(d, id, 2);
    OccDlgOpen(d, reinterpret_cast<OccupancyEdit *>(lp));
    return TRUE;
  case WM_COMMAND: {
    int id = LOWORD(wp), code = HIWORD(wp);
    if (code == EN_KILLFOCUS) {
      if (id >= IDC_OCC_HOUR && id <= IDC_OCC_SECOND) OccDlgTimeLeft(d, timePart(id, IDC_OCC_HOUR));
      else if (id == IDC_OCC_X || id == IDC_OCC_Y || id == IDC_OCC_Z) OccDlgPlaceLeft(d, id);
      else if (id == IDC_OCC_DESC) OccDlgDescLeft(d);
      return TRUE;
    }
    if (code == LBN_SELCHANGE && id == IDC_OCC_LIST) ShowOccupancyPoint(d);
    else if (code == CBN_SELCHANGE && id == IDC_OCC_ZONE) OccDlgZoneChanged(d);
    else if (code == CBN_SELCHANGE && id == IDC_OCC_LEVEL) OccDlgLevelChanged(d);
    else if (code == CBN_SELCHANGE && id == IDC_OCC_UNITS) OccDlgUnits(d);
    else if (id == IDC_OCC_INSERT) {
      // Enter may trigger Insert from within a time or place field; moving the focus makes that
      // field's reader run before the point is inserted.
      takeFocus(d, IDC_OCC_INSERT);
      OccDlgInsert(d);
    } else if (id == IDC_OCC_DELETE) OccDlgDelete(d);
    else if (id == IDOK) {
      takeFocus(d, 0);
      if (OccDlgOk(d)) EndDialog(d, 1);
    } else if (id == IDCANCEL) EndDialog(d, 0);
    return TRUE;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_OCCUPANCY); return TRUE;
  case WM_DESTROY: occupancyFont.release(); return FALSE;
  }
  return FALSE;
}

// Takes no parameter and has no way to discard: OK and Cancel both ask SpeciesDlgClose and, if it
// agrees, end with IDOK.
INT_PTR CALLBACK ProjectSpeciesDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
  case WM_INITDIALOG:
    fCenterDialog(d, GetParent(d));
    SpeciesDlgOpen(d);
    return TRUE;
  case WM_COMMAND: {
    int id = LOWORD(wp), code = HIWORD(wp);
    if (id == IDC_SPC_LIST || id == IDC_SPC_CTM_LIST) {
      if (code == LBN_SELCHANGE) SpeciesDlgSelection(d, id);
      // A double click in this list acts as the Edit button; the other list has no such shortcut.
      if (code == LBN_DBLCLK && id == IDC_SPC_LIST) SpeciesDlgCommand(d, IDC_SPC_EDIT);
    } else if (id == IDOK || id == IDCANCEL) {
      if (SpeciesDlgClose(d)) EndDialog(d, IDOK);
    } else if (code == BN_CLICKED) {
      SpeciesDlgCommand(d, id);
    }
    return TRUE;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_PROJECT_SPECIES); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK SpeciesPropertiesDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG:
    fCenterDialog(d, GetParent(d));
    limitText(d, IDC_SP_NAME, 15);
    limitText(d, IDC_SP_DESC, 70);
    SpeciesPropsOpen(d, reinterpret_cast<SpeciesEdit *>(lp));
    // The ticks are set after SpeciesPropsOpen because they show the state it loaded. Later clicks
    // go to SpeciesPropsToggle with the control's id.
    for (int id : {IDC_SP_NONTRACE, IDC_SP_USE}) CheckDlgButton(d, id, SpeciesPropsChecked(id) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  case WM_COMMAND: {
    int id = LOWORD(wp), code = HIWORD(wp);
    if (code == EN_KILLFOCUS) SpeciesPropsFieldLeft(d, id);
    else if (code == CBN_SELCHANGE) SpeciesPropsUnits(d, id);
    else if (id == IDC_SP_NONTRACE || id == IDC_SP_USE) SpeciesPropsToggle(d, id);
    else if (id == IDOK) {
      takeFocus(d, 0);
      // SpeciesPropsOk may refuse and name the field at fault here, which then gets the focus. If
      // it stays 0, the focus is left on the dialog.
      int focus = 0;
      if (SpeciesPropsOk(d, &focus)) EndDialog(d, IDOK);
      else if (focus) SetFocus(GetDlgItem(d, focus));
    } else if (id == IDCANCEL) EndDialog(d, IDCANCEL);
    return TRUE;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_SPECIES); return TRUE;
  }
  return FALSE;
}

// Edits the ReactionEdit passed as the parameter. It ends with 1 when accepted and 2 when
// cancelled, so a caller must not take any nonzero result as acceptance.
INT_PTR CALLBACK KineticReactionDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG:
    fCenterDialog(d, GetParent(d));
    reactionFont.attach(d, IDC_KNR_LIST);
    limitText(d, IDC_KNR_NAME, 15);
    limitText(d, IDC_KNR_DESC, 70);
    ReactionDlgOpen(d, reinterpret_cast<ReactionEdit *>(lp));
    return TRUE;
  case WM_COMMAND: {
    int id = LOWORD(wp), code = HIWORD(wp);
    if (id == IDC_KNR_DESC && code == EN_KILLFOCUS) ReactionDlgDescLeft(d);
    else if (id == IDC_KNR_LIST && code == LBN_SELCHANGE) ReactionDlgSelect(d);
    else if (id == IDC_KNR_ADD || id == IDC_KNR_REPLACE || id == IDC_KNR_DELETE) ReactionDlgCommand(d, id);
    else if (id == IDOK) {
      takeFocus(d, 0);
      if (ReactionDlgOk(d)) EndDialog(d, 1);
    } else if (id == IDCANCEL) EndDialog(d, 2);
    return TRUE;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_REACTIONS); return TRUE;
  case WM_DESTROY: reactionFont.release(); return FALSE;
  }
  return FALSE;
}

// Runs the dialog with this id until it closes and returns its end value. The meaning differs by
// dialog: cancelling gives 0 for the schedules but 2 for a species or a reaction.
int runDialog(int id, void *owner, void *param) {
  DLGPROC proc = nullptr;
  switch (id) {
  case DLG_DAY_SCHEDULE: proc = DayScheduleDlgProc; break;
  case DLG_WEEK_SCHEDULE: proc = WeekScheduleDlgProc; break;
  case DLG_OCCUPANCY: proc = OccupancyScheduleDlgProc; break;
  case DLG_PROJECT_SPECIES: proc = ProjectSpeciesDlgProc; break;
  case DLG_SPECIES: proc = SpeciesPropertiesDlgProc; break;
  case DLG_REACTIONS: proc = KineticReactionDlgProc; break;
  case DLG_WIND_PROFILE: proc = WindProfileDlgProc; break;
  // The library manager has its own launcher and takes no parameter, so it returns without
  // reaching the common call below.
  case DLG_LIBRARY_MANAGER: return (int)RunLibraryManager(static_cast<HWND>(owner));
  case DLG_COLOR_PICKER: proc = ColorPickerDlgProc; break;
  default:
    // Other ids are offered to the filter dialogs. r is used only when RunFilterDialog reports
    // that it took the id; an id nobody knows gives 0.
    if (int r; RunFilterDialog(id, owner, param, &r)) return r;
    return 0;
  }
  // param arrives as the lParam of WM_INITDIALOG, where the procedure casts it unchecked to its
  // own type. Id and pointer must match: DLG_WEEK_SCHEDULE, for example, needs a WeekSchedule.
  return (int)EditorDialogBox(id, static_cast<HWND>(owner), proc, (LPARAM)param);
}

/* Data > Contaminants: dialog 142; a changed contaminant array closes the Results Display
 * while the sketchpad shows results, and leaves results mode when the results no longer
 * match the contaminants. */
int cmdContaminants(void *window, int, int) {
  HideFloatingStatus();
  // The inner call runs the whole contaminants command first; its result then tells
  // ResultsAfterSpeciesChange what to do. The floating status stays hidden until both are done.
  ResultsAfterSpeciesChange(RunContaminantsCommand(window));
  ShowFloatingStatus();
  SetProjectTitle(EditorWindows.main);
  return 0;
}

}  // namespace

int RunItemDialog(int id, void *owner, void *param) { return runDialog(id, owner, param); }

void InstallItemDialogs(HWND) {
  InstallItemCallbacks();
  SetCommandService(4017, cmdContaminants);
}
