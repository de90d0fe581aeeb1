// project-path: where the open project lives and what it starts with: the input files the
// run control names found beside it, its title and save question texts, emptying its names,
// a recent entry's path, and the run control of a new project. The names themselves are
// editor-services' (ProjectPath, ProjectDrive, ProjectFolder, ProjectName); opening,
// closing and saving the project are project-life's.
#ifndef NORVEL_PROJECT_PATH_H
#define NORVEL_PROJECT_PATH_H
#include <cstddef>
#include <string>

struct RunControl;

/* The path under which an input file the run control names (weather, contaminant, values,
 * WPC) is opened: a name without a drive or a leading separator is found in the project's
 * folder, where the engine the editor starts reads it too (ProjectFolderPath); a full path,
 * and any name of a project that has no folder yet, as it stands. 0 when it fits out (size
 * bytes). */
int ProjectInputPath(const char *name, char *out, size_t size);
/* The same path as a message shows it: the full path the name stands for, its "." and ".."
 * parts resolved as Windows resolves them (the project folder's "C\..\x\tf.cvf" shown as
 * "...\x\tf.cvf"); the name as it stands when the path does not fit. */
std::string ProjectInputShownPath(const char *name);
/* The "." and ".." parts of path resolved within its text: a drive "C:" and the separators
 * that lead are its root, which ".." never climbs above; a relative path keeps the ".." that
 * climb above its start. The separators as written. */
std::string ResolvedPathText(const std::string &path);
/* The project's folder (drive and folder, with its trailing separator), the folder its
 * inputs are found in and its runs start in: "" for a project that has no file yet. */
std::string ProjectFolderPath(void);
/* "NORVELW3 - <name>.prj", or "NORVELW3 - (untitled)" when untitled or without path. */
void ProjectTitleText(char *out, size_t size);
/* "Save changes to current project file: <name> ?" ("(untitled)" without a name). */
void SaveQuestionText(char *out, size_t size);
/* Whether Save must ask for a name (name empty, led by a blank, or untitled). */
int SaveNeedsName(void);
/* The project has no file: drive, folder, name, path and description emptied. */
void ClearProjectNames(void);
/* The project path of a recent entry: without drive on the working drive, a relative
 * folder counted from the working folder (as the command line). 0 when it fits. */
int RecentEntryPath(const char *entry, const char *workDrive, const char *workFolder, char *path, size_t size);
/* Every run control default of a new project, for a sketch of rows by cols (its origin at
 * column 1 and row rows-2): every field not set here is 0, the file names "null". */
void RunControlDefaults(RunControl &rc, int rows, int cols);

#endif
