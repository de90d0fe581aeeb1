// run-files: the one registry of the run's open result files and time-series inputs.
// A result file's owner registers it with its close routine when it opens it; the run
// driver closes them all (keeping them) at a successful end, finish closes them all
// (removing the unfinished ones). Owns no file itself.
#ifndef NORVEL_RUN_FILES_H
#define NORVEL_RUN_FILES_H

#include <string>
#include <vector>

/* Result kinds, in the order in which a run closes them. The SIM file takes its name after
 * every other result but the restart file, so that a close that fails before it (the coupled
 * zone's outputs included) leaves the earlier SIM as it was. The restart file is the last: the
 * transient phase has closed it whole under its temporary name, and it takes the place of the
 * project's ".rst" only once every other result has been kept; an end that does not keep the
 * results drops it and leaves the earlier ".rst" as it was. */
enum RunResultKind {
  RESULT_ZONE = 0,      // zone detail files RZF, RZM, RZ1 and their RXR cross-reference
  RESULT_ACH,
  RESULT_CBW,
  RESULT_AGE,
  RESULT_EBW,           // occupant exposure
  RESULT_CTRL_LOG,      // control log
  RESULT_CEX,           // CEX totals
  RESULT_CEX_DETAIL,    // per-contaminant CEX files
  RESULT_DATABASE,      // SQLite results
  RESULT_SRF,
  RESULT_CSM,
  RESULT_CFD,           // the CFD zone's outputs (".cmo", ".mon" and the model's own)
  RESULT_SIM,           // SIM file
  RESULT_RESTART,
  RESULT_KINDS
};

/* Closes the file; remove 1 deletes it (an unfinished or unwanted result), 0 keeps it. */
typedef void (*ResultCloseFn)(int remove);
typedef void (*InputCloseFn)(void);

/* Registers an open result file (one per kind; registering again replaces the routine). */
void run_result_register(RunResultKind kind, ResultCloseFn close);
/* The owner closed the file itself: forget it. */
void run_result_unregister(RunResultKind kind);
int run_result_is_open(RunResultKind kind);
/* Closes every registered result file in kind order and forgets it: abort 0 keeps them
 * all (successful end), abort 1 removes them all (their work files: an earlier run's results
 * of those names stay as they were). Keeping is in two steps: every file is written and
 * closed under its work name first (each adds its pair to the run's batch,
 * run_output_batch), then all take their names in one commit, the earlier results this run
 * does not write removed in it; a close that fails on the way drops them all, and a name that
 * cannot be taken is FATAL "Could not put the result file in place: WORK to PATH". */
void run_results_close_all(int abort);

/* A result file the run control asked for was lost during the run (a failed write, the
 * file removed at its close): the run must not end as a success, and the earlier run's file
 * of that name goes with the earlier set when the other results are kept (output_obsolete).
 * The first path is kept. */
void run_result_lost(const char *path);
/* The first lost result's path, or null; run_result_lost_reset forgets it (each run). */
const char *run_result_lost_path(void);
void run_result_lost_reset(void);

/* ERRORs the run's inputs reported about values they replaced or passed over (a refused
 * value in a weather, contaminant, WPC or control value file, an entry cut off, a restart
 * file that could not serve): the run goes on, but does not end as a success. */
int run_input_errors(void);
void run_input_errors_reset(void);
/* Every ERROR of the run from run_errors_begin on (called once the project is read: an
 * ERROR of the read refuses the project), those of the preparation that let the run go on
 * included: run_input_errors() plus the ERRORs outside input scopes. Before
 * run_errors_begin, the input errors alone. */
void run_errors_begin(void);
int run_errors(void);
/* While one lives, the ERRORs reported are counted as input errors; nested scopes count
 * once (the outermost one). A FATAL ends the run without leaving the scope. */
class InputErrorScope {
 public:
  InputErrorScope();
  ~InputErrorScope();
  InputErrorScope(const InputErrorScope &) = delete;
  InputErrorScope &operator=(const InputErrorScope &) = delete;

 private:
  int mark;
  bool outer;
};

/* Registers an open time-series input (weather, contaminant, CVF, DVF, WPC) by name;
 * registering the same name again replaces the routine. */
void run_input_register(const char *name, InputCloseFn close);
void run_input_unregister(const char *name);
/* Closes every registered input, newest first, and forgets it. */
void run_inputs_close_all(void);

/* The start of the run's outputs named in outputs (paths), kept through the commit record at
 * record (output-batch: outputBatchStart), under the lock of those outputs (run_lock_held)
 * and before any work file is made: a commit an earlier run cut short is finished or undone
 * (the whole set kept, the newer when both are) and said in the log, or in a WARNING when
 * neither set was whole; the work files "<output>.tmp" go. FATAL (nothing run, the record
 * left) for a record this program did not write, one it cannot read or act on, or one found
 * without the lock; FATAL too for anything at an aside name "<output>.old", left as it is.
 * Returns how many work files went. */
int run_output_start(const char *record, const std::vector<std::string> &outputs, const char *kind);

/* Removes the result files named after the project (folder, name + each extension of the
 * stale rows of ResultFileKinds) that a run ending without results must not leave to be taken
 * for its own (a regular file or a link, never a FIFO, a device, a socket or a folder): all or
 * none, as the earlier set of one commit of the run's batch under the project's record
 * "<name>.keep" (a failed commit is FATAL, every one as it was); their work files go too.
 * Returns how many went. */
int run_results_remove_stale(const char *drive, const char *folder, const char *name);
/* What finish removes of a run that did not end: only what it wrote, the work files
 * ("<name><ext>.tmp") of the project's results, open or left by a killed run; the results
 * of an earlier run stay as they were. Nothing without a project name. */
int run_results_remove_unfinished(const char *drive, const char *folder, const char *name);

/* on 1: the project's result files are left alone by run_results_remove_stale and
 * run_results_remove_unfinished (one of them is an input of the run, and removing it would
 * destroy that input); 0 lets them work again. */
void run_results_leave_alone(int on);
int run_results_leaving_alone(void);

/* The project's own output path that is the project file itself (by file identity), or
 * null: each clash row of ResultFileKinds (the results, the restart file ".rst" and its
 * temporary, the database's journal, the coupling restart ".cpr" and the run log ".xlog").
 * The text stays valid until the next call. */
const char *run_results_clash(const char *project, const char *drive, const char *folder, const char *name);

/* An input file that cannot be opened ends the run: ERROR "Could not open file " with
 * the path, then finish(1), which closes the log and drops this run's unfinished results
 * (an earlier run's stay as they were). */
[[noreturn]] void run_input_open_failed(const char *srcFile, int srcLine, const char *path);

#endif
