// stop-signal-posix: SIGINT, SIGTERM and SIGHUP (the terminal closed) raise the stop request,
// each of them, for as long as the process runs. Without SA_RESTART a read waiting at a prompt
// returns, so a stop is seen there too. The handler stores into lock-free atomics only, so it
// may land on any thread at any moment, while the results take their names or while the run
// removes what it began.
#include <signal.h>

#include <atomic>

#include "sim-dialog-state.h"
#include "stop-signal.h"

static std::atomic<int> signalsTaken{0};

static void onStop(int) {
  simQuitFlag.store(1);
  signalsTaken.fetch_add(1);
}

int stop_signal_count(void) {
  const int n = signalsTaken.load();
  return n > 0 ? n : simQuitFlag.load() ? 1 : 0;
}

void stop_signal_install(void) {
  struct sigaction sa = {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}
