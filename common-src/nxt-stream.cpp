// nxt-stream: the one token input stream (_UNXT): character layer (binary read, carriage
// returns dropped, one pushed-back character, line count, echo), tokens and lines, the
// typed readers, and the saving/restoring of a file's read state (NxtFile).
#include "nxt-stream.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "error-trap.h"
#include "string-util.h"
#include "time-convert.h"

int nxtEcho = 0;
FILE **nxtEchoLog = nullptr;

// The current file. Everything a later read depends on is here, so that NxtFile can
// carry it away and bring it back whole.
static NxtFile unxt = {nullptr, 1, 0, 0, nullptr, 0, 0, {0}};
// The NxtFile whose state is current (null after nxtOpen): a close while it is attached
// is written back to it at once, so its FILE can never be closed a second time.
static NxtFile *attachedTo = nullptr;
// Set when the current file is closed (by "*" or nxtClose) until the next open, attach or
// detach: the detach that follows then records the file as closed.
static int closedWhileCurrent = 0;

/* ---- character layer ---------------------------------------------------------------- */

static inline bool echoing() { return nxtEcho && nxtEchoLog && *nxtEchoLog; }

static void echoChar(int c) {
  if (echoing()) fputc(c, *nxtEchoLog);
}

/* The next block of the file into the read buffer; its first byte, or EOF. */
static int refill() {
  if (!unxt.file || !unxt.block) return EOF;
  size_t n = fread(unxt.block, 1, NXT_BLOCK, unxt.file);
  unxt.blockPos = 0;
  unxt.blockLen = (int)n;
  if (n == 0) return EOF;
  unxt.blockPos = 1;
  return unxt.block[0];
}

static inline int nextByte() {
  if (unxt.blockPos < unxt.blockLen) return unxt.block[unxt.blockPos++];
  return refill();
}

/* Next character, or EOF. A character fresh from the file is echoed once; a pushed-back
 * one was echoed when it was first read. */
static int getChar() {
  if (unxt.hasBack) {
    unxt.hasBack = 0;
    if (unxt.back == '\n') unxt.line++;
    return unxt.back;
  }
  if (!unxt.file) return EOF;
  int c;
  do c = nextByte();
  while (c == '\r');
  if (c == EOF) return EOF;
  echoChar(c);
  if (c == '\n') unxt.line++;
  return c;
}

/* The read buffer goes with the file: dropped when the file is closed or repositioned. */
static void dropBlock(NxtFile *f) {
  free(f->block);
  f->block = nullptr;
  f->blockPos = f->blockLen = 0;
}
static void emptyBlock() { unxt.blockPos = unxt.blockLen = 0; }

static void pushBack(int c) {
  if (c == EOF) return;
  unxt.hasBack = 1;
  unxt.back = c;
  if (c == '\n') unxt.line--;
}

/* " (line N of path)": the position that every report on bad input carries. */
static const char *where() {
  static char text[600];
  snprintf(text, sizeof text, " (line %ld of %s)", unxt.line, unxt.path);
  return text;
}

static void overflow(const char *text) {
  static char message[4096];   // one piece: an empty text must not end the piece list
  snprintf(message, sizeof message, "Buffer overflow: %s%s", text, where());
  errorReport(FATAL, __FILE__, __LINE__, message, "");
}

/* ---- open, close, position ------------------------------------------------------------ */

int nxtOpen(const char *path, const char *srcFile, int srcLine) {
  if (unxt.file) {
    errorReport(FATAL, srcFile, srcLine, "_UNXT already open", "");
    return 1;
  }
  // Binary, with carriage returns dropped above: positions are byte offsets everywhere.
  FILE *f = fopen(path, "rb");
  if (!f) {
    errorReport(ERROR_SEV, srcFile, srcLine, "Could not open file ", path, "");
    return 1;
  }
  unsigned char *block = static_cast<unsigned char *>(malloc(NXT_BLOCK));
  if (!block) {
    fclose(f);
    errorReport(FATAL, srcFile, srcLine, "Failed allocation for the read buffer of ", path, "");
    return 1;
  }
  setvbuf(f, nullptr, _IONBF, 0);   // the stream's own block is the only buffer
  unxt.file = f;
  unxt.block = block;
  unxt.blockPos = unxt.blockLen = 0;
  unxt.line = 1;
  unxt.hasBack = 0;
  attachedTo = nullptr;
  closedWhileCurrent = 0;
  snprintf(unxt.path, sizeof unxt.path, "%s", path);
  return 0;
}

void nxtClose(void) {
  if (!unxt.file) return;
  FILE *f = unxt.file;
  unxt.file = nullptr;
  unxt.hasBack = 0;
  dropBlock(&unxt);
  if (attachedTo) {
    attachedTo->file = nullptr;
    attachedTo->block = nullptr;   // the same buffer, freed just now
  }
  closedWhileCurrent = 1;
  if (fclose(f) != 0) errorReport(FATAL, __FILE__, __LINE__, "Problem while closing _UNXT", "");
}

int nxtIsOpen(void) { return unxt.file != nullptr; }

void nxtRewind(void) {
  if (!unxt.file) return;
  rewind(unxt.file);
  emptyBlock();
  unxt.hasBack = 0;
  unxt.line = 1;
}

#if defined(NORVEL_EDITOR)
long nxtTell(void) {
  if (!unxt.file) return -1;
  long pos = ftell(unxt.file);
  if (pos < 0) return -1;
  pos -= unxt.blockLen - unxt.blockPos;   // read ahead into the block, not yet handed out
  return unxt.hasBack ? pos - 1 : pos;
}

int nxtSeek(long offset, int origin) {
  if (!unxt.file) return 1;
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return 1;
  long target = offset;
  if (origin == SEEK_CUR) {
    long here = nxtTell();
    if (here < 0) return 1;
    target = here + offset;
  } else if (origin == SEEK_END) {
    // The file's end, leaving the FILE where it was (the block still matches it).
    long filePos = ftell(unxt.file);
    if (filePos < 0 || fseek(unxt.file, 0, SEEK_END) != 0) return 1;
    long end = ftell(unxt.file);
    if (fseek(unxt.file, filePos, SEEK_SET) != 0 || end < 0) return 1;
    target = end + offset;
  }
  if (target < 0) return 1;
  emptyBlock();   // the FILE is repositioned below: what the block holds is stale
  // Count the line ends before the target, so that reports after a seek still name the
  // right line (the editor seeks rarely, and only in files it reads whole anyway).
  rewind(unxt.file);
  long line = 1, pos = 0;
  char chunk[8192];
  while (pos < target) {
    size_t want = (size_t)((target - pos) < (long)sizeof chunk ? (target - pos) : (long)sizeof chunk);
    size_t n = fread(chunk, 1, want, unxt.file);
    if (n == 0) break;
    for (size_t i = 0; i < n; i++)
      if (chunk[i] == '\n') line++;
    pos += (long)n;
  }
  if (fseek(unxt.file, target, SEEK_SET) != 0) return 1;
  unxt.hasBack = 0;
  unxt.line = line;
  return 0;
}
#endif

const char *nxtPath(void) { return unxt.file ? unxt.path : ""; }
int nxtLineNo(void) { return (int)unxt.line; }

/* ---- several files ------------------------------------------------------------------- */

void nxtFileInit(NxtFile *f) {
  memset(f, 0, sizeof *f);
  f->line = 1;
}

void nxtDetach(NxtFile *f) {
  if (attachedTo && attachedTo != f) {
    // Two holders of one FILE would both close it.
    errorReport(FATAL, __FILE__, __LINE__, "_UNXT detached into a file it was not attached from", "");
    return;
  }
  // Without a current file the stream has nothing to hand over: either its file has been
  // closed since it became current (f must not keep that FILE), or nothing was current.
  if (unxt.file) {
    *f = unxt;   // the read buffer goes with it
  } else if (closedWhileCurrent) {
    f->file = nullptr;
    f->hasBack = 0;
    f->block = nullptr;   // freed with the file
    f->blockPos = f->blockLen = 0;
  }
  closedWhileCurrent = 0;
  unxt.file = nullptr;
  unxt.block = nullptr;
  unxt.blockPos = unxt.blockLen = 0;
  unxt.hasBack = 0;
  unxt.line = 1;
  unxt.path[0] = '\0';
  attachedTo = nullptr;
}

void nxtAttach(NxtFile *f) {
  if (unxt.file) {
    errorReport(FATAL, __FILE__, __LINE__, "_UNXT already open", "");
    return;
  }
  unxt = *f;
  if (!unxt.file) {
    unxt.hasBack = 0;
    unxt.block = nullptr;
    unxt.blockPos = unxt.blockLen = 0;
  }
  attachedTo = f;
  closedWhileCurrent = 0;
}

int nxtFileIsOpen(const NxtFile *f) { return f->file != nullptr; }

void nxtFileClose(NxtFile *f) {
  if (attachedTo == f) {
    nxtClose();
    attachedTo = nullptr;
    return;
  }
  if (!f->file) return;
  FILE *file = f->file;
  f->file = nullptr;
  f->hasBack = 0;
  dropBlock(f);
  if (fclose(file) != 0) errorReport(FATAL, __FILE__, __LINE__, "Problem while closing _UNXT", "");
}

/* ---- lines and tokens ------------------------------------------------------------------ */

/* One character of a line other than its newline: stored in buf[*n] (size 0: only NUL
 * bytes counted, for they are no text and a run of them is not a line). true after the
 * overflow report: the caller returns buf. */
static bool lineChar(int c, char *buf, int size, int *n, int *nul) {
  if (size < 1) {
    if (c == '\0' && ++*nul >= NXT_NUL_LIMIT) {
      if (buf) buf[0] = '\0';
      overflow("");
      return true;
    }
    return false;
  }
  buf[(*n)++] = (char)c;
  if (*n >= size) {
    buf[size - 1] = '\0';
    overflow(buf);
    return true;
  }
  return false;
}

/* Rest of the line into buf; stored is set to whether any character was read. */
static char *readLine(char *buf, int size, int *readAny) {
  int n = 0, nul = 0;
  *readAny = 0;
  const bool echo = echoing();
  for (;;) {
    if (!echo && !unxt.hasBack) {
      // The bytes up to the newline straight from the read buffer, as getChar would hand
      // them out (carriage returns dropped); the newline itself, the end of the buffer
      // and the echo are left to getChar.
      const unsigned char *b = unxt.block;
      int i = unxt.blockPos, len = unxt.blockLen;
      for (; i < len; i++) {
        unsigned char ch = b[i];
        if (ch == '\n') break;
        if (ch == '\r') continue;
        *readAny = 1;
        unxt.blockPos = i + 1;   // read, whatever lineChar reports
        if (lineChar(ch, buf, size, &n, &nul)) return buf;
      }
      unxt.blockPos = i;
    }
    int c = getChar();
    if (c == EOF) {
      if (buf && size >= 1) buf[n < size ? n : size - 1] = '\0';
      return nullptr;
    }
    *readAny = 1;
    if (c == '\n') {
      if (buf && size >= 1) buf[n] = '\0';
      else if (buf) buf[0] = '\0';
      return buf;
    }
    if (lineChar(c, buf, size, &n, &nul)) return buf;
  }
}

char *nxtLine(char *buf, int size) {
  int any;
  return readLine(buf, size, &any);
}

static bool isSeparator(int c) { return c == ' ' || c == ',' || c == '\t' || c == '\n'; }

/* Whole-line modes (2, 3, 4): the line in buf with its newline pushed back again, so
 * that the next token read starts on the following line. */
static char *lineItem(char *buf, int size, int skipComments) {
  for (;;) {
    int any;
    char *r = readLine(buf, size, &any);
    if (!r) return any ? buf : nullptr;   // a last line without newline still counts
    if (skipComments && buf[0] == '!') continue;
    pushBack('\n');
    return buf;
  }
}

/* A byte that a token keeps as it is: neither a separator nor NUL nor a carriage return. */
static inline bool plainTokenByte(unsigned char ch) {
  return ch > ' ' ? ch != ',' : (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r' && ch != '\0');
}

/* Mode 0 without echo, the common case of every reader: the token straight from the read
 * buffer when it lies whole in the buffer, is made of plain bytes and ends at a separator.
 * The state is then exactly what the character loop of nxtItem leaves: the separators
 * before the token read, the token's bytes read, the separator after it read and pushed
 * back, the line count advanced by the line ends passed. Anything else (the end of the
 * buffer, "!", "*", NUL, a carriage return in or after the token, a token that does not
 * fit) returns null having consumed at most separators, which the loop skips alike. */
static char *blockToken(char *buf, int size) {
  if (unxt.hasBack) {
    if (!isSeparator(unxt.back)) return nullptr;
    unxt.hasBack = 0;   // read: getChar would count its line end again
    if (unxt.back == '\n') unxt.line++;
  }
  const unsigned char *b = unxt.block;
  int i = unxt.blockPos, len = unxt.blockLen;
  long line = unxt.line;
  for (; i < len; i++) {
    unsigned char ch = b[i];
    if (ch == '\n') line++;
    else if (ch != ' ' && ch != ',' && ch != '\t' && ch != '\r') break;
  }
  unxt.blockPos = i;
  unxt.line = line;
  if (i >= len || b[i] == '!' || b[i] == '*') return nullptr;
  int start = i;
  while (i < len && plainTokenByte(b[i])) i++;
  int n = i - start;
  if (n == 0 || i >= len || n >= size || !isSeparator(b[i])) return nullptr;
  memcpy(buf, b + start, (size_t)n);
  buf[n] = '\0';
  unxt.back = b[i];
  unxt.hasBack = 1;
  unxt.blockPos = i + 1;
  return buf;
}

char *nxtItem(char *buf, int mode, int size) {
  if (size < 1) {
    overflow("");
    return nullptr;
  }
  if (!unxt.file) {
    buf[0] = '\0';
    return nullptr;
  }
  if (mode <= 0 && !echoing() && blockToken(buf, size)) return buf;
  int c = getChar();
  if (mode <= 0) {
    if (!isSeparator(c)) pushBack(c);
  } else {
    if (c != '\n') {
      if (mode == 2) {
        if (c != ' ') pushBack(c);
        return lineItem(buf, size, 0);
      }
      nxtLine(nullptr, 0);
    } else if (mode == 2) {
      pushBack('\n');
      return buf;
    }
    if (mode >= 3) return lineItem(buf, size, mode == 3);
  }
  // Token scan. NUL bytes are dropped, but each one counts toward the size like a
  // character stored: a run of them ends in an overflow, not in an endless read.
  int nul = 0;
  for (;;) {
    c = getChar();
    if (c == EOF) {
      buf[0] = '\0';
      return nullptr;
    }
    if (c == '\0') {
      if (++nul >= size) {
        buf[0] = '\0';
        overflow(buf);
        return buf;
      }
      continue;
    }
    if (c == '\t' || c == '\n' || c == ' ' || c == ',') continue;
    if (c == '!') {
      nxtLine(nullptr, 0);
      continue;
    }
    if (c == '*') {
      nxtClose();
      return nullptr;
    }
    break;
  }
  int n = 0;
  for (;;) {
    if (c != '\0') buf[n++] = (char)c;
    else nul++;
    if (n + nul >= size) {
      buf[n < size ? n : size - 1] = '\0';
      overflow(buf);
      return buf;
    }
    c = getChar();
    if (c == EOF) {
      buf[n] = '\0';
      return nullptr;
    }
    if (isSeparator(c)) {
      pushBack(c);
      buf[n] = '\0';
      return buf;
    }
  }
}

/* ---- typed readers --------------------------------------------------------------------- */

enum { TOKEN_SIZE = 4096 };
static char token[TOKEN_SIZE];

/* Next token of the mode; the buffer is emptied first so that the end of data (a "*"
 * token leaves the buffer as it was) never hands back the previous token again. */
static char *nextToken(int mode) {
  token[0] = '\0';
  return nxtItem(token, mode, TOKEN_SIZE);
}

/* One piece, so that an empty part (no text before the token) cannot end the list. */
int nxtFirstBadLine = 0;

static void badValue(const char *before, const char *after) {
  if (!nxtFirstBadLine) nxtFirstBadLine = nxtLineNo();
  static char text[TOKEN_SIZE + 700];
  snprintf(text, sizeof text, "%s%s%s%s", before, token, after, where());
  errorReport(ERROR_SEV, __FILE__, __LINE__, text, "");
}

int16_t readShort(int mode) {
  nextToken(mode);
  int32_t v;
  int bad = strToLong(token, &v);
  if (bad || v < -32768 || v > 32767) badValue("Bad short integer: ", "");
  return (int16_t)(uint16_t)(uint32_t)v;
}

uint16_t readUShort(int mode) {
  nextToken(mode);
  int32_t v;
  int bad = strToLong(token, &v);
  if (bad || v < 0 || v > 65535) badValue("Bad short unsigned integer: ", "");
  return (uint16_t)(uint32_t)v;
}

#if defined(NORVEL_EDITOR)
uint8_t readUChar(int mode) {
  nextToken(mode);
  int32_t v;
  int bad = strToLong(token, &v);
  if (bad || v < 0 || v > 255) badValue("Bad 8-bit unsigned integer: ", "");
  return (uint8_t)(uint32_t)v;
}
#endif

int32_t readInt(int mode) {
  nextToken(mode);
  int32_t v;
  if (strToLong(token, &v)) badValue("Bad integer: ", "");
  return v;
}

int32_t readLong(int mode) {
  nextToken(mode);
  int32_t v;
  if (strToLong(token, &v)) badValue("Bad long integer: ", "");
  return v;
}

double readFloatAsDouble(int mode) {
  nextToken(mode);
  double v;
  if (strToDouble(token, &v) || v > 3.4028234663852886e38 || v < -3.4028234663852886e38) {
    // Beyond the float range the value would become infinite: 0 like any bad value.
    badValue("Bad float value: ", "");
    return 0.0;
  }
  return v;
}

float readFloat(int mode) { return (float)readFloatAsDouble(mode); }

double readDouble(int mode) {
  nextToken(mode);
  double v;
  if (strToDouble(token, &v)) badValue("", " is not a (valid) number");
  return v;
}

/* True when the token's character at index i (0-based) exists and is c. */
static bool charAt(const char *s, size_t i, char c) { return strlen(s) > i && s[i] == c; }

int32_t readTime(int mode) {
  nextToken(mode);
  int32_t v;
  int bad;
  if (charAt(token, 1, ':') || charAt(token, 2, ':')) {
    bad = timeToSec(token, &v);
  } else {
    bad = strToLong(token, &v);
    if (!bad && (v < 0 || v > 86400)) bad = 1;
  }
  if (bad) badValue("", " is not a valid time");
  return v;
}

int readDate(int mode) {
  nextToken(mode);
  if (!token[0]) return 0;   // past the data: a zero like every other reader, not a bad date
  int day;
  if (strlen(token) > 2 && isalpha((unsigned char)token[2])) {
    if (dateToDay(token, &day)) badValue("", " is not a valid date");
    return day;
  }
  int32_t v;
  int bad = strToLong(token, &v);
  if (bad || v < 1 || v > 365) badValue("", " is not a valid date");
  return v;
}

int readMonthDay(int mode) {
  if (!nextToken(mode)) return -1;
  int day;
  if (mmddToDay(token, &day)) badValue("", " is not a valid mm/dd date");
  return day;
}

#if defined(NORVEL_ENGINE)
int32_t readClock(int mode) {
  if (!nextToken(mode)) return -2;
  int32_t sec;
  if (timeToSec(token, &sec)) {
    badValue("", " is not a valid time");
    return -1;
  }
  return sec;
}
#endif

char *trimFileName(char *text) {
  char *bang = strchr(text, '!');
  if (bang) *bang = '\0';
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  pathFixSep(text);
  return text;
}
