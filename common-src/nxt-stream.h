// nxt-stream: the one token input stream (_UNXT) through which every text file of both
// programs is read: tokens, comments, the "*" end of data, whole lines, the typed readers
// with their range checks, and the saving/restoring of a file's read state (NxtFile).
#ifndef NORVEL_NXT_STREAM_H
#define NORVEL_NXT_STREAM_H

#include <cstdint>
#include <cstdio>

/* Files are read in binary mode and carriage returns are dropped by the stream itself,
 * so "\r\n" and "\n" files read alike on every platform and nxtTell/nxtSeek positions
 * are exact byte offsets. The stream reads a file in blocks of NXT_BLOCK bytes into a
 * buffer of its own, which stands in for the FILE's stdio buffer (the FILE itself is
 * unbuffered): like that buffer it is held beside the FILE, outside the counted heap.
 *
 * Every byte an item consumes counts toward its size, the NUL bytes it drops included, so
 * no input (not even an endless one such as /dev/zero) keeps a read going for ever: NUL
 * bytes reaching the size of the item's buffer are FATAL "Buffer overflow: ", and a line
 * that is discarded (comments, the rest of a line) may hold fewer than NXT_NUL_LIMIT. */
enum { NXT_BLOCK = 65536, NXT_NUL_LIMIT = 4096 };

/* Echo: while nxtEcho is set, every character the stream consumes is copied to the FILE
 * that *nxtEchoLog holds (a pointer to the program's log variable, followed when the log
 * is opened or reopened later; null or a null FILE: no echo). */
extern int nxtEcho;
extern FILE **nxtEchoLog;

/* 0 when opened, 1 after ERROR "Could not open file " with the path (reported with the
 * caller's source file and line). A file already current is FATAL "_UNXT already open". */
int nxtOpen(const char *path, const char *srcFile, int srcLine);
/* Closes the current file (nothing when none); a failing close is FATAL
 * "Problem while closing _UNXT". */
void nxtClose(void);
/* 1 while the stream has a current file. */
int nxtIsOpen(void);

/* Next item into buf (size bytes, terminator included):
 *   mode 0  the next token;
 *   mode 1  the first token of the next line (the rest of the current line is skipped);
 *   mode 2  the rest of the current line (unchanged buffer when nothing is left on it);
 *   mode 3  the next line that does not begin with "!";
 *   mode 4  the next line as it is.
 * Tokens are separated by blanks, tabs, commas and line ends; "!" where a token would
 * begin starts a comment to the end of the line; a token beginning with "*" ends the
 * data and closes the file. Returns buf, or null at the end of data (end of file, a "*"
 * token, no current file, or a last token ended by the end of file: that token is still
 * in buf). A token or line that does not fit is FATAL "Buffer overflow: ". */
char *nxtItem(char *buf, int mode, int size);
/* Rest of the current line into buf (size 0: discarded), without the newline. Returns
 * buf, or null at end of file (buf then holds, terminated, what the last line had). */
char *nxtLine(char *buf, int size);

/* Back to the first character of the current file. */
void nxtRewind(void);
#if defined(NORVEL_EDITOR)
/* Byte offset of the next character to be read (-1 without a current file). */
long nxtTell(void);
/* Reposition (origin SEEK_SET, SEEK_CUR or SEEK_END as for fseek); 0 on success. */
int nxtSeek(long offset, int origin);
#endif

/* Where the stream stands, for messages: the path as given to nxtOpen ("" without a
 * current file) and the line of the next character (1 = first line). */
const char *nxtPath(void);
int nxtLineNo(void);

/* Line of the first value a typed reader refused since the last reset (0: none); the
 * project reader maps a refusal in a converted file back to the old file's line by it. */
extern int nxtFirstBadLine;

/* Typed readers: mode as for nxtItem (0 the next token, 1 the first token of the next
 * line). A bad or out-of-range token is an ERROR naming the token, the file and the line;
 * it is counted and the reader returns the value shown and goes on. Reals must be finite
 * ("nan", "inf" are bad numbers). After the end of data they return 0 (readMonthDay -1,
 * readClock -2) without a report. */
int16_t readShort(int mode);     // "Bad short integer: ": low 16 bits of the value read
uint16_t readUShort(int mode);   // "Bad short unsigned integer: ": low 16 bits
#if defined(NORVEL_EDITOR)
uint8_t readUChar(int mode);     // "Bad 8-bit unsigned integer: ": low 8 bits
#endif
int32_t readInt(int mode);       // "Bad integer: ": 0
int32_t readLong(int mode);      // "Bad long integer: ": 0
float readFloat(int mode);       // "Bad float value: ": 0 (also beyond the float range)
double readDouble(int mode);     // "<token> is not a (valid) number": 0
/* A float field kept in double precision: refused as readFloat refuses it ("Bad float
 * value: ", 0), so that both builds of a reader take the same values. */
double readFloatAsDouble(int mode);
int32_t readTime(int mode);      // h:mm:ss, hh:mm:ss or seconds 0..86400; "<token> is not a valid time"
int readDate(int mode);          // "Jan01" style or 1..365; "<token> is not a valid date"
int readMonthDay(int mode);      // m/d; "<token> is not a valid mm/dd date": 0; end of data -1
#if defined(NORVEL_ENGINE)
int32_t readClock(int mode);     // h:mm:ss or hh:mm:ss only; invalid -1; end of data -2
#endif

/* Cut a value read as a whole line down to a file name: at the first "!", trailing
 * blanks removed, separators rewritten to pathSepNative. Returns text. */
char *trimFileName(char *text);

/* Several files open at once (the time-series inputs of the engine keep up to five).
 * The stream has one current file; NxtFile holds the whole read state of a file while
 * it is not current (position, pushed-back character, line, path). The protocol:
 *
 *   NxtFile wth;                        // zero-initialised, or nxtFileInit(&wth)
 *   if (nxtOpen(path, __FILE__, __LINE__)) ...;   // the stream's current file
 *   ... read the header ...
 *   nxtDetach(&wth);                    // stream now without a current file
 *   ...
 *   nxtAttach(&wth); ... read ...; nxtDetach(&wth);   // at every later read
 *   ...
 *   nxtFileClose(&wth);                 // at the end of the run or in the exit routine
 *
 * A "*" token read while attached closes the file: nxtDetach then leaves file null, and
 * later attaches give an empty stream (every read is end of data) and nxtFileClose does
 * nothing, so the file is never closed twice. Attaching while another file is current is
 * FATAL "_UNXT already open". */
struct NxtFile {
  FILE *file;        // null when never opened or already closed
  long line;         // line of the next character, 1-based
  int hasBack;       // 1 when a character was pushed back
  int back;          // that character
  unsigned char *block;   // read buffer of NXT_BLOCK bytes while the file is open, else null
  int blockPos;      // next byte of block to hand out
  int blockLen;      // bytes of block read from the file
  char path[512];    // as given to nxtOpen (cut if longer: for messages only)
};
void nxtFileInit(NxtFile *f);
void nxtDetach(NxtFile *f);
void nxtAttach(NxtFile *f);
int nxtFileIsOpen(const NxtFile *f);
void nxtFileClose(NxtFile *f);

#endif
