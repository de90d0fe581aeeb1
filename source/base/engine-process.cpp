// engine-process: the table in force, the platform's table over the child process layer,
// and the one way to start a program from arguments.
#include "engine-process.h"

#include "child-process.h"
#include "command-line.h"

namespace {

ChildProcess *child(void *p) { return static_cast<ChildProcess *>(p); }

void *start(const std::vector<std::string> &args, const std::string &folder, int detached) {
  return StartChildProcess(args[0], args, detached ? CHILD_WINDOW_NO_CONSOLE : CHILD_WINDOW_NORMAL, folder);
}

int state(void *p) {
  switch (WaitChildProcess(child(p), 0, nullptr)) {
    case 0: return PROCESS_RUNNING;
    case 1: return PROCESS_ENDED;
    default: return PROCESS_WAIT_FAILED;
  }
}

int exitCode(void *p, uint32_t *code) {
  int c = 0;
  if (WaitChildProcess(child(p), 0, &c) != 1) return 0;
  *code = (uint32_t)c;
  return 1;
}

void closeProcess(void *p) { CloseChildProcess(child(p)); }

}  // namespace

const EngineProcess PlatformEngineProcess = {start, state, exitCode, closeProcess};
EngineProcess engineProcess = PlatformEngineProcess;

void *StartProgram(const std::vector<std::string> &args, const std::string &folder, int detached, int *why) {
  std::string line;  // built here only to refuse what Windows cannot take
  if (args.empty() || args[0].empty() || !BuildWindowsCommandLine(args, line)) {
    if (why) *why = START_NO_LINE;
    return nullptr;
  }
  void *p = engineProcess.start(args, folder, detached);
  if (why) *why = p ? START_OK : START_FAILED;
  return p;
}
