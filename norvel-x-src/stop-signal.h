// stop-signal: the user's stop from outside the program (Ctrl+C, a terminal's or a service
// manager's terminate) taken as the stop key: it raises the stop request, and the run ends
// through finish(1) at its next safe point, removing its unfinished results.
#ifndef NORVEL_STOP_SIGNAL_H
#define NORVEL_STOP_SIGNAL_H

/* Installs the handlers (POSIX SIGINT, SIGTERM and SIGHUP; the Win32 console's control events)
 * for the rest of the process. A signal the process was started with ignored stays ignored
 * and is not counted (SIGHUP under nohup, SIGINT in a background job). Every other such signal
 * raises the stop request, a second one close behind the first too (Ctrl+C pressed twice, or
 * one signal delivered twice by a wrapper that forwards it to the program and to its group):
 * the run still ends as a stop, status 1 and nothing of it kept, never killed halfway through
 * removing what it began. The third ends the process at once as that signal's default does
 * (on Windows the system's own Ctrl+C end): a run that no longer reaches a point where it
 * looks at the request (a solve that does not return, a write to a disk that does not answer)
 * can still be ended from its terminal (a commit cut short so is put right by the next run,
 * as after any kill). */
enum { STOP_SIGNALS_TO_END = 3 };
void stop_signal_install(void);
/* How many stops were asked: 0 none; 1 once a stop was raised (by a signal or otherwise);
 * one more for each further signal. The console's waits look at it: a wait for an answer ends
 * at the first stop, the closing key wait after a stop at the next one. */
int stop_signal_count(void);

#endif
