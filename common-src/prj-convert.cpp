// prj-convert: the converter frame every version step runs in (the file opened and
// scanned, the header, the description, the sections in order, the end), the reads and
// writes of records and lines whose layout several steps share, and the run control lines
// of the steps from 2.0 to 3.0. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <cctype>
#include <climits>
#include <cstring>

#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-file-util.h"
#include "prj-read-util.h"
#include "string-util.h"
#include "time-convert.h"

// Turns a project file of one version into a new text file, reading through the one shared nxt
// stream and writing to a separate output. cnvOpenStep opens both sides, runFrame deals with the
// header and finishFrame runs the step's body and closes up. The body walks the sections with
// cnvSections or cnvStepSections, which convert a section or copy it unchanged. Success is decided
// by the error module's count, not by the body's return value. The stream, PrjVersionLetter,
// cnvLayoutVersion, prjCountLimit and the text buffers are global state, so steps must run one
// after another.
char PrjVersionLetter;

/* ---- the converter frame -------------------------------------------------------------- */

int cnvErrors(void) { return errorReport(-1, __FILE__, __LINE__, "test", ""); }

/* The file the step reads, for messages after the stream closed at its end. */
static char stepPath[600];

// While the stream is open the position comes from prjWhere; afterwards the text is built from
// stepPath. That text sits in one static buffer, so a later call overwrites it.
const char *cnvWhere(void) {
  static char text[700];
  if (nxtIsOpen()) return prjWhere();
  snprintf(text, sizeof text, " (at the end of %s)", stepPath);
  return text;
}

static int finishFrame(FILE *o, const char *out, int (*body)(FILE *out));

// On success both the stream and the returned file are open and the caller must close both. On
// failure it returns null with neither left open, though the output file may already have been
// created or emptied.
FILE *cnvOpenStep(const char *in, const char *out) {
  FILE *o = fopen(out, "w");
  if (!o) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not open temporary file: ", out, "");
    return nullptr;
  }
  // Lines the stream cannot hold are refused before anything is read; counts are held to
  // what a file of this size can hold.
  int64_t bytes = 0;
  // The scan result is kept until nxtOpen has succeeded, so a file that cannot be opened leaves by
  // the nxtOpen branch and only an opened file with bad lines gets the message below.
  int scanBad = prjScanFile(in, &bytes);
  if (nxtOpen(in, __FILE__, __LINE__)) {
    fclose(o);
    return nullptr;
  }
  if (scanBad) {
    nxtClose();
    fclose(o);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not read project file", "");
    return nullptr;
  }
  // Half the file size plus one is the limit: a file of 1000 bytes allows counts up to 501. The
  // sum is done in 64 bits and capped before the cast, so a huge file cannot wrap the 32-bit
  // limit.
  prjCountLimit = (int32_t)(bytes / 2 + 1 < INT32_MAX ? bytes / 2 + 1 : INT32_MAX);
  copyText(stepPath, in, sizeof stepPath);
  return o;
}

/* The frame of both kinds of step; header null: a 1.0 file, which has no header line. */
static int runFrame(const char *in, const char *out, const char *header, int (*body)(FILE *out)) {
  // The count is reset only after the files are open, so errors left from earlier work do not fail
  // this step. With a header, the reset follows the version but precedes the number and
  // description, whose errors therefore still count.
  FILE *o = cnvOpenStep(in, out);
  if (!o) return 1;
  if (!header) {
    errorReport(-2, __FILE__, __LINE__, "reset count", "");
    PrjVersionLetter = '\0';
    // Without a header line there is no version text to look up, so -1 stands for the layout
    // version.
    cnvLayoutVersion = -1;
    return finishFrame(o, out, body);
  }
  char magic[RD_BUFLEN] = "", version[RD_BUFLEN] = "";
  if (!nxtItem(magic, RD_NEXT, sizeof magic) || strcmp(magic, "NorvelW") != 0) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, in, "Not a NorvelW file", "");
    nxtClose();
    fclose(o);
    return 1;
  }
  nxtItem(version, RD_NEXT, sizeof version);
  // Only a letter after "2.4" marks a sub-version; "3.3.0.0" has none.
  PrjVersionLetter = strlen(version) > 3 && isalpha((unsigned char)version[3]) ? version[3] : '\0';
  char major[4];
  copyText(major, version, sizeof major);
  cnvLayoutVersion = prjVersionIndex(major);
  errorReport(-2, __FILE__, __LINE__, "reset count", "");
  int16_t echo = readShort(RD_NEXT);
  // The header is itself the printf format and must hold exactly one integer conversion, which
  // receives the number read after the version.
  fprintf(o, header, echo);
  fputc('\n', o);
  char desc[DESCLEN];
  cnvDesc(desc, "project description");
  fprintf(o, "%s\n", desc);
  return finishFrame(o, out, body);
}

int cnvRun(const char *in, const char *out, const char *header, int (*body)(FILE *out)) {
  return runFrame(in, out, header, body);
}

int cnvRunBare(const char *in, const char *out, int (*body)(FILE *out)) {
  return runFrame(in, out, nullptr, body);
}

static int finishFrame(FILE *o, const char *out, int (*body)(FILE *out)) {
  // The body's result is ignored on purpose of the design: its return of 1 only ends its own work
  // early, and the error count tested below decides whether the step failed.
  body(o);
  if (nxtIsOpen()) nxtLine(nullptr, 0);
  nxtClose();
  fprintf(o, "* end project file.\n");
  // Buffered output may reach the disk only at fclose, so a full disk can show up first here. The
  // report comes before cnvErrors is asked, so the failed write is counted and makes the step
  // return 1.
  int bad = fclose(o) != 0;
  if (bad) errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not write file ", out, "");
  if (cnvErrors()) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not read project file", "");
    return 1;
  }
  return 0;
}

// Sections run in table order, which must be the order of the input file because the stream only
// moves forward. A row without a converter is copied. Errors in a row without the test flag do not
// stop the loop; they stay counted until a later tested row or finishFrame asks.
int cnvSections(FILE *out, const CnvSection *sections, int count) {
  for (int i = 0; i < count; i++) {
    if (sections[i].convert)
      sections[i].convert(out);
    else
      cnvCopySection(out, sections[i].section);
    if (sections[i].test && cnvErrors()) return 1;
  }
  return 0;
}

// Reads and writes nothing. Put in a table it keeps a section from being copied, which a null
// converter would cause.
int cnvWritten(FILE *) { return 0; }

// The section numbers set the order here, not the table, so entries may stand in any order. If a
// section is listed twice the later entry wins, and a section without an entry is copied. Errors
// are tested after each section, so the loop stops at the first one that fails.
int cnvStepSections(FILE *out, const CnvConverter *converters, int count) {
  for (int section = CNV_RUN; section <= CNV_NOTES; section++) {
    int (*convert)(FILE *) = nullptr;
    for (int i = 0; i < count; i++)
      if (converters[i].section == section) convert = converters[i].convert;
    if (convert)
      convert(out);
    else
      cnvCopySection(out, section);
    if (cnvErrors()) return 1;
  }
  return 0;
}

// Gives copySection the signature of a converter. The 0 does not mean success; a missing end line
// shows only in the error count.
int cnvCopy(FILE *out) {
  copySection(out);
  return 0;
}


// The end mark is written even when the input held something else, as the counted error already
// makes the step fail.
void cnvEnd(FILE *out) {
  if (readShort(RD_LINE_START) != -999)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "PRJ read error; see LOG file", cnvWhere(), "");
  fprintf(out, "-999\n");
}

// A refused count becomes 0, so callers loop over no records instead of running on a bad number.
int32_t cnvCount(const char *what) {
  int32_t n = readInt(RD_LINE_START);
  return prjCountOk(n, what) ? n : 0;
}

// Same rule as cnvCount, for counts that the file keeps as 16-bit values.
int32_t cnvCount16(const char *what) {
  int32_t n = readShort(RD_LINE_START);
  return prjCountOk(n, what) ? n : 0;
}

void cnvName(char *out, int size, const char *what) { rdName(out, size, RD_NEXT, what); }

void cnvDesc(char *out, const char *what) { rdLine(out, DESCLEN, what); }

void cnvNumber(int32_t nr, int32_t position, const char *text) { rdNumber(nr, position, text); }

// Reads twelve schedule numbers, one at the line start and eleven after it, then gen generation
// lines. genFields runs after the units and before the closing comment, so it must write its extra
// fields with a leading blank and no line end.
void cnvExposureSchedules(FILE *out, int32_t gen, void (*genFields)(FILE *out)) {
  fprintf(out, " %d", readInt(RD_LINE_START));
  for (int k = 1; k < 12; k++) fprintf(out, " %d", readInt(RD_NEXT));
  fprintf(out, " ! occ. schd\n");
  for (int32_t g = 0; g < gen; g++) {
    char species[NAMELEN];
    rdName(species, sizeof species, RD_LINE_START, "species name");
    int32_t week = readInt(RD_NEXT);
    float rate = readFloat(RD_NEXT);
    int16_t units = readShort(RD_NEXT);
    fprintf(out, " %s %d %g %d", species, week, rate, units);
    genFields(out);
    fprintf(out, " ! occ. gen\n");
  }
}

// The record number must already have been read, since reading starts at the flags. The mask keeps
// only the bits it has set: flags 11 with mask 7 are written as 3. The line is left open for the
// caller to finish.
void cnvPathFields(FILE *out, int32_t nr, unsigned mask) {
  unsigned flags = readUShort(RD_NEXT) & mask;
  fprintf(out, "%4d %4u", nr, flags);
  for (int k = 0; k < 9; k++) fprintf(out, " %3d", readInt(RD_NEXT));
  float f[10];
  for (float &x : f) x = readFloat(RD_NEXT);
  fprintf(out, " %7.3f %7.3f %7.3f %g %g %g %g %g %g %g ", f[0], f[1], f[2], f[3], f[4], f[5], f[6],
          f[7], f[8], f[9]);
  // Declarators are initialised from left to right, so the icon is read before the direction. Two
  // reads placed directly in the fprintf arguments would have no fixed order and could swap the
  // values.
  unsigned icn = rdByte(RD_NEXT), dir = rdByte(RD_NEXT);
  fprintf(out, "%3u %2u", icn, dir);
}

// Only the value 1 is followed by a name and three numbers. Anything else is written as 0 and
// nothing more is read.
void cnvPathCfdTail(FILE *out) {
  int16_t cfd = readShort(RD_NEXT);
  if (cfd != 1) {
    fprintf(out, " 0\n");
    return;
  }
  char name[NAMELEN];
  cnvName(name, sizeof name, "path CFD name");
  int16_t a = readShort(RD_NEXT), b = readShort(RD_NEXT), c = readShort(RD_NEXT);
  fprintf(out, " 1 %s %d %d %d\n", name, a, b, c);
}

// Unlike the path tail, any value other than 0 is followed by a name, and it is written as 1.
void cnvSrcSinkCfdTail(FILE *out) {
  if (readShort(RD_NEXT) == 0) {
    fprintf(out, " 0\n");
    return;
  }
  char name[NAMELEN];
  cnvName(name, sizeof name, "source/sink CFD name");
  fprintf(out, " 1 %s\n", name);
}

// All values are read before the heading and the line are written. The row count is returned for
// callers that need it; cnvRunHead ignores it.
int16_t cnvRowsLine(FILE *out) {
  int16_t rows = readShort(RD_LINE_START), cols = readShort(RD_NEXT);
  int16_t ud = readShort(RD_NEXT), uf = readShort(RD_NEXT);
  float T = readFloat(RD_NEXT);
  int16_t uT = readShort(RD_NEXT);
  float N = readFloat(RD_NEXT), wH = readFloat(RD_NEXT);
  int16_t u = readShort(RD_NEXT);
  float Ao = readFloat(RD_NEXT), a = readFloat(RD_NEXT);
  fprintf(out, "! rows cols ud uf    T   uT     N     wH  u  Ao    a\n");
  fprintf(out, "%6d %4d %2d %2d %7.3f %d %7.2f %5.2f %d %5.3f %5.3f\n", rows, cols, ud, uf, T, uT, N,
          wH, u, Ao, a);
  return rows;
}

void cnvContaminants(FILE *out) {
  int32_t nctm = cnvCount("contaminant");
  fprintf(out, "%d ! contaminants:\n", nctm);
  // With a count of 0 there is no line of numbers, neither read nor written.
  if (!nctm) return;
  fprintf(out, " ");
  for (int32_t i = 0; i < nctm; i++) fprintf(out, " %d", readInt(RD_NEXT));
  fprintf(out, "\n");
}

// Writes the contaminant list and the species count, then returns the count so that the caller
// converts that many records. The column heading appears only when records follow.
int32_t cnvSpeciesHead(FILE *out, const char *heading) {
  cnvContaminants(out);
  int32_t count = cnvCount16("species");
  fprintf(out, "%d ! species:\n", count);
  if (count > 0) fprintf(out, "%s\n", heading);
  return count;
}

// The array lengths in CnvSpecies set how many values are read, so changing them changes the
// layout expected from the file. The name ends the number fields and the description comes after
// it.
void cnvReadSpecies(CnvSpecies *sp) {
  sp->nr = readInt(RD_LINE_START);
  sp->s = readShort(RD_NEXT);
  sp->t = readShort(RD_NEXT);
  for (float &x : sp->f) x = readFloat(RD_NEXT);
  for (int16_t &x : sp->u) x = readShort(RD_NEXT);
  cnvName(sp->name, sizeof sp->name, "species name");
  cnvDesc(sp->desc, "species description");
}

// The first read continues the current line, so the caller must have taken the record number
// already.
void cnvReadSrcSink(CnvSrcSink *ss) {
  for (int32_t &x : ss->n) x = readInt(RD_NEXT);
  for (float &x : ss->f) x = readFloat(RD_NEXT);
  ss->u = readShort(RD_NEXT);
}

// The unit u is not written and the line is not ended, so the caller must add both.
void cnvWriteSrcSink(FILE *out, int32_t nr, const CnvSrcSink *ss) {
  const float *f = ss->f;
  fprintf(out, "%3d %3d %3d %3d %3d %5g %5g  %g %g %g  %g %g %g ", nr, ss->n[0], ss->n[1], ss->n[2],
          ss->n[3], f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
}

/* Text forms go into a ring of their own, large enough for every value of one line. */
static char *ringText(void) {
  // Twelve slots let several results stand in one fprintf; cnvDateLines uses nine at once. The
  // thirteenth call reuses the slot of the first, so results must not be kept beyond the line
  // being written.
  static char ring[12][32];
  static int next;
  next = (next + 1) % 12;
  return ring[next];
}

static const char *ringCopy(const char *text) {
  char *out = ringText();
  copyText(out, text, 32);
  return out;
}

// 86400, the end of the day, is still accepted; a value outside the range, such as 90000, is
// written as time 0.
const char *cnvTime(int32_t sec) { return ringCopy(secToTime(sec >= 0 && sec <= 86400 ? sec : 0)); }

// Days outside 1 to 365 are written as day 1, so dayToDate is only given days of a 365-day year.
const char *cnvDate(int day) { return ringCopy(dayToDate(day >= 1 && day <= 365 ? day : 1)); }

const char *cnvMonthDay(int day) { return ringCopy(dayToMmdd(day >= 1 && day <= 365 ? day : 1)); }

/* ---- copying lines as they stand -------------------------------------------------------- */

/* One line into buf (size 4096) without its line end; 0 at end of file with nothing read.
 * A line that does not fit is FATAL "Buffer overflow: " (an internal limit of the
 * converters, which write what they read). */
static int copyReadLine(char *buf, int size) {
  buf[0] = '\0';
  if (!nxtIsOpen()) return 0;
  char *r = nxtItem(buf, 4, size);
  if (r) return 1;
  // A null result can still leave text in the buffer when the last line has no line end. The
  // buffer was cleared first, so any text there was just read and counts as a line.
  return buf[0] != '\0';
}

void copySection(FILE *out) {
  char buf[RD_BUFLEN];
  // nxtItem's line mode first finishes the line the stream stands in.
  while (copyReadLine(buf, sizeof buf)) {
    // The end line is written before it is tested, so the copy includes its own -999 and the
    // caller must not add another.
    fprintf(out, "%s\n", buf);
    if (strncmp(buf, "-999", 4) == 0) return;
  }
  // A section without its end line took the sections after it: the copy is not the file.
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Section without its end line -999 before the end of the file",
              prjWhere(), "");
}

// At the end of the file the buffer stays empty and a blank line is written.
void copyLine(FILE *out) {
  char buf[RD_BUFLEN];
  copyReadLine(buf, sizeof buf);
  fprintf(out, "%s\n", buf);
}

/* ---- run control lines the steps from 2.0 to 3.0 share ---------------------------------------- */

static void weatherLine(FILE *out, const char *tail) {
  float f[5];
  // The first value starts a new line and the others follow on it, which leaves behind any rest of
  // the previous line. The other line readers below use the same pattern.
  for (int i = 0; i < 5; i++) f[i] = readFloat(i ? RD_NEXT : RD_LINE_START);
  int16_t s[5];
  for (int16_t &x : s) x = readShort(RD_NEXT);
  fprintf(out, "%7.3f %8.1f %6.3f %5.1f %5.3f %d %d %d %d %d ! %s\n", f[0], f[1], f[2], f[3], f[4],
          s[0], s[1], s[2], s[3], s[4], tail);
}

/* One contaminant solver line of the non-trace or trace solver: slae, rs (in the line
 * from 2.2 on; before, given: rs), maxi, relcnvg, abscnvg, relax, gamma, ucc. It is written
 * in the 2.2 layout, or, for a 2.0 or 2.1 line kept as it was (rs given below 0), in that
 * one. A line that holds rs is always written in the 2.2 layout. */
static void solverLine(FILE *out, bool rsInLine, int rs, const char *tail) {
  int16_t slae = readShort(RD_LINE_START);
  // When the line holds rs, the value read replaces the argument, which is why cnvSolverLine can
  // pass 0.
  if (rsInLine) rs = readShort(RD_NEXT);
  int16_t maxi = readShort(RD_NEXT);
  float f[4];
  for (float &x : f) x = readFloat(RD_NEXT);
  int16_t ucc = readShort(RD_NEXT);
  // The sign of rs chooses the layout only when it came from the caller: -1 writes seven values, 1
  // writes eight. A negative rs read from the file is still written in its column.
  if (!rsInLine && rs < 0)
    fprintf(out, "       %6d  %4d %9.2e %9.2e %5.3f %5.3f %3d ! %s\n", slae, maxi, f[0], f[1], f[2], f[3],
            ucc, tail);
  else
    fprintf(out, "      %5d %3d %4d %9.2e %9.2e %5.3f %5.3f %3d ! %s\n", slae, rs, maxi, f[0], f[1],
            f[2], f[3], ucc, tail);
}

void cnvSolverLine(FILE *out, const char *tail) { solverLine(out, true, 0, tail); }

void cnvSolverLine21(FILE *out, int rs, const char *tail) { solverLine(out, false, rs, tail); }

void cnvWeatherLines(FILE *out) {
  fprintf(out, "! Ta       Pb      Ws    Wd    rh  day u..\n");
  weatherLine(out, "steady simulation");
  weatherLine(out, "wind pressure test");
}

void cnvCopyLines(FILE *out, int count) {
  for (int i = 0; i < count; i++) {
    char line[RD_BUFLEN];
    rdLine(line, sizeof line, "run control file name");
    fprintf(out, "%s\n", line);
  }
}

// Covers the lines from the row count to the location line, leaving the stream before the airflow
// line. These reads depend on position, so their order must match the file.
void cnvRunHead(FILE *out) {
  cnvRowsLine(out);
  cnvWeatherLines(out);
  cnvCopyLines(out, 7);   // six file names and the WPC description
  float ref[4];
  for (int i = 0; i < 4; i++) ref[i] = readFloat(i ? RD_NEXT : RD_LINE_START);
  int16_t uref = readShort(RD_NEXT);
  fprintf(out, "!  Xref    Yref    Zref   angle u\n %7.3f %7.3f %7.3f %6.2f %d\n", ref[0], ref[1],
          ref[2], ref[3], uref);
  float epsP = readFloat(RD_LINE_START), epsS = readFloat(RD_NEXT);
  int32_t tShift = readTime(RD_NEXT);
  int dStart = readMonthDay(RD_NEXT), dEnd = readMonthDay(RD_NEXT);
  int16_t wp = readShort(RD_NEXT), mf = readShort(RD_NEXT);
  fprintf(out, "! epsP epsS  tShift  dStart dEnd wp mf\n  %.2f %.2f %s %5s %5s %2d %2d\n", epsP, epsS,
          cnvTime(tShift), cnvMonthDay(dStart), cnvMonthDay(dEnd), wp, mf);
  cnvLocationLine(out);
}

void cnvLocationLine(FILE *out) {
  float loc[5];
  for (int i = 0; i < 5; i++) loc[i] = readFloat(i ? RD_NEXT : RD_LINE_START);
  int16_t ua = readShort(RD_NEXT), ut = readShort(RD_NEXT);
  fprintf(out, "! latd  longtd   tznr  altd  Tgrnd u..\n%6.2f %7.2f %6.2f %5.0f %6.2f %d %d\n", loc[0],
          loc[1], loc[2], loc[3], loc[4], ua, ut);
}

// Converts the run control up to the date lines, but only reads the flag line into flags. The
// caller must write it with cnvFlagLines24, and can change the flags before that.
void cnvRunControl24(FILE *out, int from23, RunFlags24 *flags) {
  cnvRunHead(out);
  int16_t af[3];
  for (int i = 0; i < 3; i++) af[i] = readShort(i ? RD_NEXT : RD_LINE_START);
  float cv[3];
  for (float &x : cv) x = readFloat(RD_NEXT);
  int16_t uac = readShort(RD_NEXT);
  // 2.3 had no building pressure of the airflow test: 50 Pa.
  float Pbldg = from23 ? 50.0f : readFloat(RD_NEXT);
  // Both pressure fields must be skipped together for 2.3 input; reading them there would put
  // every later read out of step.
  int16_t uPb = from23 ? 0 : readShort(RD_NEXT);
  fprintf(out, "!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac Pbldg uPb\n");
  fprintf(out, "%6d %6d %6d %7g %7g %7.2f %3d %5.2f %3d\n", af[0], af[1], af[2], cv[0], cv[1], cv[2],
          uac, Pbldg, uPb);
  int16_t sl[3];
  for (int i = 0; i < 3; i++) sl[i] = readShort(i ? RD_NEXT : RD_LINE_START);
  float aflcnvg = readFloat(RD_NEXT);
  int16_t aflinit = readShort(RD_NEXT), Tadj = readShort(RD_NEXT);
  fprintf(out, "!   slae rs aflmaxi aflcnvg aflinit Tadj\n%7d %3d %6d %7g %6d %4d\n", sl[0], sl[1],
          sl[2], aflcnvg, aflinit, Tadj);
  cnvCyclicLine(out, "!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc");
  cnvSolverLine(out, "(non-trace)");
  cnvSolverLine(out, "(trace)");
  int16_t st[3];
  for (int i = 0; i < 3; i++) st[i] = readShort(i ? RD_NEXT : RD_LINE_START);
  float celldx = readFloat(RD_NEXT);
  int16_t vjt = readShort(RD_NEXT), udx = readShort(RD_NEXT);
  fprintf(out, "!sim_sts sim_1dz sim_1dd celldx sim_vjt udx\n%6d %7d %7d %8.3f %5d %4d\n", st[0],
          st[1], st[2], celldx, vjt, udx);
  int16_t tsdens = readShort(RD_LINE_START);
  float relax = readFloat(RD_NEXT);
  int16_t tsmaxi = readShort(RD_NEXT);
  // Raises the iteration limit to at least 2: 0 and 1 become 2, while 20 stays 20.
  if (tsmaxi < 2) tsmaxi = 2;
  fprintf(out, "!tsdens relax tsmaxi\n%6d %6.2f %5d\n", tsdens, relax, tsmaxi);
  cnvDateLines(out);
  // The value has already been written above; it is also handed back so that the caller can use it
  // together with the flags.
  flags->tsdens = tsdens;
  cnvReadFlags(flags, 1);
}

void cnvReadFlags(RunFlags24 *flags, int withDlg) {
  flags->list = readShort(RD_LINE_START);
  // Without withDlg the line has no such field; nothing is read for it and 0 is stored.
  flags->doDlg = withDlg ? readShort(RD_NEXT) : 0;
  for (int8_t &x : flags->flag) x = (int8_t)readShort(RD_NEXT);   // 200 reads as -56
}

// Reads three pairs of date and time, then three times alone, so t[0] to t[2] belong to the dates
// and t[3] to t[5] are the steps. The restart line follows with its own date and time.
void cnvDateLines(FILE *out) {
  int d[3];
  int32_t t[6];
  for (int i = 0; i < 3; i++) {
    d[i] = readDate(i ? RD_NEXT : RD_LINE_START);
    t[i] = readTime(RD_NEXT);
  }
  for (int i = 3; i < 6; i++) t[i] = readTime(RD_NEXT);
  fprintf(out, "!date_st time_st  date_0 time_0   date_1 time_1    t_step   t_list   t_scrn\n");
  fprintf(out, "%7s %s%7s %s%7s %s  %s %s %s\n", cnvDate(d[0]), cnvTime(t[0]), cnvDate(d[1]),
          cnvTime(t[1]), cnvDate(d[2]), cnvTime(t[2]), cnvTime(t[3]), cnvTime(t[4]), cnvTime(t[5]));
  int16_t restart = readShort(RD_LINE_START);
  int rd = readDate(RD_NEXT);
  int32_t rt = readTime(RD_NEXT);
  fprintf(out, "!restart  date  time\n%7d  %5s %s\n", restart, cnvDate(rd), cnvTime(rt));
}

// Writes 32 flags in three groups: 0 to 2 beside list and doDlg, 3 to 10 on the second line and 11
// to 31 on the third.
void cnvFlagLines24(FILE *out, const RunFlags24 *f) {
  fprintf(out, "!list doDlg pfsave zfsave zcsave\n%4d %5d %6d %6d %6d\n", f->list, f->doDlg,
          f->flag[0], f->flag[1], f->flag[2]);
  fprintf(out, "!vol ach -bw cbw exp -bw age -bw\n");
  for (int i = 3; i <= 10; i++) fprintf(out, "%3d ", f->flag[i]);
  fprintf(out, "\n!...\n");
  for (int i = 11; i <= 31; i++) fprintf(out, " %d", f->flag[i]);
  fprintf(out, "\n");
}

/* The airflow line of 2.0 and 2.1: sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac. */
void cnvAirflowLine21(FILE *out) {
  // Differs from the airflow line in cnvRunControl24 by ending at uac, without the two building
  // pressure fields.
  int16_t af[3];
  for (int i = 0; i < 3; i++) af[i] = readShort(i ? RD_NEXT : RD_LINE_START);
  float cv[3];
  for (float &x : cv) x = readFloat(RD_NEXT);
  int16_t uac = readShort(RD_NEXT);
  fprintf(out, "!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac\n%6d %6d %6d %7g %7g %7.2f %3d\n",
          af[0], af[1], af[2], cv[0], cv[1], cv[2], uac);
}

/* The cyclic contaminant solver line, the same from 2.0 to 3.4. */
void cnvCyclicLine(FILE *out, const char *comment) {
  // The caller passes the heading because it also covers the solver lines written next. The blanks
  // in the format leave the slae, rs and gamma columns empty, as this line has no such values.
  int16_t sim_mf = readShort(RD_LINE_START), maxi = readShort(RD_NEXT);
  float cy[3];
  for (float &x : cy) x = readFloat(RD_NEXT);
  int16_t ucc = readShort(RD_NEXT);
  fprintf(out, "%s\n%5d         %6d %9.2e %9.2e %5.3f       %3d ! (cyclic)\n", comment, sim_mf, maxi,
          cy[0], cy[1], cy[2], ucc);
}

#endif
