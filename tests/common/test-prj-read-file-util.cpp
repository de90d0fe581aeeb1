// test-prj-read-file-util: the pre-read scan of a project file and the backup copy that
// refuses to copy a file onto itself and never leaves a cut target.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "error-trap.h"
#include "prj-file-util.h"
#include "string-util.h"
#include "test-prj-read-support.h"
#include "test-support.h"

namespace fs = std::filesystem;

TEST(PrjScanFile, LinesUpToTheStreamBufferPassLongerOnesAreCountedErrors) {
  std::string folder = useTempDataFolder("scan");
  struct Case {
    size_t length;   // characters of the long line, line end excluded
    int result;
  } cases[] = {{4095, 0}, {4096, 1}, {10000, 1}};
  for (const Case &c : cases) {
    std::string path = folder + "scan.prj";
    std::string text = "first\r\n" + std::string(c.length, 'a') + "\r\nlast\r\n";
    writeFileBytes(path, text);
    ReportCapture capture;
    errorReport(-2, __FILE__, __LINE__, "");
    int64_t bytes = -1;
    EXPECT_EQ(prjScanFile(path.c_str(), &bytes), c.result) << c.length;
    EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), c.result) << c.length;
    if (c.result) {
      EXPECT_TRUE(capture.contains("Line longer than 4095 characters: line 2 of "));
    } else {
      EXPECT_EQ(bytes, (int64_t)text.size());
    }
  }
}

TEST(PrjFileCopy, CopiesWholeAndRefusesTheSameFileUnderAnyName) {
  std::string folder = useTempDataFolder("fcopy");
  std::string source = folder + "source.prj";
  std::string target = folder + "target.prj";
  writeFileBytes(source, "NorvelW 3.4.0.0 0\r\nbody\r\n");
  fs::remove(target);
  EXPECT_EQ(fileCopy(source.c_str(), target.c_str(), nullptr), 0);
  EXPECT_EQ(readFileBytes(target), readFileBytes(source));
  EXPECT_FALSE(fs::exists(target + ".new"));

  // Same file: identical text, another spelling of the path, a hard link.
  EXPECT_EQ(sameFile(source.c_str(), (folder + "./source.prj").c_str()), 1);
  EXPECT_EQ(sameFile(source.c_str(), target.c_str()), 0);
  EXPECT_EQ(fileCopy(source.c_str(), source.c_str(), nullptr), 1);
  EXPECT_EQ(fileCopy(source.c_str(), (folder + "./source.prj").c_str(), nullptr), 1);
  std::string link = folder + "link.prj";
  fs::remove(link);
  std::error_code ec;
  fs::create_hard_link(source, link, ec);
  if (!ec) {
    EXPECT_EQ(sameFile(source.c_str(), link.c_str()), 1);
    EXPECT_EQ(fileCopy(link.c_str(), source.c_str(), nullptr), 1);
  }
  EXPECT_EQ(readFileBytes(source), "NorvelW 3.4.0.0 0\r\nbody\r\n");

  // A source that cannot be read leaves the old target as it was.
  writeFileBytes(target, "old backup");
  EXPECT_EQ(fileCopy((folder + "missing.prj").c_str(), target.c_str(), nullptr), 1);
  EXPECT_EQ(readFileBytes(target), "old backup");
}

namespace {

/* A second spelling of the source's path is the source itself: the copy is refused and the
 * file stays whole; a copy to another file goes through the temporary file. */
TEST(PrjFileCopy, PlainCopyKnowsTheSourceUnderAnotherName) {
  namespace fs = std::filesystem;
  fs::path dir = testScratchPath("filecopy-identity");
  fs::create_directories(dir);
  std::string src = (dir / "a.prj").string();
  std::string alias = (dir / "." / "a.prj").string();
  std::string dst = (dir / "b.prj").string();
  writeFileBytes(src, "NorvelW 3.4.0.0 0\r\nbytes\r\n");
  EXPECT_EQ(fileCopy(src.c_str(), alias.c_str(), nullptr), 1);
  EXPECT_EQ(readFileBytes(src), "NorvelW 3.4.0.0 0\r\nbytes\r\n");
  EXPECT_FALSE(fs::exists(src + ".new"));
  writeFileBytes(dst, "old");
  EXPECT_EQ(fileCopy(src.c_str(), dst.c_str(), nullptr), 0);
  EXPECT_EQ(readFileBytes(dst), readFileBytes(src));
  EXPECT_FALSE(fs::exists(dst + ".new"));
  fs::remove_all(dir);
}

}  // namespace

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

/* An output that exists as a FIFO or (as root) a character device node is never written
 * through, renamed over or removed: the copy refuses it with the reason, the node stays of
 * its kind and no work file is left beside it. A regular target, a missing one and the
 * folder-less name are told apart by existsNotRegular. */
TEST(PrjFileCopy, ATargetThatIsNotARegularFileIsRefusedAndKept) {
  fs::path dir = testScratchPath("filecopy-kinds");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string src = (dir / "a.prj").string();
  writeFileBytes(src, "NorvelW 3.4.0.0 0\r\nbytes\r\n");
  struct Case {
    const char *name;
    mode_t kind;
  } cases[] = {{"fifo.prj", S_IFIFO}, {"device.prj", S_IFCHR}, {"folder.prj", S_IFDIR}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = (dir / c.name).string();
    int made = c.kind == S_IFIFO  ? mkfifo(out.c_str(), 0600)
               : c.kind == S_IFDIR ? mkdir(out.c_str(), 0700)
                                   : mknod(out.c_str(), S_IFCHR | 0600, makedev(1, 3));
    if (made != 0) {
      EXPECT_EQ(c.kind, (mode_t)S_IFCHR) << "only the device node needs root";
      continue;
    }
    EXPECT_EQ(existsNotRegular(out.c_str()), 1);
    char reason[128] = "";
    EXPECT_EQ(fileCopyWhy(src.c_str(), out.c_str(), nullptr, reason, (int)sizeof reason), 1);
    EXPECT_STREQ(reason, "it is not a regular file");
    ReportCapture capture;
    EXPECT_EQ(refuseNotRegularOutput(out.c_str()), 1);
    EXPECT_TRUE(capture.contains("Not a regular file, not written: " + out)) << capture.all;
    struct stat st;
    ASSERT_EQ(lstat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
    EXPECT_FALSE(fs::exists(out + ".new"));
  }
  EXPECT_EQ(existsNotRegular(src.c_str()), 0);
  EXPECT_EQ(existsNotRegular((dir / "missing.prj").string().c_str()), 0);
  EXPECT_EQ(refuseNotRegularOutput((dir / "missing.prj").string().c_str()), 0);
  // A copy into a folder that does not exist fails with the system's reason.
  char reason[128] = "";
  EXPECT_EQ(fileCopyWhy(src.c_str(), (dir / "none" / "b.prj").string().c_str(), nullptr, reason, (int)sizeof reason), 1);
  EXPECT_STREQ(reason, strerror(ENOENT));
  fs::remove_all(dir);
}

}  // namespace
#endif
