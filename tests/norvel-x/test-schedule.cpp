// test-schedule: day and week schedules stepped through a day: step and linear shapes, the
// point a step ends on, shared day schedules, day-type changes, daylight saving and the
// interpolation of the delay-by-schedules control kind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "prj-types.h"
#include "run-lists.h"
#include "schedules.h"

namespace {

struct DayPoints {
  std::vector<int32_t> t;
  std::vector<float> v;
};

/* Owns the schedule records and installs them as the schedules in use. */
struct ScheduleFixture : ::testing::Test {
  std::vector<DaySchedule *> days;
  std::vector<WeekSchedule *> weeks;
  std::vector<DayPoints *> points;

  DaySchedule *day(int shape, std::vector<int32_t> t, std::vector<float> v) {
    DayPoints *p = new DayPoints{t, v};
    points.push_back(p);
    DaySchedule *q = new DaySchedule();
    q->head.nr = (int)days.size() + 1;
    q->npts = (int16_t)t.size();
    q->shap = (int16_t)shape;
    q->time = p->t.data();
    q->ctvl = p->v.data();
    days.push_back(q);
    return q;
  }
  /* A week schedule with q for every day type, or a and b alternating by day type. */
  WeekSchedule *week(DaySchedule *a, DaySchedule *b = nullptr) {
    WeekSchedule *w = new WeekSchedule();
    w->head.nr = (int)weeks.size() + 1;
    for (int k = 0; k < 12; k++) w->dsch[k] = (b && (k % 2)) ? b : a;
    weeks.push_back(w);
    return w;
  }
  void install() {
    DshInUse = alc_v<DaySchedule *>(0, (int)days.size() - 1, "DshInUse");
    WshInUse = alc_v<WeekSchedule *>(0, (int)weeks.size() - 1, "WshInUse");
    WshValue = alc_v<float>(1, (int)weeks.size(), "WshValue");
    dshInUseCount = (int)days.size();
    wshInUseCount = (int)weeks.size();
    for (size_t i = 0; i < days.size(); i++) DshInUse[(int)i] = days[i];
    for (size_t i = 0; i < weeks.size(); i++) WshInUse[(int)i] = weeks[i];
    sched_init();
  }
  float value(const WeekSchedule *w) { return sched_week_value(w); }
  void TearDown() override {
    sched_free();
    DshInUse = free_v(DshInUse, "DshInUse");
    WshInUse = free_v(WshInUse, "WshInUse");
    WshValue = free_v(WshValue, "WshValue");
    dshInUseCount = wshInUseCount = 0;
    for (auto *q : days) delete q;
    for (auto *w : weeks) delete w;
    for (auto *p : points) delete p;
  }
};

const int H = 3600;

TEST_F(ScheduleFixture, StepShapeHoldsUntilThePointAStepEndsOn) {
  WeekSchedule *w = week(day(0, {0, 8 * H, 18 * H, 24 * H}, {0, 1, 0, 0}));
  install();
  // The step ending at 08:00 still belongs to the interval that ends there.
  EXPECT_EQ(sched_step(8 * H, 1, 1, 0), 1);
  EXPECT_FLOAT_EQ(value(w), 0.0f);
  EXPECT_EQ(sched_step(8 * H + 600, 1, 1, 0), 18 * H - (8 * H + 599));
  EXPECT_FLOAT_EQ(value(w), 1.0f);
  sched_step(18 * H + 1, 1, 1, 0);
  EXPECT_FLOAT_EQ(value(w), 0.0f);
}

TEST_F(ScheduleFixture, LinearShapeInterpolatesBetweenPoints) {
  WeekSchedule *w = week(day(1, {0, 8 * H, 18 * H, 24 * H}, {0, 1, 0, 0}));
  install();
  sched_step(4 * H, 1, 1, 0);
  EXPECT_FLOAT_EQ(value(w), 0.5f);
  sched_step(13 * H, 1, 1, 0);   // halfway down from 1 at 08:00 to 0 at 18:00
  EXPECT_FLOAT_EQ(value(w), 0.5f);
}

TEST_F(ScheduleFixture, SharedDaySchedulesAndDayTypes) {
  DaySchedule *low = day(0, {0, 24 * H}, {0.25f, 0.25f});
  DaySchedule *high = day(0, {0, 12 * H, 24 * H}, {2, 3, 3});
  WeekSchedule *a = week(high), *b = week(high), *c = week(low, high);
  install();
  sched_step(13 * H, 1, 1, 0);   // day type 1: index 0
  EXPECT_FLOAT_EQ(value(a), 3.0f);
  EXPECT_FLOAT_EQ(value(b), 3.0f);
  EXPECT_FLOAT_EQ(value(c), 0.25f);
  // Next day type, earlier in the day: the shared schedule's cursor starts over.
  sched_step(1 * H, 2, 2, 0);
  EXPECT_FLOAT_EQ(value(a), 2.0f);
  EXPECT_FLOAT_EQ(value(c), 2.0f);
}

TEST_F(ScheduleFixture, TimeLeftIsBoundedByTheEndOfTheDay) {
  week(day(0, {0, 24 * H}, {1, 1}));
  install();
  EXPECT_EQ(sched_new_day(0, 86399), 1);
  EXPECT_EQ(sched_new_day(0, 0), 86400);
}

TEST_F(ScheduleFixture, DaylightSavingPastMidnightUsesTheNextWeekday) {
  DaySchedule *mon = day(0, {0, 24 * H}, {1, 1});
  DaySchedule *tue = day(0, {0, 24 * H}, {7, 7});
  WeekSchedule *w = week(mon, tue);   // even day type indices mon, odd tue
  install();
  sched_step(23 * H + 1800, 1, 1, 1);   // 00:30 of weekday index 1
  EXPECT_FLOAT_EQ(value(w), 7.0f);
  sched_step(22 * H, 1, 1, 1);          // 23:00 of the same day
  EXPECT_FLOAT_EQ(value(w), 1.0f);
}

TEST_F(ScheduleFixture, TwoPointsAtOneTimeAreAJump) {
  DaySchedule *q = day(1, {0, 12 * H, 12 * H, 24 * H}, {0, 0, 1, 1});
  WeekSchedule *w = week(q);
  install();
  for (int t : {12 * H - 1, 12 * H, 12 * H + 1, 24 * H}) {
    sched_step(t, 1, 1, 0);
    EXPECT_TRUE(std::isfinite(value(w))) << t;
  }
  sched_step(12 * H + 60, 1, 1, 0);
  EXPECT_FLOAT_EQ(value(w), 1.0f);
  EXPECT_TRUE(std::isfinite(sched_interp(12.0f * H, q)));
  EXPECT_FLOAT_EQ(sched_interp(6.0f * H, q), 0.0f);
  // Two points at the end of the day: the search stops on the zero-width last segment.
  DaySchedule *end = day(1, {0, 24 * H, 24 * H}, {0, 1, 5});
  EXPECT_FLOAT_EQ(sched_interp(24.0f * H, end), 5.0f);
}

TEST_F(ScheduleFixture, InterpolationExtendsTheLastSegment) {
  DaySchedule *q = day(0, {0, 10 * H, 20 * H}, {0, 10, 20});
  week(q);
  install();
  EXPECT_FLOAT_EQ(sched_interp(5.0f * H, q), 5.0f);
  EXPECT_FLOAT_EQ(sched_interp(30.0f * H, q), 30.0f);
  EXPECT_FLOAT_EQ(sched_interp(1.0f * H, q), 1.0f);   // search restarts below the cursor
}

}  // namespace
