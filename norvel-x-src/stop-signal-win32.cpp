// stop-signal-win32: Ctrl+C, Ctrl+Break and the console window's close raise the stop
// request, each of them, for as long as the process runs (the handler runs on a thread of its
// own; it stores into atomics only).
#include <windows.h>

#include <atomic>

#include "sim-dialog-state.h"
#include "stop-signal.h"

static std::atomic<int> eventsTaken{0};

static BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      simQuitFlag.store(1);
      eventsTaken.fetch_add(1);
      if (event == CTRL_CLOSE_EVENT) Sleep(4000);   // the system ends the process after the handler
      return TRUE;
    default: return FALSE;
  }
}

int stop_signal_count(void) {
  const int n = eventsTaken.load();
  return n > 0 ? n : simQuitFlag.load() ? 1 : 0;
}

void stop_signal_install(void) { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }
