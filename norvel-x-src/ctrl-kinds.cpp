// ctrl-kinds: the handlers of the control node kinds and the state of the kinds with memory.
// Every handler reads its inputs through the references ctrl-bind made, at the moment it
// runs; a failure of the arithmetic is FATAL naming the node, never a NaN passed on.
#include "ctrl-kinds.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "error-trap.h"
#include "prj-types.h"
#include "run-state.h"
#include "schedules.h"
#include "string-util.h"

IdxVec<CtrlState> CtrlStateLst;

static const double DEG_TO_RAD = 0.0174532925199433;
static const float DELAY_CHANGE_WEIGHT = 0.6065306f;   // close to exp(-0.5)

/* ---- helpers ------------------------------------------------------------------------- */

static int32_t nodeNr(const CtrlSim *s) { return s->node ? s->node->nr : 0; }

/* FATAL naming the node; never returns in a run (the exit routine ends it). */
static void ctrlFatal(const char *text, const CtrlSim *s) {
  errorReport(FATAL, __FILE__, __LINE__, text, fmtInt(nodeNr(s)), "");
}

static float inX(const CtrlSim *s) {
  if (!s->in1) {
    ctrlFatal("Unbound input; control: ", s);
    return 0.0f;
  }
  return *s->in1;
}

static float inY(const CtrlSim *s) {
  if (!s->in2) {
    ctrlFatal("Unbound input; control: ", s);
    return 0.0f;
  }
  return *s->in2;
}

template <class T> static T *kindData(const CtrlSim *s) {
  T *d = s->node ? static_cast<T *>(s->node->data) : nullptr;
  if (!d) ctrlFatal("Missing control data; control: ", s);
  return d;
}

// The length of the step the evaluation under way belongs to (s), ctrl_eval's argument.
static float evalStep = 0.0f;
static float stepDt(void) { return evalStep; }
static float stepEnd(void) { return (float)simClock._stepEndTime; }
static int atListingTime(void) {
  return runPlan.listStep > 0 && simClock._stepEndTime % runPlan.listStep == 0;
}

void ctrl_kinds_init(int n) {
  if (n < 1 || (CtrlStateLst && n <= CtrlStateLst.hi)) return;
  IdxVec<CtrlState> grown = alc_v<CtrlState>(1, n, "ctrl state");
  if (CtrlStateLst) {
    memcpy(grown.at(1), CtrlStateLst.at(1), sizeof(CtrlState) * (size_t)CtrlStateLst.count());
    CtrlStateLst = free_v(CtrlStateLst, "ctrl state");
  }
  CtrlStateLst = grown;
}

void ctrl_kinds_free(void) {
  if (!CtrlStateLst) return;
  for (int i = 1; i <= CtrlStateLst.hi; i++)
    if (CtrlStateLst[i].ring) CtrlStateLst[i].ring = free_v(CtrlStateLst[i].ring, "rav");
  CtrlStateLst = free_v(CtrlStateLst, "ctrl state");
}

static CtrlState *stateOf(const CtrlSim *s) {
  int32_t nr = nodeNr(s);
  if (nr < 1) {
    ctrlFatal("Invalid control node number: ", s);
    return nullptr;
  }
  ctrl_kinds_init(nr);
  return &CtrlStateLst[nr];
}

/* ---- sources of values ----------------------------------------------------------------- */

/* sns (and the unused second "sns" slot). */
static void ctrlSensor(CtrlSim *s) {
  CtrlSns *d = kindData<CtrlSns>(s);
  float v = s->in1 ? *s->in1 : s->sensed ? (float)*s->sensed : 0.0f;
  if (s->node->f & CTRL_F_OFFSET_GAIN) v = (v - d->offset) * d->gain;
  if (!(s->node->f & CTRL_F_TIME_CONSTANT)) {
    s->out = v;
    return;
  }
  CtrlState *st = stateOf(s);
  float dt = stepDt();
  if (!st->started) {
    if (!(d->tau > 0.0f)) {
      ctrlFatal("Invalid time constant; sensor ", s);
      return;
    }
    st->started = 1;
    st->decay = (float)exp(-(double)(dt / d->tau));   // dt/tau in single precision
    st->factorStep = dt;
    s->out = v;
    return;
  }
  if (dt != st->factorStep) {   // the lag must follow the step actually taken
    st->decay = (float)exp(-(double)(dt / d->tau));
    st->factorStep = dt;
  }
  s->out = (s->out - v) * st->decay + v;
}

/* sch, cvf, dvf, pas, sph: the value input 1 refers to. */
static void ctrlValue(CtrlSim *s) { s->out = inX(s); }

/* set, sup: the output is placed by preparation or by the bridge. */
static void ctrlNothing(CtrlSim *) {}

/* log, mod: (x - offset) × gain. */
static void ctrlOffsetGain(CtrlSim *s) {
  float offset, gain;
  if (s->node && s->node->kind == CTRL_KIND_LOG) {
    CtrlLog *d = kindData<CtrlLog>(s);
    offset = d->offset;
    gain = d->gain;
  } else {
    CtrlMod *d = kindData<CtrlMod>(s);
    offset = d->offset;
    gain = d->gain;
  }
  s->out = (inX(s) - offset) * gain;
}

/* ---- one-input shaping --------------------------------------------------------------- */

static void ctrlHysteresis(CtrlSim *s) {
  CtrlHys *d = kindData<CtrlHys>(s);
  float u = inX(s);
  if (u < 0.0f) u = 0.0f;
  if (u > 1.0f) u = 1.0f;
  if (u - d->position > d->slack)
    d->position = u - d->slack;
  else if (u - d->position < 0.0f)
    d->position = u;
  s->out = d->gain * d->position;
}

static void ctrlAbs(CtrlSim *s) { s->out = fabsf(inX(s)); }
static void ctrlBin(CtrlSim *s) { s->out = inX(s) > 0.0f ? 1.0f : 0.0f; }
static void ctrlInv(CtrlSim *s) { s->out = 1.0f - inX(s); }

/* dls: the day schedules give the fraction of a change completed (rise) or still to go
 * (fall) against the time since the input changed. */
static void ctrlDelaySchedule(CtrlSim *s) {
  CtrlDls *d = kindData<CtrlDls>(s);
  CtrlState *st = stateOf(s);
  float x = inX(s);
  float t = stepEnd(), dt = stepDt();
  if (!st->started) {
    st->started = 1;
    st->lastIn = x;
    s->out = x;
    return;
  }
  if (x != st->lastIn) {
    st->lastIn = x;
    st->change = x - s->out;
    st->active = st->change >= 0.0f ? d->rise : d->fall;
    if (!st->active) {
      ctrlFatal("Missing day schedule; control: ", s);
      return;
    }
    st->start = t - dt * 0.5f;
    float f = ctrlSchedInterp(dt * 0.5f, st->active);
    s->out = st->change > 0.0f ? x - st->change * (1.0f - f) : x - st->change * f;
    return;
  }
  if (s->out == x) return;
  if (!st->active) {
    ctrlFatal("Missing day schedule; control: ", s);
    return;
  }
  float e = t - st->start;
  if (e < 0.0f) {   // the day has turned since the change
    st->start -= 86400.0f;
    e = t - st->start;
  }
  float f = ctrlSchedInterp(e, st->active);
  s->out = x > s->out ? x - st->change * (1.0f - f) : x - st->change * f;
}

/* 1 - exp(-dt/tau); a time constant of 0 follows the input at once. */
static float delayFactor(float dt, float tau) {
  if (!(tau > 0.0f)) return 1.0f;
  return 1.0f - (float)exp(-(double)(dt / tau));
}

/* dlx: first-order lag with separate rise and fall time constants. */
static void ctrlDelayExp(CtrlSim *s) {
  CtrlDlx *d = kindData<CtrlDlx>(s);
  CtrlState *st = stateOf(s);
  float x = inX(s), dt = stepDt();
  if (!st->started) {
    st->started = 1;
    st->lastIn = x;
    st->factor = 0.0f;
    st->tau = 0.0f;
    st->factorStep = dt;
    s->out = x;
    return;
  }
  if (x == st->lastIn) {
    if (st->factor != 0.0f && dt != st->factorStep) {   // the step changed: same tau, new dt
      st->factor = delayFactor(dt, st->tau);
      st->factorStep = dt;
    }
    s->out = s->out - (s->out - x) * st->factor;
    return;
  }
  st->lastIn = x;
  if (x == s->out) {
    st->factor = 0.0f;
    return;
  }
  st->tau = (float)(x > s->out ? d->rise : d->fall);
  st->factor = delayFactor(dt, st->tau);
  st->factorStep = dt;
  s->out = s->out - (s->out - x) * DELAY_CHANGE_WEIGHT * st->factor;
}

/* int: trapezoidal integral of x while the gate y is positive; a negative gate resets. */
static void ctrlIntegrate(CtrlSim *s) {
  CtrlState *st = stateOf(s);
  float x = inX(s), y = inY(s), dt = stepDt();
  if (!st->started) {
    st->started = 1;
    st->integral = 0.0;
    s->out = 0.0f;
    return;
  }
  if (y > 0.0f) {
    st->integral += ((double)st->prevIn + x) * 0.5 * dt;
  } else if (y < 0.0f) {
    st->prevIn = x;
    st->integral = 0.0;
    st->prevGate = y;
    s->out = 0.0f;
    return;
  } else if (st->prevGate > 0.0f) {
    st->integral += (double)st->prevIn * 0.5 * dt;   // the closing half step
  }
  st->prevIn = x;
  st->prevGate = y;
  s->out = (float)st->integral;
}

/* irs, ars: integral and mean over the current listing interval. */
static void ctrlListInterval(CtrlSim *s) {
  CtrlInt *d = kindData<CtrlInt>(s);
  CtrlState *st = stateOf(s);
  float x = inX(s), dt = stepDt();
  if (d->value == 1) {
    st->integral += ((double)st->prevIn + x) * 0.5 * dt;
    st->prevIn = x;
  } else {
    st->integral += (double)dt * x;
  }
  st->elapsed += dt;
  if (s->node->kind == CTRL_KIND_IRS)
    s->out = (float)st->integral;
  else if (st->elapsed > 0.0f)   // no time has passed yet: the mean is not defined, keep it
    s->out = (float)(st->integral / st->elapsed);
  if (atListingTime()) {
    st->integral = 0.0;
    st->elapsed = 0.0f;
  }
}

/* The samples a running average of span seconds keeps at steps of dt seconds (single
 * precision); 0 when it cannot be sized (no step yet, or a span shorter than the step). */
static int32_t ravSamples(int32_t span, float dt) {
  if (!(dt > 0.0f)) return 0;
  float samples = ((float)span + 0.5f) * (1.0f / dt);
  if (!(samples >= 1.0f)) return 0;
  if (samples > 2.0e9f) samples = 2.0e9f;
  return (int32_t)samples;
}

/* rav: mean of the last N samples, N the time span in steps. */
static void ctrlRunningAverage(CtrlSim *s) {
  CtrlRav *d = kindData<CtrlRav>(s);
  CtrlState *st = stateOf(s);
  float x = inX(s), dt = stepDt();
  if (st->ravState == 0) {
    if (!(dt > 0.0f)) {   // no step yet (steady start): the window cannot be sized
      s->out = 0.0f;
      return;
    }
    int32_t samples = ravSamples(d->span, dt);
    if (samples < 1) {
      ctrlFatal("Running average time span shorter than the time step; control: ", s);
      return;
    }
    st->N = samples;
    if (st->ring) st->ring = free_v(st->ring, "rav");
    st->ring = alc_v<float>(0, st->N, "rav");
    st->count = st->oldest = st->newest = 0;
    st->sum = 0.0;
    s->out = 0.0f;
    st->ravState = -1;
    return;
  }
  if (st->ravState < 0) {
    st->sum = x;
    st->ring[0] = x;
    st->count = 1;
    s->out = x;
    st->ravState = 1;
    return;
  }
  if (st->count == st->N) {
    st->sum -= st->ring[st->oldest];
    st->oldest = st->oldest == st->N ? 0 : st->oldest + 1;
  } else {
    st->count++;
  }
  st->newest = st->newest == st->N ? 0 : st->newest + 1;
  st->ring[st->newest] = x;
  st->sum += x;
  s->out = (float)st->sum / (float)st->count;
}

/* ---- the state a restart record keeps ---------------------------------------------------- */

enum { CTRL_KIND_HYS = 8, CTRL_KIND_DLS = 11, CTRL_KIND_DLX = 12, CTRL_KIND_INT = 13, CTRL_KIND_PI1 = 34 };
enum { RAV_HEAD = 6 };   // a running average's state, N, count, oldest, newest and sum

static int32_t ravSamplesOf(const ControlNode *c, float dt) {
  const CtrlRav *d = static_cast<const CtrlRav *>(c->data);
  return d ? ravSamples(d->span, dt) : 0;
}

/* The fields of its state record a kind keeps, in the restart record's order: the one list the
 * save and the restore both walk (the delay's active schedule follows them apart; hys, pi1 and
 * the running average keep theirs elsewhere). */
template <class State, class Field> static void eachStateField(int kind, State *st, Field &&field) {
  switch (kind) {
    case CTRL_KIND_SNS: field(st->started); break;
    case CTRL_KIND_DLS: field(st->started), field(st->lastIn), field(st->change), field(st->start); break;
    case CTRL_KIND_DLX:
      field(st->started), field(st->lastIn), field(st->factor), field(st->tau), field(st->factorStep);
      break;
    case CTRL_KIND_INT: field(st->started), field(st->integral), field(st->prevIn), field(st->prevGate); break;
    case CTRL_KIND_IRS: case CTRL_KIND_ARS: field(st->integral), field(st->elapsed), field(st->prevIn); break;
    default: break;
  }
}

/* A delay's active schedule as the record keeps it: 0 none, 1 rise, 2 fall. */
static int dlsActiveIndex(const CtrlDls *d, const DaySchedule *active) {
  return !active || !d ? 0 : active == d->rise ? 1 : active == d->fall ? 2 : 0;
}

int ctrl_state_doubles(const ControlNode *c, float dt) {
  switch (c ? c->kind : -1) {
    case -1: return 0;
    case CTRL_KIND_HYS: return 1;
    case CTRL_KIND_PI1: return 2;
    case CTRL_KIND_RAV: return RAV_HEAD + ravSamplesOf(c, dt) + 1;
    default: break;
  }
  int n = c->kind == CTRL_KIND_DLS ? 1 : 0;   // the delay's active schedule
  const CtrlState none{};
  eachStateField(c->kind, &none, [&](const auto &) { n++; });
  return n;
}

void ctrl_state_save(int nr, float dt, double *buf) {
  const ControlNode *c = CtrlSimLst && nr >= 1 && nr <= CtrlSimLst.hi ? CtrlSimLst[nr].node : nullptr;
  if (!c) return;
  static const CtrlState none{};
  const CtrlState *st = CtrlStateLst && nr >= 1 && nr <= CtrlStateLst.hi ? &CtrlStateLst[nr] : &none;
  int p = 0;
  switch (c->kind) {
    case CTRL_KIND_HYS: buf[p++] = c->data ? static_cast<const CtrlHys *>(c->data)->position : 0.0f; return;
    case CTRL_KIND_PI1: {
      const CtrlPic *d = static_cast<const CtrlPic *>(c->data);
      buf[p++] = d ? d->prevOut : 0.0f;
      buf[p++] = d ? d->prevIn : 0.0f;
      return;
    }
    case CTRL_KIND_RAV: {
      int32_t N = ravSamplesOf(c, dt);
      bool sized = st->ravState != 0 && st->ring && st->N == N;
      buf[p++] = sized ? st->ravState : 0;
      buf[p++] = sized ? N : 0;
      buf[p++] = sized ? st->count : 0;
      buf[p++] = sized ? st->oldest : 0;
      buf[p++] = sized ? st->newest : 0;
      buf[p++] = sized ? st->sum : 0.0;
      for (int32_t k = 0; k <= N; k++) buf[p++] = sized ? st->ring[k] : 0.0f;
      return;
    }
    default: break;
  }
  eachStateField(c->kind, st, [&](const auto &v) { buf[p++] = v; });
  if (c->kind == CTRL_KIND_DLS) buf[p++] = dlsActiveIndex(static_cast<const CtrlDls *>(c->data), st->active);
}

static bool isFlag(double v) { return v == 0.0 || v == 1.0; }
static bool isPosition(double v, int32_t N) { return v >= 0.0 && v <= N && v == floor(v); }

bool ctrl_state_usable(const ControlNode *c, float dt, const double *buf) {
  switch (c ? c->kind : -1) {
    case CTRL_KIND_SNS: case CTRL_KIND_DLX: case CTRL_KIND_INT: return isFlag(buf[0]);
    case CTRL_KIND_DLS: return isFlag(buf[0]) && (buf[4] == 0.0 || buf[4] == 1.0 || buf[4] == 2.0);
    case CTRL_KIND_IRS: case CTRL_KIND_ARS: return buf[1] >= 0.0;
    case CTRL_KIND_RAV: {
      if (buf[0] == 0.0) return true;   // never sized: it starts afresh
      int32_t N = ravSamplesOf(c, dt);
      return (buf[0] == 1.0 || buf[0] == -1.0) && N >= 1 && buf[1] == N && isPosition(buf[2], N) &&
             isPosition(buf[3], N) && isPosition(buf[4], N);
    }
    default: return true;
  }
}

void ctrl_state_restore(int nr, float dt, const double *buf) {
  ControlNode *c = CtrlSimLst && nr >= 1 && nr <= CtrlSimLst.hi ? CtrlSimLst[nr].node : nullptr;
  if (!c) return;
  int p = 0;
  if (c->kind == CTRL_KIND_HYS) {
    if (c->data) static_cast<CtrlHys *>(c->data)->position = (float)buf[0];
    return;
  }
  if (c->kind == CTRL_KIND_PI1) {
    if (CtrlPic *d = static_cast<CtrlPic *>(c->data)) {
      d->prevOut = (float)buf[0];
      d->prevIn = (float)buf[1];
    }
    return;
  }
  if (ctrl_state_doubles(c, dt) == 0) return;
  ctrl_kinds_init(nr);
  CtrlState *st = &CtrlStateLst[nr];
  if (c->kind == CTRL_KIND_RAV) {
    int32_t N = ravSamplesOf(c, dt);
    if (st->ring) st->ring = free_v(st->ring, "rav");
    st->ravState = (int32_t)buf[p++];
    st->N = (int32_t)buf[p++];
    st->count = (int32_t)buf[p++];
    st->oldest = (int32_t)buf[p++];
    st->newest = (int32_t)buf[p++];
    st->sum = buf[p++];
    if (st->ravState != 0) {
      st->ring = alc_v<float>(0, N, "rav");
      for (int32_t k = 0; k <= N; k++) st->ring[k] = (float)buf[p + k];
    } else {
      st->N = st->count = st->oldest = st->newest = 0;
      st->sum = 0.0;
    }
    return;
  }
  eachStateField(c->kind, st, [&](auto &v) {
    using Field = std::remove_reference_t<decltype(v)>;
    if constexpr (std::is_same_v<Field, uint8_t>) v = (uint8_t)(buf[p++] != 0.0);   // a flag
    else v = (Field)buf[p++];
  });
  if (c->kind == CTRL_KIND_DLS) {
    const CtrlDls *d = static_cast<const CtrlDls *>(c->data);
    int active = (int)buf[p++];
    st->active = !d ? nullptr : active == 1 ? d->rise : active == 2 ? d->fall : nullptr;
  }
}

/* ---- two inputs --------------------------------------------------------------------------- */

static void ctrlAnd(CtrlSim *s) { s->out = inX(s) > 0.0f && inY(s) > 0.0f ? 1.0f : 0.0f; }
static void ctrlOr(CtrlSim *s) {
  float x = inX(s), y = inY(s);
  s->out = x > 0.0f || y > 0.0f ? 1.0f : 0.0f;
}
static void ctrlXor(CtrlSim *s) {
  bool a = inX(s) > 0.0f, b = inY(s) > 0.0f;
  s->out = a != b ? 1.0f : 0.0f;
}
static void ctrlAdd(CtrlSim *s) { s->out = inX(s) + inY(s); }
static void ctrlSub(CtrlSim *s) { s->out = inX(s) - inY(s); }
static void ctrlMul(CtrlSim *s) { s->out = inX(s) * inY(s); }
static void ctrlDiv(CtrlSim *s) {
  float x = inX(s), y = inY(s);
  if (y == 0.0f) {
    ctrlFatal("Divide by zero; control: ", s);
    return;
  }
  s->out = x / y;
}

/* sum, avg, max, min over the listed outputs. */
static int inputList(const CtrlSim *s, int32_t *m) {
  CtrlSum *d = kindData<CtrlSum>(s);
  *m = d ? d->m : 0;
  if (*m > 0 && (!s->list || s->list.lo > 1 || s->list.hi < *m)) {
    ctrlFatal("Unbound input; control: ", s);
    return 0;
  }
  for (int32_t k = 1; k <= *m; k++)
    if (!s->list[k]) {
      ctrlFatal("Unbound input; control: ", s);
      return 0;
    }
  return 1;
}

static void ctrlSum(CtrlSim *s) {
  int32_t m;
  if (!inputList(s, &m)) return;
  double sum = 0.0;
  for (int32_t k = 1; k <= m; k++) sum += *s->list[k];
  s->out = (float)sum;
}

static void ctrlAvg(CtrlSim *s) {
  int32_t m;
  if (!inputList(s, &m) || m <= 0) return;   // no inputs: the previous output holds
  double sum = 0.0;
  for (int32_t k = 1; k <= m; k++) sum += *s->list[k];
  s->out = (float)(sum / m);
}

static void ctrlMax(CtrlSim *s) {
  int32_t m;
  if (!inputList(s, &m)) return;
  float v = m > 0 ? *s->list[1] : 0.0f;
  for (int32_t k = 2; k <= m; k++)
    if (*s->list[k] > v) v = *s->list[k];
  s->out = v;
}

static void ctrlMin(CtrlSim *s) {
  int32_t m;
  if (!inputList(s, &m)) return;
  float v = m > 0 ? *s->list[1] : 0.0f;
  for (int32_t k = 2; k <= m; k++)
    if (*s->list[k] < v) v = *s->list[k];
  s->out = v;
}

static void ctrlLowerLimit(CtrlSim *s) { s->out = inY(s) > inX(s) ? 1.0f : 0.0f; }
static void ctrlUpperLimit(CtrlSim *s) {
  float x = inX(s), y = inY(s);
  s->out = x > y ? 1.0f : 0.0f;
}

static void ctrlLowerBand(CtrlSim *s) {
  float b = kindData<CtrlValue>(s)->value;
  float x = inX(s), y = inY(s);
  if (s->out != 0.0f) {
    if (y > x) s->out = 0.0f;
  } else if (x > y + b) {
    s->out = 1.0f;
  }
}

static void ctrlUpperBand(CtrlSim *s) {
  float b = kindData<CtrlValue>(s)->value;
  float x = inX(s), y = inY(s);
  if (s->out != 0.0f) {
    if (x > y) s->out = 0.0f;
  } else if (x < y - b) {
    s->out = 1.0f;
  }
}

static void ctrlLowerControl(CtrlSim *s) {
  float x = inX(s), v = inY(s) - x;
  s->out = v > 0.0f ? v : 0.0f;
}
static void ctrlUpperControl(CtrlSim *s) {
  float x = inX(s), v = x - inY(s);
  s->out = v > 0.0f ? v : 0.0f;
}

/* ---- controllers ------------------------------------------------------------------------ */

static void ctrlPropControl(CtrlSim *s) {
  float kp = kindData<CtrlValue>(s)->value;
  float x = inX(s);
  if (x > 0.0f) {
    float v = kp * x;
    s->out = v < 1.0f ? v : 1.0f;
  } else {
    s->out = 0.0f;
  }
}

static void ctrlPiControl(CtrlSim *s) {
  CtrlPic *d = kindData<CtrlPic>(s);
  float x = inX(s), dt = stepDt();
  float v = d->prevOut + d->Kp * (x - d->prevIn) + d->Ki * dt * 0.5f * (x + d->prevIn);
  if (v < 0.0f) v = 0.0f;
  if (v > 1.0f) v = 1.0f;
  d->prevIn = x;
  d->prevOut = v;
  s->out = v;
}

/* ---- mathematics ------------------------------------------------------------------------- */

static void ctrlExp(CtrlSim *s) { s->out = (float)exp((double)inX(s)); }

static void ctrlLn(CtrlSim *s) {
  float x = inX(s);
  if (x <= 0.0f) {
    ctrlFatal("Input <= 0; control: ", s);
    return;
  }
  s->out = (float)log((double)x);
}

static void ctrlLog10(CtrlSim *s) {
  float x = inX(s);
  if (x <= 0.0f) {
    ctrlFatal("Input <= 0; control: ", s);
    return;
  }
  s->out = (float)log10((double)x);
}

static void ctrlPow(CtrlSim *s) {
  double x = inX(s), y = inY(s);
  if (x < 0.0 && y != floor(y)) {
    ctrlFatal("Negative base with non-integer exponent; control: ", s);
    return;
  }
  if (x == 0.0 && y < 0.0) {
    ctrlFatal("Zero to a negative power; control: ", s);
    return;
  }
  s->out = (float)pow(x, y);
}

static void ctrlSqrt(CtrlSim *s) {
  float x = inX(s);
  if (x < 0.0f) {
    ctrlFatal("Square root of negative number; control: ", s);
    return;
  }
  s->out = (float)sqrt((double)x);
}

static void ctrlPoly(CtrlSim *s) {
  CtrlPoly *d = kindData<CtrlPoly>(s);
  if (d->order > PLY_MAXCOEF - 1) {
    ctrlFatal("Invalid polynomial order; control: ", s);
    return;
  }
  if (d->order < 0) {
    s->out = 0.0f;
    return;
  }
  float x = inX(s);
  float a = d->coef[d->order];
  for (int32_t k = d->order - 1; k >= 0; k--) a = a * x + d->coef[k];
  s->out = a;
}

static void ctrlSin(CtrlSim *s) { s->out = (float)sin(inX(s) * DEG_TO_RAD); }
static void ctrlCos(CtrlSim *s) { s->out = (float)cos(inX(s) * DEG_TO_RAD); }
static void ctrlTan(CtrlSim *s) { s->out = (float)tan(inX(s) * DEG_TO_RAD); }

static void ctrlModulus(CtrlSim *s) {
  float x = inX(s), y = inY(s);
  if (y == 0.0f) {
    ctrlFatal("Divide by zero; control: ", s);
    return;
  }
  s->out = (float)fmod((double)x, (double)y);
}

static void ctrlCeil(CtrlSim *s) { s->out = ceilf(inX(s)); }
static void ctrlFloor(CtrlSim *s) { s->out = floorf(inX(s)); }

/* ---- the table ------------------------------------------------------------------------ */

const CtrlHandler CtrlHandlerTable[CTRL_ENGINE_KINDS] = {
    ctrlSensor,        // 0 sns
    ctrlValue,         // 1 sch
    ctrlNothing,       // 2 set
    ctrlValue,         // 3 cvf
    ctrlValue,         // 4 dvf
    ctrlOffsetGain,    // 5 log
    ctrlValue,         // 6 pas
    ctrlOffsetGain,    // 7 mod
    ctrlHysteresis,    // 8 hys
    ctrlAbs,           // 9 abs
    ctrlBin,           // 10 bin
    ctrlDelaySchedule, // 11 dls
    ctrlDelayExp,      // 12 dlx
    ctrlIntegrate,     // 13 int
    ctrlRunningAverage,// 14 rav
    ctrlInv,           // 15 inv
    ctrlAnd,           // 16 and
    ctrlOr,            // 17 or
    ctrlXor,           // 18 xor
    ctrlAdd,           // 19 add
    ctrlSub,           // 20 sub
    ctrlMul,           // 21 mul
    ctrlDiv,           // 22 div
    ctrlSum,           // 23 sum
    ctrlAvg,           // 24 avg
    ctrlMax,           // 25 max
    ctrlMin,           // 26 min
    ctrlLowerLimit,    // 27 lls
    ctrlUpperLimit,    // 28 uls
    ctrlLowerBand,     // 29 lbs
    ctrlUpperBand,     // 30 ubs
    ctrlLowerControl,  // 31 llc
    ctrlUpperControl,  // 32 ulc
    ctrlPropControl,   // 33 pc1
    ctrlPiControl,     // 34 pi1
    ctrlNothing,       // 35 sup
    ctrlSensor,        // 36 sns (never read from a file)
    ctrlExp,           // 37 exp
    ctrlLn,            // 38 lgn
    ctrlLog10,         // 39 lg1
    ctrlPow,           // 40 pow
    ctrlSqrt,          // 41 sqt
    ctrlPoly,          // 42 ply
    ctrlSin,           // 43 sin
    ctrlCos,           // 44 cos
    ctrlTan,           // 45 tan
    ctrlModulus,       // 46 mdu
    ctrlCeil,          // 47 cel
    ctrlFloor,         // 48 flr
    ctrlValue,         // 49 sph
    ctrlListInterval,  // 50 irs
    ctrlListInterval,  // 51 ars
};

void ctrl_eval(CtrlSim *s, float dt) {
  int kind = s->node ? s->node->kind : -1;
  if (kind < 0 || kind >= CTRL_ENGINE_KINDS || !CtrlHandlerTable[kind]) {
    errorReport(FATAL, __FILE__, __LINE__, "Invalid control type: ", fmtInt(kind), "");
    return;
  }
  evalStep = dt;
  CtrlHandlerTable[kind](s);
  if (!std::isfinite(s->out)) ctrlFatal("Result is not a finite number; control: ", s);
}

