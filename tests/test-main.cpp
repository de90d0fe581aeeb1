// test-main: GoogleTest entry for every unit test program, with the FATAL exit hook,
// the report and log captures of test-support, and a fresh error count for every case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <sstream>

#if defined(_WIN32)
#include <process.h>
#define NV_PID() _getpid()
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#if defined(__linux__)
#include <sys/mount.h>
#endif
#include <unistd.h>
#define NV_PID() getpid()
#endif

#include "error-trap.h"
#include "test-support.h"
#if defined(NV_ENGINE_CORE_HOOKS)
#include "engine-core-hooks.h"
#elif defined(NV_EDITOR_CORE_HOOKS)
#include "editor-core-hooks.h"
#include "item-rows.h"
#endif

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
  if (!file) file = fopen(testScratchPath("nv-test-log.tmp").c_str(), "w+b");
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

static std::string scratchDir;   // empty until first asked for

std::string testScratchDir() {
  if (scratchDir.empty()) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nv-test-" + std::to_string(NV_PID()));
    std::filesystem::create_directories(dir);
    scratchDir = dir.string() + "/";
  }
  return scratchDir;
}
std::string testScratchPath(const std::string &name) { return testScratchDir() + name; }
std::string makeScratchFolder(const std::string &name) {
  std::string dir = testScratchPath(name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
#if !defined(_WIN32)
ReadOnlyFolder::ReadOnlyFolder(const std::string &f) : folder(f) {
  if (geteuid() != 0) {
    made = chmod(folder.c_str(), 0555) == 0;
    return;
  }
#if defined(__linux__)
  // A bind of the folder onto itself, then made read-only: the files in it stay as they are.
  if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
  mounted = true;
  made = mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
#endif
}
ReadOnlyFolder::~ReadOnlyFolder() {
#if defined(__linux__)
  if (mounted) umount2(folder.c_str(), MNT_DETACH);
#endif
  if (!mounted && made) chmod(folder.c_str(), 0755);
}
bool makeSocketNode(const std::string &path) {
  sockaddr_un at{};
  if (path.size() >= sizeof at.sun_path) return false;
  at.sun_family = AF_UNIX;
  memcpy(at.sun_path, path.c_str(), path.size() + 1);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  if (sock < 0) return false;
  bool made = bind(sock, (sockaddr *)&at, sizeof at) == 0;
  close(sock);
  return made;
}
#endif
std::string testCaseFileName(const std::string &prefix, const std::string &suffix) {
  const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + (t ? std::string(t->test_suite_name()) + "-" + t->name() : "none") + suffix;
  for (char &c : name)
    if (c == '/') c = '_';
  return name;
}
std::string writeScratchFile(const std::string &name, const std::string &text) {
  std::string path = testScratchPath(name);
  writeFileBytes(path, text);
  return path;
}
std::string withScratchPath(const std::string &text, const std::string &name) {
  std::string out = text, path = testScratchPath(name);
  for (size_t at = out.find(name); !name.empty() && at != std::string::npos; at = out.find(name, at + path.size()))
    out.replace(at, name.size(), path);
  return out;
}

static std::map<std::string, std::string> pathArgs;   // --name=VALUE of the command line

std::string testPathArg(const char *name) {
  auto at = pathArgs.find(name);
  if (at == pathArgs.end())
    throw std::runtime_error(std::string("no --") + name + "= on the test program's command line (ctest gives it)");
  return at->second;
}
std::string fixturePath(const std::string &name) { return testPathArg("fixtures") + "/" + name; }
std::string e2ePath(const std::string &name) { return fixturePath("../e2e/" + name); }
std::string examplePath(const std::string &name) { return testPathArg("examples") + "/" + name; }
std::string readFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
std::string replacedOnce(std::string text, const std::string &from, const std::string &to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string readTextFile(const std::string &path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
bool fileExists(const std::string &path) {
  FILE *f = fopen(path.c_str(), "rb");
  if (f) fclose(f);
  return f != nullptr;
}
void writeFileBytes(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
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
  // What GoogleTest leaves: the paths the tests read.
  static const char *const pathNames[] = {"fixtures", "examples", "engine", "fake-engine", "test-converter"};
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i], *eq = strchr(arg, '=');
    bool known = false;
    for (const char *name : pathNames)
      if (eq && strncmp(arg, "--", 2) == 0 && std::string(arg + 2, eq) == name) known = true;
    if (!known) {
      fprintf(stderr, "%s: unknown argument '%s'\n", argv[0], arg);
      return 2;
    }
    pathArgs[std::string(arg + 2, eq)] = eq + 1;
  }
  errExitHook = testExitHook;
  // The core's hooks (and the editor's item rows) as the program under test installs them
  // at its start.
#if defined(NV_ENGINE_CORE_HOOKS)
  engine_core_hooks_install();
#elif defined(NV_EDITOR_CORE_HOOKS)
  editor_core_hooks_install();
  InstallItemRows();
#endif
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetErrorCount);
  int status = RUN_ALL_TESTS();
  if (!scratchDir.empty()) {
    std::error_code ignored;   // a file another process still holds open stays behind
    std::filesystem::remove_all(scratchDir, ignored);
  }
  return status;
}
