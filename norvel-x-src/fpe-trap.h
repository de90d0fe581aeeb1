// fpe-trap: the engine's floating-point signal handler.
// Floating-point exceptions stay masked (results become inf or NaN and are checked where
// they are computed); the handler only catches what still raises the signal, such as an
// integer division by zero, and ends the run through a FATAL report.
#ifndef NORVEL_FPE_TRAP_H
#define NORVEL_FPE_TRAP_H

/* Floating-point exception codes, as the platform layers map them. */
enum FpeCode {
  FPE_CODE_INVALID, FPE_CODE_DENORMAL, FPE_CODE_ZERODIVIDE, FPE_CODE_OVERFLOW, FPE_CODE_UNDERFLOW,
  FPE_CODE_INEXACT, FPE_CODE_UNEMULATED, FPE_CODE_SQRTNEG, FPE_CODE_STACKOVERFLOW,
  FPE_CODE_STACKUNDERFLOW, FPE_CODE_EXPLICITGEN, FPE_CODE_OTHER
};
/* "Invalid floating-point operation" ... "Unspecified floating-point error". */
const char *fpe_text(int code);
/* FATAL report with the code's text; does not return. */
void fpe_report(int code);

/* Masks the floating-point exceptions and installs the signal handler. No math-library
 * error hook is installed: it would end a run on Windows alone (log(0), sqrt(-1), exp
 * overflow), while both builds check non-finite results where they are computed. */
void fpe_install(void);

#endif
