// string-util: paths in fixed-size buffers, the file copy, strict text-to-number
// conversions, number formatting into rotating buffers and the keyword lookup.
// Dates and times live in time-convert; the token stream that uses these in nxt-stream.
#ifndef NORVEL_STRING_UTIL_H
#define NORVEL_STRING_UTIL_H

#include <cstdint>
#include <cstdio>

/* Path separators. Both '\\' and '/' are accepted in every path that is read or split;
 * a path that is built or rewritten uses an explicit separator: the Sep variants take it
 * as a parameter, the others use pathSepNative of the platform. Splitting a path never
 * changes what separator is used later. */
#if defined(_WIN32)
const char pathSepNative = '\\';
#else
const char pathSepNative = '/';
#endif
inline bool isPathSep(char c) { return c == '\\' || c == '/'; }

/* Rewrite every separator of the text (either kind) to pathSepNative / to sep, in place. */
void pathFixSep(char *text);
void pathFixSepTo(char *text, char sep);

/* Join drive, folder, name and extension into out (size bytes, terminator included).
 * Null or empty pieces add nothing; a separator is added after a folder that does not
 * end in one, "." before an extension that lacks it. Returns the length of the path,
 * or -1 when it does not fit: ERROR "PathMerge: fullpath overrun" is reported and out
 * is left empty, so a cut path can never be opened, written or removed by mistake.
 * A null out returns 0. */
int PathMerge(char *out, int size, const char *drive, const char *folder, const char *name,
              const char *extension);
int PathMergeSep(char *out, int size, const char *drive, const char *folder, const char *name,
                 const char *extension, char sep);

/* Split a path into drive ("C:"), folder (up to and including the last separator of
 * either kind), name (up to its last ".") and extension (from that "." on). Any out
 * buffer may be null (its part is skipped); sizes count the terminator. A part that
 * does not fit is reported through errorMsg (ERROR "pathsplit: file drive overrun",
 * "... path overrun", "... name overrun", "... extension overrun") and cut; the drive is
 * left empty instead. Returns the number of parts that overran: callers that will open,
 * write or remove a file built from the parts must refuse a non-zero result. */
int pathsplit(const char *path, char *drive, int dsize, char *folder, int fsize, char *name,
              int nsize, char *extension, int esize);

/* Exact (binary) copy of source to target; with a log, "fileCopy\n  from %s\n  to %s\n"
 * is written to it first. Paths naming one file (identical texts, or one file by identity):
 * "Cannot copy file %s to itself" on standard error and 1. The copy goes through
 * "<target>.new", renamed over the target once whole. Returns 1 when either file cannot be
 * opened, or when reading or writing fails ("Failed to open file %s" / "Failed to write
 * file %s" on standard error; the target is then left as it was). */
int fileCopy(const char *source, const char *target, FILE *log);   // in prj-file-util.cpp
/* The same; on failure the reason (the system's, or "it is not a regular file" for a
 * target that exists as a device, a FIFO or a folder, which is never replaced) goes into
 * reason (reasonSize characters with the terminator; may be null). */
int fileCopyWhy(const char *source, const char *target, FILE *log, char *reason, int reasonSize);

/* The C library open (mode as for fopen); null when it fails. */
FILE *fileOpen(const char *path, const char *mode);

/* Strict conversions: the whole text must be a number (integers: "0x" hexadecimal,
 * leading "0" octal, else decimal). 0 = valid; 1 = invalid, out of range, or (for the
 * reals) not finite: "nan" and "inf" in any spelling are refused. On failure *out is 0.
 * The empty text converts to 0 and is valid. 32-bit ranges are the same on every
 * platform (long may be 32 or 64 bits). Real underflow gives the library's tiny value. */
int strToLong(const char *text, int32_t *out);
int strToShortInt(const char *text, int32_t *out);   // also fails outside -32768..32767
int strToDouble(const char *text, double *out);
#if defined(NORVEL_EDITOR)
int strToShort(const char *text, int16_t *out);      // -32768..32767
int strToFloat(const char *text, float *out);        // magnitude at most 3.4028234663852886e38
#endif

/* 1 when the two texts are equal (case-sensitive), else 0. */
int strEqual(const char *a, const char *b);

/* Index of word in a table ended by an empty string ""; when it is not there, ERROR
 * "Undefined Element Type: " with the word and the index of the empty entry. */
int findKeyword(const char *word, const char *const *table);

/* Formatters: each returns the next of its own small ring of static buffers, so a few
 * results can go into one message; a result stays valid until its ring comes round
 * again (fmtInt 2, fmtFloat 2). Not for use by two threads at once. */
const char *fmtInt(int32_t value);             // "%d"
const char *fmtFloat(float value, int width);  // "%<width>g"

#endif
