// test-opt-parse: the option parser's rules (kinds, negated forms, short groups, values,
// refusals) and its usage layout, and the engine's own command line and project path.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "shell-env.h"
#include "opt-parse.h"
#include "run-log.h"
#include "test-support.h"

namespace {

// Carries the exit status from the parser's hook to the catch in runParse, so a refusal can be
// checked without ending the test process.
struct OptExit {
  int status;
};
// Throwing keeps control from going back into the parser after it has asked to exit, just as a
// real exit would.
void throwingExit(int status) { throw OptExit{status}; }

/* Runs a parse with the exit hook turned into an exception; status -1 when it returned. */
struct ParseRun {
  // Outside the exit statuses 0 and 1 that the tables expect, so a parse that returned can't be
  // taken for one that exited.
  int status = -1;
  int positional = 0;
  std::vector<std::string> kept;
  std::string err, out;
};

/* args must outlive the checks: string values point into them. */
template <class Fn> ParseRun runParse(const std::vector<std::string> &args, Fn parse) {
  // Holds borrowed pointers into args plus a closing null. The null is not counted in argc: for
  // {"-a"} the vector has 3 entries and argc is 2.
  std::vector<const char *> argv;
  argv.push_back("norvel-x");
  for (auto &a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  ParseRun r;
  void (*saved)(int) = optExitHook;
  optExitHook = throwingExit;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  try {
    r.positional = parse((int)argv.size() - 1, argv.data());
    // The parse returns how many positional arguments it moved to the front, starting at argv[0]
    // and without the program name: {"house", "-d"} gives 1 and argv[0] is "house". They are
    // copied because argv ends with this function. After an exit this is skipped, so kept stays
    // empty.
    for (int i = 0; i < r.positional; i++) r.kept.push_back(argv[i]);
    EXPECT_EQ(argv[r.positional], nullptr) << "positional list must end with a null entry";
  } catch (const OptExit &e) {
    r.status = e.status;
  }
  // Both captures end here, whether the parse returned or threw. Google Test allows one capture
  // per stream at a time, so one left open would break the next runParse.
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  optExitHook = saved;
  return r;
}

/* ---- the generic parser ----------------------------------------------------------- */

int boolVal, bitVal, intVal, callbackSeen;
float fltVal;
const char *strVal;

// Copies the count out of the option's own target. After "-a -a" it holds 2; if the parser called
// back before storing, it would hold 1.
int countCallback(OptParser *, const OptOption *opt) {
  callbackSeen = *static_cast<int *>(opt->value);  // the value is stored before the call
  return 0;
}

// Each entry points at one of the globals above, and the parser writes its result there. OPT_BIT
// takes its mask from the 0x4 column, so "--read" gives 4. The order of entries is also the order
// of the usage text, which UsageColumnsAndGroups compares in full.
const OptOption testOptions[] = {
    {OPT_GROUP, 0, nullptr, nullptr, "Basic", nullptr, 0, 0},
    {OPT_BOOLEAN, 'a', "alpha", &boolVal, "a switch", countCallback, 0, 0},
    {OPT_BIT, 0, "read", &bitVal, "read bit", nullptr, 0x4, 0},
    {OPT_INTEGER, 'n', "num", &intVal, "a number", nullptr, 0, 0},
    {OPT_FLOAT, 'f', "flt", &fltVal, "a real", nullptr, 0, 0},
    {OPT_STRING, 's', "str", &strVal, "a text", nullptr, 0, OPT_NONEG},
    {OPT_END, 0, nullptr, nullptr, nullptr, nullptr, 0, 0},
};

// Clears every target first because the cases share them and the switch counts upwards: without
// this, the 2 left by "-a -a" would be carried into the next row.
int parseTest(int argc, const char **argv) {
  boolVal = bitVal = intVal = callbackSeen = 0;
  fltVal = 0;
  strVal = nullptr;
  OptParser p;
  static const char *const usages[] = {"prog [options]", nullptr};
  opt_init(&p, testOptions, usages, 0);
  return opt_parse(&p, argc, argv);
}

TEST(OptParse, ValuesOfEveryKind) {
  // A null strV means the string target must stay null. The switch is a counter: "-aa" takes it
  // from 0 to 2 and "--no-alpha" back down to 1, not to 0. Integers follow the C prefixes, so
  // "0x10" is 16 and "010" is 8. In "-as x" the last letter of the group takes the next argument
  // as its value.
  struct Case {
    std::vector<std::string> args;
    int boolV, bitV, intV;
    float fltV;
    const char *strV;
  } cases[] = {
      {{"-a", "-a"}, 2, 0, 0, 0, nullptr},
      {{"-aa", "--no-alpha"}, 1, 0, 0, 0, nullptr},
      {{"--no-alpha"}, 0, 0, 0, 0, nullptr},  // never below 0
      {{"--read"}, 0, 4, 0, 0, nullptr},
      {{"--read", "--no-read"}, 0, 0, 0, 0, nullptr},
      {{"-n", "0x10"}, 0, 0, 16, 0, nullptr},
      {{"-n010"}, 0, 0, 8, 0, nullptr},
      {{"--num=-12"}, 0, 0, -12, 0, nullptr},
      {{"--flt", "2.5"}, 0, 0, 0, 2.5f, nullptr},
      {{"-f-1e3"}, 0, 0, 0, -1000.0f, nullptr},
      {{"-s", "-d"}, 0, 0, 0, 0, "-d"},  // the next argument is the value, whatever it looks like
      {{"--str=a=b"}, 0, 0, 0, 0, "a=b"},
      {{"-as", "x"}, 1, 0, 0, 0, "x"},
  };
  for (auto &c : cases) {
    ParseRun r = runParse(c.args, parseTest);
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(r.status, -1) << r.err;
    EXPECT_EQ(boolVal, c.boolV);
    EXPECT_EQ(bitVal, c.bitV);
    EXPECT_EQ(intVal, c.intV);
    EXPECT_FLOAT_EQ(fltVal, c.fltV);
    // strVal points at characters owned by c.args, which lives as long as the table, so it can
    // still be read although runParse and its argv are gone.
    if (c.strV)
      EXPECT_STREQ(strVal, c.strV);
    else
      EXPECT_EQ(strVal, nullptr);
  }
}

TEST(OptParse, CallbackSeesStoredValue) {
  // The argument list is a temporary that ends with this statement. That is enough here because
  // only an integer is read afterwards, not strVal.
  runParse({"-a", "-a"}, parseTest);
  EXPECT_EQ(callbackSeen, 2);
}

TEST(OptParse, RefusalsPrintOneLineAndEndWithStatus1) {
  // Messages name the option as it was typed, "-n" or "--num", and an unknown letter in a group is
  // reported with the whole group, "-aq". Long names must match in full: neither the shorter
  // "--alph" nor the longer "--alphabet" is taken for "--alpha".
  struct Case {
    std::vector<std::string> args;
    const char *message;
  } cases[] = {
      {{"-n"}, "error: option `-n` requires a value\n"},
      {{"--num"}, "error: option `--num` requires a value\n"},
      {{"-n", "12a"}, "error: option `-n` expects an integer value\n"},
      {{"--flt=x"}, "error: option `--flt` expects a numerical value\n"},
      {{"-n", "99999999999999999999"}, nullptr},  // range: the system's text
      {{"-q"}, "error: unknown option `-q`\n"},
      {{"-aq"}, "error: unknown option `-aq`\n"},
      {{"--alph"}, "error: unknown option `--alph`\n"},
      {{"--alphabet"}, "error: unknown option `--alphabet`\n"},
      {{"--no-str"}, "error: unknown option `--no-str`\n"},  // no negated form
      {{"--no-num"}, "error: unknown option `--no-num`\n"},  // value kinds have none
      {{"--alpha=1"}, "error: option `--alpha` takes no value\n"},
  };
  for (auto &c : cases) {
    ParseRun r = runParse(c.args, parseTest);
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(r.status, 1);
    // The system's wording for a range error differs between C libraries, so the expected line is
    // built at run time instead of standing in the table.
    if (c.message)
      EXPECT_EQ(r.err, c.message);
    else
      EXPECT_EQ(r.err, std::string("error: option `-n` ") + strerror(ERANGE) + "\n");
    // The usage goes to standard output and the message to standard error, which is why the
    // message can be compared as the whole of r.err.
    EXPECT_NE(r.out.find("Usage: prog [options]"), std::string::npos) << "the usage follows a refusal";
  }
}

TEST(OptParse, PositionalArgumentsMoveToTheFront) {
  // A lone "-" is an ordinary argument. "--" is dropped and ends option parsing, so "-n" after it
  // is kept as text and intVal stays 0.
  ParseRun r = runParse({"one", "-a", "-", "two", "--", "-n", "--x"}, parseTest);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.kept, (std::vector<std::string>{"one", "-", "two", "-n", "--x"}));
  EXPECT_EQ(boolVal, 1);
  EXPECT_EQ(intVal, 0);
}

TEST(OptParse, UsageColumnsAndGroups) {
  // Widest option text: "-n, --num=<int>" = 2 + 2 + 5 + 6 = 15 -> next multiple of 4 is 16,
  // plus the 4-blank indent = 20; help texts start two blanks later, at column 22.
  // "    -a, --alpha" ends at column 15, so 7 blanks follow it.
  OptParser p;
  static const char *const usages[] = {"prog [options]", "prog -x", nullptr};
  opt_init(&p, testOptions, usages, 0);
  // The description is printed above the usage lines and the epilogue after the last option.
  opt_describe(&p, "Desc", "Epi");
  testing::internal::CaptureStdout();
  opt_usage(&p);
  std::string out = testing::internal::GetCapturedStdout();
  std::string expected =
      "Desc\n"
      "Usage: prog [options]\n"
      "   or: prog -x\n"
      "\n"
      "\nBasic\n"
      "    -a, --alpha       a switch\n"
      "    --read            read bit\n"
      "    -n, --num=<int>   a number\n"
      "    -f, --flt=<flt>   a real\n"
      "    -s, --str=<str>   a text\n"
      "Epi\n";
  EXPECT_EQ(out, expected);
}

TEST(OptParse, GroupHeadingsDoNotWidenTheColumn) {
  static int v;
  static const OptOption opts[] = {
      {OPT_BOOLEAN, 'x', "x", &v, "short", nullptr, 0, 0},
      {OPT_GROUP, 0, nullptr, nullptr, "G", nullptr, 0, 0},
      {OPT_END, 0, nullptr, nullptr, nullptr, nullptr, 0, 0},
  };
  // Width of "-x, --x" is 7 -> 8, + 4 = 12, help at column 14: "    -x, --x" ends at 11.
  OptParser p;
  opt_init(&p, opts, nullptr, 0);
  testing::internal::CaptureStdout();
  opt_usage(&p);
  std::string out = testing::internal::GetCapturedStdout();
  // Without usage strings the heading stands alone as "Usage:". One blank line precedes the
  // options, and a group heading brings its own blank line before it.
  EXPECT_EQ(out, "Usage:\n\n    -x, --x   short\n\nG\n");
}

/* ---- the engine's command line ------------------------------------------------------- */

int parseEngine(int argc, const char **argv) {
  // The engine's options are globals, so each parse must start from the defaults, or "-d" in one
  // row would still be set in the next.
  nx_reset_options();
  return nx_parse_command_line(argc, argv);
}

TEST(EngineCommandLine, Table) {
  // setsWind is 1 by default and "-w" clears it; the other switches start at 0. A project name may
  // stand before or after the options, "--no-Dialog" undoes an earlier "-d", and long names are
  // case sensitive, so "--dialog" is refused.
  struct Case {
    std::vector<std::string> args;
    int status;  // -1: parsed
    int dialog, console, testInput, volume, setsWind;
    const char *project;  // first positional, or null
    const char *bridge;
    const char *stderrPiece;
  } cases[] = {
      {{"house", "-d"}, -1, 1, 0, 0, 0, 1, "house", nullptr, nullptr},
      {{"-d", "house"}, -1, 1, 0, 0, 0, 1, "house", nullptr, nullptr},
      {{"-dc"}, -1, 1, 1, 0, 0, 1, nullptr, nullptr, nullptr},
      {{"-d", "--no-Dialog", "x.prj"}, -1, 0, 0, 0, 0, 1, "x.prj", nullptr, nullptr},
      {{"-t", "-f", "-w", "p"}, -1, 0, 0, 1, 1, 0, "p", nullptr, nullptr},
      {{"--TestInput", "--Console"}, -1, 0, 1, 1, 0, 1, nullptr, nullptr, nullptr},
      {{"--Bridge=127.0.0.1:5000", "h"}, -1, 0, 0, 0, 0, 1, "h", "127.0.0.1:5000", nullptr},
      {{"-b", "host:1"}, -1, 0, 0, 0, 0, 1, nullptr, "host:1", nullptr},
      {{"-bhost:2", "-c"}, -1, 0, 1, 0, 0, 1, nullptr, "host:2", nullptr},
      {{"--no-help"}, 1, 0, 0, 0, 0, 1, nullptr, nullptr, "error: unknown option `--no-help`"},
      {{"-b"}, 1, 0, 0, 0, 0, 1, nullptr, nullptr, "error: option `-b` requires a value"},
      {{"house", "--Bridge"}, 1, 0, 0, 0, 0, 1, nullptr, nullptr, "error: option `--Bridge` requires a value"},
      {{"-x"}, 1, 0, 0, 0, 0, 1, nullptr, nullptr, "error: unknown option `-x`"},
      {{"--dialog"}, 1, 0, 0, 0, 0, 1, nullptr, nullptr, "error: unknown option `--dialog`"},
      {{"-h"}, 0, 0, 0, 0, 0, 1, nullptr, nullptr, nullptr},
      {{"-v"}, 0, 0, 0, 0, 0, 1, nullptr, nullptr, "3.4.0.0 "},
  };
  for (auto &c : cases) {
    ParseRun r = runParse(c.args, parseEngine);
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.stderrPiece) {
      EXPECT_NE(r.err.find(c.stderrPiece), std::string::npos) << r.err;
    }
    // Rows that end in an exit are checked for status and message only; the option values in their
    // columns are not compared.
    if (c.status != -1) continue;
    EXPECT_EQ(Dialog, c.dialog);
    EXPECT_EQ(Console, c.console);
    EXPECT_EQ(TestInput, c.testInput);
    EXPECT_EQ(volumeFlow, c.volume);
    EXPECT_EQ(bridge_sets_wind, c.setsWind);
    if (c.project) {
      // Must be an ASSERT: it leaves the test before kept[0] is read from an empty list.
      ASSERT_GE(r.positional, 1);
      EXPECT_EQ(r.kept[0], c.project);
    } else {
      EXPECT_EQ(r.positional, 0);
    }
    if (c.bridge)
      EXPECT_STREQ(bridgeAddress, c.bridge);
    else
      EXPECT_EQ(bridgeAddress, nullptr);
  }
  // Puts the defaults back for tests that run later in the same process.
  nx_reset_options();
}

TEST(EngineCommandLine, HelpGoesToStandardOutput) {
  ParseRun r = runParse({"-h"}, parseEngine);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("NorvelX - Multizone Airflow and Contaminant Transport Analysis Software\nUsage: norvel-x "
                       "[input-file] [options]\n"),
            std::string::npos);
  // The option text is 18 characters, rounded up to 20, plus the indent of 4; help starts two
  // blanks later, at column 26. A longer option name could move this column.
  EXPECT_NE(r.out.find("    -b, --Bridge=<str>    run NorvelX in bridge mode"), std::string::npos);
  EXPECT_TRUE(r.err.empty());
}

TEST(EngineCommandLine, VersionSaysWhatTheBuildIs) {
  ParseRun r = runParse({"-v"}, parseEngine);
  EXPECT_EQ(r.status, 0);
  std::string bits = sizeof(void *) == 8 ? "64 bit" : "32 bit";
  // rfind with position 0 can match only at the start, so this checks that the text begins with
  // the version and the pointer width.
  EXPECT_EQ(r.err.rfind("3.4.0.0 " + bits, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(nx_compiler()), std::string::npos);
}

TEST(EngineProjectPath, DefaultExtensionAndLogName) {
  // The extension starts at the last dot, so "a.b.txt" gives "a.b" and ".txt"; a name without one
  // gets ".prj". The log name replaces the extension and keeps drive and folder. The drive row has
  // no platform condition: backslash paths must split alike everywhere.
  struct Case {
    const char *arg, *drive, *dir, *name, *ext, *xlog;
  } cases[] = {
      {"house", "", "", "house", ".prj", "house.xlog"},
      {"house.prj", "", "", "house", ".prj", "house.xlog"},
      {"work/a.b.txt", "", "work/", "a.b", ".txt", "work/a.b.xlog"},
      {"C:\\work\\house", "C:", "\\work\\", "house", ".prj", "C:\\work\\house.xlog"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.arg);
    ASSERT_EQ(nx_set_project(c.arg), 0);
    EXPECT_STREQ(_pdrive, c.drive);
    EXPECT_STREQ(_pdir, c.dir);
    EXPECT_STREQ(_prjname, c.name);
    EXPECT_STREQ(_pext, c.ext);
    char xl[RUN_LOG_PATH];
    // A result above 0 means xl was filled; the ASSERT keeps an unset buffer from being compared.
    ASSERT_GT(xlog_path(_pdrive, _pdir, _prjname, xl, sizeof xl), 0);
    EXPECT_STREQ(xl, c.xlog);
  }
}

TEST(EngineProjectPath, OverlongPathIsRefused) {
  ReportCapture capture;
  std::string longName(300, 'a');
  // Status 1 is for a path too long in itself; the next test expects 2 for one that fits but
  // leaves no room for the work names.
  EXPECT_EQ(nx_set_project(longName.c_str()), 1);
}

// A project path that fits, but whose run's work names beside it ("<name>.sim.tmp") would not:
// refused as the project is named (2, nothing reported), before any file is made of it.
TEST(EngineProjectPath, PathWithoutRoomForTheWorkNamesIsRefused) {
  const std::string folder = "work/" + std::string(200, 'f') + "/";
  // The longest stem whose work name still fits: the path size less the closing null, the folder
  // (5 + 200 + 1 = 206 characters) and the longest suffix. If the size were 260 and the suffix 8,
  // that would be 259 - 206 - 8 = 45. The last row subtracts 4 for ".prj" instead.
  const int stemRoom = PRJ_PATH - 1 - (int)folder.size() - (int)strlen(NX_LONGEST_WORK_SUFFIX);
  struct Case {
    const char *what;
    int stem;
    int expected;
  } cases[] = {
      {"the work name at the last character a path holds", stemRoom, 0},
      {"one character more", stemRoom + 1, 2},
      {"the project's own path at its limit", PRJ_PATH - 1 - (int)folder.size() - 4, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture for each case, so the check for an empty report covers this call alone.
    ReportCapture capture;
    EXPECT_EQ(nx_set_project((folder + std::string((size_t)c.stem, 'p') + ".prj").c_str()), c.expected);
    EXPECT_EQ(capture.all, "");
  }
}

}  // namespace
