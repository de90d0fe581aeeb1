// fpe-trap: texts and reports of floating-point faults; the platform sides install the
// handler.
#include "fpe-trap.h"

#include <cmath>
#include <cstdio>

#include "error-trap.h"

const char *fpe_text(int code) {
  static const char *const texts[] = {
      "Invalid floating-point operation", "Floating-point denormalization", "Floating-point divide by zero",
      "Floating-point overflow",          "Floating-point underflow",       "Floating-point loss of precision",
      "Floating-point unemulated",        "Square root of negative value",  "Floating-point stack overflow",
      "Floating-point stack underflow",   "Floating-point explicit gen",    "Unspecified floating-point error"};
  if (code < 0 || code > FPE_CODE_OTHER) code = FPE_CODE_OTHER;
  return texts[code];
}

void fpe_report(int code) { errorReport(FATAL, __FILE__, __LINE__, fpe_text(code), ""); }

int math_error_report(int kind, const char *name, double arg, double result) {
  static const char *const texts[] = {"argument domain error", "argument singularity", "overflow range error", nullptr,
                                      "total loss of significance", "partial loss of significance"};
  if (kind < MATH_DOMAIN || kind > MATH_PLOSS || !texts[kind - 1]) return 0;
  // A NaN argument began earlier: the finite checks where it was computed name it. Wine's
  // runtime calls exp(-inf), whose result is 0, an overflow.
  if (std::isnan(arg) || (kind == MATH_OVERFLOW && std::isfinite(result))) return 0;
  char piece[160];
  snprintf(piece, sizeof piece, ": %s( %g )", name ? name : "?", arg);
  errorReport(kind == MATH_PLOSS ? ERROR_SEV : FATAL, __FILE__, __LINE__, texts[kind - 1], piece, "");
  return 0;
}
