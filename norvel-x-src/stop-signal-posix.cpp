// stop-signal-posix: SIGINT, SIGTERM and SIGHUP (the terminal closed) raise the stop request. Without SA_RESTART a read
// waiting at a prompt returns, so a stop is seen there too; SA_RESETHAND gives the second
// signal its default action. While the results are kept every signal only raises the request
// (on whichever thread it lands), and the second one's default comes back after.
#include <signal.h>

#include "sim-dialog-state.h"
#include "stop-signal.h"

static void onStop(int) { simQuitFlag.store(1); }

int stop_signal_raised(void) { return simQuitFlag.load(); }

static void handleStops(void (*handler)(int), int flags) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

static bool installed = false;

void stop_signal_install(void) {
  installed = true;
  handleStops(onStop, SA_RESETHAND);
}

void stop_signal_defer(int on) {
  if (!installed) return;
  if (on) handleStops(onStop, 0);
  else if (simQuitFlag.load()) handleStops(SIG_DFL, 0);   // a stop is pending: as after the first signal
  else handleStops(onStop, SA_RESETHAND);
}
