// project-writer-util: the small conventions every project file writer shares (the current
// one and the older versions'): names never written empty, description lines, count and end
// lines, record numbers of references, the reference check. Header only.
#ifndef NORVEL_PROJECT_WRITER_UTIL_H
#define NORVEL_PROJECT_WRITER_UTIL_H

#include <cstdio>
#include <cstring>

#include "error-trap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "string-util.h"
#include "time-convert.h"

namespace prjw {

inline void writeError(const char *text, int32_t number) {
  errorReport(ERROR_SEV, __FILE__, __LINE__, text, fmtInt(number), "");
}

/* A token is never written empty: the reader would take the next token in its place. */
inline const char *tok(const char *s) { return s && s[0] ? s : "null"; }

/* A description line. The reader skips lines that begin with "!", so such a text goes out
 * after one blank; every later line would otherwise shift by one. */
inline void putDesc(FILE *f, const char *text) { fprintf(f, "%s%s\n", text[0] == '!' ? " " : "", text); }

inline void countLine(FILE *f, int32_t n, const char *words) { fprintf(f, "%d ! %s:\n", n, words); }
inline void endLine(FILE *f) { fprintf(f, "%d\n", -999); }

/* The record in slot i of a list vector, null when the slot is empty or outside it. */
template <class T> T *slot(const IdxVec<T *> &v, int32_t i) {
  return v && i >= v.lo && i <= v.hi ? v[i] : nullptr;
}

/* Numbers of referenced records: 0 for none. */
template <class T> int32_t headNr(const T *r) { return r ? r->head.nr : 0; }
template <class T> int32_t itemNr(const T *r) { return r ? r->nr : 0; }
inline int32_t zoneNr(const Zone *z) { return z == &AmbientZone ? -1 : itemNr(z); }

inline const char *speciesName(const Species *sp) { return sp ? tok(sp->head.name) : "null"; }

/* A reference check: nr outside lo..count (or, with ambient, other than -1) is an ERROR
 * with the record's own number; writing goes on. */
inline void checkRef(int32_t nr, int lo, int32_t count, const char *text, int32_t own, bool ambient = false) {
  if (ambient && nr == -1) return;
  if (nr < lo || nr > count) writeError(text, own);
}

/* Walks slots 1..count of a dense list: an empty slot is an ERROR that fails the save (the
 * list was not packed), a record whose number is not its position another. */
template <class T, class F>
void denseList(const PrjList<T> &l, const char *nullText, const char *numberText, F &&record) {
  for (int32_t i = 1; i <= l.count; i++) {
    T *r = slot(l.vec, i);
    if (!r) {
      writeError(nullText, i);
      continue;
    }
    if (numberText && r->nr != i) writeError(numberText, i);
    record(r, i);
  }
}

/* The CDVF column: the value, and the value name when it is 1 or 2. */
inline void putCdvf(FILE *f, int16_t cdvf, const char *name) {
  fprintf(f, " %d", cdvf);
  if (cdvf == 1 || cdvf == 2) fprintf(f, " %s", tok(name));
}

inline void fileNameLine(FILE *f, const char *name, const char *what, bool emptyIsNull = true) {
  if (strcmp(name, "null") == 0 || (emptyIsNull && !name[0]))
    fprintf(f, "null ! no %s\n", what);
  else
    fprintf(f, "%s ! %s\n", name, what);
}

inline void weatherLine(FILE *f, const RcWeather &w, const char *what) {
  fprintf(f, "%7.3f %8.1f %6.3f %5.1f %5.3f %d %d %d %d %d ! %s\n", w.Ta, w.Pb, w.Ws, w.Wd, w.rh,
          w.day, w.uTa, w.uPb, w.uWs, w.uWd, what);
}

inline void solverLine(FILE *f, const RcSolver &s, bool gamma, const char *what) {
  if (gamma)
    fprintf(f, "      %5d %3d %4d %9.2e %9.2e %5.3f %5.3f %3d ! (%s)\n", s.slae, s.rs, s.maxi,
            s.relcnvg, s.abscnvg, s.relax, s.gamma, s.ucc, what);
  else
    fprintf(f, "      %5d %3d %4d %9.2e %9.2e %5.3f       %3d ! (%s)\n", s.slae, s.rs, s.maxi,
            s.relcnvg, s.abscnvg, s.relax, s.ucc, what);
}

}  // namespace prjw

#endif
