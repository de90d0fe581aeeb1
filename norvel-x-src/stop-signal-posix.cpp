// stop-signal-posix: SIGINT, SIGTERM and SIGHUP (the terminal closed) raise the stop request,
// each of them, for as long as the process runs; the third ends the process as the signal's
// default does. Without SA_RESTART a read waiting at a prompt returns, so a stop is seen there
// too. The handler stores into lock-free atomics only (and, at the third, restores the default
// and raises), so it may land on any thread at any moment, while the results take their names
// or while the run removes what it began.
#include <signal.h>

#include <atomic>

#include "sim-dialog-state.h"
#include "stop-signal.h"

static std::atomic<int> signalsTaken{0};

static void onStop(int sig) {
  simQuitFlag.store(1);
  if (signalsTaken.fetch_add(1) + 1 < STOP_SIGNALS_TO_END) return;
  // Blocked while its handler runs, the signal raised again lands as this handler returns,
  // with the default action: the process ends as killed by it.
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(sig, &plain, nullptr);
  raise(sig);
}

int stop_signal_count(void) {
  const int n = signalsTaken.load();
  return n > 0 ? n : simQuitFlag.load() ? 1 : 0;
}

/* A signal the process was started with ignored (SIGHUP under nohup, SIGINT in a background
 * job of a shell without job control) was meant to pass it by: it stays ignored. */
static void takeUnlessIgnored(int sig, const struct sigaction *sa) {
  struct sigaction was;
  if (sigaction(sig, nullptr, &was) == 0 && !(was.sa_flags & SA_SIGINFO) && was.sa_handler == SIG_IGN) return;
  sigaction(sig, sa, nullptr);
}

void stop_signal_install(void) {
  struct sigaction sa = {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  takeUnlessIgnored(SIGINT, &sa);
  takeUnlessIgnored(SIGTERM, &sa);
  takeUnlessIgnored(SIGHUP, &sa);
}
