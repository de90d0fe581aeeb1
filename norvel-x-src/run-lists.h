// run-lists: the preparation steps beside the airflow network: simulation state from the
// run control, the ambient water vapour from the relative humidity, the schedules a step
// must update, the source/sink and sink-node lists, the occupant generation bindings and
// the run-mode adjustments. The models that use the lists belong to the transport modules.
#ifndef NORVEL_RUN_LISTS_H
#define NORVEL_RUN_LISTS_H

#include <vector>

#include "af-net.h"
#include "heap.h"

struct DaySchedule;
struct WeekSchedule;
struct SourceSink;
struct SourceSinkElement;
struct Species;
struct OccGeneration;
struct OccupancySchedule;
struct Exposure;

/* ---- schedules ---- */

/* Current value of each week schedule 1..W (minimal form until the schedules carry their
 * own value); the schedule module writes it each step. */
extern IdxVec<float> WshValue;
/* The value a quantity on week schedule w reads. */
float *sched_value_ref(const WeekSchedule *w);
/* The schedules a step updates, in ascending number order. */
extern IdxVec<DaySchedule *> DshInUse;    // 0..count-1
extern IdxVec<WeekSchedule *> WshInUse;
extern int dshInUseCount, wshInUseCount;

/* ---- source/sink instances and sink nodes ---- */

struct CssSim {            // an instance as the transport sees it
  CssSim *next;
  SourceSink *ss;
  AfNode *node;            // the zone's node
  float *multValue;        // schedule, control output, value-file column or 1.0
};
struct BlsNode {           // "bls": boundary-layer sink store
  BlsNode *next;
  AfNode *zone;
  SourceSinkElement *elem;
  float *multValue;
  float mult;
  double C;                // sorbed concentration (kg/kg), starts at the instance's CC0
  float loc[6];            // X, Y, H minimum, then maximum (m)
  Species *spcs;
  int cdvf;
  double mass;             // sorbent mass: element's fourth value x mult
  int ssNr;                // the source/sink's number, for the listings
};
struct DvrNode {           // "dvr": deposition with resuspension store
  DvrNode *next;
  AfNode *zone;
  SourceSinkElement *elem;
  float *multValue;
  float mult;
  double C;                // surface loading (kg/m2)
  float loc[6];
  Species *spcs;
  int cdvf;
  int ssNr;
};
/* Lists of the contaminant solvers: the combined list (short time step and CVODE) or the
 * non-trace and trace lists (default solver); inactive sink nodes apart. Each list holds
 * its members in the reverse of their order in the instance list. */
struct CssLists {
  CssSim *instances;                       // before sorting: every instance, number order
  CssSim *all, *nonTrace, *trace;
  BlsNode *blsAll, *blsNonTrace, *blsTrace, *blsInactive;
  DvrNode *dvrAll, *dvrNonTrace, *dvrTrace, *dvrInactive;
  int instanceCount, blsCount, dvrCount;
  // The nodes whose net source rate (sourceFlow) an assembly added to since the last
  // clearing (non-trace species): the next assembly clears only these.
  std::vector<AfNode *> sourceFlowNodes;
};
extern CssLists cssLists;

/* ---- occupants ---- */

struct OccGenSim {
  OccGenSim *next;
  OccGeneration *gen;
  Exposure *exposure;
  float *multValue;        // value-file column, schedule or 1.0
};
struct OccSchedSim {
  OccSchedSim *next;
  OccupancySchedule *osch;
  AfNode **nodes;          // 0..npts-1: the zones' nodes (null stays null)
};
struct OccLists {
  OccGenSim *all, *nonTrace, *trace;
  OccSchedSim *schedules;  // number order
  Exposure *first;         // exposures are walked through PxLst in number order
  int exposureCount;
};
extern OccLists occLists;
/* The node of each point of the occupancy schedule os (0..npts-1, null where no zone), or
 * null when preparation made none for it. The run reads these, never the schedule's zone
 * records: those go with the building pool after preparation. */
AfNode *const *occ_sched_nodes(const OccupancySchedule *os);

/* ---- run state ---- */

extern int prepDayType;    // day type of the steady weather

/* ---- the steps, in their order in prj_prepare ---- */

/* Humidity ratio W (kg water / kg dry air) of air at Ta (K, limited to 203..373 with an
 * ERROR), barometric pressure Pb (Pa) and relative humidity rh (0..1). */
float humidity_ratio(float Ta, float Pb, float rh);
/* Step 1: the log level, day type, ambient zone record, airflow settings. */
void prep_sim_state(void);
/* Step 2: "aCC0" from the species defaults and the water vapour from the humidity. */
void prep_ambient_mf(void);
/* How preparation binds a source's or an occupant's multiplier *out: to the output of
 * control node ctrl when there is one, else to the CVF/DVF column cdvfName (cdvf 1 or 2; a
 * failure counts in prepErrors), else to week schedule sched's value, else to 1. The
 * builder passes ctrl-bind's prep_bind_mult in: the lists lie below the controls. */
struct ControlNode;
typedef void (*MultBinder)(float **out, const ControlNode *ctrl, int cdvf, const char *cdvfName,
                           const WeekSchedule *sched);
/* Source/sink instances with their nodes and multiplier values. */
void prep_css_bind(MultBinder bind);
/* Step 3: day and week schedules in use. */
void prep_schedule_lists(void);
/* Step 4: instances sorted into the solver lists; boundary-layer and deposition sinks. */
void prep_css_lists(void);
/* Steps 5 and 6: occupant generation multipliers, occupancy schedules and exposures. */
void prep_occupant_lists(MultBinder bind);
/* Steps 7 and 8: the run control's numbers and outputs and the network adjusted to the run
 * mode the plan settled (runMode). Returns 1 for a test or balancing run, which runs without
 * the bridge (its builder turns it off). */
int prep_run_mode(void);
/* Releases every list and vector above. */
void run_lists_free(void);

#endif
