// wpc-convert: starting the outside EWC-to-WPC converter on the project's path location
// file and waiting for it behind a box with "Cancel". Only an existing ".exe" is run (a
// ".bat" or ".cmd" would go through the command shell, where characters of a project's
// name act), as the application name with exactly two arguments, never through a shell.
#ifndef NORVEL_WPC_CONVERT_H
#define NORVEL_WPC_CONVERT_H

#include "ports.h"
#include <string>
#include <vector>

/* The converter's arguments: the program itself and the path location file. */
std::vector<std::string> WpcConverterArgs(const char *program, const char *pldFile);
/* The Windows command line of those arguments (quoted by the runtime's rules); false when
 * it cannot be made. */
bool WpcConverterCommandLine(const char *program, const char *pldFile, std::string &line);
/* 1 when program names an existing file ending in ".exe" (any case). */
int ConverterProgramAccepted(const char *program);

/* The box shown while the converter runs: open it, let it answer (nonzero: "Cancel" was
 * pressed), close it. Unset (no window): the wait goes on without one. */
struct ConverterWaitOps {
  void *(*open)(void) = portNone;
  int (*cancelled)(void *box) = portNone;
  void (*close)(void *box) = portNone;
};
extern ConverterWaitOps ConverterWait;

enum { WPC_CONVERT_OK = 0, WPC_CONVERT_FAILED = 1, WPC_CONVERT_NOT_STARTED = -1 };
/* Runs program on "<project>.pld": exit code 0 or 1 is success (NOTE "Created new WPC
 * file"); another code reports its mapping warnings (bit 1 flow paths, bit 2 species) and
 * ERROR "Failed to create new WPC file" (1); Cancel ends the converter (WARNING, 1); a
 * program that is not an existing ".exe" or cannot be started: ERROR "Could not begin to
 * make WPC file" (-1). */
int RunWpcConverter(const char *program);

#endif
