// project-options (Win32): the "Project Configuration Properties" sheet (command 4053) with
// its pages 341 "Units" and 342 "SketchPad Dimensions". The pages edit a working copy;
// the limits and the apply step are project-options'.
#include <windows.h>

#include <commctrl.h>
#include <cstdio>

#include "UNITS.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "error-trap.h"
#include "list-fills.h"
#include "project-options.h"
#include "string-util.h"
#include "wutils.h"

namespace {

// Runs a two-page property sheet over one shared working copy of the project's options.
// ProjectOptionsSheet loads the copy and clears the applied flag before the sheet opens; pageProc
// then sends each page's messages to the init functions, to command and to leavePage, which fill
// the controls from the copy and read edits back into it. At PSN_APPLY the copy goes to
// ApplyProjectOptions, once for both pages. Because this state is file-wide, it must be loaded
// afresh for each run. After a successful run cmdProjectOptions resets the view, since the grid
// may have changed size.
struct SheetState {
  ProjectOptions work;
  int32_t maxRow, maxCol;  // the drawing's extent, while the dimensions page is open
  int applied;
} sheet;

void showG(HWND d, int id, double v) {
  char t[32];
  snprintf(t, sizeof t, "%6g", v);
  SetDlgItemTextA(d, id, t);
}

void fillUnits(HWND combo, int kind, int index) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The selected index is later taken as the unit number, so the entries must stand in UnitName's
  // order; CB_ADDSTRING keeps that order only in an unsorted combo.
  for (int i = 0; i < UnitCount(kind); i++) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)UnitName(kind, i));
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)index, 0);
}

/* Width and height in the chosen length unit beside the size fields. */
void showTotals(HWND d) {
  const ProjectOptions &o = sheet.work;
  // The scale is kept in the base length unit and converted only for display: 100 columns at a
  // scale of 0.5 make 50 base units before the conversion to unit us.
  showG(d, IDC_PRJ_WIDTH_TOTAL, ConvertUnits((float)o.cols * o.scale, 1, UNIT_LENGTH, o.us));
  showG(d, IDC_PRJ_HEIGHT_TOTAL, ConvertUnits((float)o.rows * o.scale, 1, UNIT_LENGTH, o.us));
  SetDlgItemTextA(d, IDC_PRJ_SCALE_LABEL, UnitName(UNIT_LENGTH, o.us));
}

void readTemperature(HWND d) {
  // The record carries the address of work.T, so the value read goes straight into the working
  // copy. It is read in unit uT, which must therefore match the text now in the field.
  RealEdit e = {GetDlgItem(d, IDC_PRJ_TEMP), &sheet.work.T, sheet.work.uT, UNIT_TEMPERATURE};
  fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
}

/* A size field: 16-bit through the shared reader, within the drawing and the cell count. */
void readSize(HWND d, int id) {
  ProjectOptions &o = sheet.work;
  // The limits are worked out anew for each read, because they depend on the copy as edited so far
  // and on the extent that initSketch stored.
  const SketchSizeLimits l = SketchSizeLimitsOf(o, sheet.maxRow, sheet.maxCol);
  // The local starts from the present option, so a read that leaves it alone stores the same value
  // back.
  int16_t v = (int16_t)(id == IDC_PRJ_WIDTH ? o.cols : id == IDC_PRJ_HEIGHT ? o.rows : id == IDC_PRJ_ORG_COL ? o.orgCol : o.orgRow);
  ShortEdit e = {GetDlgItem(d, id), &v};
  switch (id) {
  case IDC_PRJ_WIDTH: fReadShortField(&e, (int16_t)l.minCols, (int16_t)l.maxCols, NO_LIMIT); o.cols = v; break;
  case IDC_PRJ_HEIGHT: fReadShortField(&e, (int16_t)l.minRows, (int16_t)l.maxRows, NO_LIMIT); o.rows = v; break;
  // The origin keeps off the first and last column: with 66 columns it may be 1 to 64. Narrowing
  // the grid later does not move the origin; leavePage checks for that.
  case IDC_PRJ_ORG_COL: fReadShortField(&e, 1, (int16_t)(o.cols - 2), NO_LIMIT); o.orgCol = v; break;
  case IDC_PRJ_ORG_ROW: fReadShortField(&e, 1, (int16_t)(o.rows - 2), NO_LIMIT); o.orgRow = v; break;
  }
  showTotals(d);
}

void readScale(HWND d) {
  RealEdit e = {GetDlgItem(d, IDC_PRJ_SCALE), &sheet.work.scale, sheet.work.us, UNIT_LENGTH};
  // Zero is the lower limit. The totals depend on the scale, so they are redrawn after the read.
  fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
  showTotals(d);
}

void initUnits(HWND d) {
  const ProjectOptions &o = sheet.work;
  // The stored option is the button's offset from the first id, so the ids of a group must be
  // consecutive: two here, nine for the flow units (uf 0 to 8). The command handler reverses the
  // same sum.
  CheckRadioButton(d, IDC_PRJ_SI, IDC_PRJ_SI + 1, IDC_PRJ_SI + o.ud);
  CheckRadioButton(d, IDC_PRJ_FLOW0, IDC_PRJ_FLOW0 + 8, IDC_PRJ_FLOW0 + o.uf);
  fillUnits(GetDlgItem(d, IDC_PRJ_TEMP_UNIT), UNIT_TEMPERATURE, o.uT);
  showG(d, IDC_PRJ_TEMP, ConvertUnits(o.T, 1, UNIT_TEMPERATURE, o.uT));
}

void initSketch(HWND d) {
  ProjectOptions &o = sheet.work;
  // The drawing's extent must be known before any size field is read, as readSize takes its limits
  // from it.
  UsedSketchExtent(o, &sheet.maxRow, &sheet.maxCol);
  SetDlgItemTextA(d, IDC_PRJ_WIDTH, fmtInt(o.cols));
  SetDlgItemTextA(d, IDC_PRJ_HEIGHT, fmtInt(o.rows));
  SetDlgItemTextA(d, IDC_PRJ_ORG_COL, fmtInt(o.orgCol));
  SetDlgItemTextA(d, IDC_PRJ_ORG_ROW, fmtInt(o.orgRow));
  showG(d, IDC_PRJ_SCALE, ConvertUnits(o.scale, 1, UNIT_LENGTH, o.us));
  CheckDlgButton(d, IDC_PRJ_GEOMETRY, o.showGeom ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(d, IDC_PRJ_INVERT_Y, o.invYaxis ? BST_CHECKED : BST_UNCHECKED);
  fillUnits(GetDlgItem(d, IDC_PRJ_SCALE_UNIT), UNIT_LENGTH, o.us);
  showTotals(d);
}

void command(HWND d, int page, int id, int code) {
  ProjectOptions &o = sheet.work;
  if (page == DLG_PRJ_UNITS) {
    // Any command from the units page marks it as changed, before the id or the notification code
    // is looked at.
    PropSheet_Changed(GetParent(d), d);
    if (id >= IDC_PRJ_SI && id <= IDC_PRJ_SI + 1) o.ud = (int16_t)(id - IDC_PRJ_SI);
    if (id >= IDC_PRJ_FLOW0 && id <= IDC_PRJ_FLOW0 + 8) o.uf = (int16_t)(id - IDC_PRJ_FLOW0);
    if (id == IDC_PRJ_TEMP && code == EN_KILLFOCUS) readTemperature(d);
    if (id == IDC_PRJ_TEMP_UNIT && code == CBN_SELCHANGE) {
      // Both the value and its unit index are passed by address: the field's text and uT must
      // change together, or the next readTemperature would read the number in the wrong unit.
      UnitsCombo u = {IDC_PRJ_TEMP_UNIT, IDC_PRJ_TEMP, UNIT_TEMPERATURE, &o.T, &o.uT};
      fChangeUnits(d, &u, (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0));
    }
    return;
  }
  switch (id) {
  case IDC_PRJ_WIDTH:
  case IDC_PRJ_HEIGHT:
  case IDC_PRJ_ORG_COL:
  case IDC_PRJ_ORG_ROW:
    if (code == EN_KILLFOCUS) readSize(d, id);
    break;
  case IDC_PRJ_SCALE:
    if (code == EN_KILLFOCUS) readScale(d);
    break;
  case IDC_PRJ_SCALE_UNIT:
    if (code == CBN_SELCHANGE) {
      // Only the unit index changes. The scale itself stays in the base unit, so the field and the
      // totals are redrawn from the same stored value and switching back and forth loses nothing.
      o.us = (int16_t)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0);
      showG(d, IDC_PRJ_SCALE, ConvertUnits(o.scale, 1, UNIT_LENGTH, o.us));
      showTotals(d);
    }
    break;
  case IDC_PRJ_GEOMETRY: o.showGeom = IsDlgButtonChecked(d, id) == BST_CHECKED; break;
  case IDC_PRJ_INVERT_Y: o.invYaxis = IsDlgButtonChecked(d, id) == BST_CHECKED; break;
  }
}

/* Leaving a page: the field being typed in is read (it loses the focus); the origin must
 * lie on the grid. */
int leavePage(HWND d, int page) {
  SetFocus(GetParent(d));
  if (page != DLG_PRJ_SKETCH) return 1;
  // OriginOffGrid gives null when the origin is acceptable, otherwise the text to report; the 0
  // returned then keeps the user on the page.
  const char *off = OriginOffGrid(sheet.work);
  if (!off) return 1;
  errorReport(ERROR_SEV, __FILE__, __LINE__, off, "");
  return 0;
}

INT_PTR pageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp, int page) {
  switch (msg) {
  case WM_INITDIALOG:
    SetDlgItemTextA(GetParent(d), IDOK, "Save");  // as the program sheet's
    if (page == DLG_PRJ_UNITS) initUnits(d);
    else initSketch(d);
    return TRUE;
  case WM_COMMAND: command(d, page, LOWORD(wp), HIWORD(wp)); return TRUE;
  case WM_NOTIFY: {
    const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
    if (h->code == PSN_KILLACTIVE) {
      // The sheet reads its answer from DWLP_MSGRESULT, where TRUE forbids leaving; the TRUE
      // returned by the procedure only says that the message was handled.
      SetWindowLongPtrA(d, DWLP_MSGRESULT, leavePage(d, page) ? FALSE : TRUE);
      return TRUE;
    }
    if (h->code == PSN_APPLY) {
      // Taking the focus from the edit sends its EN_KILLFOCUS at once, so the last typed value is
      // in the copy before it is applied.
      SetFocus(GetParent(d));
      // Each page that was opened gets its own PSN_APPLY; the flag lets only the first one apply
      // the copy they share.
      if (!sheet.applied) ApplyProjectOptions(sheet.work, AskYesNo);
      sheet.applied = 1;
      SetWindowLongPtrA(d, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    }
    break;
  }
  }
  return FALSE;
}

// A dialog procedure has no parameter for the page's id, so each page has a thin procedure that
// adds it.
INT_PTR CALLBACK unitsPage(HWND d, UINT m, WPARAM w, LPARAM l) { return pageProc(d, m, w, l, DLG_PRJ_UNITS); }
INT_PTR CALLBACK sketchPage(HWND d, UINT m, WPARAM w, LPARAM l) { return pageProc(d, m, w, l, DLG_PRJ_SKETCH); }

int ProjectOptionsSheet(HWND main) {
  const SheetPage pages[] = {{DLG_PRJ_UNITS, "Units", unitsPage, &sheet.work, nullptr, 1013},
                             {DLG_PRJ_SKETCH, "SketchPad Dimensions", sketchPage, &sheet.work, nullptr, 1013}};
  // Loading the copy at each opening drops whatever an earlier, cancelled sheet left in it.
  sheet.work = ProjectOptionsOfProject();
  sheet.maxRow = sheet.work.orgRow;
  sheet.maxCol = sheet.work.orgCol;
  sheet.applied = 0;
  return RunPropertySheet(main, 4053, "Project Configuration Properties", pages, 2) && sheet.applied;
}

int cmdProjectOptions(void *window, int, int) {
  HWND w = (HWND)window;
  HideFloatingStatus();
  if (ProjectOptionsSheet(w)) {
    // The old scroll position may lie outside a smaller grid, so the view returns to the top left.
    SketchView.topRow = SketchView.leftCol = 0;
    // The cursor, like the origin, keeps off the last row and column: with 50 rows, a cursor on
    // row 49 goes to cell 1, 1, while row 48 stays.
    if (SketchView.cursorRow > SketchView.rows - 2 || SketchView.cursorCol > SketchView.cols - 2) SetCursorCell(1, 1);
    RECT rc;
    GetClientRect(w, &rc);
    // The main window keeps its size, so its layout is run by hand with the present client area.
    MainWndSize(w, SIZE_RESTORED, rc.right, rc.bottom);
    InvalidateRect(EditorWindows.sketch, nullptr, TRUE);
    if (EditorWindows.navigator) InvalidateRect(EditorWindows.navigator, nullptr, TRUE);
    fShowCursorPosition();
    ShowLevelStatus();
  }
  ShowFloatingStatus();
  return 0;
}

}  // namespace

void InstallProjectOptions(void) { SetCommandService(4053, cmdProjectOptions); }
