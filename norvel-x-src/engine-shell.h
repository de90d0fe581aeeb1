// engine-shell: the engine's start and end: nx_main (options, project path, run log and its
// header, hooks, then the run) and finish. What the floors below read of it (switches, path
// pieces, the log) is shell-env; the parser is opt-parse, the log's naming run-log, the run
// itself simulate.
#ifndef NORVEL_ENGINE_SHELL_H
#define NORVEL_ENGINE_SHELL_H

#include "shell-env.h"

/* The whole program: returns the process status for main. */
int nx_main(int argc, char **argv);

/* 1 when finish waits for a key: a plain console run (neither Dialog nor TestInput) that
 * ends with a non-zero status on a terminal. */
int nx_finish_waits(int status, int terminal);

#endif
