// duct-dialogs-win32: the dialog procedures of the fan curve (189), fan performance (191),
// cubic spline data (279) and duct element chooser (164) dialogs, the pages of the sheet
// "Duct Airflow Element Properties" on the editor's property sheet frame, and the ports
// that hand them to fan-curve, spline-data and duct-elements. Every rule is portable; the
// procedures only forward their notices.
#include "afe-dialogs.h"
#include "afe-kinds.h"
#include "chart-view-win32.h"
#include "duct-elements.h"
#include "duct-shape.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "fan-curve.h"
#include "library-manager.h"
#include "spline-data.h"

namespace {

// Connects the fan curve, fan performance, spline and duct chooser dialogs to the portable code
// that holds their rules. A run function builds the dialog state on its stack and passes its
// address to a modal box; WM_INITDIALOG stores that address in DWLP_USER, and stateOf fetches it
// for each later message. The procedures forward notices and close only when the portable OK
// function accepts. The chooser needs no state, as it uses its parameter only while opening.
// InstallDuctDialogs puts the functions into the ports and library hooks, so it has to run before
// these are called.
template <class T> T *stateOf(HWND d) { return reinterpret_cast<T *>(GetWindowLongPtrA(d, DWLP_USER)); }
template <class T> T *takeState(HWND d, LPARAM lp) {
  SetWindowLongPtrA(d, DWLP_USER, lp);
  return reinterpret_cast<T *>(lp);
}
// Gives -1 (CB_ERR) when nothing is selected, and the callers pass that on unfiltered.
int comboIndex(HWND d, int id) { return (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0); }
int listIndex(HWND d, int id) { return (int)SendDlgItemMessageA(d, id, LB_GETCURSEL, 0, 0); }

/* The fixed-pitch fonts of the point lists (one dialog of each at a time). */
ListFont fanListFont = {}, splineListFont = {};

/* ---- 189 ---- */

INT_PTR CALLBACK FanCurveDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  FanDialogState *s = stateOf<FanDialogState>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = takeState<FanDialogState>(d, lp);
      fCenterDialog(d, GetParent(d));
      // The limit does not count the terminating null, so the longest name still fits a buffer of
      // NAMELEN bytes.
      SendDlgItemMessageA(d, IDC_AFE_NAME, EM_LIMITTEXT, NAMELEN - 1, 0);
      SendDlgItemMessageA(d, IDC_AFE_DESC, EM_LIMITTEXT, 70, 0);
      FanCurveOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      // Controls can send notices before WM_INITDIALOG has stored the state; the pointer is still
      // null then, and the message goes unhandled.
      if (!s) break;
      // OK and Cancel are tested before the notice codes because their clicks also arrive as
      // BN_CLICKED and would otherwise reach the general click handler.
      if (id == IDOK) {
        // Taking the focus makes an edit field send EN_KILLFOCUS at once, so a value still being
        // typed when Enter is pressed goes through FanCurveFieldLeft before FanCurveOk runs.
        SetFocus(d);
        // A refused OK leaves the dialog open with its state intact.
        if (FanCurveOk(d, s)) EndDialog(d, 1);
      } else if (id == IDCANCEL) {
        // Cancel is 2 here but 0 in the fan performance and spline dialogs, so a caller must not
        // test these results alike.
        EndDialog(d, 2);
      } else if (code == EN_KILLFOCUS) {
        FanCurveFieldLeft(d, s, id);
      } else if (code == CBN_SELCHANGE) {
        FanCurveUnitChosen(d, s, id, comboIndex(d, id));
      } else if (code == BN_CLICKED) {
        FanCurveClicked(d, s, id);
      }
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, HELP_FAN_CURVE); return TRUE;
  }
  return FALSE;
}

/* ---- 191 ---- */

INT_PTR CALLBACK FanPerformanceDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  FanPointsState *s = stateOf<FanPointsState>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = takeState<FanPointsState>(d, lp);
      fCenterDialog(d, GetParent(d));
      fanListFont.attach(d, IDC_FP_LIST);
      FanPointsOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!s) break;
      if (id == IDOK) {
        // As in the fan curve dialog, this sends the pending EN_KILLFOCUS, so the last field is
        // handled before FanPointsOk.
        SetFocus(d);
        if (FanPointsOk(d, s)) EndDialog(d, 1);
      } else if (id == IDCANCEL) {
        // Must come before the dialog ends, since the state lives in runFanPoints and is gone once
        // that returns.
        FanPointsCancel(s);
        EndDialog(d, 0);
      } else if (code == EN_KILLFOCUS) {
        FanPointsFieldLeft(d, s, id);
      } else if (code == CBN_SELCHANGE) {
        FanPointsUnitChosen(d, s, id, comboIndex(d, id));
      } else if (id == IDC_FP_LIST && code == LBN_SELCHANGE) {
        FanPointsListChosen(d, s, listIndex(d, id));
      } else if (code == BN_CLICKED) {
        FanPointsCommand(d, s, id);
      }
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, HELP_FAN_POINTS); return TRUE;
    // Released here and not under OK or Cancel, so the font is given back however the window is
    // closed.
    case WM_DESTROY: fanListFont.release(); break;
  }
  return FALSE;
}

/* ---- 279 ---- */

INT_PTR CALLBACK SplineDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  SplineDialogState *s = stateOf<SplineDialogState>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = takeState<SplineDialogState>(d, lp);
      fCenterDialog(d, GetParent(d));
      // The caption depends on the kind, which RunFanOrSplineDialog has to set before the box
      // opens.
      SetWindowTextA(d, SplineFormOf(s->kind)->caption);
      SendDlgItemMessageA(d, IDC_AFE_NAME, EM_LIMITTEXT, NAMELEN - 1, 0);
      SendDlgItemMessageA(d, IDC_AFE_DESC, EM_LIMITTEXT, 70, 0);
      splineListFont.attach(d, IDC_SP_LIST);
      SplineDataOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!s) break;
      if (id == IDOK) {
        SetFocus(d);
        if (SplineDataOk(d, s)) EndDialog(d, 1);
      } else if (id == IDCANCEL) {
        EndDialog(d, 0);
      } else if (code == EN_KILLFOCUS) {
        SplineFieldLeft(d, s, id);
      } else if (code == CBN_SELCHANGE) {
        SplineUnitChosen(d, s, id, comboIndex(d, id));
      } else if (id == IDC_SP_LIST && code == LBN_SELCHANGE) {
        SplineListChosen(d, s, listIndex(d, id));
      } else if (code == BN_CLICKED) {
        SplineCommand(d, s, id);
      }
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, HELP_SPLINE); return TRUE;
    case WM_DESTROY: splineListFont.release(); break;
  }
  return FALSE;
}

/* ---- 164 ---- */

INT_PTR CALLBACK DuctElementModelsDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, GetParent(d));
      // The parameter is the element to preselect, not a state; DuctChooserOpen turns it into the
      // id of the button to check.
      CheckRadioButton(d, IDC_DCHOOSE_FIRST, IDC_DCHOOSE_LAST, DuctChooserOpen(reinterpret_cast<const FlowElement *>(lp)));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // The dialog ends with what DuctChooserOk makes of the checked button; with none checked,
        // it stays open.
        for (int id = IDC_DCHOOSE_FIRST; id <= IDC_DCHOOSE_LAST; id++)
          if (IsDlgButtonChecked(d, id) == BST_CHECKED) EndDialog(d, DuctChooserOk(id));
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(d, 2);
        return TRUE;
      }
      break;
    case WM_HELP: EditorHelpContext(d, HELP_DUCT_CHOOSER); return TRUE;
  }
  return FALSE;
}

/* ---- ports ---- */

int runFanPoints(void *parent, FanData *fan) {
  FanPointsState s = {};
  // The dialog gets the caller's FanData by pointer, so what is written through it reaches the
  // caller without being copied back.
  s.fan = fan;
  return (int)EditorDialogBox(DLG_FAN_POINTS, static_cast<HWND>(parent), FanPerformanceDlgProc, (LPARAM)&s);
}

void showChart(void *dialog, int controlId, const Chart &chart) { ShowChart(static_cast<HWND>(dialog), controlId, chart); }

int runDuctChooser(void *parent, const FlowElement *preselect) {
  return (int)EditorDialogBox(DLG_DUCT_CHOOSER, static_cast<HWND>(parent), DuctElementModelsDlgProc, (LPARAM)preselect);
}

}  // namespace

/* The fan curve and spline dialogs of the airflow model port (afe-dialogs-win32). */
int RunFanOrSplineDialog(void *parent, int dialogId, AfeDialogContext *ctx) {
  // Any id other than DLG_FAN_CURVE opens the spline dialog.
  if (dialogId == DLG_FAN_CURVE) {
    FanDialogState s = {};
    // The state takes its own copy of the context: assigning its members leaves the caller's
    // structure alone, though pointers inside still lead to the same objects.
    s.ctx = *ctx;
    return (int)EditorDialogBox(dialogId, static_cast<HWND>(parent), FanCurveDlgProc, (LPARAM)&s);
  }
  SplineDialogState s = {};
  s.ctx = *ctx;
  s.kind = SplineDialogKind();
  return (int)EditorDialogBox(DLG_SPLINE, static_cast<HWND>(parent), SplineDataDlgProc, (LPARAM)&s);
}

int RunDuctElementSheet(void *parent, DuctSheet *sheet);

void InstallDuctDialogs(void) {
  afeDialogPorts.fanPoints = runFanPoints;
  afeDialogPorts.showChart = showChart;
  ductPorts.chooser = runDuctChooser;
  ductPorts.sheet = RunDuctElementSheet;
  LibraryItemDialogs[LIB_DUCT_ELEMENTS].NewItem = DuctNewItem;
  LibraryItemDialogs[LIB_DUCT_ELEMENTS].EditItem = DuctEditItem;
}
