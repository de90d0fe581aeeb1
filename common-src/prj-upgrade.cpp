// prj-upgrade: the upgrade chain driver and the versioned backup of an old project file.
// The converter frame the version steps share is prj-convert's, the steps themselves are
// C10toC20 .. C33toC34. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "editor-services.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-file-util.h"
#include "prj-read.h"
#include "prj-read-util.h"
#include "string-util.h"
#include "time-convert.h"

const PrjConverter PrjUpgradeSteps[PRJ_VERSION_COUNT - 1] = {
    convertC10toC20, convertC20toC21, convertC21toC22, convertC22toC23, convertC23toC24,
    convertC24toC30, convertC30toC31, convertC31toC32, convertC32toC33, convertC33toC34};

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

/* Opens the backup of path ("<name>_<version>.bkp" beside it) as an output and copies the
 * file into it; it takes the backup's name only at outputEnd, so that an earlier backup of
 * that name stays as it was until then. 0 when o is open and holds the copy; 1 after an
 * ERROR (name too long) or a WARNING naming the backup (nothing made). */
static int backupBegin(const char *path, const char *version, OutputFile *o) {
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
  FILE *in = sameFile(path, backup) ? nullptr : fopen(path, "rb");
  bool ok = in && outputBegin(o, backup, "wb", ".new") == 0;
  char chunk[8192];
  size_t n;
  while (ok && (n = fread(chunk, 1, sizeof chunk, in)) > 0) ok = fwrite(chunk, 1, n, o->f) == n;
  if (ok && ferror(in)) ok = false;
  if (in) fclose(in);
  if (ok) return 0;
  outputDrop(o);
  errorReport(WARNING, __FILE__, __LINE__, "Could not create the backup file ", backup, "");
  return 1;
}

/* The backup begun by backupBegin put in place (keep 1) or dropped (keep 0: an earlier
 * backup of that name stays as it was). 0 when kept. */
static int backupEnd(OutputFile *o, int keep) {
  if (!keep) {
    outputDrop(o);
    return 1;
  }
  if (outputEnd(o)) {
    errorReport(WARNING, __FILE__, __LINE__, "Could not create the backup file ", o->path.c_str(), "");
    return 1;
  }
  logText("Backup File Created: %s\n", o->path.c_str());
  return 0;
}

int backupPrjFile(const char *path, const char *version) {
  OutputFile o;
  if (backupBegin(path, version, &o)) return 1;
  return backupEnd(&o, 1);
}

/* ---- the chain ----------------------------------------------------------------------- */

/* Work files older than this are left by a conversion that was killed (a conversion takes
 * seconds): the next one removes them, so that they never pile up. */
static const int STALE_WORK_FILE_S = 3600;

/* Removes the work files "upgrade-*.tmp" of the per-user data folder that a killed
 * conversion left (older than STALE_WORK_FILE_S; a younger one may be another conversion's
 * at work): regular files only. */
static void removeStaleWorkFiles(void) {
  namespace fs = std::filesystem;
  char dir[PRJ_PATHLEN + 8];
  if (snprintf(dir, sizeof dir, "%s%s", UserDataDrive, UserDataFolder) >= (int)sizeof dir || !dir[0]) return;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator i(dir, ec), end; !ec && i != end; i.increment(ec)) {
    const std::string name = i->path().filename().string();
    if (name.size() < 12 || name.compare(0, 8, "upgrade-") != 0 || name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    std::error_code e;
    if (!fs::is_regular_file(fs::symlink_status(i->path(), e))) continue;
    const auto written = fs::last_write_time(i->path(), e);
    if (e || now - written < std::chrono::seconds(STALE_WORK_FILE_S)) continue;
    fs::remove(i->path(), e);
  }
}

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

/* Runs the steps from the work file's version to target, each writing a new work file that
 * then replaces the work file, which at the end holds the target version. The first step
 * reads the user's file itself (path, which the work file copies), so that its ERRORs name
 * that file and its lines. 0 when the work file holds the target version. */
static int runSteps(const char *path, const char *work, int target) {
  for (int pass = 0;; pass++) {
    char text[16];
    int b = fileVersion(work, text);
    if (b < 0 || (b < target && !PrjUpgradeSteps[b])) {
      reportVersion(b, work, target);
      return 1;
    }
    if (b >= target) return b == target ? 0 : 1;
    char next[PRJ_PATHLEN + 64];
    if (newWorkFile(next, sizeof next)) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not create a work file in ", UserDataFolder, "");
      return 1;
    }
    if (PrjUpgradeSteps[b](pass ? work : path, next)) {
      remove(next);
      return 1;
    }
    FILE *log = errLogStream();
    if (log) {
      fprintf(log, "Upgraded from %s to %s\n", PrjVersionTable[b], PrjVersionTable[b + 1]);
      fflush(log);
    }
    if (fileReplace(next, work)) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not replace the work file ", work, ": ", strerror(errno), "");
      remove(next);
      return 1;
    }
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
  // NEW is created, replaced and, after a failed step, removed: never a device or a FIFO.
  if (refuseNotRegularOutput(outPath)) return -1;
  if (strcmp(path, outPath) == 0 || sameFile(path, outPath)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "The upgraded project cannot replace the project itself: ",
                outPath, "");
    return -1;
  }
  removeStaleWorkFiles();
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
  int failed = runSteps(path, work, target);
  // The converters copy many values as they stand: the result is read as the engine would
  // read it before it passes for a project (the reader checks it itself when it asked for
  // the upgrade).
  if (!failed && target == PrjVersionCurrent && !prjReaderActive()) failed = prjCheckConverted(work, path);
  // Only a converted file that passed replaces NEW, as a project save does: through a file
  // beside it, renamed over it, so that a link of that name is replaced, never followed, and
  // a refusal leaves NEW as it was.
  // The backup of the old file is made only for a conversion that passed, and takes its name
  // only once NEW is written: a refused conversion leaves an earlier backup of that name as
  // it was.
  OutputFile saved;
  const bool backingUp = !failed && backup && backupBegin(path, PrjVersionTable[b], &saved) == 0;
  char reason[256];
  if (!failed && fileCopyWhy(work, outPath, errLogStream(), reason, (int)sizeof reason)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not write the upgraded project to ", outPath, ": ", reason, "");
    failed = 1;
  }
  if (backingUp) backupEnd(&saved, !failed);
  remove(work);
  return failed ? -1 : 1;
}

#endif
