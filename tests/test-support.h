// test-support: what every unit test program shares. A FATAL report normally ends the
// process; the tests install an exit hook that throws NvFatalExit instead, so a case can
// expect a FATAL with EXPECT_THROW and go on. The error count is reset before each case.
#ifndef NORVEL_TEST_SUPPORT_H
#define NORVEL_TEST_SUPPORT_H

#include <csignal>
#include <cstdio>
#include <string>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

/* Whether text holds line as one whole line. */
inline bool hasLine(const std::string &text, const std::string &line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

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

/* Files of the tests. A test writes only into its program's scratch folder: never into the
 * working folder (the source tree when run by hand) nor into tests/fixtures, which are read
 * only; a case that needs to change a fixture copies it to the scratch folder first. */

/* The scratch folder of this test program, with a trailing separator: made on first use
 * in the system's temporary folder and named with the process id, so that two builds
 * running the same tests at once stay apart; removed with all it holds when the program
 * ends. */
std::string testScratchDir();
/* The path of name in the scratch folder (name may hold subfolders, not made here). */
std::string testScratchPath(const std::string &name);
/* An empty folder of that name in the scratch folder (emptied when it was there already);
 * its path, without a trailing separator. */
std::string makeScratchFolder(const std::string &name);
/* A file name of the running case: prefix, its suite and name (the '/' of parameterised
 * cases made '_'), then suffix; files of different cases never share a name. */
std::string testCaseFileName(const std::string &prefix, const std::string &suffix);
/* Writes text byte for byte (no newline translation) as name in the scratch folder and
 * returns its path. */
std::string writeScratchFile(const std::string &name, const std::string &text);
/* text with every mention of the scratch file name made its full path, as a reader that
 * names the file it was given shows it. */
std::string withScratchPath(const std::string &text, const std::string &name);

/* The folders and programs the tests read are named on the test program's command line by
 * the CTest command (--fixtures=DIR, --examples=DIR, --engine=PROGRAM, --fake-engine=PROGRAM,
 * --test-converter=PROGRAM), never compiled in: an object that holds no path of the checkout
 * is the same in every clone, and the compiler cache serves it to the next one. */
/* The value given as --name=VALUE; a case that asks for one not given fails (an exception
 * GoogleTest reports, naming the option). */
std::string testPathArg(const char *name);
/* The path of a fixture in tests/fixtures (--fixtures). */
std::string fixturePath(const std::string &name);
/* The path of a file of the e2e scripts' folder, tests/e2e (beside the fixtures). */
std::string e2ePath(const std::string &name);
/* The path of a project of examples/ (--examples). */
std::string examplePath(const std::string &name);
/* The whole file byte for byte; empty when it cannot be read. */
std::string readFileBytes(const std::string &path);
/* The whole file read as text (CRLF made LF on Windows, as the logs are written); empty
 * when it cannot be read. */
std::string readTextFile(const std::string &path);
bool fileExists(const std::string &path);
/* text with the first occurrence of from replaced by to; a case fails when from is not there. */
std::string replacedOnce(std::string text, const std::string &from, const std::string &to);
/* Writes text byte for byte to path, replacing what was there. */
void writeFileBytes(const std::string &path, const std::string &text);

#if !defined(_WIN32)
/* A socket node at path (a name in the test's own folder): an output that is neither a
 * file nor a FIFO. false when it cannot be made. */
bool makeSocketNode(const std::string &path);

/* While it lives, folder is read-only to this process: its write permission taken away, or,
 * for the superuser (who writes into such a folder all the same), the folder mounted
 * read-only over itself (Linux, when the test may mount). made is false when neither could
 * be done here (the case then skips). */
struct ReadOnlyFolder {
  std::string folder;
  bool made = false, mounted = false;
  explicit ReadOnlyFolder(const std::string &f);
  ~ReadOnlyFolder();
};

/* While it lives, no file this process writes grows past bytes: a write beyond fails as on
 * a full disk (EFBIG; the signal that would end the process is ignored meanwhile). A full
 * disk for an output written in the test's own folder, with no device given as the output. */
struct FileSizeLimit {
  rlimit before{};
  void (*handler)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before);
    handler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, handler);
  }
};
#endif

#endif
