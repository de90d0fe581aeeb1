// Tests of the calendar and clock conversions: day of the year against month and day in
// both text forms, times of day against seconds (24:00:00 included), the FATAL on an
// impossible time, the rotating result buffers and the units of the process clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

#include "error-trap.h"
#include "test-support.h"
#include "time-convert.h"

namespace {

struct DateCase {
  const char *text;
  int fails;
  int day;
};

TEST(DateText, MonthAbbreviationForms) {
  const DateCase cases[] = {
      {"JAN01", 0, 1},   {"jan01", 0, 1},   {"01jan", 0, 1},   {"Jan1", 0, 1},
      {"Jan 1", 0, 1},   {"feb28", 0, 59},  {"Mar01", 0, 60},  {"Dec31", 0, 365},
      {"Feb29", 1, 1},   {"Jan32", 1, 1},   {"Apr31", 1, 1},   {"Jan00", 1, 1},
      {"Janu01", 1, 1},  {"Jan001", 1, 1},  {"Jan-1", 1, 1},   {"Xyz01", 1, 1},
      {"Jan", 1, 1},     {"", 1, 1},        {"Ja01", 1, 1},
  };
  for (const DateCase &c : cases) {
    SCOPED_TRACE(c.text);
    int day = -5;
    EXPECT_EQ(dateToDay(c.text, &day), c.fails);
    EXPECT_EQ(day, c.day);
  }
}

TEST(DateText, SlashForms) {
  const DateCase cases[] = {
      {"1/1", 0, 1},     {"2/28", 0, 59},   {"3/1", 0, 60},    {"12/31", 0, 365},
      {"01/05", 0, 5},   {"2/29", 1, 0},    {"13/1", 1, 0},    {"0/1", 1, 0},
      {"1/0", 1, 0},     {"1/1x", 1, 0},    {"1//1", 1, 0},    {"/1", 1, 0},
      {"1/", 1, 0},      {"Jan01", 1, 0},   {"", 1, 0},        {"99999999999/1", 1, 0},
  };
  for (const DateCase &c : cases) {
    SCOPED_TRACE(c.text);
    int day = -5;
    EXPECT_EQ(mmddToDay(c.text, &day), c.fails);
    EXPECT_EQ(day, c.day);
  }
}

TEST(DateText, EveryDayRoundTrips) {
  EXPECT_STREQ(dayToDate(1), "Jan01");
  EXPECT_STREQ(dayToDate(59), "Feb28");
  EXPECT_STREQ(dayToDate(60), "Mar01");
  EXPECT_STREQ(dayToDate(365), "Dec31");
  EXPECT_STREQ(dayToMmdd(32), "2/1");
  EXPECT_STREQ(dayToMmdd(365), "12/31");
  int monthStarts = 0;
  for (int d = 1; d <= 365; d++) {
    int back = 0;
    EXPECT_EQ(dateToDay(dayToDate(d), &back), 0) << d;
    EXPECT_EQ(back, d);
    EXPECT_EQ(mmddToDay(dayToMmdd(d), &back), 0) << d;
    EXPECT_EQ(back, d);
    if (std::strcmp(dayToDate(d) + 3, "01") == 0) monthStarts++;
  }
  EXPECT_EQ(monthStarts, 12);
  // Out of range days print whole instead of overrunning their buffers.
  EXPECT_STREQ(dayToDate(100000), "Dec99666");
  EXPECT_STREQ(dayToMmdd(-2000000000), "1/-2000000000");
}

struct TimeCase {
  const char *text;
  int fails;
  int32_t sec;
};

TEST(TimeText, ToSeconds) {
  const TimeCase cases[] = {
      {"9:05:00", 0, 9 * 3600 + 5 * 60},
      {"09:05:00", 0, 9 * 3600 + 5 * 60},
      {"00:00:00", 0, 0},
      {"12:30:45xyz", 0, 12 * 3600 + 30 * 60 + 45},   // nothing after the seconds is looked at
      {"24:00:00", 0, 86400},
      {"24:00:01", 1, 86401},   // computed value kept beyond the day
      {"24:59:59", 1, 24 * 3600 + 59 * 60 + 59},
      {"25:00:00", 1, 0},
      {"09:60:00", 1, 0},
      {"09:00:60", 1, 0},
      {"9:5:00", 1, 0},
      {"12:00", 1, 0},
      {"123:00:00", 1, 0},
      {"", 1, 0},
      {"a9:00:00", 1, 0},
  };
  for (const TimeCase &c : cases) {
    SCOPED_TRACE(c.text);
    int32_t s = -5;
    EXPECT_EQ(timeToSec(c.text, &s), c.fails);
    EXPECT_EQ(s, c.sec);
  }
}

TEST(TimeText, FromSecondsAndBack) {
  EXPECT_STREQ(secToTime(0), "00:00:00");
  EXPECT_STREQ(secToTime(3661), "01:01:01");
  EXPECT_STREQ(secToTime(86399), "23:59:59");
  EXPECT_STREQ(secToTime(86400), "24:00:00");
  for (int32_t s = 0; s <= 86400; s += 37) {
    int32_t back = -1;
    EXPECT_EQ(timeToSec(secToTime(s), &back), 0) << s;
    EXPECT_EQ(back, s);
  }
}

TEST(TimeText, ImpossibleTimeIsFatal) {
  for (int32_t bad : {-1, 86401}) {
    ReportCapture cap;
    EXPECT_THROW(secToTime(bad), NvFatalExit);
    EXPECT_TRUE(cap.contains("invalid time: " + std::to_string(bad))) << cap.all;
  }
}

TEST(TimeText, FourResultsHeldAtOnce) {
  const char *r[5];
  for (int i = 0; i < 5; i++) r[i] = secToTime(i * 3600);
  EXPECT_STREQ(r[1], "01:00:00");
  EXPECT_STREQ(r[2], "02:00:00");
  EXPECT_STREQ(r[3], "03:00:00");
  EXPECT_NE(r[0], r[1]);
  EXPECT_EQ(r[4], r[0]);   // the fifth call reuses the first buffer
  EXPECT_STREQ(r[0], "04:00:00");
  const char *d[5];
  for (int i = 0; i < 5; i++) d[i] = dayToDate(1 + i);
  EXPECT_STREQ(d[1], "Jan02");
  EXPECT_EQ(d[4], d[0]);
}

TEST(ProcessClock, CountsSeconds) {
  // A fifth of a second of processor time (read as milliseconds it would show hundreds),
  // counted on the processor clock itself so that a busy machine only makes it take longer.
  float start = elapsedSec(0.0f);
  const std::clock_t c0 = std::clock();
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  volatile double sink = 0;
  while (std::clock() - c0 < CLOCKS_PER_SEC / 5 && std::chrono::steady_clock::now() < giveUp)
    sink = sink + 1.0;
  float used = elapsedSec(start);
  EXPECT_GT(used, 0.05f);
  EXPECT_LT(used, 5.0f);
}

}  // namespace
