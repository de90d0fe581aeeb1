// result-text: checked writes of the summary text files. Each is written as its work file and
// takes its name only when closed whole: a failure or an unfinished run drops the work file,
// and the file of that name (an earlier run's) stays as it was.
#include "result-text.h"

#include <cstdarg>
#include <cstring>

#include "shell-env.h"
#include "error-trap.h"
#include "run-files.h"
#include "run-log.h"
#include "string-util.h"

static FILE *openForWriting(const char *path) { return open_output_file(path, "w"); }
FILE *(*resultTextOpen)(const char *path) = openForWriting;

int rt_project_path(char *out, int size, const char *ext) {
  return PathMerge(out, size, _pdrive, _pdir, _prjname, ext) > 0 ? 0 : 1;
}

int rt_open_path(ResultText *t, const char *label, const char *path) {
  t->label = label;
  snprintf(t->path, sizeof t->path, "%s", path);
  t->f = resultTextOpen(path);
  return t->f ? 0 : 1;
}

int rt_open(ResultText *t, const char *label, const char *ext) {
  char path[PRJ_PATH];
  t->f = nullptr;
  t->label = label;
  if (rt_project_path(path, (int)sizeof path, ext) != 0) {
    t->path[0] = 0;
    return 1;
  }
  return rt_open_path(t, label, path);
}

static void writeFailed(ResultText *t) {
  // Its work file goes; the file of that name (an earlier run's) stays as it was.
  if (t->f) close_output_file(t->f, 0);
  t->f = nullptr;
  errorReport(FATAL, __FILE__, __LINE__, "Could not write ", t->label, " file ", t->path, "");
}

void rt_printf(ResultText *t, const char *format, ...) {
  if (!t->f) return;
  va_list ap;
  va_start(ap, format);
  int n = vfprintf(t->f, format, ap);
  va_end(ap);
  if (n < 0 || ferror(t->f)) writeFailed(t);
}

void rt_close(ResultText *t, int remove) {
  if (!t->f) return;
  FILE *f = t->f;
  t->f = nullptr;
  if (remove) {
    close_output_file(f, 0);   // the work file goes, an earlier run's file stays
    return;
  }
  // A write that failed earlier (the stream's error flag) fails the keep too.
  if (close_output_file(f, 1) != 0) writeFailed(t);
}

void rt_close_registered(ResultText *t, int kind, const char *ext, int remove) {
  if (t->f) {
    run_result_unregister((RunResultKind)kind);
    rt_close(t, remove);
  } else if (remove) {
    rt_remove_project_file(ext);
  }
}

void rt_remove_project_file(const char *ext) {
  char path[PRJ_PATH];
  if (_prjname[0] && rt_project_path(path, (int)sizeof path, ext) == 0) output_obsolete(path);
}
