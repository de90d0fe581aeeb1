// prj-read-util: the helpers every section reader of both builds shares: the error reports
// that name the file position, the count, number and reference checks, the name, line and
// keyword reads, the end line of a list section, pieces from the project's pools.
#include "prj-read-util.h"

#include <cstdio>
#include <cstring>

#include "prj-read.h"

int32_t prjCountLimit = 0;

int prjErrors(void) { return errorReport(-1, __FILE__, __LINE__, ""); }

const char *prjWhere(void) {
  static char text[600];
  text[0] = '\0';
  if (nxtIsOpen()) snprintf(text, sizeof text, " (line %d of %s)", nxtLineNo(), nxtPath());
  return text;
}

void prjError(const char *text, int32_t number) {
  errorReport(ERROR_SEV, __FILE__, __LINE__, text, fmtInt(number), prjWhere(), "");
}

void prjErrorText(const char *text, const char *word) {
  errorReport(ERROR_SEV, __FILE__, __LINE__, text, word, prjWhere(), "");
}

void prjErrorAtLine(const char *text, int32_t number, int line) {
  prjNoteErrorLine(line);
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s%d (line %d of %s)", text, (int)number, line, nxtPath());
}

int prjCountOk(int32_t n, const char *what) {
  if (n >= 0 && n <= prjCountLimit) return 1;
  char text[80];
  snprintf(text, sizeof text, "Invalid %s count: ", what);
  prjError(text, n);
  return 0;
}

void copyText(char *out, const char *in, size_t size) {
  if (!size) return;
  size_t n = strlen(in);
  if (n >= size) n = size - 1;
  memcpy(out, in, n);
  out[n] = '\0';
}

int rdName(char *out, int size, int mode, const char *what) {
  char buf[RD_BUFLEN];
  out[0] = '\0';
  buf[0] = '\0';
  if (!nxtItem(buf, mode, sizeof buf)) {
    // A last token cut by the end of the file is still in buf; anything else is gone.
    if (!nxtIsOpen() || !buf[0]) {
      prjErrorText("Unexpected end of data reading ", what);
      return 0;
    }
  }
  if ((int)strlen(buf) >= size) {
    char text[96];
    snprintf(text, sizeof text, "%s longer than %d characters: ", what, size - 1);
    prjErrorText(text, buf);
    copyText(out, buf, size);
    return 0;
  }
  copyText(out, buf, size);
  return 1;
}

int rdLine(char *out, int size, const char *what) {
  char buf[RD_BUFLEN];
  buf[0] = '\0';
  out[0] = '\0';
  if (!nxtItem(buf, RD_LINE, sizeof buf)) {
    prjErrorText("Unexpected end of data reading ", what);
    return 0;
  }
  copyText(out, buf, size);
  return 1;
}

void rdRest(char *out, int size) {
  char buf[RD_BUFLEN];
  buf[0] = '\0';
  nxtItem(buf, RD_REST, sizeof buf);
  copyText(out, buf, size);
}

int rdKeyword(const char *const *table, int mode) {
  char buf[RD_BUFLEN];
  buf[0] = '\0';
  if (!nxtItem(buf, mode, sizeof buf) && (!nxtIsOpen() || !buf[0])) buf[0] = '\0';
  return findKeyword(buf, table);
}

/* A refused count leaves its records unread: the section's end test must not take the
 * first of them for a missing end line. */
static int countRefused;

int32_t rdCount(const char *what) {
  int32_t n = readInt(RD_LINE_START);
  if (prjCountOk(n, what)) return n;
  countRefused = 1;
  return 0;
}

void rdNumber(int32_t nr, int32_t position, const char *text) {
  if (nr != position) prjError(text, position);
}

int rdEndTest(const char *logName, int errorsBefore) {
  if (countRefused || prjErrors() > errorsBefore) {
    // The section stopped at a record (or its count) whose fault is reported already; what
    // follows is no end line, and saying so would name a fault that is not there.
    countRefused = 0;
    skipSection();
    return 1;
  }
  if (readShort(RD_LINE_START) == -999) {
    FILE *log = errLogStream();
    if (log) {
      fprintf(log, "%s section read successfully.\n", logName);
      fflush(log);
    }
    return 0;
  }
  errorReportf(ERROR_SEV, __FILE__, __LINE__,
               "PRJ read error in %s section; enable the echo feature then see Log file for "
               "where error occurred",
               logName);
  return 1;
}

int refOk(int32_t nr, int lo, int32_t count, const char *text, int32_t position) {
  if (nr >= lo && nr <= count) return 1;
  prjError(text, position);
  return 0;
}

void *prjAlloc(BlockPool **pool, size_t n, const char *tag) {
  if (!n) return nullptr;
  BlockHeader *b = *pool;
  while (b->newer) b = b->newer;
  if (n > b->size - sizeof(BlockHeader)) {
    prjErrorText("Data too large for one record: ", tag);
    return nullptr;
  }
  return blk_alc(pool, n, tag);
}

void rdCdvf(int16_t *cdvf, char *name) {
  *cdvf = readShort(RD_NEXT);
  name[0] = '\0';
  if (*cdvf == 1 || *cdvf == 2) rdName(name, NAMELEN, RD_NEXT, "C/DVF name");
}

void rdResetCounts(void) { countRefused = 0; }

void rdTilvarExtraLine(void) {
  if (PRJ_ENGINE && prjTilvarFile) nxtLine(nullptr, 0);
}
