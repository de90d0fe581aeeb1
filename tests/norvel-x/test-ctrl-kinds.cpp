// Control node kinds: each group of kinds driven through value sequences worked out by hand
// from the kinds' rules, the lag factors across a change of the time step, and the guards
// that must stop a run instead of passing a NaN on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ctrl-bind.h"
#include "ctrl-kinds.h"
#include "prj-read.h"
#include "prj-types.h"
#include "schedules.h"
#include "simulate.h"
#include "test-support.h"

namespace {

// The length of the step the cases take (s), as the loop hands it to each step.
float stepLength = 0.0f;

/* One node with two free inputs x and y. */
struct OneNode {
  ControlNode node{};
  CtrlSim sim{};
  float x = 0.0f, y = 0.0f;
  OneNode(int kind, void *data = nullptr, int flags = 0, int nr = 1) {
    node.nr = nr;
    node.kind = (int16_t)kind;
    node.f = (int16_t)flags;
    node.data = data;
    sim.node = &node;
    sim.in1 = &x;
    sim.in2 = &y;
  }
  float eval(float xv, float yv = 0.0f) {
    x = xv;
    y = yv;
    ctrl_eval(&sim, stepLength);
    return sim.out;
  }
};

class CtrlKinds : public ::testing::Test {
protected:
  SimClock saved{};
  void SetUp() override {
    saved = simClock;
    ctrl_kinds_free();
    simClock._dayofy = 1;
    simClock._stepEndTime = 0;
    stepLength = 60.0f;
    runPlan.listStep = 3600;
  }
  void TearDown() override {
    ctrl_kinds_free();
    simClock = saved;
  }
  void advance(int32_t dt) {
    stepLength = (float)dt;
    simClock._stepEndTime += dt;
  }
};

/* An input sequence and the outputs it must give. */
struct Seq {
  float x, y, out;
};

void drive(OneNode &n, const std::vector<Seq> &seq, float tol, const char *what) {
  for (size_t i = 0; i < seq.size(); i++)
    EXPECT_NEAR(n.eval(seq[i].x, seq[i].y), seq[i].out, tol) << what << ", step " << i;
}

}  // namespace

TEST(CtrlHandlerTable, EverySlotHasAHandlerAndSharedRulesShareOne) {
  for (int k = 0; k < CTRL_ENGINE_KINDS; k++) EXPECT_NE(CtrlHandlerTable[k], nullptr) << "slot " << k;
  EXPECT_EQ(CtrlHandlerTable[1], CtrlHandlerTable[3]);    // sch, cvf
  EXPECT_EQ(CtrlHandlerTable[4], CtrlHandlerTable[49]);   // dvf, sph
  EXPECT_EQ(CtrlHandlerTable[6], CtrlHandlerTable[1]);    // pas
  EXPECT_EQ(CtrlHandlerTable[5], CtrlHandlerTable[7]);    // log, mod
  EXPECT_EQ(CtrlHandlerTable[0], CtrlHandlerTable[36]);   // sns twice
  EXPECT_EQ(CtrlHandlerTable[2], CtrlHandlerTable[35]);   // set, sup
}

TEST(CtrlHandlerTable, SlotsFollowTheReadersKeywords) {
  // The table is indexed by the kind the reader stores: the keyword's position.
  struct Slot {
    int kind;
    const char *keyword;
  } slots[] = {{CTRL_KIND_SNS, "sns"}, {CTRL_KIND_SCH, "sch"}, {CTRL_KIND_SET, "set"}, {CTRL_KIND_CVF, "cvf"},
               {CTRL_KIND_DVF, "dvf"}, {CTRL_KIND_LOG, "log"}, {CTRL_KIND_RAV, "rav"}, {CTRL_KIND_SUP, "sup"},
               {22, "div"},            {34, "pi1"},            {36, "sns"},            {42, "ply"},
               {46, "mdu"},            {49, "sph"}};
  for (const Slot &s : slots) EXPECT_STREQ(CtrlKindKeywords[s.kind], s.keyword);
  int count = 0;
  while (CtrlKindKeywords[count][0]) count++;
  EXPECT_LE(count, (int)CTRL_ENGINE_KINDS);   // every kind the reader can store has a slot
  if (count > CTRL_KIND_ARS) {                // the engine's own two, when the reader has them
    EXPECT_STREQ(CtrlKindKeywords[CTRL_KIND_IRS], "irs");
    EXPECT_STREQ(CtrlKindKeywords[CTRL_KIND_ARS], "ars");
  }
}

TEST_F(CtrlKinds, SwitchesWithMemoryFollowTheirBands) {
  // hys: slack 0.2, gain 1.25 = 1/(1 - 0.2), position 0.
  CtrlHys hys{0.2f, 1.25f, 0.0f};
  OneNode h(8, &hys);
  drive(h, {{0.5f, 0, 0.375f}, {1.0f, 0, 1.0f}, {0.9f, 0, 1.0f}, {0.7f, 0, 0.875f}}, 1e-6f, "hys");
  EXPECT_NEAR(hys.position, 0.7f, 1e-6f);

  // lbs, band 2 below the limit 20: off until x > 22, on until 20 > x.
  CtrlValue band{2.0f};
  OneNode lbs(29, &band);
  drive(lbs, {{21.0f, 20, 0}, {22.5f, 20, 1}, {21.0f, 20, 1}, {19.9f, 20, 0}}, 0, "lbs");
  // ubs, band 2 above the limit 20: off until x < 18, on until x > 20.
  OneNode ubs(30, &band);
  drive(ubs, {{19.0f, 20, 0}, {17.5f, 20, 1}, {19.0f, 20, 1}, {20.1f, 20, 0}}, 0, "ubs");
}

TEST_F(CtrlKinds, IntegratorIsGatedAndResets) {
  // x = 2 over 60 s steps: the first evaluation starts the node, the second trapezoid
  // averages with a previous input of 0; gate 0 after an open gate closes with a half
  // step of the previous input; a negative gate resets.
  OneNode n(13);
  drive(n,
        {{2, 1, 0}, {2, 1, 60}, {2, 1, 180}, {2, 0, 240}, {2, 0, 240}, {2, -1, 0}, {2, 1, 120}},
        1e-4f, "int");
}

TEST_F(CtrlKinds, ListingIntervalIntegralAndAverage) {
  // 600 s steps, listing every 3600 s; rectangular method: integral = 600 (1 + ... + 6).
  CtrlInt rect{0}, trap{1};
  OneNode irs(CTRL_KIND_IRS, &rect, 0, 1), ars(CTRL_KIND_ARS, &rect, 0, 2), tirs(CTRL_KIND_IRS, &trap, 0, 3);
  float lastTrap = 0.0f;
  for (int k = 1; k <= 6; k++) {
    advance(600);
    irs.eval((float)k);
    ars.eval((float)k);
    lastTrap = tirs.eval((float)k);
  }
  EXPECT_NEAR(irs.sim.out, 12600.0f, 1e-2f);
  EXPECT_NEAR(ars.sim.out, 3.5f, 1e-6f);
  // Trapezoids from a previous input of 0: 300 (0+1) + 300 (1+2) + ... + 300 (5+6) = 300 * 36.
  EXPECT_NEAR(lastTrap, 10800.0f, 1e-2f);
  advance(600);   // a new interval starts after the listing time
  EXPECT_NEAR(irs.eval(7.0f), 4200.0f, 1e-2f);
  EXPECT_NEAR(ars.eval(7.0f), 7.0f, 1e-6f);
}

TEST_F(CtrlKinds, RunningAverageHoldsSpanOverStep) {
  // 1800 s over 600 s steps holds 3 samples; the first input only starts the node.
  CtrlRav rav{1800};
  OneNode n(CTRL_KIND_RAV, &rav);
  stepLength = 600.0f;
  drive(n, {{5, 0, 0}, {1, 0, 1}, {2, 0, 1.5f}, {3, 0, 2}, {4, 0, 3}, {8, 0, 5}}, 1e-6f, "rav");
}

TEST_F(CtrlKinds, ExponentialDelayWeightsTheChangeStep) {
  CtrlDlx dlx{600, 300};
  OneNode n(12, &dlx);
  const float f60 = 1.0f - std::exp(-0.1f);
  float out = n.eval(0.0f);
  EXPECT_EQ(out, 0.0f);
  out = n.eval(1.0f);
  EXPECT_NEAR(out, 0.6065306f * f60, 1e-6f);   // about 0.0577
  EXPECT_NEAR(out, 0.0577f, 1e-4f);
  float expect = out + (1.0f - out) * f60;     // later steps use the factor in full
  EXPECT_NEAR(n.eval(1.0f), expect, 1e-6f);
  // The step doubles: the lag continues with exp(-120/600), not the factor of 60 s.
  stepLength = 120.0f;
  float before = n.sim.out;
  EXPECT_NEAR(n.eval(1.0f), before + (1.0f - before) * (1.0f - std::exp(-0.2f)), 1e-6f);
  // Falling uses the fall time constant: 300 s at 120 s.
  before = n.sim.out;
  EXPECT_NEAR(n.eval(0.0f), before - before * 0.6065306f * (1.0f - std::exp(-0.4f)), 1e-6f);
}

TEST_F(CtrlKinds, SensorOffsetGainAndLag) {
  double sensed = 300.0;   // a node temperature, K
  CtrlSns sns{};
  sns.offset = 273.15f;
  sns.gain = 2.0f;
  sns.tau = 600.0f;
  OneNode plain(0, &sns, CTRL_F_OFFSET_GAIN, 1);
  plain.sim.in1 = nullptr;
  plain.sim.sensed = &sensed;
  EXPECT_NEAR(plain.eval(0), (300.0f - 273.15f) * 2.0f, 1e-4f);

  OneNode lag(0, &sns, CTRL_F_TIME_CONSTANT, 2);
  EXPECT_EQ(lag.eval(10.0f), 10.0f);   // the first evaluation takes the value as it is
  float out = lag.eval(20.0f);
  EXPECT_NEAR(out, (10.0f - 20.0f) * std::exp(-0.1f) + 20.0f, 1e-5f);
  stepLength = 30.0f;   // the decay must follow the new step
  float next = lag.eval(20.0f);
  EXPECT_NEAR(next, (out - 20.0f) * std::exp(-0.05f) + 20.0f, 1e-5f);
}

TEST_F(CtrlKinds, DelayBySchedulesFollowsTheRiseSchedule) {
  // Rise and fall: 0 at 0 s, 1 at 600 s, then 1 to the end of the day, linear.
  int32_t times[] = {0, 600, 86400};
  float rise[] = {0, 1, 1}, fall[] = {1, 0, 0};
  DaySchedule r{}, f{};
  r.npts = f.npts = 3;
  r.shap = f.shap = 1;
  r.time = f.time = times;
  r.ctvl = rise;
  f.ctvl = fall;
  CtrlDls dls{&r, &f};
  OneNode n(11, &dls);
  advance(60);
  EXPECT_EQ(n.eval(0.0f), 0.0f);
  advance(60);   // t = 120: change 1 started at 90 s; f(30 s) = 0.05
  EXPECT_NEAR(n.eval(1.0f), 0.05f, 1e-6f);
  advance(60);   // e = 90 s: f = 0.15
  EXPECT_NEAR(n.eval(1.0f), 0.15f, 1e-6f);
  for (int k = 0; k < 12; k++) {
    advance(60);
    n.eval(1.0f);
  }
  EXPECT_NEAR(n.sim.out, 1.0f, 1e-6f);   // past 600 s the change is complete
}

TEST_F(CtrlKinds, ControllersClipToZeroOne) {
  CtrlValue kp{0.5f};
  OneNode pc(33, &kp);
  drive(pc, {{1, 0, 0.5f}, {4, 0, 1}, {-1, 0, 0}}, 1e-6f, "pc1");
  // pi1: Kp 0.5, Ki 0.01 1/s, previous output 0.2, previous input 0; 60 s steps.
  CtrlPic pic{0.5f, 0.01f, 0.2f, 0.0f};
  OneNode pi(34, &pic);
  drive(pi, {{0.4f, 0, 0.52f}, {0.4f, 0, 0.76f}, {1.0f, 0, 1.0f}, {0.0f, 0, 0.8f}}, 1e-5f, "pi1");
}

TEST_F(CtrlKinds, ArithmeticAndLogic) {
  CtrlMod mod{1.0f, 2.0f};
  CtrlLog log{1.0f, 2.0f, 0, "h", "u"};
  CtrlPoly ply{};
  ply.order = 2;
  ply.coef[0] = 1;
  ply.coef[1] = 2;
  ply.coef[2] = 3;
  struct Case {
    int kind;
    void *data;
    float x, y, out;
  } cases[] = {
      {6, nullptr, 3.5f, 0, 3.5f},        {7, &mod, 4, 0, 6},              {5, &log, 4, 0, 6},
      {9, nullptr, -3, 0, 3},             {10, nullptr, 0, 0, 0},          {10, nullptr, 0.1f, 0, 1},
      {15, nullptr, 0.25f, 0, 0.75f},     {16, nullptr, 1, 1, 1},          {16, nullptr, 1, 0, 0},
      {17, nullptr, 0, 1, 1},             {17, nullptr, 0, -1, 0},         {18, nullptr, 1, 1, 0},
      {18, nullptr, 1, 0, 1},             {19, nullptr, 2, 3, 5},          {20, nullptr, 2, 3, -1},
      {21, nullptr, 2, 3, 6},             {22, nullptr, 1, 4, 0.25f},      {27, nullptr, 19, 20, 1},
      {27, nullptr, 21, 20, 0},           {28, nullptr, 21, 20, 1},        {28, nullptr, 19, 20, 0},
      {31, nullptr, 18, 20, 2},           {31, nullptr, 22, 20, 0},        {32, nullptr, 22, 20, 2},
      {32, nullptr, 18, 20, 0},           {37, nullptr, 0, 0, 1},          {38, nullptr, 1, 0, 0},
      {39, nullptr, 1000, 0, 3},          {40, nullptr, 2, 10, 1024},      {40, nullptr, -2, 3, -8},
      {40, nullptr, 0, 0, 1},             {41, nullptr, 16, 0, 4},         {42, &ply, 2, 0, 17},
      {43, nullptr, 30, 0, 0.5f},         {44, nullptr, 60, 0, 0.5f},      {45, nullptr, 45, 0, 1},
      {46, nullptr, -7, 3, -1},           {46, nullptr, 7, -3, 1},         {46, nullptr, 7.5f, 2, 1.5f},
      {47, nullptr, -1.5f, 0, -1},        {47, nullptr, 1.2f, 0, 2},       {48, nullptr, -1.5f, 0, -2},
      {48, nullptr, 1.8f, 0, 1},          {49, nullptr, 0.3f, 0, 0.3f},
  };
  for (const Case &c : cases) {
    OneNode n(c.kind, c.data);
    EXPECT_NEAR(n.eval(c.x, c.y), c.out, 1e-6f) << "kind " << c.kind << " x " << c.x << " y " << c.y;
  }
}

TEST_F(CtrlKinds, InputListsAndTheirEmptyForms) {
  float a = 3, b = -1, c = 7;
  CtrlSum three{}, none{};
  three.m = 3;
  struct Case {
    int kind;
    float out;
  } cases[] = {{23, 9}, {24, 3}, {25, 7}, {26, -1}};
  for (const Case &k : cases) {
    OneNode n(k.kind, &three);
    n.sim.list = alc_v<float *>(1, 3, "pc");
    n.sim.list[1] = &a;
    n.sim.list[2] = &b;
    n.sim.list[3] = &c;
    EXPECT_FLOAT_EQ(n.eval(0), k.out) << "kind " << k.kind;
    n.sim.list = free_v(n.sim.list, "pc");
  }
  // No inputs: sum, max and min give 0; avg keeps its previous output.
  for (int kind : {23, 25, 26}) {
    OneNode n(kind, &none);
    n.sim.out = 5;
    EXPECT_EQ(n.eval(0), 0.0f) << "kind " << kind;
  }
  OneNode avg(24, &none);
  avg.sim.out = 5;
  EXPECT_EQ(avg.eval(0), 5.0f);
}

TEST_F(CtrlKinds, ArithmeticFailuresAreFatalNamingTheNode) {
  CtrlRav shortSpan{30};   // 30 s over 60 s steps: no sample fits the window
  CtrlSns noTau{};
  struct Case {
    int kind;
    void *data;
    int flags;
    float x, y;
    const char *text;
  } cases[] = {
      {22, nullptr, 0, 1, 0, "Divide by zero; control: 7"},
      {46, nullptr, 0, -7, 0, "Divide by zero; control: 7"},
      {38, nullptr, 0, 0, 0, "Input <= 0; control: 7"},
      {39, nullptr, 0, -1, 0, "Input <= 0; control: 7"},
      {41, nullptr, 0, -1, 0, "Square root of negative number; control: 7"},
      {40, nullptr, 0, -8, 1.0f / 3.0f, "Negative base with non-integer exponent; control: 7"},
      {40, nullptr, 0, 0, -1, "Zero to a negative power; control: 7"},
      {40, nullptr, 0, 10, 100, "Result is not a finite number; control: 7"},
      {37, nullptr, 0, 100, 0, "Result is not a finite number; control: 7"},
      {CTRL_KIND_RAV, &shortSpan, 0, 1, 0, "Running average time span shorter than the time step; control: 7"},
      {0, &noTau, CTRL_F_TIME_CONSTANT, 1, 0, "Invalid time constant; sensor 7"},
      {52, nullptr, 0, 0, 0, "Invalid control type: 52"},
      {-1, nullptr, 0, 0, 0, "Invalid control type: -1"},
  };
  for (const Case &c : cases) {
    ReportCapture reports;
    OneNode n(c.kind, c.data, c.flags, 7);
    EXPECT_THROW(n.eval(c.x, c.y), NvFatalExit) << c.text;
    EXPECT_TRUE(reports.contains(c.text)) << reports.all;
    ctrl_kinds_free();
  }
}

TEST_F(CtrlKinds, UnboundInputsAndMissingDataAreFatal) {
  ReportCapture reports;
  OneNode add(19, nullptr, 0, 4);
  add.sim.in2 = nullptr;
  EXPECT_THROW(add.eval(1, 1), NvFatalExit);
  EXPECT_TRUE(reports.contains("Unbound input; control: 4")) << reports.all;
  OneNode hys(8, nullptr, 0, 5);
  EXPECT_THROW(hys.eval(1), NvFatalExit);
  EXPECT_TRUE(reports.contains("Missing control data; control: 5")) << reports.all;
}

TEST(SchedInterpMinimal, InterpolatesAndExtendsTheLastSegment) {
  int32_t times[] = {0, 28800, 64800, 86400};
  float values[] = {0, 1, 0, 0};
  DaySchedule q{};
  q.npts = 4;
  q.shap = 1;
  q.time = times;
  q.ctvl = values;
  EXPECT_FLOAT_EQ(sched_interp_minimal(14400, &q), 0.5f);
  EXPECT_FLOAT_EQ(sched_interp_minimal(28800, &q), 1.0f);
  EXPECT_FLOAT_EQ(sched_interp_minimal(46800, &q), 0.5f);
  EXPECT_FLOAT_EQ(sched_interp_minimal(90000, &q), 0.0f);
}
