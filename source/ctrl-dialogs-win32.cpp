// ctrl-dialogs-win32: the control network's Win32 glue: the kind chooser 225 over its
// portable plan (ctrl-nodes), and the questions of the control layer's deletions.
#include <windows.h>

#include "ctrl-draw.h"
#include "ctrl-nodes.h"
#include "editor-shell-win32.h"
#include "sketch-grid.h"

namespace {

// Lets the user pick a control node kind in modal dialog 225. The portable layer reaches it
// through the CtrlChooserDialog hook, and chooser passes arrows on as the creation parameter.
// WM_INITDIALOG turns that value and the sketch cursor's cell into a plan of enabled buttons, and
// OK or Cancel ends with a button id or CTRL_CANCEL.
INT_PTR CALLBACK CtrlKindDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const int arrows = (int)lp;
      CtrlChooserPlan p = PlanCtrlChooser(arrows, OneStraightLinkAt(SketchView.cursorRow, SketchView.cursorCol), CtrlEditMode);
      for (int id = CTRL_BUTTON_FIRST; id <= CTRL_BUTTON_LAST; id++)
        EnableWindow(GetDlgItem(d, id), p.enabled[id - CTRL_BUTTON_FIRST]);
      CheckRadioButton(d, CTRL_BUTTON_FIRST, CTRL_BUTTON_LAST, p.checked);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // CTRL_CANCEL stays the answer unless a button is both checked and enabled, so OK on a
        // disabled choice ends like Cancel.
        int chosen = CTRL_CANCEL;
        for (int id = CTRL_BUTTON_FIRST; id <= CTRL_BUTTON_LAST; id++)
          if (IsDlgButtonChecked(d, id) == BST_CHECKED && IsWindowEnabled(GetDlgItem(d, id))) chosen = id;
        EndDialog(d, chosen);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(d, CTRL_CANCEL);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

int chooser(void *parent, int arrows) {
  return (int)EditorDialogBox(225, parent ? (HWND)parent : EditorWindows.main, CtrlKindDlgProc, (LPARAM)arrows);
}

}  // namespace

void InstallCtrlDialogs(void) {
  CtrlChooserDialog = chooser;
  CtrlAskYesNoCancel = AskYesNoCancel;
}
