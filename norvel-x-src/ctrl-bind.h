// ctrl-bind: the control network's engine state per node (output, input references, sensed
// value), the binding of every control node to what it reads, the evaluation chain in
// sequence order, the report node list, and the binding of values to value-file columns.
// Evaluating the nodes is the control simulation's; reading the value files is theirs too.
#ifndef NORVEL_CTRL_BIND_H
#define NORVEL_CTRL_BIND_H

#include "heap.h"
#include "named-record.h"

struct ControlNode;

/* Engine state of one control node, indexed like CtLst (1..n). */
struct CtrlSim {
  ControlNode *node;
  float out;              // output value
  float *in1, *in2;       // input value references
  double *sensed;         // sensor: the sensed quantity (node T, P, mass fraction, link dP)
  void *item;             // sensor: the sensed AfNode, AfLink or Exposure
  IdxVec<float *> list;   // sum, avg, max, min: inputs 1..m
  int occupancy;          // sensor: the zone's occupancy must be computed every step
  CtrlSim *next;          // evaluation order
};
extern IdxVec<CtrlSim> CtrlSimLst;
extern CtrlSim *ctrlChain;             // head of the evaluation chain
extern IdxVec<CtrlSim *> CtrlLogs;     // report nodes 0..count-1 in node-number order
extern float ctrlZeroWord;             // the input of a sensor whose species is not simulated
struct Exposure;
/* The run's exposures (1..count) once an occupancy sensor is bound: the exposure list of
 * the project is gone after preparation, the occupancy of every step still walks them. */
extern IdxVec<Exposure *> CtrlOccExposures;

/* Makes the state records (once per preparation; nothing without control nodes). */
void ctrl_state_init(void);
/* Output of control node c, for the values it drives; null for a null node. */
float *ctrl_output_ref(const ControlNode *c);
/* Binds all control nodes, chains them in sequence order and lists the report nodes; every
 * reference error is FATAL. Returns 0. */
int ctrl_sequence(void);
/* Releases the state records and the lists. */
void ctrl_state_free(void);
/* An occupancy sensor is bound (preparation): ctrl_occupancy_step computes the zones'
 * occupancy over each step of dt seconds; without one it does nothing. */
int ctrl_occupancy_wanted(void);
void ctrl_occupancy_step(int dayType, int32_t t, float dt);

/* Columns of a value file: names and current values (filled by the value-file reader). */
struct VfColumns {
  int count;
  const char (*names)[NAMELEN];
  float *values;
};
extern VfColumns cvfColumns;   // type 1
extern VfColumns dvfColumns;   // type 2

/* Binds *out to the current value of the column named name (exact, case-sensitive) of the
 * CVF (type 1) or DVF (type 2). Returns 1 for a valid type whether found or not (a missing
 * name is an ERROR and leaves *out as it was), 0 for an invalid type (ERROR, *out null). */
int bind_vf_name(float **out, int type, const char *name);

/* Binds *out to the CVF (cdvf 1) or DVF (cdvf 2) column named name; a missing column or a
 * bad type counts in prepErrors (and is reported by the binding). 1 bound. */
int prep_bind_column(float **out, int cdvf, const char *name);
/* The multiplier binding of sources and occupants (run-lists' MultBinder): control node
 * ctrl's output, else the value-file column, else the week schedule's value, else 1. */
struct WeekSchedule;
void prep_bind_mult(float **out, const ControlNode *ctrl, int cdvf, const char *cdvfName, const WeekSchedule *sched);


#endif
