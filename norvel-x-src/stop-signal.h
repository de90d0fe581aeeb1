// stop-signal: the user's stop from outside the program (Ctrl+C, a terminal's or a service
// manager's terminate) taken as the stop key: it raises the stop request, and the run ends
// through finish(1) at its next safe point, removing its unfinished results.
#ifndef NORVEL_STOP_SIGNAL_H
#define NORVEL_STOP_SIGNAL_H

/* Installs the handlers (POSIX SIGINT, SIGTERM and SIGHUP; the Win32 console's control events).
 * A second signal while the stop is pending ends the process at once, the platform's
 * default, for a run that no longer reaches a safe point. */
void stop_signal_install(void);
/* 1 once a stop was raised (the console's waits for an answer look at it). */
int stop_signal_raised(void);
/* on 1: while the results take their names (all or none), every stop from outside, a second
 * one too, only raises the stop request, which the run takes after; 0: as installed again (a
 * further signal after a pending stop gets the platform's default end). */
void stop_signal_defer(int on);

#endif
