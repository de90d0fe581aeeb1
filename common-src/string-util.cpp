// string-util: paths in fixed-size buffers, the file copy, strict text-to-number
// conversions, number formatting into rotating buffers and the keyword lookup.
// Reports go through error-trap; nothing here keeps state but the format rings.
#include "string-util.h"


#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "error-trap.h"

/* ---- paths ---------------------------------------------------------------------- */

void pathFixSepTo(char *text, char sep) {
  if (!text) return;
  for (char *p = text; *p; p++)
    if (isPathSep(*p)) *p = sep;
}

void pathFixSep(char *text) { pathFixSepTo(text, pathSepNative); }

/* Appends piece to out[0..len) while it fits below size; returns 0 when all of it fit. */
static int appendPiece(char *out, int size, int *len, const char *piece) {
  for (; *piece; piece++) {
    if (*len >= size - 1) return 1;
    out[(*len)++] = *piece;
  }
  return 0;
}

int PathMergeSep(char *out, int size, const char *drive, const char *folder, const char *name,
                 const char *extension, char sep) {
  if (!out) return 0;
  int len = 0, over = (size < 1);
  if (!over) {
    if (drive && *drive) over |= appendPiece(out, size, &len, drive);
    if (folder && *folder) {
      over |= appendPiece(out, size, &len, folder);
      if (!isPathSep(folder[strlen(folder) - 1])) {
        const char s[2] = {sep, 0};
        over |= appendPiece(out, size, &len, s);
      }
    }
    if (name && *name) over |= appendPiece(out, size, &len, name);
    if (extension && *extension) {
      if (extension[0] != '.') over |= appendPiece(out, size, &len, ".");
      over |= appendPiece(out, size, &len, extension);
    }
  }
  if (over) {
    // A cut path names some other file: hand back nothing rather than that file.
    if (size >= 1) out[0] = '\0';
    errorMsg(ERROR_SEV, "PathMerge: fullpath overrun");
    return -1;
  }
  out[len] = '\0';
  return len;
}

int PathMerge(char *out, int size, const char *drive, const char *folder, const char *name,
              const char *extension) {
  return PathMergeSep(out, size, drive, folder, name, extension, pathSepNative);
}

/* Copies text[0..n) into out (size bytes); cuts and reports when it does not fit. */
static int storePart(char *out, int size, const char *text, size_t n, const char *overrunMsg) {
  if (!out) return 0;
  if (size < 1) {
    errorMsg(ERROR_SEV, overrunMsg);
    return 1;
  }
  int over = 0;
  if (n > (size_t)(size - 1)) {
    n = (size_t)(size - 1);
    over = 1;
  }
  memcpy(out, text, n);
  out[n] = '\0';
  if (over) errorMsg(ERROR_SEV, overrunMsg);
  return over;
}

int pathsplit(const char *path, char *drive, int dsize, char *folder, int fsize, char *name,
              int nsize, char *extension, int esize) {
  if (!path) path = "";
  int overruns = 0;
  const char *p = path;
  if (path[0] && path[1] == ':') {
    if (drive) {
      if (dsize >= 3) {
        drive[0] = path[0];
        drive[1] = ':';
        drive[2] = '\0';
      } else {
        if (dsize >= 1) drive[0] = '\0';
        errorMsg(ERROR_SEV, "pathsplit: file drive overrun");
        overruns++;
      }
    }
    p += 2;
  } else if (drive && dsize >= 1) {
    drive[0] = '\0';
  }
  // Both separators mark folders, whichever comes first or last.
  const char *lastSep = nullptr;
  for (const char *q = p; *q; q++)
    if (isPathSep(*q)) lastSep = q;
  const char *base = lastSep ? lastSep + 1 : p;
  overruns += storePart(folder, fsize, p, (size_t)(base - p), "pathsplit: file path overrun");
  const char *dot = strrchr(base, '.');
  const char *end = base + strlen(base);
  if (!dot) dot = end;
  overruns += storePart(name, nsize, base, (size_t)(dot - base), "pathsplit: file name overrun");
  overruns += storePart(extension, esize, dot, (size_t)(end - dot),
                        "pathsplit: file extension overrun");
  return overruns;
}

/* ---- files ---------------------------------------------------------------------- */

FILE *fileOpen(const char *path, const char *mode) { return fopen(path, mode); }

/* ---- strict conversions ----------------------------------------------------------- */

/* Integer with base detection; fails on trailing text and outside the 32-bit range
 * (checked through long long so that a 64-bit long does not widen the range). */
/* ---- numbers ------------------------------------------------------------------------ */

/* Project files hold hundreds of thousands of plain numbers ("12", "-3", "293.15",
 * "1e-05"). Those forms are converted here directly; every other text (hexadecimal and
 * octal integers, long digit strings, large exponents, leading white space, "inf", ...)
 * goes to the C library as before, so that every text converts exactly as strtoll and
 * strtod convert it. */

/* Optional sign, then "0" alone or up to 9 decimal digits without a leading zero (no
 * overflow of 32 bits is possible); the whole text. false: not of that form. */
static bool plainDecimalInt(const char *p, int32_t *out) {
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (*p < '1' || *p > '9') {
    if (p[0] == '0' && p[1] == '\0') {
      *out = 0;
      return true;
    }
    return false;
  }
  uint32_t v = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    if (++digits > 9) return false;
    v = v * 10 + (uint32_t)(*p - '0');
  }
  if (*p) return false;
  *out = negative ? -(int32_t)v : (int32_t)v;
  return true;
}

/* Exact powers of ten: every one up to 1e22 is a double without rounding. */
static const double exactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/* Optional sign, digits with at most one decimal point, an optional exponent "e"/"E" with
 * optional sign; the whole text. When the significant digits make an integer m of at most
 * 2^53 and the power of ten p is within 22 of zero, both m and 10^|p| are doubles exactly
 * and the value is one correctly rounded IEEE multiplication or division, m * 10^p or
 * m / 10^-p: the double nearest to the decimal value, which is what a correctly rounding
 * strtod (glibc, mingw-w64's and the UCRT's) returns. Anything else: false. Needs double
 * arithmetic without excess precision (SSE2), hence the FLT_EVAL_METHOD test. */
static bool plainDecimalReal(const char *p, double *out) {
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
  (void)p;
  (void)out;
  return false;
#else
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  uint64_t m = 0;
  int significant = 0, power = 0;
  bool anyDigit = false;
  for (; *p >= '0' && *p <= '9'; p++) {
    anyDigit = true;
    if (m == 0 && *p == '0') continue;   // leading zeros
    if (++significant > 19) return false;
    m = m * 10 + (uint64_t)(*p - '0');
  }
  if (*p == '.') {
    for (p++; *p >= '0' && *p <= '9'; p++) {
      anyDigit = true;
      power--;
      if (m == 0 && *p == '0') continue;
      if (++significant > 19) return false;
      m = m * 10 + (uint64_t)(*p - '0');
    }
  }
  if (!anyDigit) return false;
  if (*p == 'e' || *p == 'E') {
    p++;
    bool negativeExp = *p == '-';
    if (*p == '-' || *p == '+') p++;
    if (*p < '0' || *p > '9') return false;
    int e = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
      if (e > 1000) return false;
      e = e * 10 + (*p - '0');
    }
    power += negativeExp ? -e : e;
  }
  if (*p) return false;
  if (m == 0) {
    *out = negative ? -0.0 : 0.0;
    return true;
  }
  if (m > (uint64_t)1 << 53 || power < -22 || power > 22) return false;
  double v = (double)m;
  v = power < 0 ? v / exactTens[-power] : v * exactTens[power];
  *out = negative ? -v : v;
  return true;
#endif
}

int strToLong(const char *text, int32_t *out) {
  *out = 0;
  if (!text) return 1;
  if (plainDecimalInt(text, out)) return 0;
  char *end;
  errno = 0;
  long long v = strtoll(text, &end, 0);
  if (errno == ERANGE || *end != '\0') return 1;
  if (v < INT32_MIN || v > INT32_MAX) return 1;
  *out = (int32_t)v;
  return 0;
}

int strToShortInt(const char *text, int32_t *out) {
  if (strToLong(text, out)) return 1;
  if (*out < -32768 || *out > 32767) {
    *out = 0;
    return 1;
  }
  return 0;
}

int strToDouble(const char *text, double *out) {
  *out = 0;
  if (!text) return 1;
  if (plainDecimalReal(text, out)) return 0;
  char *end;
  errno = 0;
  double v = strtod(text, &end);
  if (*end != '\0') return 1;
  // "nan" and "inf" parse as numbers in the C library; no quantity of ours takes them,
  // and one of them would spread through every solution it touches.
  if (!std::isfinite(v)) return 1;
  // Overflow is a range error; underflow gives the tiny value on every platform alike.
  if (errno == ERANGE && std::fabs(v) > 1.0) return 1;
  *out = v;
  return 0;
}

#if defined(NORVEL_EDITOR)
int strToShort(const char *text, int16_t *out) {
  int32_t v;
  *out = 0;
  if (strToShortInt(text, &v)) return 1;
  *out = (int16_t)v;
  return 0;
}

int strToFloat(const char *text, float *out) {
  double v;
  *out = 0;
  if (strToDouble(text, &v)) return 1;
  if (std::fabs(v) > FLT_MAX) return 1;
  *out = (float)v;
  return 0;
}
#endif

int strEqual(const char *a, const char *b) { return strcmp(a, b) == 0 ? 1 : 0; }

int findKeyword(const char *word, const char *const *table) {
  int i = 0;
  for (; table[i][0]; i++)
    if (strcmp(word, table[i]) == 0) return i;
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Undefined Element Type: ", word, "");
  return i;
}

/* ---- formatting ------------------------------------------------------------------- */

const char *fmtInt(int32_t value) {
  static char ring[2][12];
  static int next = 0;
  char *s = ring[next];
  next = (next + 1) % 2;
  snprintf(s, sizeof ring[0], "%d", (int)value);
  return s;
}

const char *fmtFloat(float value, int width) {
  static char ring[2][32];
  static int next = 0;
  char *s = ring[next];
  next = (next + 1) % 2;
  char format[16];
  snprintf(format, sizeof format, "%%%dg", width);
  snprintf(s, sizeof ring[0], format, (double)value);   // a wide width is cut, not overrun
  return s;
}
