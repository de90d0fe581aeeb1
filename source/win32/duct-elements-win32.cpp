// duct-elements-win32: the sheet "Duct Airflow Element Properties": the kind's model page and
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

/* What a page does with its notices. */
struct PageOps {
  void (*open)(void *page, DuctSheet *s);
  void (*fieldLeft)(void *page, DuctSheet *s, int id);
  void (*unitChosen)(void *page, DuctSheet *s, int comboId, int index);
  void (*clicked)(void *page, DuctSheet *s, int id, void *owner);
  int (*leave)(void *page, DuctSheet *s);   // 1: the page may be left
  void (*apply)(void *page, DuctSheet *s);
};

template <const PageOps &P> INT_PTR CALLBACK DuctPageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  DuctSheet *s = sheetOf(d);
  if (!s) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(d, IDC_AFE_NAME, EM_LIMITTEXT, NAMELEN - 1, 0);
      SendDlgItemMessageA(d, IDC_AFE_DESC, EM_LIMITTEXT, 70, 0);
      P.open(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) P.fieldLeft(d, s, id);
      else if (code == CBN_SELCHANGE) P.unitChosen(d, s, id, comboIndex(d, id));
      else if (code == BN_CLICKED) P.clicked(d, s, id, GetParent(d));
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
      if (h->code == (UINT)PSN_KILLACTIVE) {
        SetFocus(d);   // the field being edited is read first
        return answer(d, P.leave(d, s) ? FALSE : TRUE);
      }
      if (h->code == (UINT)PSN_APPLY) {
        P.apply(d, s);
        return answer(d, PSNRET_NOERROR);
      }
      break;
    }
  }
  return FALSE;
}

const PageOps modelPage = {DuctModelPageOpen, DuctModelFieldLeft, DuctModelUnitChosen, DuctModelClicked, DuctModelLeave,
                           DuctModelApply};
/* Page 168 works on the sheet's shape block; nothing on it refuses leaving. */
const PageOps shapePage = {
    [](void *page, DuctSheet *s) { DuctShapePageOpen(page, s->shape); },
    [](void *page, DuctSheet *s, int id) { DuctShapeFieldLeft(page, s->shape, id); },
    [](void *page, DuctSheet *s, int combo, int index) { DuctShapeUnitChosen(page, s->shape, combo, index); },
    [](void *page, DuctSheet *s, int id, void *) { DuctShapeClicked(page, s->shape, id); },
    [](void *, DuctSheet *) { return 1; },
    DuctShapeApply};

}  // namespace

int RunDuctElementSheet(void *parent, DuctSheet *sheet) {
  const DuctKindPage *k = DuctKindPageOf(sheet->elem->kind);
  if (!k) return 0;
  const SheetPage pages[] = {{k->page, k->title, DuctPageProc<modelPage>, sheet, nullptr, k->help},
                             {DLG_DUCT_SHAPE, "Shape, Size and Leakage", DuctPageProc<shapePage>, sheet, nullptr, HELP_DUCT_SHAPE}};
  return RunPropertySheet(static_cast<HWND>(parent), DUCT_SHEET_ID, "Duct Airflow Element Properties", pages, 2);
}
