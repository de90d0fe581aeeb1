// core-hooks: what the core asks of the program that runs it. The core links with nothing
// from either program: where the project reader or a check needs a program's own code (the
// editor's name-sorted lists, unit tables and message box; the engine's model tables, input
// test and run log), it calls this table, which the program installs at start-up
// (engine_core_hooks_install, editor_core_hooks_install). An entry left null, or no table
// at all, gives the plain form named beside it, so the core on its own links and reads.
#ifndef NORVEL_CORE_HOOKS_H
#define NORVEL_CORE_HOOKS_H

#include <cstdio>

#include "prj-types.h"

struct FlowElement;

struct CoreHooks {
  /* The editor's name-sorted lists: link a record just read (plain: nothing, the reader's
   * own list order stays), find a referenced name with the editor's "Name not found: "
   * message (plain: exact search, silent), look a name up silently (plain: exact search). */
  void (*linkSorted)(NamedList *list, NamedRecord *r);
  NamedRecord *(*findName)(NamedList *list, const char *name);
  NamedRecord *(*lookupName)(NamedList *list, const char *name);
  /* The display unit of a species from its unit index; 1 when the index is refused
   * (plain: factor 1, no unit names, 0). */
  int (*speciesUnits)(Species *sp);
  /* A message the user must see that is not an error report of the read (the editor's box,
   * not counted). Plain: a counted report of that severity from the caller's place. */
  void (*showMessage)(int severity, const char *text);
  /* The upgrade to 3.0: a 2.4 species' concentration unit (an index in the one unit kind
   * every 2.4 species had) found again in the kind its properties give it in 3.0 (plain:
   * the index kept). */
  int (*upgradeConcUnit)(float molwt, float mdiam, float edens, float decay, int index);

  /* 1 while the engine's input test runs: the project is echoed whatever its flag says
   * (plain: 0). */
  int (*inputTest)(void);
  /* The engine's model of an element or node from its kind's table (plain: none). */
  void (*bindFlowElement)(FlowElement *e);
  void (*bindFilterElement)(FilterElement *e);
  void (*bindSrcSinkElement)(SourceSinkElement *e);
  void (*bindControl)(ControlNode *n);
  /* The engine's run log variable: the project's echo goes there unless the program chose
   * another stream (plain: null, no echo stream is set). */
  FILE **echoLog;
};

/* Installs table (copied; null: the plain forms again). */
void coreHooksInstall(const CoreHooks *table);
/* The installed table (all null before any install). */
const CoreHooks &coreHooks(void);

#endif
