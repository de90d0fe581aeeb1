// sim-species: which species the results beside the project hold. A SIM file names no
// species: its columns are those of the project file's contaminants line as it was run. This
// unit keeps that true of every SIM file under the project's name: it owns the one door of
// every species change (ContaminantsChanged), the setting aside of results a save leaves
// under another line, and the check of the results when a project is read. The SIM file's
// reading and its column map are sim-file's.
#ifndef NORVEL_SIM_SPECIES_H
#define NORVEL_SIM_SPECIES_H

#include <string>
#include <vector>

/* The one door of every change of the project's species (Data > Contaminants, the Data and
 * Library Manager with its Edit, Delete and library copies, whatever dialog opened it):
 * rebuilds the contaminants (RebuildContaminants: 0 done, 1 refused with its WARNING) and
 * then re-binds the open results or closes them (RebindSimColumns). */
int ContaminantsChanged(void);

/* After the project was saved at prjPath: when the SIM file beside it is the open project's
 * results and its columns (CtmSimOrder) hold other species than the contaminants line just
 * written (CtmFileOrder), those results and the other result files of their run are set
 * aside (SetAsideResults, "made for other contaminants"), so that the SIM file under the
 * project's name is never read under another species' name, whoever copies or opens it.
 * Results whose columns the line still names (a species renamed or edited) stay. */
void SetAsideResultsOfOtherSpecies(const char *prjPath);

/* After a project was read: results are available when its SIM file matches it. A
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
 * the set's files holds), the SIM file first, and says so in a NOTE naming the new names
 * (why is its first words). 0 when nothing is left under the project's name (or there was
 * nothing); 1 after an ERROR naming the file that could not be renamed and why (the SIM
 * file: nothing else is moved then). The renamed files' paths, when given, into moved. */
int SetAsideResults(const std::string &base, const char *why, std::vector<std::string> *moved = nullptr);

#endif
