// afe-dialogs-win32: the dialog procedures of the airflow element chooser (116), the model
// dialogs (one procedure for every row of the model table) and the super element (286).
// They forward the notices to the rules of afe-kinds, afe-dialogs and afe-super, and the
// installer hands the element operations to the Data and Library Manager.
#include "afe-dialogs.h"
#include "afe-kinds.h"
#include "afe-super.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "library-manager.h"
#include "ports-win32.h"

/* The fan curve and spline data dialogs, and the ports of the fan, spline and duct element
 * dialogs (duct-dialogs-win32). */
int RunFanOrSplineDialog(void *parent, int dialogId, AfeDialogContext *ctx);
void InstallDuctDialogs(void);

namespace {

enum { HELP_TOPIC_CHOOSER = 1113, HELP_TOPIC_SUPER = 1515 };

// Messages such as WM_SETFONT reach a dialog before WM_INITDIALOG has stored the pointer, so the
// result can be null and callers must test it.
template <class T> T *stateOf(HWND d) { return reinterpret_cast<T *>(GetWindowLongPtrA(d, DWLP_USER)); }

/* ---- the chooser ---- */

INT_PTR CALLBACK AfeModelsDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      fCenterDialog(d, GetParent(d));
      AfeChooserForm f;
      const NamedList *list = AfeSideList();
      AfeChooserOpen(&f, reinterpret_cast<const FlowElement *>(lp), AfeCursorOnWall(), !list || !list->first);
      // The radio ids run on from AFE_CHOOSER_FIRST in the order of f.enabled, so index k serves
      // both; an id without a control is skipped.
      for (int k = 0; k <= AFE_SUP_AFE; k++)
        if (HWND radio = GetDlgItem(d, AFE_CHOOSER_FIRST + k)) EnableWindow(radio, f.enabled[k]);
      CheckRadioButton(d, AFE_CHOOSER_FIRST, AFE_CHOOSER_SUPER, f.checked);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // Stays 0 when no button is checked, and OK then leaves the dialog open.
        int checked = 0;
        for (int id = AFE_CHOOSER_FIRST; id <= AFE_CHOOSER_SUPER; id++)
          if (IsDlgButtonChecked(d, id) == BST_CHECKED) checked = id;
        if (checked) EndDialog(d, AfeChooserOk(checked));
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(d, 2);
        return TRUE;
      }
      break;
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_CHOOSER); return TRUE;
  }
  return FALSE;
}

/* ---- the model dialogs ---- */

INT_PTR CALLBACK AfeModelDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  AfeDialogState *s = stateOf<AfeDialogState>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = reinterpret_cast<AfeDialogState *>(lp);
      // Stored before AfeDialogOpen, because setting controls can send WM_COMMAND straight back
      // into this procedure, which ignores commands while the state is null.
      SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)s);
      fCenterDialog(d, GetParent(d));
      SendDlgItemMessageA(d, IDC_AFE_NAME, EM_LIMITTEXT, NAMELEN - 1, 0);
      SendDlgItemMessageA(d, IDC_AFE_DESC, EM_LIMITTEXT, 70, 0);
      AfeDialogOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!s) break;
      if (id == IDOK) {
        SetFocus(d);   // the field being edited is read first
        // A zero result keeps the dialog open with its entries in place.
        if (AfeDialogOk(d, s)) EndDialog(d, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(d, 2);
        return TRUE;
      }
      // The notice code alone picks the handler, as the three values differ (BN_CLICKED is 0,
      // CBN_SELCHANGE 1, EN_KILLFOCUS 0x0200); the control id is passed on for the rules to sort
      // out.
      if (code == EN_KILLFOCUS) AfeDialogFieldLeft(d, s, id);
      else if (code == CBN_SELCHANGE) AfeDialogUnitChosen(d, s, id, (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0));
      else if (code == BN_CLICKED) AfeDialogClicked(d, s, id);
      return TRUE;
    }
    case WM_HELP:
      // The help topic depends on which model dialog is open, so it is looked up through the
      // state; without a state or a form the key is swallowed.
      if (const AfeFormRule *f = s ? AfeFormOf(s->dialog) : nullptr) EditorHelpContext(d, f->help);
      return TRUE;
  }
  return FALSE;
}

/* ---- the super element ---- */

INT_PTR CALLBACK SuperAfeDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  SuperDialogState *s = stateOf<SuperDialogState>(d);
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<SuperDialogState *>(lp);
      SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)s);
      fCenterDialog(d, GetParent(d));
      SendDlgItemMessageA(d, IDC_SUP_NAME, EM_LIMITTEXT, NAMELEN - 1, 0);
      SendDlgItemMessageA(d, IDC_SUP_DESC, EM_LIMITTEXT, 70, 0);
      if (const ListTabStop *t = FindListTabStops(DLG_SUPER_AFE, IDC_SUP_LIST))
        SendDlgItemMessageA(d, IDC_SUP_LIST, LB_SETTABSTOPS, (WPARAM)t->count, (LPARAM)t->stops);
      SuperOpen(d, s);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!s) break;
      // Controls are told apart by id before the code is tested, since CBN_SELCHANGE and
      // LBN_SELCHANGE are both 1 and would otherwise be confused.
      switch (id) {
        case IDOK:
          // Moving the focus sends EN_KILLFOCUS at once, so SuperFieldLeft handles an elevation or
          // description still being edited before SuperOk runs.
          SetFocus(d);
          if (SuperOk(d, s)) EndDialog(d, 1);
          return TRUE;
        case IDCANCEL: EndDialog(d, 2); return TRUE;
        case IDC_SUP_AVAILABLE:
          if (code == CBN_SELCHANGE) SuperAvailableChosen(d, s);
          return TRUE;
        case IDC_SUP_UNITS:
          if (code == CBN_SELCHANGE) SuperUnitChosen(d, s, (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0));
          return TRUE;
        case IDC_SUP_LIST:
          if (code == LBN_SELCHANGE) SuperLineChosen(d, s);
          return TRUE;
        case IDC_SUP_ELEVATION:
        case IDC_SUP_DESC:
          if (code == EN_KILLFOCUS) SuperFieldLeft(d, s, id);
          return TRUE;
        case IDC_SUP_ADD:
        case IDC_SUP_REPLACE:
        case IDC_SUP_DELETE:
        case IDC_SUP_EDIT:
        case IDC_SUP_NEW:
          if (code == BN_CLICKED) SuperCommand(d, s, id);
          return TRUE;
      }
      break;
    }
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_SUPER); return TRUE;
  }
  return FALSE;
}

/* ---- the ports ---- */

int runModel(void *parent, int dialogId, AfeDialogContext *ctx) {
  if (dialogId == 189 || dialogId == 279) return RunFanOrSplineDialog(parent, dialogId, ctx);
  AfeDialogState s = {};
  s.dialog = dialogId;
  s.ctx = *ctx;
  return (int)EditorDialogBox(dialogId, static_cast<HWND>(parent), AfeModelDlgProc, (LPARAM)&s);
}
// The element to preselect travels as the dialog's init parameter and is read once, at
// WM_INITDIALOG.
int runChooser(void *parent, const FlowElement *preselect) {
  return (int)EditorDialogBox(DLG_AFE_CHOOSER, static_cast<HWND>(parent), AfeModelsDlgProc, (LPARAM)preselect);
}
// As in runModel, the state and its copy of ctx last only as long as this call.
int runSuper(void *parent, AfeDialogContext *ctx) {
  SuperDialogState s = {};
  s.ctx = *ctx;
  return (int)EditorDialogBox(DLG_SUPER_AFE, static_cast<HWND>(parent), SuperAfeDlgProc, (LPARAM)&s);
}

}  // namespace

// Hands out the runners as plain function pointers, so code that opens a dialog through them needs
// no Windows types; the parent window passes as void * and is cast back to HWND here.
AfeDialogPorts AfeModelDialogs(void) {
  AfeDialogPorts p;
  p.modelDialog = runModel;
  p.chooser = runChooser;
  p.superDialog = runSuper;
  p.fanPoints = RunFanPoints;
  return p;
}

// Writes into the shared dialog table, so it has to run before the airflow element row is used.
// Calling it also installs the duct dialogs, which therefore need no separate call.
void InstallAfeDialogs(void) {
  LibraryItemDialogs[LIB_AIRFLOW_ELEMENTS].NewItem = AfeNewItem;
  LibraryItemDialogs[LIB_AIRFLOW_ELEMENTS].EditItem = AfeEditItem;
  InstallDuctDialogs();
}
