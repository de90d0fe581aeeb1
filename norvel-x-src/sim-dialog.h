// sim-dialog: the run-control dialog "IDD_SIM_RUN" and its worker thread as the rest of the
// engine sees them. The Windows build has the dialog (sim-dialog-win32.cpp); elsewhere
// there is none (sim-dialog-posix.cpp) and the Dialog option is refused.
#ifndef NORVEL_SIM_DIALOG_H
#define NORVEL_SIM_DIALOG_H

#include "sim-dialog-state.h"

/* 1 when this build has the dialog. */
int sim_dialog_available(void);
/* Shows the modal dialog, whose worker thread runs run_sim, and ends the process with the
 * status of its closing (0: closed before Start or after Done). Where there is no dialog
 * it says so and returns 1. */
int sim_dialog_run(void);

/* Worker side, dialog mode only. After preparation: shows the settings and waits until
 * Start is pressed (a Close meanwhile ends the process). */
void sim_dialog_prepared(const SimDlgSettings *s);
/* The run ended with status (0, or 2 when a result file was lost): "Done."; a Close then
 * ends the process with that status. */
void sim_dialog_done(int status);
/* The clock fields: date, time of day, day count and step number. */
void SimRunDlgShowTime(int day, int time, int dayCount, int step);

#endif
