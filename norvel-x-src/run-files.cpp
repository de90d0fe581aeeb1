// run-files: the registry of the run's open result files and time-series inputs. Each
// later module plugs its files in here, so finish and the run driver never list them.
#include "run-files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell-env.h"
#include "error-trap.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "result-kinds.h"
#include "run-lock.h"
#include "run-log.h"
#include "string-util.h"

static ResultCloseFn resultClose[RESULT_KINDS];
/* A result file of the project is one of the run's inputs: no result file is removed. */
static int leaveResultsAlone = 0;
/* The first result file the run lost, or empty. */
static char lostResult[260];

enum { MAX_INPUTS = 8, INPUT_NAME = 16 };
struct InputSlot {
  char name[INPUT_NAME];
  InputCloseFn close;
};
static InputSlot inputs[MAX_INPUTS];
static int inputCount = 0;

static bool validKind(RunResultKind kind) { return kind >= 0 && kind < RESULT_KINDS; }

void run_result_register(RunResultKind kind, ResultCloseFn close) {
  if (validKind(kind)) resultClose[kind] = close;
}

void run_result_unregister(RunResultKind kind) {
  if (validKind(kind)) resultClose[kind] = nullptr;
}

int run_result_is_open(RunResultKind kind) { return validKind(kind) && resultClose[kind] ? 1 : 0; }

void run_results_close_all(int abort) {
  // Every result is written and closed whole before any takes its name: a close that fails
  // (a full disk at the SIM's last block) drops the batch, every earlier result as it was. A
  // run that does not end drops every result (its work file), the contaminant summary too.
  OutputBatch &batch = run_output_batch();
  for (int k = 0; k < RESULT_KINDS; k++) {
    ResultCloseFn close = resultClose[k];
    if (!close) continue;
    resultClose[k] = nullptr;  // forgotten first: a close that fails cannot be retried forever
    close(abort ? 1 : 0);
  }
  if (abort) {
    batch.drop();
    return;
  }
  CommitReport r;
  // The earlier results this run does not write go with the earlier set, in the same commit.
  // A stop signal meanwhile only raises the request (every one does), taken once it is done.
  const int failed = batch.commit(&r);
  const std::string warning = outputCommitWarning(r, batch.record());
  if (!warning.empty()) errorReport(WARNING, __FILE__, __LINE__, warning.c_str(), "");
  if (!failed) return;
  const std::string refused = outputBatchRefusal(r, "result", "project");
  if (!refused.empty()) errorReport(FATAL, __FILE__, __LINE__, refused.c_str(), "");
  xlog_printf("The rename failed: %s\n", strerror(r.error));
  if (r.failedTemp.empty())
    errorReport(FATAL, __FILE__, __LINE__, "Could not remove the earlier result file ", r.failedPath.c_str(),
                ", which this run does not write; no result of this run was kept, the earlier ones are as they "
                "were", "");
  errorReport(FATAL, __FILE__, __LINE__, "Could not put the result file in place: ", r.failedTemp.c_str(), " to ",
              r.failedPath.c_str(), "");
}

int run_output_start(const char *record, const std::vector<std::string> &outputs, const char *kind) {
  const OutputStart s = outputBatchStart(record, outputs, kind, run_lock_held());
  if (s.severity == FATAL) {
    run_results_leave_alone(1);
    errorReport(FATAL, __FILE__, __LINE__, s.text.c_str(), "");
  }
  if (s.severity == WARNING) errorReport(WARNING, __FILE__, __LINE__, s.text.c_str(), "");
  else if (!s.text.empty()) xlog_printf("%s\n", s.text.c_str());
  const std::string refused = outputStartRefusal(s, kind);
  if (!refused.empty()) {
    run_results_leave_alone(1);
    errorReport(FATAL, __FILE__, __LINE__, refused.c_str(), "");
  }
  return s.workRemoved;
}

void run_result_lost(const char *path) {
  // The earlier run's file of that name must not stay beside this run's results: it goes
  // with the earlier set when they are kept.
  if (path && path[0]) output_obsolete(path);
  if (!lostResult[0]) snprintf(lostResult, sizeof lostResult, "%s", path && path[0] ? path : "?");
}
const char *run_result_lost_path(void) { return lostResult[0] ? lostResult : nullptr; }
void run_result_lost_reset(void) { lostResult[0] = '\0'; }

static int findInput(const char *name) {
  for (int i = 0; i < inputCount; i++)
    if (strcmp(inputs[i].name, name) == 0) return i;
  return -1;
}

static int inputErrors = 0;
static int inputScopeDepth = 0;

static int runErrorMark = -1;   // errCount at run_errors_begin (-1: not yet)
static int inputErrorsAtMark = 0;

int run_input_errors(void) { return inputErrors; }
void run_input_errors_reset(void) {
  inputErrors = 0;
  inputScopeDepth = 0;
  runErrorMark = -1;
  inputErrorsAtMark = 0;
}

void run_errors_begin(void) {
  runErrorMark = errCount;
  inputErrorsAtMark = inputErrors;
}

int run_errors(void) {
  if (runErrorMark < 0) return inputErrors;
  // The ERRORs since the mark that an input scope counted are in both counts.
  int reported = errCount >= runErrorMark ? errCount - runErrorMark : errCount;
  int others = reported - (inputErrors - inputErrorsAtMark);
  return inputErrors + (others > 0 ? others : 0);
}

InputErrorScope::InputErrorScope() : mark(errCount), outer(inputScopeDepth++ == 0) {}

InputErrorScope::~InputErrorScope() {
  inputScopeDepth--;
  if (!outer) return;
  // The count may have been reset meanwhile (a message box's "Terminate program" declined).
  int n = errCount >= mark ? errCount - mark : errCount;
  if (n > 0) inputErrors += n;
}

void run_input_register(const char *name, InputCloseFn close) {
  if (!name || !close) return;
  int i = findInput(name);
  if (i < 0) {
    if (inputCount == MAX_INPUTS) {
      errorReport(FATAL, __FILE__, __LINE__, "Too many open input files: ", name, "");
      return;
    }
    i = inputCount++;
    snprintf(inputs[i].name, INPUT_NAME, "%s", name);
  }
  inputs[i].close = close;
}

void run_input_unregister(const char *name) {
  int i = name ? findInput(name) : -1;
  if (i < 0) return;
  for (; i + 1 < inputCount; i++) inputs[i] = inputs[i + 1];
  inputCount--;
}

void run_inputs_close_all(void) {
  while (inputCount > 0) {
    InputCloseFn close = inputs[--inputCount].close;
    close();
  }
}

void run_results_leave_alone(int on) { leaveResultsAlone = on; }
int run_results_leaving_alone(void) { return leaveResultsAlone; }

/* Removes the work files "<name><ext>.tmp" of the project's results: only a regular file or a
 * link of that name, never a FIFO, a device, a socket or a folder. */
static int removeResultWorkFiles(const char *drive, const char *folder, const char *name) {
  int removed = 0;
  // The input test writes no result: an earlier run's complete results are not its to remove.
  if (leaveResultsAlone || TestInput) return 0;
  // Room for every result of a project whose path fits: no overrun is reported before the
  // run's own check names the file whose name is too long.
  char path[PRJ_BESIDE_PATH];
  for (int i = 0; i < ResultFileKindCount; i++) {
    if (!(ResultFileKinds[i].lists & RESULT_IN_STALE)) continue;
    if (PathMerge(path, sizeof path, drive, folder, name, ResultFileKinds[i].extension) < 0) continue;
    if (strlen(path) + 4 >= sizeof path) continue;
    strcat(path, ".tmp");
    if (removeWorkFile(path) == 0) removed++;
  }
  return removed;
}

int run_results_remove_stale(const char *drive, const char *folder, const char *name) {
  if (leaveResultsAlone || TestInput) return 0;
  // The earlier results go as the earlier set of a run that writes none: all in one commit of
  // the run's batch under its record, so that a kill midway leaves the whole earlier set or
  // none of it (the next run finishes or undoes the commit). Their work files are no results.
  OutputBatch &batch = run_output_batch();
  char path[PRJ_BESIDE_PATH];
  if (PathMerge(path, sizeof path, drive, folder, name, outputRecordName("").c_str()) < 0) return 0;
  batch.setRecord(path);
  int removed = 0;
  for (int i = 0; i < ResultFileKindCount; i++) {
    const ResultFileKind &k = ResultFileKinds[i];
    if (!(k.lists & RESULT_IN_STALE) || PathMerge(path, sizeof path, drive, folder, name, k.extension) < 0) continue;
    if (k.kind == RESULT_FILE_WORK) {
      if (removeWorkFile(path) == 0) removed++;
      continue;
    }
    FileIdentity id;
    const int entry = entryIdentity(path, &id);
    if (entry != ENTRY_FILE && entry != ENTRY_LINK) continue;
    batch.remove(path);
    removed++;
  }
  run_results_close_all(0);
  return removed;
}

int run_results_remove_unfinished(const char *drive, const char *folder, const char *name) {
  if (!name || !name[0]) return 0;
  return removeResultWorkFiles(drive, folder, name);
}

const char *run_results_clash(const char *project, const char *drive, const char *folder, const char *name) {
  static char path[PRJ_BESIDE_PATH];
  for (int i = 0; i < ResultFileKindCount; i++)
    if ((ResultFileKinds[i].lists & RESULT_IN_CLASH) &&
        PathMerge(path, sizeof path, drive, folder, name, ResultFileKinds[i].extension) >= 0 && sameFile(project, path))
      return path;
  return nullptr;
}

void run_input_open_failed(const char *srcFile, int srcLine, const char *path) {
  errorReport(ERROR_SEV, srcFile, srcLine, "Could not open file ", path ? path : "", "");
  // A run that does not end leaves an earlier run's complete results as they were (the
  // editor shows none after a failed run); results already open are finish's to drop.
  finish(1);
}
