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

/* The build of the reader. The engine's build keeps only what a simulation needs, adds the
 * checks that only matter for a simulation and reads Tilvar files. Every difference in a
 * section reader is a test of PRJ_ENGINE; whatever needs the editor's or the engine's own
 * code is a hook of prj-read-editor.cpp, which calls it through the program's hook table
 * (core-hooks); the keyword tables AfeKindKeywords and CtrlKindKeywords carry the engine's extra kinds. The differences, reader by reader:
 *   driver        "NorvelW" or "TILVAR", 3.4 only, NorvelX in the revision warning, echo on
 *                 in the input test, the description as a 4095-character line, Tilvar's
 *                 two trailing sections skipped, any ERROR FATAL at the end; no upgrade,
 *                 no PROJECT.TMP or PROJECT.BKP, no modified flags (prjBeginRead/EndRead);
 *                 records in "ms-block", the placed items in "mb-block" (prjLibPool/Bldg)
 *   run control   Pb in double; no wind modifier, no sine and cosine of the latitude
 *   species       the simulated ones only, in contaminants-line order, with Rs and Cv,
 *                 vectors "Rs", "Cp", "penf"; "Contaminant number mis-match: "; every
 *                 name of the section noted (a name it lacks: the editor's "Name not
 *                 found: " as a WARNING naming the line, in the readers below that look
 *                 species up; a species not simulated: silent)
 *   wind profiles points taken as they are (no 360-degree fill, no closing coefficient)
 *   reactions     terms as simulated indices; a species not simulated: WARNING, coef 0
 *   filter elem.  mass, "Mass required for filter: ", cef efficiencies in 0..1, pf0 and
 *                 gf0 splines, breakthrough flags, the model of FilterModelTable
 *   filters       FilterData per filter and sub-filter, initial loads times the mass,
 *                 "Number of sub-filter loads does not mach filter element"
 *   s/s elements  species index, pkm reciprocals, "sup" in 32-bit values, CssModelTable
 *   super elem.   skipped (prjSuperElementSection)
 *   control nodes sequence range, "Invalid control type ", sensor species index, input
 *                 lists of 16-bit count, "polya", "sup" data dropped, the handler
 *   zones         axs off without sim_1dz; "MfZ"/"MfZi" in double, each refused beyond
 *                 the float range as the editor's float is; negative fractions an ERROR
 *   paths         zone 0 an ERROR; nine flag bits
 *   junctions     zone 0 an ERROR; "MfJ"/"MfJi"; negative fractions an ERROR
 *   duct segments the DWC length and loss message an ERROR
 *   (Tilvar: one extra line after each zone, path, junction and duct record)
 *   source/sinks  zone 0 an ERROR; instances of simulated species only, super elements
 *                 expanded, one list newest first, CDVF 3 with a control node
 *   occupancy     a "cell" vector
 *   exposures     generator lines skipped for gen 0 and for species not simulated (a
 *                 species the project lacks is the editor's ERROR); one project-wide
 *                 list of generators
 *   annotations   not stored */
#if defined(NORVEL_ENGINE)
constexpr bool PRJ_ENGINE = true;
#else
constexpr bool PRJ_ENGINE = false;
#endif

/* The editor reads a converted older project with the checks of values that the engine's
 * read and its run make (prjStrictValues set while it reads one): an upgrade must never
 * give a project that the engine refuses. The engine's build always makes them. */
extern int prjStrictValues;
inline bool prjValueChecks() { return PRJ_ENGINE || prjStrictValues != 0; }
/* Line of the first record or value the read refused (0: none yet); reset at each read. */
extern int prjFirstErrorLine;
inline void prjNoteErrorLine(int line) {
  if (!prjFirstErrorLine) prjFirstErrorLine = line;
}

/* The line of the file last read that holds the initial fractions of zone (junction: 0) or
 * junction (1) number nr; 0 when none was read. */
int32_t prjInitialConcLine(int junction, int32_t nr);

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
/* Counted ERROR: text, then the number, then line `line` of the file being read (for a value
 * judged once the stream has passed its line). */
void prjErrorAtLine(const char *text, int32_t number, int line);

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
/* Forgets a count refused by an earlier read (the driver, before a read). */
void rdResetCounts(void);
/* Record number check: counted ERROR "<text>" + position when nr differs. */
void rdNumber(int32_t nr, int32_t position, const char *text);
/* End line: -999 read at line start as a 16-bit integer. Logs "<log name> section read
 * successfully." or reports the PRJ read error. Returns 0 on success. When the section
 * added counted errors since errorsBefore (or rdCount refused its count), its records
 * stopped at the faulty one: the rest of the section is skipped up to its end line without
 * a further message (1). */
int rdEndTest(const char *logName, int errorsBefore);

/* Reference checks: number in lo..count (lo is 0 or 1; -1 allowed too when ambient).
 * Out of range: counted ERROR text + position, returns 0 (reference stays unset). */
int refOk(int32_t nr, int lo, int32_t count, const char *text, int32_t position);

/* What a record section's frame found: the counted errors before its first record and
 * whether its end line failed (rdEndTest's status). */
struct RdSection {
  int errors;
  int endFailed;
  int recordsFailed() const { return prjErrors() > errors; }
  int failed() const { return endFailed || recordsFailed(); }
};

/* The record loop of a list section, without its end line: records 1..count, each begun at
 * line start with its number, checked against its position ("<numberText>" + position);
 * record(i, nr) reads the rest of record i and returns false to stop. The loop stops too at
 * the first record that adds a counted error, so one bad line gives one message. Returns
 * the counted errors before the first record. */
template <class F> int rdRecordLoop(int32_t count, const char *numberText, F &&record) {
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    rdNumber(nr, i, numberText);
    if (!record(i, nr)) break;
    if (prjErrors() > errors) {
      prjNoteErrorLine(nxtLineNo());
      break;
    }
  }
  return errors;
}

/* The record loop above, then the section's -999 end line logged as "<logName>". */
template <class F> RdSection rdRecords(int32_t count, const char *numberText,
                                       const char *logName, F &&record) {
  RdSection s;
  s.errors = rdRecordLoop(count, numberText, record);
  s.endFailed = rdEndTest(logName, s.errors);
  return s;
}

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
 * behind its one NORVEL_EDITOR switch or through the editor's hook table (the engine side
 * there is a no-op or a plain form): linking into a name-sorted list, the name lookup of a reference (FindElement
 * with its "Name not found: " message in the editor), the display unit of a species,
 * sketch icon nodes, the element icons of path icons, the control super element section
 * (skipped by the engine), and the work before and after a read (PROJECT.TMP, the
 * modified flags, the project path, PROJECT.BKP). */
void prjLinkSorted(NamedList *list, NamedRecord *r);
NamedRecord *prjFindName(NamedList *list, const char *name);
NamedRecord *prjLookupName(NamedList *list, const char *name);
int prjSpeciesUnits(Species *sp);
/* A species named in a record: the editor's lookup in the species list; the engine's among
 * the simulated species (null for any other, silently). */
Species *prjSpeciesRef(NamedList *species, const char *name);
/* Engine: 1 while the input test runs (the project is echoed whatever its flag); editor 0. */
int prjInputTest(void);
/* Engine: the element's or node's model from its kind's table; editor: nothing. */
void prjBindFlowElement(FlowElement *e);
void prjBindFilterElement(FilterElement *e);
void prjBindSrcSinkElement(SourceSinkElement *e);
void prjBindControl(ControlNode *n);
/* Engine: the cubic spline through n points (x increasing; 0 fitted, 1 not, reported) and
 * its value at x; the editor fits no splines while reading (1, 0.0). */
int prjSplineFit(int n, CsfPoint *pts);
double prjSplineEval(double x, int n, const CsfPoint *pts);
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

/* The pool of the library-type records and control nodes, and the pool of the zones, paths,
 * junctions and duct segments: PrjPool in the editor, "ms-block" and "mb-block" in the
 * engine. */
BlockPool **prjLibPool(void);
BlockPool **prjBldgPool(void);

/* 1 when the project's species section has a species of that name (simulated or not). */
int prjSpeciesListed(const char *name);
/* Index of sp among the simulated species (0..nctm-1), nctm when it is not one of them. */
int32_t prjSpeciesIndex(const Species *sp);
/* Editor, after a whole project was read: CtmFileOrder and CtmSimOrder keep the file's
 * column order, and Ctm and every per-contaminant table (the ambient's, each zone's and
 * junction's initial concentrations, each exposure's values) are put in the contaminant
 * order, each column taken over by its species. A file whose simulated species are not
 * those of its contaminants line keeps its own order. */
void prjOrderContaminants(void);

/* Engine, Tilvar file: the record's last line is ended, so that the next read at line start
 * skips the extra line such records carry. Nothing for a NorvelW file. */
void rdTilvarExtraLine(void);
extern int prjTilvarFile;

/* Copies at most size-1 characters and terminates. */
void copyText(char *out, const char *in, size_t size);

#endif
