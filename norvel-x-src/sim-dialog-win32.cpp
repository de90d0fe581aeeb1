// sim-dialog-win32: the run-control dialog "IDD_SIM_RUN" (SimRunDlgProc) and its worker
// thread. The dialog's decisions are sim-dialog-state's; this file only turns window
// messages into its calls and its calls into control changes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "shell-env.h"
#include "error-trap.h"
#include "msg-box.h"
#include "sim-dialog.h"
#include "simulate.h"
#include "thread.h"
#include "time-convert.h"

enum { WM_SIM_DONE = WM_USER + 20, WM_SIM_PREPARED = WM_USER + 21 };

static HWND simDlgWnd = nullptr;
static NvGate *startGate = nullptr;
static NvThread *worker = nullptr;
static SimDlg simDlg;

/* ---- the UI as the state machine sees it ------------------------------------------ */

static HWND item(int id) { return GetDlgItem(simDlgWnd, id); }

static void uiSetTitle(void *, const char *text) { SetWindowTextA(simDlgWnd, text); }
static void uiSetText(void *, int id, const char *text) { SetDlgItemTextA(simDlgWnd, id, text); }
static void uiEnable(void *, int id, int on) { EnableWindow(item(id), on ? TRUE : FALSE); }
static void uiSetDefault(void *, int id, int on) {
  SendMessageA(item(id), BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  if (on) SendMessageA(simDlgWnd, DM_SETDEFID, (WPARAM)id, 0);
}
static void uiFocus(void *, int id) { SendMessageA(simDlgWnd, WM_NEXTDLGCTL, (WPARAM)item(id), TRUE); }
static void uiCheck(void *, int id, int on) { CheckDlgButton(simDlgWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
static void uiBeep(void *) { MessageBeep(MB_ICONWARNING); }
static void uiEnd(void *, int status) { EndDialog(simDlgWnd, status); }

static int workerMain(void *) { return run_sim(); }

static int workerStart(void *) {
  worker = thread_start(workerMain, nullptr);
  if (!worker) return 1;
  thread_detach(worker);  // the process ends with finish or after the dialog; nobody joins
  return 0;
}
static void workerRelease(void *) { gate_open(startGate); }

/* ---- the dialog procedure ----------------------------------------------------------- */

/* Centred over the parent (the desktop without one), kept inside the work area. */
static void centreDialog(HWND wnd) {
  RECT dr, pr, work;
  HWND parent = GetParent(wnd);
  if (!parent) parent = GetDesktopWindow();
  GetWindowRect(wnd, &dr);
  GetWindowRect(parent, &pr);
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
    work.left = work.top = 0;
    work.right = GetSystemMetrics(SM_CXSCREEN);
    work.bottom = GetSystemMetrics(SM_CYSCREEN);
  }
  BoxPlace p = msgBoxPlace(BoxRect{(int)pr.left, (int)pr.top, (int)pr.right, (int)pr.bottom},
                           (int)(dr.right - dr.left), (int)(dr.bottom - dr.top),
                           BoxRect{(int)work.left, (int)work.top, (int)work.right, (int)work.bottom});
  SetWindowPos(wnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK SimRunDlgProc(HWND wnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      simDlgWnd = wnd;
      centreDialog(wnd);
      simDlg.ui = SimDlgUi{nullptr, uiSetTitle, uiSetText, uiEnable, uiSetDefault, uiFocus, uiCheck, uiBeep, uiEnd};
      simDlg.worker = SimDlgWorker{nullptr, workerStart, workerRelease};
      simdlg_init(&simDlg, _prjname, _pext);
      return FALSE;  // the focus is set already
    case WM_SIM_PREPARED:
      simdlg_prepared(&simDlg, reinterpret_cast<const SimDlgSettings *>(lparam));
      return TRUE;
    case WM_SIM_DONE:
      simdlg_done(&simDlg, (int)wparam);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id == IDOK || id == IDCANCEL) id = IDC_SIM_CLOSE;
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      simdlg_command(&simDlg, id, IsDlgButtonChecked(wnd, IDC_SIM_ASSUME) == BST_CHECKED);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

/* ---- the engine's side --------------------------------------------------------------- */

int sim_dialog_available(void) { return 1; }

int sim_dialog_run(void) {
  startGate = gate_new();
  if (!startGate) errorReport(FATAL, __FILE__, __LINE__, "The run-control dialog could not be created", "");
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), "IDD_SIM_RUN", nullptr, SimRunDlgProc, 0);
  if (r < 0) errorReport(FATAL, __FILE__, __LINE__, "The run-control dialog could not be opened", "");
  // The dialog ends only before Start or after Done. A worker still reading the project
  // must not race the library's exit-time clean-up: close the log and end here.
  if (xlog) fclose(xlog);
  xlog = nullptr;
  fflush(nullptr);
  ExitProcess((UINT)r);
}

void sim_dialog_prepared(const SimDlgSettings *s) {
  SendMessageA(simDlgWnd, WM_SIM_PREPARED, 0, reinterpret_cast<LPARAM>(s));
  gate_wait(startGate);
}

void sim_dialog_done(int status) { SendMessageA(simDlgWnd, WM_SIM_DONE, (WPARAM)status, 0); }

void SimRunDlgShowTime(int day, int time, int dayCount, int step) {
  char text[16];
  SetDlgItemTextA(simDlgWnd, IDC_SIM_DATE, dayToDate(day));
  SetDlgItemTextA(simDlgWnd, IDC_SIM_TIME, secToTime(time));
  snprintf(text, sizeof text, "%d", dayCount);
  SetDlgItemTextA(simDlgWnd, IDC_SIM_DAY, text);
  snprintf(text, sizeof text, "%d", step);
  SetDlgItemTextA(simDlgWnd, IDC_SIM_STEP, text);
}
