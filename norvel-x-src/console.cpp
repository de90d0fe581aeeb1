// console: the line-based questions of the engine's interactive console and the key wait
// of its exit. The raw key polling and the clock are the platform sides.
#include "console.h"

#include <cerrno>
#include <cstdio>

#include "error-trap.h"

int console_wait_key(double seconds) {
  const double start = console_wall_sec();
  const int stops = console_stops();
  while (console_wall_sec() - start < seconds && console_stops() == stops) {
    int key = kbd_poll();
    if (key) return key;
    console_sleep_ms(50);
  }
  return 0;
}

int skip_line(void) {
  if (!console_wait_input()) return 0;   // a stop came first: no answer; the caller's poll sees it
  errno = 0;
  int first = getchar();
  if (first == EOF && errno == EINTR) {
    // A stop signal arrived while waiting: no answer; the caller's next poll sees the stop.
    clearerr(stdin);
    return 0;
  }
  if (first == EOF) errorReport(FATAL, __FILE__, __LINE__, "Error or end of file", "");
  int c = first;
  while (c != '\n' && c != EOF) c = getchar();
  if (c == EOF && ferror(stdin)) errorReport(FATAL, __FILE__, __LINE__, "Error or end of file", "");
  return first;
}

int ask_yes_no(const char *text) {
  for (;;) {
    fprintf(stderr, "%s? (y/n)  ", text ? text : "");
    fflush(stderr);
    int c = skip_line();
    if (c == 'y' || c == 'Y') return 1;
    if (c == 'n' || c == 'N' || c == 0) return 0;   // 0: interrupted, no answer
    fputs(" Valid responses are:  y or Y for yes, n or N for no.\n", stderr);
  }
}
