// stop-signal: the user's stop from outside the program (Ctrl+C, a terminal's or a service
// manager's terminate) taken as the stop key: it raises the stop request, and the run ends
// through finish(1) at its next safe point, removing its unfinished results.
#ifndef NORVEL_STOP_SIGNAL_H
#define NORVEL_STOP_SIGNAL_H

/* Installs the handlers (POSIX SIGINT, SIGTERM and SIGHUP; the Win32 console's control events).
 * A second signal while the stop is pending ends the process at once, the platform's
 * default, for a run that no longer reaches a safe point. */
void stop_signal_install(void);
/* on 1: a stop from outside waits until stop_signal_defer(0) (the results being kept must
 * take their names all or none); a first one is then the stop request, a second one the
 * platform's default end. */
void stop_signal_defer(int on);

#endif
