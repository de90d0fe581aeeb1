// path-sheet-win32: the "Airflow Path Properties" sheet on Windows: the page procedures of
// Flow Element, Flow Path, Wind Pressure and CFD turn their messages into path-sheet's
// rules, Schedule and Filter are the frame's pages on templates 268 and 110; installed as
// the sheet that NewPathAtCursor and EditPathAtCursor open.
#include <windows.h>

#include "color-table.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "editor-shell-win32.h"
#include "item-sheets.h"
#include "path-sheet.h"
#include "paths.h"
#include "program-config.h"
#include "prop-sheet.h"
#include "wind-option.h"
#include "ports-win32.h"

namespace {

// A dialog procedure returns only whether it handled the message; the value the sheet acts on is
// read from DWLP_MSGRESULT, so it has to be stored before TRUE goes back.
INT_PTR answer(HWND d, LONG_PTR result) {
  SetWindowLongPtrA(d, DWLP_MSGRESULT, result);
  return TRUE;
}

/* Set active (open again when asked), kill active (the page's check, the edited field read
 * first) and apply (the page's apply, the project marked changed when the page says so). */
INT_PTR notify(HWND d, LPARAM lp, void (*active)(void *), int (*check)(void *), void (*apply)(void *),
               int modifies) {
  const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
  if (h->code == (UINT)PSN_SETACTIVE) {
    if (active) active(d);
    return answer(d, 0);
  }
  if (h->code == (UINT)PSN_KILLACTIVE) {
    // Taking the focus away makes the edit that holds it send EN_KILLFOCUS at once, so its page
    // has stored the typed value before check looks at it. Without this, check would judge the
    // value from before the last edit.
    SetFocus(d);
    // TRUE keeps the user on the page, so a nonzero check means "refused". A page without a check
    // can be left at any time.
    return answer(d, check && check(d) ? TRUE : FALSE);
  }
  if (h->code == (UINT)PSN_APPLY) {
    if (apply) apply(d);
    // The flag follows modifies alone; no old and new values are compared here.
    if (modifies) ProjectModified = 1;
    return answer(d, PSNRET_NOERROR);
  }
  return FALSE;
}

INT_PTR CALLBACK PathElementDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      fPlaceNearCursorCell(GetParent(d));  // the sheet beside the path's cell
      PathElementOpen(d);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      // The combo counts only when its selection changes and the other controls only when clicked;
      // focus and drop-down notifications end here without reaching the page's rules.
      if ((id == IDC_PT_ELEMENT && code == CBN_SELCHANGE) || (id != IDC_PT_ELEMENT && code == BN_CLICKED))
        PathElementCommand(d, id);
      return TRUE;
    }
    case WM_NOTIFY: return notify(d, lp, nullptr, PathElementLeave, nullptr, 1);
  }
  return FALSE;
}

/* The multiplier's units combo shows only with a unit. */
void showMultUnit(HWND d) {
  // The enabled state is the only sign of a unit used here, so PathDataOpen has to run before
  // this.
  HWND combo = GetDlgItem(d, IDC_PT_MULT_UNIT);
  ShowWindow(combo, IsWindowEnabled(combo) ? SW_SHOW : SW_HIDE);
}

// Serves both the page's creation and each later activation, so the page is filled afresh from the
// path whenever it comes to the front.
void dataActive(void *d) {
  PathDataOpen(d);
  showMultUnit(static_cast<HWND>(d));
}

INT_PTR CALLBACK PathDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: dataActive(d); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) PathDataField(d, id);
      else if (code == CBN_SELCHANGE) PathDataUnits(d, id);
      else if (id == IDC_PT_COLOR && code == BN_CLICKED) {
        // The picker works on a copy, so any result but 1 leaves the path's colour alone. This
        // branch must stand before the general click branch, which would otherwise hand the button
        // to PathDataCommand.
        int16_t clr = SheetPath->clr;
        if (EditorDialogBox(DLG_COLOR_PICKER, d, ColorPickerDlgProc, (LPARAM)&clr) == 1) {
          SheetPath->clr = clr;
          InvalidateRect(d, nullptr, TRUE);
        }
      } else if (code == BN_CLICKED) PathDataCommand(d, id);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      if (GetDlgCtrlID((HWND)lp) != IDC_PT_SAMPLE) break;
      // The control paints with the brush after this procedure returns, so the brush cannot be
      // deleted here. It is kept until the next request replaces it, which leaves at most one
      // alive.
      static HBRUSH sample;
      if (sample) DeleteObject(sample);
      // A negative colour means the path has none of its own: -1 shows the configured foreground
      // colour, while 0 or more is used as it stands.
      const int clr = SheetPath->clr >= 0 ? SheetPath->clr : progConfig.colors[PAL_FOREGROUND];
      sample = CreateSolidBrush(colorRgb(clr));
      // This message is an exception among dialog messages: the brush is the return value itself
      // and does not go through DWLP_MSGRESULT.
      return (INT_PTR)sample;
    }
    // Even without a leave check, the kill-active branch moves the focus, so the last edited field
    // still reaches PathDataField.
    case WM_NOTIFY: return notify(d, lp, dataActive, nullptr, nullptr, 0);
  }
  return FALSE;
}

INT_PTR CALLBACK PathWindDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: PathWindOpen(d); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) PathWindField(d, id);
      else if (code == CBN_SELCHANGE) PathWindUnits(d, id);
      else if (code == BN_CLICKED) PathWindCommand(d, id);
      return TRUE;
    }
    case WM_NOTIFY: return notify(d, lp, nullptr, PathWindLeave, nullptr, 1);
  }
  return FALSE;
}

INT_PTR CALLBACK PathCfdDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // The limit holds for what the user types, not for text the program sets.
      SendDlgItemMessageA(d, IDC_PT_CFD_ID, EM_LIMITTEXT, 15, 0);
      PathCfdOpen(d);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) PathCfdCommand(d, LOWORD(wp));
      return TRUE;
    case WM_NOTIFY: return notify(d, lp, PathCfdActive, PathCfdLeave, PathCfdApply, 1);
  }
  return FALSE;
}

/* The frame's schedule and filter pages, with the path's number above them. */
INT_PTR CALLBACK PathScheduleDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  // The number is only an addition: WM_INITDIALOG still goes on to SchedulePageProc, which sets up
  // the rest of the page.
  if (msg == WM_INITDIALOG) SetDlgItemInt(d, IDC_PT_NUMBER, (UINT)SheetPath->nr, TRUE);
  return SchedulePageProc(d, msg, wp, lp);
}
INT_PTR CALLBACK PathFilterDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetDlgItemInt(d, IDC_PT_NUMBER, (UINT)SheetPath->nr, TRUE);
  return FilterPageProc(d, msg, wp, lp);
}

int pathSheet(void *parent, FlowPath *p) {
  // The page procedures find their path through the global SheetPath, so it must be set before the
  // sheet runs. The former value is put back at the end, so that a sheet opened from within
  // another one leaves the outer sheet its own path.
  FlowPath *outer = SheetPath;
  SheetPath = p;
  SheetPage pages[] = {
      {DLG_PATH_ELEMENT, "Flow Element", PathElementDlgProc, p, nullptr, HELP_TOPIC_PATH_ELEMENT},
      {DLG_PATH_DATA, "Flow Path", PathDataDlgProc, p, nullptr, HELP_TOPIC_PATH_DATA},
      {DLG_PATH_WIND, "Wind Pressure", PathWindDlgProc, p, nullptr, HELP_TOPIC_PATH_WIND},
      {DLG_PATH_SCHEDULE, "Schedule", PathScheduleDlgProc, p, &PathSchedulePage, 0},
      {DLG_PATH_FILTER, "Filter", PathFilterDlgProc, p, &PathFilterPage, 0},
      {DLG_PATH_CFD, "CFD", PathCfdDlgProc, p, nullptr, HELP_TOPIC_PATH_CFD}};
  // The 6 must match the table above. The sheet is given the returned count, not the table's size,
  // so entries beyond that count are not shown.
  const int count = PathSheetCallback(p, pages, 6);
  HideFloatingStatus();
  const int ok = RunPropertySheet(static_cast<HWND>(parent), PATH_SHEET_ID, "Airflow Path Properties", pages, count);
  ShowFloatingStatus();
  SheetPath = outer;
  return ok;
}

}  // namespace

int RunPathSheet(void *parent, FlowPath *p) { return pathSheet(parent, p); }
