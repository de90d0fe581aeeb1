// prj-upgrade: the upgrade chain driver, the versioned backup of an old project file and
// the converter frame of the version steps. The steps themselves are C10toC20 .. C33toC34.
// Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>

#include "editor-services.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-file-util.h"
#include "prj-read-util.h"
#include "string-util.h"
#include "time-convert.h"

const PrjConverter PrjUpgradeSteps[PRJ_VERSION_COUNT - 1] = {
    convertC10toC20, convertC20toC21, convertC21toC22, convertC22toC23, convertC23toC24,
    convertC24toC30, convertC30toC31, convertC31toC32, convertC32toC33, convertC33toC34};

char PrjVersionLetter;

static void logText(const char *format, const char *text) {
  FILE *log = errLogStream();
  if (!log) return;
  fprintf(log, format, text);
  fflush(log);
}

/* ---- the version of a file ---------------------------------------------------------- */

enum { VERSION_NO_FILE = -3, VERSION_NOT_PRJ = -2, VERSION_UNKNOWN = -1 };

/* First token of a line (separators blank, comma, tab and the line end) into out. */
static void firstToken(const char *line, char *out, size_t size, const char **rest) {
  const char *p = line;
  while (*p && strchr(" ,\t\r\n", *p)) p++;
  size_t n = strcspn(p, " ,\t\r\n");
  copyText(out, p, n + 1 < size ? n + 1 : size);
  *rest = p + n;
}

/* The version index of the file at path, its text into text (16 bytes): a file with the
 * magic and a version of the table from 2.0 on; a file without the magic whose second line
 * begins with 5 is a 1.0 file. VERSION_UNKNOWN: the magic with another version (1.0
 * included); VERSION_NOT_PRJ: neither; VERSION_NO_FILE: it cannot be read. Only the first
 * two lines are read, through a buffer of their own. */
static int fileVersion(const char *path, char *text) {
  text[0] = '\0';
  FILE *f = fopen(path, "rb");
  if (!f) return VERSION_NO_FILE;
  char line[256] = "", token[64], version[64];
  const char *rest;
  if (!fgets(line, sizeof line, f)) line[0] = '\0';
  firstToken(line, token, sizeof token, &rest);
  if (strcmp(token, "NorvelW") != 0) {
    // A 1.0 file has no magic: its second line holds the count of its first section, 5.
    if (!strchr(line, '\n') && line[0]) {   // a first line longer than the buffer
      int c;
      while ((c = fgetc(f)) != EOF && c != '\n') {
      }
    }
    char second[256] = "";
    if (!line[0] || !fgets(second, sizeof second, f)) second[0] = '\0';
    fclose(f);
    firstToken(second, token, sizeof token, &rest);
    int32_t n = 0;
    if (token[0] && !strToLong(token, &n) && n == 5) {
      copyText(text, PrjVersionTable[0], 16);
      return 0;
    }
    return VERSION_NOT_PRJ;
  }
  fclose(f);
  firstToken(rest, version, sizeof version, &rest);
  // "3.3.0.0" and the like: the first two pieces; "2.4c" and shorter: the first three.
  if (strlen(version) > 6) {
    char *dot = strchr(version, '.');
    char *second = dot ? strchr(dot + 1, '.') : nullptr;
    if (second) *second = '\0';
  } else {
    version[3 < strlen(version) ? 3 : strlen(version)] = '\0';
  }
  copyText(text, version, 16);
  int index = prjVersionIndex(version);
  return index < 1 ? VERSION_UNKNOWN : index;
}

/* ---- backup -------------------------------------------------------------------------- */

int backupPrjFile(const char *path, const char *version) {
  char drive[8], folder[PRJ_PATHLEN], name[256];
  if (pathsplit(path, drive, sizeof drive, folder, sizeof folder, name, sizeof name, nullptr, 0))
    return 1;
  if (strlen(name) + strlen(version) + 1 > 256) {
    errorReport(ERROR_SEV, __FILE__, __LINE__,
                "Could not backup project file due to the filename being too long.", "");
    return 1;
  }
  char base[300], backup[PRJ_PATHLEN + 300];
  if (snprintf(base, sizeof base, "%s_%s", name, version) >= (int)sizeof base) return 1;
  if (PathMerge(backup, sizeof backup, drive, folder, base, ".bkp") < 0) return 1;
  if (fileCopy(path, backup, errLogStream())) {
    errorReport(WARNING, __FILE__, __LINE__, "Could not create the backup file ", backup, "");
    return 1;
  }
  logText("Backup File Created: %s\n", backup);
  return 0;
}

/* ---- the chain ----------------------------------------------------------------------- */

/* A new empty file of a name no other file has, in the per-user data folder. 0 when made. */
static int newWorkFile(char *out, int size) {
  static unsigned serial;
  unsigned seed = (unsigned)time(nullptr) ^ ((unsigned)clock() << 16);
  for (int attempt = 0; attempt < 1000; attempt++) {
    char name[64];
    snprintf(name, sizeof name, "upgrade-%08x-%u", seed, serial++);
    if (PathMerge(out, size, UserDataDrive, UserDataFolder, name, ".tmp") < 0) return 1;
    if (fileCreateNew(out) == 0) return 0;
  }
  out[0] = '\0';
  return 1;
}

/* The error of a file that is not a project of a version in the table. */
static void reportVersion(int b, const char *path, int target) {
  if (b == VERSION_NO_FILE)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not open file: ", path, "");
  else if (b == VERSION_NOT_PRJ)
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s\n Cannot convert to NorvelW %s", path,
                 PrjVersionTable[target]);
  else
    errorReport(ERROR_SEV, __FILE__, __LINE__, path, " is not a NorvelW file", "");
}

/* Runs the steps from the work file's version to target, each writing outPath, which is
 * then copied over the work file. 0 when outPath holds the target version. */
static int runSteps(const char *work, const char *outPath, int target) {
  for (;;) {
    char text[16];
    int b = fileVersion(work, text);
    if (b < 0 || (b < target && !PrjUpgradeSteps[b])) {
      reportVersion(b, work, target);
      return 1;
    }
    if (b >= target) return b == target ? 0 : 1;
    if (PrjUpgradeSteps[b](work, outPath)) return 1;
    FILE *log = errLogStream();
    if (log) {
      fprintf(log, "Upgraded from %s to %s\n", PrjVersionTable[b], PrjVersionTable[b + 1]);
      fflush(log);
    }
    if (fileCopy(outPath, work, log)) return 1;
  }
}

int16_t upgradePrjFile(const char *path, const char *outPath, int target, int backup) {
  nxtEcho = 0;
  logText("\nUpgrade project:\n", "");
  logText("From File: %s\n", path);
  logText("To File: %s\n", outPath);
  if (target < 1 || target > PrjVersionCurrent) {
    errorReport(FATAL, __FILE__, __LINE__, "Invalid version to upgrade: ", fmtInt(target), "");
    return -1;
  }
  // The version comes from the project itself: a current file is left alone entirely.
  char text[16];
  int b = fileVersion(path, text);
  if (b < 0) {
    reportVersion(b, path, target);
    return -1;
  }
  logText("From Version: %s\n", PrjVersionTable[b]);
  logText("To Version: %s\n", PrjVersionTable[target]);
  if (b == target) {
    logText("Upgrade not required.\n", "");
    return 0;
  }
  if (b > target) {
    errorReport(ERROR_SEV, __FILE__, __LINE__,
                "Version given to upgrade is less than the version of project file given.", "");
    return -1;
  }
  for (int k = b; k < target; k++)
    if (!PrjUpgradeSteps[k]) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, path, " is a NorvelW ", PrjVersionTable[b],
                  " file: this build cannot convert version ", PrjVersionTable[k], " files", "");
      return -1;
    }
  if (strcmp(path, outPath) == 0 || sameFile(path, outPath)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "The upgraded project cannot replace the project itself: ",
                outPath, "");
    return -1;
  }
  if (backup) backupPrjFile(path, PrjVersionTable[b]);

  char work[PRJ_PATHLEN + 64];
  if (newWorkFile(work, sizeof work)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not create a work file in ", UserDataFolder,
                "");
    return -1;
  }
  if (fileCopy(path, work, errLogStream())) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not copy the project to ", work, "");
    remove(work);
    return -1;
  }
  int failed = runSteps(work, outPath, target);
  remove(work);
  if (failed) {
    // A half-converted file must not pass for a project.
    remove(outPath);
    return -1;
  }
  return 1;
}

/* ---- the converter frame -------------------------------------------------------------- */

int cnvErrors(void) { return errorReport(-1, __FILE__, __LINE__, "test", ""); }

static int finishFrame(FILE *o, const char *out, int (*body)(FILE *out));

/* The frame of both kinds of step; header null: a 1.0 file, which has no header line. */
static int runFrame(const char *in, const char *out, const char *header, int (*body)(FILE *out)) {
  FILE *o = fopen(out, "w");
  if (!o) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not open temporary file: ", out, "");
    return 1;
  }
  // Lines the stream cannot hold are refused before anything is read; counts are held to
  // what a file of this size can hold.
  int64_t bytes = 0;
  int scanBad = prjScanFile(in, &bytes);
  if (nxtOpen(in, __FILE__, __LINE__)) {
    fclose(o);
    return 1;
  }
  if (scanBad) {
    nxtClose();
    fclose(o);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not read project file", "");
    return 1;
  }
  prjCountLimit = (int32_t)(bytes / 2 + 1 < INT32_MAX ? bytes / 2 + 1 : INT32_MAX);
  if (!header) {
    errorReport(-2, __FILE__, __LINE__, "reset count", "");
    PrjVersionLetter = '\0';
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
  errorReport(-2, __FILE__, __LINE__, "reset count", "");
  int16_t echo = readShort(RD_NEXT);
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
  body(o);
  if (nxtIsOpen()) nxtLine(nullptr, 0);
  nxtClose();
  fprintf(o, "* end project file.\n");
  int bad = fclose(o) != 0;
  if (bad) errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not write file ", out, "");
  if (cnvErrors()) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not read project file", "");
    return 1;
  }
  return 0;
}

int cnvSections(FILE *out, const CnvSection *sections, int count) {
  for (int i = 0; i < count; i++) {
    sections[i].convert(out);
    if (sections[i].test && cnvErrors()) return 1;
  }
  return 0;
}

int cnvCopy(FILE *out) {
  copySection(out);
  return 0;
}

void cnvEnd(FILE *out) {
  if (readShort(RD_LINE_START) != -999)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "PRJ read error; see LOG file", prjWhere(), "");
  fprintf(out, "-999\n");
}

int32_t cnvCount(const char *what) {
  int32_t n = readInt(RD_LINE_START);
  return prjCountOk(n, what) ? n : 0;
}

int32_t cnvCount16(const char *what) {
  int32_t n = readShort(RD_LINE_START);
  return prjCountOk(n, what) ? n : 0;
}

void cnvName(char *out, int size, const char *what) { rdName(out, size, RD_NEXT, what); }

void cnvDesc(char *out, const char *what) { rdLine(out, DESCLEN, what); }

void cnvNumber(int32_t nr, int32_t position, const char *text) { rdNumber(nr, position, text); }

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

void cnvPathFields(FILE *out, int32_t nr, unsigned mask) {
  unsigned flags = readUShort(RD_NEXT) & mask;
  fprintf(out, "%4d %4u", nr, flags);
  for (int k = 0; k < 9; k++) fprintf(out, " %3d", readInt(RD_NEXT));
  float f[10];
  for (float &x : f) x = readFloat(RD_NEXT);
  fprintf(out, " %7.3f %7.3f %7.3f %g %g %g %g %g %g %g ", f[0], f[1], f[2], f[3], f[4], f[5], f[6],
          f[7], f[8], f[9]);
  unsigned icn = rdByte(RD_NEXT), dir = rdByte(RD_NEXT);
  fprintf(out, "%3u %2u", icn, dir);
}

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

void cnvSrcSinkCfdTail(FILE *out) {
  if (readShort(RD_NEXT) == 0) {
    fprintf(out, " 0\n");
    return;
  }
  char name[NAMELEN];
  cnvName(name, sizeof name, "source/sink CFD name");
  fprintf(out, " 1 %s\n", name);
}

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
  if (!nctm) return;
  fprintf(out, " ");
  for (int32_t i = 0; i < nctm; i++) fprintf(out, " %d", readInt(RD_NEXT));
  fprintf(out, "\n");
}

int32_t cnvSpeciesHead(FILE *out, const char *heading) {
  cnvContaminants(out);
  int32_t count = cnvCount16("species");
  fprintf(out, "%d ! species:\n", count);
  if (count > 0) fprintf(out, "%s\n", heading);
  return count;
}

void cnvReadSpecies(CnvSpecies *sp) {
  sp->nr = readInt(RD_LINE_START);
  sp->s = readShort(RD_NEXT);
  sp->t = readShort(RD_NEXT);
  for (float &x : sp->f) x = readFloat(RD_NEXT);
  for (int16_t &x : sp->u) x = readShort(RD_NEXT);
  cnvName(sp->name, sizeof sp->name, "species name");
  cnvDesc(sp->desc, "species description");
}

void cnvReadSrcSink(CnvSrcSink *ss) {
  for (int32_t &x : ss->n) x = readInt(RD_NEXT);
  for (float &x : ss->f) x = readFloat(RD_NEXT);
  ss->u = readShort(RD_NEXT);
}

void cnvWriteSrcSink(FILE *out, int32_t nr, const CnvSrcSink *ss) {
  const float *f = ss->f;
  fprintf(out, "%3d %3d %3d %3d %3d %5g %5g  %g %g %g  %g %g %g ", nr, ss->n[0], ss->n[1], ss->n[2],
          ss->n[3], f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
}

/* Text forms go into a ring of their own, large enough for every value of one line. */
static char *ringText(void) {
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

const char *cnvTime(int32_t sec) { return ringCopy(secToTime(sec >= 0 && sec <= 86400 ? sec : 0)); }

const char *cnvDate(int day) { return ringCopy(dayToDate(day >= 1 && day <= 365 ? day : 1)); }

const char *cnvMonthDay(int day) { return ringCopy(dayToMmdd(day >= 1 && day <= 365 ? day : 1)); }

#endif
