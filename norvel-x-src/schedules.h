// schedules: the engine's day and week schedules in use brought to the current time once per
// step, the time until their next point, and the interpolation of the delay-by-schedules
// control kind, and the walk over an occupancy schedule's time list. The lists in use are
// run-lists'; the week values live in its WshValue.
#ifndef NORVEL_SCHEDULES_H
#define NORVEL_SCHEDULES_H

#include <cstdint>

#include "heap.h"

struct DaySchedule;
struct WeekSchedule;

/* What a day schedule carries between the calls, one record per day schedule number. */
struct DshState {
  float value;          // current value
  int cursor;           // point that starts the interval found last
  uint8_t positioned;   // positioned in the current pass
};
extern IdxVec<DshState> DshStateLst;   // 1..highest day schedule number in use
extern int schedDayType;               // day type index 0..11 of the last sched_new_day

/* Allocates the day schedule states for the schedules in use (DshInUse, WshInUse and every
 * day schedule they name), all cursors at point 0, and makes the delay-by-schedules control
 * kind use sched_interp. Returns 0. */
int sched_init(void);
void sched_free(void);

/* Positions the day schedule of day type k (0..11) of every week schedule in use at time a
 * (s of the day); step schedules take their value. Returns the seconds from a to the next
 * point of any of them, at most 86400 - a (and at least 1 when a lies inside the day). */
int sched_new_day(int k, int a);
/* Values of the linear day schedules positioned in this pass at time a (s), then every week
 * schedule's value (WshValue). */
void sched_update(int a);
/* Value of q interpolated linearly at x seconds (the last segment extended beyond the last
 * point). */
float sched_interp(float x, DaySchedule *q);

/* The schedule part of a step's controls at time of day t (s): day type 1..12, weekday
 * 1..7 of the current day, daylight-saving flag. One hour later under daylight saving;
 * past midnight the next weekday's schedules at t - 86400. Returns the seconds until the
 * next schedule point as sched_new_day does. */
int sched_step(int t, int dayType, int weekday, int dst);

/* Current value of a week schedule (WshValue). */
float sched_week_value(const WeekSchedule *w);

/* Moves the cursor i over the schedule times (count points) to the interval holding t
 * (t <= 0 gives 0); the interval ends at min(times[i+1], limit); t becomes that end and
 * the interval's length is returned. */
float time_list_advance(int *i, float *t, float limit, const int32_t *times, int count);

/* The delay-by-schedules kind reads its day schedules through this: the elapsed time x (s)
 * interpolated linearly along q. Until sched_init sets sched_interp, it is
 * sched_interp_minimal. */
extern float (*ctrlSchedInterp)(float x, DaySchedule *q);
/* Linear interpolation over the points of q (the last segment extended past the end);
 * stands in for sched_interp, which keeps a cursor. */
float sched_interp_minimal(float x, DaySchedule *q);

#endif
