// duct-sheets-win32: the duct network on Windows: the page procedures of "Duct Segment
// Properties" and "Duct Junction Properties" turning their messages into segment-sheet's
// and junction-sheet's rules (the junction sheet's terminal pages follow the chosen kind),
// dialog 293 "Duct System Coloring" (View > Duct Coloring..., Alt+D) over duct-color, and
// the Find & Replace listing of the duct balance import.
#include <windows.h>

#include <vector>

#include "balance-import.h"
#include "cell-paint.h"
#include "color-table.h"
#include "duct-color.h"
#include "ducts.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "editor-shell-win32.h"
#include "item-sheets.h"
#include "junction-sheet.h"
#include "levels.h"
#include "ports-win32.h"
#include "program-config.h"
#include "prop-sheet.h"
#include "run-command.h"
#include "segment-sheet.h"
#include "sketch-grid.h"
#include "sketch-port.h"

namespace {

// These ids are what the shell tells the test driver when a sheet opens; the templates of the
// pages are the DLG_ ids in the page rows below.
enum { SHEET_SEGMENT = 4310, SHEET_JUNCTION = 4311 };

// A dialog procedure's own return value only says that the message was handled. The answer to a
// notice travels in DWLP_MSGRESULT, and counts only when TRUE is returned with it.
INT_PTR leave(HWND d, LONG_PTR result) {
  SetWindowLongPtrA(d, DWLP_MSGRESULT, result);
  return TRUE;
}

/* Kill active (the page's check) and apply (nonzero from apply keeps the sheet open). */
INT_PTR notify(HWND d, LPARAM lp, int (*check)(void *), int (*apply)(void *), void (*active)(HWND)) {
  const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
  if (h->code == (UINT)PSN_KILLACTIVE) {
    SetFocus(d);  // the field being edited is read first
    // TRUE keeps the user on the page, so a nonzero check means "refuse"; a null check lets the
    // page go. The sense is the reverse of PageOps::leave in duct-elements-win32, where 1 permits
    // leaving.
    return leave(d, check && check(d) ? TRUE : FALSE);
  }
  // Only a page that passes active gets this: the Segment page uses it to refill itself each time
  // it is shown.
  if (h->code == (UINT)PSN_SETACTIVE && active) {
    active(d);
    return leave(d, 0);
  }
  if (h->code == (UINT)PSN_APPLY) {
    // Moving the focus to the page sends EN_KILLFOCUS at once, so the field being typed in is
    // stored before apply runs. The project is marked modified only when apply is null or returns
    // 0.
    SetFocus(d);
    if (apply && apply(d)) return leave(d, PSNRET_INVALID_NOCHANGEPAGE);
    ProjectModified = 1;
    return leave(d, PSNRET_NOERROR);
  }
  return FALSE;
}

/* A colour swatch painted in its colour (-1: the configured duct colour). */
INT_PTR swatch(HWND control, int16_t clr, HBRUSH *brush) {
  // Windows does not delete a brush returned from WM_CTLCOLORSTATIC, so the caller keeps it in
  // *brush and it is replaced at the next paint. Colour 0 is an ordinary table entry; only
  // negative values fall back to the configured one.
  if (*brush) DeleteObject(*brush);
  *brush = CreateSolidBrush(colorRgb(clr >= 0 ? clr : progConfig.colors[PAL_DUCTS]));
  (void)control;
  return (INT_PTR)*brush;
}

int pickColour(HWND owner, int16_t *clr) {
  // The picker works on a copy, so any ending other than 1 leaves *clr as it was.
  int16_t c = *clr;
  if (EditorDialogBox(DLG_COLOR_PICKER, owner, ColorPickerDlgProc, (LPARAM)&c) != 1) return 0;
  *clr = c;
  // The repaint brings a new WM_CTLCOLORSTATIC, which is where swatch makes the brush in the new
  // colour.
  InvalidateRect(owner, nullptr, TRUE);
  return 1;
}

/* ---- Duct Segment Properties ---- */

int elementApply(void *d) {
  // When the rule refuses, the sheet turns to the Segment page itself; the 1 then makes notify
  // answer PSNRET_INVALID_NOCHANGEPAGE, which keeps the sheet open on the page just selected.
  if (!SegmentElementApply(d)) return 0;
  PropSheet_SetCurSelByID(GetParent((HWND)d), DLG_SEG_DATA);
  return 1;
}

INT_PTR CALLBACK SegmentElementDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: SegmentElementOpen(d); return TRUE;
  case WM_COMMAND: {
    const int id = LOWORD(wp), code = HIWORD(wp);
    // Notification codes are small numbers reused between control classes (BN_CLICKED is 0,
    // CBN_SELCHANGE is 1), so the id decides which code is expected from which control.
    if ((id == IDC_SEG_ELEMENT && code == CBN_SELCHANGE) || (id != IDC_SEG_ELEMENT && code == BN_CLICKED))
      SegmentElementCommand(d, id);
    return TRUE;
  }
  case WM_NOTIFY: return notify(d, lp, SegmentElementLeave, elementApply, nullptr);
  }
  return FALSE;
}

// Runs at WM_INITDIALOG and again at each PSN_SETACTIVE, so the page picks up what was chosen on
// the Flow Element page in between. It must therefore bear being repeated. Arrows that are
// disabled after SegmentDataOpen are hidden instead of greyed.
void segmentDataShown(HWND d) {
  SegmentDataOpen(d);
  for (int id : {IDC_SEG_UP, IDC_SEG_DOWN, IDC_SEG_LEFT, IDC_SEG_RIGHT}) {
    HWND arrow = GetDlgItem(d, id);
    ShowWindow(arrow, IsWindowEnabled(arrow) ? SW_SHOW : SW_HIDE);
  }
}

INT_PTR CALLBACK SegmentDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  // Static because the brush must outlive the message that returns it; swatch replaces it, so this
  // page holds at most one.
  static HBRUSH brush;
  switch (msg) {
  case WM_INITDIALOG: segmentDataShown(d); return TRUE;
  case WM_COMMAND: {
    const int id = LOWORD(wp), code = HIWORD(wp);
    // The order of the tests matters at the end of this chain: the colour button is caught before
    // the general BN_CLICKED branch, so SegmentDataCommand does not see it.
    if (code == EN_KILLFOCUS) SegmentDataField(d, id);
    else if (code == CBN_SELCHANGE) SegmentDataUnits(d, id);
    else if (id == IDC_SEG_COLOR && code == BN_CLICKED) pickColour(d, &SheetSegment->clr);
    else if (code == BN_CLICKED) SegmentDataCommand(d, id);
    return TRUE;
  }
  case WM_CTLCOLORSTATIC:
    // Other static controls send this message too; breaking out returns FALSE and leaves them
    // their default colours.
    if (GetDlgCtrlID((HWND)lp) != IDC_SEG_SWATCH) break;
    return swatch((HWND)lp, SheetSegment->clr, &brush);
  case WM_NOTIFY: return notify(d, lp, nullptr, nullptr, segmentDataShown);
  }
  return FALSE;
}

int segmentSheet(void *parent, DuctSegment *s) {
  // The page procedures reach the segment through SheetSegment, so it is set before the sheet runs
  // and put back afterwards. That lets one segment sheet open while another is running.
  DuctSegment *outer = SheetSegment;
  SheetSegment = s;
  const SheetPage pages[] = {{DLG_SEG_ELEMENT, "Flow Element", SegmentElementDlgProc, s, nullptr, HELP_SEG_ELEMENT},
                             {DLG_SEG_DATA, "Segment", SegmentDataDlgProc, s, nullptr, HELP_SEG_DATA},
                             {DLG_SEG_SCHEDULE, "Schedule", SchedulePageProc, s, &SegmentSchedulePage, 0},
                             {DLG_SEG_FILTER, "Filter", FilterPageProc, s, &SegmentFilterPage, 0}};
  // An inner sheet leaves the floating status alone, since the outermost one has already dealt
  // with it; otherwise the popup would come back while the outer sheet is still open.
  const int hid = outer ? 0 : HideFloatingStatus();
  const int ok = RunPropertySheet(static_cast<HWND>(parent), SHEET_SEGMENT, "Duct Segment Properties", pages, 4);
  if (hid) ShowFloatingStatus();
  SheetSegment = outer;
  return ok;
}

/* ---- Duct Junction Properties ---- */

INT_PTR CALLBACK JunctionDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  static HBRUSH brush;
  switch (msg) {
  case WM_INITDIALOG: JunctionDataOpen(d); return TRUE;
  case WM_COMMAND: {
    const int id = LOWORD(wp), code = HIWORD(wp);
    if (code == EN_KILLFOCUS) {
      JunctionDataField(d, id);
    } else if (code == CBN_SELCHANGE) {
      JunctionDataUnits(d, id);
    } else if (code == BN_CLICKED && id >= IDC_JS_KIND_FIRST && id < IDC_JS_KIND_FIRST + 7) {
      // JunctionDataField takes the new kind first, and only then is the page list read:
      // SyncSheetPages makes the running sheet match it, removing and appending tabs.
      // Synchronising earlier would use the list of the previous kind.
      JunctionDataField(d, id);
      const std::vector<int> &p = JunctionSheetNow.pages;
      SyncSheetPages(p.data(), (int)p.size());
    } else if (code == BN_CLICKED && id == IDC_JS_DOWN_DUCT) {
      JunctionDefineDownward(d);
    } else if (code == BN_CLICKED && id == IDC_JS_COLOR) {
      pickColour(d, &JunctionSheetNow.j->clr);
    }
    return TRUE;
  }
  case WM_CTLCOLORSTATIC:
    if (GetDlgCtrlID((HWND)lp) != IDC_JS_SWATCH) break;
    return swatch((HWND)lp, JunctionSheetNow.j->clr, &brush);
  case WM_NOTIFY: return notify(d, lp, JunctionDataLeave, nullptr, nullptr);
  }
  return FALSE;
}

// This page has neither check nor apply. Its values are stored as each field loses the focus, and
// notify's SetFocus takes care of the last one on leaving or OK.
INT_PTR CALLBACK TerminalDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: TerminalDataOpen(d); return TRUE;
  case WM_COMMAND: {
    const int id = LOWORD(wp), code = HIWORD(wp);
    if (code == EN_KILLFOCUS) TerminalDataField(d, id);
    else if (code == CBN_SELCHANGE) TerminalDataUnits(d, id);
    else if (code == BN_CLICKED) TerminalDataCommand(d, id);
    return TRUE;
  }
  case WM_NOTIFY: return notify(d, lp, nullptr, nullptr, nullptr);
  }
  return FALSE;
}

INT_PTR CALLBACK TerminalWindDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: TerminalWindOpen(d); return TRUE;
  case WM_COMMAND: {
    const int id = LOWORD(wp), code = HIWORD(wp);
    if (code == EN_KILLFOCUS) TerminalWindField(d, id);
    else if (code == CBN_SELCHANGE) TerminalWindCombo(d, id);
    else if (code == BN_CLICKED) TerminalWindCommand(d, id);
    return TRUE;
  }
  // Unlike Terminal Data, this page can refuse to be left, through TerminalWindLeave.
  case WM_NOTIFY: return notify(d, lp, TerminalWindLeave, nullptr, nullptr);
  }
  return FALSE;
}

// JunctionSheetNow must already hold the junction and its page list. The rows cover every page the
// sheet may ever show, while the list picks those it opens with; a page without a row here could
// not be added later by SyncSheetPages.
int junctionPages(void *parent) {
  Junction *j = JunctionSheetNow.j;
  const SheetPage rows[] = {{DLG_JCT_DATA, "Junction", JunctionDataDlgProc, j, nullptr, HELP_JCT_DATA},
                            {DLG_JCT_TERMINAL, "Terminal Data", TerminalDataDlgProc, j, nullptr, HELP_JCT_TERMINAL},
                            {DLG_JCT_WIND, "Wind Pressure", TerminalWindDlgProc, j, nullptr, HELP_JCT_WIND},
                            {DLG_JCT_SCHEDULE, "Schedule", SchedulePageProc, j, &JunctionSchedulePage, 0},
                            {DLG_JCT_FILTER, "Filter", FilterPageProc, j, &JunctionFilterPage, 0}};
  const std::vector<int> &p = JunctionSheetNow.pages;
  HideFloatingStatus();
  const int ok = RunPropertySheetOf(static_cast<HWND>(parent), SHEET_JUNCTION, "Duct Junction Properties", rows, 5,
                                    p.data(), (int)p.size());
  ShowFloatingStatus();
  return ok;
}

/* ---- Duct System Coloring ---- */

struct DuctColorDialog {
  // Entry i belongs to line i of the list box, so the lines must stay in the order in which
  // openColoring adds them.
  std::vector<FanDuctEntry> fans;
  ListFont font;
  // One brush per swatch, indexed by the distance of the control id from IDC_DC_INLET_SWATCH.
  HBRUSH brush[3];
} dc;

// Any id other than the inlet or outlet swatch yields the fan colour, so callers test the id
// first. The pointer leads into DuctColoring itself, and a picked colour takes effect there
// directly.
int16_t *swatchColour(int id) {
  return id == IDC_DC_INLET_SWATCH ? &DuctColoring.inlet : id == IDC_DC_OUTLET_SWATCH ? &DuctColoring.outlet : &DuctColoring.fan;
}

const FanDuctEntry *chosenFan(HWND d) {
  // LB_GETCURSEL gives -1 without a selection, which the range test turns into null. The returned
  // pointer is good only until dc.fans is refilled or cleared.
  const int sel = (int)SendDlgItemMessageA(d, IDC_DC_LIST, LB_GETCURSEL, 0, 0);
  return sel >= 0 && sel < (int)dc.fans.size() ? &dc.fans[(size_t)sel] : nullptr;
}

void showFan(HWND d) {
  const FanDuctEntry *e = chosenFan(d);
  if (!e) return;
  SetCursorCell(e->row, e->col);
  fShowCursorPosition();
  // An entry without a level counts as lying on the current one: no level change is made, and the
  // highlight below gets level number 0.
  if (e->level && e->level != Levels.current) SetCurrentLevel(e->level);
  ShowLevelStatus();
  BuildSketchStatusText();
  KeepCursorInView();
  // This call takes the column before the row, the opposite of SetCursorCell above.
  fSetHighlightCell(e->col, e->row, e->level ? e->level->nr : 0, SketchGrid.cols, SketchGrid.rows);
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  RECT r;
  GetClientRect(EditorWindows.main, &r);
  // The size sent is the present one; the message only makes the main window go through its sizing
  // work again.
  SendMessageA(EditorWindows.main, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
}

void openColoring(HWND d) {
  fPlaceBesideSketch(d);
  dc.font.attach(d, IDC_DC_LIST);
  // The current level's icons are stored before ListFanDucts builds the list.
  StoreLevelIcons(Levels.current);
  dc.fans = ListFanDucts();
  int select = 0;
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  const CellSet &s = SketchGrid.cur;
  // The bounds are tested before the cell is read, as && stops at the first false term. Both ends
  // of the code range count: 143 and 157 pass, 158 does not.
  const bool onDuct = s.ducts && r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols &&
                      s.ducts(r, c) >= 143 && s.ducts(r, c) <= 157;
  for (size_t i = 0; i < dc.fans.size(); i++) {
    SendDlgItemMessageA(d, IDC_DC_LIST, LB_ADDSTRING, 0, (LPARAM)FanDuctLine(dc.fans[i]).c_str());
    if (onDuct && dc.fans[i].fan && dc.fans[i].fan->nr == s.paths(r, c)) select = (int)i;
  }
  SendDlgItemMessageA(d, IDC_DC_LIST, LB_SETCURSEL, (WPARAM)select, 0);
  // The setting is the offset from the first radio button: fanColoring 0 checks
  // IDC_DC_STARTING_FAN, 1 the id after it. The command handler subtracts the same base, so the
  // ids must stay consecutive.
  CheckRadioButton(d, IDC_DC_STARTING_FAN, IDC_DC_ALL_FANS, IDC_DC_STARTING_FAN + DuctColoring.fanColoring);
  CheckRadioButton(d, IDC_DC_CONTINUE, IDC_DC_STOP, IDC_DC_CONTINUE + DuctColoring.fanPassing);
  CheckDlgButton(d, IDC_DC_INLET, BST_CHECKED);
  CheckDlgButton(d, IDC_DC_OUTLET, BST_CHECKED);
}

// dc outlives the dialog, so what it holds is released here. The brushes must also be nulled, or
// swatch would delete them a second time when the dialog is next opened.
void closeColoring(HWND d) {
  dc.fans.clear();
  fClearHighlightCell();
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  dc.font.release();
  for (HBRUSH &b : dc.brush)
    if (b) DeleteObject(b), b = nullptr;
  EndDialog(d, 2);
}

INT_PTR CALLBACK DuctColorDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: openColoring(d); return TRUE;
  case WM_COMMAND: {
    const int id = LOWORD(wp), code = HIWORD(wp);
    switch (id) {
    case IDC_DC_LIST:
      if (code == LBN_SELCHANGE) showFan(d);
      return TRUE;
    case IDC_DC_SET:
      // Without a chosen fan the button does nothing, and the project is not marked modified.
      if (const FanDuctEntry *e = chosenFan(d)) {
        SetDuctSystemColors(*e, IsDlgButtonChecked(d, IDC_DC_INLET) == BST_CHECKED,
                            IsDlgButtonChecked(d, IDC_DC_OUTLET) == BST_CHECKED);
        ProjectModified = 1;
        InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
        SketchRepaintNavigator();
      }
      return TRUE;
    case IDC_DC_STARTING_FAN:
    // The radio choices are stored at the click; closing the dialog does not undo them.
    case IDC_DC_ALL_FANS: DuctColoring.fanColoring = id - IDC_DC_STARTING_FAN; return TRUE;
    case IDC_DC_CONTINUE:
    case IDC_DC_STOP: DuctColoring.fanPassing = id - IDC_DC_CONTINUE; return TRUE;
    case IDC_DC_INLET_SWATCH:
    case IDC_DC_OUTLET_SWATCH:
    case IDC_DC_FAN_SWATCH:
      if (code == STN_CLICKED) pickColour(d, swatchColour(id));
      return TRUE;
    // 2 is IDCANCEL, which Esc sends as well.
    case 2: closeColoring(d); return TRUE;
    }
    return FALSE;
  }
  case WM_CTLCOLORSTATIC: {
    const int id = GetDlgCtrlID((HWND)lp);
    // The range test keeps the index into dc.brush within 0 to 2.
    if (id < IDC_DC_INLET_SWATCH || id > IDC_DC_FAN_SWATCH) break;
    return swatch((HWND)lp, *swatchColour(id), &dc.brush[id - IDC_DC_INLET_SWATCH]);
  }
  case WM_CLOSE: closeColoring(d); return TRUE;
  case WM_HELP: EditorHelpContext(d, HELP_DUCT_COLOR); return TRUE;
  }
  return FALSE;
}

int cmdDuctColoring(void *, int, int) {
  HideFloatingStatus();
  EditorDialogBox(DLG_DUCT_COLOR, EditorWindows.main, DuctColorDlgProc, 0);
  ShowFloatingStatus();
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  return 0;
}

/* ---- the balance import's listing in Find & Replace ---- */

void openFindReplaceList(void *, int kind) {
  // SendMessageA returns only after command 205 has been handled, so the window handle can be read
  // straight afterwards; it is still null if no dialog came up.
  if (!EditorWindows.findReplace) SendMessageA(EditorWindows.main, WM_COMMAND, 205, 0);
  HWND d = EditorWindows.findReplace;
  if (!d) return;
  SendDlgItemMessageA(d, IDC_FR_KIND, CB_SETCURSEL, (WPARAM)kind, 0);
  // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand to make the
  // dialog act on the new kind.
  SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_FR_KIND, CBN_SELCHANGE), (LPARAM)GetDlgItem(d, IDC_FR_KIND));
}

// Unlike openFindReplaceList, this does not open the dialog; with none open it does nothing.
void showFindReplaceList(int kind) {
  if (EditorWindows.findReplace) ShowSearchList(EditorWindows.findReplace, kind);
}

}  // namespace

void ImportBalanceResultsToSketch(void) { ImportBalanceResults(EditorWindows.main); }

int RunDuctSegmentSheet(void *parent, DuctSegment *s) { return segmentSheet(parent, s); }
int RunJunctionPages(void *parent) { return junctionPages(parent); }

BalanceListPort BalanceFindReplaceList(void) {
  BalanceListPort p;
  p.openList = openFindReplaceList;
  p.showList = showFindReplaceList;
  return p;
}

void InstallDuctNetwork(void) {
  // The command is registered under the dialog's id, and takes effect only after this has run.
  SetCommandService(DLG_DUCT_COLOR, cmdDuctColoring);
}
