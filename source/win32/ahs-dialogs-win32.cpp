// ahs-dialogs-win32: the Windows side of the air-handling systems, their supply and return
// points and the Weather and Simulation commands that go with them: the two property
// sheets (their page procedures turn messages into ahs-sheet's rules), dialog 303 "Create
// WPC File" with the box shown while the converter runs (command 4075), dialog 105 "Time
// Step Analysis" (40009) and the TRNSYS export (4062).
#include <windows.h>

#include "ahs-sheet.h"
#include "color-table.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "editor-shell-win32.h"
#include "display-modes.h"
#include "item-sheets.h"
#include "program-config.h"
#include "prop-sheet.h"
#include "prj-read.h"
#include "supply-return.h"
#include "time-steps.h"
#include "trnsys-export.h"
#include "wind-pressures.h"
#include "wpc-convert.h"
#include "wpc-dialog.h"
#include "zone-sheet.h"
#include "ports-win32.h"

namespace {

// The two property sheets publish their record in SheetAhs or SheetPoint before a page can receive
// a message, and the page procedures sort WM_COMMAND by notification code into calls on the rules.
// Pages leave and apply through notify, whose verdict travels in DWLP_MSGRESULT, because a
// property sheet reads it there once the procedure returns TRUE. Dialog 303 works on a copy of the
// run control that replaces the project's only on OK. The converter's wait box is modeless and is
// driven by polling, through the three functions that ConverterWaitBox hands out.
INT_PTR answer(HWND d, LONG_PTR result) {
  SetWindowLongPtrA(d, DWLP_MSGRESULT, result);
  return TRUE;
}

/* Kill active (check) and apply (after) of a page. */
INT_PTR notify(HWND d, LPARAM lp, int (*check)(void *), void (*apply)(void *)) {
  // Every WM_NOTIFY structure begins with an NMHDR, so the code can be read before the sender is
  // known.
  const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
  if (h->code == (UINT)PSN_KILLACTIVE) {
    SetFocus(d);  // the field being edited is read first
    // TRUE keeps the page active, so a nonzero check holds the user on it; a page without a check
    // can always be left.
    return answer(d, check && check(d) ? TRUE : FALSE);
  }
  if (h->code == (UINT)PSN_APPLY) {
    SetFocus(d);
    if (apply) apply(d);
    // Applying marks the project modified even when no field was changed.
    ProjectModified = 1;
    return answer(d, PSNRET_NOERROR);
  }
  return FALSE;
}

/* "Edit Color" and its swatch on a page: clr of the record, the AHS colour for -1. */
INT_PTR colorCommand(HWND d, int16_t *clr) {
  // The picker works on a local value, so anything but a result of 1 leaves the record's colour as
  // it was.
  int16_t value = *clr;
  if (EditorDialogBox(DLG_COLOR_PICKER, d, ColorPickerDlgProc, (LPARAM)&value) == 1) {
    *clr = value;
    // Repainting makes the swatch control ask for its brush again, which is how the new colour
    // appears.
    InvalidateRect(d, nullptr, TRUE);
  }
  return TRUE;
}
INT_PTR swatch(LPARAM lp, int16_t clr) {
  if (GetDlgCtrlID((HWND)lp) != IDC_AHS_SAMPLE) return FALSE;
  // The brush has to outlive this call because Windows paints with it afterwards and does not free
  // it. Each request deletes the previous one, so at most one exists. A clr of 5 gives
  // colorRgb(5), and -1 gives the configured colour.
  static HBRUSH brush;
  if (brush) DeleteObject(brush);
  brush = CreateSolidBrush(colorRgb(clr >= 0 ? clr : progConfig.colorAhs));
  return (INT_PTR)brush;
}

/* ---- "Simple Air Handling System Properties" ---- */

INT_PTR CALLBACK AhsDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(d, IDC_AHS_NAME, EM_LIMITTEXT, 15, 0);
      SendDlgItemMessageA(d, IDC_AHS_DESC, EM_LIMITTEXT, 70, 0);
      AhsDataOpen(d);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      // The notification code is tested before the control, so a field is stored whenever it loses
      // the focus, including when notify takes the focus away.
      if (code == EN_KILLFOCUS) AhsDataField(d, id);
      else if (code == CBN_SELCHANGE) AhsDataUnits(d, id);
      else if (id == IDC_AHS_COLOR && code == BN_CLICKED) colorCommand(d, &SheetAhs->ahs->clr);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: return swatch(lp, SheetAhs->ahs->clr);
    case WM_NOTIFY: return notify(d, lp, AhsDataLeave, nullptr);
  }
  return FALSE;
}

/* Pages 194 and 209: the zone each shows is in its row's record. */
INT_PTR zonePage(HWND d, UINT msg, WPARAM wp, LPARAM lp, Zone *z) {
  switch (msg) {
    case WM_INITDIALOG: AhsZoneOpen(d, z); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) AhsZoneField(d, z, id);
      else if (code == CBN_SELCHANGE && id != 1898) AhsZoneUnits(d, z, id);
      else if ((id == 1898 && code == CBN_SELCHANGE) || (id == 1272 && code == LBN_SELCHANGE) ||
               (code == BN_CLICKED && id != 1898 && id != 1272))
        AhsZoneCommand(d, z, id);
      return TRUE;
    }
    // With neither a check nor an apply step these pages never refuse to be left; their fields are
    // stored as they lose the focus.
    case WM_NOTIFY: return notify(d, lp, nullptr, nullptr);
  }
  return FALSE;
}
// The zone is fetched from SheetAhs on each message, so SheetAhs must be set for as long as the
// page exists.
INT_PTR CALLBACK AhsSupplyDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) { return zonePage(d, msg, wp, lp, SheetAhs->zs); }
INT_PTR CALLBACK AhsReturnDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) { return zonePage(d, msg, wp, lp, SheetAhs->zr); }

int ahsSheet(void *parent, AhsSheetData *data) {
  // Set before the sheet runs and cleared only after it returns, since the page procedures
  // dereference it without a test.
  SheetAhs = data;
  const SheetPage pages[] = {{DLG_AHS_DATA, "AHS", AhsDataDlgProc, data, nullptr, HELP_TOPIC_AHS},
                             {DLG_AHS_SUPPLY, "Supply System", AhsSupplyDlgProc, data, nullptr, HELP_TOPIC_AHS_SUPPLY},
                             {DLG_AHS_RETURN, "Return System", AhsReturnDlgProc, data, nullptr, HELP_TOPIC_AHS_RETURN},
                             {DLG_AHS_SCHEDULE, "Schedule", SchedulePageProc, data->pr, &AhsSchedulePage, 0},
                             {DLG_AHS_FILTERS, "Filters", FilterPageProc, data, &AhsFilterPage, 0}};
  HideFloatingStatus();
  // SheetZone is shared with other sheets, so the caller's value is kept and put back whatever the
  // pages did with it.
  Zone *outer = SheetZone;
  // The 5 must match the number of entries in pages.
  const int ok = RunPropertySheet(static_cast<HWND>(parent), SHEET_AHS, "Simple Air Handling System Properties", pages, 5);
  SheetZone = outer;
  ShowFloatingStatus();
  SheetAhs = nullptr;
  return ok;
}

/* ---- "Return/Supply Point Properties" ---- */

INT_PTR CALLBACK PointSystemDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // The page's parent is the sheet's frame, so this replaces the general title given to
      // RunPropertySheet: an icn of 128 reads as supply, any other as return.
      SetWindowTextA(GetParent(d), SheetPoint->icn == 128 ? "Supply Point Properties" : "Return Point Properties");
      PointSystemOpen(d);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      // The system combo box is tested before the general selection case; in the other order,
      // choosing a system would be handled as a change of units.
      if (code == EN_KILLFOCUS) PointSystemField(d, id);
      else if (id == IDC_PT_SYSTEM && code == CBN_SELCHANGE) PointSystemCommand(d, id);
      else if (code == CBN_SELCHANGE) PointSystemUnits(d, id);
      else if (id == IDC_AHS_COLOR && code == BN_CLICKED) colorCommand(d, &SheetPoint->clr);
      else if (id == IDC_PT_EDIT_AHS && code == BN_CLICKED) PointSystemCommand(d, id);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: return swatch(lp, SheetPoint->clr);
    case WM_NOTIFY: return notify(d, lp, PointSystemLeave, nullptr);
  }
  return FALSE;
}

INT_PTR CALLBACK PointCfdDlgProc(HWND d, UINT msg, WPARAM, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(d, IDC_PT_CFD_ID, EM_LIMITTEXT, 15, 0);
      PointCfdOpen(d);
      return TRUE;
    case WM_NOTIFY: return notify(d, lp, PointCfdLeave, PointCfdApply);
  }
  return FALSE;
}

// The icon argument is ignored; supply or return is decided from the path's own icn. SheetPoint
// follows the same rule as SheetAhs: valid only while the sheet runs.
int pointSheet(void *parent, FlowPath *p, int) {
  SheetPoint = p;
  const SheetPage pages[] = {{DLG_POINT_SYSTEM, "System", PointSystemDlgProc, p, nullptr, HELP_TOPIC_POINT},
                             {DLG_POINT_SCHEDULE, "Schedule", SchedulePageProc, p, &PointSchedulePage, 0},
                             {DLG_POINT_FILTER, "Filter", FilterPageProc, p, &PointFilterPage, 0},
                             {DLG_POINT_CFD, "CFD", PointCfdDlgProc, p, nullptr, HELP_TOPIC_POINT_CFD}};
  HideFloatingStatus();
  const int ok = RunPropertySheet(static_cast<HWND>(parent), SHEET_POINT, "Return/Supply Point Properties", pages, 4);
  ShowFloatingStatus();
  SheetPoint = nullptr;
  return ok;
}

/* ---- the box in front of the converter ---- */

enum { DLG_CONVERTER_WAIT = 3030 };
// Lives on the heap from openWaitBox to closeWaitBox, because the dialog procedure keeps its
// address and callers hold it as an opaque pointer.
struct WaitBox {
  HWND box, owner;
  int cancelled;
};

// Cancel only raises the flag and leaves the box standing; the caller sees it at its next poll and
// closes the box itself.
INT_PTR CALLBACK ConverterWaitDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(d, DWLP_USER, lp);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
    if (WaitBox *w = reinterpret_cast<WaitBox *>(GetWindowLongPtrA(d, DWLP_USER))) w->cancelled = 1;
    return TRUE;
  }
  return FALSE;
}

void *openWaitBox(void) {
  // The active window is taken before the box exists, as creating and showing the box can change
  // which one is active.
  WaitBox *w = new WaitBox{nullptr, GetActiveWindow(), 0};
  w->box = CreateDialogParamA(EditorWindows.instance, MAKEINTRESOURCEA(DLG_CONVERTER_WAIT), w->owner,
                              ConverterWaitDlgProc, (LPARAM)w);
  if (w->owner) EnableWindow(w->owner, FALSE);  // modal: nothing else answers meanwhile
  // Without a box the wait still works, but then only WM_QUIT can set cancelled.
  if (w->box) {
    ShowWindow(w->box, SW_SHOW);
    EditorDialogOpened(DLG_CONVERTER_WAIT, w->box);
  }
  return w;
}
// Empties the message queue without waiting and reports the flag. The caller must call it
// repeatedly while the converter runs, or the box neither repaints nor reacts to Cancel.
int waitBoxCancelled(void *p) {
  WaitBox *w = static_cast<WaitBox *>(p);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // PeekMessageA has removed the quit message, so it is posted again for the outer message
      // loop. Leaving the loop at once matters, as the next peek would fetch it again and never
      // finish.
      PostQuitMessage((int)m.wParam);
      w->cancelled = 1;
      break;
    }
    // IsDialogMessageA gives the modeless box its keyboard handling, such as Esc arriving as
    // IDCANCEL; messages it does not take are dispatched normally.
    if (!w->box || !IsDialogMessageA(w->box, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  return w->cancelled;
}
void closeWaitBox(void *p) {
  WaitBox *w = static_cast<WaitBox *>(p);
  // The owner is enabled before the box goes: Windows cannot activate a disabled window and would
  // otherwise bring another one forward.
  if (w->owner) EnableWindow(w->owner, TRUE);
  if (w->box) DestroyWindow(w->box);
  if (w->owner) SetActiveWindow(w->owner);
  delete w;
}

/* ---- dialog 303 ---- */

void browse(HWND d, int id, const char *kind, bool save) {
  char path[MAX_PATH] = "";
  char title[64] = "";
  const char *current = id == IDC_WPC_NAME ? WpcDlg.wpcName : id == IDC_WPC_EWC ? WpcDlg.rc->ewcFile : WpcDlg.converter;
  // The text "null" stands for no file, so the file dialog then starts with an empty path.
  if (strcmp(current, "null") != 0) snprintf(path, sizeof path, "%s", current);
  int r = save ? SaveFileDialog(d, path, (int)sizeof path, title, kind) : OpenFileDialog(d, path, title, kind);
  // The two file dialogs report success differently: saving accepts any positive result, opening
  // only 2. A result of 1 is therefore taken when saving and ignored when opening.
  if ((save && r > 0) || (!save && r == 2)) WpcDialogChosen(d, id, path);
}

INT_PTR CALLBACK CreateWpcDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      RECT r, p;
      HWND parent = GetParent(d);
      GetWindowRect(d, &r);
      // Centres the dialog on its parent: with a parent from 100 to 900 and a dialog 400 wide,
      // (1000 - 400) / 2 = 300, leaving 200 on each side. The zero size is ignored because of
      // SWP_NOSIZE.
      if (parent && GetWindowRect(parent, &p))
        SetWindowPos(d, nullptr, (p.left + p.right - (r.right - r.left)) / 2, (p.top + p.bottom - (r.bottom - r.top)) / 2,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER);
      WpcDialogOpen(d, reinterpret_cast<RunControl *>(lp));
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) WpcDialogField(d, id);
      else if (code == CBN_SELCHANGE) WpcDialogChoice(d, id);
      else if (code == BN_CLICKED) {
        switch (id) {
          case IDOK:
            // Enter presses OK without moving the focus, so the field being edited is made to lose
            // it and is stored before the dialog ends.
            SetFocus(d);
            WpcDialogEnd(1);
            EndDialog(d, 1);
            break;
          case IDCANCEL:
            WpcDialogEnd(0);
            EndDialog(d, 0);
            break;
          case IDC_WPC_BROWSE: browse(d, IDC_WPC_NAME, "WPC", true); break;
          case IDC_WPC_EWC_BROWSE: browse(d, IDC_WPC_EWC, "EWC", false); break;
          case IDC_WPC_CONVERTER_BROWSE: browse(d, IDC_WPC_CONVERTER, "EXE", false); break;
          default: WpcDialogCommand(d, id); break;
        }
      }
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_CREATE_WPC); return TRUE;
  }
  return FALSE;
}

int cmdCreateWpc(void *window, int, int) {
  static RunControl copy;
  // The dialog edits this copy, so cancelling needs no undo.
  copy = PrjRunControl;
  if (EditorDialogBox(DLG_CREATE_WPC, static_cast<HWND>(window), CreateWpcDlgProc, (LPARAM)&copy) != 1) return 0;
  // The flags a read in the dialog set stay with the project's own.
  copy.wp = PrjRunControl.wp;
  copy.mf = PrjRunControl.mf;
  PrjRunControl = copy;
  // The wind display is recomputed only now, after the accepted settings are in PrjRunControl.
  if (SketchMode == MODE_WIND) ComputeWindPressures(1);
  return 1;
}

/* ---- dialog 105 ---- */

INT_PTR CALLBACK TimeStepDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  // Static because the list boxes use the handle without copying the font, so it must outlast
  // WM_INITDIALOG.
  static HFONT font;
  switch (msg) {
    case WM_INITDIALOG: {
      HDC dc = GetDC(d);
      // A negative height asks for character height: 8 points at 96 dpi is 8 * 96 / 72, rounded to
      // 11 pixels.
      font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
      ReleaseDC(d, dc);
      for (int id : {IDC_TS_DAY_LIST, IDC_TS_OCC_LIST}) SendDlgItemMessageA(d, id, WM_SETFONT, (WPARAM)font, TRUE);
      TimeStepDialogOpen(d);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        EndDialog(d, LOWORD(wp) == IDOK ? 1 : 0);
        if (font) DeleteObject(font);
        font = nullptr;
      }
      return TRUE;
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_TIME_STEPS); return TRUE;
  }
  return FALSE;
}

int cmdTimeSteps(void *window, int, int) {
  return (int)EditorDialogBox(DLG_TIME_STEPS, static_cast<HWND>(window), TimeStepDlgProc, 0);
}

}  // namespace

int RunAhsSheet(void *parent, AhsSheetData *data) { return ahsSheet(parent, data); }
int RunSupplyReturnSheet(void *parent, FlowPath *p, int icon) { return pointSheet(parent, p, icon); }

// The pointer from open goes to cancelled and then to close, which deletes it, so close comes last
// and once.
ConverterWaitOps ConverterWaitBox(void) {
  ConverterWaitOps w;
  w.open = openWaitBox;
  w.cancelled = waitBoxCancelled;
  w.close = closeWaitBox;
  return w;
}

// Until this has run, the three command numbers are not tied to these functions.
void InstallAhsDialogs(void) {
  SetCommandService(4075, cmdCreateWpc);
  SetCommandService(40009, cmdTimeSteps);
  SetCommandService(4062, CreateTrnsysFileCommand);
}
