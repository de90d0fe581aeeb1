// test-mf-species: whole runs in this process with the trace species of a room and a plenum
// (mf-recirc) solved apart and solved as one system, by the trapezoid and by CVODE. Species no reaction joins are solved
// one by one, each with a factor of its own when their matrices differ (a filter for one of
// them) and with one factor between them when the matrices are the same; a reaction keeps
// the whole system. The SIM files of both ways match byte for byte, the run's counters
// (stored in the SIM file) included.
#include <gtest/gtest.h>

#include <string>

#include "mf-species.h"
#include "module-state.h"
#include "run-in-process.h"
#include "solver-stats.h"
#include "test-support.h"

namespace {

struct SpeciesRun {
  std::string sim;
  SolverStats stats;
};

/* Runs the project text in this process; split: mfSplitSpecies. */
SpeciesRun runSpecies(const std::string &name, const std::string &text, int split) {
  std::string dir = testCaseFileName("species-", "") + "/";
  makeScratchFolder(dir);
  writeScratchFile(dir + name + ".prj", text);
  mfSplitSpecies = split;
  std::string sim = run_in_process(dir, name);
  mfSplitSpecies = 1;
  SpeciesRun r{sim, solverStats};
  run_modules_reset();
  return r;
}

/* mf-recirc (36 steps of 10 minutes): A filtered on the way to the plenum, B not; the room
 * starts at 1e-4 of A and 3e-4 of B. */
std::string recirc() {
  std::string p = readFileBytes(e2ePath("mf-recirc.prj"));
  p = replacedOnce(p, "   1  1.0e-4 1.0e-4\n", "   1  1.0e-4 3.0e-4\n");
  return p;
}
/* The same without the filter: both species' matrices are the same. */
std::string recircUnfiltered() {
  return replacedOnce(recirc(), "   1    0   1   2   2   1   0", "   1    0   1   2   2   0   0");
}
/* The same with the reaction A -> B (5e-4 1/s) in the room. */
std::string recircReaction() {
  std::string p = replacedOnce(recirc(), "0 ! kinetic reactions:\n-999\n",
                              "1 ! kinetic reactions:\n1 2 AtoB\nA to B\n B A 5e-4\n A A -5e-4\n-999\n");
  return replacedOnce(p, "   1 0x03   0   0   0   1   0.000    50", "   1 0x03   0   0   1   1   0.000    50");
}

/* A project run by CVODE with the skyline method, which prepares the system at its own
 * set-ups and solves it several times on each. */
std::string byCvode(std::string p) {
  p = replacedOnce(p, "     0        0       0     1.00e-01    0     0", "     2        0       0     1.00e-01    0     0");
  return replacedOnce(p, "          1   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)",
                      "          0   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)");
}
std::string recircCvode() { return byCvode(recirc()); }
std::string recircUnfilteredCvode() { return byCvode(recircUnfiltered()); }
std::string recircReactionCvode() { return byCvode(recircReaction()); }

struct SplitCase {
  const char *name;
  std::string (*project)();
  int apart;         // 1: the species are solved apart
  int factorised;    // apart: the group factorisations of the run (-1: CVODE, see below)
  bool shared;       // apart: the second species uses the first one's factor
};

class SpeciesApart : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SpeciesApart, SolvedApartOnlyWithoutCouplingWithTheSameResults) {
  const SplitCase &c = GetParam();
  SpeciesRun apart = runSpecies(c.name, c.project(), 1);
  SpeciesRun whole = runSpecies(c.name, c.project(), 0);
  ASSERT_FALSE(apart.sim.empty());
  EXPECT_TRUE(apart.sim == whole.sim) << "SIM files differ";
  EXPECT_EQ(whole.stats.partSolves, 0);
  EXPECT_EQ(apart.stats.lufSkyN, whole.stats.lufSkyN);
  EXPECT_EQ(apart.stats.lusSkyN, whole.stats.lusSkyN);
  EXPECT_EQ(apart.stats.factorsKept, whole.stats.factorsKept);
  EXPECT_GT(whole.stats.lusSkyN, 1);
  if (!c.apart) {
    EXPECT_EQ(apart.stats.partSolves, 0);
    return;
  }
  // Two groups solved at every solve of the system, the steady fill's included.
  EXPECT_EQ(apart.stats.partSolves, 2 * apart.stats.lusSkyN);
  if (c.factorised < 0) {
    // CVODE: a set-up factorises each group where the whole system was factorised (the
    // second on the first one's factor when they are the same), and the solves between
    // set-ups use those factors.
    int whole_factorised = whole.stats.lufSkyN - whole.stats.factorsKept;
    EXPECT_GT(whole_factorised, 1);
    EXPECT_LT(apart.stats.lufSkyN, apart.stats.lusSkyN);
    EXPECT_EQ(apart.stats.partFactors, c.shared ? whole_factorised : 2 * whole_factorised);
    EXPECT_EQ(apart.stats.factorsShared, c.shared ? apart.stats.lufSkyN : 0);
    return;
  }
  EXPECT_EQ(apart.stats.partFactors, c.factorised);
  if (c.shared)
    EXPECT_EQ(apart.stats.factorsShared, apart.stats.lusSkyN);
  else
    EXPECT_EQ(apart.stats.factorsShared, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SpeciesApart,
    ::testing::Values(SplitCase{"filtered", recirc, 1, 2, false}, SplitCase{"same", recircUnfiltered, 1, 1, true},
                      SplitCase{"reaction", recircReaction, 0, 0, false},
                      SplitCase{"cvodeFiltered", recircCvode, 1, -1, false},
                      SplitCase{"cvodeSame", recircUnfilteredCvode, 1, -1, true},
                      SplitCase{"cvodeReaction", recircReactionCvode, 0, 0, false}),
    [](const ::testing::TestParamInfo<SplitCase> &i) { return std::string(i.param.name); });

}  // namespace
