// filter-elements-win32: each procedure turns its messages into the calls of the rules of
// filter-elements and filter-data; the item dialog runner runs them modally.
#include "filter-elements-win32.h"

#include <windows.h>

#include "editor-shell-win32.h"
#include "filter-data.h"
#include "filter-elements.h"

namespace {

// Runs the filter element dialogs and forwards their messages to the rules for elements and model
// data. RunFilterDialog picks the procedure for a dialog id and passes the caller's state as the
// creation parameter. keepState stores that pointer in DWLP_USER on WM_INITDIALOG, and stateOf
// fetches it for each later message, giving null until then. The four data dialogs share one
// procedure template, which takes what differs between them mostly from the DataForms table.
template <class T> T *stateOf(HWND d) { return reinterpret_cast<T *>(GetWindowLongPtrA(d, DWLP_USER)); }
// The cast is unchecked: T must be the type that the caller of RunFilterDialog passed as param for
// this dialog.
template <class T> T *keepState(HWND d, LPARAM lp) {
  SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)lp);
  fCenterDialog(d, GetParent(d));
  return reinterpret_cast<T *>(lp);
}
void limitText(HWND d, int id, int chars) { SendDlgItemMessageA(d, id, EM_LIMITTEXT, (WPARAM)chars, 0); }
int comboIndex(HWND d, int id) { return (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0); }

// These are shared by the whole file, so two dialogs that use the same one must not be open
// together. pointsFont serves both the PF0 and the GF0 dialog.
ListFont superFont, cefFont, pointsFont;

/* ---- 264 ---- */

INT_PTR CALLBACK FilterModelsDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const FilterChooserForm *f = keepState<FilterChooserForm>(d, lp);
      // The button for kind k has the id FLT_CHOOSER_FIRST + k, so the ids must be consecutive and
      // in the order of the kinds.
      for (int k = 0; k < FLT_KINDS; k++) EnableWindow(GetDlgItem(d, FLT_CHOOSER_FIRST + k), f->enabled[k]);
      CheckRadioButton(d, FLT_CHOOSER_FIRST, FLT_CHOOSER_SUPER, f->checked);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // The dialog ends with what FilterChooserOk makes of the checked button. If none is
        // checked, OK does nothing and the dialog stays open.
        for (int id = FLT_CHOOSER_FIRST; id <= FLT_CHOOSER_SUPER; id++)
          if (IsDlgButtonChecked(d, id) == BST_CHECKED) EndDialog(d, FilterChooserOk(id));
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) EndDialog(d, IDCANCEL);
      return TRUE;
    case WM_HELP: EditorHelpContext(d, HELP_FLT_CHOOSER); return TRUE;
  }
  return FALSE;
}

/* ---- 263 ---- */

INT_PTR CALLBACK FilterElementDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  FilterElementDialog *s = stateOf<FilterElementDialog>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = keepState<FilterElementDialog>(d, lp);
      SetWindowTextA(d, FlteCaption(s->ctx->elem));
      limitText(d, IDC_FLTE_NAME, NAMELEN - 1);
      limitText(d, IDC_FLTE_DESC, 70);
      FlteOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!s) break;
      // OK and Cancel are told apart by id before the notification codes are looked at, so the
      // branches below see only the other controls.
      if (id == IDOK) {
        SetFocus(d);   // the field being edited is read first
        if (FlteOk(d, s)) EndDialog(d, 1);
      } else if (id == IDCANCEL) {
        EndDialog(d, IDCANCEL);
      } else if (code == EN_KILLFOCUS) {
        FlteFieldLeft(d, s, id);
      } else if (code == CBN_SELCHANGE) {
        FlteUnitChosen(d, s, id, comboIndex(d, id));
      } else if (id == IDC_FLTE_DATA && code == BN_CLICKED) {
        FlteEditData(d, s);
      }
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, HELP_FLT_ELEMENT); return TRUE;
  }
  return FALSE;
}

/* ---- 287 ---- */

INT_PTR CALLBACK SuperFlteDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  SuperFilterDialog *s = stateOf<SuperFilterDialog>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = keepState<SuperFilterDialog>(d, lp);
      superFont.attach(d, IDC_SPF_LIST);
      limitText(d, IDC_SPF_NAME, NAMELEN - 1);
      limitText(d, IDC_SPF_DESC, 70);
      SpfOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!s) break;
      if (id == IDOK) {
        // The description is taken over when its field loses the focus, so this makes SpfDescLeft
        // run before SpfOk.
        SetFocus(d);
        if (SpfOk(d, s)) EndDialog(d, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(d, IDCANCEL);
      } else if (id == IDC_SPF_LIST) {
        if (code == LBN_SELCHANGE) SpfRowChosen(d, s);
      } else if (id == IDC_SPF_AVAILABLE) {
        if (code == LBN_SELCHANGE) SpfAvailableChosen(d, s);
        // A double click on an available element does the same as the edit button.
        if (code == LBN_DBLCLK) SpfCommand(d, s, IDC_SPF_EDIT);
      } else if (id == IDC_SPF_DESC) {
        if (code == EN_KILLFOCUS) SpfDescLeft(d, s);
      } else if (code == BN_CLICKED) {
        SpfCommand(d, s, id);
      }
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, HELP_FLT_SUPER); return TRUE;
    case WM_DESTROY: superFont.release(); return FALSE;
  }
  return FALSE;
}

/* ---- 266, 270, 273, 114 ---- */

/* What each data dialog forwards. */
struct DataForm {
  int dialog, help;
  // rowChosen and speciesChosen may be null and are tested before the call. fieldLeft and command
  // are called untested, so each row must fill them.
  void (*rowChosen)(void *, FilterDataDialog *);
  void (*speciesChosen)(void *, FilterDataDialog *);
  void (*fieldLeft)(void *, FilterDataDialog *, int);
  void (*command)(void *, FilterDataDialog *, int);
  int cancel;   // the value Cancel ends with
};
// CefFieldLeft takes no control id; this gives it the signature the table needs.
void cefFieldLeft(void *d, FilterDataDialog *s, int) { CefFieldLeft(d, s); }
// Passes on only the age control; clicks on other buttons of this dialog are ignored.
void uv1Command(void *d, FilterDataDialog *s, int id) {
  if (id == IDC_UV1_AGE) Uv1AgeToggled(d, s);
}
const DataForm DataForms[] = {
    {DLG_FLT_CEF, HELP_FLT_CEF, CefRowChosen, CefSpeciesChosen, cefFieldLeft, CefCommand, IDCANCEL},
    {DLG_FLT_PF0, HELP_FLT_PF0, Pf0RowChosen, nullptr, Pf0FieldLeft, Pf0Command, 0},
    {DLG_FLT_GF0, HELP_FLT_GF0, Gf0RowChosen, Gf0SpeciesChosen, Gf0FieldLeft, Gf0Command, 0},
    {DLG_FLT_UV1, HELP_FLT_UV1, nullptr, nullptr, Uv1FieldLeft, uv1Command, 0},
};

// A dialog procedure has no parameter to say which dialog it serves, so the id is a template
// argument and each dialog gets its own instance. An id used here must have a row in DataForms, or
// f stays null and the first command or help request fails.
template <int ID> INT_PTR CALLBACK FilterDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  const DataForm *f = nullptr;
  for (const DataForm &x : DataForms)
    if (x.dialog == ID) f = &x;
  FilterDataDialog *s = stateOf<FilterDataDialog>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = keepState<FilterDataDialog>(d, lp);
      if (ID == DLG_FLT_CEF) cefFont.attach(d, IDC_CEF_LIST);
      if (ID == DLG_FLT_PF0 || ID == DLG_FLT_GF0) pointsFont.attach(d, IDC_FLT_POINTS);
      FilterDataOpen(ID, d, s);
      return TRUE;
    // LBN_SELCHANGE and CBN_SELCHANGE have the same value, 1. The list branch therefore tests the
    // control id too and must come before the combo branch, or a chosen row would be taken for a
    // chosen unit or species.
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!s) break;
      if (id == IDOK) {
        SetFocus(d);
        if (FilterDataOk(ID, d, s)) EndDialog(d, 1);
      } else if (id == IDCANCEL) {
        EndDialog(d, f->cancel);
      } else if (code == EN_KILLFOCUS) {
        f->fieldLeft(d, s, id);
      } else if (code == LBN_SELCHANGE && (id == IDC_CEF_LIST || id == IDC_FLT_POINTS) && f->rowChosen) {
        f->rowChosen(d, s);
      } else if (code == CBN_SELCHANGE) {
        // Unit changes do not go through the table, because the PF0 rule needs the chosen index
        // and the UV1 rule the control id as well.
        if (ID == DLG_FLT_PF0) Pf0UnitChosen(d, s, comboIndex(d, id));
        else if (ID == DLG_FLT_UV1) Uv1UnitChosen(d, s, id, comboIndex(d, id));
        else if (f->speciesChosen) f->speciesChosen(d, s);
      } else if (code == BN_CLICKED) {
        f->command(d, s, id);
      }
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, f->help); return TRUE;
    case WM_DESTROY:
      cefFont.release();
      pointsFont.release();
      return FALSE;
  }
  return FALSE;
}

}  // namespace

// param must point to a FilterChooserForm for the chooser, a FilterElementDialog for the element,
// a SuperFilterDialog for the super filter and a FilterDataDialog for the four others. For an
// unknown id *result is left untouched.
int RunFilterDialog(int id, void *owner, void *param, int *result) {
  DLGPROC proc = nullptr;
  switch (id) {
    case DLG_FLT_CHOOSER: proc = FilterModelsDlgProc; break;
    case DLG_FLT_ELEMENT: proc = FilterElementDlgProc; break;
    case DLG_FLT_SUPER: proc = SuperFlteDlgProc; break;
    case DLG_FLT_CEF: proc = FilterDataDlgProc<DLG_FLT_CEF>; break;
    case DLG_FLT_PF0: proc = FilterDataDlgProc<DLG_FLT_PF0>; break;
    case DLG_FLT_GF0: proc = FilterDataDlgProc<DLG_FLT_GF0>; break;
    case DLG_FLT_UV1: proc = FilterDataDlgProc<DLG_FLT_UV1>; break;
    default: return 0;
  }
  *result = (int)EditorDialogBox(id, static_cast<HWND>(owner), proc, (LPARAM)param);
  return 1;
}
