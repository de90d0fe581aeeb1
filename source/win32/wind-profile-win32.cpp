// wind-profile-win32: dialog 203 on Windows.
#include "wind-profile-win32.h"

#include "editor-shell-win32.h"
#include "wind-profile.h"

namespace {

// True for an angle or coefficient edit of any of the WPF_ROWS rows. The dialog procedure uses it
// to pick the fields that are read when they lose the focus.
bool rowEdit(int id) {
  for (int r = 0; r < WPF_ROWS; r++)
    if (id == WpfAngleIds[r] || id == WpfCoefIds[r]) return true;
  return false;
}

}  // namespace

INT_PTR CALLBACK WindProfileDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG:
    fCenterDialog(d, GetParent(d));
    SendDlgItemMessageA(d, IDC_WPF_NAME, EM_LIMITTEXT, 15, 0);
    SendDlgItemMessageA(d, IDC_WPF_DESC, EM_LIMITTEXT, 70, 0);
    for (int r = 0; r < WPF_ROWS; r++) {
      SendDlgItemMessageA(d, WpfAngleIds[r], EM_LIMITTEXT, 9, 0);
      SendDlgItemMessageA(d, WpfCoefIds[r], EM_LIMITTEXT, 9, 0);
    }
    WindProfileDlgOpen(d, reinterpret_cast<WindProfileEdit *>(lp));
    return TRUE;
  case WM_COMMAND: {
    const int id = LOWORD(wp), code = HIWORD(wp);
    if (code == EN_KILLFOCUS) {
      // The name is left out here: leaving it triggers no call, and it gets the focus back when
      // WindProfileDlgOk refuses.
      if (rowEdit(id) || id == IDC_WPF_DESC) WindProfileDlgField(d, id);
      return TRUE;
    }
    if (id == IDC_WPF_FIT1 || id == IDC_WPF_FIT2 || id == IDC_WPF_FIT3 || id == IDC_WPF_SHOW_ALL ||
        id == IDC_WPF_REDRAW) {
      if (code == BN_CLICKED) {
        SetFocus(GetDlgItem(d, id));  // a row being edited is read first
        WindProfileDlgCommand(d, id);
      }
    } else if (id == IDOK) {
      // Moving the focus to the dialog makes the edit being typed in send EN_KILLFOCUS at once, so
      // its value is stored before WindProfileDlgOk runs. The dialog ends with 1 for OK and 2 for
      // Cancel.
      SetFocus(d);
      if (WindProfileDlgOk(d)) EndDialog(d, 1);
      else SetFocus(GetDlgItem(d, IDC_WPF_NAME));
    } else if (id == IDCANCEL) {
      EndDialog(d, 2);
    }
    return TRUE;
  }
  case WM_HELP: EditorHelpContext(d, HELP_TOPIC_WIND_PROFILE); return TRUE;
  }
  return FALSE;
}
