// console: the engine's text console and the process facts its log header needs: key
// polling, the terminal test, wall-clock waiting, the program's own path and the current
// folder (platform sides console-posix.cpp and console-win32.cpp), plus the line-based
// questions on standard input (console.cpp).
#ifndef NORVEL_CONSOLE_H
#define NORVEL_CONSOLE_H

/* 0 when no key is waiting, else the key code; a 0 prefix byte makes it read the next code
 * and return it plus 128. Always 0 when standard input is not a terminal. */
int kbd_poll(void);
/* 1 when standard input is an interactive terminal (a key can be waited for). */
int console_is_terminal(void);
/* Wall-clock seconds from an arbitrary origin; unlike the process clock it runs on while
 * the program sleeps. */
double console_wall_sec(void);
void console_sleep_ms(int ms);
/* Waits until a key is pressed, seconds have passed or one more stop was asked (the stop
 * check below counts them: Ctrl+C at the closing wait after a stop closes as a key does);
 * returns the key or 0. */
int console_wait_key(double seconds);
/* The running program's own path (size bytes); argv0 when the system cannot tell. */
void console_program_path(char *out, int size, const char *argv0);
/* The current folder, or "" when it cannot be read. */
void console_current_dir(char *out, int size);

/* The stop request's count (0: none asked), installed by whoever raises it (the stop
 * signals): a wait for an answer on standard input looks at it while it waits, so that a stop
 * arriving just before the read began is not lost to it. Null (the start) waits as a plain
 * read does. Installed before anything reads standard input (on POSIX it makes standard input
 * unbuffered). */
void console_stop_check(int (*stops)(void));
/* The installed count, 0 without one. */
int console_stops(void);
/* 1 once standard input has something to read (or its end), 0 when the installed stop check
 * answers yes first (platform sides). */
int console_wait_input(void);
/* Reads standard input to the end of the line and returns its first character; 0 when a stop
 * came first (no answer); end of input or a read error is FATAL "Error or end of file". */
int skip_line(void);
/* Writes text and "? (y/n)  " to standard error and reads an answer line: 1 for y/Y,
 * 0 for n/N, else explains and asks again. End of input is FATAL. */
int ask_yes_no(const char *text);

#endif
