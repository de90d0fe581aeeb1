// test-opt-run-log: the run log's fallback names while another writer holds the file, the
// registry of open result files and inputs, and finish (what it removes, keeps, closes and
// the status it ends with).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console.h"
#include "engine-shell.h"
#include "fpe-trap.h"
#include "error-trap.h"
#include "msg-box.h"
#include "prj-file-util.h"
#include "run-files.h"
#include "run-log.h"
#include "test-support.h"

namespace {


/* An empty folder of the test's own in the scratch folder. */
struct Scratch {
  std::string dir;
  explicit Scratch(const char *name) : dir(makeScratchFolder(std::string(name) + "-scratch")) {}
  std::string path(const std::string &file) const { return dir + "/" + file; }
};

TEST(RunLog, FallsBackToNumberedNamesWhileHeld) {
  Scratch s("runlog-held");
  for (int i = 0; i <= 21; i++) remove(s.path(i ? "house-" + std::to_string(i) + ".xlog" : "house.xlog").c_str());

  FILE *first = open_out_file(s.path("house.xlog").c_str());
  ASSERT_NE(first, nullptr);
  fputs("first engine\n", first);
  fflush(first);

  char used[RUN_LOG_PATH];
  FILE *second = open_out_file(s.path("house.xlog").c_str(), used, sizeof used);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::string(used), s.path("house-1.xlog"));
  // The held log was neither emptied nor written by the second opener.
  EXPECT_EQ(readTextFile(s.path("house.xlog")), "first engine\n");

  // With name and name-1 .. name-20 all held there is no log to be had.
  std::vector<FILE *> held{first, second};
  for (int i = 2; i <= 20; i++) {
    FILE *f = open_out_file(s.path("house.xlog").c_str(), used, sizeof used);
    ASSERT_NE(f, nullptr) << i;
    EXPECT_EQ(std::string(used), s.path("house-" + std::to_string(i) + ".xlog"));
    held.push_back(f);
  }
  EXPECT_EQ(open_out_file(s.path("house.xlog").c_str(), used, sizeof used), nullptr);
  EXPECT_FALSE(fileExists(s.path("house-21.xlog")));

  // Released: the plain name is used again, and truncated for its new writer.
  for (FILE *f : held) fclose(f);
  FILE *again = open_out_file(s.path("house.xlog").c_str(), used, sizeof used);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::string(used), s.path("house.xlog"));
  fclose(again);
  EXPECT_EQ(readTextFile(s.path("house.xlog")), "");
}

/* The lines written while the log is held reach the file only when it is placed; a name the
 * run's inputs have is passed over. */
std::string skipped;
int skipHouseLog(const char *path) { return !skipped.empty() && sameFile(skipped.c_str(), path); }

TEST(RunLog, HeldLinesGoIntoTheFileWhenPlaced) {
  Scratch s("runlog-place");
  for (const char *f : {"house.xlog", "house-1.xlog"}) remove(s.path(f).c_str());
  FILE *input = fopen(s.path("house.xlog").c_str(), "w");
  ASSERT_NE(input, nullptr);
  fputs("an input named like the log\n", input);
  fclose(input);
  for (int skip = 1; skip >= 0; skip--) {
    skipped = skip ? s.path("house.xlog") : "";
    FILE *before = xlog;
    ASSERT_EQ(run_log_hold(s.path("house.xlog").c_str()), 0);
    EXPECT_EQ(run_log_held(), 1);
    xlog_printf("header %d\n", skip);
    ASSERT_EQ(run_log_place(skipHouseLog), 0);
    if (skip) EXPECT_EQ(readTextFile(s.path("house.xlog")), "an input named like the log\n");
    EXPECT_EQ(run_log_held(), 0);
    xlog_printf("after\n");
    fclose(xlog);
    xlog = before;
    const char *used = skip ? "house-1.xlog" : "house.xlog";
    EXPECT_EQ(std::string(xlogPath), s.path(used));
    EXPECT_EQ(readTextFile(s.path(used)), "header " + std::to_string(skip) + "\nafter\n");
  }
  EXPECT_EQ(readTextFile(s.path("house.xlog")), "header 0\nafter\n");
  xlogPath[0] = '\0';
}

TEST(RunLog, UnwritableFolderGivesNull) {
  EXPECT_EQ(open_out_file("no-such-folder-here/x/house.xlog"), nullptr);
}

/* ---- registry and finish ---------------------------------------------------------------- */

std::vector<std::string> closed;  // "KIND:remove" and "input:name", in call order

void closeSim(int remove) { closed.push_back("sim:" + std::to_string(remove)); }
void closeSrf(int remove) { closed.push_back("srf:" + std::to_string(remove)); }
void closeDb(int remove) { closed.push_back("db:" + std::to_string(remove)); }
void closeWeather() { closed.push_back("input:weather"); }
void closeCtm() { closed.push_back("input:ctm"); }

struct FinishExit {
  int status;
};
void finishThrows(int status) { throw FinishExit{status}; }

struct FinishFixture : ::testing::Test {
  void SetUp() override {
    closed.clear();
    finishExitHook = finishThrows;
    nx_reset_options();
    Dialog = 1;  // never wait for a key, even when the tests run on a terminal
  }
  void TearDown() override {
    run_results_close_all(0);
    run_inputs_close_all();
    finishExitHook = nullptr;
    if (xlog) fclose(xlog);
    xlog = nullptr;
  }
  int finishStatus(int status) {
    try {
      finish(status);
    } catch (const FinishExit &e) {
      return e.status;
    }
    return -1;
  }
};

TEST_F(FinishFixture, RemovesUnfinishedResultsTheSrfWithThemAndClosesInputs) {
  run_result_register(RESULT_DATABASE, closeDb);
  run_result_register(RESULT_SRF, closeSrf);
  run_result_register(RESULT_SIM, closeSim);
  run_input_register("weather", closeWeather);
  run_input_register("ctm", closeCtm);
  EXPECT_EQ(finishStatus(1), 1);
  EXPECT_EQ(closed, (std::vector<std::string>{"db:1", "srf:1", "sim:1", "input:ctm", "input:weather"}));
  EXPECT_FALSE(run_result_is_open(RESULT_SIM));
}

TEST_F(FinishFixture, LogsItsLineAndClosesTheLog) {
  Scratch s("finish-log");
  std::string path = s.path("f.xlog");
  xlog = fopen(path.c_str(), "w");
  ASSERT_NE(xlog, nullptr);
  EXPECT_EQ(finishStatus(2), 2);
  EXPECT_EQ(xlog, nullptr);
  EXPECT_EQ(readTextFile(path), "NorvelX finish(2)\n");
}

TEST_F(FinishFixture, InputTestEndWithStatus0StillRemovesResults) {
  Dialog = 0;
  TestInput = 1;
  run_result_register(RESULT_SIM, closeSim);
  EXPECT_EQ(finishStatus(0), 0);
  EXPECT_EQ(closed, (std::vector<std::string>{"sim:1"}));
}

TEST_F(FinishFixture, SuccessfulEndKeepsEverything) {
  run_result_register(RESULT_SIM, closeSim);
  run_result_register(RESULT_DATABASE, closeDb);
  run_results_close_all(0);
  EXPECT_EQ(closed, (std::vector<std::string>{"db:0", "sim:0"}));
  run_results_close_all(1);  // nothing left to close twice
  EXPECT_EQ(closed.size(), 2u);
}

int missingInputStatus(const char *path) {
  try {
    run_input_open_failed(__FILE__, __LINE__, path);
  } catch (const FinishExit &e) {
    return e.status;
  }
  return -1;
}

TEST_F(FinishFixture, MissingInputEndsThroughFinishWithStatus1) {
  ReportCapture capture;
  ASSERT_EQ(nx_set_project(testScratchPath("input-missing-open").c_str()), 0);
  run_result_register(RESULT_SIM, closeSim);
  EXPECT_EQ(missingInputStatus("weather.wth"), 1);
  EXPECT_TRUE(capture.contains("Could not open file weather.wth"));
  EXPECT_EQ(closed, (std::vector<std::string>{"sim:1"}));
}

TEST_F(FinishFixture, MissingInputBeforeTheResultsLeavesAnEarlierRunsResults) {
  ReportCapture capture;
  std::string project = testScratchPath("input-missing-early");
  ASSERT_EQ(nx_set_project(project.c_str()), 0);
  FILE *f = fopen((project + ".sim").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(missingInputStatus("values.cvf"), 1);
  EXPECT_TRUE(fileExists(project + ".sim"));
}

TEST(FinishKeyWait, OnlyPlainConsoleRunsWithAFailureOnATerminal) {
  struct Case {
    int dialog, testInput, status, terminal, waits;
  } cases[] = {
      {0, 0, 1, 1, 1}, {0, 0, 2, 1, 1}, {0, 0, 0, 1, 0}, {1, 0, 2, 1, 0},
      {0, 1, 2, 1, 0}, {0, 0, 2, 0, 0},
  };
  for (auto &c : cases) {
    nx_reset_options();
    Dialog = c.dialog;
    TestInput = c.testInput;
    EXPECT_EQ(nx_finish_waits(c.status, c.terminal), c.waits) << c.dialog << c.testInput << c.status << c.terminal;
  }
  nx_reset_options();
}

TEST(StaleResults, RemovesOnlyTheProjectsResultFiles) {
  Scratch s("stale");
  const char *names[] = {"p.sim", "p.ach", "p.sqlite3", "p.prj", "p.rst", "q.sim"};
  for (const char *n : names) {
    FILE *f = fopen(s.path(n).c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  EXPECT_EQ(run_results_remove_stale("", (s.dir + "/").c_str(), "p"), 3);
  EXPECT_FALSE(fileExists(s.path("p.sim")));
  EXPECT_FALSE(fileExists(s.path("p.ach")));
  EXPECT_FALSE(fileExists(s.path("p.sqlite3")));
  EXPECT_TRUE(fileExists(s.path("p.prj")));
  EXPECT_TRUE(fileExists(s.path("p.rst")));  // a restart file serves later runs
  EXPECT_TRUE(fileExists(s.path("q.sim")));
}

/* ---- floating point ------------------------------------------------------------------------ */

TEST(FloatingPoint, ExceptionsStayMaskedAfterInstall) {
  // Division by zero, overflow and invalid operations give inf and NaN to be checked where
  // they are computed; none of them may stop the run.
  fpe_install();
  volatile double zero = 0.0, big = 1e308;
  EXPECT_TRUE(std::isinf(1.0 / zero));
  EXPECT_TRUE(std::isinf(big * 10.0));
  EXPECT_TRUE(std::isnan(zero / zero));
}

TEST(FloatingPoint, MathErrorReportsByKind) {
  struct Case {
    int kind;
    const char *shown;   // "" for none
  } cases[] = {
      {MATH_DOMAIN, "FATAL argument domain error: acos( 2 )\n"},
      {MATH_SING, "FATAL argument singularity: acos( 2 )\n"},
      {MATH_OVERFLOW, "FATAL overflow range error: acos( 2 )\n"},
      {MATH_TLOSS, "FATAL total loss of significance: acos( 2 )\n"},
      {MATH_PLOSS, "ERROR partial loss of significance: acos( 2 )\n"},
      {MATH_UNDERFLOW, ""},
      {9, ""},
  };
  // An "overflow" with a finite result (exp(-inf) under wine) is none.
  EXPECT_EQ(math_error_report(MATH_OVERFLOW, "exp", -HUGE_VAL, 0.0), 0);
  // Nor is a domain error at a NaN argument: the check where the NaN arose names it.
  EXPECT_EQ(math_error_report(MATH_DOMAIN, "pow", std::nan(""), std::nan("")), 0);
  for (const Case &c : cases) {
    ReportCapture r;
    if (std::string(c.shown).rfind("FATAL", 0) == 0) EXPECT_THROW(math_error_report(c.kind, "acos", 2.0, HUGE_VAL), NvFatalExit);
    else EXPECT_EQ(math_error_report(c.kind, "acos", 2.0, HUGE_VAL), 0) << c.kind;   // the library's result stands
    EXPECT_EQ(r.all, c.shown) << c.kind;
  }
}

/* The math library's own errors: the Windows C library reports them through its hook, which
 * ends the run with status 2; the POSIX one has no hook and returns NaN or inf for the finite
 * checks. The FATAL leaves from inside the runtime's frames, so on Windows the case runs in a
 * child process with the real exit instead of the tests' throwing hook. */
#ifdef _WIN32
/* In the child: the real exit, the hook, then f(x) through the runtime. */
static void callAfterInstall(double (*f)(double), double x) {
  errExitHook = nullptr;
  errMsgHook = nullptr;
  fpe_install();
  (void)f(x);
  std::exit(0);
}
#endif

TEST(FloatingPoint, MathLibraryErrorsAfterInstall) {
  volatile double zero = 0.0, minusOne = -1.0;
#ifdef _WIN32
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(callAfterInstall([](double x) { return std::sqrt(x); }, minusOne), ::testing::ExitedWithCode(2),
              "FATAL argument domain error: sqrt. -1 .");
  // A pole: the kind varies by runtime.
  EXPECT_EXIT(callAfterInstall([](double x) { return std::log(x); }, zero), ::testing::ExitedWithCode(2),
              "FATAL .*: log. 0 .");
#else
  fpe_install();
  EXPECT_TRUE(std::isnan(std::sqrt(minusOne)));
  EXPECT_TRUE(std::isinf(std::log(zero)));
#endif
}

/* ---- console questions ------------------------------------------------------------------ */

TEST(ConsoleQuestions, AnswersRepeatsAndEndOfInput) {
  std::string answers = writeScratchFile("answers.txt", "maybe\nYes, go on\nn\n");
  ASSERT_NE(freopen(answers.c_str(), "rb", stdin), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ask_yes_no("Continue"), 1);  // "maybe" is refused, then the first letter counts
  EXPECT_EQ(ask_yes_no("Continue"), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "Continue? (y/n)   Valid responses are:  y or Y for yes, n or N for no.\n"
            "Continue? (y/n)  Continue? (y/n)  ");
  ReportCapture capture;
  testing::internal::CaptureStderr();
  EXPECT_THROW(ask_yes_no("Again"), NvFatalExit);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(capture.contains("Error or end of file"));
}

/* ---- the dialog mode's message boxes ------------------------------------------------------ */

int questionsAsked = 0;
int answerNo(const char *text) {
  EXPECT_STREQ(text, "Terminate program");
  questionsAsked++;
  return 0;
}
void boxesAnsweringNo(const char *caption, const char *text, int *count) { nx_error_box_follow_up(caption, answerNo); }

TEST(ErrorBoxes, TerminateQuestionKeepsTheErrorCount) {
  // The tenth ERROR asks; answering No must not clear the count that readers and checks
  // use to refuse a broken project.
  ErrMsgHook saved = errMsgHook;
  errorReport(-2, __FILE__, __LINE__, "");
  nxBoxErrors = 0;
  questionsAsked = 0;
  errMsgHook = boxesAnsweringNo;
  for (int i = 0; i < 9; i++) errorReport(ERROR_SEV, __FILE__, __LINE__, "bad", "");
  errorReport(WARNING, __FILE__, __LINE__, "not counted", "");
  EXPECT_EQ(questionsAsked, 0);
  errorReport(ERROR_SEV, __FILE__, __LINE__, "bad", "");
  EXPECT_EQ(questionsAsked, 1);
  EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), 10);
  for (int i = 0; i < 10; i++) errorReport(ERROR_SEV, __FILE__, __LINE__, "bad", "");
  EXPECT_EQ(questionsAsked, 2);  // asked again after ten more
  EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), 20);
  errMsgHook = saved;
  errorReport(-2, __FILE__, __LINE__, "");
}

}  // namespace
