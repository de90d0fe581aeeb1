// C10toC20: the upgrade step from project version 1.0 to 2.0, the first of the chain. A 1.0
// file has no header line and rewrites in every section: the run control's two parts
// become one, species are sorted by name and from then on named rather than numbered, the
// building records are reordered, the (empty) control node section is added and the initial
// concentrations of zones and junctions move into sections of their own. Every reference is
// tested against the list it names; a bad one is a counted ERROR and the step fails once
// its section is done. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <climits>
#include <cstring>
#include <vector>

#include "prj-read-util.h"

namespace {
/* A 1.0 species: names had at most 12 characters. */
struct Species10 {
  char name[13];
  float molwt, decay, ccdef;
  int16_t u;
};

/* What the step holds from section to section: the 1.0 revision R, the species (1.0
 * order) with their 2.0 order, and the record count of every list converted so far. */
struct Step10 {
  // Set by cnv20RunControl and read twice afterwards: from revision 2 on the run control holds a
  // second weather record, from revision 3 on junction records carry concentrations.
  int8_t R = 0;
  int32_t n = 0;
  std::vector<Species10> ctm;   // [1..n], 1.0 order
  // ord and pos are inverse to each other: pos[ord[k]] is k. With the 1.0 species 1 = C, 2 = A, 3
  // = B, ord[1..3] is 2, 3, 1 and pos[1..3] is 3, 1, 2. Entry 0 of all three vectors is unused.
  std::vector<int32_t> ord;     // ord[k]: the 1.0 number of 2.0 species k
  std::vector<int32_t> pos;     // pos[j]: the 2.0 number of 1.0 species j
  // Filled by body10 as the sections go by. Each count later serves as the upper limit for
  // references into that list, so a list has to be converted before the sections that refer to it.
  int32_t levels = 0, days = 0, weeks = 0, winds = 0, reactions = 0, filters = 0, ssElements = 0,
          flowElements = 0, ductElements = 0, ahs = 0, zones = 0, junctions = 0, occupancy = 0;
};
// One state for the whole file, so two conversions cannot run at the same time. convertC10toC20
// empties it before and after the run.
Step10 S;
}  // namespace

/* ---- the reading rules of the step ------------------------------------------------------ */

static int16_t number10(int32_t position, const char *text) {
  // Records are numbered from 1 in file order, so the number read should equal the loop position.
  // Callers write the returned number, not the position, except for source/sink elements.
  int16_t nr = readShort(RD_LINE_START);
  cnvNumber(nr, position, text);
  return nr;
}

/* A description line of at most size-1 characters: a longer one is a counted ERROR. */
static void desc10(char *out, int size, const char *what) {
  // Starts as an empty string, so that the length test below has a terminated text to work on even
  // if no line is delivered.
  char line[RD_BUFLEN] = "";
  rdLine(line, sizeof line, what);
  // The buffer size is the rule: with size 67 a text of 66 characters passes and one of 67 is an
  // error. Conversion goes on after the error; body10 stops once the section is finished.
  if ((int)strlen(line) >= size)
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s longer than %d characters%s", what, size - 1,
                 prjWhere());
  copyText(out, line, (size_t)size);
}

/* A reference in lo..hi; outside it: ERROR text + the record's position. */
static void ref10(int32_t value, int32_t lo, int32_t hi, const char *text, int32_t position) {
  // Both limits are allowed values. The caller picks lo: 1 where a reference is required, 0 or -1
  // where the record may do without a listed entry. A bad value is still written by the caller, as
  // the step fails anyway.
  if (value < lo || value > hi) prjError(text, position);
}

/* The end line of a section (-999 at line start, else "PRJ read error"), without writing. */
static void endToken(void) {
  // Used for the two parts of the run control, which become one 2.0 section; cnv20RunControl
  // writes the single -999 itself.
  if (readShort(RD_LINE_START) != -999)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "PRJ read error; see LOG file", prjWhere(), "");
}

/* A count of loop passes or table entries read from a record: in 0..what the file holds. */
static int32_t loopCount(int32_t n, const char *what) { return prjCountOk(n, what) ? n : 0; }

/* A table of a x b values gathered from the file: refused before it is allocated when the
 * file cannot hold that many. */
static int tableFits(int32_t a, int32_t b, const char *what) {
  // Multiplied in 64 bits, because two valid 32-bit counts can overflow: 50000 x 50000 is
  // 2500000000, above INT32_MAX. The clamp then keeps the cast from turning a huge product into a
  // small or negative count.
  int64_t cells = (int64_t)a * b;
  return prjCountOk(cells > INT32_MAX ? INT32_MAX : (int32_t)cells, what);
}

/* A time of day in seconds written as hh:mm:ss; a negative time is a counted ERROR. */
static const char *seconds10(int16_t sec) {
  // The text is produced even after the error, so the output line keeps its columns. As a 16-bit
  // value the time cannot exceed 32767 s, which is 9 h 6 min 7 s.
  if (sec < 0) prjError("invalid time: ", sec);
  return cnvTime(sec);
}

// Days run from 1 to 365, without a leap day. A bad day is returned unchanged after the error has
// been counted.
static int day10(int16_t day) {
  if (day < 1 || day > 365) prjError("Invalid day of the year: ", day);
  return day;
}

// Takes a 1.0 number. Code that holds a 2.0 number k must go through S.ord[k] first, or it gets
// another species' name. The pointer leads into S.ctm and is good only until that vector is
// refilled or S is reset.
static const char *speciesName(int32_t j) { return S.ctm[(size_t)j].name; }

/* ---- header and run control ----------------------------------------------------------- */

struct Weather10 {
  float Ta, Pb, Ws, Wd;
  int16_t uTa, uPb, uWs, uWd, day;
};

// Each read moves the reader on, so the values are fetched in separate statements in the order of
// the record: value and u value in turn, the day last.
static Weather10 readWeather(void) {
  Weather10 w;
  w.Ta = readFloat(RD_LINE_START);
  w.uTa = readShort(RD_NEXT);
  w.Pb = readFloat(RD_NEXT);
  w.uPb = readShort(RD_NEXT);
  w.Ws = readFloat(RD_NEXT);
  w.uWs = readShort(RD_NEXT);
  w.Wd = readFloat(RD_NEXT);
  w.uWd = readShort(RD_NEXT);
  w.day = readShort(RD_NEXT);
  return w;
}

// The 2.0 order differs from the one read: the four values first, then the humidity and the day,
// and the four u values together at the end. The tail is only the remark behind the exclamation
// mark.
static void writeWeather(FILE *out, const Weather10 &w, const char *tail) {
  // 1.0 had no humidity: rh 0.5.
  fprintf(out, "%7.3f %8.1f %6.3f %5.1f %5.3f %d %d %d %d %d ! %s\n", w.Ta, w.Pb, w.Ws, w.Wd, 0.5,
          w.day, w.uTa, w.uPb, w.uWs, w.uWd, tail);
}

// Reads both parts completely before writing the first line, because the output mixes values from
// the two and arranges them differently. Stores the revision in S.R, which the weather records
// here and the junction section later depend on.
int cnv20RunControl(FILE *out) {
  // The first line is the description: the whole line.
  char desc[DESCLEN];
  char line[RD_BUFLEN] = "";
  rdRest(line, sizeof line);
  if (strlen(line) >= sizeof desc)
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "project description longer than %d characters%s",
                 (int)sizeof desc - 1, prjWhere());
  copyText(desc, line, sizeof desc);
  readShort(RD_LINE_START);   // 5, the mark of a 1.0 file
  // Declarators in one declaration are initialised from left to right, so these reads follow the
  // file. The same reads as arguments of a single call would have no fixed order.
  int16_t rows = readShort(RD_NEXT), cols = readShort(RD_NEXT);
  uint16_t ud = readUShort(RD_NEXT), uf = readUShort(RD_NEXT);
  S.R = (int8_t)readShort(RD_NEXT);
  float T = readFloat(RD_LINE_START);
  int16_t uT = readShort(RD_NEXT);
  float N = readFloat(RD_NEXT), wH = readFloat(RD_NEXT);
  int16_t u = readShort(RD_NEXT);
  float Ao = readFloat(RD_NEXT), a = readFloat(RD_NEXT);
  // Ends the first part. Nothing is written for it, since the second part continues the same 2.0
  // section.
  endToken();
  Weather10 steady = readWeather();
  // Before revision 2 there is a single weather record. It then stands for both lines, because 2.0
  // is written with a steady simulation line and a wind pressure line in either case.
  Weather10 wind = S.R >= 2 ? readWeather() : steady;
  float latd = readFloat(RD_LINE_START), longtd = readFloat(RD_NEXT);
  // This value and the one after the altitude are not carried over. They still have to be read, or
  // everything after them would shift by one field.
  readFloat(RD_NEXT);
  float tz = readFloat(RD_NEXT), altd = readFloat(RD_NEXT);
  readShort(RD_NEXT);
  int16_t ua = readShort(RD_NEXT), ut = readShort(RD_NEXT);
  float Tgrnd = readFloat(RD_LINE_START);   // of the twelve monthly ground temperatures, the first
  // The other eleven months are read only to get past them.
  for (int i = 1; i < 12; i++) readFloat(RD_NEXT);
  int16_t list = readShort(RD_LINE_START), simAf = readShort(RD_NEXT), afslae = readShort(RD_NEXT),
          aflmaxi = readShort(RD_NEXT);
  float aflcnvg = readFloat(RD_NEXT);
  int16_t afmaxi = readShort(RD_NEXT);
  float afrelax = readFloat(RD_NEXT), afrcnvg = readFloat(RD_NEXT), afacnvg = readFloat(RD_NEXT);
  int16_t uac = readShort(RD_NEXT), Tadj = readShort(RD_NEXT);
  int16_t simMf = readShort(RD_LINE_START), method = readShort(RD_NEXT), maxi = readShort(RD_NEXT);
  float relax = readFloat(RD_NEXT), relcnvg = readFloat(RD_NEXT), abscnvg = readFloat(RD_NEXT);
  int16_t cmaxi = readShort(RD_NEXT);
  float crelax = readFloat(RD_NEXT), crelcnvg = readFloat(RD_NEXT), cabscnvg = readFloat(RD_NEXT);
  int16_t ucc = readShort(RD_NEXT);
  int d[3];
  // The three dates come first and the three times follow, while 2.0 is written in pairs: d[0]
  // with t[0], d[1] with t[1], d[2] with t[2].
  for (int i = 0; i < 3; i++) d[i] = day10(readShort(i ? RD_NEXT : RD_LINE_START));
  int32_t t[3];
  for (int32_t &x : t) x = readTime(RD_NEXT);
  int16_t tStep = readShort(RD_NEXT), tList = readShort(RD_NEXT);
  int32_t tScrn = readTime(RD_NEXT);
  // Laid out by position: 0 to 2 are the save flags beside list, 3 to 10 the eight flags from abwf
  // to xbwd, 11 to 31 the remaining 21 written on a line of their own.
  int8_t flag[32];
  for (int8_t &x : flag) x = (int8_t)readShort(RD_NEXT);
  endToken();

  // The header line is new with 2.0. The description, which was the first line of the 1.0 file,
  // moves to the second.
  fprintf(out, "NorvelW 2.0 0\n%s\n", desc);
  fprintf(out, "! rows cols ud uf    T   uT     N     wH  u  Ao    a\n");
  fprintf(out, "%6d %4d %2u %2u %7.3f %d %7.2f %5.2f %d %5.3f %5.3f\n", rows, cols, ud, uf, T, uT, N, wH,
          u, Ao, a);
  fprintf(out, "! Ta       Pb      Ws    Wd    rh  day u..\n");
  writeWeather(out, steady, "steady simulation");
  writeWeather(out, wind, "wind pressure test");
  fprintf(out, "null ! no weather file\nnull ! no contaminant file\n");
  // 1.0 counted longitude and time zone positive to the west; 2.0 to the east.
  fprintf(out, "! latd  longtd   tznr  altd  Tgrnd u..\n%6.2f %7.2f %6.2f %5.0f %6.2f %d %d\n", latd,
          -longtd, -tz, altd, Tgrnd, ua, ut);
  // The afcalc column has no 1.0 counterpart and is set to 1. The relaxation value, read before
  // the two convergence values, is written after them.
  fprintf(out, "!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac\n%6d %6d %6d %7g %7g %7.2f %3d\n", simAf,
          1, afmaxi, afrcnvg, afacnvg, afrelax, uac);
  // The two constants fill afrseq and aflinit, for which nothing was read.
  fprintf(out, "!   afslae aflmaxi aflcnvg afrseq aflinit Tadj\n%9d %7d %7g %6d %7d %4d\n", afslae, aflmaxi,
          aflcnvg, 1, 1, Tadj);
  fprintf(out, "!sim_mf method maxi   relcnvg   abscnvg relax gamma ucc\n");
  // The 1.0 file has two sets of solver values. The second, read into the variables starting with
  // c, fills this cyclic line; its method and gamma columns are left blank.
  fprintf(out, "%6d       %6d %9.2e %9.2e %5.3f       %3d ! (cyclic)\n", simMf, cmaxi, crelcnvg, cabscnvg,
          crelax, ucc);
  // The first solver set is written twice, since 1.0 did not separate trace from non-trace
  // species. Gamma is new and set to 1.
  for (const char *tail : {"(non-trace)", "(trace)"})
    fprintf(out, "       %6d  %4d %9.2e %9.2e %5.3f %5.3f %3d ! %s\n", method, maxi, relcnvg, abscnvg, relax,
            1.0, ucc, tail);
  // This line is made of constants; the 1.0 run control supplies nothing for it.
  fprintf(out, "!sim_vt tsdens relax tsmaxi\n%6d %6d %6.2f %5d\n", 0, 0, 0.75, 20);
  fprintf(out, "!date_st time_st  date_0 time_0   date_1 time_1    t_step   t_list   t_scrn\n");
  for (int i = 0; i < 3; i++) fprintf(out, "%7s %s", cnvDate(d[i]), cnvTime(t[i]));
  // The two steps are tested here, at writing time, so a negative one is counted after part of the
  // section is already in the output.
  fprintf(out, "  %s", seconds10(tStep));
  fprintf(out, " %s", seconds10(tList));
  fprintf(out, " %s\n", cnvTime(tScrn));
  // Restart is switched off, with day 1 and time 0 as fillers.
  fprintf(out, "!restart  date  time\n%7d  %5s %s\n", 0, cnvDate(1), cnvTime(0));
  fprintf(out, "!list pfsave zfsave zcsave\n%4d %6d %6d %6d\n", list, flag[0], flag[1], flag[2]);
  fprintf(out, "!abwf abwd abnf cbwf cbwd cbnf xbwf xbwd\n");
  for (int i = 3; i <= 10; i++) fprintf(out, "%4d ", flag[i]);
  fprintf(out, "\n");
  // The last flag is always written as 1, whatever the file had. The assignment has to stay ahead
  // of the loop that prints it.
  flag[31] = 1;
  for (int i = 11; i <= 31; i++) fprintf(out, " %d", flag[i]);
  fprintf(out, "\n-999\n");
  return S.R;
}

/* ---- species -------------------------------------------------------------------------- */

int cnv20Species(FILE *out) {
  int32_t n = cnvCount16("species");
  // Stored before the early return, so that later sections that look at S.n see 0 for a project
  // without species.
  S.n = n;
  // The three vectors stay empty here, so speciesName must not be called. Later sections keep to
  // this: their species loops run zero times and sourceElements refuses every index when S.n is 0.
  if (n < 1) {
    fprintf(out, "0 ! contaminants:\n0 ! species:\n");
    cnvEnd(out);
    return 0;
  }
  // Every 1.0 species is simulated.
  fprintf(out, "%d ! contaminants:\n  ", n);
  // The list can be written before the sort: it names all numbers from 1 to n, which is the same
  // set in either order.
  for (int32_t j = 1; j <= n; j++) fprintf(out, " %d", j);
  fprintf(out, "\n");
  // One entry more than there are species, so that the numbers from the file, which start at 1,
  // index the vectors directly.
  S.ctm.assign((size_t)n + 1, Species10{});
  S.ord.assign((size_t)n + 1, 0);
  S.pos.assign((size_t)n + 1, 0);
  for (int32_t j = 1; j <= n; j++) {
    Species10 &sp = S.ctm[(size_t)j];
    rdName(sp.name, sizeof sp.name, RD_LINE_START, "species name");
    sp.molwt = readFloat(RD_NEXT);
    sp.decay = readFloat(RD_NEXT);
    sp.ccdef = readFloat(RD_NEXT);
    sp.u = readShort(RD_NEXT);
  }
  // By name, bytes compared unsigned (upper case first); equal names keep their 1.0 order.
  for (int32_t j = 1; j <= n; j++) {
    // Insertion sort: ord[1..j-1] is already in order, larger names move up one place and j goes
    // into the gap. For C, A, B the list grows from 1 to 2, 1 and then to 2, 3, 1. The strict
    // comparison is what keeps equal names in their old order.
    int32_t k = j;
    while (k > 1 && strcmp(speciesName(S.ord[(size_t)k - 1]), speciesName(j)) > 0) {
      S.ord[(size_t)k] = S.ord[(size_t)k - 1];
      k--;
    }
    S.ord[(size_t)k] = j;
  }
  // Turns the order around: for ord 2, 3, 1 this sets pos[2] = 1, pos[3] = 2 and pos[1] = 3.
  // readConcentrations needs this direction to find the column of a value.
  for (int32_t k = 1; k <= n; k++) S.pos[(size_t)S.ord[(size_t)k]] = k;
  fprintf(out, "%d ! species:\n! # s t   molwt    decay       CCdef        Cp    u name\n", n);
  // k is the new number of the species and ord leads back to its 1.0 record. The doubled line end
  // leaves an empty line after each record.
  for (int32_t k = 1; k <= n; k++) {
    const Species10 &sp = S.ctm[(size_t)S.ord[(size_t)k]];
    // Gaseous (s 1), not a trace (t 0); a heat capacity of 1000 J/(kg K).
    fprintf(out, "%3d %d %d %8.4f %11.4e %11.4e %8.3f %d %s\n\n", k, 1, 0, sp.molwt, sp.decay, sp.ccdef,
            1000.0, sp.u, sp.name);
  }
  cnvEnd(out);
  return n;
}

/* ---- the library-type sections -------------------------------------------------------- */

int cnv20Levels(FILE *out) {
  // The pattern of the sections below: read the count, write the 2.0 heading, convert record by
  // record, finish with cnvEnd and return the count, which body10 uses as a limit for later
  // references.
  int32_t count = cnvCount16("level");
  fprintf(out, "%d ! levels plus icon data:\n! #  refHt   delHt  ni  u  name\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Level number mis-match: ");
    float refHt = readFloat(RD_NEXT), delHt = readFloat(RD_NEXT);
    int16_t u1 = readShort(RD_NEXT), u2 = readShort(RD_NEXT);
    // A refused count becomes 0, so the icon loop is skipped and the record is written with 0
    // icons. In 1.0 the count follows the two u values, in 2.0 it precedes them.
    int32_t ni = loopCount(readShort(RD_NEXT), "level icon");
    char name[5];
    cnvName(name, sizeof name, "level name");
    fprintf(out, "%3d %7.3f %7.3f %d %d %d %s\n!icn col row  #\n", nr, refHt, delHt, ni, u1, u2, name);
    for (int32_t k = 0; k < ni; k++) {
      // Four values per icon; only the first is looked for at the start of a line.
      int16_t v[4];
      for (int m = 0; m < 4; m++) v[m] = readShort(m ? RD_NEXT : RD_LINE_START);
      fprintf(out, " %3d %3d %3d %3d\n", v[0], v[1], v[2], v[3]);
    }
  }
  cnvEnd(out);
  return count;
}

int cnv20DaySchedules(FILE *out) {
  int32_t count = cnvCount16("day schedule");
  fprintf(out, "%d ! day-schedules:\n", count);
  if (count > 0) fprintf(out, "! # npts shap utyp ucnv name\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Day-schedule number mis-match: ");
    int32_t npts = loopCount(readShort(RD_NEXT), "day schedule point");
    int16_t shape = readShort(RD_NEXT);
    // This field is read and dropped; the utyp column it stood before is written as the constant
    // 1.
    readShort(RD_NEXT);
    int16_t ucnv = readShort(RD_NEXT);
    // The size of desc sets the longest description accepted: 66 characters here, 67 for week
    // schedules and others with a 68 byte buffer. Changing a size changes which files are refused.
    char name[13], desc[67];
    cnvName(name, sizeof name, "day schedule name");
    desc10(desc, sizeof desc, "day schedule description");
    fprintf(out, "%3d %4d %4d %4d %4d %s\n%s\n", nr, npts, shape, 1, ucnv, name, desc);
    for (int32_t k = 0; k < npts; k++) {
      // The time is read in a statement of its own, so that it comes before the value. The call
      // below then contains just one read, and the order in which its arguments are evaluated does
      // not matter.
      int32_t t = readTime(RD_LINE_START);
      fprintf(out, " %s %g\n", cnvTime(t), readFloat(RD_NEXT));
    }
  }
  cnvEnd(out);
  return count;
}

// Week schedules refer to day schedules by number, so the day schedules must be converted first
// and their count passed in.
int cnv20WeekSchedules(FILE *out, int32_t days) {
  int32_t count = cnvCount16("week schedule");
  fprintf(out, "%d ! week-schedules:\n", count);
  if (count > 0) fprintf(out, "! # utyp ucnv name\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Week-schedule number mis-match: ");
    char name[13], desc[68];
    cnvName(name, sizeof name, "week schedule name");
    desc10(desc, sizeof desc, "week schedule description");
    fprintf(out, "%3d %4d %4d %s\n%s\n", nr, 1, 0, name, desc);
    // Twelve day-schedule numbers per week schedule. None may be 0, and the message gives the bad
    // number rather than the position of the record.
    for (int k = 0; k < 12; k++) {
      int16_t day = readShort(RD_NEXT);
      if (day < 1 || day > days) prjError("Bad week-schedule: ", day);
      fprintf(out, " %d", day);
    }
    fprintf(out, "\n");
  }
  cnvEnd(out);
  return count;
}

int cnv20WindProfiles(FILE *out) {
  int32_t count = cnvCount16("wind pressure profile");
  fprintf(out, "%d ! wind pressure profiles:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Wind number mis-match: ");
    int32_t npts = loopCount(readShort(RD_NEXT), "wind profile point");
    int16_t type = readShort(RD_NEXT);
    char name[13], desc[68];
    cnvName(name, sizeof name, "wind profile name");
    desc10(desc, sizeof desc, "wind profile description");
    fprintf(out, "%d %d %d %s\n%s\n", nr, npts, type, name, desc);
    for (int32_t k = 0; k < npts; k++) {
      float azm = readFloat(RD_LINE_START), coef = readFloat(RD_NEXT);
      fprintf(out, " %5.1f %6.3f\n", azm, coef);
    }
  }
  cnvEnd(out);
  return count;
}

// Turns a full n x n table into a list of its non-zero terms. The number of terms stands ahead of
// them in the output, so the table is gathered completely first. With 3 species and 2 non-zero
// coefficients, 9 values are read and 2 lines written.
int cnv20Reactions(FILE *out, int32_t n) {
  int32_t count = cnvCount16("kinetic reaction");
  fprintf(out, "%d ! kinetic reactions:\n", count);
  // The n x n coefficients of one reaction (row: the species reacting, 1.0 order).
  std::vector<float> krc;
  // One table serves all reactions, as each pass overwrites every cell. It stays empty without
  // species or when its size is refused; then coefficients are neither read nor written and each
  // reaction shows 0 terms.
  if (count > 0 && n > 0 && tableFits(n, n, "reaction coefficient")) krc.assign((size_t)n * n, 0.0f);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Reaction number mis-match: ");
    char name[13], desc[67];
    cnvName(name, sizeof name, "reaction name");
    desc10(desc, sizeof desc, "reaction description");
    int32_t terms = 0;
    if (!krc.empty())
      for (int32_t r = 0; r < n; r++)
        for (int32_t c = 0; c < n; c++) {
          float &k = krc[(size_t)r * n + c];
          k = readFloat(c ? RD_NEXT : RD_LINE_START);
          // The comparison is evaluated first and adds 1 or 0. Negative coefficients count too,
          // unlike in the filters, where only values above zero are kept.
          terms += k != 0.0f;
        }
    fprintf(out, "%d %d %s\n%s\n", nr, terms, name, desc);
    if (!krc.empty())
      for (int32_t r = 0; r < n; r++)
        for (int32_t c = 0; c < n; c++) {
          // The test must match the one used for counting, or the number of terms in the record's
          // first line would be wrong. Rows and columns start at 0, species numbers at 1, hence
          // the + 1 for the names.
          float k = krc[(size_t)r * n + c];
          if (k != 0.0f) fprintf(out, " %s %s %g\n", speciesName(r + 1), speciesName(c + 1), k);
        }
  }
  cnvEnd(out);
  return count;
}

int cnv20Filters(FILE *out, int32_t n) {
  int32_t count = cnvCount16("filter");
  fprintf(out, "%d ! filters:\n", count);
  // Indexed from 1 by 1.0 species number and reused for every filter.
  std::vector<float> eff((size_t)(n > 0 ? n : 0) + 1, 0.0f);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Filter number mis-match: ");
    char name[13], desc[67];
    cnvName(name, sizeof name, "filter name");
    desc10(desc, sizeof desc, "filter description");
    int32_t used = 0;
    // The efficiencies are stored before anything is written, because the number of those above
    // zero precedes them in the record.
    for (int32_t j = 1; j <= n; j++) {
      eff[(size_t)j] = readFloat(RD_NEXT);
      used += eff[(size_t)j] > 0.0f;
    }
    fprintf(out, "%d %d %s\n%s\n", nr, used, name, desc);
    for (int32_t j = 1; j <= n; j++)
      if (eff[(size_t)j] > 0.0f) fprintf(out, " %s %g\n", speciesName(j), eff[(size_t)j]);
  }
  cnvEnd(out);
  return count;
}

/* Source/sink elements: the species by name instead of its 1.0 index (from 0). */
static int32_t sourceElements(FILE *out) {
  int32_t count = cnvCount16("source/sink element");
  fprintf(out, "%d ! source/sink elements:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    number10(i, "S/S element number mis-match: ");
    // Counts from 0, whereas S.ctm starts at 1. With 3 species the valid values are 0 to 2, and
    // index 0 means species 1.
    int16_t index = readShort(RD_NEXT);
    char kind[NAMELEN], name[13], desc[RD_BUFLEN], data[RD_BUFLEN];
    cnvName(kind, sizeof kind, "source/sink element type");
    cnvName(name, sizeof name, "source/sink element name");
    rdLine(desc, sizeof desc, "source/sink element description");
    if (rdLine(data, sizeof data, "source/sink element data")) {
      // The keyword list ends with an empty string. An unknown kind therefore leaves k at that end
      // entry.
      int k = 0;
      while (CseKindKeywords[k][0] && strcmp(kind, CseKindKeywords[k]) != 0) k++;
      // Without a layout the data line is not checked. With one, a non-zero result of the check
      // leaves the record loop, so the remaining elements are not converted.
      const char *layout = cnvKindLayout(CNV_SS_ELEMENTS, k);
      if (layout && cnvCheckValues(data, "source/sink elements", layout)) break;
    }
    // Tested only after all lines of the record have been read, so that continue leaves the reader
    // at the start of the next record.
    if (index < 0 || index >= S.n) {
      prjError("Invalid species index, source/sink element ", i);
      continue;
    }
    fprintf(out, "%d %s %s %s\n%s\n%s\n", i, speciesName(index + 1), kind, name, desc, data);
  }
  cnvEnd(out);
  return count;
}

// Called twice in a row by body10, for the flow elements and then for the duct elements, which
// share this record form but are counted separately.
int cnv20FlowElements(FILE *out) {
  int32_t count = cnvCount16("flow element");
  fprintf(out, "%d ! flow|duct elements:\n", count);
  // The records are the same in 2.0, checked as 2.0 reads them; the comment lines between
  // them are dropped.
  cnvCopyRecords(out, CNV_FLOW_ELEMENTS, 1, count, 1);
  return count;
}

static int32_t simpleAhs(FILE *out) {
  int32_t count = cnvCount16("simple AHS");
  fprintf(out, "%d ! simple AHS:\n", count);
  if (count) fprintf(out, "! # zr# zs# pr# ps# px# name\n");
  for (int32_t i = 1; i <= count; i++) {
    // v[0] is the system's own number; the other five are copied in the order read, as listed in
    // the heading line.
    int16_t v[6];
    v[0] = number10(i, "System number mis-match: ");
    for (int k = 1; k < 6; k++) v[k] = readShort(RD_NEXT);
    char name[13], desc[68];
    cnvName(name, sizeof name, "AHS name");
    desc10(desc, sizeof desc, "AHS description");
    fprintf(out, "%3d %3d %3d %3d %3d %3d %s\n%s\n", v[0], v[1], v[2], v[3], v[4], v[5], name, desc);
  }
  cnvEnd(out);
  return count;
}

/* ---- the building sections ------------------------------------------------------------ */

/* Initial concentrations of zones or junctions: one row per record, one column per species in
 * 2.0 order under the species' names (their first 10 characters); mf null: all zero. */
static void concentrations(FILE *out, const char *head, int32_t records, const std::vector<float> *mf) {
  int32_t n = S.n;
  // The section is still written when there is nothing to list, with a count of 0 and its own end
  // line, so the 2.0 file keeps its sequence of sections.
  if (records < 1 || n < 1) {
    fprintf(out, "0 ! initial concentrations:\n-999\n");
    return;
  }
  // The count is the number of values, not of rows: 4 zones and 3 species give 12.
  fprintf(out, "%d ! initial concentrations:\n%s", n * records, head);
  for (int32_t k = 1; k <= n; k++) fprintf(out, " %10.10s", speciesName(S.ord[(size_t)k]));
  fprintf(out, "\n");
  for (int32_t r = 1; r <= records; r++) {
    fprintf(out, "%4d", r);
    // Rows and columns start at 1 here and at 0 in the table: with 3 species, record 2 and column
    // 3 are at (2 - 1) * 3 + 2 = 5. A table that was refused is empty and printed as zeros.
    for (int32_t k = 1; k <= n; k++)
      fprintf(out, " %10.3e", mf && !mf->empty() ? (*mf)[(size_t)(r - 1) * n + (k - 1)] : 0.0);
    fprintf(out, "\n");
  }
  fprintf(out, "-999\n");
}

/* A record's n concentrations (1.0 order, the first at line start) into its row, in 2.0
 * order; read and dropped when there is no table. */
static void readConcentrations(std::vector<float> &mf, int32_t record) {
  int32_t n = S.n;
  // Runs over the species in file order and lets pos choose the column. If species 1 has the 2.0
  // number 3 of 3, its value in record 2 goes to (2 - 1) * 3 + (3 - 1) = 5. The values are read
  // even without a table, to bring the reader to the next record.
  for (int32_t j = 1; j <= n; j++) {
    float c = readFloat(j > 1 ? RD_NEXT : RD_LINE_START);
    if (!mf.empty()) mf[(size_t)(record - 1) * n + (S.pos[(size_t)j] - 1)] = c;
  }
}

// In 1.0 the concentrations follow each zone record, in 2.0 they come after the end of the whole
// section. They are collected in mf during the loop and written at the end.
int cnv20Zones(FILE *out, int32_t n, int32_t levels, int32_t reactions) {
  int32_t count = cnvCount16("zone");
  fprintf(out, "%d ! zones:\n", count);
  if (count > 0) fprintf(out, "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0       P0  name u..\n");
  std::vector<float> mf;
  if (count > 0 && n > 0 && tableFits(count, n, "initial concentration")) mf.assign((size_t)count * n, 0.0f);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Zone number mis-match: ");
    // The mask applied when writing drops bit 2 and everything above bit 3: flags 13 becomes 9,
    // flags 4 becomes 0.
    unsigned flags = readUShort(RD_NEXT);
    float relHt = readFloat(RD_NEXT), T0 = readFloat(RD_NEXT), P0 = readFloat(RD_NEXT),
          Vol = readFloat(RD_NEXT);
    int16_t k = readShort(RD_NEXT);
    int16_t u[4];
    for (int16_t &x : u) x = readShort(RD_NEXT);
    char name[5];
    cnvName(name, sizeof name, "zone name");
    int16_t l = readShort(RD_NEXT);
    if (n > 0) readConcentrations(mf, i);
    // 0 is accepted for the reaction and for the level; the upper limits are the counts of the
    // sections converted before.
    ref10(k, 0, reactions, "Invalid reaction number, zone ", i);
    ref10(l, 0, levels, "Invalid level number, zone ", i);
    // Only the flag bits 0, 1 and 3 keep a meaning in 2.0.
    fprintf(out, "%4d %2u %3d %3d %3d %3d %7.3f %5g %6g %7g %s %d %d %d %d\n", nr, flags & 0xBu, 0, 0, k,
            l, relHt, Vol, T0, P0, name, u[0], u[1], u[2], u[3]);
  }
  // The zone section has to be closed before the concentrations open theirs, which brings its own
  // end line.
  cnvEnd(out);
  concentrations(out, "! Z#", count, &mf);
  return count;
}

// The counts passed in are the limits for the references of each path. elements must be the number
// of flow elements, not of duct elements.
int cnv20FlowPaths(FILE *out, int32_t levels, int32_t weeks, int32_t winds, int32_t elements,
                   int32_t filters, int32_t ahs, int32_t zones) {
  int32_t count = cnvCount16("flow path");
  fprintf(out, "%d ! flow paths:\n", count);
  if (count > 0)
    fprintf(out, "! P#  f  n#  m#  e#  f#  w#  a#  s#  c#  l#  relHt  mult wPset wPmod wazm Fahs Xmax Xmin "
                 "icn dir u..\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Path number mis-match: ");
    unsigned flags = readUShort(RD_NEXT);
    // The week schedule s comes before the system a in 1.0 and after it in 2.0. The same happens
    // to the duct segments with schedule and filter.
    int16_t n = readShort(RD_NEXT), m = readShort(RD_NEXT), e = readShort(RD_NEXT), f = readShort(RD_NEXT),
            w = readShort(RD_NEXT), s = readShort(RD_NEXT), a = readShort(RD_NEXT);
    // What A and B mean depends on w. With w = 0, A = 5 and B = 0.1 the path gets wPset 5 and Fahs
    // 0.1; with w = 2, A = 0.5 and B = 90 it gets wPmod 0.5 and wazm 90. The two values of the
    // other case are written as 0.
    float mult = readFloat(RD_NEXT), relHt = readFloat(RD_NEXT), A = readFloat(RD_NEXT),
          B = readFloat(RD_NEXT), Xmax = readFloat(RD_NEXT), Xmin = readFloat(RD_NEXT);
    unsigned icn = readUShort(RD_NEXT), dir = readUShort(RD_NEXT);
    int16_t u[3];
    for (int16_t &x : u) x = readShort(RD_NEXT);
    int16_t l = readShort(RD_NEXT);
    // Both zone numbers may be -1 or 0 besides the number of a listed zone.
    ref10(n, -1, zones, "Invalid zone number, path ", i);
    ref10(m, -1, zones, "Invalid zone number, path ", i);
    ref10(e, 0, elements, "Invalid flow element number, path ", i);
    ref10(f, 0, filters, "Invalid filter number, path ", i);
    ref10(w, 0, winds, "Invalid wind profile number, path ", i);
    ref10(s, 0, weeks, "Invalid week-schedule number, path ", i);
    ref10(a, 0, ahs, "Invalid AHS number, path ", i);
    // A path must lie on a level, so 0 is an error here, though zones and junctions may have it.
    ref10(l, 1, levels, "Invalid level number, path ", i);
    // Without a wind profile A is the constant wind pressure and B the AHS fraction; with one,
    // A is the wind pressure modifier and B the wall azimuth.
    float wPset = w ? 0.0f : A, wPmod = w ? A : 0.0f, wazm = w ? B : 0.0f, Fahs = w ? 0.0f : B;
    // The mask keeps bits 0 to 8, so flags 515 becomes 3. The constant 0 is the control node
    // column, as the converted file has no control nodes.
    fprintf(out, "%4d %2u %3d %3d %3d %3d %3d %3d %3d %3d %3d ", nr, flags & 0x1FFu, n, m, e, f, w, a, s, 0,
            l);
    fprintf(out, "%7.3f %g %g %g %g %g %g %g %3u %2u %d %d %d\n", relHt, mult, wPset, wPmod, wazm, Fahs,
            Xmax, Xmin, icn, dir, u[0], u[1], u[2]);
  }
  cnvEnd(out);
  return count;
}

int cnv20Junctions(FILE *out, int32_t n, int32_t levels, int32_t winds, int32_t zones, int R) {
  int32_t count = cnvCount16("duct junction");
  fprintf(out, "%d ! duct junctions:\n", count);
  if (count > 0)
    fprintf(out, "! J#  f t  z#  w# dct  k#  s#  c#  l#  relHt  T0 P0 wPset wPmod wazm u..\n");
  // Junction records carry concentrations from revision 3 on; before, they start at 0.
  int withMf = R >= 3 && n > 0;
  std::vector<float> mf;
  if (withMf && count > 0 && tableFits(count, n, "initial concentration")) mf.assign((size_t)count * n, 0.0f);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Junction number mis-match: ");
    unsigned flags = readUShort(RD_NEXT), t = readUShort(RD_NEXT);
    // A is handled as in the flow paths: the constant pressure without a wind profile, the
    // modifier with one. The azimuth has a field of its own here and is written in both cases.
    float relHt = readFloat(RD_NEXT), T0 = readFloat(RD_NEXT), P0 = readFloat(RD_NEXT),
          A = readFloat(RD_NEXT), wazm = readFloat(RD_NEXT);
    int16_t z = readShort(RD_NEXT), w = readShort(RD_NEXT), dct = readShort(RD_NEXT), l = readShort(RD_NEXT);
    int16_t v[6];
    for (int16_t &x : v) x = readShort(RD_NEXT);
    if (withMf) readConcentrations(mf, i);
    // As with flow paths, -1 and 0 are accepted besides a listed zone.
    ref10(z, -1, zones, "Invalid zone number, junction ", i);
    ref10(w, 0, winds, "Invalid wind profile number, junction ", i);
    ref10(l, 0, levels, "Invalid level number, junction ", i);
    fprintf(out, "%4d %2u %1u %3d %3d %3d %3d %3d %3d %3d ", nr, flags, t, z, w, dct, 0, 0, 0, l);
    fprintf(out, "%7.3f %g %g %g %g %g %d %d %d %d %d %d\n", relHt, T0, P0, w ? 0.0f : A, w ? A : 0.0f, wazm,
            v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  cnvEnd(out);
  // A null table stands for a file without these values; the section is then written with a zero
  // for every junction and species.
  concentrations(out, "! J#", count, withMf ? &mf : nullptr);
  return count;
}

// elements is the number of duct elements here. Both ends of a segment are junction numbers, so
// the junctions must be converted before.
int cnv20DuctSegments(FILE *out, int32_t weeks, int32_t elements, int32_t filters, int32_t junctions) {
  int32_t count = cnvCount16("duct segment");
  fprintf(out, "%d ! duct segments:\n", count);
  if (count > 0) fprintf(out, "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc u..\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Duct number mis-match: ");
    unsigned flags = readUShort(RD_NEXT);
    int16_t n = readShort(RD_NEXT), m = readShort(RD_NEXT), e = readShort(RD_NEXT), s = readShort(RD_NEXT),
            f = readShort(RD_NEXT);
    // Only the low byte is kept: 259 becomes 3.
    unsigned dir = readUShort(RD_NEXT) & 0xFFu;
    float len = readFloat(RD_NEXT), Ain = readFloat(RD_NEXT), Aout = readFloat(RD_NEXT),
          sllc = readFloat(RD_NEXT);
    int16_t u0 = readShort(RD_NEXT), u1 = readShort(RD_NEXT);
    ref10(n, 0, junctions, "Invalid junction number, duct ", i);
    ref10(m, 0, junctions, "Invalid junction number, duct ", i);
    ref10(e, 0, elements, "Invalid duct element number, duct ", i);
    ref10(s, 0, weeks, "Invalid week-schedule number, duct ", i);
    ref10(f, 0, filters, "Invalid filter number, duct ", i);
    fprintf(out, "%4d %2u %3d %3d %3d %3d %3d %3d %3u %g %g %g %g %d %d\n", nr, flags, n, m, e, f, s, 0, dir,
            len, Ain, Aout, sllc, u0, u1);
  }
  cnvEnd(out);
  return count;
}

int cnv20SourceSinks(FILE *out, int32_t weeks, int32_t elements, int32_t zones) {
  int32_t count = cnvCount16("source/sink");
  fprintf(out, "%d ! source/sinks:\n", count);
  if (count > 0) fprintf(out, "! #  z#  e#  s#  c#  mult  CC0\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "S/S number mis-match");
    int16_t z = readShort(RD_NEXT), e = readShort(RD_NEXT), s = readShort(RD_NEXT);
    float mult = readFloat(RD_NEXT), cc0 = readFloat(RD_NEXT);
    // A source needs an existing zone and an existing element, so both start at 1; the schedule
    // may be 0.
    ref10(z, 1, zones, "Invalid zone number, source ", i);
    ref10(e, 1, elements, "Invalid element number, source ", i);
    ref10(s, 0, weeks, "Invalid week-schedule number, source ", i);
    fprintf(out, "%3d %3d %3d %3d %3d %g %g\n", nr, z, e, s, 0, mult, cc0);
  }
  cnvEnd(out);
  return count;
}

// Converted after the zones, because every point of a schedule names a zone. -1 and 0 are accepted
// there too.
static int32_t occupancySchedules(FILE *out, int32_t zones) {
  int32_t count = cnvCount16("occupancy schedule");
  fprintf(out, "%d ! occupancy schedules:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Occpancy-schedule number mis-match: ");
    int32_t npts = loopCount(readShort(RD_NEXT), "occupancy point");
    char name[13], desc[67];
    cnvName(name, sizeof name, "occupancy schedule name");
    desc10(desc, sizeof desc, "occupancy schedule description");
    fprintf(out, "%d %d %s\n%s\n", nr, npts, name, desc);
    for (int32_t k = 0; k < npts; k++) {
      int32_t t = readTime(RD_LINE_START);
      int16_t z = readShort(RD_NEXT);
      ref10(z, -1, zones, "Invalid zone number, Occ ", i);
      fprintf(out, " %s %d\n", cnvTime(t), z);
    }
  }
  cnvEnd(out);
  return count;
}

int cnv20Exposures(FILE *out, int32_t n, int32_t weeks, int32_t occupancy) {
  int32_t count = cnvCount16("exposure");
  fprintf(out, "%d ! exposures:\n", count);
  // One generation line per species of the file, however many there are.
  struct Gen {
    float rate;
    int16_t week, u;
  };
  // Indexed from 1 and reused for each exposure, since every pass fills entries 1 to n again.
  std::vector<Gen> gen((size_t)(n > 0 ? n : 0) + 1);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "pexp number mis-match: ");
    int16_t flags = readShort(RD_NEXT), week = readShort(RD_NEXT);
    float value = readFloat(RD_NEXT), B = readFloat(RD_NEXT), C = readFloat(RD_NEXT);
    int16_t s1 = readShort(RD_NEXT), s2 = readShort(RD_NEXT);
    char desc[68];
    desc10(desc, sizeof desc, "exposure description");
    int16_t occ[12];
    for (int k = 0; k < 12; k++) occ[k] = readShort(k ? RD_NEXT : RD_LINE_START);
    int32_t used = 0;
    // Each species has its own line, and all are read before writing because the number with a
    // rate above zero stands in the first line of the record. The schedule is tested for every
    // species, also for those that are not written.
    for (int32_t j = 1; j <= n; j++) {
      Gen &g = gen[(size_t)j];
      g.rate = readFloat(RD_LINE_START);
      g.week = readShort(RD_NEXT);
      g.u = readShort(RD_NEXT);
      used += g.rate > 0.0f;
      ref10(g.week, 0, weeks, "Invalid week-schedule number, exposure ", i);
    }
    ref10(week, 0, weeks, "Invalid week-schedule number, exposure ", i);
    for (int16_t o : occ) ref10(o, 0, occupancy, "Invalid occupancy schedule number, exposure ", i);
    // The week schedule moves from before the three values to between the second and the third,
    // and the number of generation lines comes in after the flags.
    fprintf(out, "%d %d %d %g %g %d %g %d %d\n%s\n", nr, flags, used, value, B, week, C, s1, s2, desc);
    for (int16_t o : occ) fprintf(out, " %d", o);
    fprintf(out, " ! occ. schd\n");
    // Must use the same test as the count above, or the number in the record's first line would
    // not match the lines that follow.
    for (int32_t j = 1; j <= n; j++) {
      const Gen &g = gen[(size_t)j];
      if (g.rate > 0.0f) fprintf(out, " %s %d %g %d ! occ. gen\n", speciesName(j), g.week, g.rate, g.u);
    }
  }
  cnvEnd(out);
  return count;
}

static int32_t annotations(FILE *out) {
  int32_t count = cnvCount16("annotation");
  fprintf(out, "%d ! annotations:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = number10(i, "Note number mis-match: ");
    char line[RD_BUFLEN] = "";
    // The number has already been taken from the line, so the text is what is left of it.
    rdRest(line, sizeof line);
    if (strlen(line) > 67)
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "annotation longer than 67 characters%s", prjWhere());
    // Cuts an overlong text to 67 characters for the output, after the error has been counted. A
    // shorter text ends before this place and is not changed.
    line[67] = '\0';
    fprintf(out, "%d %s\n", nr, line);
  }
  cnvEnd(out);
  return count;
}

/* ---- the step ------------------------------------------------------------------------- */

static int body10(FILE *out) {
  // The calls follow the order of the sections in the 1.0 file. That order also puts each list
  // ahead of those that refer to it, so the limits handed to a section are already known.
  Step10 &s = S;
  // Each section, then the ERROR count: at the first non-zero count the rest is skipped.
  if ((cnv20RunControl(out), cnvErrors())) return 1;
  if ((cnv20Species(out), cnvErrors())) return 1;
  // The assignment binds tighter than the comma, so the count is stored first and the if then
  // tests only the result of cnvErrors. The later lines use the same form.
  if ((s.levels = cnv20Levels(out), cnvErrors())) return 1;
  if ((s.days = cnv20DaySchedules(out), cnvErrors())) return 1;
  if ((s.weeks = cnv20WeekSchedules(out, s.days), cnvErrors())) return 1;
  if ((s.winds = cnv20WindProfiles(out), cnvErrors())) return 1;
  if ((s.reactions = cnv20Reactions(out, s.n), cnvErrors())) return 1;
  if ((s.filters = cnv20Filters(out, s.n), cnvErrors())) return 1;
  if ((s.ssElements = sourceElements(out), cnvErrors())) return 1;
  if ((s.flowElements = cnv20FlowElements(out), cnvErrors())) return 1;
  // The second call reads the next section of the file. The counts are kept apart because flow
  // paths are tested against the first and duct segments against this one.
  if ((s.ductElements = cnv20FlowElements(out), cnvErrors())) return 1;
  // Nothing is read for this section, as 1.0 has no counterpart. With no control nodes, the
  // control columns of all later records are written as 0.
  fprintf(out, "0 ! control nodes:\n-999\n");
  if ((s.ahs = simpleAhs(out), cnvErrors())) return 1;
  if ((s.zones = cnv20Zones(out, s.n, s.levels, s.reactions), cnvErrors())) return 1;
  if ((cnv20FlowPaths(out, s.levels, s.weeks, s.winds, s.flowElements, s.filters, s.ahs, s.zones),
       cnvErrors()))
    return 1;
  if ((s.junctions = cnv20Junctions(out, s.n, s.levels, s.winds, s.zones, s.R), cnvErrors())) return 1;
  if ((cnv20DuctSegments(out, s.weeks, s.ductElements, s.filters, s.junctions), cnvErrors())) return 1;
  if ((cnv20SourceSinks(out, s.weeks, s.ssElements, s.zones), cnvErrors())) return 1;
  if ((s.occupancy = occupancySchedules(out, s.zones), cnvErrors())) return 1;
  if ((cnv20Exposures(out, s.n, s.weeks, s.occupancy), cnvErrors())) return 1;
  annotations(out);
  return 0;
}

int convertC10toC20(const char *in, const char *out) {
  // Starts from an empty state, so that species or counts of an earlier conversion cannot be taken
  // for those of this file.
  S = Step10{};
  int result = cnvRunBare(in, out, body10);
  // Gives the memory of the species vectors back; the result was saved before, so the reset does
  // not affect it.
  S = Step10{};
  return result;
}

#endif
