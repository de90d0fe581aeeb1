// command-line: quoting and splitting of Windows command lines.
#include "command-line.h"

// Turns argument lists into one Windows command line and reads such a line back. Building quotes
// each argument, even one without blanks, so blanks and empty arguments survive the round trip. A
// backslash is special only in a run that ends at a quote, so both directions count a run first
// and decide what it means at the character after it. For example, a\"b is written with three
// backslashes before its inner quote.
void AppendWindowsArgument(std::string &out, const std::string &arg) {
  out += '"';
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(2 * slashes, '\\');  // doubled so the closing quote stays a quote
  out += '"';
}

bool BuildWindowsCommandLine(const std::vector<std::string> &args, std::string &out) {
  out.clear();
  for (const std::string &arg : args) {
    // A zero byte would end the line early for a reader of C strings and drop what follows it.
    if (arg.find('\0') != std::string::npos) {
      out.clear();
      return false;
    }
    if (!out.empty()) out += ' ';
    AppendWindowsArgument(out, arg);
    // The added 1 is the terminating zero: 32766 characters fit, 32767 do not.
    if (out.size() + 1 > WINDOWS_COMMAND_LINE_MAX) {
      out.clear();
      return false;
    }
  }
  return true;
}

std::vector<std::string> SplitWindowsCommandLine(const std::string &line) {
  std::vector<std::string> args;
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      size_t slashes = 0;
      while (i < n && line[i] == '\\') ++slashes, ++i;
      if (i < n && line[i] == '"') {
        // Two backslashes and a quote give one backslash and a quote that opens or closes; three
        // give one backslash and a literal quote.
        arg.append(slashes / 2, '\\');
        if (slashes % 2) {
          arg += '"';
        } else if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';  // "" inside quotes is a literal quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(slashes, '\\');
        // Checked again because the run of backslashes may have ended at the blank that closes the
        // argument, or at the end of the line.
        if (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}
