// project-writer: saves the open project as a version 3.4 project file, the exact inverse of
// the core's project reader, and the section writers the library files share.
#ifndef NORVEL_PROJECT_WRITER_H
#define NORVEL_PROJECT_WRITER_H

/* Writes the whole project to path (through "PROJECT.TMP" in the user data folder, then
 * copied over path only when complete) and adopts path as the project's file.
 * 0 on success, 1 on failure (project, path and flags as they were). */
int SaveProject(const char *path);

#endif
