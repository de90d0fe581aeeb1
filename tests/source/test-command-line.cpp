// Command lines built for the engine and the converter read back as the same arguments.
#include "command-line.h"

#include <gtest/gtest.h>

TEST(CommandLine, QuotesEveryArgumentByTheRuntimeRules) {
  struct Case {
    const char *arg, *quoted;
  } cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"C:\\Proj & Co (2)\\tracer day.prj", "\"C:\\Proj & Co (2)\\tracer day.prj\""},
      {"100% ^done", "\"100% ^done\""},
      {"C:\\folder\\", "\"C:\\folder\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
  };
  for (const Case &c : cases) {
    std::string out;
    AppendWindowsArgument(out, c.arg);
    EXPECT_EQ(out, c.quoted) << c.arg;
    EXPECT_EQ(SplitWindowsCommandLine(out), std::vector<std::string>{c.arg}) << c.arg;
  }
}

TEST(CommandLine, RoundTripsAndRefusesWhatWindowsCannotTake) {
  std::string line;
  std::vector<std::string> args = {"C:\\Program Files\\x.exe", "C:\\a b\\", "-d", std::string(1252, 'x')};
  ASSERT_TRUE(BuildWindowsCommandLine(args, line));
  EXPECT_EQ(SplitWindowsCommandLine(line), args);

  ASSERT_TRUE(BuildWindowsCommandLine({std::string(400, 'p')}, line));
  // 400 characters plus the two quotes; a single argument brings no separator.
  EXPECT_EQ(line.size(), 402u);
  EXPECT_FALSE(BuildWindowsCommandLine({"engine", std::string(33000, 'p')}, line));
  // The line held 402 characters from the call before, so this shows that a refusal clears it.
  EXPECT_TRUE(line.empty());
  // The explicit length 3 keeps the NUL inside the argument; the literal alone would stop at "a".
  EXPECT_FALSE(BuildWindowsCommandLine({std::string("a\0b", 3)}, line));
}
