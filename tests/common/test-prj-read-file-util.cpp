// test-prj-read-file-util: the pre-read scan of a project file and the backup copy that
// refuses to copy a file onto itself and never leaves a cut target.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "error-trap.h"
#include "output-batch.h"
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

/* The last step's own check: a FIFO or a folder made at the target while the work file was
 * written is neither replaced nor waited on, alone or in a batch (where the pair is then not
 * added); the work file is left for the caller to drop. A file or a link there is replaced. */
TEST(OutputFile, RenameRechecksItsTarget) {
  fs::path dir = testScratchPath("output-recheck");
  struct Case {
    const char *at;   // what was made at the target: "fifo", "folder", "file"
    bool batch;
    int renamed;
  } cases[] = {{"fifo", false, 1}, {"folder", false, 1}, {"fifo", true, 1}, {"file", false, 0}, {"file", true, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.at) + (c.batch ? " in a batch" : ""));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "r.sim").string(), temp = path + ".tmp";
    FILE *f = openNewWorkFile(temp.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("new", f);
    ASSERT_EQ(fclose(f), 0);
    if (strcmp(c.at, "fifo") == 0) ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    if (strcmp(c.at, "folder") == 0) ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    if (strcmp(c.at, "file") == 0) writeFileBytes(path, "earlier");
    OutputBatch batch;
    errno = 0;
    EXPECT_EQ(c.batch ? batch.add(temp.c_str(), path.c_str()) : outputRename(temp.c_str(), path.c_str()), c.renamed);
    if (c.renamed) EXPECT_EQ(errno, EEXIST);
    if (c.batch) EXPECT_EQ(batch.pending(), c.renamed ? 0 : 1) << "nothing refused was added";
    if (c.batch) EXPECT_EQ(batch.commit(), 0);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    if (c.renamed) {
      EXPECT_FALSE(S_ISREG(st.st_mode)) << "left as it was";
      EXPECT_EQ(readFileBytes(temp), "new");
    } else {
      EXPECT_EQ(readFileBytes(path), "new");
      EXPECT_FALSE(fs::exists(temp));
    }
  }
  fs::remove_all(dir);
}

/* What lies at an output's path (and at its work file's, "<path>.tmp") before an output is
 * written there: a regular file or a link (to a file, to nothing) is replaced by the new file,
 * never written through; a FIFO, a socket or a link to a FIFO is refused with the ERROR naming
 * the path and kept, without waiting on it; a FIFO at the work file's name is someone else's
 * (refused, kept). Every case made in the test's own folder. */
TEST(OutputFile, ReplacesFilesAndLinksRefusesEverythingElse) {
  fs::path dir = testScratchPath("output-kinds");
  struct Case {
    const char *name, *atPath, *atWork;   // "none", "file", "link", "dangling", "fifo", "socket", "fifo-link"
    int begin;                            // outputBegin's result
  } cases[] = {
      {"new", "none", "none", 0},          {"over-file", "file", "none", 0},
      {"over-link", "link", "none", 0},    {"over-dangling", "dangling", "none", 0},
      {"stale-work", "none", "file", 0},   {"linked-work", "none", "link", 0},
      {"fifo", "fifo", "none", 1},         {"socket", "socket", "none", 1},
      {"fifo-link", "fifo-link", "none", 1}, {"fifo-work", "none", "fifo", 2},
  };
  auto make = [&](const std::string &path, const std::string &kind) {
    if (kind == "file") writeFileBytes(path, "an older file\n");
    if (kind == "link") {
      ASSERT_EQ(symlink((dir / "target").c_str(), path.c_str()), 0);
    }
    if (kind == "dangling") {
      ASSERT_EQ(symlink((dir / "nothing").c_str(), path.c_str()), 0);
    }
    if (kind == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    if (kind == "fifo-link") {
      ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
      ASSERT_EQ(symlink((dir / "pipe").c_str(), path.c_str()), 0);
    }
    if (kind == "socket") {
      ASSERT_TRUE(makeSocketNode(path));
    }
  };
  auto kindOf = [](const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) != 0 ? 0 : (int)(st.st_mode & S_IFMT);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeFileBytes((dir / "target").string(), "the file a link names\n");
    const std::string path = (dir / "out.txt").string(), work = path + ".tmp";
    make(path, c.atPath);
    make(work, c.atWork);
    const int pathKind = kindOf(path), workKind = kindOf(work);
    ReportCapture capture;
    OutputFile o;
    ASSERT_EQ(outputBegin(&o, path.c_str(), "w"), c.begin) << capture.all;
    const int why = errno;
    if (c.begin == 0) {
      fputs("written\n", o.f);
      ASSERT_EQ(outputEnd(&o), 0);
      EXPECT_EQ(kindOf(path), (int)S_IFREG);
      EXPECT_EQ(readFileBytes(path), "written\n");
      EXPECT_EQ(kindOf(work), 0) << "the work file is left";
    } else {
      EXPECT_EQ(o.f, nullptr);
      EXPECT_EQ(kindOf(path), pathKind);
      EXPECT_EQ(kindOf(work), workKind);
      if (c.begin == 1) {
        EXPECT_TRUE(capture.contains("Not a regular file, not written: " + path)) << capture.all;
      } else {
        EXPECT_EQ(why, EEXIST);
      }
    }
    EXPECT_EQ(readFileBytes((dir / "target").string()), "the file a link names\n");
    EXPECT_FALSE(fs::exists(dir / "nothing"));
  }
  // A write given up or failing leaves the file before as it was, and no work file.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "out.txt").string();
  writeFileBytes(path, "an older file\n");
  OutputFile o;
  ASSERT_EQ(outputBegin(&o, path.c_str(), "w"), 0);
  fputs("half", o.f);
  outputDrop(&o);
  EXPECT_EQ(readFileBytes(path), "an older file\n");
  ASSERT_EQ(outputBegin(&o, path.c_str(), "w"), 0);
  fputs("half", o.f);
  fclose(o.f);
  o.f = fopen(path.c_str(), "r");   // a stream whose writes fail
  fputs("more", o.f);
  EXPECT_EQ(outputEnd(&o), 1);
  EXPECT_EQ(readFileBytes(path), "an older file\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  fs::remove_all(dir);
}

}  // namespace

/* An output beside files the user names never takes one of theirs: with a file of the user's
 * at "out.txt.tmp" and a FIFO at "out.txt.1.tmp", the work file is "out.txt.2.tmp"; both
 * stay as they were (the FIFO never opened), whether the output is finished or dropped. */
TEST(OutputFile, BesideTakesANameNoFileHolds) {
  fs::path dir = testScratchPath("output-beside");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "out.txt").string();
  writeFileBytes(path, "an older file\n");
  writeFileBytes(path + ".tmp", "the user's own file\n");
  ASSERT_EQ(mkfifo((path + ".1.tmp").c_str(), 0600), 0);
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "finished" : "dropped");
    OutputFile o;
    ASSERT_EQ(outputBeginBeside(&o, path.c_str(), "w"), 0);
    EXPECT_EQ(o.temp, path + ".2.tmp");
    fputs("written\n", o.f);
    if (finish) ASSERT_EQ(outputEnd(&o), 0);
    else outputDrop(&o);
    EXPECT_EQ(readFileBytes(path), finish ? "written\n" : "an older file\n");
    EXPECT_EQ(readFileBytes(path + ".tmp"), "the user's own file\n");
    struct stat st;
    ASSERT_EQ(lstat((path + ".1.tmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(fs::exists(path + ".2.tmp"));
  }
  fs::remove_all(dir);
}

#endif


/* Why a rename failed, as the user is told: a read-only folder (a read-only file system, or
 * a permission refusal in a folder that takes no new file) before a program holding the
 * file (Windows gives "access denied" for both), else the system's reason. */
TEST(RenameRefusal, AReadOnlyFolderIsToldApartFromAHeldFile) {
  const struct {
    int err, held, folderTakesFiles;
    RenameRefusal want;
  } cases[] = {
      {EROFS, 0, 1, RENAME_REFUSED_READ_ONLY_FOLDER},  {EROFS, 1, 1, RENAME_REFUSED_READ_ONLY_FOLDER},
      {EACCES, 0, 0, RENAME_REFUSED_READ_ONLY_FOLDER}, {EPERM, 0, 0, RENAME_REFUSED_READ_ONLY_FOLDER},
      {EACCES, 1, 0, RENAME_REFUSED_READ_ONLY_FOLDER}, {EACCES, 1, 1, RENAME_REFUSED_HELD},
      {EPERM, 1, 1, RENAME_REFUSED_HELD},              {EACCES, 0, 1, RENAME_REFUSED_OTHER},
      {EPERM, 0, 1, RENAME_REFUSED_OTHER},             {ENOSPC, 1, 0, RENAME_REFUSED_OTHER},
      {ENOENT, 0, 0, RENAME_REFUSED_OTHER},            {EIO, 1, 0, RENAME_REFUSED_OTHER},
  };
  for (const auto &c : cases)
    EXPECT_EQ(renameRefusalRule(c.err, c.held, c.folderTakesFiles), c.want)
        << strerror(c.err) << " held " << c.held << " folder takes files " << c.folderTakesFiles;
}

/* The folder is asked by making a file in it, under a name no file holds, and removing it:
 * nothing is left and nothing of the folder's is touched. A folder that is not there, or is
 * read-only, takes none. */
TEST(RenameRefusal, TheFolderIsAskedWithAFileThatGoesAgain) {
  const std::string dir = makeScratchFolder("probe") + "/";
  for (int n = 0; n < 3; n++) writeFileBytes(dir + "norvel-write-test-" + std::to_string(n) + ".tmp", "theirs");
  EXPECT_EQ(folderTakesNewFiles(dir), 1);
  int left = 0;
  for (const auto &e : fs::directory_iterator(dir)) left += readFileBytes(e.path().string()) == "theirs";
  EXPECT_EQ(left, 3);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
  EXPECT_EQ(folderTakesNewFiles(dir + "not-there/"), 0);
  // A permission refusal in a folder that takes files is no read-only folder; errno kept.
  errno = ENOSPC;
  EXPECT_EQ(renameRefusalOf((dir + "x.sim").c_str(), EACCES), RENAME_REFUSED_OTHER);
  EXPECT_EQ(errno, ENOSPC);
#if !defined(_WIN32)
  writeFileBytes(dir + "x.sim", "x");
  ReadOnlyFolder folder(dir.substr(0, dir.size() - 1));
  if (!folder.made) GTEST_SKIP() << "no way to make a folder read-only here";
  EXPECT_EQ(folderTakesNewFiles(dir), 0);
  const int failed = rename((dir + "x.sim").c_str(), (dir + "y.sim").c_str()) != 0 ? errno : 0;
  EXPECT_NE(failed, 0);
  EXPECT_EQ(renameRefusalOf((dir + "x.sim").c_str(), failed), RENAME_REFUSED_READ_ONLY_FOLDER) << strerror(failed);
#endif
}
