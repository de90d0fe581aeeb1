// test-run-guards: the platform layers that keep one run's result set its own: the run lock
// (taken once, refused while held, its file gone when let go), file identity across
// spellings of a path, and the one-step replacement of a finished file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "prj-file-util.h"
#include "run-lock.h"
#include "test-support.h"

namespace {

TEST(RunLock, HeldOnceRefusedWhileHeldGoneWhenLetGo) {
  std::string dir = makeScratchFolder("lock");
  std::string path = dir + "/p.lock";
  ASSERT_EQ(run_lock_acquire(path.c_str()), RUN_LOCK_HELD);
  EXPECT_EQ(run_lock_held(), 1);
  // By its attributes: on Windows the held file cannot be opened, not even to look.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(run_lock_acquire(path.c_str()), RUN_LOCK_BUSY) << "a second hold of the same project";
  run_lock_release();
  EXPECT_EQ(run_lock_held(), 0);
  EXPECT_FALSE(std::filesystem::exists(path)) << "no lock file left beside the project";
  run_lock_release();   // nothing held: nothing happens
  ASSERT_EQ(run_lock_acquire(path.c_str()), RUN_LOCK_HELD) << "free again for the next run";
  run_lock_release();
  EXPECT_EQ(run_lock_acquire((dir + "/no-such-folder/p.lock").c_str()), RUN_LOCK_FAILED);
  EXPECT_EQ(run_lock_held(), 0);
}

TEST(FileOps, SameFileByIdentityNotBySpelling) {
  std::string dir = makeScratchFolder("same");
  writeFileBytes(dir + "/a.prj", "project");
  writeFileBytes(dir + "/b.prj", "project");
  struct Case {
    std::string a, b;
    int same;
  } cases[] = {
      {dir + "/a.prj", dir + "/a.prj", 1},
      {dir + "/a.prj", dir + "/./a.prj", 1},
      {dir + "/a.prj", dir + "/../same/a.prj", 1},
      {dir + "/a.prj", dir + "/b.prj", 0},   // same contents, another file
      {dir + "/a.prj", dir + "/missing.prj", 0},
      {dir + "/missing.prj", dir + "/missing.prj", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(sameFile(c.a.c_str(), c.b.c_str()), c.same) << c.a << " / " << c.b;
  EXPECT_EQ(sameFile(nullptr, (dir + "/a.prj").c_str()), 0);
}

TEST(FileOps, ReplaceTakesTheOldFilesPlace) {
  std::string dir = makeScratchFolder("replace");
  writeFileBytes(dir + "/p.rst", "old");
  writeFileBytes(dir + "/p.rst.tmp", "new");
  ASSERT_EQ(fileReplace((dir + "/p.rst.tmp").c_str(), (dir + "/p.rst").c_str()), 0);
  EXPECT_EQ(readFileBytes(dir + "/p.rst"), "new");
  EXPECT_FALSE(fileExists(dir + "/p.rst.tmp"));
  EXPECT_NE(fileReplace((dir + "/gone.tmp").c_str(), (dir + "/p.rst").c_str()), 0);
  EXPECT_EQ(readFileBytes(dir + "/p.rst"), "new") << "a failed replacement leaves the old file";
}

}  // namespace
