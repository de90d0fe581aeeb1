// find-replace (Win32): the modeless dialog 254 "Find & Replace" (command 205). Its
// settings live for the program's run; the kinds, properties, search, replacement and
// panel are find-replace's; locating an item goes through find-item and the building
// check's way to a cell.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "UNITS.h"
#include "building-check.h"
#include "cell-paint.h"
#include "color-table.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "editor-shell-win32.h"
#include "error-trap.h"
#include "find-dialog.h"
#include "find-replace.h"
#include "levels.h"
#include "list-fills.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "wutils.h"

namespace {

// The dialog's one set of settings, read and written by nearly every handler below. It outlives
// the window, so the kind, comparison, colours and level choice are still there at the next
// opening, while onInit clears the use flags and numericSelected zeroes the range and replacement
// values.
struct FindReplaceState {
  int kind = 0;
  // Two forms of one choice, the value given to the search and the radio button to tick again on
  // opening. onCommand sets both together and they must stay in step.
  int comparison = FR_RANGE, comparisonButton = IDC_FR_RANGE;
  float low = 0, high = 0, replaceValue = 0;
  int16_t searchUnit = 0, searchUnitKind = 0, replaceUnit = 0, replaceUnitKind = 0;
  // A negative value means no colour is held. The swatch is then painted with the first colour of
  // the selected palette.
  int16_t findColour = -1, replaceColour = -1;
  bool useProperty = false, useRange = false, replaceText = false, replaceNumber = false, currentLevel = false;
  // True only while the result list has entries and FrReplaceAllowed accepts the kind.
  // updateReplaceControls greys the whole replace side when it is false.
  bool replaceAllowed = false;
  // Index 0 is the find swatch, 1 the replace swatch. The brushes belong to this state, since
  // Windows does not delete a brush returned from WM_CTLCOLORSTATIC.
  HBRUSH swatch[2] = {nullptr, nullptr};
} fr;

HWND item(HWND d, int id) { return GetDlgItem(d, id); }
void enable(HWND d, int id, bool on) { EnableWindow(item(d, id), on ? TRUE : FALSE); }
bool enabled(HWND d, int id) { return IsWindowEnabled(item(d, id)) != 0; }

/* The property an entry of a property combo names. */
const FrProperty *selectedProperty(HWND d, int id) {
  HWND c = item(d, id);
  LRESULT sel = SendMessageA(c, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return nullptr;
  char name[64] = "";
  // The length excludes the terminator, so 63 characters still fit and 64 are refused.
  // CB_GETLBTEXT takes no buffer size and would write past the end.
  if (SendMessageA(c, CB_GETLBTEXTLEN, sel, 0) >= (LRESULT)sizeof name) return nullptr;
  SendMessageA(c, CB_GETLBTEXT, sel, (LPARAM)name);
  // The lookup is by text within fr.kind, so the combos must have been filled for the same kind.
  return FrPropertyNamed(fr.kind, name);
}

// Callback for FrPropertyValues, which hands the combo's handle back as an untyped pointer.
void addEntry(const char *text, void *combo) { SendMessageA((HWND)combo, CB_ADDSTRING, 0, (LPARAM)text); }

// Shows a value without changing whether its field is greyed: the enabled state is read before
// fShowRealField and put back after it.
void showReal(HWND d, int id, float *value, int16_t unit, int16_t kind) {
  RealEdit e = {item(d, id), value, unit, kind};
  const bool was = enabled(d, id);
  fShowRealField(&e, value);
  enable(d, id, was);
}

void fillUnitCombo(HWND d, int id, int kind) {
  HWND c = item(d, id);
  SendMessageA(c, CB_RESETCONTENT, 0, 0);
  // A kind of 0 ends the loop at once and leaves the combo empty. Otherwise units are added in
  // index order, because changeUnits passes the combo's index on as the new unit.
  for (int i = 0; kind && i < UnitCount(kind); i++) SendMessageA(c, CB_ADDSTRING, 0, (LPARAM)UnitName(kind, i));
  SendMessageA(c, CB_SETCURSEL, 0, 0);
}

// Refills one side's value list from its selected property; side 0 is find, 1 is replace. For the
// find side it also works out again which find controls are usable, so it must run before
// updateReplaceControls, which reads that result.
void fillValueCombo(HWND d, int side) {
  const int combo = side ? IDC_FR_REPLACE_VALUE : IDC_FR_VALUE, swatch = side ? IDC_FR_REPLACE_COLOUR : IDC_FR_COLOUR;
  HWND c = item(d, combo);
  SendMessageA(c, CB_RESETCONTENT, 0, 0);
  SetWindowTextA(c, "");
  enable(d, combo, true);
  enable(d, swatch, false);
  const bool items = FrKindHasItems(fr.kind);
  const FrProperty *p = selectedProperty(d, side ? IDC_FR_REPLACE_PROPERTY : IDC_FR_PROPERTY);
  if (items && p) {
    // A colour property is chosen through its swatch, so its value list stays empty and the
    // selection below has no effect.
    if (FrPropertyIsColour(p)) enable(d, swatch, true);
    else FrPropertyValues(p, side, addEntry, c);
    SendMessageA(c, CB_SETCURSEL, 0, 0);
  }
  if (!side) {
    static const int findControls[] = {IDC_FR_USE_PROPERTY, IDC_FR_USE_RANGE, IDC_FR_PROPERTY, IDC_FR_NUMERIC,
                                       IDC_FR_VALUE, IDC_FR_LOW, IDC_FR_HIGH, IDC_FR_UNITS, IDC_FR_AT_LEAST,
                                       IDC_FR_AT_MOST, IDC_FR_RANGE, IDC_FR_CURRENT_LEVEL, IDC_FR_FIND_ALL};
    for (int id : findControls) enable(d, id, items);
    if (items) {
      // The loop has just turned on both limit fields, so the one the comparison does not use is
      // turned off again: low for "at most", high for "at least".
      enable(d, IDC_FR_LOW, fr.comparison != FR_AT_MOST);
      enable(d, IDC_FR_HIGH, fr.comparison != FR_AT_LEAST);
    }
    // A kind without numeric search properties loses the whole range group. The flag is cleared
    // along with the box because CheckDlgButton sends no click that would reach onCommand.
    if (FrPropertyCount(fr.kind, 1, 0) == 0) {
      for (int id : {IDC_FR_NUMERIC, IDC_FR_LOW, IDC_FR_HIGH, IDC_FR_UNITS, IDC_FR_USE_RANGE}) enable(d, id, false);
      CheckDlgButton(d, IDC_FR_USE_RANGE, BST_UNCHECKED);
      fr.useRange = false;
    }
    if (FrPropertyIsColour(p)) enable(d, IDC_FR_VALUE, false);
  } else if (FrPropertyIsColour(p)) {
    enable(d, IDC_FR_REPLACE_VALUE, false);
  }
  InvalidateRect(d, nullptr, TRUE);
}

// Sets the replace side from three things: replaceAllowed, the enabled state of the matching find
// combos, and whether the kind has replaceable properties of each sort. The find side must
// therefore be up to date first.
void updateReplaceControls(HWND d) {
  static const int all[] = {IDC_FR_REPLACE_ALL, IDC_FR_REPLACE_PROPERTY, IDC_FR_REPLACE_NUMERIC, IDC_FR_REPLACE_VALUE,
                            IDC_FR_USE_REPLACE_TEXT, IDC_FR_USE_REPLACE_NUMBER, IDC_FR_REPLACE_FIELD,
                            IDC_FR_REPLACE_UNITS, IDC_FR_REPLACE_COLOUR};
  if (!fr.replaceAllowed) {
    for (int id : all) enable(d, id, false);
    return;
  }
  // Comes before the enabling below, because it turns the value combo on whatever the kind allows.
  fillValueCombo(d, 1);
  enable(d, IDC_FR_REPLACE_ALL, true);
  const bool choice = enabled(d, IDC_FR_PROPERTY) && FrPropertyCount(fr.kind, 0, 1) > 0;
  const bool numeric = enabled(d, IDC_FR_NUMERIC) && FrPropertyCount(fr.kind, 1, 1) > 0;
  for (int id : {IDC_FR_REPLACE_PROPERTY, IDC_FR_REPLACE_VALUE, IDC_FR_USE_REPLACE_TEXT}) enable(d, id, choice);
  for (int id : {IDC_FR_REPLACE_NUMERIC, IDC_FR_USE_REPLACE_NUMBER, IDC_FR_REPLACE_FIELD, IDC_FR_REPLACE_UNITS})
    enable(d, id, numeric);
  // Must come last: the loop over the choice controls may have enabled the value combo again, and
  // a colour property takes its value from the swatch.
  if (FrPropertyIsColour(selectedProperty(d, IDC_FR_REPLACE_PROPERTY))) enable(d, IDC_FR_REPLACE_VALUE, false);
}

// Starts a newly selected numeric property afresh. Its unit kind may differ from the last one's,
// so old numbers would have no meaning; the values and the unit index go back to 0 and the unit
// list is rebuilt.
void numericSelected(HWND d, int side) {
  const FrProperty *p = selectedProperty(d, side ? IDC_FR_REPLACE_NUMERIC : IDC_FR_NUMERIC);
  const int16_t kind = (int16_t)FrPropertyUnitKind(p);
  if (side) {
    fr.replaceUnitKind = kind;
    fr.replaceUnit = 0;
    fr.replaceValue = 0;
    showReal(d, IDC_FR_REPLACE_FIELD, &fr.replaceValue, 0, kind);
    fillUnitCombo(d, IDC_FR_REPLACE_UNITS, kind);
    return;
  }
  fr.searchUnitKind = kind;
  fr.searchUnit = 0;
  fr.low = fr.high = 0;
  showReal(d, IDC_FR_LOW, &fr.low, 0, kind);
  showReal(d, IDC_FR_HIGH, &fr.high, 0, kind);
  fillUnitCombo(d, IDC_FR_UNITS, kind);
  if (fr.comparison == FR_AT_MOST) enable(d, IDC_FR_LOW, false);
  if (fr.comparison == FR_AT_LEAST) enable(d, IDC_FR_HIGH, false);
}

// Rebuilds everything that depends on fr.kind. All four property combos are filled and given a
// selection first, since the calls after the loop read those selections.
void fillPropertyCombos(HWND d) {
  const struct {
    int id, numeric, side;
  } combos[] = {{IDC_FR_PROPERTY, 0, 0}, {IDC_FR_NUMERIC, 1, 0}, {IDC_FR_REPLACE_PROPERTY, 0, 1}, {IDC_FR_REPLACE_NUMERIC, 1, 1}};
  for (const auto &c : combos) {
    HWND h = item(d, c.id);
    SendMessageA(h, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < FrPropertyCount(fr.kind, c.numeric, c.side); i++)
      SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)FrPropertyName(FrPropertyAt(fr.kind, c.numeric, c.side, i)));
    SendMessageA(h, CB_SETCURSEL, 0, 0);
  }
  // The find side goes first because updateReplaceControls looks at the enabled state that
  // fillValueCombo leaves on the find combos.
  fillValueCombo(d, 0);
  numericSelected(d, 0);
  updateReplaceControls(d);
  numericSelected(d, 1);
}

// Writes one row per node of SearchList, holding just the record number as text, which
// selectedNumber later parses back. fr.kind must be the kind the list was searched for, as it
// decides how a record's number is found.
void showSearchList(HWND d) {
  HWND list = item(d, IDC_FR_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (SearchNode *n = SearchList; n; n = n->next) {
    char t[16];
    snprintf(t, sizeof t, "%d", (int)FrRecordNumber(fr.kind, n->rec));
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)t);
  }
}

void clearPanel(HWND d) {
  for (int id : {IDC_FR_NAMES, IDC_FR_VALUES, IDC_FR_UNIT_TEXTS}) SetDlgItemTextA(d, id, "\n");
}

// Gives the number in the selected row, or 0 when nothing is selected or the text does not fit.
// showItemInfo and locate take 0 to mean no item.
int32_t selectedNumber(HWND d) {
  HWND list = item(d, IDC_FR_LIST);
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return 0;
  char t[16] = "";
  if (SendMessageA(list, LB_GETTEXTLEN, sel, 0) < (LRESULT)sizeof t) SendMessageA(list, LB_GETTEXT, sel, (LPARAM)t);
  return (int32_t)atoi(t);
}

void showItemInfo(HWND d) {
  const int32_t nr = selectedNumber(d);
  if (!nr) return clearPanel(d);
  // One size is passed for all three buffers, so they must stay equally long.
  static char names[1024], values[1024], units[1024];
  const FrProperty *range = fr.useRange ? selectedProperty(d, IDC_FR_NUMERIC) : nullptr;
  if (!FrItemPanel(fr.kind, nr, range, fr.searchUnit, names, values, units, sizeof names)) {
    ShowMessage(WARNING, FrMissingWarning(fr.kind), "");
    clearPanel(d);
    // The item is gone, so its row is removed as if Remove had been clicked. That handler selects
    // a neighbouring row and comes back here through afterListChange, so a run of missing items is
    // worked off one warning at a time.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_FR_REMOVE, BN_CLICKED), 0);
    return;
  }
  SetDlgItemTextA(d, IDC_FR_NAMES, names);
  SetDlgItemTextA(d, IDC_FR_VALUES, values);
  SetDlgItemTextA(d, IDC_FR_UNIT_TEXTS, units);
}

// Brings the dialog into line with SearchList after a search, removal or replacement, and selects
// the row given by line.
void afterListChange(HWND d, int line) {
  const bool any = SearchList != nullptr;
  showSearchList(d);
  enable(d, IDC_FR_REMOVE, any);
  if (!any) {
    // With no results left there is nothing to search within, so the box is unticked as well as
    // greyed; findAll reads the tick even from a disabled box.
    enable(d, IDC_FR_CURRENT_RESULTS, false);
    CheckDlgButton(d, IDC_FR_CURRENT_RESULTS, BST_UNCHECKED);
  }
  fr.replaceAllowed = any && FrReplaceAllowed(fr.kind);
  updateReplaceControls(d);
  if (!any) return clearPanel(d);
  const int count = (int)SendDlgItemMessageA(d, IDC_FR_LIST, LB_GETCOUNT, 0, 0);
  // Keeps the selection near where it was. If row 4, the last of five, is removed, count is 4 and
  // row 3 is selected instead.
  SendDlgItemMessageA(d, IDC_FR_LIST, LB_SETCURSEL, line < count ? line : count - 1, 0);
  showItemInfo(d);
}

/* Find All: the choice criterion, then the range criterion, each keeping what the step
 * before left. */
void findAll(HWND d) {
  char text[4096] = "";
  HWND value = item(d, IDC_FR_VALUE);
  // A picked list entry is read from the list. With no pick, or an entry too long for the buffer,
  // the combo's own text is used, cut to fit.
  LRESULT sel = SendMessageA(value, CB_GETCURSEL, 0, 0);
  if (sel != CB_ERR && SendMessageA(value, CB_GETLBTEXTLEN, sel, 0) < (LRESULT)sizeof text)
    SendMessageA(value, CB_GETLBTEXT, sel, (LPARAM)text);
  else GetWindowTextA(value, text, sizeof text);
  bool refine = IsDlgButtonChecked(d, IDC_FR_CURRENT_RESULTS) == BST_CHECKED;
  const FrProperty *choice = selectedProperty(d, IDC_FR_PROPERTY), *numeric = selectedProperty(d, IDC_FR_NUMERIC);
  const bool level = fr.currentLevel;
  if (level && Levels.current) StoreLevelIcons(Levels.current);
  bool stepped = false;
  if (fr.useProperty && choice) {
    FrCriteria c = {choice, text, fr.findColour, nullptr, 0, 0, fr.comparison};
    SearchItems(fr.kind, c, level, refine);
    // Forces the range step to work on this step's results instead of starting again. If the
    // choice finds 10 items and 4 of them lie in the range, 4 remain.
    refine = stepped = true;
  }
  if (fr.useRange && numeric) {
    FrCriteria c = {nullptr, "", -1, numeric, fr.low, fr.high, fr.comparison};
    SearchItems(fr.kind, c, level, refine);
    stepped = true;
  }
  // With neither criterion in use, one search still runs with both properties null, limited only
  // by the level and current results settings.
  if (!stepped) {
    FrCriteria c = {nullptr, "", -1, nullptr, 0, 0, fr.comparison};
    SearchItems(fr.kind, c, level, refine);
  }
  if (!SearchList) ShowMessage(NOTE, "No items found", "");
  else enable(d, IDC_FR_CURRENT_RESULTS, true);
  afterListChange(d, 0);
}

void warnBox(const char *text) { ShowMessage(WARNING, text, ""); }

void replaceAll(HWND d) {
  char text[64] = "";
  HWND value = item(d, IDC_FR_REPLACE_VALUE);
  LRESULT sel = SendMessageA(value, CB_GETCURSEL, 0, 0);
  const FrProperty *choice = selectedProperty(d, IDC_FR_REPLACE_PROPERTY);
  // False when no entry is selected or it would not fit. The choice replacement is then dropped,
  // unless the property is a colour, whose value comes from replaceColour and needs no text.
  bool haveText = sel != CB_ERR && SendMessageA(value, CB_GETLBTEXTLEN, sel, 0) < (LRESULT)sizeof text;
  if (haveText) SendMessageA(value, CB_GETLBTEXT, sel, (LPARAM)text);
  const bool colour = FrPropertyIsColour(choice);
  FrReplacement r = {fr.replaceText && (haveText || colour) ? choice : nullptr, text, fr.replaceColour,
                     fr.replaceNumber ? selectedProperty(d, IDC_FR_REPLACE_NUMERIC) : nullptr, fr.replaceValue};
  // Read before anything changes, because afterListChange empties and refills the list, which
  // loses the selection.
  const int line = (int)SendDlgItemMessageA(d, IDC_FR_LIST, LB_GETCURSEL, 0, 0);
  ReplaceItems(fr.kind, r, warnBox);
  if (colour) InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  ProjectModified = 1;
  afterListChange(d, line < 0 ? 0 : line);
  // The refilled value list shows what was written, not its first entry.
  if (haveText && r.choice) {
    // The refill has selected entry 0. Starting from -1 searches the whole list for the full text,
    // not just a prefix.
    const LRESULT at = SendMessageA(value, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    if (at != CB_ERR) SendMessageA(value, CB_SETCURSEL, (WPARAM)at, 0);
  }
}

/* Double click: the item's icon, its level current, the cell highlighted. */
void locate(HWND d) {
  // Indexed by fr.kind, so the entries must follow the order of the kinds. Several kinds share a
  // finder: indexes 1 to 3 are all paths, and 5 and 9 are both junctions.
  static const int findKind[FR_KINDS] = {FIND_AHS,      FIND_PATH,     FIND_PATH,   FIND_PATH,
                                         FIND_CONTROL,  FIND_JUNCTION, FIND_DUCT,   FIND_OCCUPANT,
                                         FIND_SOURCE,   FIND_JUNCTION, FIND_ZONE,   FIND_NOTE};
  const int32_t nr = selectedNumber(d);
  if (!nr) return;
  if (Levels.current) StoreLevelIcons(Levels.current);
  FoundItem *f = FindItemByNumber(nr, findKind[fr.kind]);
  if (f) ShowEntryCell(f->level, f->row, f->col);
}

void pickColour(HWND d, int swatch) {
  int16_t &c = swatch == IDC_FR_COLOUR ? fr.findColour : fr.replaceColour;
  // The picker works on a copy, so the stored colour changes only when the dialog returns 1.
  int16_t pick = c;
  if (EditorDialogBox(DLG_COLOR_PICKER, d, ColorPickerDlgProc, (LPARAM)&pick) == 1) {
    c = pick;
    InvalidateRect(d, nullptr, TRUE);
  }
}

// Reads a number field as the focus leaves it, within the limits of the property selected on that
// side. The low and high fields share the search unit; the replacement has its own.
void readField(HWND d, int id) {
  const bool replace = id == IDC_FR_REPLACE_FIELD;
  const FrProperty *p = selectedProperty(d, replace ? IDC_FR_REPLACE_NUMERIC : IDC_FR_NUMERIC);
  float *v = replace ? &fr.replaceValue : id == IDC_FR_LOW ? &fr.low : &fr.high;
  RealEdit e = {item(d, id), v, replace ? fr.replaceUnit : fr.searchUnit, replace ? fr.replaceUnitKind : fr.searchUnitKind};
  fReadRealField(&e, FrPropertyLower(p), FrPropertyUpper(p), NO_LIMIT);
  if (replace) {
    // Leaving the replacement field turns number replacement on. Ticking the box from code sends
    // no click, so the flag is set here as well.
    fr.replaceNumber = true;
    CheckDlgButton(d, IDC_FR_USE_REPLACE_NUMBER, BST_CHECKED);
  }
}

void changeUnits(HWND d, int combo) {
  const int index = (int)SendDlgItemMessageA(d, combo, CB_GETCURSEL, 0, 0);
  if (combo == IDC_FR_REPLACE_UNITS) {
    UnitsCombo u = {IDC_FR_REPLACE_UNITS, IDC_FR_REPLACE_FIELD, fr.replaceUnitKind, &fr.replaceValue, &fr.replaceUnit};
    fChangeUnits(d, &u, index);
    return;
  }
  // Two fields share one unit. The low field gets a local copy, so fr.searchUnit still holds the
  // old unit when the high field is converted. Going from unit 0 to unit 2, both fields start from
  // 0, and only the second call is given the real setting to update.
  int16_t unit = fr.searchUnit;
  UnitsCombo low = {IDC_FR_UNITS, IDC_FR_LOW, fr.searchUnitKind, &fr.low, &unit};
  fChangeUnits(d, &low, index);
  unit = fr.searchUnit;
  UnitsCombo high = {IDC_FR_UNITS, IDC_FR_HIGH, fr.searchUnitKind, &fr.high, &fr.searchUnit};
  fChangeUnits(d, &high, index);
}

void selectKind(HWND d) {
  fr.kind = (int)SendDlgItemMessageA(d, IDC_FR_KIND, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is selected; that or any other index out of range becomes
  // kind 0, as fr.kind indexes tables such as findKind.
  if (fr.kind < 0 || fr.kind >= FR_KINDS) fr.kind = 0;
  fillPropertyCombos(d);
  enable(d, IDC_FR_CURRENT_RESULTS, false);
  CheckDlgButton(d, IDC_FR_CURRENT_RESULTS, BST_UNCHECKED);
  fr.replaceAllowed = false;
  updateReplaceControls(d);
  // The old results must go before the list is redrawn, since showSearchList would otherwise
  // number records of the old kind by the rules of the new one.
  FreeSearchList();
  showSearchList(d);
  clearPanel(d);
  enable(d, IDC_FR_REMOVE, false);
}

void onInit(HWND d) {
  fPlaceBesideSketch(d);
  fFillNameCombo(item(d, IDC_FR_KIND), FrKindNames, FR_KINDS, fr.kind);
  // These flags mirror check boxes that are not ticked here, so they must start false. The
  // comparison and level settings are kept and shown on their buttons below.
  fr.useProperty = fr.useRange = fr.replaceText = fr.replaceNumber = fr.replaceAllowed = false;
  fillPropertyCombos(d);
  CheckRadioButton(d, IDC_FR_RANGE, IDC_FR_AT_MOST, fr.comparisonButton);
  CheckDlgButton(d, IDC_FR_CURRENT_LEVEL, fr.currentLevel ? BST_CHECKED : BST_UNCHECKED);
  enable(d, IDC_FR_REPLACE_COLOUR, false);
  enable(d, IDC_FR_CURRENT_RESULTS, false);
  enable(d, IDC_FR_REMOVE, false);
  updateReplaceControls(d);
  showSearchList(d);
}

void onClose(HWND d) {
  fClearHighlightCell();
  // The dialog is modeless, so it is destroyed directly and not through EndDialog. The brushes go
  // after the window, when nothing can paint with them any more.
  DestroyWindow(d);
  FreeSearchList();
  for (HBRUSH &b : fr.swatch)
    if (b) DeleteObject(b), b = nullptr;
  // Clears the handle that cmdFindReplace passes by address to fOpenToolDialog, so that it does
  // not go on naming a destroyed window.
  EditorWindows.findReplace = nullptr;
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
}

// Sends each control's notification to its handler. A known control counts as handled even when
// its code is of no interest; the number fields, for instance, act only on losing the focus.
INT_PTR onCommand(HWND d, int id, int code) {
  switch (id) {
  case IDC_FR_KIND: if (code == CBN_SELCHANGE) selectKind(d); return TRUE;
  case IDC_FR_PROPERTY: if (code == CBN_SELCHANGE) fillValueCombo(d, 0); return TRUE;
  case IDC_FR_REPLACE_PROPERTY: if (code == CBN_SELCHANGE) updateReplaceControls(d); return TRUE;
  case IDC_FR_NUMERIC: if (code == CBN_SELCHANGE) numericSelected(d, 0); return TRUE;
  case IDC_FR_REPLACE_NUMERIC: if (code == CBN_SELCHANGE) numericSelected(d, 1); return TRUE;
  case IDC_FR_UNITS:
  case IDC_FR_REPLACE_UNITS: if (code == CBN_SELCHANGE) changeUnits(d, id); return TRUE;
  case IDC_FR_LOW:
  case IDC_FR_HIGH:
  case IDC_FR_REPLACE_FIELD: if (code == EN_KILLFOCUS) readField(d, id); return TRUE;
  case IDC_FR_RANGE:
  case IDC_FR_AT_LEAST:
  case IDC_FR_AT_MOST:
    // Both fields are enabled first so that switching straight from "at least" to "at most" does
    // not leave the high field grey.
    enable(d, IDC_FR_LOW, true);
    enable(d, IDC_FR_HIGH, true);
    fr.comparison = id == IDC_FR_AT_LEAST ? FR_AT_LEAST : id == IDC_FR_AT_MOST ? FR_AT_MOST : FR_RANGE;
    if (id == IDC_FR_AT_LEAST) enable(d, IDC_FR_HIGH, false);
    if (id == IDC_FR_AT_MOST) enable(d, IDC_FR_LOW, false);
    fr.comparisonButton = id;
    return TRUE;
  case IDC_FR_USE_PROPERTY: fr.useProperty = IsDlgButtonChecked(d, id) == BST_CHECKED; return TRUE;
  case IDC_FR_USE_RANGE: fr.useRange = IsDlgButtonChecked(d, id) == BST_CHECKED; return TRUE;
  case IDC_FR_USE_REPLACE_TEXT: fr.replaceText = IsDlgButtonChecked(d, id) == BST_CHECKED; return TRUE;
  case IDC_FR_USE_REPLACE_NUMBER: fr.replaceNumber = IsDlgButtonChecked(d, id) == BST_CHECKED; return TRUE;
  case IDC_FR_CURRENT_LEVEL: fr.currentLevel = IsDlgButtonChecked(d, id) == BST_CHECKED; return TRUE;
  case IDC_FR_COLOUR:
  case IDC_FR_REPLACE_COLOUR: if (code == STN_CLICKED) pickColour(d, id); return TRUE;
  case IDC_FR_FIND_ALL: findAll(d); return TRUE;
  case IDC_FR_REMOVE: {
    // The row is noted before the removal so that afterListChange can select the item that moves
    // up into it.
    const int line = (int)SendDlgItemMessageA(d, IDC_FR_LIST, LB_GETCURSEL, 0, 0);
    RemoveListedItem(fr.kind, selectedNumber(d));
    afterListChange(d, line < 0 ? 0 : line);
    return TRUE;
  }
  case IDC_FR_LIST:
    if (code == LBN_SELCHANGE) showItemInfo(d);
    else if (code == LBN_DBLCLK) locate(d);
    return TRUE;
  case IDC_FR_REPLACE_ALL: replaceAll(d); return TRUE;
  // 2 is the value of IDCANCEL, which Windows also sends for Escape. Going through WM_CLOSE keeps
  // onClose the one way out.
  case 2: SendMessageA(d, WM_CLOSE, 0, 0); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK FindReplaceDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: onInit(d); return TRUE;
  case WM_COMMAND: return onCommand(d, LOWORD(wp), HIWORD(wp));
  case WM_CTLCOLORSTATIC: {
    const int id = GetDlgCtrlID((HWND)lp);
    // A disabled swatch falls through to the default colours, so it looks grey like other disabled
    // controls.
    if ((id != IDC_FR_COLOUR && id != IDC_FR_REPLACE_COLOUR) || !IsWindowEnabled((HWND)lp)) break;
    const int k = id == IDC_FR_REPLACE_COLOUR;
    const int16_t c = k ? fr.replaceColour : fr.findColour;
    // Each paint request makes a new brush, so the previous one for this swatch is deleted first
    // or it would leak.
    if (fr.swatch[k]) DeleteObject(fr.swatch[k]);
    fr.swatch[k] = CreateSolidBrush(colorRgb(c >= 0 ? c : progConfig.palettes[progConfig.selectedPalette][0]));
    // For this message the dialog procedure returns the brush itself, not TRUE.
    return (INT_PTR)fr.swatch[k];
  }
  case WM_CLOSE: onClose(d); return TRUE;
  case WM_HELP: EditorHelpContext(d, 1011); return TRUE;
  }
  return FALSE;
}

int cmdFindReplace(void *, int, int) {
  fOpenToolDialog(&EditorWindows.findReplace, DLG_FIND_REPLACE, FindReplaceDlgProc, SW_SHOW);
  return 0;
}

}  // namespace

void ShowSearchList(HWND d, int kind) {
  // The list is emptied before the check, so a kind out of range leaves it blank and fr.kind
  // unchanged.
  SendDlgItemMessageA(d, IDC_FR_LIST, LB_RESETCONTENT, 0, 0);
  if (kind < 0 || kind >= FR_KINDS) return;
  fr.kind = kind;
  showSearchList(d);
}

void InstallFindReplace(void) { SetCommandService(205, cmdFindReplace); }
