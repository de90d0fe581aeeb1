// balance-import: the engine's duct balance report ("<project>.bal", written by a duct
// balancing run) taken back into the project. After every engine run the run handling
// calls ImportBalanceResults: a report at least as new as the project file is read whole
// and checked first (every number within its list, its slot used, a terminal for "trm", a
// constant-flow or curve fan element for a fan record); then, by its status, the terminals'
// balance coefficients and the constant-flow fans' flows are taken after the user's yes
// (status 0, 1), or the invalid terminals or fans are listed in Find & Replace (3, 4, 5).
// A broken report is one ERROR naming the file and line, and nothing changes.
#ifndef NORVEL_BALANCE_IMPORT_H
#define NORVEL_BALANCE_IMPORT_H

#include "ports.h"

/* The Find & Replace dialog as the import lists into it (the window side installs it):
 * openList shows dialog 254 (created with parent as owner when it is closed) with its kind
 * combo on kind and its result list emptied; showList refills its result list for kind
 * from SearchList. Unset: the records only join SearchList. */
struct BalanceListPort {
  void (*openList)(void *parent, int kind) = portNone;
  void (*showList)(int kind) = portNone;
};
extern BalanceListPort balanceListPort;

/* Reads "<project>.bal" beside the open project and acts on it. 1 when nothing was read
 * (no project path, no report, a report older than the project file, not readable); 0
 * otherwise (a broken report included: its ERROR is reported and nothing is applied). */
int ImportBalanceResults(void *parent);

/* The same for an explicit report and project file (ImportBalanceResults' body). */
int ImportBalanceFile(void *parent, const char *balPath, const char *prjPath);

#endif
