// result-text: the checked text writer of the summary result files (ACH, AGE, CBW, CEX, SRF,
// CSM). Every write and the close are checked: a file that cannot be written whole is closed,
// deleted and reported FATAL with its path, so a short file never passes for a result.
#ifndef NORVEL_RESULT_TEXT_H
#define NORVEL_RESULT_TEXT_H

#include <cstdio>

#include "shell-env.h"

struct ResultText {
  FILE *f;                 // null when closed
  char path[PRJ_PATH];
  const char *label;       // "ACH", "SRF", ...: names the file in reports
};

/* Opens path for writing ("w") as its work file (open_output_file); 0 done, 1 when it cannot
 * be opened (the caller reports). */
int rt_open_path(ResultText *t, const char *label, const char *path);
/* The project's file with extension ext (".ach") in the project's folder; 1 also when the
 * path does not fit. */
int rt_open(ResultText *t, const char *label, const char *ext);
/* printf into the file; a failed write is FATAL "Could not write <label> file <path>" after
 * the work file is closed and removed (path as it was). Nothing when the file is closed. */
void rt_printf(ResultText *t, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
/* Closes the file (checked as a write) and puts it in place of path; remove 1 drops its work
 * file instead, path left as it was. */
void rt_close(ResultText *t, int remove);
/* The close of a file registered with the run's result files as kind (a RunResultKind): an
 * open file is forgotten by the registry and closed (remove 1 deletes it); remove 1 without
 * an open file deletes the project's file with extension ext. */
void rt_close_registered(ResultText *t, int kind, const char *ext, int remove);
/* The project's file with extension ext is an old result the run does not want: it goes
 * when the run's results are kept (output_obsolete). */
void rt_remove_project_file(const char *ext);
/* The project's file name with extension ext; 0 done, 1 when it does not fit. */
int rt_project_path(char *out, int size, const char *ext);

/* Test seam: how a result text file is opened (default open_output_file(path, "w")). */
extern FILE *(*resultTextOpen)(const char *path);

#endif
