// ctrl-kinds: the handler of every control node kind (CtrlHandlerTable, indexed by the kind
// keyword's position, "irs" and "ars" appended) and the state of the kinds with memory.
// Binding the inputs is ctrl-bind's; the order of evaluation and the log are ctrl-sim's.
#ifndef NORVEL_CTRL_KINDS_H
#define NORVEL_CTRL_KINDS_H

#include <cstdint>

#include "ctrl-bind.h"
#include "heap.h"

struct DaySchedule;

enum {
  CTRL_KIND_SNS = 0, CTRL_KIND_SCH = 1, CTRL_KIND_SET = 2, CTRL_KIND_CVF = 3, CTRL_KIND_DVF = 4,
  CTRL_KIND_LOG = 5, CTRL_KIND_RAV = 14, CTRL_KIND_SUP = 35, CTRL_KIND_IRS = 50,
  CTRL_KIND_ARS = 51,
  CTRL_ENGINE_KINDS = 52   // the reader's 50 keywords and "irs", "ars"
};

/* Sensor flag bits of ControlNode.f. */
enum { CTRL_F_OFFSET_GAIN = 0x1, CTRL_F_TIME_CONSTANT = 0x2 };

/* A handler sets the node's output from its inputs, its parameters and its state. */
typedef void (*CtrlHandler)(CtrlSim *s);
extern const CtrlHandler CtrlHandlerTable[CTRL_ENGINE_KINDS];

/* What the kinds with memory remember, one record per node number (zero at the start of a
 * run). The parameters stay in the node's kind data as the reader made it; the hysteresis
 * position and the PI controller's previous values live there too, as the file gives them. */
struct CtrlState {
  uint8_t started;         // first evaluation done
  // sns with a time constant, dlx: the lag factor and the step it was computed for, so a
  // change of the time step recomputes it
  float decay;             // sns: exp(-dt/tau)
  float factor;            // dlx: 1 - exp(-dt/tau)
  float tau;               // dlx: the time constant in use (s)
  float factorStep;        // dt of decay or factor (s)
  float lastIn;            // dls, dlx: input at the last change
  // dls
  DaySchedule *active;
  float change;            // size of the last input change
  float start;             // s of the day the change started
  // int, irs, ars
  double integral;
  float prevIn, prevGate;
  float elapsed;           // irs, ars: time since the last listing time (s)
  // rav
  double sum;
  IdxVec<float> ring;      // 0..N ("rav")
  int32_t count, N, oldest, newest;
  int32_t ravState;        // 0 new, -1 waiting for its first sample, 1 running
};
extern IdxVec<CtrlState> CtrlStateLst;   // 1..highest node number seen

/* Zeroed state for nodes 1..n (kept state of lower numbers is kept). */
void ctrl_kinds_init(int n);
/* Frees the state records and the running-average rings. */
void ctrl_kinds_free(void);
/* The state a node keeps between its evaluations, as the restart record holds it after the
 * node's output, so that a run started from the record evaluates as the run that wrote it
 * would have gone on. ctrl_state_doubles: the doubles of node c in a run of time step dt
 * (a running average's samples are sized by it). sns: the first evaluation done; hys: its
 * position; pi1: its previous output and input; dls: first evaluation done, the last
 * input, the change, its start and its active schedule (0 none, 1 rise, 2 fall); dlx: first
 * evaluation done, the last input, the factor, its time constant and step; int: first
 * evaluation done, the integral, the previous input and gate; irs, ars: the integral, the
 * elapsed time and the previous input; rav: its state, N, the count, the oldest and newest
 * positions, the sum and the N + 1 samples. Other kinds keep nothing but their output.
 * ctrl_state_usable: whether buf holds a state the kind can go on from (flags 0 or 1,
 * positions within the samples, a running average's N the run's own). */
int ctrl_state_doubles(const ControlNode *c, float dt);
bool ctrl_state_usable(const ControlNode *c, float dt, const double *buf);
/* Node nr of the control network (CtrlSimLst[nr], its state CtrlStateLst[nr]). */
void ctrl_state_save(int nr, float dt, double *buf);
void ctrl_state_restore(int nr, float dt, const double *buf);
/* Runs the node's handler for a step of dt seconds; a kind outside the table or an empty slot is FATAL
 * "Invalid control type: ", and an output that is not a finite number is FATAL
 * "Result is not a finite number; control: " with the node number (no NaN ever leaves a node). */
void ctrl_eval(CtrlSim *s, float dt);


#endif
