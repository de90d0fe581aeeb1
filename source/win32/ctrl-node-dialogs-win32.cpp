// ctrl-node-dialogs-win32: the control node dialogs (one procedure for every node dialog), the
// sensor dialogs 236, 237 and 282 and the values file dialogs 246 and 249 on Windows. Each
// procedure turns its notices into calls of the portable rules (ctrl-node-dialogs,
// ctrl-sensors, values-file); the installer adds these dialogs to the model dialog runner
// and the Data menu's two values file commands.
#include <windows.h>

#include "ctrl-node-dialogs.h"
#include "ctrl-sensors.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "item-dialogs.h"
#include "item-sheets.h"
#include "values-file.h"
#include "wutils.h"
#include "ports-win32.h"

namespace {

void limitText(HWND d, int id, int chars) { SendDlgItemMessageA(d, id, EM_LIMITTEXT, (WPARAM)chars, 0); }

// Looks at the window class rather than the id, so push buttons, check boxes and radio buttons all
// count. If the dialog has no control with this id, GetClassNameA fails, cls stays empty and the
// answer is false.
bool isButton(HWND d, int id) {
  char cls[16] = "";
  GetClassNameA(GetDlgItem(d, id), cls, sizeof cls);
  return lstrcmpiA(cls, "Button") == 0;
}

/* ---- the node dialogs ---- */

INT_PTR CALLBACK CtrlNodeDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: {
    fPlaceNearCursorCell(d);
    limitText(d, IDC_CN_NAME, 15);
    limitText(d, IDC_CN_DESC, 70);
    limitText(d, IDC_CN_HEADER, 31);
    limitText(d, IDC_CN_UNITS, 15);
    // Each hour id is the first of three consecutive control ids, so the inner loop reaches hour,
    // hour + 1 and hour + 2 and holds each to two characters. Renumbering one of these controls
    // breaks the run.
    for (int hour : {IDC_CN_RISE_HOUR, IDC_CN_FALL_HOUR, IDC_CN_SPAN_HOUR})
      for (int k = 0; k < 3; k++) limitText(d, hour + k, 2);
    // A refused open ends the dialog with 0, the same result as Cancel, so the caller sees no
    // edit.
    if (!CtrlDlgOpen(d, reinterpret_cast<CtrlNodeEdit *>(lp))) {
      EndDialog(d, 0);
      return TRUE;
    }
    if (const char *caption = CtrlDlgCaption()) SetWindowTextA(d, caption);
    return TRUE;
  }
  case WM_COMMAND: {
    const int id = LOWORD(wp), code = HIWORD(wp);
    if (id == IDOK) {
      // Enter presses OK without taking the focus from the field being typed in. Moving it to the
      // dialog sends that field's EN_KILLFOCUS at once, so CtrlDlgFieldLeft has taken the text in
      // before CtrlDlgOk runs.
      SetFocus(d);
      // A zero from CtrlDlgOk keeps the dialog open for another try.
      if (CtrlDlgOk(d)) EndDialog(d, 1);
    } else if (id == IDCANCEL) {
      EndDialog(d, 0);
    } else if (code == EN_KILLFOCUS) {
      CtrlDlgFieldLeft(d, id);
    } else if (code == CBN_SELCHANGE || (code == LBN_SELCHANGE && !isButton(d, id))) {
      CtrlDlgSelection(d, id);
    } else if (code == BN_CLICKED && isButton(d, id)) {
      // If an edit field still holds the focus, this makes it send EN_KILLFOCUS, and so reach
      // CtrlDlgFieldLeft, before the replace command runs.
      if (id == IDC_CN_REPLACE) SetFocus(GetDlgItem(d, IDC_CN_REPLACE));
      CtrlDlgCommand(d, id);
    }
    return TRUE;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_CTRL_NODE); return TRUE;
  }
  return FALSE;
}

/* ---- the sensors ---- */

INT_PTR CALLBACK SensorDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: {
    fPlaceNearCursorCell(d);
    limitText(d, IDC_SNS_DESC, 70);
    SensorEdit *e = reinterpret_cast<SensorEdit *>(lp);
    // One procedure serves both the zone and the path sensor templates. The flow control tells
    // them apart, so it must exist in the path template and not in the zone one.
    if (GetDlgItem(d, IDC_SNS_FLOW)) PathSensorOpen(d, e);
    else ZoneSensorOpen(d, e);
    return TRUE;
  }
  case WM_COMMAND: {
    const int id = LOWORD(wp), code = HIWORD(wp);
    if (id == IDOK) {
      // As in the node dialogs, this forces the pending EN_KILLFOCUS, so SensorFieldLeft runs
      // before SensorOk.
      SetFocus(d);
      if (SensorOk(d)) EndDialog(d, 1);
    } else if (id == IDCANCEL) {
      EndDialog(d, 0);
    } else if (code == EN_KILLFOCUS) {
      SensorFieldLeft(d, id);
    } else if (code == CBN_SELCHANGE) {
      if (id == IDC_SNS_SPECIES) SensorSpeciesChanged(d);
      if (id == IDC_SNS_LOCATION_UNITS) SensorUnitsChanged(d);
    } else if (code == BN_CLICKED) {
      SensorButton(d, id);
    }
    return TRUE;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_SENSOR); return TRUE;
  }
  return FALSE;
}

// Ends with three results: 0 for a zone, 1 for a path and 2 for Cancel. Unlike in the other
// dialogs here, 0 is a real choice, so a caller must test for 2 to detect Cancel.
INT_PTR CALLBACK TerminalSensorDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
  case WM_INITDIALOG:
    fPlaceNearCursorCell(d);
    CheckRadioButton(d, IDC_TSNS_ZONE_KIND, IDC_TSNS_PATH_KIND, IDC_TSNS_ZONE_KIND);
    return TRUE;
  case WM_COMMAND:
    if (LOWORD(wp) == IDOK) EndDialog(d, IsDlgButtonChecked(d, IDC_TSNS_PATH_KIND) == BST_CHECKED ? 1 : 0);
    else if (LOWORD(wp) == IDCANCEL) EndDialog(d, 2);
    return TRUE;
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_SENSOR); return TRUE;
  }
  return FALSE;
}

/* ---- the values files ---- */

INT_PTR CALLBACK ValuesFileDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG:
    fPlaceNearCursorCell(d);
    ValuesFileDlgOpen(d, reinterpret_cast<const char *>(lp));
    return TRUE;
  case WM_COMMAND:
    switch (LOWORD(wp)) {
    case IDC_VF_BROWSE: ValuesFileDlgBrowse(d); break;
    case IDC_VF_CLEAR: ValuesFileDlgClear(d); break;
    case IDOK:
      if (ValuesFileDlgOk(d)) EndDialog(d, IDOK);
      break;
    case IDCANCEL:
      // Runs before EndDialog, while the dialog's controls can still be reached.
      ValuesFileDlgCancel(d);
      EndDialog(d, 0);
      break;
    }
    return TRUE;
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_VALUES_FILE); return TRUE;
  }
  return FALSE;
}

}  // namespace

// Returns 1 when the id is one of these dialogs, with the outcome in *result, and 0 for other ids,
// leaving *result untouched. The caller must therefore check the return value before reading
// *result.
int RunCtrlNodeDialog(int id, void *owner, void *param, int *result) {
  DLGPROC proc = nullptr;
  switch (id) {
  case DLG_ZONE_SENSOR:
  case DLG_PATH_SENSOR: proc = SensorDlgProc; break;
  case DLG_TERMINAL_SENSOR: proc = TerminalSensorDlgProc; break;
  case DLG_CVF_FILE:
  case DLG_DVF_FILE: {
    // This pair leaves by its own path because its result is reduced to 1 for IDOK and 0 for
    // everything else, a failed dialog included. The owner is passed on as given, without falling
    // back to the main window.
    INT_PTR r = EditorDialogBox(id, static_cast<HWND>(owner), ValuesFileDlgProc, (LPARAM)param);
    *result = r == IDOK ? 1 : 0;
    return 1;
  }
  default:
    // The last test accepts every id from DLG_CTRL_GENERIC to DLG_CTRL_PI, so a dialog of another
    // sort must not be numbered inside that range.
    if (id == DLG_CTRL_PHANTOM || id == DLG_CTRL_MULTI || id == DLG_CTRL_CDVF || id == DLG_CTRL_SCHED_DELAY ||
        id == DLG_CTRL_EXP_DELAY || id == DLG_CTRL_RUN_AVG || id == DLG_CTRL_POLY ||
        (id >= DLG_CTRL_GENERIC && id <= DLG_CTRL_PI)) {
      proc = CtrlNodeDlgProc;
      break;
    }
    return 0;
  }
  *result = (int)EditorDialogBox(id, static_cast<HWND>(owner ? owner : EditorWindows.main), proc, (LPARAM)param);
  return 1;
}

namespace {

// Serves both commands and tells them apart by id: 4078 opens the DVF dialog, 4077 the CVF one.
// The title is set again whatever the dialog's outcome.
int cmdValuesFile(void *window, int id, int) {
  RunValuesFileDialog(window, id == 4078 ? "DVF" : "CVF");
  SetProjectTitle(EditorWindows.main);
  return 0;
}

}  // namespace

void InstallCtrlNodeDialogs(void) {
  SetCommandService(4077, cmdValuesFile);
  SetCommandService(4078, cmdValuesFile);
}
