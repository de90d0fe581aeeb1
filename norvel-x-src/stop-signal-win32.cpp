// stop-signal-win32: Ctrl+C, Ctrl+Break and the console window's close raise the stop
// request; with the request already pending the event goes to the default handler, which
// ends the process (not while the results are kept: the handler then holds it).
#include <windows.h>

#include <atomic>

#include "sim-dialog-state.h"
#include "stop-signal.h"

/* While the results are kept a second event waits too (it is taken as the first one). */
static std::atomic<int> deferred{0};

static BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      if (simQuitFlag.load() && !deferred.load()) return FALSE;
      simQuitFlag.store(1);
      if (event == CTRL_CLOSE_EVENT) Sleep(4000);   // the system ends the process after the handler
      return TRUE;
    default: return FALSE;
  }
}

int stop_signal_raised(void) { return simQuitFlag.load(); }

void stop_signal_install(void) { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

void stop_signal_defer(int on) { deferred.store(on ? 1 : 0); }
