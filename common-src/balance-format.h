// balance-format: the layout of the duct balance report ".bal", the one description that the
// engine's writer (balance) and the editor's reader (balance-import) both use: the status
// codes, the record keywords, the fields of each record and the text of every line.
// It opens, reads and writes no file and checks no value: what a report may hold for a
// project is the reader's business, what is written the engine's.
//
// The report is text. Its first line is the status code, then "!" and why; "!" lines name the
// columns. Then one record a line: a keyword and its numbers, tab-separated (a reader splits
// at blanks, tabs and commas like the token stream; "!" where a token would begin starts a
// comment to the line's end, a token beginning with "*" ends the data). The last record is
// "end". The records by status:
//   0, 1  "fan" duct segment, flow [kg/s], pressure rise [Pa] (and the speed ratio of a fan
//         on its curve), then its terminals: "trm" junction, relative flow, balance
//         coefficient
//   2     none
//   3     "trm" junction, computed flow, design flow [kg/s]: terminals against their design
//         direction
//   4     "trm" junction, direction (+1 supply, -1 return), the junction or node reached: a
//         terminal whose ducts end nowhere or at another terminal
//   5     "fan" duct segment, then "trm" junction of each of its terminals: a fan serving
//         supply and return terminals
#ifndef NORVEL_BALANCE_FORMAT_H
#define NORVEL_BALANCE_FORMAT_H

#include <string>
#include <vector>

/* Codes of the report's first line. */
enum BalCode {
  BAL_CONVERGED = 0,
  BAL_NOT_CONVERGED = 1,   // results usable
  BAL_NOTHING = 2,         // no balance terminals
  BAL_DIRECTION = 3,       // a terminal's flow against its design direction (or no design flow)
  BAL_UNTERMINATED = 4,    // a terminal's duct path does not end at a fan
  BAL_MIXED = 5            // a fan serves supply and return terminals
};

/* Record keywords; a keyword is at most BAL_KEYWORD_MAX characters. */
constexpr char BAL_KEY_FAN[] = "fan";
constexpr char BAL_KEY_TERMINAL[] = "trm";
constexpr char BAL_KEY_END[] = "end";
enum { BAL_KEYWORD_MAX = 15 };

/* The numbers of a record, by position after its keyword. */
enum BalField {
  BAL_ITEM = 0,           // duct segment ("fan") or junction ("trm") number
  BAL_FAN_FLOW = 1,       // status 0, 1: the fan's flow [kg/s]
  BAL_FAN_RISE = 2,       //   its pressure rise [Pa]
  BAL_FAN_SPEED = 3,      //   a curve fan's speed ratio
  BAL_TRM_FLOW = 1,       // status 0, 1: the terminal's flow over its design flow
  BAL_TRM_CB = 2,         //   its balance coefficient
  BAL_RESULT_NUMBERS = 3  // numbers every record of status 0, 1 has at least
};

/* Writing: each appends its line (lines) to out. */
/* The status line and its column notes. */
void bal_put_status(std::string &out, int code);
/* Status 0, 1: a fan (speedRatio null: not a fan on its curve) and one of its terminals. */
void bal_put_fan_result(std::string &out, int duct, double flow, double rise, const double *speedRatio);
void bal_put_terminal_result(std::string &out, int junction, double relFlow, double Cb);
/* Status 3: a terminal against its design direction. */
void bal_put_direction(std::string &out, int junction, double flow, double designFlow);
/* Status 4: a terminal whose walk stopped at junction or node at. */
void bal_put_unterminated(std::string &out, int junction, int dir, int at);
/* Status 5: a fan and its terminals, by number. */
void bal_put_fan(std::string &out, int duct);
void bal_put_terminal(std::string &out, int junction);
/* The closing record. */
void bal_put_end(std::string &out);

/* Reading. The tokens of one line (split in place: the separators become NULs; the line ends
 * at its first NUL), appended to tokens; 1 when the line ends the data. */
int bal_split_line(char *line, std::vector<char *> *tokens);
/* A token that begins like a number (a digit, a sign or a point): one of a record's numbers,
 * never its keyword. */
bool bal_is_number(const char *token);

#endif
