// run-lock-win32: the run lock as the lock file opened with no sharing at all: a second open,
// in this process or another, fails with a sharing violation. The file goes when the handle
// closes, also when the process ends without releasing it.
#include <windows.h>

#include "run-lock.h"

#include <string>
#include <utility>
#include <vector>

static HANDLE lockHandle = INVALID_HANDLE_VALUE;
/* The CFD cases' locks: handle and path. */
static std::vector<std::pair<HANDLE, std::string>> caseLocks;

static int takeLock(const char *path, HANDLE *held);

int run_lock_acquire(const char *path) {
  if (lockHandle != INVALID_HANDLE_VALUE) return RUN_LOCK_BUSY;
  return takeLock(path, &lockHandle);
}

int run_lock_acquire_case(const char *path) {
  HANDLE h = INVALID_HANDLE_VALUE;
  int st = takeLock(path, &h);   // a second open of a held case fails as another's does
  if (st == RUN_LOCK_HELD) caseLocks.emplace_back(h, path);
  return st;
}

static int takeLock(const char *path, HANDLE *held) {
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION || e == ERROR_ACCESS_DENIED ? RUN_LOCK_BUSY
                                                                                               : RUN_LOCK_FAILED;
  }
  *held = h;
  return RUN_LOCK_HELD;
}

int run_lock_held(void) { return lockHandle != INVALID_HANDLE_VALUE; }

void run_lock_release_cases(void) {
  for (const auto &l : caseLocks) CloseHandle(l.first);
  caseLocks.clear();
}

void run_lock_release_case(const char *path) {
  for (size_t i = 0; path && i < caseLocks.size(); i++)
    if (caseLocks[i].second == path) {
      CloseHandle(caseLocks[i].first);
      caseLocks.erase(caseLocks.begin() + (long)i);
      return;
    }
}

void run_lock_release(void) {
  run_lock_release_cases();
  if (lockHandle == INVALID_HANDLE_VALUE) return;
  CloseHandle(lockHandle);
  lockHandle = INVALID_HANDLE_VALUE;
}
