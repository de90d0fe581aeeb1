// stop-signal-win32: Ctrl+C, Ctrl+Break and the console window's close raise the stop
// request, each of them, for as long as the process runs; the third Ctrl+C or Ctrl+Break is
// left to the system's own handler, which ends the process (STATUS_CONTROL_C_EXIT). The
// handler runs on a thread of its own; it stores into atomics only.
// A process started with Ctrl+C ignored (SetConsoleCtrlHandler(NULL, TRUE) before it, or a
// new process group, both inherited) keeps ignoring it: the system then passes no Ctrl+C to
// the handlers, and installing one does not change that. Windows has no hang-up inherited as
// ignored: a run without a console (started detached) gets no events at all, and logging off
// is sent to services only.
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
      if (eventsTaken.fetch_add(1) + 1 >= STOP_SIGNALS_TO_END && event != CTRL_CLOSE_EVENT) return FALSE;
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
