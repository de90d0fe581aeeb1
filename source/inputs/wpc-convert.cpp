// wpc-convert: the converter's command line, its start and the sliced wait.
#include "wpc-convert.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "child-process.h"
#include "command-line.h"
#include "editor-services.h"
#include "error-trap.h"
#include "prj-types.h"
#include "show-message.h"
#include "string-util.h"

// Runs the outside converter on the project's .pld file and turns its exit code into messages and
// a result. RunWpcConverter checks the program, builds the path and a trial command line, starts
// the child, then alternates short waits with a look at the Cancel box. Once started, the child's
// handle is closed on each way out.
ConverterWaitOps ConverterWait;

// Upper bound in ms on one wait, and so roughly how late a press of Cancel is noticed.
enum { WAIT_SLICE_MS = 50 };

std::vector<std::string> WpcConverterArgs(const char *program, const char *pldFile) {
  return {program ? program : "", pldFile ? pldFile : ""};
}

bool WpcConverterCommandLine(const char *program, const char *pldFile, std::string &line) {
  return BuildWindowsCommandLine(WpcConverterArgs(program, pldFile), line);
}

int ConverterProgramAccepted(const char *program) {
  if (!program) return 0;
  size_t n = strlen(program);
  // Asks for at least one character before the extension, and keeps the pointer below inside the
  // string.
  if (n < 5) return 0;
  const char *ext = program + n - 4;
  if (ext[0] != '.' || tolower((unsigned char)ext[1]) != 'e' || tolower((unsigned char)ext[2]) != 'x' ||
      tolower((unsigned char)ext[3]) != 'e')
    return 0;
  struct stat st;
  return stat(program, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int RunWpcConverter(const char *program) {
  char pld[PRJ_PATHLEN * 2];
  std::string line;
  ChildProcess *p = nullptr;
  if (ConverterProgramAccepted(program) && PathMerge(pld, (int)sizeof pld, ProjectDrive, ProjectFolder, ProjectName, ".pld") > 0 &&
      WpcConverterCommandLine(program, pld, line))
    p = StartChildProcess(program, WpcConverterArgs(program, pld), CHILD_WINDOW_MINIMIZED);
  if (!p) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not begin to make WPC file", "");
    return WPC_CONVERT_NOT_STARTED;
  }
  void *box = ConverterWait.open();
  int code = 0, ended = 0, cancelled = 0;
  // Zero means still running, so Cancel is asked only then; a child that has ended keeps its own
  // result. A negative value is a failed wait.
  while (!(ended = WaitChildProcess(p, WAIT_SLICE_MS, &code))) {
    if (box && ConverterWait.cancelled(box)) {
      cancelled = 1;
      break;
    }
  }
  if (box) ConverterWait.close(box);
  // The kill needs the handle, so it comes before the close.
  if (cancelled) KillChildProcess(p);
  CloseChildProcess(p);
  if (cancelled) {
    ShowMessage(WARNING, "The WPC file was not created: the converter was cancelled.", "");
    return WPC_CONVERT_FAILED;
  }
  if (ended < 0) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Failed to create new WPC file", "");
    return WPC_CONVERT_FAILED;
  }
  if (code == 0 || code == 1) {
    ShowMessage(NOTE, "Created new WPC file", "");
    return WPC_CONVERT_OK;
  }
  // Codes 0 and 1 have already returned. Code 3 gives both warnings, 2 only the species one, 4
  // neither; the error follows in each case.
  if (code & 1) ShowMessage(WARNING, "Flow path mapping errors occurred", "");
  if (code & 2) ShowMessage(WARNING, "Species mapping errors occurred", "");
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Failed to create new WPC file", "");
  return WPC_CONVERT_FAILED;
}
