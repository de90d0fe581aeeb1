// sim-species: which species the results beside the project hold. A SIM file names no
// species: its columns are those of the project file's contaminants line as it was run. This
// unit keeps that true of every SIM file under the project's name: it owns the one door of
// every species change (ContaminantsChanged), the setting aside of results a save leaves
// under another line, and the check of the results when a project is read. The SIM file's
// reading and its column map are sim-file's.
#ifndef NORVEL_SIM_SPECIES_H
#define NORVEL_SIM_SPECIES_H

#include <string>
#include <utility>
#include <vector>

#include "results-lock.h"

struct Species;

/* The one door of every change of the project's species (Data > Contaminants, the Data and
 * Library Manager with its Edit, Delete and library copies, whatever dialog opened it):
 * rebuilds the contaminants (RebuildContaminants: 0 done, 1 refused with its WARNING) and
 * then re-binds the open results or closes them (RebindSimColumns). */
int ContaminantsChanged(void);

/* What a set-aside moved, so that a save that fails after it can put everything back: the
 * (from, to) names in the order moved, the copies made of files that could not be moved,
 * and the SIM columns' species before it. */
struct ResultsSetAside {
  std::vector<std::pair<std::string, std::string>> moved;
  std::vector<std::string> copied;
  std::vector<Species *> simOrder;
  // The project's lock, held from the set-aside until this goes (after the write, and the
  // putting back of a failed one): no engine of the project starts its run meanwhile.
  ResultsLockHold hold;
};

/* Before a project file is written at prjPath (Save, Save As, a save in an older version):
 * when results stand there ("<base>.sim") under another contaminants line than the one
 * about to be written (CtmFileOrder), they, the other result files of their run and the
 * project file they were made with (the one now at prjPath) are set aside together under
 * "<base>-earlier-species" (SetAsideResults), so that no project file names a line over
 * results of other species, and the set opens with its own species. Such a save holds the
 * project's lock (done->hold) from before the set-aside to its end: while an engine holds it
 * the save is refused ("A run of the project is in progress"); a commit of the results that a
 * kill cut short is finished or undone under it first, and said (a record the recovery cannot
 * act on refuses the save in words of saving). A save that sets nothing aside leaves the
 * lock and any record alone. The results beside
 * the open project's own file hold the columns CtmSimOrder says (a species renamed or
 * edited keeps its column and its results); those beside another file hold that file's
 * line, read by the species' names (results beside no project file, or one whose line
 * cannot be read, go aside). 0: the file may be written (what was moved in *done); 1: the
 * SIM file or the project file could not be moved, an ERROR said so, nothing was moved and
 * the file must not be written. */
int SetAsideResultsBeside(const char *prjPath, ResultsSetAside *done);
/* The set-aside undone after the save it made way for failed: every file back under its
 * name, the SIM columns' species as they were. */
void PutResultsBack(const ResultsSetAside &done);

/* After the project was saved at prjPath, a file other than its own before: results kept
 * beside it (their line is the one just written, or they would have gone aside) are now
 * the project's, in the columns of CtmFileOrder. */
void ResultsBesideAdopted(const char *prjPath);

/* Before the results beside the open project are shown (File > Open, results mode and the
 * views in it, a result file opened): a commit of them that a kill cut short ("<base>.keep": the
 * engine ended while its results took their names, some of them the new run's, some the
 * earlier's) is finished or undone under the project's lock, as the engine's next run would,
 * and a message says what was done, so that what is shown is one run's. 0: they may be shown;
 * 1: not (the message said why: a run of the project holds its lock, or the record cannot be
 * acted on); the open results closed first when a record is there. */
int SettleProjectResults(void);

/* After a project was read: results are available when its SIM file matches it (after
 * SettleProjectResults). A
 * "<name>.sim-species" file beside it was left by an earlier version after a save that put
 * other species in the results' columns; it is never read: the results it stands beside are
 * set aside with it. */
void CheckProjectResults(void);

/* The result files of a run kept beside the project base (its path without ".prj") that
 * are set aside together, by their extension (the set-aside rows of ResultFileKinds); ".sim"
 * first. */
extern const std::vector<const char *> RunResultExtensions;
extern const int RunResultExtensionCount;

/* Renames every result file of the run beside base (RunResultExtensions, regular files only)
 * to "<base>-earlier-species<ext>" (or "-earlier-species-2", ... : the first name none of
 * the set's files holds, nor a project file), the SIM file first, and says so in a NOTE
 * naming the new names (why is its first words). A SIM file that cannot be renamed: an ERROR
 * naming it and why (its folder read-only, a program holding it, or the system's reason), and
 * nothing else moves. A later file that cannot be renamed is copied to its new name instead,
 * and after the NOTE a message names it, the reason and the copy (a run log a WARNING: it
 * stays until the next run replaces it; any other an ERROR: it must go before the results
 * are read again). 0 when nothing is left under the project's name (or there was nothing),
 * else 1. The new files' paths (renamed, then copied), when given, into moved. */
int SetAsideResults(const std::string &base, const char *why, std::vector<std::string> *moved = nullptr);

#endif
