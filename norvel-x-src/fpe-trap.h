// fpe-trap: the engine's floating-point signal handler and math-library error hook.
// Floating-point exceptions stay masked (results become inf or NaN and are checked where
// they are computed); the handler only catches what still raises the signal, such as an
// integer division by zero, and ends the run through a FATAL report. Where the C library
// has a math error hook (Windows: log, sqrt, exp, acos ... of an argument outside their
// domain, a pole or an overflowing result), its reports end the run too; the POSIX C
// library has none, so there such results are left to the finite checks.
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

/* Kinds of math-library errors, as the C library's hook numbers them. */
enum MathErrKind { MATH_DOMAIN = 1, MATH_SING, MATH_OVERFLOW, MATH_UNDERFLOW, MATH_TLOSS, MATH_PLOSS };
/* The report of a math-library error of the function name at its first argument arg:
 * "argument domain error: log( -1 )" and the like, FATAL for a domain error, a pole, an
 * overflow or a total loss of significance, ERROR for a partial loss; an underflow or an
 * unknown kind is not reported, nor an error at a NaN argument (the NaN came from elsewhere and
 * is left to the finite checks), nor an overflow whose result (the library's value) is finite.
 * Returns 0 when it returns (the library's result stands). */
int math_error_report(int kind, const char *name, double arg, double result);

/* Masks the floating-point exceptions, installs the signal handler and, where the platform
 * has one, the math-library error hook (math_error_report). */
void fpe_install(void);

#endif
