// cfd-text: the line reader of the CFD model's positional text files (".CFD", ".UCD"): whole
// lines with their numbers, lines too long refused, numbers of a value line separated by
// commas that follow them directly. Every failure is FATAL naming the file, line and record.
#ifndef NORVEL_CFD_TEXT_H
#define NORVEL_CFD_TEXT_H

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "error-trap.h"

enum { CFD_TEXT_LINE_MAX = 1022, CFD_TEXT_LONG_MAX = 4095 };

/* The file read line by line, counting lines, each held whole in buf. */
struct CfdText {
  FILE *f;
  const char *path;
  int line = 0;
  char buf[CFD_TEXT_LONG_MAX + 2];
  const char *record = "";
  const char *kind = "CFD input file";
  CfdText(FILE *file, const char *name) : f(file), path(name) { buf[0] = '\0'; }

  [[noreturn]] void fatal(const char *format, const char *text = "", double value = 0) {
    char what[600];
    snprintf(what, sizeof what, format, text, value);
    errorReportf(FATAL, __FILE__, __LINE__, "%s %s, line %d, record %s: %s", kind, path, line, record, what);
    exit(2);   // an exit routine never returns; this only guards against one that does
  }
  /* The next line without its line end; false at the end of the file. Longer than max: FATAL. */
  bool next(int max = CFD_TEXT_LINE_MAX) {
    int c, n = 0;
    bool any = false;
    while ((c = getc(f)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (c == '\r') continue;
      if (n >= max) {
        line++;
        fatal("the line is longer than %s characters", max == CFD_TEXT_LINE_MAX ? "1022" : "4095");
      }
      buf[n++] = (char)c;
    }
    buf[n] = '\0';
    if (!any) return false;
    line++;
    return true;
  }
  void need(int max = CFD_TEXT_LINE_MAX) {
    if (!next(max)) fatal("the file ends before this record%s");
  }
  void skip(int n) {
    for (int m = 0; m < n; m++) need(CFD_TEXT_LONG_MAX);   // free lines may hold anything
  }
  /* Skips n free lines and reads the value line of record rec. */
  const char *value(const char *rec, int freeLines, int max = CFD_TEXT_LINE_MAX) {
    record = rec;
    skip(freeLines);
    need(max);
    return buf;
  }
};

/* Numbers of one value line: each may be preceded by blanks; a comma follows its number
 * directly when another number follows. */
struct CfdValues {
  CfdText &r;
  const char *p;
  CfdValues(CfdText &reader, const char *text) : r(reader), p(text) {}
  void blanks() {
    while (*p == ' ' || *p == '\t') p++;
  }
  double real() {
    blanks();
    char *end;
    errno = 0;
    double v = strtod(p, &end);
    if (end == p || !std::isfinite(v)) r.fatal("cannot read a number from \"%s\"", p);
    p = end;
    return v;
  }
  int integer() {
    blanks();
    char *end;
    errno = 0;
    long v = strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < -2147483647L || v > 2147483647L)
      r.fatal("cannot read an integer from \"%s\"", p);
    p = end;
    return (int)v;
  }
  void comma() {
    if (*p != ',') r.fatal("a comma must follow the number directly: \"%s\"", p);
    p++;
  }
  bool optionalComma() {
    if (*p != ',') return false;
    p++;
    return true;
  }
  double realThenComma() {
    double v = real();
    comma();
    return v;
  }
  int intThenComma() {
    int v = integer();
    comma();
    return v;
  }
};

#endif
