// Tests of Utils: day and time pieces, cyclic ranges, the friction factor's branches,
// interpolation at the table ends, comparisons, wall sides and runs, the SIM file size.
#include <gtest/gtest.h>

#include <cmath>

#include "Utils.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "test-support.h"

namespace {

TEST(Utils, DaysOfMonthAndMonths) {
  struct {
    int day, month, dayOfMonth;
  } cases[] = {{1, 1, 1}, {31, 1, 31}, {32, 2, 1}, {59, 2, 28}, {60, 3, 1}, {365, 12, 31}};
  for (auto &c : cases) {
    EXPECT_EQ(MonthOfDay(c.day), c.month) << c.day;
    EXPECT_EQ(DayOfMonth(c.day), c.dayOfMonth) << c.day;
  }
}

TEST(Utils, CyclicRangeWrapsOverTheYearEnd) {
  EXPECT_EQ(OutOfCyclicRange(200, 300, 60), 1);
  EXPECT_EQ(OutOfCyclicRange(10, 300, 60), 0);
  EXPECT_EQ(OutOfCyclicRange(320, 300, 60), 0);
  EXPECT_EQ(OutOfCyclicRange(60, 300, 60), 0);
  EXPECT_EQ(OutOfCyclicRange(61, 1, 60), 1);
  EXPECT_EQ(OutOfCyclicRange(1, 1, 60), 0);
}

TEST(Utils, TimePartsAndFormat) {
  EXPECT_EQ(TimeHour(86400), 24);
  EXPECT_EQ(TimeMinute(45296), 34);
  EXPECT_EQ(TimeSecond(45296), 56);
  char t[16];
  EXPECT_STREQ(FormatHms(t, 7, 5, 9), "07:05:09");
  EXPECT_STREQ(FormatHms(t, 13, 45, 30), "13:45:30");
  EXPECT_THROW(TimeHour(86401), NvFatalExit);
  EXPECT_THROW(TimeMinute(-1), NvFatalExit);
}

TEST(Utils, DuctFrictionFactorBranches) {
  EXPECT_DOUBLE_EQ(DuctFrictionFactor(0, 2300, 0), 64.0 / 2300);
  double smooth = 0.3164 / pow(50000.0, 0.25);  // Blasius
  EXPECT_DOUBLE_EQ(DuctFrictionFactor(0, 50000, 0), smooth);
  EXPECT_DOUBLE_EQ(DuctFrictionFactor(0, 200000, 0), 0.221 / pow(200000.0, 0.237) + 0.0032);
  double turb3500 = 0.3164 / pow(3500.0, 0.25);
  EXPECT_DOUBLE_EQ(DuctFrictionFactor(0, 3500, 0), turb3500);
  double turb2900 = 0.3164 / pow(2900.0, 0.25);
  EXPECT_NEAR(DuctFrictionFactor(0, 2900, 0), (600 * 64.0 / 2900 + 600 * turb2900) / 1200, 1e-15);
  // Rough duct: Colebrook 1/sqrt(f) = -2 log10(e/3.7 + 2.51/(Re sqrt(f))) holds at the result.
  double e = 1e-3, re = 1e5, f = DuctFrictionFactor(e, re, 0);
  EXPECT_NEAR(1 / sqrt(f), -2 * log10(e / 3.7 + 2.51 / (re * sqrt(f))), 1e-4);
  EXPECT_NEAR(DuctFrictionFactor(e, re, 0.02), f, 1e-6);
}

TEST(Utils, InterpolationAtTheEnds) {
  const double xs[] = {0, 1, 2, 4}, ys[] = {10, 20, 40, 0};
  EXPECT_DOUBLE_EQ(InterpLinear(4, 4, xs, ys, __FILE__, __LINE__), 0);
  EXPECT_DOUBLE_EQ(InterpLinear(0, 4, xs, ys, __FILE__, __LINE__), 10);
  EXPECT_DOUBLE_EQ(InterpLinear(3, 4, xs, ys, __FILE__, __LINE__), 20);
  EXPECT_DOUBLE_EQ(InterpLinear(0.5, 4, xs, ys, __FILE__, __LINE__), 15);
  EXPECT_THROW(InterpLinear(4.5, 4, xs, ys, __FILE__, __LINE__), NvFatalExit);
  EXPECT_THROW(InterpLinear(-0.5, 4, xs, ys, __FILE__, __LINE__), NvFatalExit);
  CubicSegment a = {0, 1, 2, 0, 0}, b = {1, 3, 0, 1, 0}, end = {2, 0, 0, 0, 0};
  CubicSegment *segs[] = {&a, &b, &end};
  EXPECT_DOUBLE_EQ(InterpCubic(0.5, 2, segs, __FILE__, __LINE__), 2);
  EXPECT_DOUBLE_EQ(InterpCubic(2, 2, segs, __FILE__, __LINE__), 4);
  EXPECT_THROW(InterpCubic(2.1, 2, segs, __FILE__, __LINE__), NvFatalExit);
}

TEST(Utils, Comparisons) {
  EXPECT_EQ(ValuesDiffer(1.0, 1.0000005), 0);
  EXPECT_EQ(ValuesDiffer(1.0, 1.00001), 1);
  EXPECT_EQ(ValuesDiffer(0, 0), 0);
  EXPECT_EQ(EqualNoCase("Tilvar", "tILVAR"), 1);
  EXPECT_EQ(EqualNoCase("Tilvar", "Tilva"), 0);
  char text[] = "two\r\nlines\n";
  FlattenLines(text);
  EXPECT_STREQ(text, "two  lines ");
  EXPECT_EQ(PathExists(testScratchDir().c_str()), 1);
  EXPECT_EQ(PathExists(testScratchPath("nothing-here").c_str()), 0);
}

TEST(Utils, WallAzimuthFromTheNorthAngle) {
  float saved = PrjRunControl.N;
  PrjRunControl.N = 30.0f;
  struct {
    int16_t side;
    float azimuth;
  } cases[] = {{1, 150}, {2, 240}, {4, -30}, {5, 60}, {3, 0}, {0, 0}};
  for (auto &c : cases) EXPECT_FLOAT_EQ(WallAzimuth(c.side), c.azimuth) << c.side;
  PrjRunControl.N = saved;
}

TEST(Utils, WallRunsStopAtOtherPiecesAndTheEdge) {
  const uint8_t H = WALL_HORIZONTAL, V = WALL_VERTICAL;
  const uint8_t grid[4][6] = {
      {0, V, 0, 0, 0, 0},
      {0, V, 0, 0, 0, 0},
      {1, H, H, H, 2, H},
      {0, V, 0, 0, 0, 0},
  };
  sketchWalls = WallGrid{4, 6, &grid[0][0]};
  struct {
    int (*run)(int, int);
    int row, col, length;
  } cases[] = {
      {WallRunRight, 2, 0, 4},  // three pieces, then the corner at column 4
      {WallRunRight, 2, 4, 2},  // one piece, then the edge
      {WallRunLeft, 2, 4, 4},
      {WallRunLeft, 2, 0, 1},   // the edge at once
      {WallRunUp, 2, 1, 3},     // rows 1 and 0
      {WallRunDown, 2, 1, 2},
      {WallRunDown, 0, 0, 1},   // no vertical piece below
  };
  for (auto &c : cases) EXPECT_EQ(c.run(c.row, c.col), c.length) << c.row << "," << c.col;
  sketchWalls = WallGrid{0, 0, nullptr};
  EXPECT_EQ(WallRunRight(2, 0), 1);
}

/* Steps worked by hand: a whole day lists 86400 / dt + 2 records, a part day its span / dt
 * + 2, and the days between count whole. */
TEST(Utils, SimFileOutputSteps) {
  struct {
    int32_t d0, s0, d1, s1, dt;
    int64_t steps;
  } cases[] = {
      {1, 0, 1, 86400, 3600, 26},          // Jan01 00:00:00 to Jan01 24:00:00: one full day
      {1, 0, 3, 86400, 3600, 78},          // three full days
      {1, 43200, 2, 43200, 3600, 28},      // two half days: 14 + 14
      {1, 43200, 3, 86400, 3600, 14 + 52}, // half a day and two full ones
      {10, 3600, 10, 7200, 600, 8},        // one hour of one day: 3600 / 600 + 2
      {365, 0, 1, 86400, 3600, 52},        // over the year's end: Dec31 and Jan01
      {1, 0, 1, 86400, 0, 0},              // no listing step: nothing to estimate
  };
  for (auto &c : cases) {
    SimSizeInput in = {0, 0, 0, 0, 0, c.d0, c.s0, c.d1, c.s1, c.dt};
    EXPECT_EQ(SimOutputSteps(in), c.steps) << c.d0 << " " << c.s0 << " " << c.d1 << " " << c.s1;
  }
  // L 3, N 2, C 1 over 26 steps: 16 (L + N) + (4C + 4) N + 4C + 24 = 124 bytes a step.
  SimSizeInput in = {3, 2, 1, 1, 1, 1, 0, 1, 86400, 3600};
  EXPECT_EQ(SimFileBytes(in), 84 + 8 * (3 + 4) + 124 * 26);
  in.pfsave = 0;
  EXPECT_EQ(SimFileBytes(in), 84 + 8 * (3 + 4) + 44 * 26);
}

/* A project of two zones, two paths and one duct from a junction to a terminal, one
 * contaminant: L = 1 duct + 2 paths + 1 terminal + 2 duct ends = 6, N = 2 + 2 = 4. */
TEST(Utils, SimFileSizeOfTheOpenProject) {
  auto savedZ = ZnLst;
  auto savedP = PthLst;
  auto savedJ = JctLst;
  auto savedD = DctLst;
  int32_t savedN = nctm;
  RunControl savedRc = PrjRunControl;

  Zone z[2] = {};
  FlowPath p[2] = {};
  Junction j[2] = {};
  j[1].t = 1;
  FlowElement duct = {};
  duct.kind = AFE_DCT_DWC;
  DuctSegment d = {};
  d.from = &j[0];
  d.to = &j[1];
  d.elem = &duct;
  Zone *zv[2] = {&z[0], &z[1]};
  FlowPath *pv[3] = {&p[0], &p[1], nullptr};  // an empty slot is skipped
  Junction *jv[2] = {&j[0], &j[1]};
  DuctSegment *dv[1] = {&d};
  auto use = [](auto &list, auto *vec, int n) {
    list.vec.data = vec;
    list.vec.lo = 1;
    list.vec.hi = n;
    list.count = n;
  };
  use(ZnLst, zv, 2);
  use(PthLst, pv, 3);
  use(JctLst, jv, 2);
  use(DctLst, dv, 1);
  nctm = 1;
  PrjRunControl.pfsave = PrjRunControl.zcsave = 1;
  PrjRunControl.date_0 = PrjRunControl.date_1 = 1;
  PrjRunControl.time_0 = 0;
  PrjRunControl.time_1 = 86400;
  PrjRunControl.t_list = 3600;
  // 16 * 10 + 8 * 4 + 28 = 220 bytes a step, 26 steps.
  EXPECT_DOUBLE_EQ(EstimateSimFileSize(), (84 + 8 * (6 + 8) + 220 * 26) / 1048576.0);
  d.elem = nullptr;  // without an element the duct's ends are no leakage links
  EXPECT_DOUBLE_EQ(EstimateSimFileSize(), (84 + 8 * (4 + 8) + 188 * 26) / 1048576.0);

  ZnLst = savedZ;
  PthLst = savedP;
  JctLst = savedJ;
  DctLst = savedD;
  nctm = savedN;
  PrjRunControl = savedRc;
}

}  // namespace
