// stop-signal: the user's stop from outside the program (Ctrl+C, a terminal's or a service
// manager's terminate) taken as the stop key: it raises the stop request, and the run ends
// through finish(1) at its next safe point, removing its unfinished results.
#ifndef NORVEL_STOP_SIGNAL_H
#define NORVEL_STOP_SIGNAL_H

/* Installs the handlers (POSIX SIGINT, SIGTERM and SIGHUP; the Win32 console's control events)
 * for the rest of the process. Every such signal only raises the stop request, a second one
 * close behind the first too (Ctrl+C pressed twice, or one signal delivered twice by a
 * wrapper that forwards it to the program and to its group): the run still ends as a stop,
 * status 1 and nothing of it kept, never killed halfway through removing what it began. A
 * run that no longer reaches a safe point is ended by the system's own means (SIGQUIT or
 * SIGKILL; on Windows closing the console window). */
void stop_signal_install(void);
/* How many stops were asked: 0 none; 1 once a stop was raised (by a signal or otherwise);
 * one more for each further signal. The console's waits look at it: a wait for an answer ends
 * at the first stop, the closing key wait after a stop at the next one. */
int stop_signal_count(void);

#endif
