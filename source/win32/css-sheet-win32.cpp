// css-sheet-win32: the "Source/sink Properties" sheet on Windows: the page procedures of
// Source/sink Element and Multiplier and Location turn their messages into css-sheet's
// rules; the Schedule page is the frame's schedule page on template 106 with the burst
// source test on OK. Installed as the sheet that NewSourceSink and EditSourceSink open.
#include <windows.h>

#include "color-table.h"
#include "css-list.h"
#include "css-sheet.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "item-sheets.h"
#include "program-config.h"
#include "prop-sheet.h"
#include "ports-win32.h"

namespace {

/* Kill active (check: 1 keeps the page) and apply (apply: 1 keeps the sheet open). */
INT_PTR notify(HWND d, LPARAM lp, int (*check)(void *), int (*apply)(void *)) {
  const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
  if (h->code == (UINT)PSN_KILLACTIVE) {
    SetFocus(d);  // the field being edited is read first
    SetWindowLongPtrA(d, DWLP_MSGRESULT, check(d) ? TRUE : FALSE);
    return TRUE;
  }
  if (h->code == (UINT)PSN_APPLY) {
    const int refused = apply ? apply(d) : 0;
    SetWindowLongPtrA(d, DWLP_MSGRESULT, refused ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK CssElementDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: CssElementOpen(d); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if ((id == IDC_CSS_NAME && code == CBN_SELCHANGE) || (id != IDC_CSS_NAME && code == BN_CLICKED))
        CssElementCommand(d, id);
      return TRUE;
    }
    case WM_NOTIFY: return notify(d, lp, CssElementLeave, CssElementApply);
  }
  return FALSE;
}

int locationApply(void *d) {
  CssLocationApply(d);
  return 0;
}

INT_PTR CALLBACK CssLocationDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(d, IDC_CSS_CFD_ID, EM_LIMITTEXT, 15, 0);
      CssLocationOpen(d);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) CssLocationField(d, id);
      else if (code == CBN_SELCHANGE) CssLocationUnits(d, id);
      else if (id == IDC_CSS_COLOR && code == BN_CLICKED) EditPageColor(d, &SheetSource->clr);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      if (GetDlgCtrlID((HWND)lp) != IDC_CSS_SWATCH) break;
      return (INT_PTR)SwatchBrush(SheetSource->clr, progConfig.colors[PAL_FOREGROUND]);
    }
    case WM_NOTIFY: {
      if (reinterpret_cast<const NMHDR *>(lp)->code == (UINT)PSN_SETACTIVE) {
        CssLocationOpen(d);  // the element may have changed on the first page
        SetWindowLongPtrA(d, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return notify(d, lp, CssLocationLeave, locationApply);
    }
  }
  return FALSE;
}

/* The frame's schedule page; its OK repeats the burst source test. */
INT_PTR CALLBACK CssScheduleDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    char text[16];
    snprintf(text, sizeof text, "%d", (int)SheetSource->nr);
    SetDlgItemTextA(d, IDC_CSS_NUMBER, text);
  }
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR *>(lp)->code == (UINT)PSN_APPLY) {
    const int refused = CssScheduleApply();
    SetWindowLongPtrA(d, DWLP_MSGRESULT, refused ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
    return TRUE;
  }
  return SchedulePageProc(d, msg, wp, lp);
}

int sourceSinkSheet(void *parent, SourceSink *s) {
  SheetSource = s;
  const SheetPage pages[] = {
      {DLG_CSS_ELEMENT, "Source/sink Element", CssElementDlgProc, s, nullptr, HELP_TOPIC_CSS_ELEMENT},
      {DLG_CSS_LOCATION, "Multiplier and Location", CssLocationDlgProc, s, nullptr, HELP_TOPIC_CSS_LOCATION},
      {DLG_CSS_SCHEDULE, "Schedule", CssScheduleDlgProc, s, &CssSchedulePage, 0}};
  HideFloatingStatus();
  const int ok = RunPropertySheet(static_cast<HWND>(parent), DLG_CSS_SHEET, "Source/sink Properties", pages, 3);
  ShowFloatingStatus();
  SheetSource = nullptr;
  return ok;
}

}  // namespace

int RunSourceSinkSheet(void *parent, SourceSink *s) { return sourceSinkSheet(parent, s); }
