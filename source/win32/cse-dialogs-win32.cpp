// cse-dialogs-win32: the dialog procedures of the source/sink element chooser (136), the
// model dialogs (one procedure for every row of the model table) and the super source/sink
// (300). They forward the notices to the rules of cse-kinds, cse-dialogs and cse-super; the
// installer joins them to the model dialog runner and hands the element operations to the
// Data and Library Manager.
#include <windows.h>

#include "cse-dialogs.h"
#include "cse-kinds.h"
#include "cse-super.h"
#include "editor-dialogs.h"
#include "editor-shell-win32.h"
#include "item-dialogs.h"
#include "item-sheets.h"
#include "ports-win32.h"

namespace {

// Connects the source/sink dialogs to rule functions kept elsewhere. RunCseDialog picks the
// procedure for a dialog id, puts the dialog's state on its own stack and passes the address as
// the creation parameter. WM_INITDIALOG stores that address in DWLP_USER, and later messages fetch
// it and forward the notices. An OK closes a dialog only when its rule function returns nonzero.
template <class T> T *stateOf(HWND d) { return reinterpret_cast<T *>(GetWindowLongPtrA(d, DWLP_USER)); }
// Returns the pointer as well, because the procedure fetched its state before this call and got
// null.
template <class T> T *keepState(HWND d, LPARAM lp) {
  SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)lp);
  return reinterpret_cast<T *>(lp);
}
int comboSelection(HWND d, int id) { return (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0); }
/* Centred over the owner, the name (15) and description (70) fields limited. */
void openNamed(HWND d) {
  fCenterDialog(d, GetParent(d));
  // One less than NAMELEN leaves room for the terminating zero.
  SendDlgItemMessageA(d, IDC_CSE_NAME, EM_LIMITTEXT, NAMELEN - 1, 0);
  SendDlgItemMessageA(d, IDC_CSE_DESC, EM_LIMITTEXT, 70, 0);
}

/* ---- the chooser ---- */

INT_PTR CALLBACK CseModelsDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      fCenterDialog(d, GetParent(d));
      CseChooserOpen(d, reinterpret_cast<const SourceSinkElement *>(lp));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // A result of 0 keeps the chooser open; any other value becomes the result of the dialog.
        if (int id = CseChooserOk(d)) EndDialog(d, id);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(d, IDCANCEL);
        return TRUE;
      }
      break;
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_CSE_CHOOSER); return TRUE;
  }
  return FALSE;
}

/* ---- the model dialogs ---- */

INT_PTR CALLBACK CseModelDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  CseModelState *s = stateOf<CseModelState>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = keepState<CseModelState>(d, lp);
      openNamed(d);
      CseModelOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      // Controls can send notices before WM_INITDIALOG has stored the state.
      if (!s) break;
      if (id == IDOK) {
        SetFocus(d);   // the field being edited is read first
        if (CseModelOk(d, s)) EndDialog(d, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(d, IDCANCEL);
      } else if (code == EN_KILLFOCUS) {
        CseModelFieldLeft(d, s, id);
      } else if (code == CBN_SELCHANGE) {
        // Every combo box other than the species one is treated as a unit choice, so a new combo
        // in a model dialog needs its own test here.
        if (id == IDC_CSE_SPECIES) CseModelSpeciesChosen(d, s);
        else CseModelUnitChosen(d, s, id, comboSelection(d, id));
      }
      return TRUE;
    }
    case WM_HELP:
      // One procedure serves many dialogs, so the help topic is looked up by the kind of the
      // element being edited.
      if (s) EditorHelpContext(d, CseForms[s->ctx.elem->kind].help);
      return TRUE;
  }
  return FALSE;
}

/* ---- the super source/sink ---- */

HFONT subElementFont;   // "Courier New" 8 points, for the fixed columns of list 2252

void attachFont(HWND d) {
  if (!subElementFont) {
    HDC dc = GetDC(d);
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch 8 points give 8 * 96 / 72 = 10.67, rounded to -11.
    const int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(d, dc);
    subElementFont = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
  }
  SendDlgItemMessageA(d, IDC_CSUP_LIST, WM_SETFONT, (WPARAM)subElementFont, TRUE);
}

INT_PTR CALLBACK SuperCseDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  CseSuperState *s = stateOf<CseSuperState>(d);
  switch (msg) {
    case WM_INITDIALOG:
      s = keepState<CseSuperState>(d, lp);
      openNamed(d);
      attachFont(d);
      CseSuperOpen(d, s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!s) break;
      switch (id) {
        case IDOK:
          // Taking the focus off the description sends its EN_KILLFOCUS at once, so
          // CseSuperDescLeft runs before CseSuperOk.
          SetFocus(d);
          if (CseSuperOk(d, s)) EndDialog(d, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(d, IDCANCEL); return TRUE;
        case IDC_CSUP_AVAILABLE:
          if (code == LBN_SELCHANGE) CseSuperAvailableChosen(d, s);
          // A double click does the same as the Edit button.
          if (code == LBN_DBLCLK) CseSuperCommand(d, s, IDC_CSUP_EDIT);
          return TRUE;
        case IDC_CSUP_LIST:
          if (code == LBN_SELCHANGE) CseSuperLineChosen(d, s);
          return TRUE;
        case IDC_CSE_DESC:
          if (code == EN_KILLFOCUS) CseSuperDescLeft(d, s);
          return TRUE;
        case IDC_CSUP_ADD:
        case IDC_CSUP_REMOVE:
        case IDC_CSUP_NEW:
        case IDC_CSUP_EDIT:
          if (code == BN_CLICKED) CseSuperCommand(d, s, id);
          return TRUE;
      }
      break;
    }
    case WM_HELP: EditorHelpContext(d, CseForms[CSE_KIND_SUP].help); return TRUE;
    case WM_DESTROY:
      if (subElementFont) DeleteObject(subElementFont);
      // Reset so that attachFont makes a new font the next time the dialog opens.
      subElementFont = nullptr;
      return FALSE;
  }
  return FALSE;
}

}  // namespace

// Returns 1 when the id is one of these dialogs and 0 otherwise, leaving *result untouched. param
// is the element for the chooser but a CseDialogContext for the others.
int RunCseDialog(int id, void *owner, void *param, int *result) {
  HWND o = static_cast<HWND>(owner);
  if (id == DLG_CSE_CHOOSER) {
    *result = (int)EditorDialogBox(id, o, CseModelsDlgProc, (LPARAM)param);
    return 1;
  }
  const CseFormRule *form = CseFormOfDialog(id);
  if (!form) return 0;
  const CseDialogContext *ctx = static_cast<const CseDialogContext *>(param);
  if (id == DLG_CSE_SUPER) {
    // Can live on the stack because the dialog is modal: the call below returns only after it has
    // closed. The context is copied, so the caller's own structure is not the one edited.
    CseSuperState s = {};
    s.ctx = *ctx;
    *result = (int)EditorDialogBox(id, o, SuperCseDlgProc, (LPARAM)&s);
    return 1;
  }
  CseModelState s = {};
  s.ctx = *ctx;
  *result = (int)EditorDialogBox(id, o, CseModelDlgProc, (LPARAM)&s);
  return 1;
}

void InstallCseDialogs(void) { InstallCseCallbacks(); }
