// zone-sheet-win32: the "Zone Properties" sheet on Windows: the page procedures of Zone
// Data, Contaminant Data and Detailed Zone turn their messages into zone-sheet's rules, the
// Schedule page is the frame's schedule page on template 107; installed as the sheet that
// NewZone and EditZone open.
#include <windows.h>

#include "editor-dialogs.h"
#include "editor-services.h"
#include "editor-shell-win32.h"
#include "item-sheets.h"
#include "prop-sheet.h"
#include "zone-sheet.h"
#include "zones.h"
#include "ports-win32.h"

namespace {

/* Leaving a page: the page stays when its check fails. */
INT_PTR leave(HWND d, int refused) {
  // A page's answer to a notification travels in DWLP_MSGRESULT, and the TRUE returned below says
  // that it was set. TRUE in that slot refuses to leave the page.
  SetWindowLongPtrA(d, DWLP_MSGRESULT, refused ? TRUE : FALSE);
  return TRUE;
}

// Shared by the pages with zone rules. check returns nonzero to keep the page open; apply may be
// null for a page with nothing left to do when the sheet is applied. Applying marks the project as
// modified without comparing values.
INT_PTR notify(HWND d, LPARAM lp, int (*check)(void *), void (*apply)(void *)) {
  const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
  if (h->code == PSN_KILLACTIVE) {
    SetFocus(d);  // the field being edited is read first
    return leave(d, check(d));
  }
  if (h->code == PSN_APPLY) {
    if (apply) apply(d);
    ProjectModified = 1;
    SetWindowLongPtrA(d, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK ZoneDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(d, IDC_ZN_NAME, EM_LIMITTEXT, 15, 0);
      ZoneDataOpen(d);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) ZoneDataField(d, id);
      else if (code == CBN_SELCHANGE) ZoneDataUnits(d, id);
      else if (code == BN_CLICKED) {
        ZoneDataCommand(d, id);
        // The repaint makes the sample control ask for its brush again, and so show a newly picked
        // colour.
        if (id == IDC_ZN_COLOR) InvalidateRect(d, nullptr, TRUE);
      }
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      if (GetDlgCtrlID((HWND)lp) != IDC_ZN_SAMPLE) break;
      static HBRUSH sample;
      // Windows paints with the brush after this procedure has returned, so it cannot be deleted
      // here. It is kept in a static and released when the next one is made.
      if (sample) DeleteObject(sample);
      sample = CreateSolidBrush(ZoneSampleRgb(SheetZone));
      return (INT_PTR)sample;
    }
    case WM_NOTIFY: return notify(d, lp, ZoneDataLeave, nullptr);
  }
  return FALSE;
}

INT_PTR CALLBACK ZoneConcDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: ZoneConcOpen(d); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      // CBN_SELCHANGE and LBN_SELCHANGE have the same value, so the control's id must tell a unit
      // change from a new reaction or a new entry in list 1272. Those two controls are also kept
      // out of the click branch, which serves the buttons.
      if (code == EN_KILLFOCUS) ZoneConcField(d, id);
      else if (id == IDC_ZN_CONC_UNIT && code == CBN_SELCHANGE) ZoneConcUnits(d, id);
      else if ((id == IDC_ZN_REACTION && code == CBN_SELCHANGE) || (id == 1272 && code == LBN_SELCHANGE) ||
               (code == BN_CLICKED && id != IDC_ZN_REACTION && id != 1272))
        ZoneConcCommand(d, id);
      return TRUE;
    }
    case WM_NOTIFY: return notify(d, lp, ZoneConcLeave, nullptr);
  }
  return FALSE;
}

INT_PTR CALLBACK ZoneDetailDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(d, IDC_ZN_CFD_ID, EM_LIMITTEXT, 15, 0);
      ZoneDetailOpen(d);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) ZoneDetailField(d, id);
      else if (code == CBN_SELCHANGE) ZoneDetailUnits(d, id);
      else if (code == BN_CLICKED) ZoneDetailCommand(d, id);
      return TRUE;
    }
    // The only page here that passes an apply function, so its ZoneDetailApply runs before the
    // project is marked as modified.
    case WM_NOTIFY: return notify(d, lp, ZoneDetailLeave, ZoneDetailApply);
  }
  return FALSE;
}

/* The frame's schedule page, with the zone's name and level above it. */
INT_PTR CALLBACK ZoneScheduleDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemTextA(d, IDC_ZN_ZONE_NAME, SheetZone->name);
    const Level *l = SheetZone->level ? SheetZone->level : nullptr;
    // A zone without a level shows an empty text.
    SetDlgItemTextA(d, IDC_ZN_LEVEL, l ? l->name : "");
  }
  // Each message is passed on, WM_INITDIALOG included, since the frame's procedure still has to
  // set up the schedule itself.
  return SchedulePageProc(d, msg, wp, lp);
}

int zoneSheet(void *parent, Zone *z) {
  // SheetZone must be set before the sheet runs, because the pages read the zone through it. It is
  // cleared once the sheet has returned, so it is valid only while the sheet is open.
  SheetZone = z;
  const SheetPage pages[] = {{DLG_ZONE_DATA, "Zone Data", ZoneDataDlgProc, z, nullptr, HELP_TOPIC_ZONE_DATA},
                             {DLG_ZONE_CONC, "Contaminant Data", ZoneConcDlgProc, z, nullptr, HELP_TOPIC_ZONE_CONC},
                             {DLG_ZONE_DETAIL, "Detailed Zone", ZoneDetailDlgProc, z, nullptr, HELP_TOPIC_ZONE_DETAIL},
                             {DLG_ZONE_SCHEDULE, "Schedule", ZoneScheduleDlgProc, z, &ZoneSchedulePage, 0}};
  HideFloatingStatus();
  const int ok = RunPropertySheet(static_cast<HWND>(parent), 4300, "Zone Properties", pages, 4);
  ShowFloatingStatus();
  SheetZone = nullptr;
  return ok;
}

}  // namespace

int RunZoneSheet(void *parent, Zone *z) { return zoneSheet(parent, z); }
