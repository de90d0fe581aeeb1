// stop-signal-win32: Ctrl+C, Ctrl+Break and the console window's close raise the stop
// request; with the request already pending the event goes to the default handler, which
// ends the process.
#include <windows.h>

#include "sim-dialog-state.h"
#include "stop-signal.h"

static BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      if (simQuitFlag.load()) return FALSE;
      simQuitFlag.store(1);
      if (event == CTRL_CLOSE_EVENT) Sleep(4000);   // the system ends the process after the handler
      return TRUE;
    default: return FALSE;
  }
}

void stop_signal_install(void) { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }
