// The one table of a run's files under the project's name: each program's list is the rows
// of its mask, in the table's order.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "result-kinds.h"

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

}  // namespace
