// find-dialog (Win32): the modeless dialog 255 "Find" (command 204). Its settings live in
// FindState, so a reopened dialog shows the last ones; the searches and the step through
// the found icons are find-dialog's, the way to a cell the building check's.
#include <windows.h>

#include "building-check.h"
#include "cell-paint.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "error-trap.h"
#include "find-dialog.h"
#include "ports-win32.h"
#include "show-message.h"
#include "string-util.h"
#include "wutils.h"

namespace {

// Runs a modeless dialog that searches the project for items by name or by number and shows the
// cell of the one found. The controls write kind, method and number to FindState and set
// searchNeeded, and onFind then asks FindStep for an item. EditorWindows.find holds the window
// while it is open, and the functions called from outside use it to tell whether there is a dialog
// to update. The controls listed here are switched off for a kind without items; the kind combo is
// not among them, so another kind can still be chosen.
const int SearchControls[] = {IDC_FIND_BY_NAME, IDC_FIND_BY_NUMBER, IDC_FIND_NAME, IDC_FIND_NUMBER, IDC_FIND_GO};

void enable(HWND d, int id, bool on) { EnableWindow(GetDlgItem(d, id), on ? TRUE : FALSE); }

// CheckRadioButton clears the ids from the first to the last, so the number button must have the
// lower id.
void checkMethod(HWND d, int id) { CheckRadioButton(d, IDC_FIND_BY_NUMBER, IDC_FIND_BY_NAME, id); }

void addName(const char *name, void *combo) { SendMessageA((HWND)combo, CB_ADDSTRING, 0, (LPARAM)name); }

/* The name combo and the number range for the kind. */
void fillFindNames(HWND d, int kind) {
  HWND names = GetDlgItem(d, IDC_FIND_NAME);
  SendMessageA(names, CB_RESETCONTENT, 0, 0);
  if (kind == FIND_UNDEFINED) return;
  FindState.count = FindKindCount(kind);
  if (FindKindHasNames(kind)) {
    FindKindItemNames(kind, addName, names);
    SendMessageA(names, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL sends no notification, so one is sent by hand. It reaches the IDC_FIND_NAME
    // case of onCommand, which makes the search go by name.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_FIND_NAME, CBN_SELCHANGE), (LPARAM)names);
  }
  if (FindState.count >= 1) {
    SetDlgItemTextA(d, IDC_FIND_FROM, "1");
    SetDlgItemTextA(d, IDC_FIND_TO, fmtInt(FindState.count));
    return;
  }
  for (int id : SearchControls) enable(d, id, false);
  SetDlgItemTextA(d, IDC_FIND_FROM, "N/A");
  SetDlgItemTextA(d, IDC_FIND_TO, "N/A");
}

/* The controls a kind allows, its names and range. */
void applyKind(HWND d, int kind) {
  // Everything is enabled first, as the kind chosen before may have switched controls off; the
  // steps below only take away.
  for (int id : SearchControls) enable(d, id, true);
  FindState.kind = kind;
  if (!FindKindHasNames(kind)) {
    enable(d, IDC_FIND_BY_NAME, false);
    enable(d, IDC_FIND_NAME, false);
    checkMethod(d, IDC_FIND_BY_NUMBER);
    FindState.method = FIND_BY_NUMBER;
  }
  if (kind == FIND_UNDEFINED) {
    enable(d, IDC_FIND_BY_NUMBER, false);
    enable(d, IDC_FIND_NUMBER, false);
  }
  fillFindNames(d, kind);
  if (kind == FIND_UNDEFINED) enable(d, IDC_FIND_GO, true);
  FindState.searchNeeded = 1;
}

void onInit(HWND d) {
  fPlaceBesideSketch(d);
  fFillNameCombo(GetDlgItem(d, IDC_FIND_KIND), FindKindNames, FIND_KIND_COUNT, FindState.kind);
  applyKind(d, FindState.kind);
  checkMethod(d, FindState.method);
  FindState.searchNeeded = 1;
  SetDlgItemTextA(d, IDC_FIND_NUMBER, fmtInt(FindState.number));
}

/* The name to find: the chosen entry, else what is typed (at most 79 characters). */
void nameText(HWND d, char *text, int size) {
  HWND names = GetDlgItem(d, IDC_FIND_NAME);
  LRESULT sel = SendMessageA(names, CB_GETCURSEL, 0, 0);
  text[0] = '\0';
  // The length comes without the terminator, so an entry of 79 characters fits into 80 bytes.
  // CB_GETLBTEXT takes no buffer size, so a longer entry goes to GetWindowTextA, which cuts it.
  if (sel != CB_ERR && SendMessageA(names, CB_GETLBTEXTLEN, sel, 0) < size)
    SendMessageA(names, CB_GETLBTEXT, sel, (LPARAM)text);
  else GetWindowTextA(names, text, size);
}

void onFind(HWND d) {
  // A disabled number field is the sign of a kind without items. The undefined kind has that field
  // disabled as well but may still be searched, hence the first test.
  if (FindState.kind != FIND_UNDEFINED && !IsWindowEnabled(GetDlgItem(d, IDC_FIND_NUMBER))) {
    ShowMessage(WARNING, "There are no elements to search for.", "");
    return;
  }
  // If the number field has the focus, it loses it here and onNumberLeft stores the typed number
  // before FindStep uses it.
  SetFocus(d);
  char text[80];
  nameText(d, text, sizeof text);
  FoundItem *f = FindStep(text);
  if (!f) {
    ShowMessage(NOTE, "No items found", "");
    return;
  }
  ShowEntryCell(f->level, f->row, f->col);
}

void onNumberLeft(HWND d) {
  IntEdit e = {GetDlgItem(d, IDC_FIND_NUMBER), &FindState.number};
  // The range runs from 1 to the count that fillFindNames stored for the kind, so with 5 items it
  // is 1 to 5.
  fReadIntField(&e, 1, FindState.count, NO_LIMIT);
  FindState.searchNeeded = 1;
  checkMethod(d, IDC_FIND_BY_NUMBER);
  FindState.method = FIND_BY_NUMBER;
}

// A modeless dialog is ended with DestroyWindow, not EndDialog. The handle must be cleared
// afterwards, or RefillFindDialogNames and ReinitFindDialog would send messages to a destroyed
// window.
void onClose(HWND d) {
  fClearHighlightCell();
  DestroyWindow(d);
  ResetFindDialog(0);
  EditorWindows.find = nullptr;
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
}

INT_PTR onCommand(HWND d, int id, int code) {
  switch (id) {
  case IDC_FIND_KIND:
    if (code == CBN_SELCHANGE) applyKind(d, (int)SendDlgItemMessageA(d, IDC_FIND_KIND, CB_GETCURSEL, 0, 0));
    return TRUE;
  case IDC_FIND_BY_NUMBER:
  case IDC_FIND_BY_NAME:
    if (code == BN_CLICKED) {
      // The method is stored as the id of its radio button, and onInit passes it back to
      // checkMethod in that form.
      FindState.method = id;
      FindState.searchNeeded = 1;
    }
    return TRUE;
  case IDC_FIND_NAME:
    checkMethod(d, IDC_FIND_BY_NAME);
    FindState.method = FIND_BY_NAME;
    FindState.searchNeeded = 1;
    return TRUE;
  case IDC_FIND_NUMBER:
    // Getting the focus only moves the radio mark; the method in FindState changes when the field
    // is left.
    if (code == EN_SETFOCUS) checkMethod(d, IDC_FIND_BY_NUMBER);
    else if (code == EN_KILLFOCUS) onNumberLeft(d);
    return TRUE;
  case IDC_FIND_GO: onFind(d); return TRUE;
  // This is the value of IDCANCEL, which Escape sends. Going through WM_CLOSE gives it the same
  // clean-up as the close box.
  case 2: SendMessageA(d, WM_CLOSE, 0, 0); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK FindDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
  case WM_INITDIALOG: onInit(d); return TRUE;
  case WM_COMMAND: return onCommand(d, LOWORD(wp), HIWORD(wp));
  case WM_CLOSE: onClose(d); return TRUE;
  case WM_HELP: EditorHelpContext(d, 1011); return TRUE;
  }
  return FALSE;
}

int cmdFind(void *, int, int) {
  fOpenToolDialog(&EditorWindows.find, DLG_FIND, FindDlgProc, SW_SHOW);
  return 0;
}

}  // namespace

void RefillFindDialogNames(int kind) {
  if (EditorWindows.find) fillFindNames(EditorWindows.find, kind);
}

// Runs onInit again on the open dialog, so the controls are filled anew from FindState and the
// window is placed beside the sketch once more.
void ReinitFindDialog(void) {
  if (EditorWindows.find) SendMessageA(EditorWindows.find, WM_INITDIALOG, 0, 0);
}

void InstallFindCommands(void) { SetCommandService(204, cmdFind); }
