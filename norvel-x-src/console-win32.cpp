// console-win32: key polling through the console runtime (_kbhit/_getch, whose 0 and
// 0xE0 prefixes announce extended keys), the wall clock and the process facts.
#include <conio.h>
#include <direct.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "console.h"

/* A console, not merely a character device: _isatty also says yes for NUL. */
static int (*stopCheck)(void) = nullptr;

void console_stop_check(int (*stops)(void)) { stopCheck = stops; }

int console_stops(void) { return stopCheck ? stopCheck() : 0; }

/* A console control event runs on a thread of its own and ends a waiting read itself: only a
 * stop already raised is answered here. */
int console_wait_input(void) { return stopCheck && stopCheck() ? 0 : 1; }

int console_is_terminal(void) {
  DWORD mode;
  return _isatty(_fileno(stdin)) && GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ? 1 : 0;
}

int kbd_poll(void) {
  if (!console_is_terminal() || !_kbhit()) return 0;
  int c = _getch();
  if (c == 0 || c == 0xE0) return _getch() + 128;
  return c;
}

double console_wall_sec(void) { return (double)GetTickCount64() / 1000.0; }

void console_sleep_ms(int ms) { Sleep((DWORD)ms); }

void console_program_path(char *out, int size, const char *argv0) {
  if (!out || size < 1) return;
  DWORD n = GetModuleFileNameA(nullptr, out, (DWORD)size);
  if (n > 0 && n < (DWORD)size) return;
  snprintf(out, (size_t)size, "%s", argv0 ? argv0 : "");
}

void console_current_dir(char *out, int size) {
  if (!out || size < 1) return;
  if (!_getcwd(out, size)) out[0] = '\0';
}
