// config-sheet-win32: the "Program Configuration Properties" sheet. The pages edit a
// working copy of ProgramConfig; saving copies it back and writes "Norvel.cfg".
#include "editor-shell-win32.h"

#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "color-table.h"
#include "config-save.h"
#include "editor-dialogs.h"
#include "list-fills.h"
#include "program-config.h"
#include "wutils.h"

namespace {
// Edits the program configuration in a five-page property sheet. ProgramOptionsSheet copies
// progConfig into work, and the pages share that copy: clicks change it in command, while typed
// fields are read by readPage when a page is left or applied. The Units page's PSN_APPLY calls
// save, which copies work back field by field, applies it and writes the file. The palette choice
// is the exception, as it goes into progConfig at once. All state is file-wide, so only one sheet
// can be open at a time.
enum { HELP_TOPIC_CONFIG = 1013 };   // the configuration pages' help topic
ProgramConfig work;       // what the pages edit
int workCellSize;         // the current cell size chosen on the "Cell/Icon Size" page
// Set when the cell page is initialised, which is also where workCellSize gets its value. Until
// then save must leave the cell sizes alone, because workCellSize may be left from an earlier
// sheet.
int cellPageOpened;
// Position i matches the controls IDC_CFG_SIZE0 + i and IDC_CFG_AVAIL0 + i; size 8 is at position
// 5, which command relies on.
const int16_t AllSizes[7] = {1, 2, 3, 4, 5, 8, 16};

float tempShown() { return ConvertUnits(work.defaultTemp, 1, UNIT_TEMPERATURE, work.defaultTempUnit); }

// The position in the list serves as the unit number, both here and when CB_GETCURSEL is stored,
// so the combo has to keep the order of insertion. The reset prevents duplicates on a second fill.
void fillUnits(HWND combo, int kind, int index) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < UnitCount(kind); i++) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)UnitName(kind, i));
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)index, 0);
}

// %g keeps six significant digits and drops trailing zeros: 12.5 shows as 12.5, and 1234567 as
// 1.23457e+06.
void setNumber(HWND d, int id, double v) {
  char t[32];
  snprintf(t, sizeof t, "%g", v);
  SetDlgItemTextA(d, id, t);
}

/* Reads a 16-bit field with a lower limit through the shared reader. */
void readShort(HWND d, int id, int16_t *value, int16_t min) {
  ShortEdit e = {GetDlgItem(d, id), value};
  fReadShortField(&e, min, NO_LIMIT, NO_LIMIT);
}

// Like readShort for a float: kind and unit tell the reader which unit the typed text is in.
void readReal(HWND d, int id, float *si, int kind, int unit, float min) {
  RealEdit e = {GetDlgItem(d, id), si, (int16_t)unit, (int16_t)kind};
  fReadRealField(&e, min, NO_LIMIT, NO_LIMIT);
}

// The order must match the check boxes from IDC_CFG_SHOW0 on. The pointers stay valid when work is
// refilled, since assignment does not move it.
int16_t *showFlags[7] = {&work.colorZones, &work.colorDucts, &work.colorAhs, &work.colorSources,
                         &work.colorOccupants, &work.colorNotes, &work.colorPaths};

void initPage(HWND d, int page) {
  switch (page) {
    case DLG_CFG_UNITS:
      // GetParent(d) is the sheet frame, so the caption set from this page is that of the sheet's
      // own button.
      PropSheet_SetFinishText(GetParent(d), "Save");
      SetDlgItemTextA(GetParent(d), IDOK, "Save");
      CheckRadioButton(d, IDC_CFG_SI, IDC_CFG_SI + 1, IDC_CFG_SI + work.defaultUnits);
      CheckRadioButton(d, IDC_CFG_FLOW0, IDC_CFG_FLOW0 + 8, IDC_CFG_FLOW0 + work.defaultFlowUnits);
      fillUnits(GetDlgItem(d, IDC_CFG_TEMP_UNIT), UNIT_TEMPERATURE, work.defaultTempUnit);
      {
        char t[32];
        snprintf(t, sizeof t, "%6g", (double)tempShown());
        SetDlgItemTextA(d, IDC_CFG_TEMP, t);
      }
      break;
    case DLG_CFG_DISPLAY:
      for (int i = 0; i < 7; i++) CheckDlgButton(d, IDC_CFG_SHOW0 + i, *showFlags[i] ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(d, IDC_CFG_SHOW_SCALE, work.showScale ? BST_CHECKED : BST_UNCHECKED);
      setNumber(d, IDC_CFG_SCALE, work.scaleLength);
      fillUnits(GetDlgItem(d, IDC_CFG_SCALE_UNIT), UNIT_LENGTH, work.scaleUnits);
      setNumber(d, IDC_CFG_TRACE0, work.traceSizeSmall);
      setNumber(d, IDC_CFG_TRACE0 + 1, work.traceSizeLarge);
      setNumber(d, IDC_CFG_TRACE0 + 2, work.traceMoveSmall);
      setNumber(d, IDC_CFG_TRACE0 + 3, work.traceMoveLarge);
      CheckDlgButton(d, IDC_CFG_FLOATING, work.floatingStatus ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(d, IDC_CFG_MAXIMIZE, work.maximizeAtStart ? BST_CHECKED : BST_UNCHECKED);
      break;
    case DLG_CFG_CELLS:
      cellPageOpened = 1;
      // Comes from the sketch view in use and not from work, because the current size is not taken
      // from the configuration here.
      workCellSize = SketchView.cellSize;
      // All size buttons start disabled and the loop enables the configured ones. With sizes 4 and
      // 8 configured, positions 3 and 5 become selectable and their Available boxes are ticked.
      for (int i = 0; i < 7; i++) EnableWindow(GetDlgItem(d, IDC_CFG_SIZE0 + i), FALSE);
      for (int k = 0; k < work.cellSizeCount; k++)
        for (int i = 0; i < 7; i++)
          if (AllSizes[i] == work.cellSizes[k]) {
            EnableWindow(GetDlgItem(d, IDC_CFG_SIZE0 + i), TRUE);
            CheckDlgButton(d, IDC_CFG_AVAIL0 + i, BST_CHECKED);
          }
      for (int i = 0; i < 7; i++)
        if (AllSizes[i] == workCellSize) CheckRadioButton(d, IDC_CFG_SIZE0, IDC_CFG_SIZE0 + 6, IDC_CFG_SIZE0 + i);
      setNumber(d, IDC_CFG_JUMP, work.cellJump);
      break;
    case DLG_CFG_COLORS:
      // Reads progConfig because command stores a palette choice there immediately.
      CheckRadioButton(d, IDC_CFG_PALETTE0, IDC_CFG_PALETTE0 + 3, IDC_CFG_PALETTE0 + progConfig.selectedPalette);
      ShowWindow(GetDlgItem(d, IDC_CFG_SEL_LOOP_LABEL), SW_HIDE);
      ShowWindow(GetDlgItem(d, IDC_CFG_SEL_LOOP), SW_HIDE);
      break;
    case DLG_CFG_RESULTS:
      // The buttons run opposite to the value: resultLines 2 checks the first and 0 the third.
      // command applies the same subtraction in reverse.
      CheckRadioButton(d, IDC_CFG_RESULT0, IDC_CFG_RESULT0 + 2, IDC_CFG_RESULT0 + (2 - work.resultLines));
      setNumber(d, IDC_CFG_TIME_JUMP, work.timeJump);
      break;
  }
}

/* Every page reads its fields when it is left or the sheet is saved. */
void readPage(HWND d, int page) {
  // Covers typed fields only; check boxes, radio buttons and unit choices are already in work
  // through command. The colour page has no typed field and so no case here.
  switch (page) {
    // No lower limit, since a temperature may be below zero in the shown unit.
    case DLG_CFG_UNITS: readReal(d, IDC_CFG_TEMP, &work.defaultTemp, UNIT_TEMPERATURE, work.defaultTempUnit, NO_LIMIT); break;
    case DLG_CFG_DISPLAY:
      readReal(d, IDC_CFG_SCALE, &work.scaleLength, UNIT_DIMENSIONLESS, 0, 0.0f);
      readShort(d, IDC_CFG_TRACE0, &work.traceSizeSmall, 1);
      readShort(d, IDC_CFG_TRACE0 + 1, &work.traceSizeLarge, 1);
      readShort(d, IDC_CFG_TRACE0 + 2, &work.traceMoveSmall, 1);
      readShort(d, IDC_CFG_TRACE0 + 3, &work.traceMoveLarge, 1);
      break;
    case DLG_CFG_CELLS: readShort(d, IDC_CFG_JUMP, &work.cellJump, 2); break;
    case DLG_CFG_RESULTS: readShort(d, IDC_CFG_TIME_JUMP, &work.timeJump, 2); break;
  }
}

/* The configured sizes from the "Available" boxes, keeping 8 and the current size. */
void collectSizes(HWND d) {
  int n = 0;
  // Each position adds at most one entry, so the result has up to seven sizes in ascending order
  // without duplicates. With 2 and 4 ticked and 16 current, it is 2, 4, 8, 16 and the count is 4.
  for (int i = 0; i < 7; i++)
    if (IsDlgButtonChecked(d, IDC_CFG_AVAIL0 + i) || AllSizes[i] == 8 || AllSizes[i] == workCellSize)
      work.cellSizes[n++] = AllSizes[i];
  work.cellSizeCount = n;
}

void command(HWND d, int page, int id, int code) {
  if (page == DLG_CFG_UNITS) {
    PropSheet_Changed(GetParent(d), d);
    if (id >= IDC_CFG_SI && id <= IDC_CFG_SI + 1) work.defaultUnits = (int16_t)(id - IDC_CFG_SI);
    if (id >= IDC_CFG_FLOW0 && id <= IDC_CFG_FLOW0 + 8) work.defaultFlowUnits = (int16_t)(id - IDC_CFG_FLOW0);
    if (id == IDC_CFG_TEMP && code == EN_KILLFOCUS) readPage(d, page);
    if (id == IDC_CFG_TEMP_UNIT && code == CBN_SELCHANGE) {
      // The text is read while the old unit still applies. Otherwise a 68 typed before the change
      // would be taken as 68 of the new unit.
      readPage(d, page);
      UnitsCombo u = {IDC_CFG_TEMP_UNIT, IDC_CFG_TEMP, UNIT_TEMPERATURE, &work.defaultTemp, &work.defaultTempUnit};
      fChangeUnits(d, &u, (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0));
    }
  } else if (page == DLG_CFG_DISPLAY) {
    // The flag is flipped instead of read from the box, so the two agree only while the flag is
    // exactly 0 or 1.
    if (id >= IDC_CFG_SHOW0 && id < IDC_CFG_SHOW0 + 7) *showFlags[id - IDC_CFG_SHOW0] ^= 1;
    if (id == IDC_CFG_SHOW_SCALE) work.showScale ^= 1;
    if (id == IDC_CFG_FLOATING) work.floatingStatus ^= 1;
    if (id == IDC_CFG_MAXIMIZE) work.maximizeAtStart ^= 1;
    if (id == IDC_CFG_SCALE_UNIT && code == CBN_SELCHANGE) work.scaleUnits = (int16_t)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0);
  } else if (page == DLG_CFG_CELLS && id >= IDC_CFG_SIZE0 && id < IDC_CFG_SIZE0 + 7) {
    // Unlocks every Available box, then ticks and locks size 8 and the newly chosen size. Choosing
    // 4 locks positions 3 and 5; the box of the previous size can be changed again but keeps its
    // tick.
    for (int i = 0; i < 7; i++) EnableWindow(GetDlgItem(d, IDC_CFG_AVAIL0 + i), TRUE);
    EnableWindow(GetDlgItem(d, IDC_CFG_AVAIL0 + 5), FALSE);
    CheckDlgButton(d, IDC_CFG_AVAIL0 + 5, BST_CHECKED);
    workCellSize = AllSizes[id - IDC_CFG_SIZE0];
    CheckDlgButton(d, IDC_CFG_AVAIL0 + (id - IDC_CFG_SIZE0), BST_CHECKED);
    EnableWindow(GetDlgItem(d, IDC_CFG_AVAIL0 + (id - IDC_CFG_SIZE0)), FALSE);
  } else if (page == DLG_CFG_COLORS) {
    if (id >= IDC_CFG_PALETTE0 && id < IDC_CFG_PALETTE0 + 4) {
      // Stored in progConfig as well because the swatch brushes are chosen from it. save does not
      // copy this field, so the choice does not wait for it.
      progConfig.selectedPalette = (uint8_t)(id - IDC_CFG_PALETTE0);
      work.selectedPalette = progConfig.selectedPalette;
      InvalidateRect(d, nullptr, TRUE);
    } else if (id >= IDC_CFG_SWATCH0 && id < IDC_CFG_SWATCH0 + 12 && code == STN_CLICKED) {
      int p = progConfig.selectedPalette;
      // Palette 0 is the fixed one and cannot be edited; its built-in colours are also the
      // fallback used below.
      if (p == 0) {
        MessageBeep(MB_OK);
        return;
      }
      // The picker works on this local copy, so the palette stays as it was unless the picker
      // returns 1.
      int16_t pick = work.palettes[p][id - IDC_CFG_SWATCH0];
      if (EditorDialogBox(DLG_COLOR_PICKER, d, ColorPickerDlgProc, (LPARAM)&pick) == 1) {
        // A palette colour has no default of its own: "Use Default" takes the fixed
        // palette's colour of that slot, so the file never holds -1, which it refuses.
        if (pick < 0) {
          ProgramConfig builtIn;
          ProgramConfigDefaults(&builtIn);
          pick = builtIn.palettes[0][id - IDC_CFG_SWATCH0];
        }
        work.palettes[p][id - IDC_CFG_SWATCH0] = pick;
        InvalidateRect(d, nullptr, TRUE);
      }
    }
  } else if (page == DLG_CFG_RESULTS && id >= IDC_CFG_RESULT0 && id < IDC_CFG_RESULT0 + 3) {
    work.resultLines = (uint8_t)(2 - (id - IDC_CFG_RESULT0));
  }
}

void save(HWND d) {
  (void)d;
  ProgramConfig &c = progConfig;
  StoreAndReloadLevelCells();
  // Needs both the old and the new temperature, so it has to run before c.defaultTemp is
  // overwritten below.
  ApplyDefaultTemperature(c.defaultTemp, work.defaultTemp, AskYesNo);
  c.defaultUnits = work.defaultUnits;
  c.defaultFlowUnits = work.defaultFlowUnits;
  c.defaultTempUnit = work.defaultTempUnit;
  c.defaultTemp = work.defaultTemp;
  c.maximizeAtStart = work.maximizeAtStart;
  c.traceSizeSmall = work.traceSizeSmall;
  c.traceSizeLarge = work.traceSizeLarge;
  c.traceMoveSmall = work.traceMoveSmall;
  c.traceMoveLarge = work.traceMoveLarge;
  c.scaleUnits = work.scaleUnits;
  c.showScale = work.showScale;
  c.scaleLength = work.scaleLength;
  if (cellPageOpened) {
    c.cellSizeCount = work.cellSizeCount;
    memcpy(c.cellSizes, work.cellSizes, sizeof c.cellSizes);
  }
  c.cellJump = work.cellJump;
  c.colorZones = work.colorZones;
  c.colorDucts = work.colorDucts;
  c.colorAhs = work.colorAhs;
  c.colorSources = work.colorSources;
  c.colorOccupants = work.colorOccupants;
  c.colorNotes = work.colorNotes;
  c.colorPaths = work.colorPaths;
  c.floatingStatus = work.floatingStatus;
  memcpy(c.palettes, work.palettes, sizeof c.palettes);
  // Must follow the copy of the palettes, or the old colours would be applied.
  ConfigApplyPalette(&c);
  c.resultLines = work.resultLines;
  c.timeJump = work.timeJump;
  // Comes after the last field is copied, so that the file holds the new values.
  WriteConfigFile();
  if (cellPageOpened) fSetCellSize(0, workCellSize);
}

INT_PTR pageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp, int page) {
  switch (msg) {
    case WM_INITDIALOG:
      initPage(d, page);
      return TRUE;
    case WM_COMMAND: command(d, page, LOWORD(wp), HIWORD(wp)); return TRUE;
    case WM_CTLCOLORSTATIC: {
      int id = GetDlgCtrlID((HWND)lp);
      if (page != DLG_CFG_COLORS || id < IDC_CFG_SWATCH0 || id >= IDC_CFG_SWATCH0 + 12) break;
      // Windows paints with the brush after this procedure returns, so it cannot be freed here.
      // Each swatch keeps its latest brush, and the next request for that swatch deletes it before
      // making one in the current colour.
      static HBRUSH swatch[12];
      int k = id - IDC_CFG_SWATCH0;
      if (swatch[k]) DeleteObject(swatch[k]);
      swatch[k] = CreateSolidBrush(colorRgb(work.palettes[progConfig.selectedPalette][k]));
      return (INT_PTR)swatch[k];
    }
    case WM_NOTIFY: {
      NMHDR *h = (NMHDR *)lp;
      if (h->code == PSN_KILLACTIVE) {
        readPage(d, page);
        // FALSE allows the page to be left. A dialog procedure passes such an answer through
        // DWLP_MSGRESULT, and it counts only when TRUE is returned.
        SetWindowLongPtrA(d, DWLP_MSGRESULT, FALSE);
        return TRUE;
      }
      if (h->code == PSN_APPLY) {
        readPage(d, page);
        if (page == DLG_CFG_CELLS) collectSizes(d);
        // Tied to one page so that applying the sheet does not write the configuration once for
        // every page.
        if (page == DLG_CFG_UNITS) save(d);
        SetWindowLongPtrA(d, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

// A dialog procedure is not told which template it serves, so each page gets a small function that
// adds its number. The argument must be a literal number: ## would paste the name of a macro
// unexpanded.
#define PAGE_PROC(id) \
  INT_PTR CALLBACK page##id(HWND d, UINT m, WPARAM w, LPARAM l) { return pageProc(d, m, w, l, id); }
PAGE_PROC(343)
PAGE_PROC(344)
PAGE_PROC(345)
PAGE_PROC(346)
PAGE_PROC(347)
}  // namespace

int ProgramOptionsSheet(HWND main) {
  // Every page answers the help key at the configuration pages' topic.
  const SheetPage pages[] = {{343, "Default Units", page343, &work, nullptr, HELP_TOPIC_CONFIG},
                             {344, "SketchPad Display", page344, &work, nullptr, HELP_TOPIC_CONFIG},
                             {345, "Cell/Icon Size", page345, &work, nullptr, HELP_TOPIC_CONFIG},
                             {346, "Colors", page346, &work, nullptr, HELP_TOPIC_CONFIG},
                             {347, "Results Display", page347, &work, nullptr, HELP_TOPIC_CONFIG}};
  // Copied afresh at each opening, which discards edits left in work by a sheet that was
  // cancelled.
  work = progConfig;
  cellPageOpened = 0;
  return RunPropertySheet(main, 40003, "Program Configuration Properties", pages, 5);
}
