// duct-dialogs-win32: the dialog procedures of the fan curve (189), fan performance (191),
// cubic spline data (279) and duct element chooser (164) dialogs, the pages of the sheet
// "Duct Airflow Element Properties" on the editor's property sheet frame, and the ports
// that hand them to fan-curve, spline-data and duct-elements. Every rule is portable; the
// procedures only forward their notices.
#include "afe-dialogs.h"
#include "afe-kinds.h"
#include "duct-elements.h"
#include "duct-shape.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "fan-curve.h"
#include "library-manager.h"
#include "spline-data.h"
#include "ports-win32.h"

namespace {

template <class T> T *stateOf(HWND d) { return reinterpret_cast<T *>(GetWindowLongPtrA(d, DWLP_USER)); }
template <class T> T *takeState(HWND d, LPARAM lp) {
  SetWindowLongPtrA(d, DWLP_USER, lp);
  return reinterpret_cast<T *>(lp);
}
int comboIndex(HWND d, int id) { return (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0); }
int listIndex(HWND d, int id) { return (int)SendDlgItemMessageA(d, id, LB_GETCURSEL, 0, 0); }

/* The fixed-pitch fonts of the point lists (one dialog of each at a time). */
ListFont fanListFont = {}, splineListFont = {};

/* ---- 189, 191 and 279: edit fields and units, and for 191 and 279 a point list and a chart ---- */

/* What a point dialog does with its notices. */
template <class S> struct PointDialog {
  int listId, help;
  ListFont *font;   // the list's, null without a list
  void (*open)(void *dialog, S *s);
  int (*ok)(void *dialog, S *s);
  void (*cancel)(S *s);   // null: nothing to put back
  int cancelResult;
  void (*fieldLeft)(void *dialog, S *s, int id);
  void (*unitChosen)(void *dialog, S *s, int comboId, int index);
  void (*listChosen)(void *dialog, S *s, int index);   // null without a list
  void (*command)(void *dialog, S *s, int id);
};

template <class S, const PointDialog<S> &P> INT_PTR CALLBACK PointDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  S *s = stateOf<S>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = takeState<S>(d, lp);
      fCenterDialog(d, GetParent(d));
      if (P.font) P.font->attach(d, P.listId);
      P.open(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!s) break;
      if (id == IDOK) {
        SetFocus(d);
        if (P.ok(d, s)) EndDialog(d, 1);
      } else if (id == IDCANCEL) {
        if (P.cancel) P.cancel(s);
        EndDialog(d, P.cancelResult);
      } else if (code == EN_KILLFOCUS) {
        P.fieldLeft(d, s, id);
      } else if (code == CBN_SELCHANGE) {
        P.unitChosen(d, s, id, comboIndex(d, id));
      } else if (P.listChosen && id == P.listId && code == LBN_SELCHANGE) {
        P.listChosen(d, s, listIndex(d, id));
      } else if (code == BN_CLICKED) {
        P.command(d, s, id);
      }
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, P.help); return TRUE;
    case WM_DESTROY:
      if (P.font) P.font->release();
      break;
  }
  return FALSE;
}

void limitNameAndDescription(HWND d) {
  SendDlgItemMessageA(d, IDC_AFE_NAME, EM_LIMITTEXT, NAMELEN - 1, 0);
  SendDlgItemMessageA(d, IDC_AFE_DESC, EM_LIMITTEXT, 70, 0);
}
/* 279's caption follows the kind. */
void openSpline(void *dialog, SplineDialogState *s) {
  SetWindowTextA(static_cast<HWND>(dialog), SplineFormOf(s->kind)->caption);
  limitNameAndDescription(static_cast<HWND>(dialog));
  SplineDataOpen(dialog, s);
}
void openFanCurve(void *dialog, FanDialogState *s) {
  limitNameAndDescription(static_cast<HWND>(dialog));
  FanCurveOpen(dialog, s);
}

const PointDialog<FanPointsState> fanPointsDialog = {
    IDC_FP_LIST,     HELP_FAN_POINTS,     &fanListFont,        FanPointsOpen,      FanPointsOk,     FanPointsCancel, 0,
    FanPointsFieldLeft, FanPointsUnitChosen, FanPointsListChosen, FanPointsCommand};
const PointDialog<FanDialogState> fanCurveDialog = {
    0,               HELP_FAN_CURVE,      nullptr,             openFanCurve,       FanCurveOk,      nullptr,         2,
    FanCurveFieldLeft, FanCurveUnitChosen, nullptr,           FanCurveClicked};
const PointDialog<SplineDialogState> splineDialog = {
    IDC_SP_LIST,     HELP_SPLINE,         &splineListFont,     openSpline,         SplineDataOk,    nullptr,         0,
    SplineFieldLeft, SplineUnitChosen,    SplineListChosen,    SplineCommand};

/* ---- 164 ---- */

INT_PTR CALLBACK DuctElementModelsDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, GetParent(d));
      CheckRadioButton(d, IDC_DCHOOSE_FIRST, IDC_DCHOOSE_LAST, DuctChooserOpen(reinterpret_cast<const FlowElement *>(lp)));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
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
  s.fan = fan;
  return (int)EditorDialogBox(DLG_FAN_POINTS, static_cast<HWND>(parent), PointDlgProc<FanPointsState, fanPointsDialog>, (LPARAM)&s);
}

int runDuctChooser(void *parent, const FlowElement *preselect) {
  return (int)EditorDialogBox(DLG_DUCT_CHOOSER, static_cast<HWND>(parent), DuctElementModelsDlgProc, (LPARAM)preselect);
}

}  // namespace

/* The fan curve and spline dialogs of the airflow model port (afe-dialogs-win32). */
int RunFanOrSplineDialog(void *parent, int dialogId, AfeDialogContext *ctx) {
  if (dialogId == DLG_FAN_CURVE) {
    FanDialogState s = {};
    s.ctx = *ctx;
    return (int)EditorDialogBox(dialogId, static_cast<HWND>(parent), PointDlgProc<FanDialogState, fanCurveDialog>, (LPARAM)&s);
  }
  SplineDialogState s = {};
  s.ctx = *ctx;
  s.kind = SplineDialogKind();
  return (int)EditorDialogBox(DLG_SPLINE, static_cast<HWND>(parent), PointDlgProc<SplineDialogState, splineDialog>, (LPARAM)&s);
}

int RunFanPoints(void *parent, FanData *fan) { return runFanPoints(parent, fan); }

int RunDuctElementSheet(void *parent, DuctSheet *sheet);

DuctPorts DuctElementDialogs(void) {
  DuctPorts p;
  p.chooser = runDuctChooser;
  p.sheet = RunDuctElementSheet;
  return p;
}

void InstallDuctDialogs(void) {
  LibraryItemDialogs[LIB_DUCT_ELEMENTS].NewItem = DuctNewItem;
  LibraryItemDialogs[LIB_DUCT_ELEMENTS].EditItem = DuctEditItem;
}
