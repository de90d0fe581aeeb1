// sts: the short time step transport. All species advance together, node by node, with the
// inflows of a step taken from the upstream nodes (explicit) and each node's own outflow
// implicit; duct junctions are mixing points visited in flow order, so a chain of ducts
// passes its upstream value through in the same step. One-dimensional zones and duct
// columns (sts-1d) plug into the same step.
#ifndef NORVEL_STS_H
#define NORVEL_STS_H

#include <cstdint>

#include "heap.h"
#include "step-changes.h"
#include "sts-cells.h"

extern Cdzn *stsCdznList;

/* Preparation: the zone's or the ambient's transport record (from the preparation pool). */
StsCell *sts_make_cell(AfNode *n);
/* A one-dimensional zone is made of fewer cells than this; preparation refuses a zone that
 * would need more. */
enum { STS_MAX_ZONE_CELLS = 1000000 };
/* Preparation: the one-dimensional record of a zone with axis ends (x1,y1,z1)-(x2,y2,z2)
 * (absolute heights), requested cell length dx and axial diffusion D (m2/s); chained.
 * N = L/dx rounded, at least 1 (1 also from STS_MAX_ZONE_CELLS cells on). Returns the
 * record; *N and the actual length are its. */
Cdzn *sts_make_cdzn(AfNode *n, const float p1[3], const float p2[3], float dx, float D);
/* Forgets the records (the preparation pool owns them). */
void sts_forget_records(void);

/* Set-up before the first step: junctions, duct columns, zone storage, cells of the links,
 * sources, sensors and occupants; the log lines. */
void sts_setup(void);
/* One step of dt seconds; ch: what moved (the stability limit and the list of the paths
 * that carry a flow are kept while the airflow state holds). Returns the changes the step
 * itself made to the airflow state (a 1-D zone's density: STEP_DENSITIES), else 0. */
unsigned solve_STS(float dt, const StepChanges &ch = StepChanges::outside());
/* The loop's step of the short time step method: transport, gage pressures and the filter
 * accounting (the loop adds the dose and the envelope rows, as after its own step). Returns
 * the changes it made (solve_STS's and STEP_GAGE). */
unsigned sts_step(float dt, const StepChanges &ch);
/* Releases what sts_setup allocated. */
void sts_free(void);

/* The reaction step of one zone: solves (I/dt - K) C = C/dt in place for C (nc species) with
 * the zone's reaction terms; near-zero pivots ERROR, zero pivots FATAL. */
void sts_react(AfNode *n, double *C, float dt);

/* Zone list "Znode" (zones and the ambient in node order) after set-up. */
extern IdxVec<AfNode *> stsZones;
extern int stsZoneCount;

#endif
