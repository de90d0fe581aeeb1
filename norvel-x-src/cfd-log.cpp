// cfd-log: the ".bal" stream and the one routine that writes progress lines.
#include "cfd-log.h"

#include <cstdarg>

#include <string>

#include "cfd-outfile.h"
#include "error-trap.h"

// Keeps one log stream together with the path it was opened for, since closing and dropping need
// both. Progress text goes to that stream and to standard output, while notes go to whatever
// stream the error trap hands out.
static FILE *balFile = nullptr;
static std::string balPath;

int cfd_log_open(const char *path) {
  cfd_log_close();
  balPath = path;
  balFile = cfd_out_open(cfd_out_name(path), "w");
  return balFile != nullptr;
}

void cfd_log_close(int drop) {
  if (drop)
    cfd_out_drop(balFile, balPath.c_str());
  else if (balFile)
    cfd_out_close(balFile, balPath.c_str(), "CFD run log (bal) file");
}

FILE *cfd_log_file(void) { return balFile; }

void cfd_print(const char *format, ...) {
  va_list args;
  va_start(args, format);
  if (balFile) {
    // A va_list is spent once vfprintf has read it, so the log gets the copy and standard output
    // the original.
    va_list copy;
    va_copy(copy, args);
    vfprintf(balFile, format, copy);
    va_end(copy);
    fflush(balFile);
  }
  vfprintf(stdout, format, args);
  va_end(args);
  fflush(stdout);
}

void cfd_note(const char *format, ...) {
  FILE *log = errLogStream();
  if (!log) return;
  va_list args;
  va_start(args, format);
  vfprintf(log, format, args);
  va_end(args);
}

void cfd_note_flush(void) {
  if (FILE *log = errLogStream()) fflush(log);
}
