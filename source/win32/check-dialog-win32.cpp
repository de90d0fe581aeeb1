// check-dialog (Win32): the modeless dialog 305 "Building Check Problems": one list view
// of the problem list, newest first, and the status bar text of the check and the save.
// The list, the check and the save are portable (building-check, project-writer).
#include "ports-win32.h"

#include <windows.h>
#include <commctrl.h>

#include "building-check.h"
#include "cell-paint.h"
#include "ctrl-draw.h"
#include "duct-draw.h"
#include "check-model.h"
#include "editor-services.h"
#include "error-trap.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "levels.h"
#include "prj-read.h"
#include "project-writer.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-status.h"

namespace {

struct CheckDialogState {
  bool columnMade;   // the "Messages" column, until the dialog closes
  bool runAfterClose;
};
CheckDialogState state;

CheckProblem *problemAt(int index) {
  CheckProblem *p = CheckProblems;
  for (int i = 0; p && i < index; i++) p = p->next;
  return p;
}

void fillList(HWND d) {
  fPlaceBesideSketch(d);
  HWND list = GetDlgItem(d, IDC_CHECK_LIST);
  if (!state.columnMade) {
    fInsertListViewColumn(list, 0, 90, "Messages");
    state.columnMade = true;
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int i = 0;
  for (CheckProblem *p = CheckProblems; p; p = p->next) fInsertListViewItem(list, i++, 0, 0, p->text);
  EnableWindow(GetDlgItem(d, IDC_CHECK_RUN), CheckProblems == nullptr);
}

void onClose(HWND d) {
  DestroyWindow(d);
  EditorWindows.checkProblems = nullptr;
  state.columnMade = false;
  fClearHighlightCell();
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  if (state.runAfterClose) {
    state.runAfterClose = false;
    SendMessageA(EditorWindows.main, WM_COMMAND, MAKEWPARAM(4026, 2), 0);
  }
}

/* A click on a message takes the sketchpad to its cell. */
void onItemClick(HWND d, LPARAM lp) {
  const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
  if (h->idFrom != IDC_CHECK_LIST || h->code != NM_CLICK) return;
  LVHITTESTINFO hit = {};
  hit.pt = reinterpret_cast<const NMITEMACTIVATE *>(lp)->ptAction;  // in the list's client area
  int item = (int)SendMessageA(h->hwndFrom, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit);
  CheckProblem *p = item >= 0 ? problemAt(item) : nullptr;
  if (p) ShowEntryCell(p->level, p->row, p->col);
  (void)d;
}

/* A clicked entry (ShowEntryCell: a level, a drawable cell): the cursor to its cell, its
 * level current, the cell in the middle of the view and highlighted. */
void showProblem(Level *level, int row, int col) {
  SetCursorCell(row, col);
  if (level != Levels.current) SetCurrentLevel(level);
  fShowCursorPosition();
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  ShowLevelStatus();
  BuildSketchStatusText();
  KeepCursorInView();
  RECT rc;
  GetClientRect(EditorWindows.main, &rc);
  SendMessageA(EditorWindows.main, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  fSetHighlightCell(col, row, level->nr, SketchGrid.cols, SketchGrid.rows);
}

/* Check Current Level: the level check alone. */
int cmdCheckLevel(void *, int, int) {
  ClearCheckProblems();
  BuildingCheckActive = 1;
  StoreLevelIcons(Levels.current);
  int failed = CheckLevel();
  BuildingCheckActive = 0;
  if (!failed && !CheckProblems) ShowMessage(NOTE, "Level data is complete", "");
  CheckDialogShow(CheckProblems != nullptr);
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  return 0;
}

/* Set Origin: the sketch's coordinate origin at the cursor cell. */
int cmdSetOrigin(void *, int, int) {
  PrjRunControl.orgRow = (int16_t)SketchView.cursorRow;
  PrjRunControl.orgCol = (int16_t)SketchView.cursorCol;
  ProjectModified = 1;
  fShowCursorPosition();
  InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  return 0;
}

/* Delete Network: the duct network or the control network at the cursor cell, asked first. */
int cmdDeleteNetwork(void *, int, int) {
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  const CellSet &s = SketchGrid.cur;
  if (!s.ducts) return 0;
  if (s.ducts(r, c)) {
    if (AskYesNo("Delete this duct network?")) DeleteDuctNetwork();
  } else if (s.links(r, c)) {
    if (AskYesNo("Delete this control network?")) DeleteCtrlNetwork();
  }
  return 0;
}

}  // namespace

void ShowCheckProblem(Level *level, int row, int col) { showProblem(level, row, col); }

void InstallCheckCommands(void) {
  SetCommandService(4027, cmdCheckLevel);
  SetCommandService(40008, cmdSetOrigin);
  SetCommandService(4116, cmdDeleteNetwork);
}

INT_PTR CALLBACK CheckProblemsDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: fillList(d); return TRUE;
  case WM_COMMAND:
    switch (LOWORD(wp)) {
    case 1: SendMessageA(d, WM_CLOSE, 0, 0); return TRUE;
    case IDC_CHECK_RERUN:
      BuildingCheck(1);
      EnableWindow(GetDlgItem(d, IDC_CHECK_RUN), CheckProblems == nullptr);
      return TRUE;
    case IDC_CHECK_RUN:
      state.runAfterClose = true;
      SendMessageA(d, WM_CLOSE, 0, 0);
      return TRUE;
    }
    return FALSE;
  case WM_NOTIFY: onItemClick(d, lp); return FALSE;
  case WM_CLOSE: onClose(d); return TRUE;
  }
  return FALSE;
}

void CheckDialogShow(int create) {
  if (EditorWindows.checkProblems) {
    SendMessageA(EditorWindows.checkProblems, WM_INITDIALOG, 0, 0);
    return;
  }
  if (!create || !EditorWindows.main) return;
  HWND d = CreateDialogParamA(EditorWindows.instance, MAKEINTRESOURCEA(DLG_CHECK_PROBLEMS), EditorWindows.main,
                              CheckProblemsDlgProc, 0);
  if (!d) return;
  EditorWindows.checkProblems = d;
  EditorDialogOpened(DLG_CHECK_PROBLEMS, d);
  ShowWindow(d, SW_SHOW);
}

void CheckDialogEnableRerun(int enable) {
  if (EditorWindows.checkProblems) EnableWindow(GetDlgItem(EditorWindows.checkProblems, IDC_CHECK_RERUN), enable != 0);
}

