// Tests of error-trap (counting, text building, display, log entries, FATAL exits) and of
// the portable half of msg-box (placement arithmetic, icons, "Terminate program").
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "error-trap.h"
#include "msg-box.h"
#include "test-support.h"

namespace {

TEST(ErrorReport, NegativeSeveritiesAreRequestsNotReports) {
  ReportCapture cap;
  errorReport(ERROR_SEV, __FILE__, __LINE__, "one", "");
  errorReport(ERROR_SEV, __FILE__, __LINE__, "two", "");
  cap.all.clear();
  EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), 2);
  EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), 2);  // asking does not change it
  EXPECT_EQ(errorReport(-2, __FILE__, __LINE__, ""), 0);
  EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), 0);
  errorReport(ERROR_SEV, __FILE__, __LINE__, "three", "");
  cap.all.clear();
  EXPECT_EQ(errorReport(-7, __FILE__, __LINE__, ""), 0);  // anything below -2 also resets
  EXPECT_EQ(errCount, 0);
  EXPECT_EQ(cap.all, "");
}

struct SeverityCase {
  int severity;
  const char *shown;
  int counted;
};

TEST(ErrorReport, OnlyErrorIsCountedAndHighSeveritiesAreFatal) {
  const SeverityCase cases[] = {
      {0, "NOTE", 0}, {1, "WARNING", 0}, {2, "ERROR", 1}, {3, "FATAL", 0}, {5, "FATAL", 0}, {99, "FATAL", 0},
  };
  for (const SeverityCase &c : cases) {
    SCOPED_TRACE(c.severity);
    errorReport(-2, __FILE__, __LINE__, "");
    ReportCapture cap;
    bool fatal = c.severity >= 3;
    if (fatal) {
      try {
        errorReport(c.severity, __FILE__, __LINE__, "msg", "");
        ADD_FAILURE() << "FATAL returned";
      } catch (const NvFatalExit &e) {
        EXPECT_EQ(e.status, 2);
      }
    } else {
      EXPECT_EQ(errorReport(c.severity, __FILE__, __LINE__, "msg", ""), c.counted);
    }
    EXPECT_EQ(cap.all, std::string(c.shown) + " msg\n");
    EXPECT_EQ(errCount, c.counted);
  }
}

static int countSeenByHook = -1;
static void countingHook(const char *, const char *, int *count) { countSeenByHook = *count; }

TEST(ErrorReport, MessageFunctionSeesTheNewCount) {
  ErrMsgHook saved = errMsgHook;
  errMsgHook = countingHook;
  errorReport(ERROR_SEV, __FILE__, __LINE__, "first", "");
  EXPECT_EQ(countSeenByHook, 1);
  errorReport(WARNING, __FILE__, __LINE__, "not counted", "");
  EXPECT_EQ(countSeenByHook, 1);
  errMsgHook = saved;
}

struct TextCase {
  const char *a, *b, *c;
  const char *shown;
};

TEST(ErrorReport, TextIsBlankLedPiecesUpToTheFirstEmptyOne) {
  const TextCase cases[] = {
      {"a", "", "b", "NOTE a\n"},
      {"Unknown key: ", "xyz", "", "NOTE Unknown key: xyz\n"},
      {"", "lost", "", "NOTE \n"},
      {"one", " two", " three", "NOTE one two three\n"},
  };
  for (const TextCase &c : cases) {
    ReportCapture cap;
    errorReport(NOTE, __FILE__, __LINE__, c.a, c.b, c.c, "");
    EXPECT_EQ(cap.all, c.shown);
  }
}

TEST(ErrorReport, LongTextIsCutAt4093CharactersWithItsNewline) {
  std::string big(5000, 'x');
  ReportCapture cap;
  errorReport(NOTE, __FILE__, __LINE__, big.c_str(), "later", "");
  // "NOTE" + blank + 4092 x + newline: 4093 characters of text, the blank included.
  EXPECT_EQ(cap.all, "NOTE " + std::string(4092, 'x') + "\n");
}

TEST(ErrorReport, FormattedVariantCutsAt4095Characters) {
  ReportCapture cap;
  errorReportf(WARNING, __FILE__, __LINE__, "%d of %s", 3, "four");
  EXPECT_EQ(cap.all, "WARNING 3 of four\n");
  cap.all.clear();
  std::string big(5000, 'y');
  errorReportf(NOTE, __FILE__, __LINE__, "%s", big.c_str());
  // 4095 characters formatted, then errorReport keeps 4092 after its blank.
  EXPECT_EQ(cap.all, "NOTE " + std::string(4092, 'y') + "\n");
}

TEST(ErrorReport, WithoutMessageFunctionStandardErrorShowsNameThenText) {
  ErrMsgHook saved = errMsgHook;
  errMsgHook = nullptr;
  testing::internal::CaptureStderr();
  errorReport(WARNING, __FILE__, __LINE__, "Zone ", "Kitchen", " has no volume", "");
  std::string out = testing::internal::GetCapturedStderr();
  errMsgHook = saved;
  EXPECT_EQ(out, "WARNING Zone Kitchen has no volume\n");
}

struct SourceCase {
  const char *path;
  const char *base;
};

TEST(ErrorReport, LogEntryIsNameWithSourcePositionThenMessage) {
  const SourceCase cases[] = {
      {"/work/main/common-src/prj-read.cpp", "prj-read"},
      {"C:\\norvel\\common-src\\prj-read.cpp", "prj-read"},
      {"C:/norvel\\mixed/nxt-stream.cpp", "nxt-stream"},
      {"D:heap.cpp", "heap"},
      {"sky-mat.cpp", "sky-mat"},
      {"..\\dir.v2\\Makefile", "Makefile"},
      {"/a/an-extremely-long-source-file-name-here.cpp", "an-extremely-long-source-file-n"},  // 31 kept
  };
  for (const SourceCase &c : cases) {
    SCOPED_TRACE(c.path);
    ReportCapture cap;
    LogCapture log;
    errorReport(ERROR_SEV, c.path, 42, "bad token", "");
    EXPECT_EQ(log.text(), std::string("ERROR  (file ") + c.base + ", line 42)\n bad token\n");
  }
}

TEST(ErrorReport, LogIsFollowedThroughThePointerAndSkippedWhenClosed) {
  ReportCapture cap;
  LogCapture log;
  FILE *runLog = nullptr;
  errLogFile = &runLog;
  errorReport(NOTE, "x.cpp", 1, "before open", "");  // a null FILE: nothing logged, no crash
  runLog = log.file;                                 // the program opens its log later
  errorReport(NOTE, "x.cpp", 2, "after open", "");
  errLogFile = &log.file;
  EXPECT_EQ(log.text(), "NOTE  (file x, line 2)\n after open\n");
}

TEST(ErrorReport, FatalLogsBeforeLeaving) {
  ReportCapture cap;
  LogCapture log;
  EXPECT_THROW(errorReport(FATAL, "run.cpp", 7, "out of range", ""), NvFatalExit);
  EXPECT_EQ(log.text(), "FATAL  (file run, line 7)\n out of range\n");
}

TEST(ErrorReportDeathTest, FatalWithoutExitRoutineEndsWithStatus2) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        errExitHook = nullptr;
        errMsgHook = nullptr;
        errorReport(FATAL, __FILE__, __LINE__, "gone", "");
      },
      testing::ExitedWithCode(2), "FATAL gone");
  EXPECT_EXIT(
      {
        errExitHook = nullptr;
        errMsgHook = nullptr;
        errorMsg(FATAL, "short and gone");
      },
      testing::ExitedWithCode(2), "FATALshort and gone");
}

TEST(ErrorMsg, ShortReportIsNotCountedHasNoBlankAndLogsWithColon) {
  ReportCapture cap;
  LogCapture log;
  errorMsg(ERROR_SEV, "PathMerge: fullpath overrun");
  EXPECT_EQ(cap.all, "ERRORPathMerge: fullpath overrun\n");
  EXPECT_EQ(log.text(), "ERROR: PathMerge: fullpath overrun\n");
  EXPECT_EQ(errCount, 0);
  cap.all.clear();
  errorMsg(WARNING, std::string(5000, 'z').c_str());
  EXPECT_EQ(cap.all, "WARNING" + std::string(4094, 'z') + "\n");
}

// The short FATAL takes the normal exit: the exit routine with status 2, so the engine
// still closes and removes its result files.
TEST(ErrorMsg, FatalLeavesThroughTheExitRoutineWithStatus2) {
  for (int severity : {3, 7}) {
    ReportCapture cap;
    try {
      errorMsg(severity, "pathsplit: file drive overrun");
      ADD_FAILURE() << "FATAL returned";
    } catch (const NvFatalExit &e) {
      EXPECT_EQ(e.status, 2);
    }
    EXPECT_EQ(cap.all, "FATALpathsplit: file drive overrun\n");
    EXPECT_EQ(errCount, 0);
  }
}

// ---- msg-box ----

struct PlaceCase {
  const char *what;
  BoxRect owner;
  int width, height;
  BoxRect work;
  BoxPlace expected;
};

TEST(MsgBoxPlace, CentresOverOwnerAndStaysInsideTheWorkArea) {
  const BoxRect primary = {0, 0, 1920, 1040};
  const PlaceCase cases[] = {
      // (800 - 300) / 2 + 100 = 350; (600 - 200) / 2 + 100 = 300
      {"centred", {100, 100, 900, 700}, 300, 200, primary, {350, 300}},
      // (100 - 300) / 2 + 10 = -90 lies left of 0: pushed to the left edge
      {"left edge", {10, 10, 110, 110}, 300, 200, primary, {0, 0}},
      // (200 - 300) / 2 + 1800 = 1750, right edge 2050 > 1920: moved to 1620
      {"right edge", {1800, 900, 2000, 1000}, 300, 200, primary, {1620, 840}},
      // truncation toward zero: (100 - 301) / 2 = -100 (not -101), + 500 = 400
      {"odd difference", {500, 500, 600, 600}, 301, 101, primary, {400, 500}},
      // owner on a second monitor to the right: centred there, (1280 - 400) / 2 + 1920 = 2360
      {"second monitor", {1920, 0, 3200, 1024}, 400, 150, {1920, 0, 3200, 984}, {2360, 437}},
      // monitor left of the primary: (-100 - -1000 - 300) / 2 - 1000 = -700
      {"negative coordinates", {-1000, 200, -100, 400}, 300, 100, {-1280, 0, 0, 984}, {-700, 250}},
      // box larger than the work area: the left/top edge wins
      {"oversized", {0, 0, 800, 600}, 2000, 1200, {0, 0, 800, 560}, {0, 0}},
  };
  for (const PlaceCase &c : cases) {
    SCOPED_TRACE(c.what);
    BoxPlace p = msgBoxPlace(c.owner, c.width, c.height, c.work);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

// A 12 x 3 picture of text drawn unclipped from a control's left edge: the columns at or
// past the control's width that hold ink are what the control would cut.
TEST(MsgBoxInkOverrun, CountsTheInkColumnsPastTheControl) {
  const uint32_t W = 0xFFFFFF, K = 0x000000, G = 0x808080;
  const uint32_t picture[3][12] = {
      {W, K, K, W, K, W, W, W, W, W, W, W},
      {W, K, W, W, K, K, W, G, W, W, W, W},  // grey: a smoothed edge is ink too
      {W, K, K, W, K, W, W, W, W, W, W, W},
  };
  const uint32_t *px = &picture[0][0];
  struct Case {
    const char *what;
    int controlWidth;
    int expected;
  } cases[] = {
      {"wider than the ink", 10, 0},
      {"exactly the ink's width", 8, 0},
      {"the last column cut", 7, 1},
      {"three columns cut", 5, 3},
      {"a blank column between: still cut up to the last ink", 4, 4},
      {"nothing shown at all", 0, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(msgBoxInkOverrun(px, 12, 3, W, c.controlWidth), c.expected);
  }
  // The alpha byte is not colour: a background read back with another alpha is no ink.
  const uint32_t alpha[2] = {0xFF000000 | W, 0x00FFFFFF};
  EXPECT_EQ(msgBoxInkOverrun(alpha, 2, 1, W, 0), 0);
  EXPECT_EQ(msgBoxInkOverrun(nullptr, 2, 1, W, 0), 0);
}

TEST(MsgBoxIcon, ChosenByTheCaptionsFirstLetter) {
  EXPECT_EQ(msgBoxIconFor("NOTE"), MSGBOX_INFORMATION);
  EXPECT_EQ(msgBoxIconFor("WARNING"), MSGBOX_WARNING);
  EXPECT_EQ(msgBoxIconFor("ERROR"), MSGBOX_ERROR);
  EXPECT_EQ(msgBoxIconFor("FATAL"), MSGBOX_ERROR);
  EXPECT_EQ(msgBoxIconFor(""), MSGBOX_ERROR);
}

static int questionsAsked = 0;
static std::string lastQuestion;
static int answerNo(const char *text) {
  questionsAsked++;
  lastQuestion = text;
  return 0;
}
static int answerYes(const char *text) {
  questionsAsked++;
  lastQuestion = text;
  return 1;
}
static void throwingTerminate(int status) { throw NvFatalExit{status}; }

TEST(ErrorBox, TenthErrorAsksToTerminate) {
  questionsAsked = 0;
  int count = 9;
  errorBoxFollowUp(&count, answerNo);
  EXPECT_EQ(questionsAsked, 0);
  EXPECT_EQ(count, 9);

  count = 10;
  errorBoxFollowUp(&count, answerNo);
  EXPECT_EQ(questionsAsked, 1);
  EXPECT_EQ(lastQuestion, "Terminate program");
  EXPECT_EQ(count, 0);  // declined: ask again ten errors later

  MsgBoxTerminateHook saved = msgBoxTerminate;
  msgBoxTerminate = throwingTerminate;
  count = 12;
  try {
    errorBoxFollowUp(&count, answerYes);
    ADD_FAILURE() << "Terminate program returned";
  } catch (const NvFatalExit &e) {
    EXPECT_EQ(e.status, 1);
  }
  msgBoxTerminate = saved;
}

#if !defined(_WIN32)
// Without boxes every question is answered No. Declining must leave the error count alone
// (a reader that sees it cleared after the tenth bad value of a record would take the
// record as good); the question comes again at the twentieth, and after a reset of the
// count at the tenth since the reset.
TEST(ErrorBox, DeclinedQuestionKeepsTheCountAndAsksTenErrorsLater) {
  ErrMsgHook saved = errMsgHook;
  errMsgHook = errorBoxCallback;
  errorReport(-2, __FILE__, __LINE__, "");
  testing::internal::CaptureStderr();
  for (int i = 1; i <= 9; i++) errorReport(ERROR_SEV, __FILE__, __LINE__, "e", "");
  int ninth = errCount;
  errorReport(ERROR_SEV, __FILE__, __LINE__, "e", "");
  int tenth = errCount;
  for (int i = 11; i <= 20; i++) errorReport(ERROR_SEV, __FILE__, __LINE__, "e", "");
  int twentieth = errCount;
  errorReport(-2, __FILE__, __LINE__, "");  // a reader starts a new file
  for (int i = 1; i <= 10; i++) errorReport(ERROR_SEV, __FILE__, __LINE__, "e", "");
  std::string err = testing::internal::GetCapturedStderr();
  errMsgHook = saved;
  errorReport(-2, __FILE__, __LINE__, "");
  EXPECT_EQ(ninth, 9);
  EXPECT_EQ(tenth, 10);
  EXPECT_EQ(twentieth, 20);
  size_t asked = 0;
  for (size_t p = err.find("Terminate program"); p != std::string::npos; p = err.find("Terminate program", p + 1))
    asked++;
  EXPECT_EQ(asked, 3u);
  EXPECT_NE(err.find("ERROR e\n"), std::string::npos);
}
#endif

TEST(ErrorBox, AskCountsFromTheLastNo) {
  struct Case {
    int declinedAt, count;
    int asks, declinedAfter;
  } cases[] = {
      {0, 9, 0, 0},   {0, 10, 1, 10}, {10, 19, 0, 10}, {10, 20, 1, 20},
      {20, 3, 0, 0},  // reset below the last No: counted from 0 again
      {20, 12, 1, 12},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.declinedAt) + " " + std::to_string(c.count));
    questionsAsked = 0;
    int declinedAt = c.declinedAt, count = c.count;
    errorBoxAsk(&count, &declinedAt, answerNo);
    EXPECT_EQ(questionsAsked, c.asks);
    EXPECT_EQ(declinedAt, c.declinedAfter);
    EXPECT_EQ(count, c.count);  // never touched
  }
}

}  // namespace
