// check-dialog: the platform side of the building check: the modeless dialog 305
// "Building Check Problems" and the status bar text. Win32: the dialog; elsewhere nothing.
#ifndef NORVEL_CHECK_DIALOG_H
#define NORVEL_CHECK_DIALOG_H

/* Shows the problem list: refreshes the open dialog, or creates it when create is set
 * and it is not open. */
void CheckDialogShow(int create);
/* Enables or disables the open dialog's "Rerun Building Check" button (none open: nothing). */
void CheckDialogEnableRerun(int enable);
/* Status bar part 0 text while the check runs ("" clears it). */
void CheckStatusText(const char *text);

#endif
