// chart-contam-win32: the transient contaminant chart on Windows: command 4051 (Simulation
// > Plot Contaminant Results, and the zone popup's Plot Contaminants), dialog 211's
// procedure and the loader of its chart window "wndclsNorvelGraph". The rules and the data
// are chart-contam's; this file only turns messages into calls.
#include <windows.h>

#include "chart-window-win32.h"
#include "chart-contam.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"

namespace {

const char CtmGraphClass[] = "wndclsNorvelGraph";

/* The chart window's loader: the choices read into the window's chart. */
void loadChart(Chart *charts, int count) {
  if (count > 0) LoadCtmChart(charts[0]);
}

/* Plot Data: the focus back to the dialog, the chart window opened or reloaded. */
void plot(HWND d) {
  SetFocus(d);
  OpenChartWindow(CtmGraphClass, d, nullptr);
  CtmDlgChartShown(d, ChartWindowOf(CtmGraphClass) != nullptr);
}

/* Which notification makes a control act: a button's click, a combo's new selection, an
 * edit field's loss of the focus. */
bool acts(int id, int code) {
  switch (id) {
    case IDC_CTM_LEVEL:
    case IDC_CTM_ZONE:
    case IDC_CTM_SPECIES:
    case IDC_CTM_UNITS: return code == CBN_SELCHANGE;
    case IDC_CTM_FROM:
    case IDC_CTM_TO:
    case IDC_CTM_COMMENT: return code == EN_KILLFOCUS;
  }
  return code == BN_CLICKED;
}

INT_PTR CALLBACK CtmChartDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, GetParent(d));
      CtmDlgOpen(d, reinterpret_cast<Zone *>(lp));
      SendDlgItemMessageA(d, IDC_CTM_COMMENT, EM_LIMITTEXT, CTM_COMMENT_CHARS, 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!acts(id, code)) return TRUE;
      const int r = CtmDlgCommand(d, id);
      if (r == CTM_DLG_PLOT) plot(d);
      if (r == CTM_DLG_DONE) EndDialog(d, 0);
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, 2016); return TRUE;
  }
  return FALSE;
}

/* 4051: without a zone to start with, a warning and no dialog. */
int cmdCtmChart(void *window, int, int) {
  Zone *z = CtmChartCommandZone();
  if (z) EditorDialogBox(DLG_CTM_CHART, (HWND)window, CtmChartDlgProc, (LPARAM)z);
  return 0;
}

}  // namespace

void InstallCtmChart(void) {
  SetChartWindowLoader(CtmGraphClass, loadChart, nullptr);
  SetCommandService(4051, cmdCtmChart);
}
