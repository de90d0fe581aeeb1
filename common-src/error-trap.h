// error-trap: the one error module of both programs. Owns the severity names, the
// process-wide error count and the three hooks (message, log, exit). It does not own
// message boxes themselves: those sit behind the msg-box platform layer.
#ifndef NORVEL_ERROR_TRAP_H
#define NORVEL_ERROR_TRAP_H

#include <cstdio>

enum ErrorSeverity { NOTE = 0, WARNING = 1, ERROR_SEV = 2, FATAL = 3 };

/* Message function: (severity name, blank-led text ending in a newline, pointer to errCount).
 * The count pointer lets a message box reset the count after "Terminate program" is declined. */
typedef void (*ErrMsgHook)(const char *severityName, const char *text, int *count);
/* Exit routine for FATAL reports; the programs' routines never return. */
typedef void (*ErrExitHook)(int status);

extern int errCount;            // ERROR reports since the last reset
extern ErrMsgHook errMsgHook;   // null: reports go to standard error
extern FILE **errLogFile;       // the program's log variable (followed when reopened); null: no log
extern ErrExitHook errExitHook; // null: FATAL ends the process with status 2

/* Report a problem: pieces are C strings ended by the first empty string "".
 * Severity -1 returns the error count, -2 resets it; 2 (ERROR) is counted;
 * 3 (FATAL, and anything above) calls errExitHook(2), or exits with status 2 when none is set.
 * Only the base name of file (no folder, no extension) reaches the log. */
int errorReport(int severity, const char *file, int line, ...);
/* printf-style text (cut at 4095 characters) reported as the single piece of errorReport. */
int errorReportf(int severity, const char *file, int line, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;
/* Short report without source position and without counting. FATAL takes the same exit
 * as errorReport (exit hook with status 2, else exit status 2). */
void errorMsg(int severity, const char *text);

/* Severity names "NOTE", "WARNING", "ERROR", "FATAL" (index clamped to 0..3). */
const char *errorSeverityName(int severity);

/* The log stream when there is one (hook set, FILE open), else null; a pipe or a terminal
 * takes reports as a file does. */
FILE *errLogStream();

/* Base name of a source path: no drive, no folder ('/' or '\\'), no extension, at most
 * size - 1 characters. Returns out. */
char *errorBaseName(const char *path, char *out, size_t size);

#endif
