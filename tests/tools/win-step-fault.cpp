/* win-step-fault: the steps of a commit on Windows, for a test build of the engine linked with
 * -Wl,--wrap=__imp_MoveFileExA,--wrap=__imp_DeleteFileA,--wrap=__imp_CreateFileA (the calls go
 * through the import table; the program's own code is the same). Windows has no signal a
 * process can send itself that ends it as a kill does: the kill is TerminateProcess, status 9.
 *   NV_STEP_KILL=N         the process is killed at its N-th move (MoveFileEx, of any name),
 *                          before it is done: a kill at each step of a commit in turn.
 *   NV_UNLINK_KILL=N       the process is killed at its N-th removal (DeleteFile) of a name
 *                          that exists, before it is done.
 *   NV_STEP_HOLD=N:NAME    at the N-th move the process opens NAME for reading as a viewer
 *                          does (shared for reading and writing, not for deleting) and holds
 *                          it to its end: another program taking hold of a result between
 *                          the commit's checks and its moves (the sharing rules count
 *                          handles, not processes).
 *   NV_FAULT_OPEN=SUFFIX   every creation of a new file (CREATE_NEW) whose path ends in
 *                          SUFFIX fails (ERROR_DISK_FULL): a run that ends early.
 *   NV_HOLD_OPEN=SUFFIX    the first creation of a new file whose path ends in SUFFIX never
 *                          returns, as a write to a disk that no longer answers: the program
 *                          never again comes to a point where it looks at a stop. Standard
 *                          error says "win-step-fault: held at PATH" once held, then
 *                          "win-step-fault: stops N" each time the count of stops asked
 *                          changes (a console event handled, as the engine counts them).
 * Without them the program runs as built. */
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stop-signal.h"

typedef BOOL(WINAPI *MoveFn)(LPCSTR, LPCSTR, DWORD);
typedef BOOL(WINAPI *DeleteFn)(LPCSTR);
typedef HANDLE(WINAPI *CreateFn)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
extern "C" {
extern MoveFn __real___imp_MoveFileExA;
extern DeleteFn __real___imp_DeleteFileA;
extern CreateFn __real___imp_CreateFileA;
extern MoveFn __wrap___imp_MoveFileExA;
extern DeleteFn __wrap___imp_DeleteFileA;
extern CreateFn __wrap___imp_CreateFileA;
}

static int moves, removals;

static int endsWith(const char *path, const char *suffix) {
  size_t len = path ? strlen(path) : 0, n = strlen(suffix);
  return n > 0 && len >= n && memcmp(path + len - n, suffix, n) == 0;
}

static void killed(const char *what, const char *name) {
  fprintf(stderr, "win-step-fault: killed at the %s of %s\n", what, name ? name : "?");
  fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 9);
}

static BOOL WINAPI hookMove(LPCSTR from, LPCSTR to, DWORD flags) {
  const char *kill = getenv("NV_STEP_KILL"), *hold = getenv("NV_STEP_HOLD");
  moves++;
  if (kill && atoi(kill) == moves) killed("move", from);
  if (hold && atoi(hold) == moves && strchr(hold, ':')) {
    const char *name = strchr(hold, ':') + 1;
    HANDLE h = __real___imp_CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, NULL);
    fprintf(stderr, "win-step-fault: %s %s\n", h == INVALID_HANDLE_VALUE ? "could not hold" : "holds", name);
  }
  return __real___imp_MoveFileExA(from, to, flags);
}
MoveFn __wrap___imp_MoveFileExA = hookMove;

static BOOL WINAPI hookDelete(LPCSTR path) {
  const char *kill = getenv("NV_UNLINK_KILL");
  if (kill && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && atoi(kill) == ++removals)
    killed("removal", path);
  return __real___imp_DeleteFileA(path);
}
DeleteFn __wrap___imp_DeleteFileA = hookDelete;

static HANDLE WINAPI hookCreate(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD how,
                                DWORD flags, HANDLE model) {
  const char *fault = getenv("NV_FAULT_OPEN"), *hold = getenv("NV_HOLD_OPEN");
  if (hold && how == CREATE_NEW && endsWith(path, hold)) {
    fprintf(stderr, "win-step-fault: held at %s\n", path);
    fflush(stderr);
    // Each stop the engine took, said once taken: the one who presses Ctrl+C waits for it.
    for (int said = 0;; Sleep(20)) {
      const int now = stop_signal_count();
      if (now != said) fprintf(stderr, "win-step-fault: stops %d\n", said = now), fflush(stderr);
    }
  }
  if (fault && how == CREATE_NEW && endsWith(path, fault)) {
    SetLastError(ERROR_DISK_FULL);
    return INVALID_HANDLE_VALUE;
  }
  return __real___imp_CreateFileA(path, access, share, sa, how, flags, model);
}
CreateFn __wrap___imp_CreateFileA = hookCreate;
