// norvel-win32: the editor's start-up (folders, log, configuration, window classes, main
// window), its message loop, the question boxes beside ShowMessage, the dialog wrapper
// every modal dialog of the shell opens through, and the About dialog.
#include "editor-shell-win32.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "chart-view-win32.h"
#include "chart-window-win32.h"
#include "editor-commands.h"
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "levels.h"
#include "prj-read.h"
#include "error-trap.h"
#include "msg-box.h"
#include "floating-status.h"
#include "program-config.h"
#include "project-life.h"
#include "recent-projects.h"
#include "prj-version.h"
#include "show-message.h"
#include "string-util.h"
#include "startup-paths.h"

// Brings the editor up, runs its message loop and wraps its modal dialogs and question boxes.
// NorvelWMain installs the hooks, opens the log, reads the configuration and registers the window
// classes before InitInstance makes the main window, whose creation already uses the view flags.
// EditorDialogBox passes each dialog's own procedure through pendingDialog to dialogThunk, which
// hands the dialog over at its first real message. The dialogs and boxes bracket themselves with
// HideFloatingStatus and ShowFloatingStatus, which share a depth count so that nested ones work.
EditorWindowsT EditorWindows;
EditorPathsT EditorPaths;
FILE *editorLog = nullptr;
EditorTestHooks *editorTestHooks = nullptr;

static HCURSOR waitCursor, sizeCursor;

void EditorDialogOpened(int id, HWND dialog) {
  if (editorTestHooks && editorTestHooks->dialogOpened) editorTestHooks->dialogOpened(id, dialog);
}

namespace {
// Carries a dialog's own procedure and parameter to the thunk. It lives on the stack of
// EditorDialogBox, so it must not be kept after that call.
struct DialogCall {
  int id;
  DLGPROC proc;
  LPARAM param;
};
DialogCall *pendingDialog = nullptr;

/* First message of every shell dialog: tell the test hook, then hand over to the
 * dialog's own procedure for good. */
INT_PTR CALLBACK dialogThunk(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG; FALSE gives them the
  // default handling.
  if (msg != WM_INITDIALOG || !pendingDialog) return FALSE;
  DialogCall call = *pendingDialog;
  // Copied and cleared before the procedure runs, because the procedure may open another dialog
  // while it starts, and that one sets the pointer for itself.
  pendingDialog = nullptr;
  // Later messages go straight to the dialog's own procedure. The one in hand is already here, so
  // the next line passes it on.
  SetWindowLongPtrA(d, DWLP_DLGPROC, (LONG_PTR)call.proc);
  INT_PTR r = call.proc(d, msg, wp, call.param);
  // The test hook is told last, when the dialog has filled its controls.
  EditorDialogOpened(call.id, d);
  return r;
}
}  // namespace

INT_PTR EditorDialogBox(int id, HWND owner, DLGPROC proc, LPARAM param) {
  DialogCall call = {id, proc, param};
  int hid = HideFloatingStatus();
  pendingDialog = &call;
  INT_PTR r = DialogBoxParamA(EditorWindows.instance, MAKEINTRESOURCEA(id), owner, dialogThunk, param);
  // If the dialog could not be made, the thunk never cleared the pointer, which would then refer
  // to a local variable that is gone.
  pendingDialog = nullptr;
  if (hid) ShowFloatingStatus();
  return r;
}

/* Modal dialogs and boxes nest (a box from inside a dialog): the popup comes back only when
 * the outermost one closes. */
static int floatingStatusDepth = 0;

int HideFloatingStatus(void) {
  // Without a popup nothing is counted and the answer is 0, which tells the caller to skip the
  // matching ShowFloatingStatus.
  if (!EditorWindows.floatingStatus) return 0;
  ShowWindow(EditorWindows.floatingStatus, SW_HIDE);
  floatingStatus.hidden = 1;
  floatingStatusDepth++;
  return 1;
}

void ShowFloatingStatus(void) {
  if (!EditorWindows.floatingStatus) return;
  // A dialog raises the depth to 1 and a box opened from it to 2. Closing the box brings it to 1
  // and returns here; closing the dialog brings it to 0 and the popup may come back.
  if (floatingStatusDepth > 0 && --floatingStatusDepth > 0) return;
  floatingStatus.hidden = 0;
  BuildSketchStatusText();
}

/* Every report and ShowMessage box of the editor: the popup hidden while it is up. */
static void editorBoxCallback(const char *caption, const char *text, int *count) {
  int hid = HideFloatingStatus();
  errorBoxCallback(caption, text, count);
  if (hid) ShowFloatingStatus();
}

int AskYesNo(const char *question) {
  int hid = HideFloatingStatus();
  int r = queryYesNo(question);
  if (hid) ShowFloatingStatus();
  return r;
}

int AskYesNoCancel(const char *question) {
  int hid = HideFloatingStatus();
  int r = MessageBoxA(GetFocus(), question, "Question", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (hid) ShowFloatingStatus();
  // Callers get 1, 0 or -1 for the three buttons. The -2 covers other results, such as the 0 of a
  // box that could not be shown.
  switch (r) {
    case IDYES: return 1;
    case IDNO: return 0;
    case IDCANCEL: return -1;
    default: return -2;
  }
}

/* "%s %02d, %4d  %02d:%02d" of a file's last write, local time; 0 when not found. */
static int fileDateText(const char *path, char *out, size_t size) {
  static const char *const months[12] = {"January", "February", "March", "April", "May", "June", "July",
                                         "August", "September", "October", "November", "December"};
  WIN32_FILE_ATTRIBUTE_DATA fa;
  FILETIME local;
  SYSTEMTIME st;
  // Any failing step gives the placeholder, so the buffer holds text in both cases and
  // showProgramVersion can ignore the result.
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &fa) || !FileTimeToLocalFileTime(&fa.ftLastWriteTime, &local) ||
      !FileTimeToSystemTime(&local, &st)) {
    snprintf(out, size, "xx/xx/xx xx:xx");
    return 0;
  }
  // wMonth counts from 1, so month 3 takes months[2], March.
  snprintf(out, size, "%s %02d, %4d  %02d:%02d", months[st.wMonth - 1], st.wDay, st.wYear, st.wHour, st.wMinute);
  return 1;
}

static void showProgramVersion(HWND d, const char *exe, const char *label, int dateId, int versionId) {
  char path[260], text[96];
  PathMerge(path, (int)sizeof path, EditorPaths.programDrive, EditorPaths.programFolder, exe, ".exe");
  fileDateText(path, text, sizeof text);
  // The control takes its own copy of the text, so the buffer can be used again for the version.
  SetDlgItemTextA(d, dateId, text);
  WORD v[4];
  if (fGetFileVersion(path, &v[0], &v[1], &v[2], &v[3]))
    snprintf(text, sizeof text, "%s %d.%d.%d.%d", label, v[0], v[1], v[2], v[3]);
  else
    snprintf(text, sizeof text, "%s --.--.--.--", label);
  SetDlgItemTextA(d, versionId, text);
}

INT_PTR CALLBACK AboutDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // Hidden while it is centred and filled, so it appears finished and in its place.
      ShowWindow(d, SW_HIDE);
      fCenterDialog(d, GetParent(d));
      showProgramVersion(d, "NORVELW3", "NorvelW", IDC_ABOUT_W_DATE, IDC_ABOUT_W_VERSION);
      showProgramVersion(d, "NORVELX3", "NorvelX", IDC_ABOUT_X_DATE, IDC_ABOUT_X_VERSION);
      ShowWindow(d, SW_SHOW);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        EndDialog(d, IDOK);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

static void splitFolder(const char *path, char *drive, char *folder) {
  // Three characters hold the drive letter, the colon and the end mark. The file name and
  // extension are not wanted, hence the null buffers.
  pathsplit(path, drive, 3, folder, 256, nullptr, 0, nullptr, 0);
}

/* Steps 2 to 5 of start-up: folders, user data folder, log and its header. */
static void setUpFolders(const char *appData) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  splitFolder(self, EditorPaths.programDrive, EditorPaths.programFolder);
  char cwd[MAX_PATH + 2];
  // The working folder must be read before the user data steps below change the current directory.
  GetCurrentDirectoryA(MAX_PATH, cwd);
  strcat(cwd, "\\");
  splitFolder(cwd, EditorPaths.workingDrive, EditorPaths.workingFolder);

  char user[MAX_PATH + 64];
  if (appData) {
    UserDataFolderSteps steps;
    char orvik[MAX_PATH + 8];
    snprintf(orvik, sizeof orvik, "%s\\Orvik", appData);
    UserDataFolderPlan(appData, GetFileAttributesA(orvik) != INVALID_FILE_ATTRIBUTES, &steps);
    SetCurrentDirectoryA(appData);
    if (steps.createOrvik) CreateDirectoryA(steps.orvik, nullptr);
    if (!steps.createOrvik) SetCurrentDirectoryA(steps.orvik);
    DWORD a = GetFileAttributesA(steps.folder);
    if (a == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(steps.folder, nullptr);
    snprintf(user, sizeof user, "%s", steps.folder);
  } else {
    // Without an APPDATA setting, the log and the other user files belong to the program's own
    // folder.
    snprintf(user, sizeof user, "%s%s", EditorPaths.programDrive, EditorPaths.programFolder);
  }
  splitFolder(user, UserDataDrive, UserDataFolder);

  char logPath[MAX_PATH];
  PathMerge(logPath, (int)sizeof logPath, UserDataDrive, UserDataFolder, "NORVELW3", ".log");
  // Mode \"w\" empties the log, so it covers only the latest start.
  editorLog = fopen(logPath, "w");
  if (!editorLog) errorReport(FATAL, "norvel", __LINE__, " Failed to open ", logPath, "");
  struct stat st;
  // asctime ends its text with a line break, so the formats printing it have none and the fallback
  // supplies one. Its buffer is shared between calls, so this text must be written before the
  // start time is formatted.
  const char *created = stat(self, &st) == 0 ? asctime(localtime(&st.st_mtime)) : "\n";
  fprintf(editorLog, "Program:  %s\n", self);
  fprintf(editorLog, "  Version:  %s\n", PrjVersionFull);
  fprintf(editorLog, "  Created:  %s", created);
  fprintf(editorLog, "  Working directory: %s\n", cwd);
  time_t now = time(nullptr);
  fprintf(editorLog, "Start at:  %s", asctime(localtime(&now)));
  // Flushed so that the header is on disk even if the program ends abruptly later.
  fflush(editorLog);
}

static void registerClasses(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // CS_OWNDC gives the sketchpad a device context of its own that keeps its settings between uses,
  // and CS_DBLCLKS lets it receive double clicks.
  wc.style = CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = SketchPadWndProc;
  wc.lpszClassName = "SketchPadWindow";
  RegisterClassA(&wc);
  // The same structure serves both classes, so each field that differs must be set again before
  // the second registration.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TooltipWndProc;
  wc.hbrBackground = CreateSolidBrush(RGB(255, 255, 225));
  wc.lpszClassName = "tooltip";
  RegisterClassA(&wc);
  RegisterChartClasses(instance);
  RegisterChartControl(instance);
}

/* A start that cannot make its window has done nothing: status 1, and why in the editor's log
 * (there is no window to say it in). */
static int startFailed(const char *what) {
  // Read first, because writing to the log could replace the error code.
  DWORD error = GetLastError();
  if (editorLog) {
    fprintf(editorLog, "%s failed (Windows error %lu): the program ends\n", what, (unsigned long)error);
    fflush(editorLog);
  }
  return 1;
}

int NorvelWMain(HINSTANCE instance, const char *projectArg, int show) {
  const char *appData = getenv("APPDATA");
  editor_core_hooks_install();
  InstallItemRows();
  errMsgHook = editorBoxCallback;
  msgBoxTerminate = ExitProgram;  // "Terminate program" answered Yes: clean up, then end
  // The address is given, not the stream, since the log is opened only in setUpFolders below.
  errLogFile = &editorLog;
  setUpFolders(appData);
  ReadConfigFile();
  ReadRecentProjects();
  // This must come before InitInstance: MainWndCreate repeats the command of each flag that is on.
  ViewFlagsFromConfig();

  char help[MAX_PATH];
  PathMerge(help, (int)sizeof help, EditorPaths.programDrive, EditorPaths.programFolder, "NorvelHelp", ".chm");
  // When the file is not beside the program, the bare name leaves the search to HTML Help.
  snprintf(EditorPaths.helpFile, sizeof EditorPaths.helpFile, "%s", FileExists(help) ? help : "NorvelHelp.chm");

  WNDCLASSA wc = {};
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(115));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszMenuName = "NORVELW";
  wc.lpszClassName = "NORVELW3";
  if (!RegisterClassA(&wc)) return startFailed("Registering the main window's class");
  registerClasses(instance);

  // The configured setting overrides the caller's show value, and InitInstance then also skips
  // fitting the window.
  if (progConfig.maximizeAtStart) show = SW_SHOWMAXIMIZED;
  if (!InitInstance(instance, show, projectArg)) return startFailed("Creating the main window");
  EditorWindows.accel = LoadAcceleratorsA(instance, "NORVELW");
  if (editorTestHooks && editorTestHooks->started) editorTestHooks->started(EditorWindows.main);

  MSG msg;
  // GetMessageA answers 0 for the quit message that WM_DESTROY posts, which ends the loop.
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    // Modeless dialogs get their Tab, Enter and Escape handling only through IsDialogMessageA. The
    // list is built anew for each message because these windows open and close while the loop
    // runs.
    HWND chain[] = {EditorWindows.resultsDisplay, EditorWindows.find, EditorWindows.findReplace,
                    EditorWindows.ctrlSuperElements, EditorWindows.superNode};
    bool taken = false;
    for (HWND d : chain)
      if (d && IsDialogMessageA(d, &msg)) {
        taken = true;
        break;
      }
    if (taken) continue;
    bool accel = TranslateAcceleratorA(msg.hwnd, EditorWindows.accel, &msg) != 0;
    // With no tool window open, a key taken as an accelerator goes no further. While one is open,
    // the message is dispatched as well.
    bool toolOpen = EditorWindows.find || EditorWindows.findReplace || EditorWindows.ctrlSuperElements ||
                    EditorWindows.superNode;
    if (!accel || toolOpen) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return (int)msg.wParam;
}

BOOL InitInstance(HINSTANCE instance, int show, const char *project) {
  // Set before the window is made, since MainWndCreate runs inside CreateWindowExA and needs the
  // instance for the sketchpad.
  EditorWindows.instance = instance;
  // Eight pixels are allowed for each cell, plus a margin: 50 columns and 40 rows ask for 425 by
  // 420.
  HWND w = CreateWindowExA(0, "NORVELW3", "NORVELW3", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                           CW_USEDEFAULT, SketchView.cols * 8 + 25, SketchView.rows * 8 + 100, nullptr, nullptr,
                           instance, nullptr);
  if (!w) return FALSE;
  EditorWindows.main = w;
  ProjectName[0] = '\0';
  waitCursor = LoadCursor(nullptr, IDC_WAIT);
  sizeCursor = LoadCursor(nullptr, IDC_SIZEALL);
  if (project && project[0]) {
    fprintf(editorLog, "Project by parameter: %s\n", project);
    fflush(editorLog);
    char path[MAX_PATH], folder[MAX_PATH];
    // Only a result of 0 opens the project; with any other the editor starts without it.
    if (ProjectArgumentPath(project, EditorPaths.workingDrive, EditorPaths.workingFolder, path, sizeof path, folder,
                            sizeof folder) == 0) {
      SetCurrentDirectoryA(folder);
      // The wait cursor stays up during the load, and the former one is put back afterwards.
      HCURSOR old = SetCursor(waitCursor);
      OpenStartProject(w, path);
      SetCursor(old);
    }
  }
  // The two level buttons are enabled only if there is a neighbouring level on that side. With no
  // current level both conditions are false and next and prev are not read.
  EnableToolbarButtons(-1, -1, -1, -1, -1, Levels.current && Levels.current->next, Levels.current && Levels.current->prev, -1);
  SetProjectTitle(w);
  if (show != SW_SHOWMAXIMIZED) fFitMainWindow(w);
  ShowWindow(w, show);
  UpdateWindow(w);
  InvalidateRect(EditorWindows.toolbar, nullptr, TRUE);
  InitFileDialog(w);
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  (void)sizeCursor;
  return TRUE;
}
