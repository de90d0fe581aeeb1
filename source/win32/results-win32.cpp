// results (Win32): the window side of the results on the sketchpad: the time navigation
// commands (4034-4037, 4111, 4112), Go To Date/Time (4113, dialog 299), the Results
// Display window (4061, dialog 221) and the result time in status bar part 1. The rules
// are sim-sketch's and results-display's; this file only turns messages into calls.
#include <windows.h>

#include "display-modes.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "field-io.h"
#include "results-display.h"
#include "sim-file.h"
#include "sim-results.h"
#include "sim-sketch.h"
#include "sketch-grid.h"
#include "sketch-port.h"
#include "sketch-status.h"
#include "time-convert.h"
#include "wind-pressures.h"
#include "ports-win32.h"

namespace {

// Ties the results and wind-record displays to windows and commands. The navigation commands share
// cmdNavigate, which moves through results in results mode and through wind records otherwise. The
// results window is modeless: cmdResultsDisplay toggles it, its handle lives in
// EditorWindows.resultsDisplay, and RefreshResultsDisplay refills it by sending WM_INITDIALOG
// again. The Go To dialog is modal, and after OK afterMove loads and shows the chosen step. This
// font is made at the results window's first initialisation and lives until that window closes.
HFONT resultsFont = nullptr;

}  // namespace

// In results mode the time of the current result is shown; otherwise that of the current weather
// or WPC record, depending on the wind pressure source. With neither source, or no record, the
// displayed time is left as it is.
void ShowStepOrRecordTime(void) {
  if (SketchMode == MODE_RESULTS) {
    ShowCurrentResultTime();
    return;
  }
  const WindRecord *r = nullptr;
  if (WindPressureSource == WIND_WEATHER_FILE) r = windService.weatherRecord();
  if (WindPressureSource == WIND_WPC_FILE) r = windService.wpcRecord();
  if (r) ShowResultTime(r->day, r->time);
}

namespace {

/* ---- dialog 221 ---- */

void show(HWND d, int id, bool on) { ShowWindow(GetDlgItem(d, id), on ? SW_SHOW : SW_HIDE); }

void applyView(HWND d, const ResultsDisplayView &v) {
  SetDlgItemTextA(d, 1843, v.type.c_str());
  SetDlgItemTextA(d, 1129, v.number.c_str());
  SetDlgItemTextA(d, 1130, v.level.c_str());
  SetDlgItemTextA(d, 1131, v.name.c_str());
  // An empty caption leaves the control's present text standing, unlike the values below, which
  // are always overwritten.
  if (!v.concCaption.empty()) SetDlgItemTextA(d, 1848, v.concCaption.c_str());
  if (!v.flowCaption.empty()) SetDlgItemTextA(d, 1850, v.flowCaption.c_str());
  SetDlgItemTextA(d, 1847, v.conc.c_str());
  SetDlgItemTextA(d, 1849, v.flows.c_str());
  show(d, 1849, v.showFlows);
  show(d, 1850, v.showFlowCaption);
  show(d, 1851, v.showAverage);
  show(d, 1852, v.showMaximum);
  show(d, 1888, v.showHeadings);
}

/* The number of the item under the cursor: the zone (-1 ambient) or the icon's item. */
int32_t cursorNumber(int kind) {
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  // Gives 0 when no grid is loaded or the cursor lies outside it; the bounds must be checked
  // before the cell is looked up.
  if (!SketchGrid.cur.zones || r < 0 || c < 0 || r >= SketchGrid.rows || c >= SketchGrid.cols) return 0;
  return kind == RD_ZONE ? SketchGrid.cur.zones(r, c) : SketchGrid.cur.paths(r, c);
}

INT_PTR CALLBACK ResultsDisplayDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      // WM_INITDIALOG comes again at every refresh, so the font is made only when there is none;
      // otherwise each refresh would leak one.
      if (!resultsFont) {
        HDC dc = GetDC(d);
        // Converts 8 points to pixels: at 96 dpi, 8 * 96 / 72 rounds to 11. The minus sign asks
        // CreateFontA for that character height rather than a cell height.
        int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(d, dc);
        resultsFont = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
      }
      SendDlgItemMessageA(d, 1847, WM_SETFONT, (WPARAM)resultsFont, 0);
      SendDlgItemMessageA(d, 1849, WM_SETFONT, (WPARAM)resultsFont, 0);
      // Kind 0 only places the window beside the sketchpad; any other kind refills it without
      // moving it.
      const int kind = LOWORD(lp);
      if (kind == 0) {
        fPlaceBesideSketch(d);
        return TRUE;
      }
      ResultsDisplayView v;
      // When no view can be built, the former contents stay.
      if (BuildResultsDisplay(kind, cursorNumber(kind), &v)) applyView(d, v);
      return TRUE;
    }
    case WM_COMMAND:
      // Cancel goes through WM_CLOSE, so the handle and the font are cleaned up in one place.
      if (LOWORD(wp) == IDCANCEL) SendMessageA(d, WM_CLOSE, 0, 0);
      return TRUE;
    case WM_HELP: EditorHelpContext(d, 2013); return TRUE;
    case WM_CLOSE:
      // The window goes first because its controls still use the font. Clearing the handle is what
      // lets the next command 4061 open the window again.
      DestroyWindow(d);
      EditorWindows.resultsDisplay = nullptr;
      if (resultsFont) DeleteObject(resultsFont);
      resultsFont = nullptr;
      return TRUE;
  }
  return FALSE;
}

}  // namespace

void RefreshResultsDisplay(int kind) {
  if (EditorWindows.resultsDisplay) SendMessageA(EditorWindows.resultsDisplay, WM_INITDIALOG, 0, kind);
}

namespace {

/* 4061: results mode first; then the window opens, or closes when open (or when there are
 * no results). */
int cmdResultsDisplay(void *window, int, int) {
  // SendMessageA returns only after command 301 has run, so the test below sees the new mode.
  if (SketchMode != MODE_RESULTS) SendMessageA((HWND)window, WM_COMMAND, 301, 0);
  if (EditorWindows.resultsDisplay || !ResultsState.available || SketchMode != MODE_RESULTS) {
    if (EditorWindows.resultsDisplay) SendMessageA(EditorWindows.resultsDisplay, WM_CLOSE, 0, 0);
    return 1;
  }
  // Shown without activation, so the keyboard stays with the window that had it.
  fOpenToolDialog(&EditorWindows.resultsDisplay, 221, ResultsDisplayDlgProc, SW_SHOWNOACTIVATE);
  SketchRepaint();
  return 1;
}

/* ---- dialog 299 ---- */

INT_PTR CALLBACK GoToDateTimeDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  // Static because the state must last from one message to the next; the dialog is modal, and
  // GoToDlgOpen is given it at each opening.
  static GoToState g;
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, EditorWindows.main);
      GoToDlgOpen(d, &g);
      for (int id : {IDC_GOTO_HOUR, IDC_GOTO_MINUTE, IDC_GOTO_SECOND}) SendDlgItemMessageA(d, id, EM_LIMITTEXT, 2, 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if ((id == IDC_GOTO_MONTH || id == IDC_GOTO_DAY) && code == CBN_SELCHANGE) GoToDlgDateChanged(d, &g);
      // The three edit ids must be consecutive, as the part number is derived from them: hour 1,
      // minute 2, second 3.
      if (id >= IDC_GOTO_HOUR && id <= IDC_GOTO_SECOND && code == EN_KILLFOCUS) GoToDlgTimeLeft(d, &g, id - IDC_GOTO_HOUR + 1);
      if (id == IDOK) {
        // The edit that has the focus has not been read yet.
        HWND f = GetFocus();
        for (int part = 1; part <= 3; part++)
          if (f == GetDlgItem(d, IDC_GOTO_HOUR + part - 1)) GoToDlgTimeLeft(d, &g, part);
        // A refused time closes the dialog as a cancel, so cmdGoTo skips afterMove.
        EndDialog(d, GoToDlgOk(d, &g) ? IDOK : IDCANCEL);
      }
      if (id == IDCANCEL) EndDialog(d, IDCANCEL);
      return TRUE;
    }
    case WM_HELP: return TRUE;
  }
  return FALSE;
}

/* After a move: the step's flows, the picture, the time and the status text. */
void afterMove() {
  // The flows of the new step must be loaded before the repaint, which would otherwise draw the
  // former step's.
  ReadStepFlows(ResultsState.timeIndex);
  SketchRepaint();
  ShowCurrentResultTime();
  BuildSketchStatusText();
}

int cmdGoTo(void *window, int, int) {
  if (SketchMode != MODE_RESULTS || !ResultsState.available || !SimFileIsOpen()) return 0;
  if (EditorDialogBox(299, (HWND)window, GoToDateTimeDlgProc, 0) == IDOK) afterMove();
  return 1;
}

int cmdNavigate(void *, int id, int) {
  // Outside results mode the same commands step through the wind records; only a positive result
  // counts as handled.
  if (SketchMode == MODE_RESULTS) return ResultNavigationCommand(id);
  return StepWindRecord(id) > 0;
}

}  // namespace

void InstallResultCommands(void) {
  for (int id : {4034, 4035, 4036, 4037, 4111, 4112}) SetCommandService(id, cmdNavigate);
  SetCommandService(4113, cmdGoTo);
  SetCommandService(4061, cmdResultsDisplay);
}
