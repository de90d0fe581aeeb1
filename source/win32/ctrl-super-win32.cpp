// ctrl-super-win32: the control network's own Win32 glue: the kind chooser 225 over its
// portable plan (ctrl-nodes), the questions of the control layer's deletions, the modeless
// dialogs "Control Super Elements" (256) and "Super Node" (259) over the portable element
// and super node rules (ctrl-super), the command 257, and the super sketchpad's menus,
// accelerators and toolbar.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "ctrl-draw.h"
#include "ctrl-nodes.h"
#include "ctrl-super.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "error-trap.h"
#include "levels.h"
#include "library-manager.h"
#include "ports-win32.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-port.h"

namespace {

// IDC_SE_NAMES and IDC_SE_DEFINED are used by both dialogs 256 and 259, which is why
// fillElementNames can fill either one. LIB_SUPER is not a control id but the data type handed to
// the library manager.
enum { IDC_SE_NAMES = 1977, IDC_SE_CHECK = 1978, IDC_SE_NEW = 1979, IDC_SE_LIBRARY = 1980, IDC_SE_RENAME = 1981,
       IDC_SE_DESC = 1982, IDC_SE_REFS = 1989, IDC_SE_DEFINED = 1990, IDC_SE_INPUT = 1993, IDC_SE_OUTPUT = 1994,
       IDC_SE_NAME = 2009, IDC_SN_CREATE = 2011, IDC_SN_NAME = 2012, IDC_SN_DESC = 1986, IDC_SN_SE_DESC = 2039,
       LIB_SUPER = 11 };

// The dialog's result is the id of the chosen button, or CTRL_CANCEL. The arrow count travels in
// lp as a plain number, not as a pointer.
INT_PTR CALLBACK CtrlKindDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const int arrows = (int)lp;
      fPlaceNearCursorCell(d);
      CtrlChooserPlan p = PlanCtrlChooser(arrows, OneStraightLinkAt(SketchView.cursorRow, SketchView.cursorCol), CtrlEditMode);
      // The plan's enabled array counts from 0 while button ids count from CTRL_BUTTON_FIRST, so
      // the first button reads enabled[0]. The ids must stay consecutive.
      for (int id = CTRL_BUTTON_FIRST; id <= CTRL_BUTTON_LAST; id++)
        EnableWindow(GetDlgItem(d, id), p.enabled[id - CTRL_BUTTON_FIRST]);
      CheckRadioButton(d, CTRL_BUTTON_FIRST, CTRL_BUTTON_LAST, p.checked);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // Starting from CTRL_CANCEL makes OK act as Cancel when no button is both checked and
        // enabled. A button that is checked but disabled is not accepted as a choice.
        int chosen = CTRL_CANCEL;
        for (int id = CTRL_BUTTON_FIRST; id <= CTRL_BUTTON_LAST; id++)
          if (IsDlgButtonChecked(d, id) == BST_CHECKED && IsWindowEnabled(GetDlgItem(d, id))) chosen = id;
        EndDialog(d, chosen);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(d, CTRL_CANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_CTRL_CHOOSER); return TRUE;
  }
  return FALSE;
}

int closing;  // the dialogs are being destroyed by the program, not by the user

// Holds at most 4095 characters plus the terminator, which covers the longest field here, the
// element description limited to 4094.
std::string text(HWND d, int id) {
  char buf[4096];
  GetDlgItemTextA(d, id, buf, sizeof buf);
  return buf;
}

// Needs a non-null element. The index i is the element's position in the sorted list, so the right
// row is selected only while the combo keeps its rows in that same order.
void fillElementNames(HWND d, const ControlSuperElement *shown) {
  HWND combo = GetDlgItem(d, IDC_SE_NAMES);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int i = 0;
  for (NamedRecord *r = SELst.sorted.first; r; r = r->next, i++) {
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)r->name);
    if (r == &shown->head) SendMessageA(combo, CB_SETCURSEL, i, 0);
  }
}

// The match is exact, including case, and gives nullptr when there is none. The cast from record
// to element relies on head being the first member of ControlSuperElement.
ControlSuperElement *elementNamed(const std::string &name) {
  for (NamedRecord *r = SELst.sorted.first; r; r = r->next)
    if (name == r->name) return reinterpret_cast<ControlSuperElement *>(r);
  return nullptr;
}

void fillRows(HWND combo, const std::vector<std::string> &rows, int selected) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const std::string &r : rows) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)r.c_str());
  SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

// Works from the global ShownElement. Without one it puts error marks in the name, count and
// defined fields and returns early, leaving the description and the two combos as they were.
void showElementFields(HWND d) {
  ControlSuperElement *se = ShownElement;
  if (!se) {
    SetDlgItemTextA(d, IDC_SE_NAME, "*** ERROR ***");
    SetDlgItemTextA(d, IDC_SE_REFS, "ERR");
    SetDlgItemTextA(d, IDC_SE_DEFINED, "ERR");
    return;
  }
  SetDlgItemTextA(d, IDC_SE_NAME, se->head.name);
  SetDlgItemTextA(d, IDC_SE_DESC, se->desc);
  SetDlgItemInt(d, IDC_SE_REFS, (UINT)se->head.used, FALSE);
  SetDlgItemTextA(d, IDC_SE_DEFINED, (se->f & SE_DEFINED) ? "YES" : "NO");
  std::vector<std::string> rows;
  int sel = 0;
  // The two flags after the current node select the side: 1, 0 for the input combo and 0, 1 for
  // the output combo below. The drop-down handler in the dialog procedure must pass them the same
  // way.
  FillSubNodeCombo(se, se->inNode, 1, 0, rows, &sel);
  fillRows(GetDlgItem(d, IDC_SE_INPUT), rows, sel);
  FillSubNodeCombo(se, se->outNode, 0, 1, rows, &sel);
  fillRows(GetDlgItem(d, IDC_SE_OUTPUT), rows, sel);
  SketchRepaint();
}

// Stores the typed description in the element now shown. It has to run before ShowElement moves to
// another element, or the text would go to the wrong one or be lost.
void saveShown(HWND d) { SaveShownElement(text(d, IDC_SE_DESC).c_str()); }

// The order matters: showElementFields reads ShownElement, so the element must be switched first.
void show(HWND d, ControlSuperElement *se) {
  ShowElement(se);
  showElementFields(d);
}

INT_PTR CALLBACK CtrlSuperElemDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      fPlaceBesideSketch(d);
      SendDlgItemMessageA(d, IDC_SE_NAME, EM_LIMITTEXT, 15, 0);
      SendDlgItemMessageA(d, IDC_SE_DESC, EM_LIMITTEXT, 4094, 0);
      // fillElementNames takes the address of the element's head, so it is skipped when nothing is
      // shown; showElementFields handles that case itself.
      if (ShownElement) fillElementNames(d, ShownElement);
      showElementFields(d);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      ControlSuperElement *se = ShownElement;
      switch (id) {
        case IDOK:
        case IDCANCEL:
          // The dialog refuses to close while a control node dialog is open.
          if (CtrlNodeDialogOpen) return TRUE;
          if (se && !se->head.name[0]) {
            ShowMessage(WARNING, "You must name the Super Element.", "");
            return TRUE;
          }
          saveShown(d);
          // The dialog does not destroy itself. Command 257 reaches cmdSuperElements, which finds
          // ShownElement set, leaves the element mode and calls destroyDialogs. SendMessageA
          // returns only after that, when d may no longer exist, so nothing may use the window
          // afterwards.
          SendMessageA(EditorWindows.main, WM_COMMAND, 257, 0);
          return TRUE;
        case IDC_SE_NAMES:
          if (code == CBN_SELCHANGE) {
            // With no row selected CB_GETLBTEXT copies nothing, and the empty initial value keeps
            // the lookup from reading an uninitialised buffer.
            char name[NAMELEN] = "";
            int i = (int)SendDlgItemMessageA(d, IDC_SE_NAMES, CB_GETCURSEL, 0, 0);
            SendDlgItemMessageA(d, IDC_SE_NAMES, CB_GETLBTEXT, i, (LPARAM)name);
            saveShown(d);
            if (ControlSuperElement *chosen = elementNamed(name)) show(d, chosen);
          }
          return TRUE;
        case IDC_SE_CHECK:
          saveShown(d);
          // The element is shown again only when the check returns 0, but the fields are refreshed
          // either way, so the YES or NO matches the flag after the check.
          if (CheckSuperElement(se, 1) == 0) ShowElement(se);
          showElementFields(d);
          return TRUE;
        case IDC_SE_NEW: {
          saveShown(d);
          ControlSuperElement *made = NewCtrlSuperElement(0);
          // The list is rebuilt before the element is shown, since the combo has no row for the
          // new one yet.
          fillElementNames(d, made);
          show(d, made);
          return TRUE;
        }
        case IDC_SE_LIBRARY: {
          saveShown(d);
          SetLibraryDataType(LIB_SUPER, 1, 0, se ? &se->head : nullptr);
          RunLibraryManager(d);
          ControlSuperElement *chosen = reinterpret_cast<ControlSuperElement *>(LibraryCtx.selected);
          if (!chosen) chosen = se ? elementNamed(se->head.name) : nullptr;
          // The steps below need an element to show, so the choice falls back to the first in the
          // sorted list and, if the list is empty, to a newly made one.
          if (!chosen) chosen = reinterpret_cast<ControlSuperElement *>(SELst.sorted.first);
          if (!chosen) chosen = NewCtrlSuperElement(1);
          fillElementNames(d, chosen);
          show(d, chosen);
          return TRUE;
        }
        case IDC_SE_RENAME: {
          if (!se) return TRUE;
          std::string name = text(d, IDC_SE_NAME);
          // A nonzero answer means the name is refused, and the field goes back to the current
          // name. Otherwise the name is copied, cut to the size of the record's array if need be,
          // and the combo is refilled because it still shows the old name.
          if (CheckElementName(SELst.sorted.first, name.c_str(), se->head.name)) {
            SetDlgItemTextA(d, IDC_SE_NAME, se->head.name);
          } else {
            snprintf(se->head.name, sizeof se->head.name, "%s", name.c_str());
            fillElementNames(d, se);
            ShowSketchLabel(0, se->head.name);
            SketchRepaint();
          }
          return TRUE;
        }
        case IDC_SE_INPUT:
        case IDC_SE_OUTPUT:
          // The rows are rebuilt each time the list drops down, because the sketch can change
          // while this modeless dialog stays open.
          if (code == CBN_DROPDOWN) {
            saveShown(d);
            std::vector<std::string> rows;
            int sel = 0;
            FillSubNodeCombo(se, id == IDC_SE_INPUT ? se->inNode : se->outNode, id == IDC_SE_INPUT, id == IDC_SE_OUTPUT,
                             rows, &sel);
            fillRows(GetDlgItem(d, id), rows, sel);
          } else if (code == CBN_SELCHANGE && se) {
            char name[NAMELEN] = "";
            int i = (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0);
            SendDlgItemMessageA(d, id, CB_GETLBTEXT, i, (LPARAM)name);
            // The last argument is true for the input end and false for the output end. The
            // description is saved before show, which reloads every field from the element and
            // would overwrite unsaved text.
            SetElementEnd(se, name, id == IDC_SE_INPUT);
            saveShown(d);
            show(d, se);
          }
          return TRUE;
      }
      return FALSE;
    }
    // The close box takes the same path as Cancel, so the name test and the open node dialog test
    // apply to it too.
    case WM_CLOSE: SendMessageA(d, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_SUPER_ELEMENTS); return TRUE;
  }
  return FALSE;
}

// A null element gives an empty description and "NO". A nonzero SuperNodeState.nr means the node
// exists.
void superNodeFields(HWND d) {
  ControlSuperElement *se = SuperNodeState.se;
  SetDlgItemTextA(d, IDC_SN_SE_DESC, se ? se->desc : "");
  SetDlgItemTextA(d, IDC_SE_DEFINED, se && (se->f & SE_DEFINED) ? "YES" : "NO");
  // Create needs a defined element and no node yet. Once the node is made, both this button and
  // the element list are disabled, so its element can't be switched from here.
  EnableWindow(GetDlgItem(d, IDC_SN_CREATE), se && (se->f & SE_DEFINED) && !SuperNodeState.nr);
  EnableWindow(GetDlgItem(d, IDC_SE_NAMES), !SuperNodeState.nr);
  SketchRepaint();
}

INT_PTR CALLBACK SuperNodeDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      fPlaceBesideSketch(d);
      SendDlgItemMessageA(d, IDC_SN_NAME, EM_LIMITTEXT, 15, 0);
      SendDlgItemMessageA(d, IDC_SN_DESC, EM_LIMITTEXT, 70, 0);
      if (SuperNodeState.se) fillElementNames(d, SuperNodeState.se);
      const ControlNode *s = SuperNodeState.nr >= 1 && SuperNodeState.nr <= CtLst.count ? CtLst.vec[SuperNodeState.nr] : nullptr;
      SetDlgItemTextA(d, IDC_SN_NAME, s ? s->name : "<none>");
      SetDlgItemTextA(d, IDC_SN_DESC, s ? s->desc : "Super node");
      superNodeFields(d);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      switch (id) {
        case IDC_SE_NAMES:
          if (code == CBN_SELCHANGE) {
            char name[NAMELEN] = "";
            int i = (int)SendDlgItemMessageA(d, IDC_SE_NAMES, CB_GETCURSEL, 0, 0);
            SendDlgItemMessageA(d, IDC_SE_NAMES, CB_GETLBTEXT, i, (LPARAM)name);
            ChooseSuperNodeElement(elementNamed(name));
            superNodeFields(d);
          }
          return TRUE;
        case IDC_SN_CREATE:
          if (CreateSuperNode(text(d, IDC_SN_NAME).c_str())) {
            // Only after success does SuperNodeState.nr index the new node. The name is shown as
            // the node holds it, not as it was typed.
            const ControlNode *s = CtLst.vec[SuperNodeState.nr];
            SetDlgItemTextA(d, IDC_SN_NAME, s->name);
            superNodeFields(d);
          }
          return TRUE;
        case IDOK:
        case IDCANCEL:
          // Both OK and Cancel go through FinishSuperNode, told apart by its first argument. A
          // nonzero result keeps the dialog open.
          if (FinishSuperNode(id == IDOK, text(d, IDC_SN_NAME).c_str(), text(d, IDC_SN_DESC).c_str()) == 0) {
            // While closing is set, destroyDialogs returns at once, so a call made during the
            // destruction can't destroy the window a second time. Clearing the slot lets
            // openModeless create the dialog again later.
            closing = 1;
            EditorWindows.superNode = nullptr;
            DestroyWindow(d);
            closing = 0;
          }
          SketchRepaint();
          return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE: SendMessageA(d, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_HELP: EditorHelpContext(d, HELP_TOPIC_SUPER_NODE); return TRUE;
  }
  return FALSE;
}

// Keeps at most one window per slot: a second request does nothing while the slot is filled. The
// procedure's WM_INITDIALOG runs inside CreateDialogParamA, before the slot is set, so it can't
// find its own window there. A failed creation leaves the slot null, and the next request tries
// again.
void openModeless(HWND *slot, int id, DLGPROC proc) {
  if (*slot) return;
  HWND d = CreateDialogParamA(EditorWindows.instance, MAKEINTRESOURCEA(id), EditorWindows.main, proc, 0);
  if (!d) return;
  *slot = d;
  EditorDialogOpened(id, d);
  ShowWindow(d, SW_SHOW);
}

// Each slot is cleared before its window is destroyed, so code that runs during the destruction
// sees no stale handle. The flag stops a nested call.
void destroyDialogs(void) {
  if (closing) return;
  closing = 1;
  for (HWND *slot : {&EditorWindows.ctrlSuperElements, &EditorWindows.superNode})
    if (*slot) {
      HWND d = *slot;
      *slot = nullptr;
      DestroyWindow(d);
    }
  closing = 0;
}

/* Command 257: the element mode toggled. */
int cmdSuperElements(void *, int, int) {
  // ShownElement doubles as the mode's on/off state. When it is set the mode is left and the
  // dialogs go; when it is null the mode is entered only if no super node is active and
  // SuperElementsCommand agrees by returning nonzero.
  if (ShownElement) {
    SuperElementsCommand();
    destroyDialogs();
  } else if (!SuperNodeState.active && SuperElementsCommand()) {
    openModeless(&EditorWindows.ctrlSuperElements, 256, CtrlSuperElemDlgProc);
  }
  SketchRepaint();
  return 0;
}

// Swaps menu, accelerators and toolbar between normal editing and the super sketchpad. Entering
// with inUse 0 and linkTool 1 loads the "NORVELW_DISABLED" accelerators and turns the fifth
// toolbar argument on; with inUse 1 it loads "NORVELW_DISABLED_2" and that argument is off.
void superMenus(int enter, int inUse, int linkTool) {
  HWND main = EditorWindows.main;
  if (!main) return;
  // SetMenu does not free the menu it replaces, so the old handle is fetched first and destroyed
  // once the window has stopped using it.
  HMENU old = GetMenu(main);
  SetMenu(main, LoadMenuA(EditorWindows.instance, enter ? "NORVELW_DISABLED" : "NORVELW"));
  if (old) DestroyMenu(old);
  EditorWindows.accel =
      LoadAcceleratorsA(EditorWindows.instance, enter ? (inUse ? "NORVELW_DISABLED_2" : "NORVELW_DISABLED") : "NORVELW");
  if (enter) {
    fCloseModelessWindows();
    EnableToolbarButtons(0, 0, 0, 0, linkTool && !inUse, 0, 0, 1);
  } else {
    Level *l = Levels.current;
    EnableToolbarButtons(1, 1, 1, 1, 1, l && l->next, l && l->prev, 1);
  }
  DrawMenuBar(main);
}

void superRefresh(void) {
  if (EditorWindows.sketch) InvalidateRect(EditorWindows.sketch, nullptr, TRUE);
  SketchRepaint();
}

}  // namespace

// Returns the chosen button's id or CTRL_CANCEL; a null parent means the main window.
int OpenCtrlKindChooser(void *parent, int arrows) {
  return (int)EditorDialogBox(225, parent ? (HWND)parent : EditorWindows.main, CtrlKindDlgProc, (LPARAM)arrows);
}

// The argument is unused. The dialog takes its element and node number from SuperNodeState while
// it is being created, so that state must be set before this call.
void OpenSuperNodeDialog(int32_t) { openModeless(&EditorWindows.superNode, 259, SuperNodeDlgProc); }

SuperPadPort SuperPadWindowPort(void) {
  SuperPadPort p;
  p.menus = superMenus;
  p.closeDialogs = destroyDialogs;
  p.refresh = superRefresh;
  return p;
}

// The element dialog also closes itself through this command, so without the registration its OK
// and Cancel would not reach cmdSuperElements.
void InstallCtrlSuperDialogs(void) {
  SetCommandService(257, cmdSuperElements);
}
