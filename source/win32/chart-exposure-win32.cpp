// chart-exposure-win32: dialog 222 "Chart Control:  Transient Exposure Results" and its chart
// window on Windows: the dialog procedure turns messages into chart-exposure's rules, "Plot
// Data" opens or reloads the family's window "wndclsExposGraph", whose loader reads the
// SIM file (LoadExposChartData) and makes the window's chart of it (SetExposChart). Command
// 4060 (Simulation menu, and the occupant popup's 4196) opens the dialog.
#include <windows.h>
#include <commctrl.h>

#include "chart-window-win32.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "chart-exposure.h"
#include "exposure-results.h"
#include "prj-read.h"
#include "sim-file.h"
#include "sim-results.h"

namespace {

const char *const ExposClass = "wndclsExposGraph";
const char *const ExposTitle = "Transient Exposure Results";

/* The window's loader: the chart keeps what it showed when the load stops. */
void loadChart(Chart *charts, int count) {
  if (count < 1) return;
  CtmChartData d;
  if (LoadExposChartData(&d) == 0) SetExposChart(charts[0], d);
}

void setSpin(HWND d) { SendDlgItemMessageA(d, IDC_EXP_SPIN, UDM_SETPOS32, 0, (LPARAM)ExposChart.occupant); }

void plot(HWND d) {
  SetFocus(d);  // a field being typed in is read first
  if (ExposChart.occupants) OpenChartWindow(ExposClass, d, ExposTitle);
  EnableWindow(GetDlgItem(d, IDC_EXP_PRINT), ChartWindowOf(ExposClass) ? TRUE : FALSE);
}

INT_PTR CALLBACK ExposChartDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, GetParent(d));
      SendDlgItemMessageA(d, IDC_EXP_DESC, EM_SETREADONLY, TRUE, 0);
      SendDlgItemMessageA(d, IDC_EXP_COMMENT, EM_LIMITTEXT, EXPOS_COMMENT_CHARS, 0);
      ExposChartOpen(d, ExposChartCursorOccupant());
      SendDlgItemMessageA(d, IDC_EXP_SPIN, UDM_SETRANGE32, 1, ExposChart.count > 0 ? ExposChart.count : 1);
      setSpin(d);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
      if (h->idFrom != IDC_EXP_SPIN || h->code != (UINT)UDN_DELTAPOS) break;
      ExposChartStep(d, reinterpret_cast<const NMUPDOWN *>(lp)->iDelta);
      setSpin(d);
      SetWindowLongPtrA(d, DWLP_MSGRESULT, TRUE);  // the position is ours, not the control's
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (id == IDOK) {
        plot(d);
      } else if (id == IDCANCEL) {
        ExposChartDone();
        EndDialog(d, IDCANCEL);   // the owned chart window closes with the dialog
      } else if (code == EN_KILLFOCUS) {
        ExposChartField(d, id);
        if (id == IDC_EXP_NUMBER) setSpin(d);
      } else if ((id == IDC_EXP_CTM || id == IDC_EXP_UNITS) && code == CBN_SELCHANGE) {
        ExposChartCommand(d, id);
      } else if ((id == IDC_EXP_ADD || id == IDC_EXP_REMOVE) && code == BN_CLICKED) {
        ExposChartCommand(d, id);
      }
      return TRUE;
    }
    case WM_HELP:
      EditorHelpContext(d, HELP_TOPIC_EXPOS_CHART);
      return TRUE;
  }
  return FALSE;
}

int cmdExposChart(void *window, int, int) {
  if (!SimFileIsOpen() || PxLst.count < 1 || nctm < 1) return 0;
  EditorDialogBox(DLG_EXPOS_CHART, (HWND)window, ExposChartDlgProc, 0);
  return 1;
}

}  // namespace

void InstallExposureChart(void) {
  SetCommandService(4060, cmdExposChart);
  SetChartWindowLoader(ExposClass, loadChart, nullptr);
}
