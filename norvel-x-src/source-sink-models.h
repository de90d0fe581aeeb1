// source-sink-models: the source/sink models (CssModelTable slots), their terms in the implicit
// contaminant systems, the sink stores, occupant generation and the released and removed totals;
// the model state beside run-lists' list members. The lists themselves are run-lists'.
#ifndef NORVEL_SOURCE_SINK_MODELS_H
#define NORVEL_SOURCE_SINK_MODELS_H

#include <cstdint>
#include <vector>

#include "heap.h"
#include "run-lists.h"

/* The models read the day and time of the step end from the run clock (simClock) and get
 * the step's length dt (s) as an argument: 0 during steady solves, which store nothing. */

/* Seconds from (day, time) to the run clock's step end, across the year end. */
int css_elapsed(int day, int time);

/* What a source/sink instance keeps between steps. */
struct CssState {
  CssSim *sim;
  const float *kd;      // the element's kind data (floats)
  int kind;             // element kind (position in CseKindKeywords)
  int species;          // index among the simulated species
  double G;             // generation of the step (kg/s)
  double R;             // removal coefficient of the step (kg/s of air)
  int started;          // time-based models: running since (startDay, startTime)
  int startDay, startTime;
  double G0;            // eds: start rate (kg/s); plm: emission at tm (kg/s per mult)
  double released, removed;   // kg
};
/* What a sink store (bls or dvr) keeps beside the network's record. */
struct CssStore {
  int eqn;              // own equation
  int zoneEqn;          // the zone's equation for the species
  int species;
  double mass;          // bls: sorbent mass ms x mult (kg); dvr: Ad x mult (m2)
  double removal;       // coefficient of the zone concentration (kg/s)
  double release;       // coefficient of the store concentration (kg/s; dvr: m2/s x kg/m2)
  double released, removed;  // kg
};
struct OccState {
  double Go;            // generation of the step (kg/s)
  int cursor;           // occupancy schedule interval found last
  int species;
  double released;      // kg
};

/* The transport state of a list member; created on first use, freed by css_free. A member
 * of a species that is not simulated is FATAL. */
CssState *css_state(CssSim *c);
CssStore *css_bls_store(const BlsNode *b);
CssStore *css_dvr_store(const DvrNode *d);
OccState *css_occ_state(const OccGenSim *o);
void css_free(void);

/* Models (the slots of CssModelTable in kind-tables): each sets G and R of the instance's
 * state for a step of dt seconds. bls and dvr instances are sink stores with terms of their own. */
void css_none(CssSim *c, float dt);
void css_ccf(CssSim *c, float dt);
void css_prs(CssSim *c, float dt);
void css_cut(CssSim *c, float dt);
void css_eds(CssSim *c, float dt);
void css_brs(CssSim *c, float dt);
void css_dvs(CssSim *c, float dt);
void css_drs(CssSim *c, float dt);
void css_plm(CssSim *c, float dt);
void css_pkm(CssSim *c, float dt);
void css_sxd(CssSim *c, float dt);
void css_dxd(CssSim *c, float dt);
/* Runs the instance's model for a step of dt seconds; an empty slot or a kind outside the
 * table is FATAL. */
void css_model(CssSim *c, float dt);

/* The four lists of one species set of a contaminant system. */
struct CssSet {
  CssSim *sources;
  BlsNode *bls;
  DvrNode *dvr;
  OccGenSim *occ;
};

/* The entries of K and e an assembly's terms went to, in the order they were added (an entry
 * as often as a term went to it). */
struct CssTouched {
  std::vector<int> k, e;
};

/* Terms of the lists into the rate matrix K (SaMatrix values over ija) and the source
 * vector e of the balance d(M C)/dt = K C + e; clears and sets the nodes' net non-trace
 * source rates (sourceFlow). K and e may be empty (only the net rates are wanted). touched,
 * when given, gets the entries the terms went to. */
void css_assemble(const IdxVec<double> &K, const IdxVec<int> &ija, const IdxVec<double> &e, const CssSet &set,
                  float dt, CssTouched *touched = nullptr);
/* The short time step's form: the terms go into the inflow sums (kg/s) of the zones' records
 * or the cells of a one-dimensional zone's range (1/count of them each), the stores advance
 * explicitly, and the released and removed totals of the step are added here. */
void css_assemble_sts(const CssSet &set, float dt);
/* Released and removed totals after a step of dt seconds. */
void css_accumulate(const CssSet &set, float dt);


#endif
