// duct-sheet-win32: the sheet "Duct Airflow Element Properties": the kind's model page and
// page 168 on the editor's property sheet frame (which marks the sheet changed on every
// command and answers F1 with the rows' topics). The pages forward their notices to the
// rules of duct-elements and duct-shape.
#include "afe-dialogs.h"
#include "duct-elements.h"
#include "duct-shape.h"
#include "editor-shell-win32.h"

namespace {

/* The sheet is told to the test driver under the Duct Elements command. */
enum { DUCT_SHEET_ID = 4020 };

DuctSheet *sheetOf(HWND page) {
  const SheetPage *row = SheetPageOf(page);
  return row ? static_cast<DuctSheet *>(row->record) : nullptr;
}

int comboIndex(HWND d, int id) { return (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0); }

/* The answer to a notice of the sheet: PSN_KILLACTIVE's "stay" or PSN_APPLY's result. */
INT_PTR answer(HWND d, LONG_PTR result) {
  SetWindowLongPtrA(d, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR CALLBACK DuctModelPageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  DuctSheet *s = sheetOf(d);
  if (!s) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(d, IDC_AFE_NAME, EM_LIMITTEXT, NAMELEN - 1, 0);
      SendDlgItemMessageA(d, IDC_AFE_DESC, EM_LIMITTEXT, 70, 0);
      DuctModelPageOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) DuctModelFieldLeft(d, s, id);
      else if (code == CBN_SELCHANGE) DuctModelUnitChosen(d, s, id, comboIndex(d, id));
      else if (code == BN_CLICKED) DuctModelClicked(d, s, id, GetParent(d));
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
      if (h->code == (UINT)PSN_KILLACTIVE) {
        SetFocus(d);
        return answer(d, DuctModelLeave(d, s) ? FALSE : TRUE);
      }
      if (h->code == (UINT)PSN_APPLY) {
        DuctModelApply(d, s);
        return answer(d, PSNRET_NOERROR);
      }
      break;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK DuctShapePageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  DuctSheet *s = sheetOf(d);
  if (!s) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      DuctShapePageOpen(d, s->shape);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) DuctShapeFieldLeft(d, s->shape, id);
      else if (code == CBN_SELCHANGE) DuctShapeUnitChosen(d, s->shape, id, comboIndex(d, id));
      else if (code == BN_CLICKED) DuctShapeClicked(d, s->shape, id);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
      if (h->code == (UINT)PSN_KILLACTIVE) {
        SetFocus(d);   // the field being edited is read; nothing here refuses
        return answer(d, FALSE);
      }
      if (h->code == (UINT)PSN_APPLY) {
        DuctShapeApply(d, s);
        return answer(d, PSNRET_NOERROR);
      }
      break;
    }
  }
  return FALSE;
}

}  // namespace

int RunDuctElementSheet(void *parent, DuctSheet *sheet) {
  const DuctKindPage *k = DuctKindPageOf(sheet->elem->kind);
  if (!k) return 0;
  const SheetPage pages[] = {{k->page, k->title, DuctModelPageProc, sheet, nullptr, k->help},
                             {DLG_DUCT_SHAPE, "Shape, Size and Leakage", DuctShapePageProc, sheet, nullptr, HELP_DUCT_SHAPE}};
  return RunPropertySheet(static_cast<HWND>(parent), DUCT_SHEET_ID, "Duct Airflow Element Properties", pages, 2);
}
