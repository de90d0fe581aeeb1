// run-mode: the run control's numbers decoded into named modes, and the driver's refusal of
// numbers out of range.
#include <gtest/gtest.h>

#include <cstring>

#include "prj-types.h"
#include "run-mode.h"
#include "test-support.h"

namespace {

// The three numbers as stored in the run control, then the expected modes and flags. In the table,
// steady holds for an airflow test, or for steady airflow without transient or cyclic
// contaminants; shortStep and cvode each need both their solver and mfTransient.
struct DecodeCase {
  int sim_af, sim_mf, mf_solver;
  AfMode af;
  MfMode mf;
  MfSolver solver;
  bool steady, afTest, mfTransient, shortStep, cvode;
};

// Each number is decoded by itself, so one bad value leaves the others alone: 0/2/7 keeps
// transient contaminants and only the solver becomes Default. Row 4/2/0 shows that steady and
// mfTransient can both be true, since a test mode forces steady without clearing the contaminant
// flag.
const DecodeCase decodeCases[] = {
    // airflow steady: steady unless the contaminants are transient or cyclic
    {0, 0, 0, AfMode::Steady, MfMode::None, MfSolver::Default, true, false, false, false, false},
    {0, 1, 0, AfMode::Steady, MfMode::Steady, MfSolver::Default, true, false, false, false, false},
    {0, 2, 0, AfMode::Steady, MfMode::Transient, MfSolver::Default, false, false, true, false, false},
    {0, 3, 0, AfMode::Steady, MfMode::Cyclic, MfSolver::Default, false, false, true, false, false},
    {0, 2, 1, AfMode::Steady, MfMode::Transient, MfSolver::ShortStep, false, false, true, true, false},
    {0, 3, 2, AfMode::Steady, MfMode::Cyclic, MfSolver::Cvode, false, false, true, false, true},
    // transient airflow is never steady, with or without contaminants
    {1, 0, 0, AfMode::Transient, MfMode::None, MfSolver::Default, false, false, false, false, false},
    {1, 1, 0, AfMode::Transient, MfMode::Steady, MfSolver::Default, false, false, false, false, false},
    {1, 2, 2, AfMode::Transient, MfMode::Transient, MfSolver::Cvode, false, false, true, false, true},
    // a solver without contaminants steps nothing
    {1, 0, 1, AfMode::Transient, MfMode::None, MfSolver::ShortStep, false, false, false, false, false},
    {0, 0, 2, AfMode::Steady, MfMode::None, MfSolver::Cvode, true, false, false, false, false},
    // the tests and balancing are steady whatever the numbers beside them say
    {2, 0, 0, AfMode::DuctBalance, MfMode::None, MfSolver::Default, true, true, false, false, false},
    {3, 1, 0, AfMode::BuildingFlowTest, MfMode::Steady, MfSolver::Default, true, true, false, false, false},
    {4, 2, 0, AfMode::PressurizationTest, MfMode::Transient, MfSolver::Default, true, true, true, false, false},
    // out of range: the first mode of each kind
    {5, 0, 0, AfMode::Steady, MfMode::None, MfSolver::Default, true, false, false, false, false},
    {-1, 4, 3, AfMode::Steady, MfMode::None, MfSolver::Default, true, false, false, false, false},
    {1, -2, -1, AfMode::Transient, MfMode::None, MfSolver::Default, false, false, false, false, false},
    {0, 2, 7, AfMode::Steady, MfMode::Transient, MfSolver::Default, false, false, true, false, false},
};

TEST(RunModeDecode, EveryCombinationOfTheNumbers) {
  for (const DecodeCase &c : decodeCases) {
    // The expectations do not stop the loop, so a failure needs the row's numbers, such as 0/2/1,
    // to tell which case it belongs to.
    SCOPED_TRACE(std::to_string(c.sim_af) + "/" + std::to_string(c.sim_mf) + "/" + std::to_string(c.mf_solver));
    RunControl rc;
    // Clears the whole record, so the result depends on nothing but the three numbers set next.
    memset(&rc, 0, sizeof rc);
    rc.sim_af = (int16_t)c.sim_af;
    rc.sim_mf = (int16_t)c.sim_mf;
    rc.mf_solver = (int16_t)c.mf_solver;
    RunMode m = run_mode_decode(&rc);
    EXPECT_EQ(m.af, c.af);
    EXPECT_EQ(m.mf, c.mf);
    EXPECT_EQ(m.solver, c.solver);
    EXPECT_EQ(m.steady, c.steady);
    EXPECT_EQ(m.afTest, c.afTest);
    EXPECT_EQ(m.mfTransient, c.mfTransient);
    EXPECT_EQ(m.shortStep, c.shortStep);
    EXPECT_EQ(m.cvode, c.cvode);
  }
}

// A null run control is accepted and gives the same modes as a record with all three numbers 0.
TEST(RunModeDecode, NoRunControlIsASteadyRunWithoutContaminants) {
  RunMode m = run_mode_decode(nullptr);
  EXPECT_EQ(m.af, AfMode::Steady);
  EXPECT_EQ(m.mf, MfMode::None);
  EXPECT_TRUE(m.steady);
}

// Valid are 0 to 4 for sim_af, 0 to 3 for sim_mf and 0 to 2 for mf_solver; 4/3/2 is the upper edge
// and passes. The result is a count, not a yes or no: -1/4/0 gives 2 and 9/-1/-1 gives 3. Decoding
// replaces such numbers with a default, so this check is what reports them.
TEST(RunModeCheck, CountsEveryNumberOutOfRange) {
  struct Case {
    int sim_af, sim_mf, mf_solver, bad;
  } cases[] = {{0, 0, 0, 0}, {4, 3, 2, 0}, {5, 0, 0, 1}, {-1, 4, 0, 2}, {1, 2, 3, 1}, {9, -1, -1, 3}};
  for (const Case &c : cases) {
    RunControl rc;
    memset(&rc, 0, sizeof rc);
    rc.sim_af = (int16_t)c.sim_af;
    rc.sim_mf = (int16_t)c.sim_mf;
    rc.mf_solver = (int16_t)c.mf_solver;
    EXPECT_EQ(run_mode_check(&rc, "p.prj"), c.bad) << c.sim_af << "/" << c.sim_mf << "/" << c.mf_solver;
  }
}

}  // namespace
