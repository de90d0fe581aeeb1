// engine-process: the engine started as a child process of the editor and watched until it
// ends, as one operation table (start, state, exit code, close) that a test replaces with a
// fake. The platform's table lies on child-process (the program as the application name,
// no shell, no search of the path; its end read from the process handle without waiting).
#ifndef NORVEL_ENGINE_PROCESS_H
#define NORVEL_ENGINE_PROCESS_H

#include "ports.h"
#include <cstdint>
#include <string>
#include <vector>

/* What state() tells of a started process. */
enum { PROCESS_RUNNING = 0, PROCESS_ENDED = 1, PROCESS_WAIT_FAILED = -1 };

struct EngineProcess {
  /* Starts args[0] (the application's full path) with args as its arguments (the program's
   * own name first) in folder (empty: the editor's current folder); detached: without a
   * console of its own. The process, or null when it could not be started. */
  void *(*start)(const std::vector<std::string> &args, const std::string &folder, int detached) = portNone;
  /* Whether the process has ended, from its handle being signalled (a zero-time wait). */
  int (*state)(void *process) = portNone;
  /* The exit status of an ended process; 1 when read. */
  int (*exitCode)(void *process, uint32_t *code) = portNone;
  /* Releases the process (its handle); the program itself runs on when it has not ended. */
  void (*close)(void *process) = portNone;
};
/* The table in force: the platform's at start, a test's fake meanwhile. */
extern EngineProcess engineProcess;
extern const EngineProcess PlatformEngineProcess;

/* Starts args[0] (the application's full path) with args as its command line, each argument
 * quoted by the Windows rules, in folder (the run command's start: the project's folder).
 * Null with *why set when the command line cannot be built (longer than Windows takes, a
 * zero byte, no arguments) or the start failed. */
enum { START_OK = 0, START_NO_LINE = 1, START_FAILED = 2 };
void *StartProgram(const std::vector<std::string> &args, const std::string &folder, int detached, int *why);

#endif
