// run-sheet-win32: the "Simulation Parameters" sheet on Windows (command 4022, F4): six page
// procedures that turn their messages into run-sheet's rules, run on the property sheet
// frame with a Help button that the Run Control page names "Run"; after OK the run control
// is written back, and after "Run" command 4026 follows with code 2.
#include <windows.h>

#include <cstdio>

#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "ports-win32.h"
#include "prop-sheet.h"
#include "run-sheet.h"

namespace {

// Turns the messages of the six "Simulation Parameters" pages into calls on the shared RunSheet
// record. cmdSimParams prepares the record with RunSheetBegin, runs the sheet and closes the
// matter with RunSheetEnd, which also tells whether a simulation should follow. Edits reach the
// record as fields lose the focus, and each page is refilled when it becomes active. The sheet's
// Help button serves as "Run": when RunPageRun agrees, it presses OK, so that a run takes the same
// leave and apply steps as a plain OK.
INT_PTR pageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp, int page) {
  switch (msg) {
    case WM_INITDIALOG:
      if (page == DLG_RUN_CONTROL) {
        fCenterDialog(GetParent(d), EditorWindows.main);
        SetDlgItemTextA(GetParent(d), IDHELP, "Run");
      }
      RunPageFill(d, page);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      // BN_CLICKED is 0, the code menu items send as well; a nonzero lp shows that the message
      // comes from a control.
      if (code == EN_KILLFOCUS) RunPageCommand(d, page, id, RUN_FIELD_LEFT);
      else if (code == CBN_SELCHANGE) RunPageCommand(d, page, id, RUN_COMBO_CHANGED);
      else if (code == BN_CLICKED && lp) RunPageCommand(d, page, id, RUN_CLICK);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
      switch (h->code) {
        // The pages share one record, so a page is filled again on each visit to show what another
        // page has changed.
        case PSN_SETACTIVE: RunPageFill(d, page); break;
        case PSN_KILLACTIVE:
          SetFocus(d);  // the field being edited is read first
          // TRUE in DWLP_MSGRESULT keeps the sheet on this page, hence the inverted answer.
          SetWindowLongPtrA(d, DWLP_MSGRESULT, RunPageLeave(d, page) ? FALSE : TRUE);
          return TRUE;
        case PSN_APPLY:
          RunPageApply(d, page);
          SetWindowLongPtrA(d, DWLP_MSGRESULT, PSNRET_NOERROR);
          return TRUE;
        case PSN_RESET: RunSheetCancel(); break;
        case PSN_HELP:
          SetFocus(d);
          if (RunPageRun(d, page)) PropSheet_PressButton(GetParent(d), PSBTN_OK);
          return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

// The number is pasted into the function's name (page151) and also passed on as the page id, so
// the argument must be a literal number, not a named constant.
#define PAGE_PROC(id) \
  INT_PTR CALLBACK page##id(HWND d, UINT m, WPARAM w, LPARAM l) { return pageProc(d, m, w, l, id); }
PAGE_PROC(151)
PAGE_PROC(289)
PAGE_PROC(149)
PAGE_PROC(152)
PAGE_PROC(223)
PAGE_PROC(311)

int cmdSimParams(void *window, int, int) {
  RunSheetBegin();
  const SheetPage pages[] = {{151, "Run Control", page151, &RunSheet, nullptr, HELP_TOPIC_RUN_CONTROL},
                             {289, "Weather", page289, &RunSheet, nullptr, HELP_TOPIC_RUN_WEATHER},
                             {149, "Output", page149, &RunSheet, nullptr, HELP_TOPIC_RUN_OUTPUT},
                             {152, "Airflow Numerics", page152, &RunSheet, nullptr, HELP_TOPIC_RUN_AF},
                             {223, "Contaminant Numerics", page223, &RunSheet, nullptr, HELP_TOPIC_RUN_CTM},
                             {311, "CFD Numerics", page311, &RunSheet, nullptr, HELP_TOPIC_RUN_CFD}};
  HWND main = static_cast<HWND>(window);
  HideFloatingStatus();
  // Both flags are needed for the button the first page renames: one gives the sheet its Help
  // button, the other enables it for the pages.
  const int ok = RunPropertySheetWith(main, SHEET_SIM_PARAMS, "Simulation Parameters", pages, 6, PSH_HASHELP,
                                      PSP_HASHELP);
  ShowFloatingStatus();
  // Called after a cancel too, with ok 0, so every RunSheetBegin has its end.
  const int run = RunSheetEnd(ok);
  SetProjectTitle(EditorWindows.main);
  // Sent only after the sheet has closed and the run control has been dealt with, so the run
  // starts from the finished settings.
  if (run) SendMessageA(EditorWindows.main, WM_COMMAND, MAKEWPARAM(4026, 2), 0);
  return 0;
}

}  // namespace

int OpenWeatherSheet(void *page) {
  // The sheet's window, not the page, is passed as the window for command 4029.
  RunCommandService(GetParent(static_cast<HWND>(page)), 4029, 0);
  return 1;
}

void InstallRunSheet(void) { SetCommandService(4022, cmdSimParams); }
