// child-process: starting an outside program (the WPC converter, the engine) and waiting
// for it in slices, so that the caller can keep a window alive and offer Cancel. The
// program is always the application name: never looked up on the search path, never run
// through a shell. Win32: CreateProcess with the arguments as one Windows command line
// (command-line.h); POSIX: posix_spawn with the arguments as they are.
#ifndef NORVEL_CHILD_PROCESS_H
#define NORVEL_CHILD_PROCESS_H
#include <string>
#include <vector>

struct ChildProcess;

/* NO_CONSOLE: a console program started without a console of its own (Win32
 * DETACHED_PROCESS; the engine with its run-control dialog). */
enum ChildWindow { CHILD_WINDOW_NORMAL = 0, CHILD_WINDOW_MINIMIZED = 1, CHILD_WINDOW_NO_CONSOLE = 2 };

/* Starts program with args (args[0] the name the program sees as its own; no handles
 * inherited) in folder, or in the current directory when folder is empty. Null when it
 * could not be started. */
ChildProcess *StartChildProcess(const std::string &program, const std::vector<std::string> &args, int window,
                                const std::string &folder = std::string());
/* Waits up to ms milliseconds: 1 when the process has ended (*exitCode set), 0 when it
 * still runs, -1 when it can no longer be waited for. */
int WaitChildProcess(ChildProcess *p, int ms, int *exitCode);
/* Ends the process at once and waits for it to be gone. */
void KillChildProcess(ChildProcess *p);
/* Releases the handle (a process still running goes on). */
void CloseChildProcess(ChildProcess *p);

#endif
