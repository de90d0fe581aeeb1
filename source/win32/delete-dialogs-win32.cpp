// delete-dialogs-win32: the dialog procedures of "Delete by SketchPad Coordinates" (295)
// and "Multiple Icon Deletion Options" (296), the Delete by Coordinates command and the
// options hook of the area deletion. The rules are delete-dialogs'.
#include <vector>

#include "area-delete.h"
#include "delete-dialogs.h"
#include "draw-tools.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "levels.h"
#include "ports-win32.h"
#include "sketch-port.h"
#include "wutils.h"

enum { HELP_TOPIC_DELETE = 1000 };

/* ---- Delete by SketchPad Coordinates ---- */

static int32_t *rectField(DeleteRect *r, int id) {
  // The null for any other id is also the test in WM_COMMAND for whether a notice comes from a
  // coordinate field.
  switch (id) {
    case IDC_DEL_A_ROW: return &r->aRow;
    case IDC_DEL_A_COL: return &r->aCol;
    case IDC_DEL_B_ROW: return &r->bRow;
    case IDC_DEL_B_COL: return &r->bCol;
    default: return nullptr;
  }
}

/* Rows are fields 2221 and 2223, columns 2222 and 2224. */
static int rectFieldLimit(int id) {
  // With 60 rows the largest row accepted is 58, and since readRectField sets the minimum at 1,
  // the range is 1 to 58.
  return (id == IDC_DEL_A_ROW || id == IDC_DEL_B_ROW) ? SketchView.rows - 2 : SketchView.cols - 2;
}

// The id must be one of the four coordinate fields, as rectField gives a null target for others.
static void readRectField(HWND d, DeleteRect *r, int id) {
  IntEdit e = {dlgItem(d, id), rectField(r, id)};
  fReadIntField(&e, 1, rectFieldLimit(id), NO_LIMIT);
}

static INT_PTR CALLBACK DeleteByCoordinatesDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored the pointer, which is why that case takes r from lp
  // instead.
  DeleteRect *r = (DeleteRect *)GetWindowLongPtrA(d, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: {
      r = (DeleteRect *)lp;
      SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)r);
      fCenterDialog(d, GetParent(d));
      // This loop and the one under IDOK rely on the four field ids being consecutive, from A row
      // to B column.
      for (int id = IDC_DEL_A_ROW; id <= IDC_DEL_B_COL; id++) {
        IntEdit e = {dlgItem(d, id), rectField(r, id)};
        fShowIntField(&e, e.value);
      }
      char text[32];
      DeleteRectLimitText(SketchView.rows, text, (int)sizeof text);
      SetDlgItemTextA(d, IDC_DEL_MAX_ROW, text);
      DeleteRectLimitText(SketchView.cols, text, (int)sizeof text);
      SetDlgItemTextA(d, IDC_DEL_MAX_COL, text);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      if (rectField(r, id) && code == EN_KILLFOCUS) {
        readRectField(d, r, id);
        return TRUE;
      }
      if (id == IDOK) {
        // Enter leaves the focus in its field: read them all (a read field reads clean).
        for (int f = IDC_DEL_A_ROW; f <= IDC_DEL_B_COL; f++) readRectField(d, r, f);
        // Ordering waits until all four numbers are in r, since it works on the whole rectangle.
        OrderDeleteRect(r);
        EndDialog(d, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(d, 0);
        return TRUE;
      }
      break;
    }
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_DELETE); return TRUE;
  }
  return FALSE;
}

static int cmdDeleteByCoordinates(void *window, int, int) {
  HWND w = (HWND)window;
  HideFloatingStatus();
  // The fields write into this copy as soon as they lose the focus. Only OK copies it back, so
  // Cancel leaves deleteRect unchanged.
  DeleteRect r = deleteRect;
  if (EditorDialogBox(DLG_DELETE_COORDS, w, DeleteByCoordinatesDlgProc, (LPARAM)&r) == IDOK) {
    deleteRect = r;
    // The command is sent only when the delete box tool is off. SendMessageA waits for it to
    // finish, so the outline below is marked after the tool command has run.
    if (!DrawTool.on[TOOL_DELETE_BOX]) SendMessageA(w, WM_COMMAND, (WPARAM)ToolButton(TOOL_DELETE_BOX), 0);
    MarkDeleteRectOutline(&deleteRect);
    if (EditorWindows.sketch) InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  }
  ShowFloatingStatus();
  return 0;
}

/* ---- Multiple Icon Deletion Options ---- */

struct OptionsDialog {
  // The caller's array, written while the dialog is open and not just on OK, so its contents count
  // only if the dialog ends with OK. The form, by contrast, is a private copy.
  int *levels;
  DeletionForm form;
  // Created in WM_INITDIALOG and released in closeOptions.
  HFONT font;
};

// Redraws every box from the form, so a tick that makes the form change or disable other boxes
// shows in those too.
static void showForm(HWND d, const DeletionForm &f) {
  for (int b = 0; b < BOX_COUNT; b++) {
    CheckDlgButton(d, IDC_DEL_BOX0 + b, f.ticked[b] ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(d, IDC_DEL_BOX0 + b), f.enabled[b]);
  }
}

static void readChosenLevels(HWND d, OptionsDialog *p) {
  const int n = LevelCount();
  std::vector<int> rows((size_t)n);
  // LB_GETSEL gives a positive number for a selected row, 0 for an unselected one and -1 on error;
  // the test counts an error as not selected. Row numbers must match the order in which
  // DeletionLevelRow filled the list.
  for (int row = 0; row < n; row++) rows[(size_t)row] = SendDlgItemMessageA(d, IDC_DEL_LEVELS, LB_GETSEL, (WPARAM)row, 0) > 0;
  ChosenLevelsFromRows(rows.data(), p->levels);
}

// Both OK and Cancel must end the dialog through here, or the font would leak.
static void closeOptions(HWND d, OptionsDialog *p, INT_PTR result) {
  DeleteObject(p->font);
  p->font = nullptr;
  EndDialog(d, result);
}

static INT_PTR CALLBACK DeletionOptionsDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  OptionsDialog *p = (OptionsDialog *)GetWindowLongPtrA(d, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: {
      p = (OptionsDialog *)lp;
      SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)p);
      fCenterDialog(d, GetParent(d));
      HDC dc = GetDC(d);
      // Converts 8 points to pixels: at 96 dots per inch, 8 * 96 / 72 rounds to 11. The minus sign
      // asks for character height rather than cell height, and the fixed pitch keeps the columns
      // of the level rows aligned.
      p->font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                            OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
      ReleaseDC(d, dc);
      SendDlgItemMessageA(d, IDC_DEL_LEVELS, WM_SETFONT, (WPARAM)p->font, FALSE);
      char line[64];
      for (int row = 0; DeletionLevelRow(row, line, (int)sizeof line); row++)
        SendDlgItemMessageA(d, IDC_DEL_LEVELS, LB_ADDSTRING, 0, (LPARAM)line);
      SendDlgItemMessageA(d, IDC_DEL_LEVELS, LB_SETSEL, TRUE, (LPARAM)ListRowOfLevel(Levels.current));
      // Setting a selection from code sends no LBN_SELCHANGE, so the starting choice has to be
      // read explicitly. The all levels button does the same for this reason.
      readChosenLevels(d, p);
      DeletionFormFromOptions(&p->form, &deletionOptions);
      showForm(d, p->form);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      if (id >= IDC_DEL_BOX0 && id < IDC_DEL_BOX0 + BOX_COUNT && code == BN_CLICKED) {
        DeletionFormTick(&p->form, id - IDC_DEL_BOX0, IsDlgButtonChecked(d, id) == BST_CHECKED);
        showForm(d, p->form);
        return TRUE;
      }
      if (id == IDC_DEL_ALL_ICONS) {
        DeletionFormSelectAll(&p->form);
        showForm(d, p->form);
        return TRUE;
      }
      if (id == IDC_DEL_ALL_LEVELS) {
        // Row -1 addresses every row of a multiple-selection list at once.
        SendDlgItemMessageA(d, IDC_DEL_LEVELS, LB_SETSEL, TRUE, (LPARAM)-1);
        readChosenLevels(d, p);
        return TRUE;
      }
      if (id == IDC_DEL_LEVELS && code == LBN_SELCHANGE) {
        readChosenLevels(d, p);
        return TRUE;
      }
      if (id == IDOK) {
        // The options change only here, so Cancel drops the ticks, and the next opening starts
        // from the last accepted ones.
        DeletionFormToOptions(&p->form, &deletionOptions);
        closeOptions(d, p, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        closeOptions(d, p, 0);
        return TRUE;
      }
      break;
    }
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_DELETE); return TRUE;
  }
  return FALSE;
}

int RunDeletionOptionsDialog(int *levels) {
  // The dialog procedure keeps a pointer to this local, which works because the dialog is modal
  // and ends before the function returns.
  OptionsDialog p = {levels, {}, nullptr};
  HideFloatingStatus();
  INT_PTR r = EditorDialogBox(DLG_DELETE_OPTIONS, EditorWindows.main, DeletionOptionsDlgProc, (LPARAM)&p);
  ShowFloatingStatus();
  // Cancel and a dialog that could not be opened both give 0, and the caller should then disregard
  // levels.
  return r == IDOK;
}

void InstallDeleteDialogs(HWND) {
  SetCommandService(4102, cmdDeleteByCoordinates);
}
