// Tests of Utils: day and time pieces, cyclic ranges, the friction factor's branches,
// interpolation at the table ends, comparisons.
#include <gtest/gtest.h>

#include <cmath>

#include "Utils.h"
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

}  // namespace
