// balance-format: the duct balance report's lines as written, and a line split as read.
#include "balance-format.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Builds the report's lines by appending to the caller's string, and cuts a line that was read
// back into tokens. The writers keep no state, so the caller sets the order: status first, each
// fan before its terminals, the end record last. Record lines go through one bounded printf-style
// helper; status texts come ready-made from a table.
void put(std::string &out, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
void put(std::string &out, const char *format, ...) {
  char line[256];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  // vsnprintf returns the length the whole text needed, not what it stored: a 300-character line
  // appends the 255 that fit, and a negative result appends nothing.
  if (n > 0) out.append(line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}

/* The status lines: the code, why, then the columns of its records. */
const struct {
  // Looked up by value, not by position. The digit that opens the text is what gets written, so it
  // must agree with code.
  int code;
  const char *text;
} statusLines[] = {
    {BAL_CONVERGED,
     "0 ! Flow balance iterations converged\n"
     "!fan\tduct #\tflow [kg/s]\tPrise [Pa]\tRPMratio\n!trm\tjctn #\trel-flow [-]\tCb [-]\n"},
    {BAL_NOT_CONVERGED,
     "1 ! Flow balance iterations did not converge\n"
     "!fan\tduct #\tflow [kg/s]\tPrise [Pa]\tRPMratio\n!trm\tjctn #\trel-flow [-]\tCb [-]\n"},
    {BAL_NOTHING, "2 ! There are no terminals to balance\n!\n"},
    {BAL_DIRECTION, "3 ! Invalid flow direction(s)\n!trm\tjct #\tFcalc\tFdes\n"},
    {BAL_UNTERMINATED, "4 ! Failed to terminate link(s) at a fan\n!trm\tjct #\tdir +/-\tjct #\n"},
    {BAL_MIXED, "5 ! Fan system includes supply and return terminals\n!fan path #\ttrm jct #\n"},
};

bool separator(char c) { return c == ' ' || c == '\t' || c == ','; }

}  // namespace

void bal_put_status(std::string &out, int code) {
  for (const auto &s : statusLines)
    if (s.code == code) {
      out += s.text;
      return;
    }
  // A code without a table entry still gets a first line, just the number without column notes.
  put(out, "%d\n", code);
}

// A null speedRatio leaves the column out altogether, so the record has three numbers instead of
// four.
void bal_put_fan_result(std::string &out, int duct, double flow, double rise, const double *speedRatio) {
  put(out, "%s\t%d\t%g\t%g", BAL_KEY_FAN, duct, flow, rise);
  if (speedRatio) put(out, "\t%.6e", *speedRatio);
  out += '\n';
}

void bal_put_terminal_result(std::string &out, int junction, double relFlow, double Cb) {
  put(out, "%s\t%d\t%.6e\t%g\n", BAL_KEY_TERMINAL, junction, relFlow, Cb);
}

// Uses the same keyword as a result record, so only the status code on the first line tells a
// reader what the numbers mean.
void bal_put_direction(std::string &out, int junction, double flow, double designFlow) {
  put(out, "%s\t%d\t%.4e\t%.4e\n", BAL_KEY_TERMINAL, junction, flow, designFlow);
}

void bal_put_unterminated(std::string &out, int junction, int dir, int at) {
  put(out, "%s\t%d\t%d\t%d\n", BAL_KEY_TERMINAL, junction, dir, at);
}

void bal_put_fan(std::string &out, int duct) { put(out, "%s\t%d\n", BAL_KEY_FAN, duct); }

void bal_put_terminal(std::string &out, int junction) { put(out, "%s\t%d\n", BAL_KEY_TERMINAL, junction); }

void bal_put_end(std::string &out) {
  out += BAL_KEY_END;
  out += '\n';
}

// Tokens point into line, so the buffer must outlive them, and the vector is not emptied first. A
// newline is no separator and would stay in the last token. "trm\t7\t0.98" gives "trm", "7" and
// "0.98" and returns 0.
int bal_split_line(char *line, std::vector<char *> *tokens) {
  char *p = line;
  for (;;) {
    while (separator(*p)) p++;
    // Tested only where a token begins: "0 ! Flow" yields just "0", but "a!b" stays whole.
    if (!*p || *p == '!') return 0;
    if (*p == '*') return 1;
    tokens->push_back(p);
    while (*p && !separator(*p)) p++;
    // The last token already ends at the line's NUL; stepping past it would read beyond the line.
    if (!*p) return 0;
    *p++ = '\0';
  }
}

// Looks at the first character only, so "-x" passes too; an empty token does not.
bool bal_is_number(const char *token) {
  const char c = token[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}
