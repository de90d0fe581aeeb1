// result-kinds: the one table of the files a run keeps under the project's name, their kind
// and which of the programs' lists each belongs to (the engine's clash order and stale-file
// cleaning, the editor's set-aside), and the one rule on a result marked read-only; and the
// one table of the CFD outputs, named after a coupled zone or a case.
#ifndef RESULT_KINDS_H
#define RESULT_KINDS_H

#include <string>

/* What a file of the run is to the one who keeps it. */
enum ResultFileRole {
  RESULT_FILE_RESULT,    // a result the run writes in full at its end
  RESULT_FILE_LOG,       // the run log
  RESULT_FILE_RESTART,   // a state a later run may start from
  RESULT_FILE_WORK       // a file only an unfinished run leaves
};

/* Which lists a row belongs to (a mask). */
enum {
  RESULT_IN_STALE = 1,   // the engine removes it as an earlier run's when its run writes none
  RESULT_IN_CLASH = 2,   // an output the engine checks against its inputs and the project file
  RESULT_IN_ASIDE = 4    // the editor sets it aside with the SIM file's species
};

struct ResultFileKind {
  const char *name;        // what the file is, for messages
  const char *extension;   // after the project's name, dot included
  ResultFileRole kind;
  int lists;               // RESULT_IN_* mask
};

/* Every row, in the one order each list keeps (".sim" first: the editor moves nothing else
 * without it); the clash order of the engine is this order. */
extern const ResultFileKind ResultFileKinds[];
extern const int ResultFileKindCount;

/* The CFD outputs: a coupled zone's, "<project>_<zone><ext>", written by the engine, and a
 * case's, "<case><ext>", written by cfd-run. The writers, the engine's checks of its outputs,
 * cfd-run and the reader of the commit record all take them from here, so that an output one
 * of them writes is never one another refuses. */
enum {
  CFD_OUT_ZONE = 1,   // written by the engine for its coupled zone
  CFD_OUT_CASE = 2    // written by cfd-run for a case
};
struct CfdOutputKind {
  const char *name;        // what the file is, for messages
  const char *extension;   // after the zone's or the case's name, dot included
  ResultFileRole kind;     // RESULT_FILE_RESULT, or RESULT_FILE_LOG for cfd-run's log
  int writers;             // CFD_OUT_* mask
};
extern const CfdOutputKind CfdOutputKinds[];
extern const int CfdOutputKindCount;

/* 1 for a row whose earlier file a run of the engine replaces or removes: a result or a
 * restart file among its outputs (not the run log, not a work file). */
int resultKindReplaced(const ResultFileKind &row);

/* 1 when path is a regular file marked read-only: no write permission for its owner (POSIX),
 * the read-only attribute (Windows). The user keeps such a file from being changed, so no
 * run or export replaces or removes it: the run is refused before any work. */
int fileMarkedReadOnly(const char *path);

/* The first file beside base (a project's path without ".prj") of a row a run replaces or
 * removes that is marked read-only, in the table's order; "" when none is. */
std::string readOnlyResultAt(const std::string &base);

#endif
