// shell-env: what the engine's shell settles for every floor below it: the command line's
// switches, the project path pieces every result file is named from, the run log, the
// version, the dialog mode's message boxes, and finish, the single exit of every abnormal
// end (declared here for all its callers, defined by engine-shell on the top floor).
#ifndef NORVEL_SHELL_ENV_H
#define NORVEL_SHELL_ENV_H

#include <cstdio>

#include "run-log.h"

/* Switches set by the command line (each counts its uses; non-zero is on). */
extern int Dialog;          // run-control dialog with a worker thread
extern int Console;         // interactive console (start prompt)
extern int TestInput;       // read and prepare the input, then stop
extern int volumeFlow;      // bridge messages carry volume flows (m3/s)
extern int Wind;            // the engine computes envelope wind pressures under the bridge
extern int Version;
extern int Help;
extern const char *bridgeAddress;  // null: no bridge
extern int bridge_sets_wind;       // the bridge controller supplies the wind pressures

/* PRJ_BESIDE_PATH: a file beside the project named after it, the project's own path with
 * room for the longest extension, a CFD zone's ID and ".tmp". */
enum { PRJ_DRIVE = 3, PRJ_PART = 256, PRJ_PATH = 260, PRJ_BESIDE_PATH = PRJ_PATH + 96 };
/* Project path pieces, kept for the whole run: drive ("C:" or empty), folder, name,
 * extension, and the merged path. */
extern char _pdrive[PRJ_DRIVE];
extern char _pdir[PRJ_PART];
extern char _prjname[PRJ_PART];
extern char _pext[PRJ_PART];
extern char _file_name[PRJ_PATH];

extern char xlogPath[RUN_LOG_PATH];  // the run log actually opened
extern FILE *xlog;                   // the run log; null once closed

extern const char *const NX_VERSION;  // "3.4.0.0"
/* What this build is: "64 bit" or "32 bit" by its pointers; the compiler and its version
 * ("GCC 12.2.0"); "release" or "debug". */
const char *nx_build_bits(void);
const char *nx_compiler(void);
const char *nx_build_kind(void);

/* Clears every switch (the state a fresh process starts in). */
void nx_reset_options(void);
/* Parses the command line (argv[0] the program). Positional arguments move to the front
 * of argv; returns their count. -h, -v and refused options end the process. */
int nx_parse_command_line(int argc, const char **argv);
/* The longest ending of a file the run writes beside the project: a result's work name. */
#define NX_LONGEST_WORK_SUFFIX ".sim.tmp"
/* Splits the project argument into the path pieces, ".prj" when it has no extension, and
 * merges _file_name. 0 done; 1 when the path does not fit its buffers (reported); 2 when it
 * does but the run's work files beside it, "<name>" NX_LONGEST_WORK_SUFFIX, would not (not
 * reported). */
int nx_set_project(const char *arg);

/* Ends the run and the process with status: logs "NorvelX finish(n)", closes and removes
 * the unfinished result files, closes the inputs, tells a started bridge, waits for a key
 * (plain console run on a terminal with a non-zero status only), closes the log. */
[[noreturn]] void finish(int status);
/* The run's inputs are none of its outputs (or the run ends before they are known): the
 * held log lines go into the log file and the project's lock is taken (a FATAL when another
 * run holds it). Once per run, nothing outside nx_main; -1 when the log file cannot be
 * created (said on standard error). */
int nx_claim_run_files(void);
/* An input of the run is one of its outputs: the lock is never taken and nothing removed;
 * the log file is opened only when it is not itself that input. */
void nx_refuse_run_files(int logIsInput);
/* What ends the process at the end of finish (tests make it throw); null: exit. */
extern void (*finishExitHook)(int status);
/* Installed by the co-simulation bridge: tells a connected and started controller that the
 * run terminates (finish and the memory release at a normal end call it). */
extern void (*bridgeTerminateHook)(void);

/* The engine's message function in dialog mode: a box per report, and after every tenth
 * ERROR the question "Terminate program" (Yes: finish(1)). Its count is its own, so a No
 * never clears the error count that the readers and checks rely on. */
void nx_error_box(const char *caption, const char *text, int *count);
/* Its counting and question, with the asking function given (queryYesNo for the boxes). */
void nx_error_box_follow_up(const char *caption, int (*ask)(const char *text));
/* ERROR reports counted by nx_error_box since its last question (for tests). */
extern int nxBoxErrors;
/* Start of a run: the message boxes' error count starts again (the switches stay: they are
 * the invocation's, see nx_reset_options). */
void nx_shell_run_reset(void);

#endif
