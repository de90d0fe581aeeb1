// wutils-win32: the window side of the dialog and window utilities: field access on edit
// controls, placement of dialogs (rules in wutils), fitting the main window, closing the
// modeless windows, cell-size stepping with its cursor, program file versions, opening a
// file with its program, and the Color Picker dialog.
#include "editor-shell-win32.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "cell-paint.h"
#include "color-table.h"
#include "editor-dialogs.h"
#include "error-trap.h"
#include "item-sheets.h"
#include "program-config.h"
#include "show-message.h"
#include "wutils.h"
#include "ports-win32.h"

// Connects rule code that works on plain handles and rectangles to real controls and screens. Two
// function tables, EditFieldOps and ControlListOps, take opaque handles that are cast back to HWND
// here. The dialog placement functions share one path: read the window rectangles, find a work
// area through workAreaAt, let a placement rule choose the position, then move the window without
// changing its size or its place in the z-order. The Color Picker keeps its state in one shared
// record from WM_INITDIALOG until a button ends the dialog.
static int editLength(FieldHandle f) { return GetWindowTextLengthA((HWND)f); }
static void editGet(FieldHandle f, char *buf, int size) { GetWindowTextA((HWND)f, buf, size); }
static void editSet(FieldHandle f, const char *text) { SetWindowTextA((HWND)f, text); }
static void editEnable(FieldHandle f, int on) { EnableWindow((HWND)f, on); }

/* Combo boxes and list boxes answer the same requests with their own messages. */
static bool isCombo(FieldHandle l) {
  // The window class is asked on each call, so one ListOps table serves both kinds of control and
  // callers need not say which they hold. Whatever is not a ComboBox is treated as a list box.
  char cls[32] = "";
  GetClassNameA((HWND)l, cls, sizeof cls);
  return lstrcmpiA(cls, "ComboBox") == 0;
}
static bool isMultiList(FieldHandle l) {
  // The combo test must come first: the style bits tested here belong to list boxes and mean other
  // things in a combo box's style.
  return !isCombo(l) && (GetWindowLongA((HWND)l, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
}
// Sends the combo or the list box form of one request. Both forms must take the same wParam and
// lParam, which is why LB_SETSEL, with its different arguments, is sent directly instead.
static LRESULT sendList(FieldHandle l, UINT cb, UINT lb, WPARAM w, LPARAM p) {
  return SendMessageA((HWND)l, isCombo(l) ? cb : lb, w, p);
}
static void listResetW(FieldHandle l) { sendList(l, CB_RESETCONTENT, LB_RESETCONTENT, 0, 0); }
static void listAddW(FieldHandle l, const char *text) { sendList(l, CB_ADDSTRING, LB_ADDSTRING, 0, (LPARAM)text); }
// In a multiple-selection list a valid index is added to what is already selected. A negative
// index becomes LB_SETSEL with FALSE and -1, which clears every entry. In the other controls the
// index replaces the selection, and -1 removes it.
static void listSelectW(FieldHandle l, int index) {
  if (isMultiList(l))
    SendMessageA((HWND)l, LB_SETSEL, index >= 0, (LPARAM)index);
  else
    sendList(l, CB_SETCURSEL, LB_SETCURSEL, (WPARAM)index, 0);
}
static void listAddSelectionW(FieldHandle l, int index) {
  if (isMultiList(l))
    SendMessageA((HWND)l, LB_SETSEL, TRUE, (LPARAM)index);
  else
    listSelectW(l, index);
}
// A multiple-selection list reports its first selected entry, since LB_GETSELITEMS is given room
// for one index only. The result is -1 when nothing is selected, whichever kind of control it is.
static int listSelectionW(FieldHandle l) {
  if (isMultiList(l)) {
    int first = -1;
    return SendMessageA((HWND)l, LB_GETSELITEMS, 1, (LPARAM)&first) == 1 ? first : -1;
  }
  LRESULT r = sendList(l, CB_GETCURSEL, LB_GETCURSEL, 0, 0);
  return r < 0 ? -1 : (int)r;
}
static int listFindPrefixW(FieldHandle l, const char *text) {
  // A start index of -1 makes the search cover the whole list from its first entry.
  LRESULT r = sendList(l, CB_FINDSTRING, LB_FINDSTRING, (WPARAM)-1, (LPARAM)text);
  return r < 0 ? -1 : (int)r;
}
static void listTextW(FieldHandle l, int index, char *buf, int size) {
  LRESULT n = sendList(l, CB_GETLBTEXTLEN, LB_GETTEXTLEN, (WPARAM)index, 0);
  // For an index that is not in the list buf is left as it was, so a caller that may pass one must
  // fill buf beforehand.
  if (n < 0) return;
  std::string text((size_t)n + 1, '\0');  // the entry may be longer than the caller's buffer
  sendList(l, CB_GETLBTEXT, LB_GETTEXT, (WPARAM)index, (LPARAM)&text[0]);
  snprintf(buf, (size_t)size, "%s", text.c_str());
}
// Changing a selection by message does not make the control notify its parent, so this sends the
// notification by hand. LBN_SELCHANGE and CBN_SELCHANGE are both 1, so the same call suits list
// boxes and combo boxes.
static void listNotifyW(FieldHandle l) {
  HWND w = (HWND)l;
  SendMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), LBN_SELCHANGE), (LPARAM)w);
}
// Writes at most max indices to out and returns how many were written. A single-selection control
// gives 0 or 1, so callers can loop over the result without knowing the kind of control.
static int listSelectionsW(FieldHandle l, int *out, int max) {
  if (!isMultiList(l)) {
    int one = listSelectionW(l);
    if (one < 0 || max < 1) return 0;
    out[0] = one;
    return 1;
  }
  LRESULT n = SendMessageA((HWND)l, LB_GETSELITEMS, (WPARAM)max, (LPARAM)out);
  return n < 0 ? 0 : (int)n;
}
void *ControlOfDialog(void *dialog, int id) { return GetDlgItem((HWND)dialog, id); }

static void buttonCheck(FieldHandle f, int on) { SendMessageA((HWND)f, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
// A button in the indeterminate state counts as not checked.
static int buttonChecked(FieldHandle f) { return SendMessageA((HWND)f, BM_GETCHECK, 0, 0) == BST_CHECKED; }

const FieldOps EditFieldOps = {editLength, editGet, editSet, editEnable, buttonCheck, buttonChecked};
const ListOps ControlListOps = {listResetW,      listAddW,  listSelectW, listAddSelectionW, listSelectionW,
                                listFindPrefixW, listTextW, listNotifyW, listSelectionsW};

static WRect toW(const RECT &r) { return WRect{(int)r.left, (int)r.top, (int)r.right, (int)r.bottom}; }

/* Work area of the monitor at a point; with no monitor there (or none at all, as on a
 * bare virtual display) the primary work area stands in when nearest is asked for. */
static int workAreaAt(int x, int y, int nearest, WRect *out) {
  HMONITOR m = MonitorFromPoint(POINT{x, y}, nearest ? MONITOR_DEFAULTTONEAREST : MONITOR_DEFAULTTONULL);
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  if (m && GetMonitorInfoA(m, &mi)) {
    *out = toW(mi.rcWork);
    return 1;
  }
  // Without nearest a miss is a real answer: out is untouched and the caller must test the result.
  // With nearest set each path below returns 1, so the placement functions here can ignore it.
  if (!nearest) return 0;
  RECT r;
  // If the system cannot give a work area either, the whole primary screen is used, so out is
  // still filled.
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  *out = toW(r);
  return 1;
}

// The sketchpad's screen rectangle, or the main window's before a sketchpad exists. With neither
// it stays all zero, and callers then look for a monitor at the origin.
static RECT sketchRect() {
  RECT r = {0, 0, 0, 0};
  HWND s = EditorWindows.sketch ? EditorWindows.sketch : EditorWindows.main;
  if (s) GetWindowRect(s, &r);
  return r;
}

void fCenterDialog(HWND dialog, HWND owner) {
  RECT d, o;
  GetWindowRect(dialog, &d);
  // Without a window manager there may be no owner: centre on the work area.
  RECT s = sketchRect();
  // The monitor is chosen by the sketch's top right corner, not by the owner. The same work area
  // replaces the owner's rectangle when there is no owner or its rectangle cannot be read.
  WRect work;
  workAreaAt(s.right, s.top, 1, &work);
  if (!owner || !GetWindowRect(owner, &o)) o = RECT{work.left, work.top, work.right, work.bottom};
  WPoint p = PlaceCentered(toW(o), d.right - d.left, d.bottom - d.top, work);
  SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void fPlaceChartWindows(HWND dialog, HWND chart) {
  RECT d;
  GetWindowRect(dialog, &d);
  WRect work;
  workAreaAt(d.left, d.top, 1, &work);
  ChartPlacement p = PlaceChartWindows(work, d.right - d.left, d.bottom - d.top);
  SetWindowPos(dialog, nullptr, p.dialog.x, p.dialog.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // MoveWindow takes a width and a height last, so p.chart.right and p.chart.bottom act here as
  // sizes, not as edges.
  MoveWindow(chart, p.chart.left, p.chart.top, p.chart.right, p.chart.bottom, TRUE);
}

void fPlaceBesideSketch(HWND dialog) {
  RECT d;
  GetWindowRect(dialog, &d);
  // workAreaAt itself is handed over as a callback, so the rule can ask about points of its own
  // choosing and learn from a 0 that no monitor is there.
  WPoint p = PlaceBesideSketch(toW(sketchRect()), d.right - d.left, d.bottom - d.top, workAreaAt);
  SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

/* Beside the sketchpad's cursor cell (centred on its owner without a visible sketchpad). */
void fPlaceNearCursorCell(HWND dialog) {
  HWND sketch = EditorWindows.sketch;
  if (!sketch || !IsWindowVisible(sketch)) return fCenterDialog(dialog, GetParent(dialog));
  PixelRect c = fCursorCellRect(SketchView.cursorRow, SketchView.cursorCol, SketchView.topRow, SketchView.leftCol,
                                SketchView.cellSize);
  POINT a = {c.left, c.top}, b = {c.right, c.bottom};
  // The cell rectangle is in the sketchpad's client pixels, while the dialog and the work area are
  // in screen pixels. Both corners must be converted before the rule compares them.
  ClientToScreen(sketch, &a);
  ClientToScreen(sketch, &b);
  RECT d;
  GetWindowRect(dialog, &d);
  WRect work;
  workAreaAt(a.x, a.y, 1, &work);
  WPoint p = PlaceNearCell(WRect{(int)a.x, (int)a.y, (int)b.x, (int)b.y}, d.right - d.left, d.bottom - d.top, work);
  SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Replaces the combo's entries with count names of at most 15 characters and a terminator each. A
// selected value of -1 leaves the combo without a selection.
void fFillNameCombo(HWND combo, const char (*names)[16], int count, int selected) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; i++) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)names[i]);
  SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

void fFitMainWindow(HWND main) {
  RECT r;
  GetWindowRect(main, &r);
  WRect work;
  workAreaAt(r.right, r.top, 1, &work);
  RECT item = {0, 0, 0, 0};
  // The height of the first menu item stands for the menu row. If the call fails, item keeps its
  // zeros and the height passed on is 0.
  GetMenuItemRect(main, GetMenu(main), 0, &item);
  WPoint size = FitMainWindowSize(toW(r), work, item.bottom - item.top, SketchView.cellSize, SketchView.rows,
                                  SketchView.cols);
  MoveWindow(main, r.left, r.top, size.x, size.y, TRUE);
}

// Keeps one window per slot: a slot that is already filled only has its window activated, and show
// is then ignored. The slot is written after CreateDialogParamA returns, so it is still null while
// the dialog handles WM_INITDIALOG. If creation fails it stays null and a later call can try
// again.
void fOpenToolDialog(HWND *slot, int id, DLGPROC proc, int show) {
  if (*slot) {
    SetActiveWindow(*slot);
    return;
  }
  HWND d = CreateDialogParamA(EditorWindows.instance, MAKEINTRESOURCEA(id), EditorWindows.main, proc, 0);
  if (!d) return;
  *slot = d;
  EditorDialogOpened(id, d);
  ShowWindow(d, show);
}

void fCloseModelessWindows(void) {
  // The handles are copied before the first WM_CLOSE is sent, so the loop does not depend on what
  // the closing windows do to EditorWindows. Null entries are skipped.
  HWND order[] = {EditorWindows.find, EditorWindows.findReplace, EditorWindows.resultsDisplay,
                  EditorWindows.checkProblems, EditorWindows.navigator};
  for (HWND w : order)
    if (w) SendMessageA(w, WM_CLOSE, 0, 0);
}

int fSetCellSize(int step, int size) {
  // CellSizeStep works on a copy, and the view is changed only when it accepts the step. A result
  // of 0 therefore means that the size and the cursor are as they were.
  int current = SketchView.cellSize;
  if (!CellSizeStep(&current, step, size, progConfig.cellSizes, progConfig.cellSizeCount)) return 0;
  SketchView.cellSize = current;
  char name[16];
  // The cursor resource is named after the size: 16 gives IDC_CELL16. If there is no such cursor
  // the old one stays, but the new size still counts and 1 is returned.
  snprintf(name, sizeof name, "IDC_CELL%d", current);
  HCURSOR c = LoadCursorA(EditorWindows.instance, name);
  if (c && EditorWindows.sketch) SetClassLongPtrA(EditorWindows.sketch, GCLP_HCURSOR, (LONG_PTR)c);
  return 1;
}

int fGetFileVersion(const char *path, WORD *a, WORD *b, WORD *c, WORD *d) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (!size) return 0;
  void *data = malloc(size);
  VS_FIXEDFILEINFO *info = nullptr;
  UINT len = 0;
  // info points into data, so the four version parts have to be copied out before data is freed.
  // Each DWORD holds two parts, high word first: 0x00020005 gives 2 and 5. On failure the outputs
  // are not written.
  int ok = data && GetFileVersionInfoA(path, 0, size, data) && VerQueryValueA(data, "\\", (void **)&info, &len) && info;
  if (ok) {
    *a = HIWORD(info->dwFileVersionMS);
    *b = LOWORD(info->dwFileVersionMS);
    *c = HIWORD(info->dwFileVersionLS);
    *d = LOWORD(info->dwFileVersionLS);
  }
  free(data);
  return ok;
}

void OpenExternalFile(const char *path) {
  SHELLEXECUTEINFOA sei = {};
  sei.cbSize = sizeof sei;
  sei.lpVerb = "open";
  sei.lpFile = path;
  sei.nShow = SW_SHOW;
  if (ShellExecuteExA(&sei)) return;
  DWORD err = GetLastError();
  // A user who cancels the system's prompt has already decided, so no error box follows.
  if (err == ERROR_CANCELLED) return;
  char sys[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), sys, sizeof sys, nullptr);
  char text[400];
  snprintf(text, sizeof text, "%s failed with error %d: %s", "OpenExternalFile", (int)err, sys);
  // The floating status is brought back only if this call reported hiding it, so one that was
  // already hidden stays hidden.
  int hid = HideFloatingStatus();
  MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONERROR);
  if (hid) ShowFloatingStatus();
}

int fInsertListViewColumn(HWND list, int column, int percent, const char *title) {
  if (!list) {
    ShowMessage(WARNING, "! Handle of ListView NULL (fInsertListViewColumn)", "");
    return 0;
  }
  RECT rc;
  GetClientRect(list, &rc);
  LVCOLUMNA c = {};
  c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  c.fmt = LVCFMT_RIGHT;
  c.cx = ListViewColumnWidth(rc.right - rc.left, percent);
  c.pszText = const_cast<char *>(title);
  c.iSubItem = column;
  // LVM_INSERTCOLUMNA answers with the new column's index, or -1 on failure, so column 0 is a
  // success and the test must be for a negative value.
  if (SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)column, (LPARAM)&c) < 0) return 0;
  InvalidateRect(list, nullptr, TRUE);
  return 1;
}

int fInsertListViewItem(HWND list, int item, int subItem, int mode, const char *text) {
  if (!list) {
    ShowMessage(WARNING, "! Handle of ListView NULL (fInsertListViewItem)", "");
    return 0;
  }
  // Mode 0 inserts a new row and mode 1 sets the text of a cell in an existing row. A row must
  // therefore be inserted before its further columns are filled.
  if (mode != 0 && mode != 1) {
    char msg[80];
    snprintf(msg, sizeof msg, "! Unexpected iSubItemYesNo value: %d (fInsertListViewItem)", mode);
    ShowMessage(WARNING, msg, "");
    return 0;
  }
  LVITEMA it = {};
  it.mask = LVIF_TEXT;
  it.iItem = item;
  it.iSubItem = subItem;
  it.pszText = const_cast<char *>(text);
  if (mode == 0) return SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&it) >= 0;
  return SendMessageA(list, LVM_SETITEMA, 0, (LPARAM)&it) != 0;
}

void fFlashWindow(HWND w) {
  if (!w) return;
  FLASHWINFO f = {sizeof f, w, FLASHW_CAPTION, 2, 100};  // two flashes of 100 ms
  FlashWindowEx(&f);
}

/* ---- Color Picker (dialog 290): the caller's colour index changes as the user picks. */
namespace {
// State of the one open picker. color points at the caller's index, where a negative value means
// no colour of its own. brushColor is the index that brush was made for; -2 matches no index, so
// the first request creates a brush.
struct PickerState {
  int16_t *color;
  HBRUSH brush;
  int brushColor;
} picker = {nullptr, nullptr, -2};

// Keeps one brush and makes a new one only when the index has changed, because it is asked for
// each time a static control is painted. The brush belongs to picker, and a null result leaves the
// painting to the dialog's defaults.
HBRUSH pickerBrush() {
  if (*picker.color < 0) return nullptr;
  if (picker.brushColor != *picker.color) {
    if (picker.brush) DeleteObject(picker.brush);
    picker.brush = CreateSolidBrush(colorRgb(*picker.color));
    picker.brushColor = *picker.color;
  }
  return picker.brush;
}
void pickerRelease() {
  if (picker.brush) DeleteObject(picker.brush);
  picker.brush = nullptr;
  picker.brushColor = -2;
}
}  // namespace

INT_PTR CALLBACK ColorPickerDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      fCenterDialog(d, GetParent(d));
      picker.color = (int16_t *)lp;
      HWND combo = GetDlgItem(d, IDC_PICK_COMBO);
      // Names are added in table order because the combo position is used directly as the colour
      // index, both to preselect and to read the choice.
      for (int i = 0; i < COLOR_COUNT; i++) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)ColorTable[i].name);
      SendMessageA(combo, CB_SETCURSEL, (WPARAM)(int)*picker.color, 0);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      HBRUSH b = pickerBrush();
      if (!b) break;
      SetBkColor((HDC)wp, colorRgb(*picker.color));
      return (INT_PTR)b;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_PICK_COMBO:
          // The choice goes straight into the caller's variable, even before OK. Repainting the
          // dialog then brings WM_CTLCOLORSTATIC again, which fetches a brush for the new colour.
          if (HIWORD(wp) == CBN_SELCHANGE) {
            *picker.color = (int16_t)SendMessageA((HWND)lp, CB_GETCURSEL, 0, 0);
            InvalidateRect(d, nullptr, TRUE);
          }
          return TRUE;
        case IDC_PICK_DEFAULT: *picker.color = -1; pickerRelease(); EndDialog(d, 1); return TRUE;
        case IDOK: pickerRelease(); EndDialog(d, 1); return TRUE;
        case IDCANCEL: pickerRelease(); EndDialog(d, 0); return TRUE;
      }
      break;
  }
  (void)lp;
  return FALSE;
}

void EditPageColor(HWND page, int16_t *clr) {
  // The picker works on a copy, so a cancelled dialog leaves clr alone although the picker writes
  // while the user browses. The Default button also ends with 1 and so stores -1.
  int16_t chosen = *clr;
  if (EditorDialogBox(DLG_COLOR_PICKER, page, ColorPickerDlgProc, (LPARAM)&chosen) != 1) return;
  *clr = chosen;
  InvalidateRect(page, nullptr, TRUE);
}

// The brush remains the property of this function and lives until the next call, which deletes it.
// Callers must neither delete it nor keep it. A negative clr selects the fallback index.
HBRUSH SwatchBrush(int clr, int fallback) {
  static HBRUSH swatch;
  if (swatch) DeleteObject(swatch);
  swatch = CreateSolidBrush(colorRgb(clr >= 0 ? clr : fallback));
  return swatch;
}
