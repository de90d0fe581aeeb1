// error-trap: severity names, the error count, and the path of a report to the message
// function (or standard error), the log and the exit routine. Boxes live in msg-box.
#include "error-trap.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

int errCount = 0;
ErrMsgHook errMsgHook = nullptr;
FILE **errLogFile = nullptr;
ErrExitHook errExitHook = nullptr;

static const char *const severityNames[4] = {"NOTE", "WARNING", "ERROR", "FATAL"};

enum {
  REPORT_BUFFER = 4096,
  REPORT_TEXT_MAX = 4093,  // leading blank included, newline and NUL after it
  MSG_TEXT_MAX = 4094,
  BASE_NAME_BUFFER = 32,
};

const char *errorSeverityName(int severity) {
  if (severity < 0) severity = 0;
  if (severity > 3) severity = 3;
  return severityNames[severity];
}

FILE *errLogStream() {
  // Any open stream takes the reports: a pipe or a terminal has no position to tell, and
  // asking one for it must not lose the log.
  if (!errLogFile) return nullptr;
  return *errLogFile;
}

char *errorBaseName(const char *path, char *out, size_t size) {
  if (!out || size == 0) return out;
  out[0] = '\0';
  if (!path) return out;
  const char *start = path;
  if (((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':')
    start = path + 2;
  for (const char *p = start; *p; p++)
    if (*p == '/' || *p == '\\') start = p + 1;
  const char *end = strrchr(start, '.');
  if (!end || end == start) end = start + strlen(start);  // ".hidden" keeps its name
  size_t n = (size_t)(end - start);
  if (n > size - 1) n = size - 1;
  memcpy(out, start, n);
  out[n] = '\0';
  return out;
}

static void showReport(const char *name, const char *text) {
  if (errMsgHook) {
    errMsgHook(name, text, &errCount);
  } else {
    fputs(name, stderr);
    fputs(text, stderr);
    fflush(stderr);
  }
}

/* FATAL never returns to the reporter: the exit routine ends the program (the unit
 * tests' routine throws instead). */
static void fatalExit() {
  if (errExitHook)
    errExitHook(2);
  else
    exit(2);
}

int errorReport(int severity, const char *file, int line, ...) {
  if (severity == -1) return errCount;
  if (severity < -1) {
    errCount = 0;
    return 0;
  }
  if (severity > 3) severity = 3;
  if (severity == 2) errCount++;

  char text[REPORT_BUFFER];
  size_t len = 0;
  text[len++] = ' ';
  va_list ap;
  va_start(ap, line);
  for (;;) {
    const char *piece = va_arg(ap, const char *);
    if (!piece || !piece[0]) break;
    size_t room = REPORT_TEXT_MAX - len;
    size_t n = strlen(piece);
    if (n > room) n = room;
    memcpy(text + len, piece, n);
    len += n;
    if (len >= REPORT_TEXT_MAX) break;  // later pieces are dropped
  }
  va_end(ap);
  text[len++] = '\n';
  text[len] = '\0';

  const char *name = severityNames[severity];
  showReport(name, text);

  FILE *log = errLogStream();
  if (log) {
    char base[BASE_NAME_BUFFER];
    errorBaseName(file, base, sizeof base);
    fprintf(log, "%s  (file %s, line %d)\n%s", name, base, line, text);
    fflush(log);
  }

  if (severity == 3) fatalExit();
  return errCount;
}

int errorReportf(int severity, const char *file, int line, const char *format, ...) {
  char text[REPORT_BUFFER];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(text, sizeof text, format ? format : "", ap);
  va_end(ap);
  if (n < 0) text[0] = '\0';
  return errorReport(severity, file, line, text, "");
}

void errorMsg(int severity, const char *text) {
  if (severity < 0) severity = 0;
  if (severity > 3) severity = 3;
  // Not blank-led: only the path routines report this way, about a fault of the caller (a
  // buffer too small for a path it let through); a program checks its own paths first and
  // names the file in words of its own.
  char buf[MSG_TEXT_MAX + 2];
  size_t n = text ? strlen(text) : 0;
  if (n > MSG_TEXT_MAX) n = MSG_TEXT_MAX;
  if (n) memcpy(buf, text, n);
  buf[n++] = '\n';
  buf[n] = '\0';

  const char *name = severityNames[severity];
  showReport(name, buf);

  FILE *log = errLogStream();
  if (log) {
    fprintf(log, "%s: %s", name, buf);
    fflush(log);
  }
  // A FATAL short report leaves like any other FATAL: through the exit routine, so the
  // engine still closes and removes its result files and exits with status 2.
  if (severity == 3) fatalExit();
}
