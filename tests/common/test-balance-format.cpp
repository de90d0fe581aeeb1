// Tests of balance-format, the duct balance report the engine writes and the editor reads:
// every line against its text spelled out here, a report written and split again into the
// keywords and numbers a reader takes by field, and the split's rules (separators, comments,
// the end of the data).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "balance-format.h"

namespace {

/* The tokens of every line of text, split as a reader splits them, up to the end of data. */
std::vector<std::vector<std::string>> splitReport(const std::string &text) {
  std::vector<std::vector<std::string>> lines;
  size_t at = 0;
  while (at < text.size()) {
    // A last line without a newline still counts: the search then finds nothing and the line runs
    // to the end of the text.
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(at, nl - at);
    at = nl + 1;
    std::vector<char *> tokens;
    // The splitter needs a writable buffer and hands back char pointers, so it gets this copy of
    // the line, and the tokens are copied into strings before the copy goes out of scope.
    int end = bal_split_line(&line[0], &tokens);
    lines.emplace_back(tokens.begin(), tokens.end());
    // The line that ends the data is stored before the loop stops, so tokens ahead of its "*" are
    // kept; later lines are never split.
    if (end) break;
  }
  return lines;
}

TEST(BalanceFormat, LinesAsWritten) {
  std::string out;
  bal_put_status(out, BAL_CONVERGED);
  EXPECT_EQ(out,
            "0 ! Flow balance iterations converged\n"
            "!fan\tduct #\tflow [kg/s]\tPrise [Pa]\tRPMratio\n!trm\tjctn #\trel-flow [-]\tCb [-]\n");
  const struct {
    int code;
    const char *first;
  } firsts[] = {
      {BAL_NOT_CONVERGED, "1 ! Flow balance iterations did not converge\n!fan\t"},
      {BAL_NOTHING, "2 ! There are no terminals to balance\n!\n"},
      {BAL_DIRECTION, "3 ! Invalid flow direction(s)\n!trm\tjct #\tFcalc\tFdes\n"},
      {BAL_UNTERMINATED, "4 ! Failed to terminate link(s) at a fan\n!trm\tjct #\tdir +/-\tjct #\n"},
      {BAL_MIXED, "5 ! Fan system includes supply and return terminals\n!fan path #\ttrm jct #\n"},
  };
  for (const auto &f : firsts) {
    out.clear();
    bal_put_status(out, f.code);
    // Only the opening of the report is compared, up to the length of the expected text; whatever
    // follows it goes unchecked here.
    EXPECT_EQ(out.compare(0, strlen(f.first), f.first), 0) << out;
  }

  out.clear();
  const double speed = 0.95;
  // The speed goes by pointer because it is optional: given, it is a fourth number with six
  // decimals and an exponent; null, as in the next call, the line ends after the pressure rise.
  // Flow and rise take the short form, so 0.30000001 comes out as 0.3.
  bal_put_fan_result(out, 3, 0.2, 80.0, &speed);
  bal_put_fan_result(out, 1, 0.30000001, -1.5e-7, nullptr);
  bal_put_terminal_result(out, 2, 1.0, 0.45);
  // Both flows carry four decimals and an exponent here, so -0.012345 is written as -1.2345e-02.
  bal_put_direction(out, 7, -0.012345, 0.02);
  bal_put_unterminated(out, 8, -1, 12);
  bal_put_fan(out, 4);
  bal_put_terminal(out, 9);
  bal_put_end(out);
  EXPECT_EQ(out,
            "fan\t3\t0.2\t80\t9.500000e-01\n"
            "fan\t1\t0.3\t-1.5e-07\n"
            "trm\t2\t1.000000e+00\t0.45\n"
            "trm\t7\t-1.2345e-02\t2.0000e-02\n"
            "trm\t8\t-1\t12\n"
            "fan\t4\n"
            "trm\t9\n"
            "end\n");
}

TEST(BalanceFormat, WrittenReportSplitsIntoItsFields) {
  std::string out;
  bal_put_status(out, BAL_NOT_CONVERGED);
  const double speed = 0.5;
  bal_put_fan_result(out, 12, 0.75, 240.5, &speed);
  bal_put_terminal_result(out, 31, 0.98, 2.25);
  bal_put_end(out);
  auto lines = splitReport(out);
  // One status line, two heading lines that are all comment, then fan, trm and end.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], std::vector<std::string>{"1"});   // the reason is a comment
  EXPECT_TRUE(lines[1].empty());
  EXPECT_TRUE(lines[2].empty());
  const std::vector<std::string> &fan = lines[3], &trm = lines[4];
  // The BAL_ indices count the numbers from 0 after the keyword, hence the 1 + in each lookup;
  // with the speed as the last number, the line holds the keyword and BAL_FAN_SPEED + 1 numbers.
  ASSERT_EQ(fan.size(), 1u + BAL_FAN_SPEED + 1);
  EXPECT_EQ(fan[0], BAL_KEY_FAN);
  EXPECT_EQ(atoi(fan[1 + BAL_ITEM].c_str()), 12);
  EXPECT_EQ(atof(fan[1 + BAL_FAN_FLOW].c_str()), 0.75);
  EXPECT_EQ(atof(fan[1 + BAL_FAN_RISE].c_str()), 240.5);
  EXPECT_EQ(atof(fan[1 + BAL_FAN_SPEED].c_str()), 0.5);
  ASSERT_EQ(trm.size(), 1u + BAL_RESULT_NUMBERS);
  EXPECT_EQ(trm[0], BAL_KEY_TERMINAL);
  EXPECT_EQ(atoi(trm[1 + BAL_ITEM].c_str()), 31);
  // Exact comparison works because these values have few digits: the text reads back as the same
  // double as the literal.
  EXPECT_EQ(atof(trm[1 + BAL_TRM_FLOW].c_str()), 0.98);
  EXPECT_EQ(atof(trm[1 + BAL_TRM_CB].c_str()), 2.25);
  EXPECT_EQ(lines[5], std::vector<std::string>{BAL_KEY_END});
  for (const auto &line : lines)
    for (size_t k = 0; k < line.size(); k++) EXPECT_EQ(bal_is_number(line[k].c_str()), k > 0 || line[k] == "1") << line[k];
}

TEST(BalanceFormat, SplitFollowsTheTokenStreamsRules) {
  const struct {
    const char *line;
    std::vector<std::string> tokens;
    int end;
  } cases[] = {
      {"", {}, 0},
      {" \t, ", {}, 0},
      {"trm 1,2\t\t3 ", {"trm", "1", "2", "3"}, 0},
      {"! a comment 1 2", {}, 0},
      {"fan 1 ! flow 2", {"fan", "1"}, 0},
      {"a!b 5", {"a!b", "5"}, 0},            // "!" inside a token is the token's
      {"trm 1 *rest 4", {"trm", "1"}, 1},    // a token beginning with "*" ends the data
      {"*", {}, 1},
      {"x*y", {"x*y"}, 0},
  };
  for (const auto &c : cases) {
    // A fresh copy for each case, since a string literal may not be written to; for the empty
    // line, &line[0] is the terminating null.
    std::string line = c.line;
    std::vector<char *> tokens;
    EXPECT_EQ(bal_split_line(&line[0], &tokens), c.end) << c.line;
    EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), c.tokens) << c.line;
  }
  // A sign, a point or a digit may open a number, but an exponent letter may not: "9e3" is one and
  // "e5" is not.
  for (const char *t : {"0", "-1", "+2", ".5", "9e3"}) EXPECT_TRUE(bal_is_number(t)) << t;
  for (const char *t : {"trm", "end", "e5", "x1", ""}) EXPECT_FALSE(bal_is_number(t)) << t;
}

}  // namespace
