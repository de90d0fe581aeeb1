// fpe-trap-win32: SIGFPE handler (the runtime passes the _FPE_ code as a second argument) and
// the C library's math error hook.
#include <float.h>
#include <math.h>
#include <signal.h>

#include "fpe-trap.h"

static int codeOf(int fpeCode) {
  switch (fpeCode) {
    case _FPE_INVALID: return FPE_CODE_INVALID;
    case _FPE_DENORMAL: return FPE_CODE_DENORMAL;
    case _FPE_ZERODIVIDE: return FPE_CODE_ZERODIVIDE;
    case _FPE_OVERFLOW: return FPE_CODE_OVERFLOW;
    case _FPE_UNDERFLOW: return FPE_CODE_UNDERFLOW;
    case _FPE_INEXACT: return FPE_CODE_INEXACT;
    case _FPE_UNEMULATED: return FPE_CODE_UNEMULATED;
    case _FPE_SQRTNEG: return FPE_CODE_SQRTNEG;
    case _FPE_STACKOVERFLOW: return FPE_CODE_STACKOVERFLOW;
    case _FPE_STACKUNDERFLOW: return FPE_CODE_STACKUNDERFLOW;
    case _FPE_EXPLICITGEN: return FPE_CODE_EXPLICITGEN;
    default: return FPE_CODE_OTHER;
  }
}

static void __cdecl fpe_handler(int sig, int code) { fpe_report(codeOf(code)); }

/* The runtime's kinds (_DOMAIN ... _PLOSS) are the numbers of MathErrKind. */
static_assert(_DOMAIN == MATH_DOMAIN && _SING == MATH_SING && _OVERFLOW == MATH_OVERFLOW &&
                  _UNDERFLOW == MATH_UNDERFLOW && _TLOSS == MATH_TLOSS && _PLOSS == MATH_PLOSS,
              "math error kinds");
static int __cdecl mathErrorHook(struct _exception *e) {
  return math_error_report(e->type, e->name, e->arg1, e->retval);
}

void fpe_install(void) {
  _controlfp(_MCW_EM, _MCW_EM);  // masked: results become inf or NaN, checked where computed
  // The runtime calls SIGFPE handlers with the _FPE_ code as a second argument.
  signal(SIGFPE, reinterpret_cast<void (*)(int)>(reinterpret_cast<void (*)(void)>(fpe_handler)));
  // Both the runtime DLL's math functions and the MinGW library's report through this hook.
  __setusermatherr(mathErrorHook);
}
