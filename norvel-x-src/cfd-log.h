// cfd-log: the CFD run log ".bal". Every progress line of the CFD model goes through
// cfd_print, to standard output and to the open log, both flushed at once so that a run
// that ends on a FATAL still shows how far it came. The model's notes for its caller's run
// log go through cfd_note.
#ifndef NORVEL_CFD_LOG_H
#define NORVEL_CFD_LOG_H

#include <cstdio>

/* Creates (replaces) the log at path (its staged name while the outputs are staged,
 * cfd-outfile); 1 when open. An open log is closed first. */
int cfd_log_open(const char *path);
/* Closes the log, checked (cfd_out_close: a failed close is FATAL and removes it); drop 1
 * closes it unchecked and removes it (a run that did not end). */
void cfd_log_close(int drop = 0);
/* The open log, or null. */
FILE *cfd_log_file(void);
/* Writes the formatted text to standard output and to the open log, and flushes both. */
void cfd_print(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
/* Writes the formatted text to the log the caller keeps for its reports (the engine's or
 * cfd-run's run log, through the core's error trap), when one is open; flushed by
 * cfd_note_flush. */
void cfd_note(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void cfd_note_flush(void);

#endif
