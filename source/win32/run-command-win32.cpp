// run-command-win32: the window side of a run (run-command's RunUi): the main menu by
// position, the sketchpad and the four tool windows greyed while the engine runs (the
// toolbar through the sketch port), the 50 ms watch timer, the save by command 102, results
// mode by command 301; and the commands 4024 and 4026.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "engine-process.h"
#include "project-life.h"
#include "run-command.h"
#include "sketch-port.h"
#include "ports-win32.h"

namespace {

enum { WATCH_TIMER = 1, WATCH_PERIOD_MS = 50 };

void enableMenus(int on) {
  HWND w = EditorWindows.main;
  HMENU menu = GetMenu(w);
  const int n = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < n; i++) EnableMenuItem(menu, (UINT)i, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(w);
}

void enableSketchpad(int on) {
  if (EditorWindows.sketch) EnableWindow(EditorWindows.sketch, on ? TRUE : FALSE);
}

void enableToolWindows(int on) {
  for (HWND t : {EditorWindows.checkProblems, EditorWindows.navigator, EditorWindows.findReplace, EditorWindows.find})
    if (t) EnableWindow(t, on ? TRUE : FALSE);
}

VOID CALLBACK SimWatchTimerProc(HWND, UINT, UINT_PTR, DWORD) { SimWatchTick(); }

void startTimer() { SetTimer(EditorWindows.main, WATCH_TIMER, WATCH_PERIOD_MS, SimWatchTimerProc); }
void killTimer() { KillTimer(EditorWindows.main, WATCH_TIMER); }

int save() {
  SaveCommandResult = 1;
  SendMessageA(EditorWindows.main, WM_COMMAND, MAKEWPARAM(102, 2), 0);
  return SaveCommandResult;
}

int untitled() {
  char title[300], untitledTitle[300];
  GetWindowTextA(EditorWindows.main, title, (int)sizeof title);
  snprintf(untitledTitle, sizeof untitledTitle, "%s - %s", "NORVELW3", "(untitled)");
  return strcmp(title, untitledTitle) == 0;
}

void resultsMode() { SendMessageA(EditorWindows.main, WM_COMMAND, 301, 0); }

void log(const char *text) {
  if (editorLog) {
    fputs(text, editorLog);
    fflush(editorLog);
  }
}

/* NORVELX3.exe beside the editor's own program file, the path taken whole (empty when the
 * system cut it: nothing is started then). */
std::string enginePath() {
  std::vector<char> self(32768);
  DWORD n = GetModuleFileNameA(nullptr, self.data(), (DWORD)self.size());
  if (n == 0 || n >= self.size()) return std::string();
  std::string path(self.data(), n);
  size_t slash = path.find_last_of("\\/");
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "NORVELX3.exe";
}

int fileExists(const char *path) { return FileExists(path); }

int cmdRun(void *, int id, int) { return RunSimulationCmd(id); }

}  // namespace

RunUi RunWindowPort(void) {
  RunUi u;
  u.enableMenus = enableMenus;
  u.enableSketchpad = enableSketchpad;
  u.enableToolWindows = enableToolWindows;
  u.startTimer = startTimer;
  u.killTimer = killTimer;
  u.fileExists = fileExists;
  u.save = save;
  u.untitled = untitled;
  u.resultsMode = resultsMode;
  u.log = log;
  u.enginePath = enginePath;
  return u;
}

void InstallRunCommands(void) {
  SetCommandService(4024, cmdRun);
  SetCommandService(4026, cmdRun);
}
