// fpe-trap-posix: SIGFPE handler with the fault code from siginfo. The C library has no math
// error hook (log(0), sqrt(-1) return -inf and NaN, left to the finite checks).
#include <fenv.h>
#include <signal.h>

#include <cstring>

#include "fpe-trap.h"

static int codeOf(int siCode) {
  switch (siCode) {
    case FPE_INTDIV:
    case FPE_FLTDIV: return FPE_CODE_ZERODIVIDE;
    case FPE_INTOVF:
    case FPE_FLTOVF: return FPE_CODE_OVERFLOW;
    case FPE_FLTUND: return FPE_CODE_UNDERFLOW;
    case FPE_FLTRES: return FPE_CODE_INEXACT;
    case FPE_FLTINV: return FPE_CODE_INVALID;
    default: return FPE_CODE_OTHER;
  }
}

static void fpe_handler(int sig, siginfo_t *info, void *context) {
  // The report ends the process (finish), so the faulting instruction never runs again.
  fpe_report(info ? codeOf(info->si_code) : FPE_CODE_OTHER);
}

void fpe_install(void) {
  fedisableexcept(FE_ALL_EXCEPT);  // masked: results become inf or NaN, checked where computed
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = fpe_handler;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGFPE, &sa, nullptr);
}
