// sheet-pages-win32: the page procedures of the shared Schedule and Filter pages; each reads
// its parameters from its row of the sheet frame and forwards to the rules of sheet-pages.
#include "editor-shell-win32.h"
#include "sheet-pages.h"

namespace {
// A dialog procedure's own return value only says that the message was handled; the result of a
// notification is read from DWLP_MSGRESULT, so this goes before each return TRUE.
void answer(HWND d, LONG_PTR result) { SetWindowLongPtrA(d, DWLP_MSGRESULT, result); }

// Frees the state that WM_INITDIALOG allocated and handed to SheetAtEnd; the rules see it with ok
// first, since the delete must come last.
void filterPageEnded(void *ctx, int ok) {
  FilterPageState *s = static_cast<FilterPageState *>(ctx);
  FilterPageEnded(s, ok);
  delete s;
}
}  // namespace

INT_PTR CALLBACK SchedulePageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  const SheetPage *row = SheetPageOf(d);
  if (!row || !row->params) return FALSE;
  const SchedulePageParams *p = static_cast<const SchedulePageParams *>(row->params);
  switch (msg) {
    case WM_INITDIALOG: SchedulePageOpen(d, p, row->record); return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      // Notification codes mean something only for their kind of control, so the two combos react
      // to a new selection and the other controls to a click; the rest is swallowed.
      bool combo = id == IDC_SP_SCHEDULE || id == IDC_SP_VALUE;
      if ((combo && code == CBN_SELCHANGE) || (!combo && code == BN_CLICKED)) SchedulePageCommand(d, p, row->record, id);
      return TRUE;
    }
    case WM_HELP: EditorHelpContext(d, p->help); return TRUE;
    case WM_NOTIFY: {
      const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
      if (h->code == (UINT)PSN_SETACTIVE) {
        if (p->flags & SP_REINIT_ON_ACTIVE) SchedulePageOpen(d, p, row->record);
        answer(d, 0);
        return TRUE;
      }
      if (h->code == (UINT)PSN_KILLACTIVE) {
        if (p->flags & SP_FOCUS_ON_KILL) SetFocus(d);
        // TRUE as the answer to PSN_KILLACTIVE keeps the page open, so a nonzero SchedulePageLeave
        // holds the user here and zero lets the page go.
        answer(d, SchedulePageLeave(d, p, row->record) ? TRUE : FALSE);
        return TRUE;
      }
      if (h->code == (UINT)PSN_APPLY) {
        if (p->flags & SP_FOCUS_ON_APPLY) SetFocus(d);
        SchedulePageApply(p);
        answer(d, PSNRET_NOERROR);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK FilterPageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  const SheetPage *row = SheetPageOf(d);
  if (!row || !row->params) return FALSE;
  const FilterPageParams *p = static_cast<const FilterPageParams *>(row->params);
  FilterPageState *s = reinterpret_cast<FilterPageState *>(GetWindowLongPtrA(d, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      s = new FilterPageState;
      // Stored and registered before FilterPageOpen, so that a click message raised while the page
      // fills already finds its state.
      SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)s);
      SheetAtEnd(filterPageEnded, s);
      FilterPageOpen(d, p, row->record);
      return TRUE;
    case WM_COMMAND:
      // DWLP_USER is zero until WM_INITDIALOG has stored the state, so earlier commands are
      // dropped here.
      if (s && HIWORD(wp) == BN_CLICKED) FilterPageCommand(d, p, row->record, s, LOWORD(wp));
      return TRUE;
    case WM_HELP: EditorHelpContext(d, p->help); return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR *>(lp)->code == (UINT)PSN_APPLY) {
        if (p->flags & FP_FOCUS_ON_APPLY) SetFocus(d);
        FilterPageApply(p);
        answer(d, PSNRET_NOERROR);
        return TRUE;
      }
      break;
  }
  return FALSE;
}
