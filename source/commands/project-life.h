// project-life: the one open project of the editor: its defaults when new, reading a file
// into it (the grid and icons of the file checked as outside input before anything is
// sized or indexed from them), release, reset, and the save question. Its path, names,
// title texts and new run control are project-path's. The window side runs the commands
// and dialogs around these (main window).
// The changed flags are ProjectModified (model changed) and PlacedItemsModified (lists
// changed) of editor-services; the untitled flag is ProjectConverted.
#ifndef NORVEL_PROJECT_LIFE_H
#define NORVEL_PROJECT_LIFE_H
#include <cstddef>

#include "project-path.h"

/* Every default of a new project (run control, lists emptied, pool "block" made). */
void InitProjectDefaults(void);
/* Frees everything the open project owns, the building check's problem list included;
 * InitProjectDefaults must follow. */
void FreeProjectData(void);
/* What the editor does before it ends: frees the project and the sketch arrays and writes
 * the recent projects file. */
void ProjectExitCleanup(void);
/* Ends the editor with status after ProjectExitCleanup; never returns. It is what the
 * "Terminate program" question does when answered Yes (msgBoxTerminate). */
[[noreturn]] void ExitProgram(int status);
/* Discards the open project and leaves an empty one with one blank level. */
void ResetProject(void);
/* Reads path into the editor (ResetProject first is the caller's): 1 when read with a sound
 * icon list; 0 when not read (an empty project is left) or when the icon list had to be
 * corrected (then the project is loaded whole, the bottom level current, marked modified). */
int ReadProjectFile(const char *path);
/* Open and Open Recent: reads path while the open project is kept aside whole. A file that
 * cannot be read leaves the open project as it was (its messages: the first ERROR and the
 * summary shown, every report logged): -1. Read: the open project is released and the file's
 * replaces it, 1, or 0 when its icon list had to be corrected (as ReadProjectFile). */
int OpenProjectFile(const char *path);
/* The file's sketch size and icon places: 0 when usable, else 1 after an ERROR naming the
 * level and icon. */
int CheckSketchFile(const char *path);

/* The sketch of a new project: 58 rows by 66 columns (the cell arrays made again when the
 * size differs), its origin at column 1 and row rows-2, the run control holding the size. */
enum { NEW_SKETCH_ROWS = 58, NEW_SKETCH_COLS = 66 };
void NewProjectSketch(void);
/* The save question before the open project is left (New, Open, Exit, log-off): nothing is
 * asked of an unmodified project (0). Otherwise ask(question) answers 1 yes, 0 no, else
 * cancel; yes runs save(). 1 saved, 0 not to be saved, -1 stop: cancelled, or a save that
 * did not happen (the project then stays open and modified). */
int AskSaveChangesWith(int (*ask)(const char *question), void (*save)(void));
int ProjectModifiedNow(void);
/* The project's results go: results mode left (its display closed), the SIM file closed
 * and results no longer available. Closing, re-reading and saving a project under a new
 * name call it. */
void CloseProjectResults(void);
/* After a project was opened: a converted file counts as changed; a read-only one becomes
 * untitled and modified, so that Save asks for a new name. */
void ProjectOpened(int readOnly);
/* Save As: the open results closed (they are the old name's) and the project saved at
 * path (SaveProject: 0 when saved). Saved into another folder, the project's inputs named
 * without a folder are those beside the new file (ProjectInputPath): the values files'
 * headers are read from there, the WPC data read there when next needed, and a weather or
 * contaminant file missing there is named at once, as at an Open. */
int SaveProjectAs(const char *path);

#endif
