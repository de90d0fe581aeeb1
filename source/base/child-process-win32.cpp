// child-process (Win32): CreateProcess with the program as the application name and the
// arguments as one Windows command line; WaitForSingleObject in slices.
#include <windows.h>

#include "child-process.h"
#include "command-line.h"

// Runs a program as a child process and follows it through its process handle, the one resource
// the ChildProcess record owns. The handle stays open until CloseChildProcess, so a wait can read
// the exit code again after the process has ended. Closing frees the record too, so the pointer
// must not be used afterwards.
struct ChildProcess {
  HANDLE process;
};

ChildProcess *StartChildProcess(const std::string &program, const std::vector<std::string> &args, int window,
                                const std::string &folder) {
  std::string line;
  if (!BuildWindowsCommandLine(args.empty() ? std::vector<std::string>{program} : args, line)) return nullptr;
  // CreateProcessA takes the command line through a non-const pointer, so it gets a
  // zero-terminated copy of its own.
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  if (window == CHILD_WINDOW_MINIMIZED) {
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMINNOACTIVE;
  }
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  const DWORD flags = window == CHILD_WINDOW_NO_CONSOLE ? DETACHED_PROCESS : 0;
  if (!CreateProcessA(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, flags, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi))
    return nullptr;
  // Only the process is waited for; closing the thread's handle does not stop the thread.
  CloseHandle(pi.hThread);
  return new ChildProcess{pi.hProcess};
}

int WaitChildProcess(ChildProcess *p, int ms, int *exitCode) {
  if (!p) return -1;
  // A negative ms becomes 0: cast to DWORD, -1 would be INFINITE and block the caller.
  DWORD r = WaitForSingleObject(p->process, ms < 0 ? 0 : (DWORD)ms);
  if (r == WAIT_TIMEOUT) return 0;
  if (r != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  if (!GetExitCodeProcess(p->process, &code)) return -1;
  if (exitCode) *exitCode = (int)code;
  return 1;
}

void KillChildProcess(ChildProcess *p) {
  if (!p) return;
  if (WaitForSingleObject(p->process, 0) == WAIT_TIMEOUT) {
    TerminateProcess(p->process, 1);
    // TerminateProcess returns before the process is gone, hence the wait, bounded at 5 seconds.
    WaitForSingleObject(p->process, 5000);
  }
}

void CloseChildProcess(ChildProcess *p) {
  if (!p) return;
  CloseHandle(p->process);
  delete p;
}
