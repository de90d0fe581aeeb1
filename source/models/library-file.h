// library-file: the library files "*.LB0" .. "*.LB5": reading one into the library side
// (with the step-by-step upgrade of older files through "LIBRARY.TMP" and "LIBRARY.BKP" in
// the per-user data folder), writing the library side, and the exposure limits section that
// only contaminant libraries hold. The sections themselves are the project reader's and the
// project writer's; no library section has a parser or a writer of its own but the limits.
#ifndef NORVEL_LIBRARY_FILE_H
#define NORVEL_LIBRARY_FILE_H

#include <cstdio>

#include "heap.h"
#include "library-data.h"

/* First keyword and extension of each library kind. */
extern const char *const LibraryKeywords[LIBK_COUNT];
extern const char *const LibraryExtensions[LIBK_COUNT];

/* Reads the library file at path (buffer of LIB_PATHLEN) into the library side, which must
 * be empty; desc (LIB_DESCLEN) receives the description. -1 on failure (reported; the
 * library side is then freed again, empty), 0 read as it stands, 1 upgraded first: path then
 * holds the path of "LIBRARY.BKP", so callers treat the library as unnamed. The file itself
 * is never changed. A kind outside 0..5 is FATAL "Invalid filetype: ". */
int ReadLibraryFile(char *path, char *desc, int kind);

/* The name a library of the kind is saved under: a name without an extension, or with
 * another library kind's extension ("ducts.LB5" for duct elements), gets the kind's own
 * (".LB4"), which Browse requires to open it again; any other extension is kept and the
 * kind's added after it. 0 done; 1 when the result does not fit size (path unchanged). */
int LibraryPathForKind(char *path, int size, int kind);

/* Writes the library side of the kind to path: into a temporary file beside path, every
 * write and the close checked, then put in place of path. 1 written; 0 after an ERROR naming
 * the file, with path as it was. A kind outside 0..5 is FATAL "Invalid filetype: ". */
int WriteLibraryFile(const char *path, const char *desc, int kind);
/* The whole library text to an open file; 1 when every write went through. */
int WriteLibraryStream(FILE *f, const char *desc, int kind);

/* The exposure limits section from the token stream into limits, species names resolved in
 * species, records from pool. Returns the count read (errors are counted). */
int ReadExposureLimits(NamedList *limits, NamedList *species, BlockPool **pool);
/* Writes the limits (numbered 1..n in list order). */
void WriteExposureLimits(FILE *f, NamedList *limits);

/* One upgrade step of a library file into the temporary file: 0 done, 1 failed. */
int LibUpgrade10to20(const char *path, int kind, const char *tmp);
int LibUpgrade20to21(const char *path, int kind, const char *tmp);
int LibUpgrade21to22(const char *path, int kind, const char *tmp);
int LibUpgrade22to30(const char *path, int kind, const char *tmp);
int LibUpgrade30to34(const char *path, int kind, const char *tmp);

#endif
