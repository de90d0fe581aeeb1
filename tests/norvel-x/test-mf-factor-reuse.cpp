// test-mf-factor-reuse: whole runs in this process count the contaminant factorisations. A
// run whose contaminant matrix never changes factorises once; a schedule that changes a
// sink's coefficient at 12:00 adds exactly one; a transient airflow run refactorises when a
// fan switches and its flows change, and only then. Each run's SIM file matches, byte for
// byte, the same run with a new factorisation at every step.
#include <gtest/gtest.h>

#include <string>

#include "module-state.h"
#include "run-in-process.h"
#include "solv-se.h"
#include "solver-stats.h"
#include "test-support.h"

namespace {

struct RunCounts {
  std::string sim;
  int setups;       // skyline set-ups ("calls to luf_sky_n()")
  int factorised;   // of them, the ones that factorised
};

/* Runs the project text in this process in its own scratch folder; keep: sasnKeepFactors. */
RunCounts runProject(const std::string &name, const std::string &text, int keep) {
  std::string dir = testCaseFileName("factor-", "") + "/";
  makeScratchFolder(dir);
  writeScratchFile(dir + name + ".prj", text);
  sasnKeepFactors = keep;
  std::string sim = run_in_process(dir, name);
  sasnKeepFactors = 1;
  RunCounts r{sim, solverStats.lufSkyN, solverStats.lufSkyN - solverStats.factorsKept};
  run_modules_reset();
  return r;
}

struct ReuseCase {
  const char *name;
  std::string (*project)();
  int factorised;   // -1: more than one and fewer than the set-ups
};

/* mf-room: a fan-driven room, steady airflow, three trace species by the skyline. */
std::string steadyRoom() { return readFileBytes(e2ePath("mf-room.prj")); }

/* ctrl-fan-switch: transient airflow, a fan switched by the room's concentration, the trace
 * species by the skyline. */
std::string fanSwitch() { return readFileBytes(e2ePath("ctrl-fan-switch.prj")); }

class FactorReuse : public ::testing::TestWithParam<ReuseCase> {};

TEST_P(FactorReuse, FactorisesOnlyWhenTheMatrixChangesWithTheSameResults) {
  const ReuseCase &c = GetParam();
  RunCounts kept = runProject(c.name, c.project(), 1);
  RunCounts every = runProject(c.name, c.project(), 0);
  ASSERT_FALSE(kept.sim.empty());
  EXPECT_TRUE(kept.sim == every.sim) << "SIM files differ";
  EXPECT_EQ(every.factorised, every.setups);
  EXPECT_EQ(kept.setups, every.setups);
  if (c.factorised > 0) {
    EXPECT_EQ(kept.factorised, c.factorised);
  } else {
    EXPECT_GT(kept.factorised, 1);
    EXPECT_LT(kept.factorised, kept.setups);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, FactorReuse,
                         ::testing::Values(ReuseCase{"steady", steadyRoom, 1}, ReuseCase{"sched", scheduled_sink_project, 2},
                                           ReuseCase{"fans", fanSwitch, -1}),
                         [](const ::testing::TestParamInfo<ReuseCase> &i) { return std::string(i.param.name); });

}  // namespace
