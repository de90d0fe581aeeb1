// project-writer-old: Save As Previous Version: the project written as a file of version
// 3.0, 2.4c, 2.1, 2.0 or 1.0, which the upgrade chain reads back, and the feature checks
// that refuse what 1.0, 2.0 and 2.1 cannot hold. 3.0 .. 2.0 are written by the current
// writer's section writers from the version's row of project-writer-versions' table.
#ifndef NORVEL_PROJECT_WRITER_OLD_H
#define NORVEL_PROJECT_WRITER_OLD_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "project-writer-versions.h"   // MapColorToOld

/* The versions, by their number times ten (2.4c: 24). */
enum { PRJ_OLD_10 = 10, PRJ_OLD_20 = 20, PRJ_OLD_21 = 21, PRJ_OLD_24 = 24, PRJ_OLD_30 = 30 };

/* Writes the open project to path as a file of the version: through "PROJECT.TMP" and
 * only when written without an ERROR (an item of a kind the version cannot hold is one:
 * "Invalid element type " and the kind index). 0 on success, 1 on failure (path then as
 * it was). Neither the project's path nor its changed flags change: its own file was not
 * written. Record numbers and list counts are assigned as the current writer does. */
int SaveProjectVersion(int version, const char *path);
int SaveProject30(const char *path);
int SaveProject24(const char *path);
int SaveProject21(const char *path);
int SaveProject20(const char *path);
int SaveProject10(const char *path);

/* Writes the whole file of the version to an open stream (what SaveProjectVersion puts in
 * the temporary file). */
void WriteProjectFileVersion(FILE *f, int version);

/* The feature checks: 0 when the project can be written in the version; 1 after the list
 * of features it cannot hold went to the log and an ERROR was reported. Change nothing.
 * CheckSaveText builds the list's text into buf (0 when nothing is found). */
int CheckSave10(void);
int CheckSave20(void);
int CheckSave21(void);
int CheckSaveText(int version, char *buf, int size);

/* What the open project holds that a file of the version cannot, one line per kind with its
 * count ("  2 duct terminal data (...)\n"); empty when the version holds it all. Kinds the
 * version refuses outright (the feature checks, "Invalid element type ") are not listed. */
std::string VersionLosses(int version);
/* Before a save in the version: when something would be lost, askOkCancel is shown the NOTE
 * "A <version> project file cannot hold:" with the list; its answer (1 OK: go on, 0 Cancel)
 * is the result. 1 when nothing is lost (nothing asked). */
int ConfirmVersionLosses(int version, int (*askOkCancel)(const char *text));

/* The file name offered for a save in the version: "<name>(3.0).prj" beside the project
 * ("(2.4)" for 2.4c); empty when the project has no name yet. */
void ProposedVersionPath(int version, const char *projectPath, char *path, int size, char *title,
                         int titleSize);

#endif
