// save-old-check: the feature checks before a save as 1.0, 2.0 or 2.1: the features of the
// project those files cannot hold, each named once in the order first met, written to the
// log, and one ERROR that points there.
#include <cstring>

#include "error-trap.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "project-writer-old.h"

namespace {

/* One feature test: the list it walks, what matches, its line, and the versions that
 * cannot hold it (bits 1: 1.0, 2: 2.0, 4: 2.1). */
enum { V10 = 1, V20 = 2, V21 = 4 };

// Appends to the caller's buffer. used stays below size, so the text is ended at every step and
// anything that does not fit is cut.
struct Text {
  char *buf;
  int size, used;
  bool any;
  void add(const char *s) {
    // snprintf returns the length wanted, not the length written. With size 10, used 6 and 7
    // characters to add, n is 7 but 3 fit; used becomes 9, the place of the terminator, and later
    // calls add nothing.
    int n = snprintf(buf + used, (size_t)(size - used), "%s", s);
    used += n < size - used ? n : size - used - 1;
  }
  /* A feature line, once. */
  void feature(const char *line) {
    // The indent and the newline are part of the text searched for, so a line counts as present
    // only when it stands there whole.
    char l[96];
    snprintf(l, sizeof l, "  %s\n", line);
    if (strstr(buf, l)) return;
    add(l);
    // Set even if the line was cut, so the verdict does not depend on the buffer's size.
    any = true;
  }
};

// versions is a mask of the V10, V20 and V21 bits. A kind that is in no table passes without a
// line.
struct KindLine {
  int kind;
  const char *line;
  int versions;
};

const KindLine FilterLines[] = {{1, "Simple Particle filter elements", V10 | V20 | V21},
                                {2, "Simple Gaseous filter elements", V10 | V20 | V21},
                                {4, "Super filter elements", V10 | V20 | V21}};
const KindLine SourceLines[] = {{6, "Deposition Velocity sink elements", V10 | V20 | V21},
                                {7, "Deposition Rate sink elements", V10 | V20 | V21},
                                {9, "Super source/sink elements", V10 | V20 | V21},
                                {10, "Power Law source elements", V10 | V20 | V21},
                                {11, "Peak source elements", V10 | V20 | V21}};
// No row has the V10 bit, because CheckSaveText skips the nodes for 1.0. Rows with V20 alone are
// kinds 2.1 can hold: kind 11 gives a line for 2.0 and none for 2.1.
const KindLine CtrlLines[] = {{35, "super control nodes", V20 | V21},
                              {4, "DVF control nodes", V20},
                              {3, "CVF control nodes", V20},
                              {11, "Scheduled Delay control nodes", V20},
                              {12, "Exponential Delay control nodes", V20},
                              {13, "Integrate Over Time control nodes", V20},
                              {14, "Running Average control nodes", V20},
                              {25, "Maximum control nodes", V20},
                              {26, "Minimum control nodes", V20},
                              {37, "Exponent control nodes", V20 | V21},
                              {38, "Natural Log control nodes", V20 | V21},
                              {39, "Log Base 10 control nodes", V20 | V21},
                              {40, "Raise to a Power control nodes", V20 | V21},
                              {41, "Square Root control nodes", V20 | V21},
                              {42, "Polynomial control nodes", V20 | V21},
                              {43, "Sine control nodes", V20 | V21},
                              {44, "Cosine control nodes", V20 | V21},
                              {45, "Tangent control nodes", V20 | V21},
                              {46, "modulo control nodes", V20 | V21},
                              {47, "Ceiling control nodes", V20 | V21},
                              {48, "Floor control nodes", V20 | V21}};

// N is taken from the table, so a row can be added without changing a count anywhere.
template <size_t N> void kindLines(Text &t, const KindLine (&lines)[N], int kind, int bit) {
  for (const KindLine &k : lines)
    if (k.kind == kind && (k.versions & bit)) t.feature(k.line);
}

const char *versionWord(int version) {
  return version == PRJ_OLD_10 ? "1.0" : version == PRJ_OLD_20 ? "2.0" : "2.1";
}

}  // namespace

// Returns 1 with the full text in buf, or 0 with buf empty. size must be at least 1, and buf is
// ended before the first feature because the search for duplicates reads it.
int CheckSaveText(int version, char *buf, int size) {
  int bit = version == PRJ_OLD_10 ? V10 : version == PRJ_OLD_20 ? V20 : V21;
  Text t{buf, size, 0, false};
  buf[0] = '\0';
  char head[96];
  snprintf(head, sizeof head, "This project cannot be saved as a %s project file because of:\n",
           versionWord(version));
  t.add(head);
  // These species limits are tested for 1.0 alone.
  if (bit == V10) {
    int32_t n = 0;
    for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next) {
      const Species *sp = reinterpret_cast<const Species *>(r);
      if (sp->t) t.feature("Non-trace species");
      if (!sp->s) t.feature("Species not simulated");
      n++;
    }
    // Ten species pass; the eleventh brings the line.
    if (n > 10) t.feature("More than 10 species");
  }
  for (NamedRecord *r = FlteLst.sorted.first; r; r = r->next)
    kindLines(t, FilterLines, reinterpret_cast<const FilterElement *>(r)->kind, bit);
  for (NamedRecord *r = CseLst.sorted.first; r; r = r->next)
    kindLines(t, SourceLines, reinterpret_cast<const SourceSinkElement *>(r)->kind, bit);
  // This test and the duct one below take no version bit, so they hold for all three versions. One
  // match settles the line, hence the break.
  for (NamedRecord *r = AfeSorted.first; r; r = r->next)
    if (reinterpret_cast<const FlowElement *>(r)->kind > 23) {
      t.feature("cubic spline airflow elements");
      break;
    }
  for (NamedRecord *r = DfeSorted.first; r; r = r->next)
    if (reinterpret_cast<const FlowElement *>(r)->kind > 37) {
      t.feature("cubic spline ductflow elements");
      break;
    }
  // 1.0 has no control network: its writer leaves the nodes out.
  if (bit != V10)
    for (int32_t i = 1; i <= CtLst.count; i++) {
      // The count and the vector's upper bound are checked separately, so a vector that is absent
      // or shorter than the count is not read past its end; empty slots are skipped.
      const ControlNode *n = CtLst.vec && i <= CtLst.vec.hi ? CtLst.vec[i] : nullptr;
      if (!n) continue;
      // What a sensor measures is in its data, not in its kind, so the table cannot express these
      // two cases.
      if (n->kind == CTRL_SNS && n->data) {
        int16_t measure = static_cast<const CtrlSns *>(n->data)->measure;
        if (measure == 4) t.feature("gage pressure sensors");
        if (measure == 5) t.feature("zone occupancy sensors");
      }
      kindLines(t, CtrlLines, n->kind, bit);
    }
  // The heading was written before anything was found, so it is wiped when no feature followed.
  if (!t.any) {
    buf[0] = '\0';
    return 0;
  }
  char tail[64];
  snprintf(tail, sizeof tail, " that do not exist in %s", versionWord(version));
  t.add(tail);
  return 1;
}

// Returns 1 after reporting why the version cannot take the project, 0 with nothing reported.
static int checkSave(int version) {
  char text[4096];
  if (!CheckSaveText(version, text, (int)sizeof text)) return 0;
  // Without a log stream the list is skipped, but the error below is still raised.
  if (FILE *log = errLogStream()) {
    fprintf(log, "%s\n", text);
    // Flushed so that the list is already in the log when the error sends the user there.
    fflush(log);
  }
  const char *v = versionWord(version);
  char first[96], second[160];
  snprintf(first, sizeof first, "This project cannot be saved as a %s project file because of ", v);
  snprintf(second, sizeof second,
           "features that do not exist in %s are used in this project.  See the NorvelW log file for deatils%s",
           v, version == PRJ_OLD_21 ? "." : "");
  errorReport(ERROR_SEV, __FILE__, __LINE__, first, second, "");
  return 1;
}

int CheckSave10(void) { return checkSave(PRJ_OLD_10); }
int CheckSave20(void) { return checkSave(PRJ_OLD_20); }
int CheckSave21(void) { return checkSave(PRJ_OLD_21); }
