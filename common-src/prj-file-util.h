// prj-file-util: file-level helpers of the project reader: the pre-read scan of a project
// file, the test whether two paths name one file, and the copy through a temporary file
// that the backups use. The identity test has a POSIX and a Win32 side.
#ifndef NORVEL_PRJ_FILE_UTIL_H
#define NORVEL_PRJ_FILE_UTIL_H

#include <cstdint>
#include <cstdio>

/* Longest line (line end excluded) a project file may hold: the token stream's buffer. */
enum { PRJ_MAX_LINE = 4095 };

/* Scans the file once: its size in bytes into *bytes, and the first line longer than
 * PRJ_MAX_LINE characters, which is a counted ERROR naming the line. Returns 0 when the
 * file can be read, 1 otherwise (a file that cannot be opened returns 1 silently: the
 * stream reports it). */
int prjScanFile(const char *path, int64_t *bytes);

/* 1 when both paths name one existing file (same device and file number; on Windows the
 * volume serial and file index), 0 otherwise (also when either does not exist or is null). */
int sameFile(const char *a, const char *b);

/* Creates path as a new empty file, only when nothing of that name exists (exclusive
 * creation: an existing file is never opened, truncated or followed). 0 when created. */
int fileCreateNew(const char *path);

/* Replaces target by source (both existing paths on one volume). 0 on success; on failure
 * errno holds the system's reason. */
int fileReplace(const char *source, const char *target);

/* 1 when path names something that exists and is not a regular file (a device, a FIFO, a
 * folder, a socket; a link is followed), 0 otherwise (also when nothing of that name
 * exists). An output of the editor or of a tool is written only over a regular file:
 * such a name is refused before anything is created, renamed or removed. */
int existsNotRegular(const char *path);

/* The refusal of an output path that existsNotRegular: an ERROR "Not a regular file, not
 * written: " with the path, and 1; 0 (nothing reported) for a path that may be written. */
int refuseNotRegularOutput(const char *path);

#endif
