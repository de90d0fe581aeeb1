// sts: the short time step transport. All species advance together, node by node, with the
// inflows of a step taken from the upstream nodes (explicit) and each node's own outflow
// implicit; duct junctions are mixing points visited in flow order, so a chain of ducts
// passes its upstream value through in the same step. One-dimensional zones and duct
// columns (sts-1d) plug into the same step.
#ifndef NORVEL_STS_H
#define NORVEL_STS_H

#include <cstdint>

#include "af-net.h"
#include "heap.h"

/* Transport record of a well-mixed zone or the ambient ("cdc"), and of one cell of a
 * one-dimensional zone (the cells of "cdcVec"). */
struct StsCell {
  StsCell *next;      // next cell of a one-dimensional zone
  double *sFMf;       // inflow sums of the step per species (kg/s of species)
  double *Mf;         // current mass fractions
  double *Mf0;        // mass fractions at the start of the step
  double inflow;      // air from other nodes (kg/s)
  double outflow;     // air to other nodes (kg/s)
  float x;            // cell centre along the axis (m)
  int j;              // cell index 0..N-1
};

/* One-dimensional convection-diffusion zone ("cdzn"), chained from stsCdznList. */
struct Cdzn {
  Cdzn *next;
  AfNode *node;
  float dx, rdx;      // cell length (m) and its inverse
  float L;            // axis length (m)
  float LoV;          // L / volume: the inverse cross-section (1/m2)
  float Ddx;          // axial diffusion D (m2/s) / dx
  int N;              // cells
  double rN;          // 1 / N
  float x1, y1, z1, x2, y2, z2;   // axis ends (m, heights absolute)
  float ux, uy, uz;   // unit axis direction
  StsCell *cells;     // "cdcVec": N records
};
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
/* One step of length simClock.stepF. */
void solve_STS(void);
/* The loop's step of the short time step method: transport, gage pressures and the filter
 * accounting (the loop adds the dose and the envelope rows, as after its own step). */
void sts_step(void);
/* Releases what sts_setup allocated. */
void sts_free(void);

/* The reaction step of one zone: solves (I/dt - K) C = C/dt in place for C (nc species) with
 * the zone's reaction terms; near-zero pivots ERROR, zero pivots FATAL. */
void sts_react(AfNode *n, double *C, float dt);

/* Zone list "Znode" (zones and the ambient in node order) after set-up. */
extern IdxVec<AfNode *> stsZones;
extern int stsZoneCount;

/* Cell range of a box (minimum point lo, maximum point hi; X, Y, relative height) in zone n:
 * its first cell and count; a plain zone gives its record and 1. Sources and sinks read
 * it in css_assemble_sts. */
struct StsRange {
  StsCell *first;
  int count;
};
StsRange sts_range(AfNode *n, const float lo[3], const float hi[3], const char *label, int item);

/* The transport record that holds a point of zone n (relative height); null for none. */
StsCell *sts_point_cell(AfNode *n, float x, float y, float relHt, const char *label, int item);

#endif
