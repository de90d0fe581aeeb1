// run-sheet: the "Simulation Parameters" sheet (command 4022, F4) as rules over plain
// controls: its six pages (151 Run Control, 289 Weather, 149 Output, 152 Airflow Numerics,
// 223 Contaminant Numerics, 311 CFD Numerics) over the working copy of run-checks, the
// enabling of control groups by the five condition masks, the date modes, the checks when
// a page is left or "Run" is pressed, and what OK writes back. run-sheet-win32 turns the
// pages' messages into these calls.
#ifndef NORVEL_RUN_SHEET_H
#define NORVEL_RUN_SHEET_H
#include <cstdint>

#include "run-checks.h"

enum {
  DLG_RUN_CONTROL = 151, DLG_RUN_WEATHER = 289, DLG_RUN_OUTPUT = 149, DLG_RUN_AF_NUMERICS = 152,
  DLG_RUN_CTM_NUMERICS = 223, DLG_RUN_CFD_NUMERICS = 311, SHEET_SIM_PARAMS = 4022
};
enum { HELP_TOPIC_RUN_CONTROL = 2003, HELP_TOPIC_RUN_OUTPUT = 2004, HELP_TOPIC_RUN_AF = 2005,
       HELP_TOPIC_RUN_CTM = 2006, HELP_TOPIC_RUN_WEATHER = 2008, HELP_TOPIC_RUN_CFD = 1029 };

/* The page number 1..6 of a page template (Run Control first), 0 for another. */
int RunPageNumber(int pageId);
/* The enabling mask of a working copy: the five condition masks of sim_af, sim_mf, the
 * project's contaminants, mf_solver and cfd, and'ed; withCfd 0 leaves the cfd mask out. */
uint32_t RunEnableMask(const RunControl &rc, int contaminants, int withCfd);
/* The date mode 0..3 of sim_af and sim_mf. */
int RunDateMode(int sim_af, int sim_mf);

/* The working copy and its temporaries from the project (the sheet opens). */
void RunSheetBegin(void);
/* A page shown (set active) and filled from the copy with its enabling. */
void RunPageFill(void *page, int pageId);
/* A command of a page: a button or radio clicked, a check box toggled, a field left
 * (code 1 for an edit losing the focus), a combo's selection changed (code 2). */
enum { RUN_CLICK = 0, RUN_FIELD_LEFT = 1, RUN_COMBO_CHANGED = 2 };
void RunPageCommand(void *page, int pageId, int id, int code);
/* The page may be left: 1, or 0 after its check's message (the page stays). */
int RunPageLeave(void *page, int pageId);
/* OK's apply of one page. */
void RunPageApply(void *page, int pageId);
/* "Run" on a page: 1 when its checks passed and the run flag is set (the sheet ends). */
int RunPageRun(void *page, int pageId);
/* Cancel: the run flag cleared. */
void RunSheetCancel(void);
/* After the sheet: OK (ok 1) or the run flag writes the copy back (the WPC use flags
 * cleared when no WPC file is named); 1 when command 4026 must follow. */
int RunSheetEnd(int ok);

#endif
