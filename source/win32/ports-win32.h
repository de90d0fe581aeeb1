// ports (Win32): the one place where the Windows program installs the editor's port tables
// (InstallShellPorts, when the main window is made, before its sketchpad): each table is
// built whole from the window modules' forms named below and put in at once, so a member
// cannot be left out by an install that was forgotten or ran in another order (the GUI test
// driver checks at start-up that none holds its plain form). The questions, beep, file
// choosers and status texts are the shell's own (ports-win32). Included only by -win32.cpp
// files.
#ifndef NORVEL_PORTS_WIN32_H
#define NORVEL_PORTS_WIN32_H

#include <cstdint>

#include "afe-kinds.h"
#include "balance-import.h"
#include "ctrl-super.h"
#include "duct-elements.h"
#include "field-io.h"
#include "library-manager.h"
#include "run-command.h"
#include "sketch-port.h"
#include "wpc-convert.h"

struct AhsSheetData;
struct DuctSegment;
struct Exposure;
struct FilterDialogState;
struct FlowPath;
struct Level;
struct SourceSink;
struct Zone;

/* Every port table filled with the Windows forms. */
void InstallShellPorts(void);

/* project-cmds-win32: the navigator redrawn after a level's cells were loaded, the sketchpad
 * after a cell was marked, and the "Reading Project n%" progress (only while a project is
 * read with its progress shown). */
void RedrawNavigatorCells(void);
void RedrawMarkedCell(int row, int col);
void ShowReadProgress(int percent);
/* run-sheet-win32: the "Weather and Wind Parameters" sheet from the Weather page. */
int OpenWeatherSheet(void *page);
/* ctrl-super-win32: the control kind chooser (dialog 225) and the super node dialog (259);
 * the super sketchpad's menus, tool dialogs and refresh. */
int OpenCtrlKindChooser(void *parent, int arrows);
void OpenSuperNodeDialog(int32_t nr);
SuperPadPort SuperPadWindowPort(void);
/* find-dialog-win32: the open Find dialog rebuilt, its names refilled for a kind. */
void ReinitFindDialog(void);
void RefillFindDialogNames(int kind);
/* delete-dialogs-win32: the deletion options dialog. */
int RunDeletionOptionsDialog(int *levels);
/* export-dialog-win32: the shaft report dialog (218). */
void OpenShaftReportDialog(void);
/* check-dialog-win32: the building check's problem list (dialog 305) shown, made when
 * create is set and it is not open; its "Rerun Building Check" button enabled or not; a
 * clicked problem's cell made current and highlighted. */
void CheckDialogShow(int create);
void CheckDialogEnableRerun(int enable);
void ShowCheckProblem(Level *level, int row, int col);
/* duct-sheets-win32: the duct balance's results imported over the main window; the duct
 * segment and junction sheets; the balance import's listing in Find & Replace. */
void ImportBalanceResultsToSketch(void);
int RunDuctSegmentSheet(void *parent, DuctSegment *s);
int RunJunctionPages(void *parent);
BalanceListPort BalanceFindReplaceList(void);
/* sketch-port-win32: the sketchpad's window requests; results-win32: the shown step's (or
 * weather or WPC record's) time, and the open Results Display refreshed. */
SketchPort SketchPadPort(void);
void ShowStepOrRecordTime(void);
void RefreshResultsDisplay(int kind);
/* run-command-win32: the window side of a run. */
RunUi RunWindowPort(void);
/* library-manager-win32: the Data and Library Manager's dialog. */
ManagerPort LibraryManagerPort(void);
/* wutils-win32: edit controls, buttons, combo and list boxes, and a dialog's controls. */
extern const FieldOps EditFieldOps;
extern const ListOps ControlListOps;
void *ControlOfDialog(void *dialog, int id);
/* afe-dialogs-win32, duct-dialogs-win32, duct-elements-win32: the airflow and duct element
 * dialogs and the fan's points. */
AfeDialogPorts AfeModelDialogs(void);
DuctPorts DuctElementDialogs(void);
int RunFanPoints(void *parent, FanData *fan);
/* ahs-dialogs-win32: the air-handling system and supply/return point sheets, and the box
 * shown while the WPC converter runs. */
int RunAhsSheet(void *parent, AhsSheetData *data);
int RunSupplyReturnSheet(void *parent, FlowPath *p, int icon);
ConverterWaitOps ConverterWaitBox(void);
/* The item property sheets: zone-sheet-win32, path-sheet-win32, css-sheet-win32,
 * exposure-sheet-win32, filter-dialog-win32 (dialog 262). */
int RunZoneSheet(void *parent, Zone *z);
int RunPathSheet(void *parent, FlowPath *p);
int RunSourceSinkSheet(void *parent, SourceSink *s);
int RunExposureSheet(void *parent, Exposure *x);
int RunFilterSheet(void *owner, FilterDialogState *s);
/* The model dialogs by dialog id: the control node, sensor and values file dialogs
 * (ctrl-node-dialogs-win32) and the source/sink element dialogs (cse-dialogs-win32) answer
 * 1 with the dialog's result in *result for their own ids, 0 for the others; every other
 * id (schedules, species, reactions, the library manager, filters) is item-dialogs-win32's. */
int RunCtrlNodeDialog(int id, void *owner, void *param, int *result);
int RunCseDialog(int id, void *owner, void *param, int *result);
int RunItemDialog(int id, void *owner, void *param);

#endif
