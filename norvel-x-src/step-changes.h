// step-changes: what may have moved in a step of the time loop. The loop, the one place that
// knows what it just did (solved the airflow, moved the densities or air masses, let a
// control drive a temperature, read a new year's inputs, exchanged with a bridge), decides it
// once per step and hands it down with the step's other inputs; what a step keeps from one
// look to the next (lists of nodes or links, the contaminant systems' kept terms, the
// extremes, the wind and gage pressures, the short time step's stability limit) is kept only
// while none of the changes it reads came in between. Outside the loop nothing is kept.
#ifndef NORVEL_STEP_CHANGES_H
#define NORVEL_STEP_CHANGES_H

enum StepChange : unsigned {
  STEP_AIRFLOW = 1u << 0,     // the airflow system was filled: flows, pressure differences, flow sums
  STEP_DENSITIES = 1u << 1,   // the nodes' densities (new densities, a 1-D zone's air)
  STEP_MASSES = 1u << 2,      // the nodes' air masses
  STEP_CONTROLS = 1u << 3,    // a control, value file or schedule drove a node's temperature
  STEP_GAGE = 1u << 4,        // a node's gage pressure moved
  STEP_WIND = 1u << 5,        // wind pressures written by another than af_wind_pressure (a bridge)
  STEP_STRUCTURE = 1u << 6,   // new lists or rows the links point into (the loop's start, a new year)
  STEP_ALL = (1u << 7) - 1,
  // Not a change: with it among the forced bits, the loop keeps nothing from step to step.
  STEP_KEEP_NOTHING = 1u << 31,
};

/* The airflow state: what the extremes, the short time step's lists and stability limit and
 * the contaminant systems' kept terms and air masses are made of. */
constexpr unsigned STEP_STATE =
    STEP_AIRFLOW | STEP_DENSITIES | STEP_MASSES | STEP_CONTROLS | STEP_GAGE | STEP_STRUCTURE;

struct StepChanges {
  unsigned bits = STEP_ALL;   // what may have moved in this step or the one before it
  long step = 0;              // the loop's step, from 1; 0: outside the time loop
  bool any(unsigned b) const { return step <= 0 || (bits & b) != 0; }
  static StepChanges outside(void) { return StepChanges{}; }
};

/* Bits the time loop sets at every step whatever moved (the tests: a run with any bit forced
 * on gives the same results); STEP_KEEP_NOTHING makes every step a step outside the loop. */
extern unsigned stepChangesForced;

/* Where a consumer last looked: the loop's step; 0 none (or outside the loop). */
struct StepSeen {
  long step = 0;
};

/* What the consumer found at its last look still holds: it looked in this step or the one
 * before (a step's changes cover both), and none of bits moved. Records this look; when it
 * does not hold, the caller finds it again. */
inline bool step_still_holds(StepSeen &seen, const StepChanges &ch, unsigned bits) {
  bool holds = ch.step > 0 && seen.step > 0 && (seen.step == ch.step || seen.step == ch.step - 1) && !(ch.bits & bits);
  seen.step = ch.step;
  return holds;
}

/* The time loop's record of what moved: the step before's changes (before the first step,
 * anything: the loop does not know what came before it) and this step's so far, which it
 * adds as it does its work. What it hands down is the two together. */
class StepRecord {
 public:
  /* A new step; keep false: a step as outside the loop (nothing kept). */
  void begin(long step, bool keep) {
    before_ = started_ ? own_ : STEP_ALL;
    started_ = true;
    own_ = 0;
    now_.step = keep ? step : 0;
    now_.bits = before_;
  }
  void add(unsigned bits) {
    own_ |= bits & STEP_ALL;
    now_.bits = before_ | own_;
  }
  const StepChanges &changes(void) const { return now_; }

 private:
  StepChanges now_;
  unsigned before_ = STEP_ALL, own_ = 0;
  bool started_ = false;
};

#endif
