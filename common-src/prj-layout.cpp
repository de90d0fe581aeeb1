// prj-layout: the record layouts of the project file's sections in every version from 2.0 on,
// as one table (section, versions, layout), and the checked copy of a section that a version
// step passes on unchanged: each line is copied as it stands once its values are those the
// layout names, so a broken old file is refused at its own line. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "prj-read-util.h"
#include "prj-read.h"
#include "string-util.h"

/* ---- the layouts ------------------------------------------------------------------------
 *
 * A layout is the lines of a section's head (before its records) or of one record, "/"
 * between lines. A line is its values in order:
 *   n  the record's number (its position in the section, or in the group it stands in)
 *   i  an integer          f  a number        w  a word (a name, a time, a date)
 *   c  a count: an integer 0 .. what the file can hold, kept for the next [..], I or F
 *   k  the record's kind: a keyword of the section's kind table
 *   I  as many integers as the last count; F  as many numbers; W  as many words (a line of
 *      I or F alone is left out when the count is 0)
 *   |  the values after it may stand on the next line instead (older writers put them there)
 *   *  any further values (fields that stand only under a flag, free text)
 *   D  (a line alone) a description: the next line that does not begin with "!"
 * "[...]" repeats its lines by the last count, "{}" stands for the lines of the record's kind.
 * A line holds exactly its values ("!" begins a comment); comment and blank lines between
 * them are copied too. The head's last count left over is the section's record count; a
 * record "V" is a line of concentrations per item (its number, then one value per species),
 * the head's count being the number of values. */

namespace {

/* The data lines of each kind of a section's records, indexed like the kind keywords. */
struct KindLayouts {
  const char *const *keywords;
  const char *const *data;
  int count;
};

/* Duct elements end in the duct trailer: eight numbers, eight integers. */
#define DUCT_TRAILER "ffffffff/iiiiiiii"
#define FAN_LINES "fffffff/ffffcfi/[fififi]"
#define CURVE_LINES "cii/[ff]"

const char *const AfeData[AFE_FILE_KINDS] = {
    "fffffffii",                      // plr_orfc
    "ffffffffiiii", "ffffffffiiii", "ffffffffiiii",   // plr_leak1..3
    "fffffi",                         // plr_conn
    "fff", "fff",                     // plr_qcn, plr_fcn
    "fffffii",                        // plr_test1
    "fffffffiiii",                    // plr_test2
    "fffffii",                        // plr_crack
    "ffffffiii",                      // plr_stair
    "fffffffiiii",                    // plr_shaft
    "fffff", "fffff",                 // plr_bdq, plr_bdf
    "fffii",                          // srv_tkb
    "ff", "ff",                       // qfr_qab, qfr_fab
    "fffffiiii",                      // qfr_crack
    "ffffffiiii",                     // qfr_test2
    "fffffffiii",                     // dor_door
    "fffffffii",                      // dor_pl2
    "fi", "fi",                       // fan_cmf, fan_cvf
    FAN_LINES,                        // fan_fan
    CURVE_LINES, CURVE_LINES, CURVE_LINES, CURVE_LINES,   // csf_fsp .. csf_psq
    "cii/[ifi]",                      // sup_afe
    "ffi/" DUCT_TRAILER,              // dct_dwc
    "ffffffii/" DUCT_TRAILER,         // dct_plr
    "fff/" DUCT_TRAILER, "fff/" DUCT_TRAILER,   // dct_fcn, dct_qcn
    FAN_LINES "/" DUCT_TRAILER,       // dct_fan
    "fi/" DUCT_TRAILER, "fi/" DUCT_TRAILER,     // dct_cmf, dct_cvf
    "fffff/" DUCT_TRAILER, "fffff/" DUCT_TRAILER,   // dct_bdq, dct_bdf
    CURVE_LINES "/" DUCT_TRAILER, CURVE_LINES "/" DUCT_TRAILER,   // dct_fsp, dct_qsp
    CURVE_LINES "/" DUCT_TRAILER, CURVE_LINES "/" DUCT_TRAILER};  // dct_psf, dct_psq

const char *const FilterData[] = {"c/[wf]", "ci/[ff]", "c/[wfc/[ff]]", "ffffifffffffii", "c/I"};

/* Source/sink element data: the kind's numbers, then its integers (CseKindTable), on one
 * line; the super element its count and sub-element numbers. */
const char *const CseData[CSE_KINDS] = {"ffii", "ffi", "ffii", "ffii", "ffffiii", "fi", "ffii",
                                        "fi",   "ffffiiii", "c/I", "fffii", "fffii", "ff", "ffff"};

/* Control node data by kind (no line for the kinds that have no data). */
const char *const CtrlData[CTRL_KINDS] = {
    "ffffiiifffiw", "i", "f", "w", "w", "ffiww", nullptr, "ff", "fff", nullptr,   // sns .. abs
    nullptr, "ii", "ww", nullptr, "w", nullptr, nullptr, nullptr, nullptr, nullptr, // bin .. add
    nullptr, nullptr, nullptr, "cI", "cI", "cI", "cI", nullptr, nullptr, "f",       // sub .. lbs
    "f", nullptr, nullptr, "f", "ffff", "iiii", "ffffiiifffiw", nullptr, nullptr, nullptr, // ubs ..
    nullptr, nullptr, "i*", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const KindLayouts AfeKinds = {AfeKindKeywords, AfeData, AFE_FILE_KINDS};
const KindLayouts FilterKinds = {FilterKindKeywords, FilterData, 5};
const KindLayouts CseKinds = {CseKindKeywords, CseData, CSE_KINDS};
const KindLayouts CtrlKinds = {CtrlKindKeywords, CtrlData, CTRL_KINDS};
/* 2.3 and 2.4 had no polynomial node (its keyword names no kind there). */
const char *const CtrlKeywords24[CTRL_KINDS] = {
    "sns", "sch", "set", "cvf", "dvf", "log", "pas", "mod", "hys", "abs", "bin", "dls", "dlx",
    "int", "rav", "inv", "and", "or",  "xor", "add", "sub", "mul", "div", "sum", "avg", "max",
    "min", "lls", "uls", "lbs", "ubs", "llc", "ulc", "pc1", "pi1", "sup", "sns", "exp", "lgn",
    "lg1", "pow", "sqt", "",    "sin", "cos", "tan", "mdu", "cel", "flr", "sph"};
const KindLayouts CtrlKinds24 = {CtrlKeywords24, CtrlData, CTRL_KINDS};

/* 2.0 to 2.2: sensors without coordinates, input lists of words, any other data on a line of
 * its own. */
const char *const CtrlKeywords22[] = {
    "sns", "sch", "set", "cvf", "dvf", "log", "pas", "mod", "hys", "abs", "bin", "dls", "dlx",
    "int", "rav", "inv", "and", "or",  "xor", "add", "sub", "mul", "div", "sum", "avg", "max",
    "min", "lls", "uls", "lbs", "ubs", "llc", "ulc", "pc1", "pi1", "sup", "sph"};
const char *const CtrlData22[] = {
    "ffffiiiw", "D", "D", "D", "D", "D", nullptr, "D", "D", nullptr, nullptr, "D", "D",
    "D", "D", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "cW", "cW", "cW",
    "cW", nullptr, nullptr, "D", "D", nullptr, nullptr, "D", "D", "D", nullptr};
const KindLayouts CtrlKinds22 = {CtrlKeywords22, CtrlData22, 37};

/* 2.2 filter elements: constant efficiency, particle and gaseous filters without bthru. */
const char *const FilterData22[] = {"c/[wf]", "ci/[ff]", "c/[wc/[ff]]"};
const KindLayouts FilterKinds22 = {FilterKindKeywords, FilterData22, 3};

/* The run control of 2.2 and 2.3 (2.2 copies the 2.1 step's; a solver line of a 2.1 file
 * without the sequence flag keeps its seven values). */
const char RunControl22[] =
    "iiiififfiff/fffffiiiii/fffffiiiii/D/D/D/D/D/D/D/ffffi/ffwwwii/fffffii/iiifffi/iiifii/iifffi/"
    "iiffff*/iiffff*/iiifii/ifi/wwwwwwwww/iww/iiiii/iiiiiiii/iiiiiiiiiiiiiiiiiiiii";

#define CTRL_NODE "nkiiiiiw/D/{}"

/* The run control of 3.2 and 3.3 (3.3 copies the 3.2 one). */
const char RunControl32[] = CNV_RUN31_HEAD "/iiiii/" CNV_RUN_EXTRA "/" CNV_RUN_TAIL;

struct SectionLayout {
  int section;
  int from, to;          // version indices (PrjVersionTable) the layout holds for
  const char *name;      // as the count line names the section
  const char *head;
  const char *record;
  const KindLayouts *kinds;
};

/* Version indices. */
enum { V20 = 1, V21, V22, V23, V24, V30, V31, V32, V33, V34 };

const SectionLayout Layouts[] = {
    {CNV_RUN, V22, V23, "run control", RunControl22, "", nullptr},
    {CNV_RUN, V32, V33, "run control", RunControl32, "", nullptr},
    {CNV_SPECIES, V22, V31, "species", "c/I/c", "niifffffffiiiiiw/D", nullptr},
    {CNV_SPECIES, V32, V34, "species", "c/I/c", "niiffffffffiiiiiw/D", nullptr},
    {CNV_LEVELS, V20, V34, "levels", "c", "nffciiw/[iiii]", nullptr},
    {CNV_DAYS, V20, V34, "day-schedules", "c", "nciiiw/D/[wf]", nullptr},
    {CNV_WEEKS, V20, V34, "week-schedules", "c", "niiw/D/iiiiiiiiiiii", nullptr},
    {CNV_WINDS, V20, V34, "wind pressure profiles", "c", "nciw/D/[ff]", nullptr},
    {CNV_REACTIONS, V20, V34, "kinetic reactions", "c", "ncw/D/[wwf]", nullptr},
    {CNV_FILTER_ELEMENTS, V22, V23, "filter elements", "c", "nkfffiiw/D/{}", &FilterKinds22},
    {CNV_FILTER_ELEMENTS, V24, V34, "filter elements", "c", "nkfffiiw/D/{}", &FilterKinds},
    {CNV_FILTERS, V20, V21, "filters", "c", "ncw/D/[wf]", nullptr},
    {CNV_FILTERS, V22, V23, "filters", "c", "ni|fc/[wf]", nullptr},
    {CNV_FILTERS, V24, V34, "filters", "c", "nic/[fc/[wf]]", nullptr},
    {CNV_SS_ELEMENTS, V20, V34, "source/sink elements", "c", "nwkw/D/{}", &CseKinds},
    {CNV_FLOW_ELEMENTS, V20, V34, "flow elements", "c", "nikw/D/{}", &AfeKinds},
    {CNV_DUCT_ELEMENTS, V20, V34, "duct elements", "c", "nikw/D/{}", &AfeKinds},
    {CNV_SUPER_ELEMENTS, V23, V34, "control super elements", "c",
     "niiiicw/D/c/[" CTRL_NODE "]/[iiii]", &CtrlKinds},
    {CNV_CONTROLS, V20, V22, "control nodes", "c", CTRL_NODE, &CtrlKinds22},
    {CNV_CONTROLS, V23, V24, "control nodes", "c", CTRL_NODE, &CtrlKinds24},
    {CNV_CONTROLS, V30, V34, "control nodes", "c", CTRL_NODE, &CtrlKinds},
    {CNV_AHS, V20, V32, "simple AHS", "c", "niiiiiw/D", nullptr},
    {CNV_AHS, V33, V34, "simple AHS", "c", "niiiiiiw/D", nullptr},
    {CNV_ZONES, V20, V22, "zones", "c", "niiiiiffffwiiii", nullptr},
    {CNV_ZONES, V30, V34, "zones", "c", "niiiiiffffwiiiiii*", nullptr},
    {CNV_ZONE_CC, V20, V34, "initial zone concentrations", "c", "V", nullptr},
    {CNV_PATHS, V22, V24, "flow paths", "c", "niiiiiiiiiiffffffffffiiiiii", nullptr},
    {CNV_PATHS, V30, V32, "flow paths", "c", "niiiiiiiiiiffffffffffiiiiii*", nullptr},
    {CNV_PATHS, V33, V34, "flow paths", "c", "niiiiiiiiiiffffffffffiiiiiii*", nullptr},
    {CNV_JUNCTIONS, V21, V22, "duct junctions", "c", "niiiiiiiiiffffffffiiiiiii", nullptr},
    {CNV_JUNCTIONS, V24, V34, "duct junctions", "c", "niiiiiiiifffffiiiiii*", nullptr},
    {CNV_JCT_CC, V20, V34, "initial junction concentrations", "c", "V", nullptr},
    {CNV_DUCTS, V20, V21, "duct segments", "c", "niiiiiiiiffffii", nullptr},
    {CNV_DUCTS, V24, V31, "duct segments", "c", "niiiiiiiiffffiii", nullptr},
    {CNV_DUCTS, V32, V34, "duct segments", "c", "niiiiiiiiffffiii*", nullptr},
    {CNV_SRC_SINKS, V20, V22, "source/sinks", "c", "niiiiff", nullptr},
    {CNV_SRC_SINKS, V23, V24, "source/sinks", "c", "niiiiffffffffi", nullptr},
    {CNV_SRC_SINKS, V30, V32, "source/sinks", "c", "niiiiffffffffi*", nullptr},
    {CNV_SRC_SINKS, V33, V34, "source/sinks", "c", "niiiiffffffffii*", nullptr},
    {CNV_OCCUPANCY, V20, V22, "occupancy schedules", "c", "ncw/D/[D]", nullptr},
    {CNV_OCCUPANCY, V23, V34, "occupancy schedules", "c", "nciw/D/[wifff]", nullptr},
    {CNV_EXPOSURES, V20, V31, "exposures", "c", "nicffifii/D/iiiiiiiiiiii/[wifi]", nullptr},
    {CNV_EXPOSURES, V32, V32, "exposures", "c", "nicf/D/iiiiiiiiiiii/[wifi*]", nullptr},
    {CNV_EXPOSURES, V33, V34, "exposures", "c", "nicfi/D/iiiiiiiiiiii/[wifi*]", nullptr},
    {CNV_NOTES, V20, V32, "annotations", "c", "n*", nullptr},
    {CNV_NOTES, V33, V34, "annotations", "c", "ni*", nullptr},
};

const SectionLayout *findLayout(int section, int version) {
  for (const SectionLayout &l : Layouts)
    if (l.section == section && version >= l.from && version <= l.to) return &l;
  return nullptr;
}

/* ---- the checked copy -------------------------------------------------------------------- */

struct Copy {
  FILE *out;
  const SectionLayout *layout;
  std::vector<int32_t> counts;   // counts read and not yet used
  int kind = -1;                 // of the record being copied
  int32_t record = 0;            // its position
  bool ended = false;            // the -999 line was read (or the file ended)
  char path[600];                // of the file, and the line last read, for the messages
  int lineNo = 0;                // (the stream closes at the end of the file)
  bool dropComments = false;     // lines beginning with "!" are not written (1.0)
  char line[RD_BUFLEN];
};

bool isBlankOrComment(const char *line) {
  const char *c = line + strspn(line, " \t,");
  return *c == '\0' || *c == '!';
}

/* The values of a line: blanks, tabs and commas part them, "!" begins a comment. */
int splitValues(char *line, char **values, int max) {
  int n = 0;
  for (char *c = line; *c;) {
    c += strspn(c, " \t,");
    if (!*c || *c == '!') break;
    char *end = c + strcspn(c, " \t,");
    if (n < max) values[n] = c;
    n++;
    if (*end) *end++ = '\0';
    c = end;
  }
  return n;
}

/* Integers and numbers as the stream's typed readers take them. */
bool isInteger(const char *s, long long *v) {
  int32_t x = 0;
  if (strToLong(s, &x)) return false;
  *v = x;
  return true;
}

bool isNumber(const char *s) {
  double v = 0;
  return !strToDouble(s, &v) && std::fabs(v) <= 3.4028234663852886e38;
}

/* A fault of the section at the line last read: ERROR naming the section, the record, the
 * line and the file (what, then text); the copy stops. */
int fault(Copy &c, const char *what, const char *text) {
  char message[RD_BUFLEN + 1024];
  int n = snprintf(message, sizeof message, "Section %s", c.layout->name);
  if (c.record > 0) n += snprintf(message + n, sizeof message - (size_t)n, ", record %d", c.record);
  snprintf(message + n, sizeof message - (size_t)n, ": %s%s (line %d of %s)", what, text, c.lineNo, c.path);
  errorReport(ERROR_SEV, __FILE__, __LINE__, message, "");
  return 1;
}

/* The next line that the layout reads (a description: the next not beginning with "!"),
 * after copying the comment and blank lines before it: 0, or 2 at the section's end line
 * (copied), or 1 after the ERROR of a file that ends first. */
int nextLine(Copy &c, bool description) {
  for (;;) {
    c.line[0] = '\0';
    bool got = nxtIsOpen() && (nxtItem(c.line, 4, sizeof c.line) || c.line[0]);
    c.lineNo = nxtIsOpen() ? nxtLineNo() : c.lineNo + 1;
    if (!got) {
      c.ended = true;
      return fault(c, "the file ends before the section's end line -999", "");
    }
    if (strncmp(c.line, "-999", 4) == 0) {
      fprintf(c.out, "%s\n", c.dropComments ? "-999" : c.line);
      c.ended = true;
      return 2;
    }
    if (!c.dropComments || c.line[0] != '!') fprintf(c.out, "%s\n", c.line);
    if (description ? c.line[0] != '!' : !isBlankOrComment(c.line)) return 0;
  }
}

/* The next line of a record: 0, or 1 after an ERROR (the section ended before it). */
int recordLine(Copy &c, bool description) {
  int r = nextLine(c, description);
  if (r == 2)
    return fault(c, c.record > 0 ? "the section ends before the record does, at its end line"
                                  : "the section ends early, at its end line",
                 "");
  return r;
}

int32_t popCount(Copy &c) {
  if (c.counts.empty()) return 0;
  int32_t n = c.counts.back();
  c.counts.pop_back();
  return n;
}

int checkValues(Copy &c, const char *line, const char *spec, size_t len, int32_t position);

/* One line of values against spec[0..len). position: what "n" must read. */
int checkLine(Copy &c, const char *spec, size_t len, int32_t position) {
  if (len == 1 && spec[0] == 'D') return recordLine(c, true);
  // A line of counted values alone is not written for a count of 0.
  if ((spec[0] == 'I' || spec[0] == 'F') && len == 1 && !c.counts.empty() && c.counts.back() == 0) {
    c.counts.pop_back();
    return 0;
  }
  if (recordLine(c, false)) return 1;
  const char *bar = static_cast<const char *>(memchr(spec, '|', len));
  if (!bar) return checkValues(c, c.line, spec, len, position);
  size_t first = (size_t)(bar - spec);
  char text[RD_BUFLEN];
  copyText(text, c.line, sizeof text);
  char *values[RD_BUFLEN / 2];
  if ((size_t)splitValues(text, values, RD_BUFLEN / 2) == first) {
    if (checkValues(c, c.line, spec, first, position)) return 1;
    return checkLine(c, bar + 1, len - first - 1, position);
  }
  std::string joined(spec, first);
  joined.append(bar + 1, len - first - 1);
  return checkValues(c, c.line, joined.c_str(), joined.size(), position);
}

/* The values of line against spec[0..len). */
int checkValues(Copy &c, const char *line, const char *spec, size_t len, int32_t position) {
  char text[RD_BUFLEN];
  copyText(text, line, sizeof text);
  enum { MAX_VALUES = 512 };
  char *values[MAX_VALUES];
  int n = splitValues(text, values, MAX_VALUES);
  int at = 0;
  char quoted[RD_BUFLEN + 4];
  snprintf(quoted, sizeof quoted, "\"%s\"", line);
  for (size_t k = 0; k < len; k++) {
    char f = spec[k];
    if (f == '*') return 0;
    int32_t repeat = 1;
    if (f == 'I' || f == 'F' || f == 'W') repeat = popCount(c);
    for (int32_t r = 0; r < repeat; r++, at++) {
      if (at >= n || at >= MAX_VALUES) return fault(c, "too few values in ", quoted);
      const char *v = values[at];
      long long x = 0;
      switch (f) {
        case 'n':
          if (!isInteger(v, &x) || x != position) {
            char what[64];
            snprintf(what, sizeof what, "number %d expected in ", position);
            return fault(c, what, quoted);
          }
          break;
        case 'i': case 'I':
          if (!isInteger(v, &x)) return fault(c, "an integer expected in ", quoted);
          break;
        case 'f': case 'F':
          if (!isNumber(v)) return fault(c, "a number expected in ", quoted);
          break;
        case 'c':
          if (!isInteger(v, &x)) return fault(c, "a count expected in ", quoted);
          if (!prjCountOk((int32_t)x, c.layout->name)) return 1;
          c.counts.push_back((int32_t)x);
          break;
        case 'k': {
          const KindLayouts *kinds = c.layout->kinds;
          c.kind = -1;
          for (int j = 0; kinds && j < kinds->count && c.kind < 0; j++)
            if (kinds->keywords[j][0] && strcmp(v, kinds->keywords[j]) == 0) c.kind = j;
          if (c.kind < 0) return fault(c, "an unknown kind in ", quoted);
          break;
        }
        default:   // 'w'
          if (v[0] == '*') return fault(c, "the end of the data in ", quoted);
          break;
      }
    }
  }
  if (at < n) return fault(c, "more values than the record holds in ", quoted);
  return 0;
}

int runLines(Copy &c, const char *spec, const char *end, int32_t position);

/* The end of the group that opens at spec[0] ('['). */
const char *groupEnd(const char *spec, const char *end) {
  int depth = 0;
  for (const char *s = spec; s < end; s++) {
    if (*s == '[') depth++;
    if (*s == ']' && --depth == 0) return s;
  }
  return end;
}

int runLines(Copy &c, const char *spec, const char *end, int32_t position) {
  const char *s = spec;
  while (s < end) {
    if (*s == '/') {
      s++;
      continue;
    }
    if (*s == '[') {
      const char *close = groupEnd(s, end);
      int32_t n = popCount(c);
      for (int32_t k = 1; k <= n; k++)
        if (runLines(c, s + 1, close, k)) return 1;
      s = close + 1;
      continue;
    }
    if (*s == '{') {
      const KindLayouts *kinds = c.layout->kinds;
      const char *data = kinds && c.kind >= 0 ? kinds->data[c.kind] : nullptr;
      if (data && runLines(c, data, data + strlen(data), position)) return 1;
      s += 2;   // "{}"
      continue;
    }
    size_t len = strcspn(s, "/[]{");
    if ((size_t)(end - s) < len) len = (size_t)(end - s);
    if (checkLine(c, s, len, position)) return 1;
    s += len;
  }
  return 0;
}

/* Concentration lines: each an item number and one value per species, as many values in
 * all as the count line says. */
int copyConcentrations(Copy &c, int32_t total) {
  int32_t seen = 0, perItem = -1;
  for (c.record = 1; seen < total; c.record++) {
    if (recordLine(c, false)) return 1;
    char text[RD_BUFLEN];
    copyText(text, c.line, sizeof text);
    char *values[RD_BUFLEN / 2];
    int n = splitValues(text, values, RD_BUFLEN / 2);
    long long x = 0;
    bool numbers = n >= 2 && isInteger(values[0], &x);
    for (int k = 1; numbers && k < n; k++) numbers = isNumber(values[k]);
    char quoted[RD_BUFLEN + 4];
    snprintf(quoted, sizeof quoted, "\"%s\"", c.line);
    if (!numbers) return fault(c, "an item number and its values expected in ", quoted);
    if (perItem >= 0 && n - 1 != perItem) return fault(c, "another number of values in ", quoted);
    perItem = n - 1;
    seen += perItem;
    if (seen > total) return fault(c, "more values than the count line gives in ", quoted);
  }
  return 0;
}

/* The records and the end line; the head was read (count: the record count). */
int copyRecords(Copy &c, int32_t count) {
  const char *record = c.layout->record;
  int bad = 0;
  if (strcmp(record, "V") == 0) {
    bad = copyConcentrations(c, count);
  } else {
    for (int32_t i = 1; !bad && i <= count; i++) {
      c.record = i;
      c.kind = -1;
      bad = runLines(c, record, record + strlen(record), i);
    }
  }
  c.record = 0;
  if (!bad) {
    int r = nextLine(c, false);
    if (r == 2) return 0;
    if (r == 0) {
      char quoted[RD_BUFLEN + 4];
      snprintf(quoted, sizeof quoted, "\"%s\"", c.line);
      fault(c, "the end line -999 expected after its records, not ", quoted);
    }
  }
  if (!c.ended) skipSection();
  return 1;
}

void startCopy(Copy &c, FILE *out, const SectionLayout *layout) {
  c.out = out;
  c.layout = layout;
  copyText(c.path, nxtPath(), sizeof c.path);
  c.lineNo = nxtLineNo();
}

int copyChecked(FILE *out, const SectionLayout *layout) {
  Copy c;
  startCopy(c, out, layout);
  if (runLines(c, layout->head, layout->head + strlen(layout->head), 0)) {
    if (!c.ended) skipSection();
    return 1;
  }
  return copyRecords(c, popCount(c));
}

}  // namespace

/* A section without a layout in the table is never copied unchecked. */
static int noLayout(int section, int version) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "No record layout of section %d in version %s", section,
               version >= 0 && version < PRJ_VERSION_COUNT ? PrjVersionTable[version] : "?");
  skipSection();
  return 1;
}

int cnvLayoutVersion = -1;

/* A layout of lines named like a section (whose kind table it takes). */
static SectionLayout namedLines(const char *name) {
  SectionLayout section = {CNV_RUN, 0, 0, name, "", "", nullptr};
  for (const SectionLayout &l : Layouts)
    if (strcmp(l.name, name) == 0) section.kinds = l.kinds;
  return section;
}

int cnvCopyLayout(FILE *out, const char *name, const char *layout) {
  SectionLayout section = namedLines(name);
  Copy c;
  startCopy(c, out, &section);
  if (!runLines(c, layout, layout + strlen(layout), 0)) return 0;
  if (!c.ended) skipSection();
  return 1;
}

int cnvCheckValues(const char *line, const char *name, const char *layout) {
  SectionLayout section = namedLines(name);
  Copy c;
  startCopy(c, nullptr, &section);
  return checkValues(c, line, layout, strlen(layout), 0);
}

int cnvCopyRecords(FILE *out, int section, int version, int32_t count, int dropComments) {
  const SectionLayout *layout = findLayout(section, version);
  if (!layout) return noLayout(section, version);
  Copy c;
  startCopy(c, out, layout);
  c.dropComments = dropComments != 0;
  return copyRecords(c, count);
}

const char *cnvKindLayout(int section, int kind) {
  const SectionLayout *l = findLayout(section, PrjVersionCurrent);
  if (!l || !l->kinds || kind < 0 || kind >= l->kinds->count) return nullptr;
  return l->kinds->data[kind];
}

int cnvHasLayout(int section, int version) { return findLayout(section, version) != nullptr; }

int cnvCopySection(FILE *out, int section) {
  const SectionLayout *layout = findLayout(section, cnvLayoutVersion);
  if (!layout) return noLayout(section, cnvLayoutVersion);
  return copyChecked(out, layout);
}

#endif
