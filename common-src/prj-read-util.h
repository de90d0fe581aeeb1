// prj-read-util: what the project section readers share: the reading modes, error reports
// that name the file position, the reference and count checks, the count and end lines of
// a list section. Internal to the prj-read files.
#ifndef NORVEL_PRJ_READ_UTIL_H
#define NORVEL_PRJ_READ_UTIL_H

#include <cstddef>
#include <cstdint>

#include "error-trap.h"
#include "heap.h"
#include "nxt-stream.h"
#include "prj-read.h"
#include "string-util.h"

/* Token stream modes as the reader uses them. */
enum { RD_NEXT = 0, RD_LINE_START = 1, RD_REST = 2, RD_LINE = 3 };
enum { RD_BUFLEN = 4096 };   // longest token or line the reader accepts (the scan enforces it)


/* ERROR count so far (errors of the whole read, the count was reset at the header). */
int prjErrors(void);

/* " (file line N)" for messages: where the stream stands. */
const char *prjWhere(void);

/* Counted ERROR: text, then the number, then the position. */
void prjError(const char *text, int32_t number);
/* Counted ERROR: text, then a word, then the position. */
void prjErrorText(const char *text, const char *word);

/* Largest count a file of the size being read can hold (every value takes at least two
 * bytes); counts beyond it are refused before anything is allocated. */
extern int32_t prjCountLimit;
/* A count read from the file: 0..prjCountLimit, else counted ERROR "Invalid <what> count: ". */
int prjCountOk(int32_t n, const char *what);

/* Name token of at most size-1 characters into out (always terminated). End of data (a
 * token beginning with "*" ends the data) or a longer token: counted ERROR, returns 0. */
int rdName(char *out, int size, int mode, const char *what);
/* Description line (comment lines skipped), cut to size-1 characters. 0 at end of file
 * (counted ERROR). */
int rdLine(char *out, int size, const char *what);
/* Rest of the current line, cut to size-1 characters. */
void rdRest(char *out, int size);
/* Keyword token looked up in table (findKeyword's ERROR for an unknown word, which then
 * gives the table length). */
int rdKeyword(const char *const *table, int mode);

/* Count line of a list section, read at line start as a 32-bit integer; a negative or
 * impossible count is a counted ERROR and gives 0. */
int32_t rdCount(const char *what);
/* Record number check: counted ERROR "<text>" + position when nr differs. */
void rdNumber(int32_t nr, int32_t position, const char *text);
/* End line: -999 read at line start as a 16-bit integer. Logs "<log name> section read
 * successfully." or reports the PRJ read error. Returns 0 on success. */
int rdEndTest(const char *logName);

/* Reference checks: number in lo..count (lo is 0 or 1; -1 allowed too when ambient).
 * Out of range: counted ERROR text + position, returns 0 (reference stays unset). */
int refOk(int32_t nr, int lo, int32_t count, const char *text, int32_t position);

/* Piece of n bytes from the pool; a piece larger than the pool's blocks can hold is a
 * counted ERROR (the count came from the file) and gives null. n 0 gives null. */
void *prjAlloc(BlockPool **pool, size_t n, const char *tag);
/* Index vector [lo..hi] of record pointers in the pool (hi < lo: empty view). */
template <class T> IdxVec<T> prjVec(BlockPool **pool, int lo, int hi, const char *tag) {
  IdxVec<T> v;
  if (hi < lo) return v;
  v.data = static_cast<T *>(prjAlloc(pool, sizeof(T) * ((size_t)hi - lo + 1), tag));
  if (v.data) {
    v.lo = lo;
    v.hi = hi;
  }
  return v;
}

/* What the editor build adds to the shared section readers, all in prj-read-editor.cpp
 * behind its one NORVEL_EDITOR switch (the engine side there is a no-op or a plain
 * form): linking into a name-sorted list, the name lookup of a reference (FindElement
 * with its "Name not found: " message in the editor), the display unit of a species,
 * sketch icon nodes, the element icons of path icons, the control super element section
 * (skipped by the engine), and the work before and after a read (PROJECT.TMP, the
 * modified flags, the project path, PROJECT.BKP). */
void prjLinkSorted(NamedList *list, NamedRecord *r);
NamedRecord *prjFindName(NamedList *list, const char *name);
NamedRecord *prjLookupName(NamedList *list, const char *name);
int prjSpeciesUnits(Species *sp);
/* 8-bit unsigned value (icon codes, directions): readUChar in the editor. */
uint8_t rdByte(int mode);
/* An icon node to fill, appended after prev (first icon: the level's list head). */
SketchIcon *prjNewIcon(Level *lev, SketchIcon *prev);
void prjPathElementIcons(void);
void prjSuperElementSection(NamedList *list, NamedList *species, BlockPool **pool);
/* Before a read: the path to read into readPath (the file itself, or the upgraded copy).
 * 1 when the read cannot start. */
int prjBeginRead(const char *path, char *readPath, int size);
/* After a successful read of path (readPath the file actually read). */
void prjEndRead(const char *path, const char *readPath);
void prjResetEditorData(void);

/* Shared parts the editor side uses. */
void pathElementIcons(void);

/* ni icon lines (kind, column, row, item number) appended to lev's icons. */
void readLevelIcons(Level *lev, int32_t ni);

/* CDVF column: value, then a name when it is 1 or 2. */
void rdCdvf(int16_t *cdvf, char *name);

/* Copies at most size-1 characters and terminates. */
void copyText(char *out, const char *in, size_t size);

#endif
