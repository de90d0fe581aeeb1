// chart-results-win32: the temperature and particle charts on Windows: commands 40005 (Simulation > Plot Temperature Results, and the zone popup's Plot
// Temperatures) and 40000 (Plot Particles Results, and Plot Particles), the procedures of
// dialogs 328 and 104. The rules and the data are chart-temp's and chart-particle's; this
// file only turns messages into calls (the charts reach their window through the chart
// port).
#include <windows.h>

#include "chart-contam.h"
#include "error-trap.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "chart-particle.h"
#include "show-message.h"
#include "chart-temp.h"

namespace {

enum { COMMENT_CHARS = 126 };

/* ---- dialog 328 ---- */

INT_PTR CALLBACK TempChartDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, GetParent(d));
      SendDlgItemMessageA(d, IDC_TC_COMMENT, EM_LIMITTEXT, COMMENT_CHARS, 0);
      if (TempChartOpen(d)) EndDialog(d, 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      switch (id) {
        case IDC_TC_LEVEL:
        case IDC_TC_ZONE:
        case IDC_TC_UNITS:
          if (code == CBN_SELCHANGE) TempChartChoice(d, id);
          return TRUE;
        case IDC_TC_FROM:
        case IDC_TC_TO:
        case IDC_TC_COMMENT:
          if (code == EN_KILLFOCUS) TempChartField(d, id);
          return TRUE;
        case IDC_TC_ADD:
        case IDC_TC_REMOVE:
        case IDC_TC_AMBIENT:
          if (code == BN_CLICKED) TempChartCommand(d, id);
          return TRUE;
        case IDC_TC_PLOT:
          TempChartField(d, IDC_TC_COMMENT);   // Enter leaves the focus in the comment
          TempChartCommand(d, id);
          return TRUE;
        case IDCANCEL:
          TempChartEnd();
          EndDialog(d, 0);
          return TRUE;
      }
      break;
    }
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_TEMP_CHART); return TRUE;
  }
  return FALSE;
}

/* ---- dialog 104 ---- */

INT_PTR CALLBACK ParticleChartDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, GetParent(d));
      SendDlgItemMessageA(d, IDC_PC_COMMENT, EM_LIMITTEXT, COMMENT_CHARS, 0);
      if (ParticleChartOpen(d)) EndDialog(d, 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      switch (id) {
        case IDC_PC_LEVEL:
        case IDC_PC_ZONE:
        case IDC_PC_UNITS:
          if (code == CBN_SELCHANGE) ParticleChartChoice(d, id);
          return TRUE;
        case IDC_PC_COMMENT:
          if (code == EN_KILLFOCUS) ParticleChartField(d, id);
          return TRUE;
        case IDC_PC_ADD:
        case IDC_PC_REMOVE:
        case IDC_PC_Y_LINEAR:
        case IDC_PC_Y_LOG:
        case IDC_PC_X_LINEAR:
        case IDC_PC_X_LOG:
          if (code == BN_CLICKED) ParticleChartCommand(d, id);
          return TRUE;
        case IDC_PC_PLOT:
          ParticleChartField(d, IDC_PC_COMMENT);
          ParticleChartCommand(d, id);
          return TRUE;
        case IDCANCEL:
          ParticleChartEnd();
          EndDialog(d, 0);
          return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

/* Both charts: without a zone to start with, a warning and no dialog. */
int openChartDialog(HWND owner, int id, DLGPROC proc) {
  if (!CtmChartStartZone()) {
    ShowMessage(WARNING, "There are no zones to plot.", "");
    return 0;
  }
  HideFloatingStatus();
  EditorDialogBox(id, owner, proc, 0);
  ShowFloatingStatus();
  return 0;
}

int cmdTempChart(void *window, int, int) { return openChartDialog((HWND)window, DLG_TEMP_CHART, TempChartDlgProc); }
int cmdParticleChart(void *window, int, int) {
  return openChartDialog((HWND)window, DLG_PARTICLE_CHART, ParticleChartDlgProc);
}

}  // namespace

void InstallResultCharts(void) {
  SetCommandService(40005, cmdTempChart);
  SetCommandService(40000, cmdParticleChart);
}
