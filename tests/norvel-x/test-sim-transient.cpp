// Tests of the transient loop: steps counted and rolled over at midnight and the year end,
// the end at 00:00, the start-time checks, the order of one step's work as seen from the
// tracer's decay (the theta scheme's factor per step), the density loop, cyclic runs and
// the user's polls, including a stop answered through standard input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "sim-dialog-state.h"
#include "test-param-name.h"
#include "test-support.h"
#include "test-sim-transient-net.h"
#include "output-batch.h"
#include "run-log.h"

namespace {

/* (day, step end time) of every step, as the step output sees them. */
std::vector<std::pair<int, int32_t>> *seenSteps = nullptr;
void recordStep(int32_t t, int) { seenSteps->push_back({simClock._dayofy, t}); }

struct CountCase {
  int d0;
  int32_t t0;
  int d1;
  int32_t t1, dt;
  int steps;
  int lastDay;
  int32_t lastTime;   // the clock's step end after the last step
};

class StepCounting : public ::testing::TestWithParam<CountCase> {};

TEST_P(StepCounting, StepsRunAgreeWithTheCountAndEndOnTheEndTime) {
  const CountCase c = GetParam();
  LoopGuard g;
  g.clock(c.d0, c.t0, c.d1, c.t1, c.dt);
  std::vector<std::pair<int, int32_t>> steps;
  seenSteps = &steps;
  simStepOutputHook = recordStep;
  sim_transient(1);
  seenSteps = nullptr;
  EXPECT_EQ(runStats.timeSteps, c.steps);
  EXPECT_EQ(sim_step_count(c.d0, c.t0, c.d1, c.t1, c.dt), c.steps);
  EXPECT_EQ(simClock._dayofy, c.lastDay);
  EXPECT_EQ(simClock._stepEndTime, c.lastTime);
  // Every step ends dt after the one before; a new day's first step ends at dt.
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), std::make_pair(c.d0, c.t0));   // the start's own record
  int32_t prev = c.t0;
  for (size_t i = 1; i < steps.size(); i++) {
    const auto &s = steps[i];
    if (s.second == 0) {  // the 00:00 record of a new day
      EXPECT_EQ(prev, 86400);
      prev = 0;
      continue;
    }
    EXPECT_EQ(s.second, prev + c.dt);
    prev = s.second;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StepCounting,
    ::testing::Values(CountCase{1, 0, 2, 0, 600, 144, 1, 86400},           // the end at 00:00 is 24:00 of day 1
                      CountCase{1, 0, 1, 86400, 3600, 24, 1, 86400},       // no roll-over to day 2
                      CountCase{1, 43200, 2, 43200, 3600, 24, 2, 43200},   // across midnight
                      CountCase{365, 82800, 1, 3600, 3600, 2, 1, 3600},    // across the year end
                      CountCase{1, 0, 4, 0, 600, 432, 3, 86400},           // three days
                      CountCase{1, 43200, 1, 43200, 600, 1, 1, 43800},     // no length: one step
                      CountCase{1, 0, 1, 0, 600, 1, 1, 600},
                      CountCase{1, 43200, 1, 0, 600, 1, 1, 43800},         // end before start
                      CountCase{365, 0, 1, 0, 3600, 24, 365, 86400}),     // 00:00 after the year end
    ParamName());

TEST(StepCounting, DialogShowsTheStepsThatRun) {
  SimDlgSettings s = SimDlgSettings();
  s.date_0 = 1;
  s.time_0 = 0;
  s.date_1 = 2;
  s.time_1 = 0;
  s.t_step = 600;
  EXPECT_EQ(simdlg_step_count(&s), 144);
  EXPECT_EQ(sim_step_count(1, 0, 2, 0, 600), 144);
}

TEST(StepCounting, MidnightRollsToTheNextDayBeforeTheStep) {
  LoopGuard g;
  g.clock(10, 85800, 11, 1200, 600, 600);
  std::vector<std::pair<int, int32_t>> steps;
  seenSteps = &steps;
  simStepOutputHook = recordStep;
  sim_transient(1);
  seenSteps = nullptr;
  std::vector<std::pair<int, int32_t>> expected = {{10, 85800}, {10, 86400}, {11, 0}, {11, 600}, {11, 1200}};
  EXPECT_EQ(steps, expected);
}

struct StartCase {
  int32_t t0, list, screen;
  bool fatal, warning;
};
class StartTime : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTime, MustDivideOrBeDividedByTheListingStep) {
  const StartCase c = GetParam();
  LoopGuard g;
  g.clock(1, c.t0, 1, 86400, 300, c.list);
  runPlan.screenStep = c.screen;
  ReportCapture cap;
  if (c.fatal) {
    EXPECT_THROW(sim_transient(0), NvFatalExit);
    EXPECT_TRUE(cap.contains("Start time must be a multiple of the listing time step"));
    return;
  }
  sim_transient(0);
  EXPECT_EQ(cap.contains("Start time should be a multiple of the display time step"), c.warning);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartTime,
                         ::testing::Values(StartCase{600, 3600, 3600, false, false},   // 00:10, list hourly
                                           StartCase{1500, 600, 600, true, false},     // 00:25, list 10 min
                                           StartCase{7200, 3600, 3600, false, false},  // list divides start
                                           StartCase{600, 3600, 900, false, true}),   // screen 15 min
                         ParamName());

TEST(StartTime, StartOffTheStepGridIsFatal) {
  LoopGuard g;
  g.clock(1, 300, 1, 86400, 600, 300);
  ReportCapture cap;
  EXPECT_THROW(sim_transient(0), NvFatalExit);
  EXPECT_TRUE(cap.contains("must be multiples of the time step"));
}

/* ---- the run's end in the result files ------------------------------------------------ */

struct EndCase {
  int d0;
  int32_t t0;
  int d1;
  int32_t t1;
  int endDay;
  int32_t endTime;   // where the loop stops: the last day block and restart record
};
class RunEnd : public ::testing::TestWithParam<EndCase> {};

int32_t le32(const std::vector<unsigned char> &b, size_t at) {
  return (int32_t)((uint32_t)b.at(at) | (uint32_t)b.at(at + 1) << 8 | (uint32_t)b.at(at + 2) << 16 |
                   (uint32_t)b.at(at + 3) << 24);
}
std::vector<unsigned char> fileBytes(const std::string &path) {
  std::vector<unsigned char> b;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return b;
  int c;
  while ((c = fgetc(f)) != EOF) b.push_back((unsigned char)c);
  fclose(f);
  return b;
}

/* The SIM header's end day and time and the restart header's last day name the day block
 * and the record the run really ends with: a reader finds the last day by them. The tracer
 * net (2 nodes, 2 links, n species as the header says) with paths saved: records of
 * 24 + 4 n + 2 x 16 bytes from byte 68 + 8 x 2 + 8 x 2 = 100; the last one before the
 * trailer is the day summary. */
TEST_P(RunEnd, SimAndRestartHeadersNameTheEndTheLoopStopsAt) {
  const EndCase c = GetParam();
  LoopGuard g;
  g.clock(c.d0, c.t0, c.d1, c.t1, 3600);
  g.rc.pfsave = 1;
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  t.initialFill();
  AfNode *savedAmbient = afAmbient;
  afAmbient = t.ambt;   // the ambient's row in every record
  std::string sim = transientTempPath("nv-transient-end.sim"), rst = transientTempPath("nv-transient-end.rst");
  rstPathOverride = rst.c_str();
  writeSim_open_path(sim.c_str());
  set_urst_init();
  rst_open();
  sim_transient(1);
  rst_close(0);
  writeSim_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  afAmbient = savedAmbient;
  std::vector<unsigned char> b = fileBytes(sim);
  ASSERT_GE(b.size(), 100u + 60u + 68u);
  EXPECT_EQ(le32(b, 28), c.d0);
  EXPECT_EQ(le32(b, 32), c.t0);
  EXPECT_EQ(le32(b, 36), c.endDay) << "end day";
  EXPECT_EQ(le32(b, 40), c.endTime) << "end time";
  size_t R = 24 + 4 * (size_t)le32(b, 12) + 16 * 2, records = 0;
  while (100 + records * R + 68 <= b.size() &&
         100 + records * R + 64 + 4 * (size_t)(le32(b, 100 + records * R) + 1) != b.size())
    records++;
  ASSERT_GE(records, 2u);
  size_t last = 100 + (records - 1) * R;
  EXPECT_EQ(le32(b, last) & 0xffff, c.endDay) << "the summary's day";
  EXPECT_EQ(le32(b, last + 4), c.endTime) << "the summary's time";
  std::vector<unsigned char> r = fileBytes(rst);
  ASSERT_GE(r.size(), 48u);
  EXPECT_EQ(le32(r, 32), c.endDay) << "restart date1";
  size_t size = (size_t)le32(r, 36);
  EXPECT_EQ(le32(r, r.size() - size), c.endDay) << "the last restart record";
  EXPECT_EQ(le32(r, r.size() - size + 4), c.endTime);
  remove(sim.c_str());
  remove(rst.c_str());
}

INSTANTIATE_TEST_SUITE_P(Ends, RunEnd,
                         ::testing::Values(EndCase{1, 0, 2, 0, 1, 86400},           // 00:00 is 24:00 of day 1
                                           EndCase{365, 82800, 1, 0, 365, 86400},   // over the year end
                                           EndCase{1, 43200, 2, 43200, 2, 43200},
                                           EndCase{5, 0, 5, 86400, 5, 86400}), ParamName());

/* ---- the step's work through the tracer ---------------------------------------------- */

std::vector<std::pair<int32_t, double>> *listed = nullptr;
AfNode *listedZone = nullptr;
void recordListing(int32_t t, int listing) {
  if (listing && t != 0) listed->push_back({t, listedZone->Mf[0]});
}

/* Over three days the tracer falls by (1 - (1 - theta) a) / (1 + theta a) per step,
 * a = F dt / M: the loop runs one contaminant step per time step, no more, no fewer. */
TEST(TracerDecay, FollowsTheThetaFactorAtEveryListingStep) {
  for (float theta : {0.5f, 1.0f}) {
    LoopGuard g;
    g.clock(1, 0, 4, 0, 600);
    const double M = 60.0, F = 60.0 * 2e-5, C0 = 1e-3;   // a = 0.0072 per step
    TracerNet t(M, F, C0, theta);
    t.initialFill();
    std::vector<std::pair<int32_t, double>> values;
    listed = &values;
    listedZone = t.zone;
    simStepOutputHook = recordListing;
    sim_transient(1);
    listed = nullptr;
    double a = F * 600.0 / M;
    double factor = (1.0 - (1.0 - theta) * a) / (1.0 + theta * a);
    ASSERT_EQ(values.size(), 72u);   // hourly over three days
    for (size_t i = 0; i < values.size(); i++) {
      double expected = C0 * pow(factor, 6.0 * (double)(i + 1));
      EXPECT_NEAR(values[i].second / expected, 1.0, 1e-12) << "theta " << theta << " listing " << i;
    }
    // The day's maximum is the first step's value of the last day.
    EXPECT_NEAR(_Mfmax(1, 0) / (float)(C0 * pow(factor, 289.0)), 1.0, 1e-6);
  }
}

/* ---- density loop --------------------------------------------------------------------- */

TEST(DensityLoop, GasLawTestUsesTenTimesTheAirflowTolerance) {
  LoopGuard g;
  AfNode n = AfNode();
  n.T = 293.15;
  n.R = 287.055;
  afSim.Pb = 101325.0;
  n.P = 0.0;
  afNodeList = &n;
  n.rho = afSim.Pb / (n.R * n.T);
  EXPECT_TRUE(dens_converged());
  n.rho *= 1.0 + 9e-5;   // within 10 x 1e-5
  EXPECT_TRUE(dens_converged());
  n.rho = afSim.Pb / (n.R * n.T) * (1.0 + 2e-4);
  EXPECT_FALSE(dens_converged());
  // A zone 100 Pa above the barometric pressure: densities made from Pb alone (densZP 0)
  // fit it; with densZP they must carry the 100 Pa (1e-3 of Pb, beyond 10 x 1e-5).
  n.P = 100.0;
  n.rho = afSim.Pb / (n.R * n.T);
  afSim.densZP = 0;
  EXPECT_TRUE(dens_converged());
  afSim.densZP = 1;
  EXPECT_FALSE(dens_converged());
  n.rho = (afSim.Pb + 100.0) / (n.R * n.T);
  EXPECT_TRUE(dens_converged());
  afNodeList = nullptr;
}

struct DensCase {
  int tsdens, tsmaxi;
  double P;          // zone pressure (Pa); densities from Pb alone (densZP 0) never include it
  float afrcnvg;     // the gas-law test allows 10 x afrcnvg
  int itersPerStep, errors;
};
class DensityIterations : public ::testing::TestWithParam<DensCase> {};

/* Two non-trace species in a zone with transient airflow: with tsdens the first iteration
 * never counts, the gas-law test decides the rest, and the limit is an ERROR per step. */
TEST_P(DensityIterations, RunTwiceAtLeastWithTsdensAndReportTheLimit) {
  const DensCase c = GetParam();
  LoopGuard g;
  g.clock(1, 0, 1, 1200, 600, 600);
  g.rc.tsdens = (int16_t)c.tsdens;
  g.rc.tsmaxi = (int16_t)c.tsmaxi;
  g.rc.afrcnvg = c.afrcnvg;
  runMode.afTransient = 1;
  MfTestNet net;
  AfNode *zone = net.addNonTraceAirZone();
  net.build(0, 2, 1.0f);
  zone->P = c.P;
  mf_attach(&net.mat, nullptr);
  mf_steady_fill_n(&net.mat, 0.0f);   // the steady start
  ReportCapture cap;
  sim_transient(0);
  EXPECT_EQ(runStats.timeSteps, 2);
  EXPECT_EQ(runStats.stepIterations, 2 * c.itersPerStep);
  EXPECT_EQ(runStats.solveMfn, 2 * c.itersPerStep);
  EXPECT_EQ(cap.count("ERROR"), c.errors);
  if (c.errors) {
    EXPECT_TRUE(cap.contains("Too many density iterations"));
  }
}

INSTANTIATE_TEST_SUITE_P(Densities, DensityIterations,
                         ::testing::Values(DensCase{1, 2, 0.0, 1e-5f, 2, 0},    // converged on the second
                                           DensCase{1, 2, 100.0, 1e-5f, 2, 0},  // 100 Pa do not count
                                           DensCase{1, 3, 100.0, 1e-5f, 2, 0},
                                           // the air's mass moves the make-up a little on each
                                           // repeat: a tolerance of 0 is never met
                                           DensCase{1, 2, 0.0, 0.0f, 2, 2},
                                           DensCase{1, 3, 100.0, 0.0f, 3, 2},
                                           DensCase{0, 2, 100.0, 1e-5f, 1, 0}),  // without tsdens: once
                         ParamName());

/* ---- cyclic runs ------------------------------------------------------------------------ */

/* A constant source in a zone flushed hourly reaches its steady concentration G/F within
 * the first day; the second day's maxima repeat the first's. */
TEST(Cyclic, ConvergedSecondDayGivesTwoDaysWithoutOutputAndOneWith) {
  LoopGuard g;
  g.rc.sim_mf = 3;
  g.rc.date_st = 100;
  sim_plan_run(&g.rc, &runPlan, &simClock);
  TracerNet t(60.0, 60.0 / 3600.0, 0.0, 1.0f, 1e-6, -1.0);
  _Mftst = alc_m<float>(1, 2, 0, 0, "_Mftst");
  t.initialFill();
  sim_cyclic();
  EXPECT_EQ(simCyclicDays, 2);
  EXPECT_EQ(runStats.timeSteps, 3 * 144);
  EXPECT_EQ(simClock._dayofy, 100);
  EXPECT_EQ(simClock._stepEndTime, 86400);
  EXPECT_NEAR(t.zone->Mf[0], 1e-6 / (60.0 / 3600.0), 1e-9);
}

TEST(Cyclic, NeverConvergingStopsAfterAYearWithAWarning) {
  LoopGuard g;
  g.rc.sim_mf = 3;
  g.rc.date_st = 1;
  g.rc.t_step = 3600;
  g.rc.mfCyclic.relcnvg = -1.0f;   // no change is ever small enough
  sim_plan_run(&g.rc, &runPlan, &simClock);
  TracerNet t(60.0, 60.0 / 3600.0, 0.0, 1.0f, 1e-6, -1.0);
  _Mftst = alc_m<float>(1, 2, 0, 0, "_Mftst");
  t.initialFill();
  ReportCapture cap;
  sim_cyclic();
  EXPECT_EQ(simCyclicDays, SIM_CYCLIC_MAX_DAYS);
  EXPECT_TRUE(cap.contains("Cyclic simulation did not converge in 365 days"));
  EXPECT_EQ(runStats.timeSteps, (SIM_CYCLIC_MAX_DAYS + 1) * 24);
}

int askedAt = -1;
int keyAtStep() {
  if (runStats.timeSteps == 30 && askedAt < 0) {
    askedAt = runStats.timeSteps;
    return 0x70;
  }
  return 0;
}

TEST(Cyclic, AssumeConvergenceEndsTheRepetitionAfterThatDay) {
  LoopGuard g;
  g.rc.sim_mf = 3;
  g.rc.date_st = 1;
  g.rc.t_step = 3600;
  g.rc.mfCyclic.relcnvg = -1.0f;
  sim_plan_run(&g.rc, &runPlan, &simClock);
  TracerNet t(60.0, 60.0 / 3600.0, 0.0, 1.0f, 1e-6, -1.0);
  _Mftst = alc_m<float>(1, 2, 0, 0, "_Mftst");
  t.initialFill();
  askedAt = -1;
  simPollKey = keyAtStep;
  simPollAsk = [](const char *text) { return std::string(text) == "Assume convergence at end of current day" ? 1 : 0; };
  ReportCapture cap;
  sim_cyclic();
  EXPECT_EQ(askedAt, 30);           // asked during the second day
  EXPECT_EQ(simCyclicDays, 2);
  EXPECT_EQ(runStats.timeSteps, 3 * 24);
  EXPECT_TRUE(cap.contains("Convergence assumed"));
}

/* ---- the driver's transient phase ---------------------------------------------------------- */

struct PhaseCase {
  int mf_solver, sim_mf;
  bool fatal;
};
class TransientPhase : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(TransientPhase, SolversWithoutTheirModulesAreRefusedOnlyWithContaminants) {
  const PhaseCase c = GetParam();
  LoopGuard g;
  g.rc.sim_af = 1;
  g.rc.sim_mf = (int16_t)c.sim_mf;
  g.rc.mf_solver = (int16_t)c.mf_solver;
  g.clock(1, 0, 1, 3600, 600, 600);
  std::string rst = transientTempPath("nv-transient-phase.rst");
  remove(rst.c_str());
  rstPathOverride = rst.c_str();
  ReportCapture cap;
  if (c.fatal) {
    EXPECT_THROW(sim_transient_phase(), NvFatalExit);
    EXPECT_TRUE(cap.contains("solver is not available in this build"));
    EXPECT_EQ(runStats.timeSteps, 0);
    return;
  }
  sim_transient_phase();
  EXPECT_EQ(runStats.timeSteps, 6);
  // The restart file takes its name when the run keeps its results: the header and the one
  // record of the run's end (no network: the 8-byte stamp and the run block's fixed values).
  EXPECT_FALSE(fileExists(rst)) << "in place before the run kept its results";
  run_results_close_all(0);
  FILE *f = fopen(rst.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  fseek(f, 0, SEEK_END);
  EXPECT_EQ(ftell(f), rst_records_offset(rstHeader) + 8 + 8 * RSTR_FIXED);
  fclose(f);
  remove(rst.c_str());
}

INSTANTIATE_TEST_SUITE_P(Solvers, TransientPhase,
                         ::testing::Values(PhaseCase{1, 2, true}, PhaseCase{2, 3, true},   // STS, CVODE
                                           PhaseCase{1, 0, false}, PhaseCase{2, 0, false},
                                           PhaseCase{0, 0, false}), ParamName());

/* ---- polls ----------------------------------------------------------------------------------- */

struct PollCase {
  std::vector<int> answers;
  int result;
};
class Poll : public ::testing::TestWithParam<PollCase> {};

std::vector<int> *answers = nullptr;
int scriptedAnswer(const char *) {
  int a = answers->front();
  answers->erase(answers->begin());
  return a;
}

TEST_P(Poll, KeyPAsksAndTheAnswersDecide) {
  LoopGuard g;
  std::vector<int> script = GetParam().answers;
  answers = &script;
  simPollKey = [] { return 0x70; };
  simPollAsk = scriptedAnswer;
  EXPECT_EQ(sim_poll_user(), GetParam().result);
  EXPECT_TRUE(script.empty());
  answers = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Answers, Poll,
                         ::testing::Values(PollCase{{1}, 1},       // assume convergence
                                           PollCase{{0, 1}, 2},    // quit
                                           PollCase{{0, 0}, 0}),  // go on
                         ParamName());

TEST(Poll, OtherKeysAndTheDialogFlags) {
  LoopGuard g;
  simPollKey = [] { return (int)'q'; };
  simPollAsk = [](const char *) -> int { throw NvFatalExit{99}; };
  EXPECT_EQ(sim_poll_user(), 0);
  Dialog = 1;
  simQuitFlag = 0;
  simAssumeConvergence = 1;
  EXPECT_EQ(sim_poll_user(), 1);
  simQuitFlag = 1;
  EXPECT_EQ(sim_poll_user(), 2);
  simQuitFlag = 0;
  simAssumeConvergence = 0;
  EXPECT_EQ(sim_poll_user(), 0);
}

int stopKey() { return runStats.timeSteps == 5 ? 0x70 : 0; }

/* The user's stop, answered on standard input ("n" to convergence, "y" to quit): the run
 * ends with status 1 and its unfinished SIM and restart files are gone. */
TEST(Poll, StopFromStandardInputEndsWithStatusOneAndRemovesTheResults) {
  LoopGuard g;
  g.clock(1, 0, 2, 0, 600);
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  t.initialFill();
  // The run's project: its result files are named after it in the temporary folder.
  std::string dir = transientTempPath("");
  char savedDrive[PRJ_DRIVE], savedDir[PRJ_PART], savedName[PRJ_PART];
  snprintf(savedDrive, sizeof savedDrive, "%s", _pdrive);
  snprintf(savedDir, sizeof savedDir, "%s", _pdir);
  snprintf(savedName, sizeof savedName, "%s", _prjname);
  _pdrive[0] = '\0';
  snprintf(_pdir, sizeof _pdir, "%s", dir.c_str());
  snprintf(_prjname, sizeof _prjname, "nv-transient-stop");
  std::string sim = dir + "nv-transient-stop.sim", rst = dir + "nv-transient-stop.rst";
  std::string answersFile = transientTempPath("nv-transient-stop.in");
  FILE *a = fopen(answersFile.c_str(), "w");
  fputs("n\ny\n", a);
  fclose(a);
  g.rc.pfsave = g.rc.zfsave = g.rc.zcsave = 1;
  writeSim_open();
  set_urst_init();
  rst_open();
  ASSERT_TRUE(writeSim_is_open());
  ASSERT_TRUE(rst_is_open());
  simPollKey = stopKey;
  simPollAsk = ask_yes_no;
  FILE *in = freopen(answersFile.c_str(), "r", stdin);
  ASSERT_NE(in, nullptr);
  int status = -1;
  try {
    sim_transient(1);
  } catch (NvFatalExit &e) {
    status = e.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(runStats.timeSteps, 5);
  std::string temp = rst_temp_path();
  for (const std::string &f : {sim, rst, temp}) {
    FILE *left = fopen(f.c_str(), "rb");
    EXPECT_EQ(left, nullptr) << f << " was left";
    if (left) fclose(left);
  }
  remove(answersFile.c_str());
  snprintf(_pdrive, sizeof _pdrive, "%s", savedDrive);
  snprintf(_pdir, sizeof _pdir, "%s", savedDir);
  snprintf(_prjname, sizeof _prjname, "%s", savedName);
}

}  // namespace
