// chart-flow-win32: dialog 214's procedure (AirflowChartDlgProc), command 4052 that opens
// it, and the loader of the chart window it owns ("wndclsAirflowGraph", of the chart window
// family). The rules, the loader and the chart's settings are chart-flow's; this file turns
// messages into their calls.
#include <windows.h>

#include <commctrl.h>

#include "chart-window-win32.h"
#include "display-modes.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "field-io.h"
#include "chart-flow.h"
#include "sim-file.h"
#include "sketch-grid.h"

namespace {

AirflowChartState state;

const char *const GRAPH_CLASS = "wndclsAirflowGraph";

/* The chart window's loader: the chosen items' records onto its chart; a load that fails
 * (its ERROR reported) leaves the chart as it was. */
void loadChart(Chart *charts, int count) {
  AirflowChartData data;
  if (count > 0 && LoadAirflowChartData(state, &data) == 0) ApplyAirflowChart(charts[0], data);
}

/* The enabled picture is the one shown. */
void showPictures(HWND d) {
  for (int k = 0; k < 4; k++) {
    HWND p = GetDlgItem(d, IDC_AFC_PICTURE0 + k);
    ShowWindow(p, IsWindowEnabled(p) ? SW_SHOW : SW_HIDE);
  }
}

void setUpDownRange(HWND d) {
  SendDlgItemMessageA(d, IDC_AFC_UPDOWN, UDM_SETRANGE32, 1, state.count > 0 ? state.count : 1);
  SendDlgItemMessageA(d, IDC_AFC_UPDOWN, UDM_SETPOS32, 0, state.item);
}

void initDialog(HWND d) {
  fCenterDialog(d, GetParent(d));
  for (int id : {IDC_AFC_LEVEL, IDC_AFC_LEFT, IDC_AFC_RIGHT, IDC_AFC_ELEMENT, IDC_AFC_DESCRIPTION})
    SendDlgItemMessageA(d, id, EM_SETREADONLY, TRUE, 0);
  for (int k = 0; k < 4; k++) {
    HANDLE b = LoadImageA(EditorWindows.instance, MAKEINTRESOURCEA(316 + k), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    SendDlgItemMessageA(d, IDC_AFC_PICTURE0 + k, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)b);
  }
  SendDlgItemMessageA(d, IDC_AFC_COMMENT, EM_LIMITTEXT, 126, 0);
  AirflowDlgOpen(d, &state, SketchView.cursorRow, SketchView.cursorCol);
  setUpDownRange(d);
  showPictures(d);
}

/* Plot Data: the chart window made, or reloaded in place. */
void plot(HWND d) {
  SetFocus(d);
  if (AirflowDlgWantsPlot(state)) OpenChartWindow(GRAPH_CLASS, d, nullptr);
  EnableWindow(GetDlgItem(d, IDC_AFC_PRINT), ChartWindowOf(GRAPH_CLASS) != nullptr);
}

void command(HWND d, int id, int code) {
  switch (id) {
    case IDC_AFC_PATHS: case IDC_AFC_DUCTS: case IDC_AFC_JUNCTIONS:
      if (code == BN_CLICKED) {
        AirflowDlgKind(d, &state, id);
        setUpDownRange(d);
      }
      break;
    case IDC_AFC_ITEM:
      if (code == EN_KILLFOCUS) {
        AirflowDlgItemLeft(d, &state);
        setUpDownRange(d);
      }
      break;
    case IDC_AFC_FLOWS: case IDC_AFC_DP: case IDC_AFC_TWO_WAY:
      if (code == BN_CLICKED) AirflowDlgCheck(d, &state, id);
      break;
    case IDC_AFC_FLOW_UNITS: case IDC_AFC_DP_UNITS:
      if (code == CBN_SELCHANGE) AirflowDlgUnits(d, &state, id);
      break;
    case IDC_AFC_ADD: AirflowDlgAdd(d, &state); break;
    case IDC_AFC_REMOVE: AirflowDlgRemove(d, &state); break;
    case IDC_AFC_FROM: case IDC_AFC_TO:
      if (code == EN_KILLFOCUS) AirflowDlgDate(d, &state, id);
      break;
    case IDC_AFC_COMMENT:
      if (code == EN_KILLFOCUS || code == EN_CHANGE) AirflowDlgComment(d, &state);
      break;
    case IDC_AFC_PLOT: plot(d); break;
    case IDC_AFC_DONE:
      AirflowDlgClose(&state);
      EndDialog(d, IDCANCEL);
      return;
  }
  showPictures(d);
}

INT_PTR CALLBACK AirflowChartDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: initDialog(d); return TRUE;
    case WM_COMMAND: command(d, LOWORD(wp), HIWORD(wp)); return TRUE;
    case WM_NOTIFY: {
      const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
      if (h->idFrom == IDC_AFC_UPDOWN && h->code == UDN_DELTAPOS) {
        const NMUPDOWN *u = reinterpret_cast<const NMUPDOWN *>(lp);
        AirflowDlgUpDown(d, &state, u->iDelta);
        setUpDownRange(d);
        showPictures(d);
        SetWindowLongPtrA(d, DWLP_MSGRESULT, TRUE);   // the position is ours
        return TRUE;
      }
      return FALSE;
    }
    case WM_HELP: EditorHelpContext(d, 2015); return TRUE;
  }
  return FALSE;
}

/* 4052: the dialog over the open SIM file. */
int cmdAirflowChart(void *window, int, int) {
  if (!SimFileIsOpen() || !ResultsState.pfres) return 0;
  EditorDialogBox(DLG_AIRFLOW_CHART, (HWND)window, AirflowChartDlgProc, 0);
  return 1;
}

}  // namespace

void InstallAirflowChart(void) {
  SetCommandService(4052, cmdAirflowChart);
  SetChartWindowLoader(GRAPH_CLASS, loadChart, nullptr);
}
