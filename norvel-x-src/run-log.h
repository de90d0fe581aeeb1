// run-log: naming and opening of the engine's run log and of its other output files, and the
// log writer the run's pieces share. Owns the fallback to numbered names while another engine
// holds a file; the log's contents (header, reports) belong to engine-shell and error-trap.
#ifndef NORVEL_RUN_LOG_H
#define NORVEL_RUN_LOG_H

#include <cstdio>

enum { RUN_LOG_PATH = 260 };

/* drive + folder + name + ".xlog" into out (size bytes). Returns the length, or -1 when
 * the path does not fit (out is then empty). */
int xlog_path(const char *drive, const char *folder, const char *name, char *out, int size);

/* Opens path for writing as text, other writers shut out (readers allowed). While the file
 * is held by another writer, tries name-1 .. name-20 (same folder and extension) in turn.
 * Returns the first stream opened, or null; the name actually used goes to usedPath
 * (usedSize bytes) when that is not null. */
FILE *open_out_file(const char *path, char *usedPath = nullptr, int usedSize = 0);

/* Platform side: opens path for writing with other writers shut out, truncating it only
 * once it is held, so that a file in use by another engine is never emptied. Null when the
 * file cannot be created or another writer holds it. The hold lasts until fclose. */
FILE *open_exclusive_write(const char *path);

/* printf to the run log; nothing while the log is closed. Shared by the run driver's
 * pieces so that their listings interleave in the order written. */
void xlog_printf(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
/* Pushes the run log to disk (a no-op while it is closed): before anything writes to the
 * stream directly, and at points a crash must not lose. */
void xlog_flush(void);

#endif
