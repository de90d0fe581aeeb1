// engine-shell: the engine's start (project path, run log and its header, hooks, the result
// set's lock) and its single exit routine finish. The run itself is run_sim (simulate) in the
// console or on the dialog's worker thread.
#include "engine-shell.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "bridge.h"
#include "console.h"
#include "error-trap.h"
#include "prj-file-util.h"
#include "fpe-trap.h"
#include "msg-box.h"
#include "opt-parse.h"
#include "run-clash.h"
#include "run-files.h"
#include "run-log.h"
#include "run-lock.h"
#include "run-state.h"
#include "sim-dialog.h"
#include "simulate.h"
#include "stop-signal.h"
#include "string-util.h"

enum { PROGRAM_PATH = 260, ARGS_TEXT = 4096, PROMPT_LINE = 4096 };

/* "Calling arguments (n):" and one line per argument, cut to fit the buffer. */
static void callingArguments(int argc, char **argv, char *out, size_t size) {
  size_t len = (size_t)snprintf(out, size, "Calling arguments (%d):\n", argc);
  for (int i = 0; i < argc && len < size; i++) {
    int n = snprintf(out + len, size - len, "\targv[%d] = %s\n", i, argv[i] ? argv[i] : "");
    if (n < 0) break;
    len += (size_t)n;
  }
  if (len >= size) out[size - 1] = '\0';
}

/* Reads the project name at the prompt; 0 when none was given. */
static int promptProject(char *line, int size) {
  fputs("Enter project name:  ", stderr);
  fflush(stderr);
  if (!fgets(line, size, stdin)) return 0;
  line[strcspn(line, "\r\n")] = '\0';
  return line[0] != '\0';
}

/* The last-write time of a file in the C library's 26-character form, or null. */
static const char *fileTime(const char *path) {
  struct stat st;
  if (!path || !path[0] || stat(path, &st) != 0) return nullptr;
  time_t t = st.st_mtime;
  return ctime(&t);
}

static void writeLogHeader(const char *program, const char *projectArg, const char *argsText) {
  char cwd[PRJ_PATH * 4];
  fprintf(xlog, "Program:  %s\n", program);
  fprintf(xlog, "  Version:  %s %s %s\n", NX_VERSION, nx_build_kind(), nx_build_bits());
  fprintf(xlog, "  Compiler: %s\n", nx_compiler());
  const char *created = fileTime(program);
  fprintf(xlog, "  Created:  %s", created ? created : "\n");
  fprintf(xlog, "Project (_file_name):  %s\n", _file_name);
  fflush(xlog);
  console_current_dir(cwd, sizeof cwd);
  fprintf(xlog, "cwd: %s\n", cwd);
  fprintf(xlog, "prj arg = %s\n", projectArg ? projectArg : "(null)");
  fprintf(xlog, "_pdrive %s, _pdir %s, _prjname %s, _pext %s\n", _pdrive, _pdir, _prjname, _pext);
  fflush(xlog);
  const char *updated = fileTime(_file_name);
  if (updated)
    fprintf(xlog, "  Updated:  %s", updated);
  else
    fputc('\n', xlog);
  fflush(xlog);
  fputs(argsText, xlog);
  fflush(xlog);
}

/* The co-simulation bridge: connect to the controller (FATAL when it cannot). */
static void connectBridge(const char *address) { bridge_ConnectToServer(address); }

static void finishHook(int status) { finish(status); }

/* The run's claim on its files: the log file and the lock are taken only once the run's
 * inputs are known to be none of them. */
enum ClaimState {
  CLAIM_NONE,      // not armed (the run driver called without nx_main: tests)
  CLAIM_PENDING,   // the log's lines are held and the lock not yet taken
  CLAIM_DONE,      // log placed and lock taken (or tried)
  CLAIM_REFUSED    // an input is one of the run's outputs: neither is taken, nothing removed
};

/* The shell's own state across one invocation. The finish guard is the process's: it is
 * never reset, a second finish in the same process waits for the first. */
struct ShellState {
  int resultsHeldElsewhere;      // another engine holds this project's result set: its files
                                 // are not this run's to remove (set at each hold of the lock)
  ClaimState claim;
  std::mutex finishLock;
  std::atomic<bool> finishing;
  std::thread::id finishThread;
};
static ShellState shell{0, CLAIM_NONE, {}, {false}, {}};

/* The project's lock file: drive + folder + name + ".lock", beside its results. */
static int lockPath(char *out, int size) { return PathMerge(out, size, _pdrive, _pdir, _prjname, ".lock"); }

/* The run holds its project's result set until it ends; a second engine on the same
 * project stops before it opens, removes or writes any of them (a FATAL, or only a WARNING
 * when the run is ending already). */
static void holdResultSet(int severity) {
  shell.resultsHeldElsewhere = 0;
  char path[PRJ_PATH];
  if (lockPath(path, (int)sizeof path) < 0) return;
  int st = run_lock_acquire(path);
  if (st == RUN_LOCK_BUSY) {
    shell.resultsHeldElsewhere = 1;
    errorReport(severity, __FILE__, __LINE__, "Another run of this project is in progress (", path,
                " is held); its result files are left alone", "");
  }
  if (st == RUN_LOCK_FAILED)
    errorReport(WARNING, __FILE__, __LINE__, "Could not create the lock file ", path,
                "; a second run of this project would not be refused", "");
}

/* Every run, the input test too, writes its log beside the project. */
static void logNotCreated(const char *path, int e) {
  fprintf(stderr, "Could not create the run log %s (nor a numbered one beside it)%s%s; the project's folder must "
          "be writable\n", path, e ? ": " : "", e ? strerror(e) : "");
  fflush(stderr);
}

static int isRunInput(const char *path) { return run_file_is_input(simRc, path); }

/* The held lines into the log file (never onto an input); on failure says so. */
static int placeLog(void) {
  errno = 0;
  if (run_log_place(isRunInput) == 0) return 0;
  logNotCreated(run_log_wanted(), errno);
  return -1;
}

static int claimRunFiles(int lockSeverity) {
  if (shell.claim != CLAIM_PENDING) return 0;
  shell.claim = CLAIM_DONE;
  if (placeLog() != 0) return -1;
  holdResultSet(lockSeverity);
  return 0;
}

int nx_claim_run_files(void) { return claimRunFiles(FATAL); }

void nx_refuse_run_files(int logIsInput) {
  if (shell.claim != CLAIM_PENDING) return;
  shell.claim = CLAIM_REFUSED;
  // The refusal goes into the log when the log is not the input; the lock is never taken.
  if (!logIsInput) placeLog();
}

/* A project that is one of its own output files would be emptied or removed by its run. */
static void refuseOwnOutputs(void) {
  char lock[PRJ_PATH];
  const char *clash = run_results_clash(_file_name, _pdrive, _pdir, _prjname);
  if (!clash && lockPath(lock, (int)sizeof lock) >= 0 && sameFile(_file_name, lock)) clash = lock;
  if (clash)
    errorReport(FATAL, __FILE__, __LINE__, "The project file is also one of its own output files: ", _file_name,
                " is ", clash, "");
}

int nx_main(int argc, char **argv) {
  // Before anything reads standard input: its answers are then read unbuffered.
  console_stop_check(stop_signal_count);
  char program[PROGRAM_PATH];
  console_program_path(program, sizeof program, argc > 0 ? argv[0] : "");
  static char argsText[ARGS_TEXT];
  callingArguments(argc, argv, argsText, sizeof argsText);

  int positional = nx_parse_command_line(argc, const_cast<const char **>(argv));
  if (Dialog && !sim_dialog_available()) return sim_dialog_run();

  static char typed[PROMPT_LINE];
  const char *projectArg = positional > 0 ? argv[0] : nullptr;
  const char *project = projectArg;
  if (!project) {
    if (!promptProject(typed, sizeof typed)) {
      fputs("No project name given\n", stderr);
      return 1;
    }
    project = typed;
  }
  const int set = nx_set_project(project);
  if (set == 2) {
    fprintf(stderr, "Project path too long: %s (the run's work files beside it, as %s%s%s%s, would pass %d characters)\n",
            project, _pdrive, _pdir, _prjname, NX_LONGEST_WORK_SUFFIX, PRJ_PATH - 1);
    return 1;
  }
  if (set != 0) {
    fprintf(stderr, "Project path too long: %s\n", project);
    return 1;
  }

  refuseOwnOutputs();   // before the log, which is one of them
  char wanted[RUN_LOG_PATH];
  if (xlog_path(_pdrive, _pdir, _prjname, wanted, sizeof wanted) < 0) {
    fprintf(stderr, "The run log's path does not fit: %s%s%s.xlog\n", _pdrive, _pdir, _prjname);
    return 2;
  }
  // The log file and the lock wait until the project has been read and none of its inputs
  // is one of them (nx_claim_run_files); its lines are held meanwhile. Without a stream to
  // hold them the log is opened at once.
  shell.claim = CLAIM_PENDING;
  if (run_log_hold(wanted) != 0) {
    shell.claim = CLAIM_NONE;
    errno = 0;
    xlog = open_out_file(wanted, xlogPath, sizeof xlogPath);
    if (!xlog) {
      logNotCreated(wanted, errno);
      return 2;
    }
  }

  errLogFile = &xlog;
  errExitHook = finishHook;
  msgBoxTerminate = finishHook;
  fpe_install();
  stop_signal_install();

  writeLogHeader(program, projectArg, argsText);
  if (shell.claim == CLAIM_NONE) holdResultSet(FATAL);

  if (bridgeAddress) connectBridge(bridgeAddress);

  if (Dialog) {
    errMsgHook = nx_error_box;
    int st = sim_dialog_run();
    run_lock_release();
    return st;
  }
  fprintf(stderr, "Running NorvelX %s on %s\n", NX_VERSION, _file_name);
  fprintf(xlog, "Running NorvelX %s on %s\n", NX_VERSION, _file_name);
  fflush(stderr);
  fflush(xlog);
  int status = run_sim();
  run_lock_release();
  return status;
}

/* ---- finish --------------------------------------------------------------------- */

int nx_finish_waits(int status, int terminal) { return !Dialog && !TestInput && status != 0 && terminal; }

void finish(int status) {
  // One thread finishes. A report raised inside finish (a close that fails) goes straight
  // to the end; another thread arriving meanwhile waits for the process to end.
  bool reentered = false;
  {
    std::unique_lock<std::mutex> guard(shell.finishLock);
    if (shell.finishing && shell.finishThread != std::this_thread::get_id()) {
      guard.unlock();
      for (;;) console_sleep_ms(1000);
    }
    reentered = shell.finishing;
    shell.finishing = true;
    shell.finishThread = std::this_thread::get_id();
  }

  if (!reentered) {
    // A run that ends before its inputs were checked (a project that cannot be read, a stop)
    // takes its log and lock now; a refused one never does.
    if (shell.claim == CLAIM_PENDING) run_refuse_read_input_clash(ERROR_SEV);
    if (claimRunFiles(WARNING) != 0 && status < 2) status = 2;
    if (xlog) {
      fprintf(xlog, "NorvelX finish(%1d)\n", status);
      fflush(xlog);
    }
    run_results_close_all(1);
    outputs_drop_open();   // what no registry holds (a report still being gathered)
    if (!shell.resultsHeldElsewhere && shell.claim != CLAIM_REFUSED && !run_log_held())
      run_results_remove_unfinished(_pdrive, _pdir, _prjname);
    run_inputs_close_all();
    run_lock_release();
    if (bridgeTerminateHook) bridgeTerminateHook();
    if (nx_finish_waits(status, console_is_terminal())) {
      fputs("\aPress any key to close NorvelX text window\n", stderr);
      fflush(stderr);
      console_wait_key(10.0);
    }
  }

  if (xlog) fclose(xlog);
  xlog = nullptr;
  fflush(stdout);
  fflush(stderr);
  shell.finishing = false;
  if (finishExitHook) finishExitHook(status);
  exit(status);
}
