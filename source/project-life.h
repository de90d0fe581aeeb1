// project-life: the one open project of the editor: its defaults when new, reading a file
// into it (the grid and icons of the file checked as outside input before anything is
// sized or indexed from them), release, reset, and the texts of its title and save
// question. The window side runs the commands and dialogs around these (main window).
// The changed flags are ProjectModified (model changed) and PlacedItemsModified (lists
// changed) of editor-services; the untitled flag is ProjectConverted.
#ifndef NORVEL_PROJECT_LIFE_H
#define NORVEL_PROJECT_LIFE_H
#include <cstddef>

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
/* "NORVELW3 - <name>.prj", or "NORVELW3 - (untitled)" when untitled or without path. */
void ProjectTitleText(char *out, size_t size);
/* "Save changes to current project file: <name> ?" ("(untitled)" without a name). */
void SaveQuestionText(char *out, size_t size);
/* Whether Save must ask for a name (name empty, led by a blank, or untitled). */
int SaveNeedsName(void);
/* After a project was opened: a converted file counts as changed; a read-only one becomes
 * untitled and modified, so that Save asks for a new name. */
void ProjectOpened(int readOnly);
/* The project path of a recent entry: without drive on the working drive, a relative
 * folder counted from the working folder (as the command line). 0 when it fits. */
int RecentEntryPath(const char *entry, const char *workDrive, const char *workFolder, char *path, size_t size);
/* The path under which an input file the run control names (values, WPC) is opened: the
 * name as it stands when such a file exists, else the name in the project's folder. 0 when
 * it fits out (size bytes). */
int ProjectInputPath(const char *name, char *out, size_t size);

#endif
