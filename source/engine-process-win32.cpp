// engine-process (Win32): CreateProcessA with the application name given, so the program
// is neither looked up on the path nor run through a shell; its end is its handle being
// signalled.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine-process.h"

namespace {

void *start(const char *application, const char *commandLine, int detached) {
  STARTUPINFOA si;
  memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  memset(&pi, 0, sizeof pi);
  std::string line(commandLine);  // CreateProcessA may write into its command line
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  if (!CreateProcessA(application, buffer.data(), nullptr, nullptr, FALSE, detached ? DETACHED_PROCESS : 0, nullptr,
                      nullptr, &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

int state(void *process) {
  switch (WaitForSingleObject(static_cast<HANDLE>(process), 0)) {
    case WAIT_OBJECT_0: return PROCESS_ENDED;
    case WAIT_TIMEOUT: return PROCESS_RUNNING;
    default: return PROCESS_WAIT_FAILED;
  }
}

int exitCode(void *process, uint32_t *code) {
  DWORD c = 0;
  if (!GetExitCodeProcess(static_cast<HANDLE>(process), &c)) return 0;
  *code = (uint32_t)c;
  return 1;
}

void closeProcess(void *process) { CloseHandle(static_cast<HANDLE>(process)); }

}  // namespace

const EngineProcess PlatformEngineProcess = {start, state, exitCode, closeProcess};
