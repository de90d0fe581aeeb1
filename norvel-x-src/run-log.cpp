// run-log: naming and opening of the engine's run log and of its other output files.
// A second engine on the same project must not write into the first one's log, so a held
// file sends the writer on to the next free numbered name.
#include "run-log.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <list>
#include <mutex>
#include <string>

#include "output-batch.h"
#include "prj-file-util.h"

#include "shell-env.h"
#include "string-util.h"

enum { PART = 256, NUMBERED_NAMES = 20 };

int xlog_path(const char *drive, const char *folder, const char *name, char *out, int size) {
  return PathMerge(out, size, drive, folder, name, ".xlog");
}

static void keepName(char *usedPath, int usedSize, const char *path) {
  if (!usedPath || usedSize < 1) return;
  snprintf(usedPath, (size_t)usedSize, "%s", path);
}

FILE *open_out_file(const char *path, char *usedPath, int usedSize, int (*skip)(const char *path)) {
  // As long as the run log's path (xlog_path) may be: a log admitted there opens here.
  char drive[PART], folder[PART], name[PART], ext[PART], full[RUN_LOG_PATH];
  keepName(usedPath, usedSize, "");
  if (!path || pathsplit(path, drive, PART, folder, PART, name, PART, ext, PART) != 0) return nullptr;
  if (PathMerge(full, RUN_LOG_PATH, drive, folder, name, ext) < 0) return nullptr;
  FILE *f = skip && skip(full) ? nullptr : open_exclusive_write(full);
  for (int i = 1; !f && i <= NUMBERED_NAMES; i++) {
    char numbered[PART + 8];
    snprintf(numbered, sizeof numbered, "%s-%d", name, i);
    // A numbered name longer than a log's path is no name to try (the split kept the folder's
    // separator and the extension's dot).
    if (strlen(drive) + strlen(folder) + strlen(numbered) + strlen(ext) >= RUN_LOG_PATH) return nullptr;
    if (PathMerge(full, RUN_LOG_PATH, drive, folder, numbered, ext) < 0) return nullptr;
    if (!(skip && skip(full))) f = open_exclusive_write(full);
  }
  if (f) keepName(usedPath, usedSize, full);
  return f;
}

/* ---- staged outputs ---------------------------------------------------------------- */

namespace {
/* The outputs open under their work names, until kept or dropped. */
std::list<OutputFile> staged;
std::mutex stagedLock;   // the dialog's worker writes, finish may come from another thread
}

OutputBatch &run_output_batch(void) {
  static OutputBatch *batch = new OutputBatch();   // never destroyed: finish may use it at exit
  return *batch;
}

void output_obsolete(const char *path) { run_output_batch().remove(path); }

FILE *open_output_file(const char *path, const char *mode) {
  OutputFile o;
  if (!path || outputBegin(&o, path, mode) != 0) {
    if (path && existsNotRegular(path)) errno = EEXIST;
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(stagedLock);
  staged.push_back(o);
  return o.f;
}

int close_output_file(FILE *f, int keep) {
  if (!f) return 0;
  OutputFile o;
  bool found = false;
  {
    std::lock_guard<std::mutex> hold(stagedLock);
    for (auto i = staged.begin(); i != staged.end(); ++i)
      if (i->f == f) {
        o = *i;
        staged.erase(i);
        found = true;
        break;
      }
  }
  if (!found) return fclose(f) != 0;
  if (!keep) {
    outputDrop(&o);
    return 0;
  }
  // Written whole under its work name; the name is taken with the run's other results.
  errno = 0;
  bool bad = fflush(o.f) != 0 || ferror(o.f);
  int why = errno ? errno : EIO;
  errno = 0;
  if (fclose(o.f) != 0 && !bad) bad = true, why = errno ? errno : EIO;
  o.f = nullptr;
  if (!bad && run_output_batch().add(o.temp.c_str(), o.path.c_str()) != 0) bad = true, why = errno;
  if (!bad) return 0;
  removeWorkFile(o.temp.c_str());
  errno = why;
  return 1;
}

void outputs_drop_open(void) {
  std::list<OutputFile> open;
  {
    std::lock_guard<std::mutex> hold(stagedLock);
    open.swap(staged);
  }
  for (OutputFile &o : open) outputDrop(&o);
}

void output_work_path(const char *path, char *out, int size) { snprintf(out, (size_t)size, "%s.tmp", path); }

/* ---- the held log ------------------------------------------------------------------ */

static FILE *heldLog = nullptr;   // xlog while the lines are held
static char heldPath[RUN_LOG_PATH];

int run_log_hold(const char *path) {
  FILE *f = open_temp_stream();
  if (!f) return -1;
  heldLog = xlog = f;
  snprintf(heldPath, sizeof heldPath, "%s", path ? path : "");
  return 0;
}

int run_log_held(void) { return heldLog && xlog == heldLog; }

const char *run_log_wanted(void) { return heldPath; }

int run_log_place(int (*skip)(const char *path)) {
  if (!run_log_held()) return 0;
  FILE *f = open_out_file(heldPath, xlogPath, sizeof xlogPath, skip);
  if (!f) return -1;
  // Written through the log's own (text) stream, so that its line ends are the log's.
  char buf[8192];
  size_t n;
  fflush(heldLog);
  rewind(heldLog);
  while ((n = fread(buf, 1, sizeof buf, heldLog)) > 0) fwrite(buf, 1, n, f);
  fclose(heldLog);
  heldLog = nullptr;
  xlog = f;
  fflush(xlog);
  return 0;
}

void xlog_printf(const char *format, ...) {
  if (!xlog) return;
  va_list ap;
  va_start(ap, format);
  vfprintf(xlog, format, ap);
  va_end(ap);
}

void xlog_flush(void) {
  if (xlog) fflush(xlog);
}
