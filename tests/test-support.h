// test-support: what every unit test program shares. A FATAL report normally ends the
// process; the tests install an exit hook that throws NvFatalExit instead, so a case can
// expect a FATAL with EXPECT_THROW and go on. The error count is reset before each case.
#ifndef NORVEL_TEST_SUPPORT_H
#define NORVEL_TEST_SUPPORT_H

#include <cstdio>
#include <string>

struct NvFatalExit {
  int status;
};

/* Captures every report made while it lives: the severity names and texts, in order.
 * The message function in place before it is put back when it ends. */
struct ReportCapture {
  ReportCapture();
  ~ReportCapture();
  ReportCapture(const ReportCapture &) = delete;
  ReportCapture &operator=(const ReportCapture &) = delete;
  std::string all;      // "SEVERITY text" lines, as shown
  int count(const char *severity) const;  // errorReport reports of that severity in all
  bool contains(const std::string &piece) const { return all.find(piece) != std::string::npos; }
private:
  void (*previous)(const char *, const char *, int *);
  ReportCapture *outer;
};

/* A temporary file installed as the log (errLogFile) while it lives; text() reads back
 * everything logged so far. */
struct LogCapture {
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;
  std::string text() const;
  FILE *file = nullptr;
private:
  FILE **previous;
};

#endif
