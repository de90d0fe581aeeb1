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
FILE *open_out_file(const char *path, char *usedPath = nullptr, int usedSize = 0,
                    int (*skip)(const char *path) = nullptr);
/* skip, when given, passes over a name for which it returns non-zero (an input of the run
 * must never be emptied as its log). */

/* The run log's lines are held back until the run's inputs are known: a run log opened at
 * the start would empty an input file that has the log's name before the run could see it.
 * run_log_hold makes xlog a temporary stream for the lines (0; -1 when none can be made, xlog
 * untouched); run_log_place opens the log file at path (open_out_file with skip) and moves
 * the held lines into it, xlog then being the file (0; -1 when it cannot be created: xlog
 * stays the held stream, whose lines go at its close). */
int run_log_hold(const char *path);
int run_log_place(int (*skip)(const char *path));
/* 1 while the lines are held (run_log_hold done, run_log_place not yet done). */
int run_log_held(void);
/* The path run_log_hold was given. */
const char *run_log_wanted(void);

/* Platform side: a temporary stream for reading and writing (binary) that leaves no file
 * behind, or null. */
FILE *open_temp_stream(void);

/* Platform side: opens path for writing with other writers shut out, truncating it only
 * once it is held, so that a file in use by another engine is never emptied. Null when the
 * file cannot be created or another writer holds it. The hold lasts until fclose. */
FILE *open_exclusive_write(const char *path);

/* Opens an output of the run to replace path (mode "w" or "wb"), through the output rule of
 * every program (outputBegin): it is written as its work file "<path>.tmp", made new and
 * exclusively (a link there is replaced, never followed; nothing waits on a FIFO), and takes
 * path's place only at close_output_file with keep 1. Null when path is a FIFO, a device, a
 * socket or a folder (the ERROR "Not a regular file, not written: PATH", the file left as it
 * is) or when the work file cannot be made (errno holds the reason). */
FILE *open_output_file(const char *path, const char *mode);
/* Closes a stream open_output_file gave: keep 1 closes it whole under its work name and adds
 * it to the run's batch (run_output_batch), where it takes path's name with the run's other
 * results (0 done; 1 when a write or the close failed or path is now a special file: the work
 * file is removed and path is as it was), keep 0 removes the work file and leaves path as it
 * was (0). A stream it did not give is closed plainly (1 when that fails). */
int close_output_file(FILE *f, int keep);
/* The work file beside path of an output while it is written ("<path>.tmp"). */
void output_work_path(const char *path, char *out, int size);

/* The run's batch of results (output-batch): every result's close adds its pair to it, the
 * coupled CFD zone its outputs; run_results_close_all commits it or drops it. */
class OutputBatch;
OutputBatch &run_output_batch(void);
/* An earlier run's result at path that this run does not write: added to the run's batch for
 * removal (moved aside and dropped with the earlier set when the results are kept), unless
 * this run puts a new file of that name in place; a run that does not end leaves it as it was. */
void output_obsolete(const char *path);
/* Drops every output still open under its work name (a run that does not end): each work
 * file goes, every file of the outputs' own names stays as it was. */
void outputs_drop_open(void);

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
