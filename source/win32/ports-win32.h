// ports (Win32): the shell's forms of the editor's ports (ports, ctrl-ports), installed once
// when the main window is made. The questions, beep, file choosers and status texts are the
// shell's own (ports-win32); the windows opened or refreshed are the window modules' named
// below. Included only by -win32.cpp files.
#ifndef NORVEL_PORTS_WIN32_H
#define NORVEL_PORTS_WIN32_H

#include <cstdint>

/* Every port filled with the Windows forms. */
void InstallShellPorts(void);

/* project-cmds-win32: the navigator redrawn after a level's cells were loaded, the sketchpad
 * after a cell was marked, and the "Reading Project n%" progress (only while a project is
 * read with its progress shown). */
void RedrawNavigatorCells(void);
void RedrawMarkedCell(int row, int col);
void ShowReadProgress(int percent);
/* run-sheet-win32: the "Weather and Wind Parameters" sheet from the Weather page. */
int OpenWeatherSheet(void *page);
/* ctrl-super-win32: the control kind chooser (dialog 225) and the super node dialog (259). */
int OpenCtrlKindChooser(void *parent, int arrows);
void OpenSuperNodeDialog(int32_t nr);
/* find-dialog-win32: the open Find dialog rebuilt, its names refilled for a kind. */
void ReinitFindDialog(void);
void RefillFindDialogNames(int kind);
/* delete-dialogs-win32: the deletion options dialog. */
int RunDeletionOptionsDialog(int *levels);
/* export-dialog-win32: the shaft report dialog (218). */
void OpenShaftReportDialog(void);
/* check-dialog-win32: the building check's problem list (dialog 305) shown, made when
 * create is set and it is not open; its "Rerun Building Check" button enabled or not. */
void CheckDialogShow(int create);
void CheckDialogEnableRerun(int enable);
/* duct-sheets-win32: the duct balance's results imported over the main window. */
void ImportBalanceResultsToSketch(void);

#endif
