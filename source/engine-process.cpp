// engine-process: the table in force and the one way to start a program from arguments.
#include "engine-process.h"

#include "command-line.h"

EngineProcess engineProcess = PlatformEngineProcess;

void *StartProgram(const std::vector<std::string> &args, int detached, int *why) {
  std::string line;
  if (args.empty() || args[0].empty() || !BuildWindowsCommandLine(args, line)) {
    if (why) *why = START_NO_LINE;
    return nullptr;
  }
  void *p = engineProcess.start ? engineProcess.start(args[0].c_str(), line.c_str(), detached) : nullptr;
  if (why) *why = p ? START_OK : START_FAILED;
  return p;
}
