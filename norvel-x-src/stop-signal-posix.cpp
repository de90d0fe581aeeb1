// stop-signal-posix: SIGINT, SIGTERM and SIGHUP (the terminal closed) raise the stop request. Without SA_RESTART a read
// waiting at a prompt returns, so a stop is seen there too; SA_RESETHAND gives the second
// signal its default action. While the results are kept the signals wait (blocked).
#include <signal.h>

#include "sim-dialog-state.h"
#include "stop-signal.h"

static void onStop(int) { simQuitFlag.store(1); }

static void stopSignals(sigset_t *set) {
  sigemptyset(set);
  sigaddset(set, SIGINT);
  sigaddset(set, SIGTERM);
  sigaddset(set, SIGHUP);
}

void stop_signal_install(void) {
  struct sigaction sa = {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

void stop_signal_defer(int on) {
  sigset_t set;
  stopSignals(&set);
  pthread_sigmask(on ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}
