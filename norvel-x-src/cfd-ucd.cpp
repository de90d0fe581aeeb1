// cfd-ucd: reading the ".UCD" schedules. The file is read again from its start at every CFD
// run (the CFD input is), and every item's lists are made anew then, so a second run does
// not append the same entries again.
#include "cfd-ucd.h"

#include <string>

#include "cfd-input.h"
#include "cfd-text.h"

// Schedules are read strictly in sequence: cfd_ucd_begin names the file and resets the counters,
// then each cfd_read_ucd takes the next record and stores it under the item its caller names. The
// file position, line number and record count persist in ucd between calls, while the text reader
// is rebuilt for each one. Mismatched headers are only counted as they are met; cfd_ucd_end turns
// that count into a fatal error. cfd_ucd_lookup then walks the finished lists.
IdxVec<CfdUcdBlock> UCDBLOK;
IdxVec<CfdUcdTempWall> UCDTW;
IdxVec<CfdUcdFluxWall> UCDQCW;

namespace {

struct UcdFile {
  std::string path;
  FILE *f = nullptr;
  int line = 0;
  int records = 0;   // records read since the start of the file
  int misplaced = 0; // headers that named another item
} ucd;

const char *const KIND_NAMES[] = {"", "", "", "block", "temperature wall", "heat-flux wall"};

// The reader lives for one call only, so it takes up the line count from ucd, and cfd_read_ucd
// stores it back at the end.
CfdText open(const char *record) {
  if (!ucd.f) {
    ucd.f = fopen(ucd.path.c_str(), "r");
    if (!ucd.f) {
      errorReportf(FATAL, __FILE__, __LINE__, "Unable to open the CFD boundary schedule file %s", ucd.path.c_str());
      exit(2);
    }
    ucd.line = 0;
    ucd.records = 0;
  }
  CfdText t(ucd.f, ucd.path.c_str());
  t.line = ucd.line;
  t.kind = "UCD file";
  t.record = record;
  return t;
}

void append(CfdUcdList &list, double time, double value) {
  CfdUcdEntry *e = static_cast<CfdUcdEntry *>(cpl_alloc(sizeof(CfdUcdEntry), "uheatnt"));
  e->time = time;
  e->value = value;
  if (list.last) list.last->next = e;
  else list.first = e;
  list.last = e;
  list.count++;
}

// A count of 0 has no free line after it, so nothing more is consumed. A nonzero add also turns on
// the absolute-zero check: with an add of 273, 20 is stored as 293, while -273 gives 0 and is
// refused.
void readEntries(CfdText &t, CfdUcdList &list, int n, double add) {
  list = CfdUcdList();
  if (n <= 0) return;
  t.skip(1);
  for (int m = 0; m < n; m++) {
    t.need();
    CfdValues v(t, t.buf);
    double time = v.realThenComma();
    double value = v.real();
    // Equal times pass and form a step. cfd_ucd_lookup needs this order because it stops at the
    // first entry at or past its time.
    if (list.last && time < list.last->time) t.fatal("the entry times go back%s");
    if (add != 0.0 && !(value + add > 0.0))
      t.fatal("the temperature of %s%g C is not above absolute zero (-273 C)", "", value);
    append(list, time, value + add);
  }
}

int readCount(CfdText &t, int freeLines) {
  CfdValues v(t, t.value(t.record, freeLines));
  int n = v.integer();
  // fatal passes its text before its number, so the format needs a %s, filled with an empty
  // string, ahead of %g.
  if (n < 0) t.fatal("a count of %s%g is below 0", "", n);
  return n;
}

// Clearing every slot first leaves unlisted species off. A species listed twice keeps only its
// later list, since readEntries starts a new one.
void readSpecies(CfdText &t, int nspecies, CfdUcdSpecies *sp) {
  for (int s = 1; s <= CFD_MAX_SPECIES; s++) sp[s] = CfdUcdSpecies();
  for (int n = 0; n < nspecies; n++) {
    CfdValues v(t, t.value(t.record, 2));
    int s = v.intThenComma();
    int m = v.integer();
    if (s < 1 || s > CFD_MAX_SPECIES) t.fatal("species number %s%g outside 1..5", "", s);
    if (m < 0) t.fatal("a count of %s%g is below 0", "", m);
    sp[s].on = 1;
    readEntries(t, sp[s].list, m, 0.0);
  }
}

// Growing discards the old contents, so n must be the full item count, not the current index.
template <class T> void need(IdxVec<T> &v, int n, const char *name) {
  if (v && v.hi >= n) return;
  v = free_v(v, name);
  v = alc_v<T>(1, n, name);
}

}  // namespace

int cfd_ctm_solve_on(void) { return cpl.cpl_nctm > 0 && cpl.cpl_ctm_exchange; }

void cfd_ucd_begin(const char *path) {
  if (ucd.f && ucd.path == path) {
    rewind(ucd.f);
  } else if (ucd.f) {
    fclose(ucd.f);
    ucd.f = nullptr;
  }
  ucd.path = path;
  ucd.line = 0;
  ucd.records = 0;
  ucd.misplaced = 0;
}

int cfd_read_ucd(int kind, int index) {
  CfdText t = open(KIND_NAMES[kind]);
  // The first record has three free lines before its header, later ones two.
  CfdValues h(t, t.value(KIND_NAMES[kind], ucd.records == 0 ? 3 : 2));
  // A file whose records are reordered would give each schedule to the wrong block or wall.
  const int givenKind = h.intThenComma(), givenIndex = h.integer();
  if (givenKind != kind || givenIndex != index) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__,
                 "UCD file %s, line %d: the record header %d,%d is not that of %s %d, which is read here (%d,%d)",
                 ucd.path.c_str(), t.line, givenKind, givenIndex, KIND_NAMES[kind], index, kind, index);
    ucd.misplaced++;
  }
  // The third number is optional: "3,2" means no species, "3,2,1" one.
  int nspecies = h.optionalComma() ? h.integer() : 0;
  if (nspecies < 0 || nspecies > CFD_MAX_SPECIES) t.fatal("a species count of %s%g outside 0..5", "", nspecies);
  // Sections of an equation that is off are not skipped but taken as absent, so the file must hold
  // only those in use, heat or temperature before species.
  const int energy = cfdInp.ENERGY == 1, species = cfd_ctm_solve_on();
  if (kind == 3) {
    need(UCDBLOK, cfdInp.NBL, "UCDBLOK");
    CfdUcdBlock &b = UCDBLOK[index];
    b = CfdUcdBlock();
    b.kind = -cfdObj.FSBLOC[index];
    if (energy) {
      readEntries(t, b.heat, readCount(t, 2), 0.0);
      b.heatPresent = 2;
    }
    if (species) {
      b.nspecies = nspecies;
      readSpecies(t, nspecies, b.sp);
    }
  } else if (kind == 4) {
    need(UCDTW, cfdInp.NWT, "UCDTW");
    UCDTW[index] = CfdUcdTempWall();
    if (energy) readEntries(t, UCDTW[index].temp, readCount(t, 2), CFD_KELVIN);
  } else {
    need(UCDQCW, cfdInp.NWQ, "UCDQCW");
    CfdUcdFluxWall &q = UCDQCW[index];
    q = CfdUcdFluxWall();
    if (energy) readEntries(t, q.flux, readCount(t, 2), 0.0);
    if (species) {
      q.nspecies = nspecies;
      readSpecies(t, nspecies, q.sp);
    }
  }
  ucd.line = t.line;
  ucd.records++;
  return 1;
}

void cfd_ucd_end(void) {
  const int n = ucd.misplaced;
  ucd.misplaced = 0;
  if (!n) return;
  errorReportf(FATAL, __FILE__, __LINE__, "UCD file %s: %d record header%s not match the blocks and walls read",
               ucd.path.c_str(), n, n == 1 ? " does" : "s do");
  exit(2);   // an exit routine never returns; this only guards against one that does
}

// With entries at 0, 10 and 20, a time of 15 passes 10, stops at 20 and returns the value of 10.
// Where two entries share time 10, a lookup at exactly 10 gives the first and one at 11 the
// second.
double cfd_ucd_lookup(const CfdUcdList &list, double t, int derived) {
  const CfdUcdEntry *use = list.first;
  for (const CfdUcdEntry *e = list.first; e; e = e->next) {
    if (e->time <= t) use = e;
    if (e->time >= t) break;
  }
  if (!use) return 0.0;
  return derived ? use->derived : use->value;
}

// The path is kept, so a later read without cfd_ucd_begin reopens the same file from its start.
void cfd_ucd_free(void) {
  if (ucd.f) fclose(ucd.f);
  ucd.f = nullptr;
  ucd.misplaced = 0;
  UCDBLOK = free_v(UCDBLOK, "UCDBLOK");
  UCDTW = free_v(UCDTW, "UCDTW");
  UCDQCW = free_v(UCDQCW, "UCDQCW");
}
