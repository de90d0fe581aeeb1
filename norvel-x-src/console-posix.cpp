// console-posix: key polling on a terminal (raw mode only for the moment of the poll, so
// the terminal is never left changed), the wall clock and the process facts.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "console.h"

int console_is_terminal(void) { return isatty(STDIN_FILENO) ? 1 : 0; }

static int (*stopCheck)(void) = nullptr;

void console_stop_check(int (*stops)(void)) {
  // The answers are read a byte at a time, so that nothing waits in the C library's buffer
  // where a poll of the descriptor cannot see it.
  if (stops && !stopCheck) setvbuf(stdin, nullptr, _IONBF, 0);
  stopCheck = stops;
}

int console_stops(void) { return stopCheck ? stopCheck() : 0; }

/* A signal that lands between the question's print and the read would not interrupt the
 * read: the wait polls the descriptor in short slices and asks the stop check between them. */
int console_wait_input(void) {
  if (!stopCheck) return 1;
  for (;;) {
    if (stopCheck()) return 0;
    struct pollfd p;
    p.fd = STDIN_FILENO;
    p.events = POLLIN;
    p.revents = 0;
    if (poll(&p, 1, 100) > 0) return 1;   // data, its end or an error: the read tells which
  }
}

static int readKeyByte(void) {
  struct pollfd p;
  p.fd = STDIN_FILENO;
  p.events = POLLIN;
  p.revents = 0;
  if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return -1;
  unsigned char c;
  if (read(STDIN_FILENO, &c, 1) != 1) return -1;
  return c;
}

int kbd_poll(void) {
  if (!console_is_terminal()) return 0;
  struct termios saved, raw;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return 0;
  raw = saved;
  raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  int key = readKeyByte();
  if (key == 0) {
    int next = readKeyByte();
    key = next < 0 ? 0 : next + 128;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key < 0 ? 0 : key;
}

double console_wall_sec(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

void console_sleep_ms(int ms) {
  struct timespec t;
  t.tv_sec = ms / 1000;
  t.tv_nsec = (long)(ms % 1000) * 1000000L;
  nanosleep(&t, nullptr);
}

void console_program_path(char *out, int size, const char *argv0) {
  if (!out || size < 1) return;
  ssize_t n = readlink("/proc/self/exe", out, (size_t)size - 1);
  if (n > 0) {
    out[n] = '\0';
    return;
  }
  snprintf(out, (size_t)size, "%s", argv0 ? argv0 : "");
}

void console_current_dir(char *out, int size) {
  if (!out || size < 1) return;
  if (!getcwd(out, (size_t)size)) out[0] = '\0';
}
