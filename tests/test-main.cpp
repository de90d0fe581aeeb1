// test-main: GoogleTest entry for every unit test program, with the FATAL exit hook,
// the report and log captures of test-support, and a fresh error count for every case.
#include <gtest/gtest.h>

#include "error-trap.h"
#include "test-support.h"

static void testExitHook(int status) { throw NvFatalExit{status}; }

static ReportCapture *activeCapture = nullptr;

static void captureHook(const char *severityName, const char *text, int *count) {
  if (activeCapture) {
    activeCapture->all += severityName;
    activeCapture->all += text;
  }
}

ReportCapture::ReportCapture() : previous(errMsgHook), outer(activeCapture) {
  activeCapture = this;
  errMsgHook = captureHook;
}
ReportCapture::~ReportCapture() {
  activeCapture = outer;
  errMsgHook = previous;
}
int ReportCapture::count(const char *severity) const {
  int n = 0;
  std::string key = std::string(severity) + " ";
  for (size_t p = all.find(key); p != std::string::npos; p = all.find(key, p + 1))
    if (p == 0 || all[p - 1] == '\n') n++;
  return n;
}

LogCapture::LogCapture() : previous(errLogFile) {
  file = tmpfile();
  // tmpfile may be refused where the temporary folder is the drive root (Windows).
  if (!file) file = fopen("nv-test-log.tmp", "w+b");
  errLogFile = &file;
}
LogCapture::~LogCapture() {
  errLogFile = previous;
  if (file) fclose(file);
}
std::string LogCapture::text() const {
  std::string out;
  if (!file) return out;
  fflush(file);
  long end = ftell(file);
  rewind(file);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, file)) > 0) out.append(buf, n);
  fseek(file, end, SEEK_SET);
  return out;
}

/* Every case starts with no errors counted, whatever the case before it left. */
class ResetErrorCount : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override { errorReport(-2, __FILE__, __LINE__, ""); }
};

/* The allocator tests ask for more memory than exists: under AddressSanitizer that must
 * come back as a null pointer (which the heap reports), not end the test program. */
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  errExitHook = testExitHook;
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetErrorCount);
  return RUN_ALL_TESTS();
}
