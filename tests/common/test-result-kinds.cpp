// The one table of a run's files under the project's name: each program's list is the rows
// of its mask, in the table's order.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "result-kinds.h"
#include "test-support.h"

namespace {

std::vector<std::string> rowsIn(int list) {
  std::vector<std::string> out;
  for (int i = 0; i < ResultFileKindCount; i++)
    if (ResultFileKinds[i].lists & list) out.push_back(ResultFileKinds[i].extension);
  return out;
}

TEST(ResultKinds, EachListIsItsRows) {
  // What the engine removes as an earlier run's never takes the run log or a restart file.
  EXPECT_EQ(rowsIn(RESULT_IN_STALE),
            (std::vector<std::string>{".sim", ".sim.tmp", ".ach", ".age", ".cbw", ".ebw", ".cex", ".srf", ".csm",
                                      ".rzf", ".rzm", ".rz1", ".rxr", ".sqlite3", ".val", ".bal", ".log"}));
  EXPECT_EQ(rowsIn(RESULT_IN_CLASH),
            (std::vector<std::string>{".sim", ".sim.tmp", ".xlog", ".rst", ".rst.tmp", ".ach", ".age", ".cbw", ".ebw",
                                      ".cex", ".srf", ".csm", ".rzf", ".rzm", ".rz1", ".rxr", ".sqlite3",
                                      ".sqlite3-journal", ".val", ".bal", ".log", ".cpr"}));
  // The editor sets the log, the restart file and an earlier version's species record aside
  // with the SIM file, which comes first; no work file.
  EXPECT_EQ(rowsIn(RESULT_IN_ASIDE),
            (std::vector<std::string>{".sim", ".xlog", ".rst", ".ach", ".age", ".cbw", ".ebw", ".cex", ".srf", ".csm",
                                      ".rzf", ".rzm", ".rz1", ".rxr", ".sqlite3", ".val", ".bal", ".log",
                                      ".sim-species"}));
}

TEST(ResultKinds, ExtensionsAreOnceAndKindsFitThem) {
  std::set<std::string> seen;
  for (int i = 0; i < ResultFileKindCount; i++) {
    const ResultFileKind &k = ResultFileKinds[i];
    EXPECT_TRUE(seen.insert(k.extension).second) << k.extension;
    EXPECT_EQ(k.extension[0], '.') << k.name;
    EXPECT_TRUE(k.name && k.name[0]);
    const std::string ext = k.extension;
    const bool work = ext.size() > 4 && (ext.compare(ext.size() - 4, 4, ".tmp") == 0 || ext.find("-journal") != std::string::npos);
    EXPECT_EQ(work, k.kind == RESULT_FILE_WORK) << k.extension;
    // A work file is never set aside: it is no result.
    if (k.kind == RESULT_FILE_WORK) EXPECT_FALSE(k.lists & RESULT_IN_ASIDE) << k.extension;
  }
}

/* What stands at one name beside the project, and whether a run is refused for it. */
TEST(ResultKinds, AReadOnlyResultIsTheOneRefused) {
  namespace fs = std::filesystem;
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  struct Case {
    const char *what, *name;
    int marked;        // written and then marked read-only
    bool refused;
  } cases[] = {
      {"nothing beside the project", nullptr, 0, false},
      {"a writable SIM", "p.sim", 0, false},
      {"a read-only SIM", "p.sim", 1, true},
      {"a read-only restart file", "p.rst", 1, true},
      {"a read-only result of a kind a run may not write", "p.val", 1, true},
      {"a read-only coupling restart", "p.cpr", 1, true},
      // Not a result: the log is the run's report, the work files its own leftovers, the
      // species record only the editor's.
      {"a read-only run log", "p.xlog", 1, false},
      {"a read-only work file", "p.sim.tmp", 1, false},
      {"a read-only species record", "p.sim-species", 1, false},
      {"another project's read-only SIM", "q.sim", 1, false},
  };
  for (const Case &c : cases) {
    const fs::path dir = testScratchPath(std::string("read-only-") + std::to_string(&c - cases));
    fs::create_directories(dir);
    const std::string base = (dir / "p").string();
    std::string path;
    if (c.name) {
      path = (dir / c.name).string();
      writeFileBytes(path, "an earlier run's\n");
      if (c.marked) fs::permissions(path, write, fs::perm_options::remove);
      EXPECT_EQ(fileMarkedReadOnly(path.c_str()), c.marked) << c.what;
    }
    EXPECT_EQ(readOnlyResultAt(base), c.refused ? path : std::string()) << c.what;
    if (c.name) fs::permissions(path, write, fs::perm_options::add);
  }
  // Neither a folder nor a missing name nor nothing is a read-only file.
  EXPECT_EQ(fileMarkedReadOnly(testScratchDir().c_str()), 0);
  EXPECT_EQ(fileMarkedReadOnly(testScratchPath("none-here").c_str()), 0);
  EXPECT_EQ(fileMarkedReadOnly(nullptr), 0);
  EXPECT_EQ(fileMarkedReadOnly(""), 0);
}

}  // namespace
