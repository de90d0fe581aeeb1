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
int strToLong(const char *text, int32_t *out) {
  *out = 0;
  if (!text) return 1;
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
