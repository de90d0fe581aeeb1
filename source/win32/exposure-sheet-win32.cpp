// exposure-sheet-win32: the "Occupant Exposure Properties" sheet on Windows: the page
// procedures of Occupancy Schedule and Contaminant Generation turn their messages into
// exposure-sheet's rules. Installed as the sheet that NewExposure and EditExposure open.
#include <windows.h>

#include "color-table.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "editor-shell-win32.h"
#include "exposure-list.h"
#include "exposure-sheet.h"
#include "item-sheets.h"
#include "occupancy-dialog.h"
#include "program-config.h"
#include "prop-sheet.h"
#include "ports-win32.h"

namespace {

// Shows one exposure in a two-page property sheet and turns the pages' messages into calls of the
// exposure rules. exposureSheet sets two shared pointers to the record before the sheet runs and
// clears them when it has closed. On PSN_APPLY a page takes the focus, calls its apply rule and
// answers through applied. The answer goes into DWLP_MSGRESULT, where the sheet looks for it; the
// returned TRUE only says that the message was handled. A nonzero refusal keeps the sheet open on
// the page.
INT_PTR applied(HWND d, int refused) {
  SetWindowLongPtrA(d, DWLP_MSGRESULT, refused ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
  return TRUE;
}

INT_PTR CALLBACK ExposureDaysDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(d, IDC_PX_DESC, EM_LIMITTEXT, 70, 0);
      if (const ListTabStop *t = FindListTabStops(DLG_EXPOSURE_DAYS, IDC_PX_DAYS))
        SendDlgItemMessageA(d, IDC_PX_DAYS, LB_SETTABSTOPS, (WPARAM)t->count, (LPARAM)t->stops);
      ExposureDaysOpen(d);
      return TRUE;
    // A double click on a schedule does the same as the edit button. The colour button has to be
    // tested before the last branch, which hands the remaining clicks to ExposureDaysCommand.
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (id == IDC_PX_DESC && code == EN_KILLFOCUS) ExposureDaysDescLeft(d);
      else if ((id == IDC_PX_DAYS || id == IDC_PX_SCHEDULES) && code == LBN_SELCHANGE) ExposureDaysCommand(d, id);
      else if (id == IDC_PX_SCHEDULES && code == LBN_DBLCLK) ExposureDaysCommand(d, IDC_PX_EDIT_DAY);
      else if (id == IDC_PX_COLOR && code == BN_CLICKED) EditPageColor(d, &SheetExposure->u);
      else if (code == BN_CLICKED) ExposureDaysCommand(d, id);
      return TRUE;
    }
    // The brush is returned directly, since this message does not use DWLP_MSGRESULT. Other static
    // controls break out to FALSE and keep their default colours.
    case WM_CTLCOLORSTATIC: {
      if (GetDlgCtrlID((HWND)lp) != IDC_PX_SWATCH) break;
      return (INT_PTR)SwatchBrush(SheetExposure->u, progConfig.colors[PAL_FOREGROUND]);
    }
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR *>(lp)->code == (UINT)PSN_APPLY) {
        // Enter can press OK while the description still has the focus. Moving the focus sends
        // EN_KILLFOCUS, so ExposureDaysDescLeft runs before ExposureDaysApply.
        SetFocus(d);
        return applied(d, ExposureDaysApply(d));
      }
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK ExposureGenDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: ExposureGenOpen(d); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) ExposureGenField(d, id);
      else if (id == IDC_PX_RATE_UNIT && code == CBN_SELCHANGE) ExposureGenUnits(d);
      else if (id == IDC_PX_CONTAMINANTS && code == LBN_SELCHANGE) ExposureGenCommand(d, id);
      else if ((id == IDC_GEN_SCHEDULE || id == IDC_GEN_VALUE_NAME) && code == CBN_SELCHANGE) ExposureGenCommand(d, id);
      else if (code == BN_CLICKED) ExposureGenCommand(d, id);
      return TRUE;
    }
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR *>(lp)->code == (UINT)PSN_APPLY) {
        SetFocus(d);  // the rate being typed is read first
        return applied(d, ExposureGenApply(d));
      }
      break;
  }
  return FALSE;
}

// x must stay valid until the sheet returns, as the pages reach it through the shared pointers.
// The project is marked as modified only when the sheet returns nonzero, so a cancelled sheet
// leaves the mark as it was.
int exposureSheet(void *parent, Exposure *x) {
  SheetExposure = x;
  GenerationExposure = x;
  const SheetPage pages[] = {
      {DLG_EXPOSURE_DAYS, "Occupancy Schedule", ExposureDaysDlgProc, x, nullptr, HELP_TOPIC_EXPOSURE_DAYS},
      {DLG_EXPOSURE_GEN, "Contaminant Generation", ExposureGenDlgProc, x, nullptr, HELP_TOPIC_EXPOSURE_GEN}};
  HideFloatingStatus();
  const int ok = RunPropertySheet(static_cast<HWND>(parent), DLG_EXPOSURE_SHEET, "Occupant Exposure Properties",
                                  pages, 2);
  ShowFloatingStatus();
  SheetExposure = nullptr;
  GenerationExposure = nullptr;
  if (ok) ProjectModified = 1;
  return ok;
}

}  // namespace

int RunExposureSheet(void *parent, Exposure *x) { return exposureSheet(parent, x); }
