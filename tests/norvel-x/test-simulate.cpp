// test-simulate: the run driver's checks before a run starts (an unreadable project, time
// steps the clock cannot keep, nothing to simulate), its clock start and run mode, and the
// end-of-run statistics.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cfd-couple.h"
#include "shell-env.h"
#include "error-trap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-mode.h"
#include "simulate.h"
#include "test-support.h"
#include "cfd-state.h"

namespace {

void touch(const char *path) {
  FILE *f = fopen(path, "w");
  if (f) fclose(f);
}

RunControl fakeRc;
int fakeReader(const char *, RunControl **rc) {
  *rc = &fakeRc;
  return 0;
}

struct DriverFixture : ::testing::Test {
  int (*savedReader)(const char *, RunControl **) = simProjectReader;
  void SetUp() override {
    memset(&fakeRc, 0, sizeof fakeRc);
    fakeRc.t_step = 600;
    fakeRc.t_list = 3600;
    fakeRc.afmaxi = 5;
    memset(&simCounts, 0, sizeof simCounts);
    nx_reset_options();
    // A project of each case's own, in the scratch folder.
    name = testScratchPath(testCaseFileName("driver-", ""));
    ASSERT_EQ(nx_set_project(name.c_str()), 0);
  }
  std::string name;
  std::string file(const char *ext) const { return name + ext; }
  void TearDown() override {
    free_sim();  // a run that ended early leaves its pools
    simProjectReader = savedReader;
    simRc = nullptr;
    nx_reset_options();
  }
  int runStatus() {
    try {
      run_sim();
    } catch (const NvFatalExit &e) {
      return e.status;
    }
    return 0;
  }
};

TEST_F(DriverFixture, UnreadableProjectFailsAndLeavesAnEarlierRunsResults) {
  // No reader can make sense of a project that is not there: the run fails (the editor
  // then shows no results) and an earlier run's complete SIM and summaries stay as they were.
  touch(file(".sim").c_str());
  touch(file(".ach").c_str());
  ReportCapture capture;
  simProjectReader = [](const char *path, RunControl **rc) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not open file ", path, "");
    return 1;
  };
  EXPECT_EQ(runStatus(), 2);
  EXPECT_TRUE(capture.contains("Could not open file " + file(".prj")));
  EXPECT_TRUE(fileExists(file(".sim").c_str()));
  EXPECT_TRUE(fileExists(file(".ach").c_str()));
}

TEST_F(DriverFixture, MissingProjectFileIsAFailure) {
  ReportCapture capture;
  simProjectReader = savedReader;  // the real reader
  remove(file(".prj").c_str());
  touch(file(".sim").c_str());
  EXPECT_EQ(runStatus(), 2);
  EXPECT_TRUE(capture.contains("Project file could not be read: " + file(".prj"))) << capture.all;
  EXPECT_TRUE(fileExists(file(".sim").c_str()));   // an earlier run's, as it was
}

TEST_F(DriverFixture, BadTimeStepsStopATransientRunBeforeItStarts) {
  ReportCapture capture;
  simProjectReader = fakeReader;
  fakeRc.sim_af = 1;   // transient airflow: the loop steps by t_step
  fakeRc.t_step = 7;   // 86400 / 7 is not whole
  EXPECT_EQ(runStatus(), 2);
  EXPECT_TRUE(capture.contains("t_step = 7 s"));
  EXPECT_FALSE(capture.contains("Number of"));
}

TEST_F(DriverFixture, SteadyRunIgnoresItsTransientStepSettings) {
  // A steady run (no transient airflow, no transient contaminants) neither steps nor lists:
  // a 5-minute step listed every 7 minutes is no reason to refuse it. The run goes on past
  // the check into the network preparation (which stops the empty fake project).
  ReportCapture capture;
  simProjectReader = fakeReader;
  fakeRc.t_step = 300;
  fakeRc.t_list = 420;
  runStatus();
  EXPECT_FALSE(capture.contains("t_list = 420 s")) << capture.all;
  EXPECT_FALSE(capture.contains("Listing time step")) << capture.all;
}

TEST(DriverChecks, TimeStepsMustFitTheDay) {
  struct Case {
    int t_step, t_list;
    bool ok;
  } cases[] = {
      {600, 3600, true},  {1, 1, true},       {86400, 86400, true}, {3600, 7200, true},
      {0, 3600, false},   {-600, 3600, false}, {7, 7, false},        {700, 1400, false},  // 86400 / 700 = 123.4
      {600, 900, false},  {600, 0, false},     {600, -600, false},
  };
  for (auto &c : cases) {
    ReportCapture capture;
    bool fatal = false;
    try {
      sim_check_steps(c.t_step, c.t_list);
    } catch (const NvFatalExit &e) {
      fatal = true;
      EXPECT_EQ(e.status, 2);
    }
    EXPECT_EQ(!fatal, c.ok) << c.t_step << " " << c.t_list;
  }
}

TEST(DriverClock, StartOfSteadyCyclicAndTransientRuns) {
  struct Case {
    int sim_af, sim_mf, species;
    int day, stepEnd, start, endDay, endTime, steady, mfAfter;
  } cases[] = {
      // date_st 100 at 12:00; date_0 10 at 06:00 to date_1 20 at 18:00
      {0, 0, 1, 100, 43200, 43200, 100, 43200, 1, 0},
      {0, 1, 1, 100, 43200, 43200, 100, 43200, 1, 1},
      {3, 2, 1, 100, 43200, 43200, 100, 43200, 1, 1},  // the building airflow test: its one trace, steady
      {4, 2, 1, 100, 43200, 43200, 100, 43200, 1, 0},  // the other test modes carry no contaminants
      {0, 3, 1, 100, 0, 0, 100, 86400, 0, 3},           // cyclic: one whole day
      {1, 0, 1, 10, 21600, 21600, 20, 64800, 0, 0},
      {0, 2, 1, 10, 21600, 21600, 20, 64800, 0, 2},
      // Without species no contaminants are simulated, but the run still steps its days.
      {0, 2, 0, 10, 21600, 21600, 20, 64800, 0, 0},
  };
  const int savedNctm = nctm;
  for (auto &c : cases) {
    nctm = c.species;
    RunControl rc;
    memset(&rc, 0, sizeof rc);
    rc.sim_af = (int16_t)c.sim_af;
    rc.sim_mf = (int16_t)c.sim_mf;
    rc.date_st = 100;
    rc.time_st = 43200;
    rc.date_0 = 10;
    rc.time_0 = 21600;
    rc.date_1 = 20;
    rc.time_1 = 64800;
    rc.t_step = 300;
    rc.t_list = 3600;
    rc.t_scrn = 900;
    SimClock clock;
    memset(&clock, 0, sizeof clock);
    RunPlan plan = RunPlan();
    sim_plan_run(&rc, &plan, &clock);
    SCOPED_TRACE(std::to_string(c.sim_af) + "/" + std::to_string(c.sim_mf) + "/" + std::to_string(c.species));
    EXPECT_EQ(clock._dayofy, c.day);
    EXPECT_EQ(clock._stepEndTime, c.stepEnd);
    EXPECT_EQ(clock.stepStart, c.start);
    EXPECT_EQ(clock.endDay, c.endDay);
    EXPECT_EQ(clock.endTime, c.endTime);
    EXPECT_EQ(plan.steady, c.steady);
    EXPECT_EQ(mode_number(runMode.mf), c.mfAfter);
    // Preparation reads the numbers as asked (the test modes' sim_mf 0) and then settles them.
    EXPECT_EQ(rc.sim_mf, c.sim_af >= 2 ? 0 : c.sim_mf);
    EXPECT_EQ(plan.step, 300);
    EXPECT_EQ(plan.startDay, c.steady ? 100 : 10);
  }
  nctm = savedNctm;
  runMode = RunMode();
}

TEST(DriverClock, AnEndAtMidnightIsTheLastDaysEnd) {
  // The inputs are opened for the run's days from this clock: an end at 00:00 of the next
  // day must not ask them for that day.
  struct Case {
    int date0, date1, time1, endDay, endTime;
  } cases[] = {{10, 12, 0, 11, 86400}, {365, 1, 0, 365, 86400}, {10, 12, 3600, 12, 3600}, {10, 10, 0, 10, 0}};
  for (auto &c : cases) {
    RunControl rc;
    memset(&rc, 0, sizeof rc);
    rc.sim_af = 1;
    rc.date_0 = c.date0;
    rc.date_1 = c.date1;
    rc.time_1 = c.time1;
    rc.t_step = 300;
    SimClock clock;
    memset(&clock, 0, sizeof clock);
    RunPlan plan = RunPlan();
    sim_plan_run(&rc, &plan, &clock);
    SCOPED_TRACE(std::to_string(c.date0) + " to " + std::to_string(c.date1));
    EXPECT_EQ(clock.endDay, c.endDay);
    EXPECT_EQ(clock.endTime, c.endTime);
  }
}

TEST(DriverRunMode, NamesTheChosenMode) {
  RunControl rc;
  memset(&rc, 0, sizeof rc);
  rc.sim_af = 2;
  EXPECT_STREQ(sim_run_mode_text(&rc, 1), "duct balancing");
  rc.sim_af = 4;
  EXPECT_STREQ(sim_run_mode_text(&rc, 1), "pressurization test");
  rc.sim_af = 0;
  EXPECT_STREQ(sim_run_mode_text(&rc, 1), "steady initialisation, steady run");
  rc.sim_af = 1;
  rc.sim_mf = 3;
  EXPECT_STREQ(sim_run_mode_text(&rc, 0), "steady initialisation, then cyclic run");
  rc.restart = 1;
  rc.mf_solver = 2;
  EXPECT_STREQ(sim_run_mode_text(&rc, 0), "restart or steady initialisation, then CVODE transient run");
}

TEST(DriverStatistics, HistogramStopsAtTheLastFilledBin) {
  std::string path = testScratchPath("driver-stats.xlog");
  xlog = fopen(path.c_str(), "w");
  ASSERT_NE(xlog, nullptr);
  memset(&runStats, 0, sizeof runStats);
  runStats.timeSteps = 12;
  runStats.ductLaminar = 2;
  facBins = alc_v<int32_t>(0, 6, "facBins");
  facBins[1] = 3;
  facBins[3] = 1;
  rangeDWC();
  facBins = free_v(facBins, "facBins");
  fclose(xlog);
  xlog = nullptr;
  std::string log = readTextFile(path);
  EXPECT_NE(log.find("\n      12 time steps\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("calls to SolveAf()"), std::string::npos) << "zero counters are left out";
  EXPECT_NE(log.find("\nNR its. :    0    1    2    3\nJfacBins:    0    3    0    1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("rangeDWC: 2 lam, 0 trns, 0 turbulent\n"), std::string::npos);
}

TEST(CfdCoupling, OffWithMethod0AndRefusedWithoutTheModel) {
  RunControl rc{};
  RunControl *saved = simRc;
  simRc = &rc;
  cfd_couple_init();
  EXPECT_EQ(cpl.cpl_active, 0);
  EXPECT_EQ(cfd_couple_af(), 0);
  EXPECT_EQ(cfd_couple_ctm(), 0);
  CfdModelOps model = cfdModel;
  cfdModel.run = nullptr;   // a build without the CFD model
  rc.cfd = 1;
  ReportCapture capture;
  EXPECT_THROW(cfd_couple_init(), NvFatalExit);
  EXPECT_TRUE(capture.contains("CFD coupling is not available in this build"));
  EXPECT_EQ(cpl.cpl_active, 0);
  cfdModel = model;
  simRc = saved;
}

}  // namespace
