// command-line: one Windows command line from an argument vector, by the rules the C runtime
// reads it back with (each argument quoted; backslashes before a quote and at the end of an
// argument doubled; a quote escaped). The editor starts the engine and the WPC converter with
// it, the program always given as the application name, never looked up or run by a shell.
#ifndef NORVEL_COMMAND_LINE_H
#define NORVEL_COMMAND_LINE_H
#include <string>
#include <vector>

enum { WINDOWS_COMMAND_LINE_MAX = 32767 };  // characters, the terminating zero included

/* Appends arg to out as one quoted argument. */
void AppendWindowsArgument(std::string &out, const std::string &arg);
/* The arguments quoted and joined by blanks; false (out empty) when the line would not fit
 * the Windows limit or an argument holds a zero byte. */
bool BuildWindowsCommandLine(const std::vector<std::string> &args, std::string &out);
/* Reads a command line back into arguments by the same rules (tests and the fake engine). */
std::vector<std::string> SplitWindowsCommandLine(const std::string &line);

#endif
