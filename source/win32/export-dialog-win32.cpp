// export-dialog (Win32): the window side of the result reports: command 4038 (F5) and
// dialog 210 "Export Data", command 4054 and dialog 218 "Shaft Report", and the save-file
// dialog both ask through. The rules are export-dialog's and shaft-report's; this file only
// turns messages into calls.
#include <windows.h>

#include <string>
#include <vector>

#include "display-modes.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "export-dialog.h"
#include "ports-win32.h"
#include "shaft-report.h"
#include "sim-file.h"
#include "sim-sketch.h"
#include "sketch-port.h"
#include "sketch-status.h"

namespace {

bool resultsShown() { return SketchMode == MODE_RESULTS && ResultsState.available && SimFileIsOpen(); }

/* After an output: the shown step's flows, the picture, the time and the status text. */
void showStepAgain() {
  ReadStepFlows(ResultsState.timeIndex);
  SketchRepaint();
  ShowCurrentResultTime();
  BuildSketchStatusText();
}

bool isTimeEdit(int id) {
  return (id >= IDC_EXP_FROM_HOUR && id <= IDC_EXP_FROM_HOUR + 2) || (id >= IDC_EXP_TO_HOUR && id <= IDC_EXP_TO_HOUR + 2) ||
         (id >= IDC_EXP_FLOWS_HOUR && id <= IDC_EXP_CONC_HOUR + 2);
}
bool isRadio(int id) { return (id >= IDC_EXP_REPORT_FLOWS && id <= IDC_EXP_REPORT_CONC) || (id >= 1456 && id <= 1458); }
bool isDateCombo(int id) { return id >= IDC_EXP_FROM_MONTH && id <= IDC_EXP_CONC_DAY; }

/* ---- dialog 210 ---- */

INT_PTR CALLBACK ExportDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  static ExportState s;
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, EditorWindows.main);
      ExportDlgOpen(d, &s, (int32_t)lp);
      for (int id = IDC_EXP_FROM_HOUR; id <= IDC_EXP_CONC_HOUR + 2; id++)
        if (isTimeEdit(id)) SendDlgItemMessageA(d, id, EM_LIMITTEXT, 2, 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (isRadio(id) && code == BN_CLICKED) ExportDlgChoose(d, &s, id);
      if ((code == EN_SETFOCUS || code == CBN_SETFOCUS) && ExportGroupOfField(id))
        ExportDlgChoose(d, &s, ExportGroupOfField(id));
      if (code == CBN_SELCHANGE) {
        if (id == IDC_EXP_LEVEL) ExportDlgLevelChanged(d, &s);
        else if (id == IDC_EXP_ZONE) ExportDlgZoneChanged(d, &s);
        else if (isDateCombo(id)) ExportDlgDateChanged(d, &s, id);
      }
      if (code == CBN_KILLFOCUS && isDateCombo(id)) ExportDlgDayLeft(d, &s, id);
      if (code == EN_KILLFOCUS && id == IDC_EXP_PATH) ExportDlgPathLeft(d, &s);
      if (code == EN_KILLFOCUS && isTimeEdit(id)) ExportDlgTimeLeft(d, &s, id);
      if (id == IDC_EXP_SAVE && code == BN_CLICKED) {
        ExportDlgSave(d, &s);
        showStepAgain();
      }
      if (id == IDCANCEL) EndDialog(d, IDCANCEL);
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_EXPORT_DATA); return TRUE;
  }
  return FALSE;
}

/* ---- dialog 218 ---- */

/* "Courier" of height 10, else "Courier New": the first that the system gives with a fixed
 * pitch (the table's columns line up only so); null when neither does. */
HFONT fixedPitchFont(HWND d) {
  HDC dc = GetDC(d);
  for (const char *face : {"Courier", "Courier New"}) {
    HFONT f = CreateFontA(10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, face);
    if (!f) continue;
    TEXTMETRICA tm{};
    HGDIOBJ old = SelectObject(dc, f);
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    if (!(tm.tmPitchAndFamily & TMPF_FIXED_PITCH)) {   // the bit set means a variable pitch
      ReleaseDC(d, dc);
      return f;
    }
    DeleteObject(f);
  }
  ReleaseDC(d, dc);
  return nullptr;
}

INT_PTR CALLBACK ShaftReportDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  static std::vector<std::string> lines;
  static HFONT font = nullptr;
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, EditorWindows.main);
      font = fixedPitchFont(d);
      SendDlgItemMessageA(d, IDC_SHAFT_TABLE, WM_SETFONT, (WPARAM)(font ? font : GetStockObject(ANSI_FIXED_FONT)), TRUE);
      ShaftDlgOpen(d, lines);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if ((id == IDC_SHAFT_FLOW_UNITS || id == IDC_SHAFT_PRESSURE_UNITS) && code == CBN_SELCHANGE)
        ShaftDlgUnits(d, lines, id);
      if (id == IDC_SHAFT_SAVE && code == BN_CLICKED) ShaftDlgSave(d, lines);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(d, id);
        lines.clear();
        if (font) DeleteObject(font);
        font = nullptr;
      }
      return TRUE;
    }
  }
  return FALSE;
}

int cmdExportData(void *window, int, int) {
  if (!resultsShown()) return 0;
  EditorDialogBox(IDD_EXPORT_DATA, (HWND)window, ExportDataDlgProc, (LPARAM)ExportPathUnderCursor());
  showStepAgain();
  return 1;
}

int cmdShaftReport(void *, int, int) {
  if (!resultsShown()) return 0;
  return GenerateShaftReportCommand();
}

}  // namespace

void OpenShaftReportDialog(void) {
  EditorDialogBox(IDD_SHAFT_REPORT, EditorWindows.main, ShaftReportDlgProc, 0);
  // The dialog's units are the program's: the sketchpad shows them too.
  showStepAgain();
}

void InstallReportCommands(void) {
  SetCommandService(4038, cmdExportData);
  SetCommandService(4054, cmdShaftReport);
}
