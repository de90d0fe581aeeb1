// library-file: reading, upgrading and writing library files. A read works on the core's
// section readers with the open project set aside (the readers fill the project's index
// vectors while they resolve numbers), so the project stays whole whatever the file holds.
#include "library-file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "CUTILS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "prj-file-util.h"
#include "prj-read-util.h"
#include "prj-read.h"
#include "prj-upgrade.h"
#include "prj-version.h"
#include "project-writer.h"
#include "show-message.h"
#include "string-util.h"
#include "time-convert.h"

const char *const LibraryKeywords[LIBK_COUNT] = {"ContaminantLibrary", "ScheduleLibrary",
                                                 "WindPressureProfilesLibrary", "AirflowElementsLibrary",
                                                 "DuctElementsLibrary", "ControlsLibrary"};
const char *const LibraryExtensions[LIBK_COUNT] = {"LB0", "LB1", "LB2", "LB3", "LB4", "LB5"};

static void checkKind(int kind) {
  if (kind < 0 || kind >= LIBK_COUNT)
    errorReport(FATAL, __FILE__, __LINE__, "Invalid filetype: ", fmtInt(kind), "");
}

static int errorCount(void) { return errorReport(-1, __FILE__, __LINE__, ""); }
static void resetErrors(void) { errorReport(-2, __FILE__, __LINE__, ""); }

/* ---- exposure limits ------------------------------------------------------------------- */

int ReadExposureLimits(NamedList *limits, NamedList *species, BlockPool **pool) {
  int32_t count = rdCount("exposure limit");
  const int errors = prjErrors();
  for (int32_t i = 1; i <= count && prjErrors() == errors; i++) {
    int32_t nr = readInt(RD_LINE_START);
    if (nr != i) prjError("Xlimit number mis-match: ", i);   // reading goes on
    char spname[NAMELEN] = "", name[NAMELEN] = "";
    if (!rdName(spname, NAMELEN, RD_NEXT, "exposure limit species name")) break;
    int32_t npts = readInt(RD_NEXT);
    if (npts > INT16_MAX || !prjCountOk(npts, "exposure limit point")) {
      if (npts > INT16_MAX) prjError("Invalid exposure limit point count: ", npts);
      break;
    }
    if (!rdName(name, NAMELEN, RD_NEXT, "exposure limit name")) break;
    char line[RD_BUFLEN];
    if (!rdLine(line, sizeof line, "exposure limit description")) break;
    if (strlen(line) >= DESCLEN) {
      prjError("Exposure limit description longer than 71 characters, limit ", i);
      break;
    }
    Species *sp = reinterpret_cast<Species *>(prjLookupName(species, spname));
    if (!sp) {
      prjErrorText("Unknown species of an exposure limit: ", spname);
      break;
    }
    ExposureLimit *x = static_cast<ExposureLimit *>(blk_alc(pool, sizeof(ExposureLimit), "xlm"));
    x->head.nr = i;
    copyText(x->head.name, name, NAMELEN);
    copyText(x->head.desc, line, DESCLEN);
    x->spcs = sp;
    ExposureLimitPoint **tail = &x->points;
    for (int32_t k = 0; k < npts && prjErrors() == errors; k++) {
      ExposureLimitPoint *p =
          static_cast<ExposureLimitPoint *>(blk_alc(pool, sizeof(ExposureLimitPoint), "pvd"));
      p->time = readTime(RD_LINE_START);
      p->value = readFloat(RD_NEXT);
      *tail = p;
      tail = &p->next;
    }
    prjLinkSorted(limits, &x->head);
  }
  rdEndTest("Exposure Limits", errors);
  return count;
}

void WriteExposureLimits(FILE *f, NamedList *limits) {
  int32_t n = 0;
  for (NamedRecord *r = limits->first; r; r = r->next) r->nr = ++n;
  fprintf(f, "%d ! exposure limits:\n", n);
  for (NamedRecord *r = limits->first; r; r = r->next) {
    ExposureLimit *x = reinterpret_cast<ExposureLimit *>(r);
    int32_t npts = 0;
    for (ExposureLimitPoint *p = x->points; p; p = p->next) npts++;
    fprintf(f, "%d %s %d %s\n%s%s\n", r->nr, x->spcs ? x->spcs->head.name : "null", npts,
            r->name[0] ? r->name : "null", r->desc[0] == '!' ? " " : "", r->desc);
    for (ExposureLimitPoint *p = x->points; p; p = p->next)
      fprintf(f, " %s %g\n", secToTime(p->time), p->value);
  }
  fprintf(f, "%d\n", -999);
}

/* ---- upgrade steps --------------------------------------------------------------------- */

/* The frame of every step: the new header, the description, the sections, the end. */
static int libStep(const char *in, int kind, const char *tmp, const char *version,
                   const CnvSection *sections, int count) {
  FILE *o = cnvOpenStep(in, tmp);
  if (!o) return 1;
  resetErrors();
  fprintf(o, "%s NorvelW %s\n", LibraryKeywords[kind], version);
  char desc[DESCLEN] = "", word[RD_BUFLEN];
  if (strcmp(version, "2.0") == 0) {
    // A 1.0 library has no header: its first line is the description, and the line after
    // it carries nothing the new version keeps.
    if (nxtItem(word, 4, sizeof word)) copyText(desc, word, DESCLEN);
    nxtItem(word, 3, sizeof word);
  } else {
    nxtItem(word, RD_NEXT, sizeof word);   // the old header, dropped
    cnvDesc(desc, "library description");
  }
  fprintf(o, "%s%s\n", desc[0] == '!' ? " " : "", desc);
  cnvSections(o, sections, count);
  nxtClose();
  fprintf(o, "* end library.\n");
  if (ferror(o) | (fclose(o) != 0))
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not write temporary file: ", tmp, "");
  if (errorCount()) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not read library file", "");
    return 1;
  }
  return 0;
}

static int invalidKind(int kind) {
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid filetype: ", fmtInt(kind), "");
  return 1;
}

static int32_t libDays;   // day schedules of the 1.0 step, for its week schedules
static int cnvDays(FILE *o) {
  libDays = cnv20DaySchedules(o);
  return 0;
}
static int cnvWeeks(FILE *o) {
  cnv20WeekSchedules(o, libDays);
  return 0;
}

int LibUpgrade10to20(const char *path, int kind, const char *tmp) {
  checkKind(kind);
  static const CnvSection schedules[] = {{cnvDays, 1}, {cnvWeeks, 1}};
  static const CnvSection profiles[] = {{cnvSection<cnv20WindProfiles>, 1}};
  static const CnvSection elements[] = {{cnvSection<cnv20FlowElements>, 1}};
  switch (kind) {
  case LIBK_SCHEDULES: return libStep(path, kind, tmp, "2.0", schedules, 2);
  case LIBK_WIND_PROFILES: return libStep(path, kind, tmp, "2.0", profiles, 1);
  case LIBK_AIRFLOW_ELEMENTS:
  case LIBK_DUCT_ELEMENTS: return libStep(path, kind, tmp, "2.0", elements, 1);
  }
  return invalidKind(kind);   // contaminant and controls libraries have no 1.0 form
}

int LibUpgrade20to21(const char *path, int kind, const char *tmp) {
  checkKind(kind);
  static const CnvSection s[] = {{cnvSection<cnv21Species>, 1}, {cnvCopy, 1}, {cnvCopy, 1}, {cnvCopy, 1}, {cnvCopy, 1}};
  if (kind != LIBK_CONTAMINANTS) return invalidKind(kind);
  return libStep(path, kind, tmp, "2.1", s, 5);
}

int LibUpgrade21to22(const char *path, int kind, const char *tmp) {
  checkKind(kind);
  static const CnvSection s[] = {{cnvSection<cnv22Species>, 1}, {cnvCopy, 1}, {cnv22FilterElements, 1},
                                 {cnvCopy, 1}, {cnvCopy, 1}};
  if (kind != LIBK_CONTAMINANTS) return invalidKind(kind);
  return libStep(path, kind, tmp, "2.2", s, 5);
}

int LibUpgrade22to30(const char *path, int kind, const char *tmp) {
  checkKind(kind);
  static const CnvSection c[] = {{cnvSection<cnv30Species>, 1}, {cnvCopy, 1}, {cnvCopy, 1}, {cnvCopy, 1}, {cnvCopy, 1}};
  static const CnvSection k[] = {{cnvSection<cnv30Species>, 1}, {cnvCopy, 1}, {cnvCopy, 1}};
  if (kind == LIBK_CONTAMINANTS) return libStep(path, kind, tmp, "3.0", c, 5);
  if (kind == LIBK_CONTROLS) return libStep(path, kind, tmp, "3.0", k, 3);
  return invalidKind(kind);
}

int LibUpgrade30to34(const char *path, int kind, const char *tmp) {
  checkKind(kind);
  static const CnvSection c[] = {{cnvSection<cnv32Species>, 1}, {cnvCopy, 1}, {cnvCopy, 1}, {cnvCopy, 1}, {cnvCopy, 1}};
  static const CnvSection k[] = {{cnvSection<cnv32Species>, 1}, {cnvCopy, 1}, {cnvCopy, 1}};
  if (kind == LIBK_CONTAMINANTS) return libStep(path, kind, tmp, PrjVersionFull, c, 5);
  if (kind == LIBK_CONTROLS) return libStep(path, kind, tmp, PrjVersionFull, k, 3);
  return invalidKind(kind);
}

/* The step that brings a contaminant or controls library of version index v nearer to the
 * current one; null when it is read as it stands. */
typedef int (*LibStep)(const char *, int, const char *);
static LibStep stepFor(int kind, int v) {
  if (kind != LIBK_CONTAMINANTS && kind != LIBK_CONTROLS) return nullptr;
  const char *text = PrjVersionTable[v];
  if (strcmp(text, "2.0") == 0) return kind == LIBK_CONTAMINANTS ? LibUpgrade20to21 : LibUpgrade22to30;
  if (strcmp(text, "2.1") == 0) return kind == LIBK_CONTAMINANTS ? LibUpgrade21to22 : LibUpgrade22to30;
  if (strcmp(text, "2.2") == 0 || strcmp(text, "2.3") == 0 || strcmp(text, "2.4") == 0) return LibUpgrade22to30;
  if (strcmp(text, "3.0") == 0 || strcmp(text, "3.1") == 0) return LibUpgrade30to34;
  return nullptr;
}

/* ---- reading --------------------------------------------------------------------------- */

/* The version named by a header token: "3.4.0.0" gives "3.4", "2.4c" gives "2.4". */
static int headerVersion(const char *token) {
  char text[8];
  if (strlen(token) >= 7) {
    const char *dot = strchr(token, '.');
    const char *dot2 = dot ? strchr(dot + 1, '.') : nullptr;
    size_t n = dot2 ? (size_t)(dot2 - token) : strlen(token);
    if (n >= sizeof text) return -1;
    memcpy(text, token, n);
    text[n] = '\0';
  } else {
    copyText(text, token, 4);
  }
  return prjVersionIndex(text);
}

/* The first line's first three words (blanks, commas, tabs); 1 when the file opened. */
static int headerWords(const char *path, std::string words[3]) {
  FILE *f = fopen(path, "rb");
  if (!f) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not open file: ", path, "");
    return 0;
  }
  if (FILE *log = errLogStream()) fprintf(log, "\nTesting library file: %s\n", path);
  char line[RD_BUFLEN] = "";
  if (!fgets(line, sizeof line, f)) line[0] = '\0';
  fclose(f);
  int k = 0;
  for (char *t = strtok(line, " ,\t\r\n"); t && k < 3; t = strtok(nullptr, " ,\t\r\n")) words[k++] = t;
  return 1;
}

/* The sections of the kind, into the library side, with the project set aside. */
static void readSections(int kind) {
  NamedList *spcs = &Library.lists[LIB_SPECIES];
  BlockPool **pool = &PrjPool;
  int days = 0;
  switch (kind) {
  case LIBK_CONTAMINANTS:
    readSpecies(spcs, pool, 0);
    if (!prjErrors()) ReadExposureLimits(&Library.limits, spcs, pool);
    if (!prjErrors()) readFilterElements(&Library.lists[LIB_FILTER_ELEMENTS], spcs, pool);
    if (!prjErrors()) readReactions(&Library.lists[LIB_REACTIONS], spcs, pool);
    if (!prjErrors()) readSrcSinkElements(&Library.lists[LIB_SOURCE_ELEMENTS], spcs, pool);
    break;
  case LIBK_SCHEDULES:
    days = readDaySchedules(&Library.lists[LIB_DAY_SCHEDULES], pool);
    if (!prjErrors()) readWeekSchedules(&Library.lists[LIB_WEEK_SCHEDULES], days, pool);
    break;
  case LIBK_WIND_PROFILES: readWindProfiles(&Library.lists[LIB_WIND_PROFILES], pool); break;
  case LIBK_AIRFLOW_ELEMENTS: readFlowElements(&Library.lists[LIB_AIRFLOW_ELEMENTS], pool, 0); break;
  case LIBK_DUCT_ELEMENTS: readFlowElements(&Library.lists[LIB_DUCT_ELEMENTS], pool, 1); break;
  case LIBK_CONTROLS:
    readSpecies(spcs, pool, 0);
    if (!prjErrors()) readDaySchedules(&Library.lists[LIB_DAY_SCHEDULES], pool);
    if (!prjErrors()) readSuperElements(&Library.lists[LIB_SUPER_ELEMENTS], spcs, pool);
    break;
  }
}

/* Reads the current-version file at path; 0 when it was read without errors. */
static int readCurrent(const char *path, char *desc) {
  int64_t bytes = 0;
  int scanBad = prjScanFile(path, &bytes);
  prjCountLimit = (int32_t)(bytes / 2 + 1 < INT32_MAX ? bytes / 2 + 1 : INT32_MAX);
  rdResetCounts();
  if (scanBad || nxtOpen(path, __FILE__, __LINE__)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Failed to open: ", path, "");
    return 1;
  }
  resetErrors();
  char word[RD_BUFLEN];
  nxtItem(word, RD_NEXT, sizeof word);   // the header, checked already
  char line[RD_BUFLEN] = "";
  rdLine(line, sizeof line, "library description");
  copyText(desc, line, DESCLEN);

  // The section readers resolve numbers through the project's index vectors and carve
  // sub-records from the project pool: a fresh set of both stands in while they read, the
  // pool being the library's, and no icon of the project's free list is handed out.
  PrjDataSet *aside = prjNewDataSet();
  prjSwapData(aside);
  SketchIcon *projectIcons = SwapFreeIcons(nullptr);
  NewLibraryPool();
  PrjPool = Library.pool;
  readSections(Library.kind);
  Library.pool = PrjPool;
  PrjPool = nullptr;
  nxtClose();
  prjSwapData(aside);
  prjFreeDataSet(aside);   // the read's index vectors; the records stay in "mblock"
  SwapFreeIcons(projectIcons);
  return errorCount() != 0;
}

int ReadLibraryFile(char *path, char *desc, int kind) {
  checkKind(kind);
  Library.kind = kind;
  char tmp[LIB_PATHLEN], bkp[LIB_PATHLEN], current[LIB_PATHLEN];
  if (PathMerge(tmp, sizeof tmp, UserDataDrive, UserDataFolder, "LIBRARY", ".TMP") < 0 ||
      PathMerge(bkp, sizeof bkp, UserDataDrive, UserDataFolder, "LIBRARY", ".BKP") < 0)
    return -1;
  copyText(current, path, sizeof current);
  int upgraded = 0;
  // Every pass either reads the file or takes one step to a newer version: bounded.
  for (int pass = 0;; pass++) {
    std::string words[3];
    if (pass > PRJ_VERSION_COUNT || !headerWords(current, words)) return -1;
    LibStep step = nullptr;
    if (words[0] != LibraryKeywords[kind] || words[1] != "NorvelW") {
      step = LibUpgrade10to20;
    } else {
      int v = headerVersion(words[2].c_str());
      if (v <= 0) {
        char text[64];
        snprintf(text, sizeof text, "Not a NorvelW %s library", prjVersionText());
        ShowMessage(ERROR_SEV, current, text, "");
        return -1;
      }
      step = stepFor(kind, v);
    }
    if (!step) break;
    if (step(current, kind, tmp)) return -1;
    upgraded = 1;
    if (fileCopy(tmp, bkp, errLogStream())) return -1;
    copyText(current, bkp, sizeof current);
  }
  if (readCurrent(current, desc)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Failed to read library file: ", path, "");
    FreeLibraryData();
    NewLibraryPool();
    return -1;
  }
  if (upgraded) copyText(path, bkp, LIB_PATHLEN);
  return upgraded;
}

/* ---- writing --------------------------------------------------------------------------- */

int LibraryPathForKind(char *path, int size, int kind) {
  checkKind(kind);
  std::string p = path;
  // The extension: after the last dot of the last path piece.
  size_t slash = p.find_last_of("/\\"), dot = p.rfind('.');
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string ext = hasExt ? p.substr(dot + 1) : "";
  if (hasExt && EqualNoCase(ext.c_str(), LibraryExtensions[kind])) return 0;
  bool otherKind = false;
  for (const char *e : LibraryExtensions) otherKind = otherKind || (hasExt && EqualNoCase(ext.c_str(), e));
  if (otherKind) p.erase(dot);
  p += std::string(".") + LibraryExtensions[kind];
  if ((int)p.size() >= size) return 1;
  snprintf(path, (size_t)size, "%s", p.c_str());
  return 0;
}

int WriteLibraryStream(FILE *f, const char *desc, int kind) {
  checkKind(kind);
  NamedList *l = Library.lists;
  fprintf(f, "%s NorvelW %s\n", LibraryKeywords[kind], PrjVersionFull);
  fprintf(f, "%s%s\n", desc[0] == '!' ? " " : "", desc);
  int days = 0;
  switch (kind) {
  case LIBK_CONTAMINANTS:
    WriteSpecies(l[LIB_SPECIES].first, f, 0);
    WriteExposureLimits(f, &Library.limits);
    WriteFilterElements(l[LIB_FILTER_ELEMENTS].first, f);
    WriteReactions(l[LIB_REACTIONS].first, f);
    WriteSourceElements(l[LIB_SOURCE_ELEMENTS].first, f);
    break;
  case LIBK_SCHEDULES:
    days = WriteDaySchedules(l[LIB_DAY_SCHEDULES].first, f);
    WriteWeekSchedules(l[LIB_WEEK_SCHEDULES].first, days, f);
    break;
  case LIBK_WIND_PROFILES: WriteWindProfiles(l[LIB_WIND_PROFILES].first, f); break;
  case LIBK_AIRFLOW_ELEMENTS: WriteFlowElements(l[LIB_AIRFLOW_ELEMENTS].first, f, 0); break;
  case LIBK_DUCT_ELEMENTS: WriteFlowElements(l[LIB_DUCT_ELEMENTS].first, f, 1); break;
  case LIBK_CONTROLS:
    WriteSpecies(l[LIB_SPECIES].first, f, 0);
    WriteDaySchedules(l[LIB_DAY_SCHEDULES].first, f);
    WriteSuperElements(l[LIB_SUPER_ELEMENTS].first, f);
    break;
  }
  fprintf(f, "* end library.\n");
  return fflush(f) == 0 && !ferror(f);
}

int WriteLibraryFile(const char *path, const char *desc, int kind) {
  checkKind(kind);
  // Written whole beside the target first: a full disk or a failing device leaves the old
  // library as it was, and the library stays marked changed.
  char tmp[LIB_PATHLEN + 8];
  if (snprintf(tmp, sizeof tmp, "%s.tmp", path) >= (int)sizeof tmp) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Library path too long: ", path, "");
    return 0;
  }
  // Only a regular file is ever replaced: the name of a device, a FIFO or a folder is
  // refused ("Not a regular file") before anything is created beside it.
  OutputFile out;
  int opened = outputBegin(&out, path, "w");
  if (opened) {
    if (opened == 2) errorReport(ERROR_SEV, __FILE__, __LINE__, "Failed to open: ", tmp, ": ", strerror(errno), "");
    return 0;
  }
  FILE *f = out.f;
  resetErrors();
  int written = WriteLibraryStream(f, desc, kind);
  if (!written) {
    outputDrop(&out);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not write library file: ", path, "");
  } else if (errorCount() > 0) {
    outputDrop(&out);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Did not save library file because of errors: ", path, "");
    written = 0;
  } else if (outputEnd(&out)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not replace library file: ", path, ": ", strerror(errno), "");
    written = 0;
  }
  return written;
}
