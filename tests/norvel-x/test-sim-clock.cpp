// Tests of the simulation clock (elapsed time across the year end, midnight roll-over, the
// weekly day-type cycle, daylight saving in the step controls, controlled temperatures) and
// of the steady initialisation's convergence reports and its reciprocal step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "shell-env.h"
#include "mat-set.h"
#include "prep-project.h"
#include "run-files.h"
#include "sim-calendar.h"
#include "sim-common.h"
#include "sim-out.h"
#include "simulate.h"
#include "solv-af.h"
#include "test-param-name.h"
#include "test-support.h"
#include "test-sim-transient-net.h"
#include "weather.h"

namespace {

struct ClockCase {
  int nowDay;
  int32_t nowTime;
  int fromDay;
  int32_t fromTime;
  int32_t seconds;
};
class Elapsed : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Elapsed, SecondsToTheClock) {
  const ClockCase &c = GetParam();
  simClock._dayofy = c.nowDay;
  simClock._stepEndTime = c.nowTime;
  EXPECT_EQ(sim_elapsed(c.fromDay, c.fromTime), c.seconds);
}
INSTANTIATE_TEST_SUITE_P(Clock, Elapsed,
                         ::testing::Values(ClockCase{10, 3600, 10, 600, 3000},        // same day
                                           ClockCase{12, 0, 10, 86400, 86400},        // two midnights later
                                           ClockCase{1, 3600, 365, 82800, 7200},      // across the year end
                                           ClockCase{5, 7200, 4, 7200, 86400}), ParamName());

TEST(NextDay, MidnightOfDay365IsDayOneAndTheWeekCycles) {
  simClock._dayofy = 365;
  simClock._stepEndTime = 86400;
  simClock.endDay = 2;
  simCal = SimCalendar{7, 7, 0};
  // The year's wrap reads the inputs anew (new rows, nodes bound again): the time loop must
  // count everything as changed; another midnight changes nothing a step keeps.
  EXPECT_EQ(sim_next_day(0), (unsigned)STEP_ALL);
  EXPECT_EQ(simClock._dayofy, 1);
  EXPECT_EQ(simClock._stepEndTime, 0);
  EXPECT_EQ(simClock.stepStart, 0);
  EXPECT_EQ(simCal.dayType, 1) << "without a weather file day type 7 is followed by 1";
  EXPECT_EQ(sim_next_day(0), 0u);
  EXPECT_EQ(simClock._dayofy, 2);
  EXPECT_EQ(simCal.dayType, 2);
}

/* ---- controlled temperatures ----------------------------------------------------------- */

TEST(StepControls, ControlledTemperatureBelow200KIsRefused) {
  PrepProject p;
  Zone *z = p.zone();
  p.path(nullptr, z, p.orifice());
  p.prepare();
  RunControl *saved = simRc;
  simRc = &p.rc;
  AfNode *n = afZoneNodes[1];
  float value = 150.0f;
  n->tempSource = &value;
  simCal = SimCalendar{2, 2, 0};
  {
    ReportCapture cap;
    run_input_errors_reset();
    sim_step_controls(3600, (float)runPlan.step, 0);
    EXPECT_TRUE(cap.contains("Control attempting to set temperature of zone 1 to 150 K.")) << cap.all;
    EXPECT_EQ(n->T, 293.15f);
    EXPECT_EQ(run_input_errors(), 1) << "a refused value: the run must not end as a plain success";
    run_input_errors_reset();
  }
  value = 300.0f;
  sim_step_controls(3600, (float)runPlan.step, 0);
  EXPECT_EQ(n->T, 300.0);
  n->tempSource = nullptr;
  simRc = saved;
}

/* Every node kind takes a controlled temperature of 200 K or more, and with densZP its
 * density follows, rho = (P + Pb) / (R T); below 200 K zones and junctions are reported,
 * terminals are not, and all keep their temperature. */
TEST(StepControls, ControlledTemperatureOfEveryNodeKind) {
  PrepProject p;
  Zone *z = p.zone();
  Junction *a = p.junction(z, 0);
  Junction *b = p.junction(z, 1);
  p.segment(a, b, p.duct("dct", 0.2f, 0.0314f), 3.0f);
  p.path(nullptr, z, p.orifice());
  p.prepare();
  p.rc.densZP = 1;
  RunControl *saved = simRc;
  simRc = &p.rc;
  double savedPb = afSim.Pb;
  afSim.Pb = 101325.0;
  simCal = SimCalendar{2, 2, 0};
  float value = 300.0f;
  int kinds[3] = {0, 0, 0};
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (n == afAmbient) continue;
    kinds[n->kind]++;
    n->tempSource = &value;
    n->P = 12.0;
    n->R = 287.055;
  }
  ASSERT_EQ(kinds[0] * kinds[1] * kinds[2], 1) << "one zone, one junction, one terminal";
  sim_step_controls(3600, (float)runPlan.step, 0);
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (n == afAmbient) continue;
    EXPECT_EQ(n->T, 300.0) << "kind " << n->kind;
    EXPECT_NEAR(n->rho, 101337.0 / (287.055 * 300.0), 1e-12) << "kind " << n->kind;
  }
  value = 150.0f;
  {
    ReportCapture cap;
    sim_step_controls(3600, (float)runPlan.step, 0);
    EXPECT_EQ(cap.count("ERROR"), 2) << cap.all;
    EXPECT_TRUE(cap.contains("Control attempting to set temperature of zone 1 to 150 K.")) << cap.all;
    EXPECT_TRUE(cap.contains("Control attempting to set temperature of junction 1 to 150 K.")) << cap.all;
  }
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (n != afAmbient) {
      EXPECT_EQ(n->T, 300.0) << "kind " << n->kind;
    }
    n->tempSource = nullptr;
  }
  afSim.Pb = savedPb;
  simRc = saved;
}

/* The schedules see the clock an hour later on a daylight-saving day, and the next weekday
 * after 23:00. */
TEST(StepControls, DaylightSavingShiftsTheSchedulesAnHour) {
  static int seenDay;
  static int32_t seenTime;
  const SimMfOps *saved = simMfOps;
  SimMfOps ops = *saved;
  ops.schedules = [](int d, int32_t t) {
    seenDay = d;
    seenTime = t;
  };
  simMfOps = &ops;
  simCal = SimCalendar{3, 3, 1};
  sim_step_controls(84600, (float)runPlan.step, 0);   // 23:30
  EXPECT_EQ(seenTime, 1800);
  EXPECT_EQ(seenDay, 3) << "the next weekday, counted from 0";
  simCal.dst = 0;
  sim_step_controls(84600, (float)runPlan.step, 0);
  EXPECT_EQ(seenTime, 84600);
  EXPECT_EQ(seenDay, 2);
  simMfOps = saved;
}

/* A weather file's day sets its daylight saving and weekday from its own first step: the
 * fixture's day 1 is weekday 1, day type 1 without daylight saving, day 2 weekday 2, day type
 * 3 with it. The last step of day 1 (ending 24:00) runs at 24:00 of day type 1; the first of
 * day 2 (ending 01:00) at 02:00 of day type 3, and so on to the run's end at noon. */
std::vector<std::tuple<int, int, int32_t>> *scheduled = nullptr;

TEST(StepControls, WeatherDayCalendarHoldsFromTheDaysFirstStep) {
  LoopGuard g;
  g.rc.sim_af = 1;   // a transient run (the airflow itself is not solved: no network)
  g.rc.sim_mf = 0;
  snprintf(g.rc.wthFile, sizeof g.rc.wthFile, "%s", fixturePath("two-days.wth").c_str());
  g.clock(1, 0, 2, 43200, 3600);
  AfNode *savedNodes = afNodeList, *savedAmbient = afAmbient;
  AfLink *savedLinks = afLinkList;
  afNodeList = afAmbient = nullptr;
  afLinkList = nullptr;
  weatherCalendar = WeatherCalendar{0, 0, 0};
  wth_open(1, 2, 1);
  wth_read_step(1, 0, 1);
  sim_calendar_start();
  std::vector<std::tuple<int, int, int32_t>> seen;
  scheduled = &seen;
  g.mfOps.schedules = [](int d, int32_t t) { scheduled->push_back({simClock._dayofy, d, t}); };
  sim_transient(0);
  scheduled = nullptr;
  wth_close();
  afNodeList = savedNodes;
  afAmbient = savedAmbient;
  afLinkList = savedLinks;
  ASSERT_EQ(seen.size(), 36u);
  EXPECT_EQ(seen[0], std::make_tuple(1, 0, 3600));
  EXPECT_EQ(seen[23], std::make_tuple(1, 0, 86400));
  EXPECT_EQ(seen[24], std::make_tuple(2, 2, 7200));
  EXPECT_EQ(seen[35], std::make_tuple(2, 2, 46800));
}

/* ---- steady initialisation -------------------------------------------------------------- */

struct SteadyNet {
  PrepProject p;
  RunControl *saved = simRc;
  SteadyNet(int afmaxi, int cnvgSS) {
    p.rc.afcalc = 1;
    p.rc.afmaxi = (int16_t)afmaxi;
    p.rc.afrcnvg = 1e-6f;
    p.rc.afacnvg = 1e-12f;
    p.rc.afrelax = 0.75f;
    p.rc.aflinit = 0;
    p.rc.cnvgSS = (int16_t)cnvgSS;
    p.rc.t_step = 600;
    Zone *z = p.zone();
    FlowElement *fan = p.element(AFE_FAN_CMF, "fan");
    afeData(fan)->v[AFE_FAN_FLOW] = 0.1f;
    FlowElement *orf = p.orifice();
    afeData(orf)->v[AFE_LAM] = 1e-4f;
    afeData(orf)->v[AFE_EXPT] = 0.65f;
    p.path(nullptr, z, fan);
    p.path(z, nullptr, orf);
    p.prepare();
    simRc = &p.rc;
    simClock = SimClock{};
    simClock._dayofy = 100;
    runPlan.step = 600;
    run_af_failures_reset();
    af_mat_setup(&p.rc, nullptr);
  }
  ~SteadyNet() {
    af_mat_free(afMat);
    simRc = saved;
  }
};

TEST(SteadyInit, UnconvergedAirflowIsNeverPassedOffAsASolution) {
  SteadyNet net(0, 0);
  ReportCapture cap;
  LogCapture log;
  FILE *savedLog = xlog;
  xlog = log.file;
  sim_init_steady(0);
  xlog = savedLog;
  EXPECT_TRUE(cap.contains("Airflow iterations failed to converge at 00:00:00 / Apr10")) << cap.all;
  EXPECT_TRUE(cap.contains("Steady-state airflows did not converge")) << cap.all;
  std::string text = log.text();
  EXPECT_LT(text.find(" node    sum(F)"), text.find("End Steady-state Initialization"));
}

TEST(SteadyInit, SolvesWithoutStorageAndKeepsTheClock) {
  SteadyNet net(50, 0);
  // A storage node whose mass is far from its last one: any storage term in the steady
  // solves would move its pressure off the steady answer below.
  afZoneNodes[1]->flags |= AFN_STORE;
  afZoneNodes[1]->mass0 = 0.0;
  ReportCapture cap;
  sim_init_steady(0);
  EXPECT_EQ(cap.count("WARNING"), 0) << cap.all;
  EXPECT_FALSE(cap.contains("steady-state flows"));   // cnvgSS 0 never reports
  // 0.1 kg/s = 0.01 sqrt(rho) P^0.65 at rho = Pb / (R T)
  double rho = 101325.0 / (287.055 * 293.15);
  double P = pow(0.1 / (0.01 * sqrt(rho)), 1.0 / 0.65);
  EXPECT_NEAR(afZoneNodes[1]->P, P, 1e-4 * P);
}

TEST(SteadyInit, ConvergedSteadyStateEndsThePassesWithoutError) {
  SteadyNet net(50, 1);
  net.p.rc.densZP = 1;
  afSim.densZP = 1;
  ReportCapture cap;
  sim_init_steady(0);
  afSim.densZP = 0;
  EXPECT_FALSE(cap.contains("did not converge")) << cap.all;
  EXPECT_TRUE(sim_gas_law_holds());
}

}  // namespace
