// filter-dialog-win32: the procedure of dialog 262 "Filter Properties" (it forwards to the
// rules of filter-dialog) and the launchers' runner.
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "filter-dialog.h"
#include "item-sheets.h"
#include "ports-win32.h"

namespace {
// Runs the filter properties dialog modally and hands its messages to the filter rules. The
// caller's state pointer arrives with WM_INITDIALOG and is kept in DWLP_USER, where later messages
// find it. This font serves the loadings list from WM_INITDIALOG until WM_DESTROY. The dialog ends
// with 1 for OK and 2 for Cancel, and RunFilterSheet returns that value.
ListFont loadingsFont;

INT_PTR CALLBACK FilterPropsDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  FilterDialogState *s = reinterpret_cast<FilterDialogState *>(GetWindowLongPtrA(d, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      s = reinterpret_cast<FilterDialogState *>(lp);
      SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)s);
      fCenterDialog(d, GetParent(d));
      loadingsFont.attach(d, IDC_FLT_LOADINGS);
      FilterDlgOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      // Controls can send notifications while the dialog is still being created, before the state
      // is stored.
      if (!s) break;
      if (id == IDC_FLT_ELEMENT && code == CBN_SELCHANGE) FilterDlgElementChosen(d, s);
      else if (id == IDC_FLT_LOADINGS && code == LBN_SELCHANGE) FilterDlgRowChosen(d, s);
      else if (id == IDC_FLT_EDIT_ELEMENT || id == IDC_FLT_NEW_ELEMENT || id == IDC_FLT_LIBRARY) FilterDlgCommand(d, s, id);
      else if (id == IDOK) {
        // Takes the focus from the field being edited, so its last notification arrives before
        // FilterDlgOk; a zero answer keeps the dialog open.
        SetFocus(d);
        if (FilterDlgOk(d, s)) EndDialog(d, 1);
      } else if (id == IDCANCEL) EndDialog(d, 2);
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_FILTER); return TRUE;
    case WM_DESTROY: loadingsFont.release(); return FALSE;
  }
  return FALSE;
}

int runFilterDialog(void *owner, FilterDialogState *s) {
  return (int)EditorDialogBox(DLG_FILTER, static_cast<HWND>(owner), FilterPropsDlgProc, (LPARAM)s);
}
}  // namespace

int RunFilterSheet(void *owner, FilterDialogState *s) { return runFilterDialog(owner, s); }
