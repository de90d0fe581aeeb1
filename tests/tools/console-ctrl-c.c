/* console-ctrl-c: Ctrl+C pressed in a program's console window, for stop-third-win.sh under
 * wine64 (GenerateConsoleCtrlEvent from a process of the same console).
 *   console-ctrl-c COMMAND-LINE   starts the command in this console (its standard error
 *                                 through this program's, copied as it comes), waits until it
 *                                 says "held at" (the hook of win-step-fault.cpp: a run that
 *                                 never again looks at a stop), presses Ctrl+C twice, each
 *                                 time until the hook says the stop was taken ("stops N":
 *                                 wine passes an event as a signal, and two signals close
 *                                 together arrive as one), sees it still running three
 *                                 seconds later, presses a third and waits for its end (at
 *                                 most two minutes).
 * Prints "after two: running" or "after two: ended", then "after three: ended with status
 * 0xN" or "after three: running"; exits 0 when it ran after two and ended after three, 1
 * otherwise, 2 when the command could not be started or said nothing of a hold. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE from, to;
  if (!CreatePipe(&from, &to, &inherit, 0)) return 2;
  SetHandleInformation(from, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si;
  memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = to;
  PROCESS_INFORMATION pi;
  // Same console, same process group: the events reach it as a key pressed there would.
  if (!CreateProcessA(NULL, argv[1], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) return 2;
  CloseHandle(to);
  // This program only sends: its own Ctrl+C ignored from now on (the command was started
  // before, so it does not inherit that).
  SetConsoleCtrlHandler(NULL, TRUE);
  char said[8192];
  size_t have = 0;
  DWORD got;
  while (have < sizeof said - 1 && ReadFile(from, said + have, (DWORD)(sizeof said - 1 - have), &got, NULL) && got) {
    fwrite(said + have, 1, got, stderr);
    have += got;
    said[have] = '\0';
    if (strstr(said, "held at")) break;
  }
  if (!strstr(said, "held at")) {
    TerminateProcess(pi.hProcess, 1);
    return 2;
  }
  // Each press until the run says it took it (pressed again when nothing came of it in ten
  // seconds, as a user would), at most a minute each.
  for (int n = 1; n <= 2; n++) {
    char want[32];
    snprintf(want, sizeof want, "stops %d", n);
    for (int tries = 0; tries < 6 && !strstr(said, want); tries++) {
      GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      for (DWORD start = GetTickCount(); !strstr(said, want) && GetTickCount() - start < 10000;) {
        DWORD ready = 0;
        if (!PeekNamedPipe(from, NULL, 0, NULL, &ready, NULL)) break;
        if (!ready) {
          Sleep(20);
          continue;
        }
        if (have >= sizeof said - 1) have = 0;   // only the newest lines matter
        if (!ReadFile(from, said + have, (DWORD)(sizeof said - 1 - have), &got, NULL) || !got) break;
        fwrite(said + have, 1, got, stderr);
        have += got;
        said[have] = '\0';
      }
    }
    if (!strstr(said, want)) {
      printf("press %d: not taken\n", n);
      TerminateProcess(pi.hProcess, 1);
      return 1;
    }
  }
  const int afterTwo = WaitForSingleObject(pi.hProcess, 3000) == WAIT_TIMEOUT;
  printf("after two: %s\n", afterTwo ? "running" : "ended");
  if (afterTwo) GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  const int afterThree = WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0;
  DWORD status = 0;
  GetExitCodeProcess(pi.hProcess, &status);
  if (afterThree) printf("after three: ended with status 0x%lx\n", (unsigned long)status);
  else printf("after three: running\n"), TerminateProcess(pi.hProcess, 1);
  fflush(stdout);
  // The rest of what it said.
  while (ReadFile(from, said, sizeof said, &got, NULL) && got) fwrite(said, 1, got, stderr);
  return afterTwo && afterThree ? 0 : 1;
}
