// duct-net: duct networks (numbering, loop search with the fan warning), the junctions' share
// of segment volumes and leakage, the per-segment values the duct flow models need, and the
// built-in element of every terminal. The links that carry these values are af-prep's.
#ifndef NORVEL_DUCT_NET_H
#define NORVEL_DUCT_NET_H

#include "af-net.h"
#include "heap.h"

struct DuctSegment;
struct Junction;

/* Junction values set here, indexed by junction number 1..J (empty views without junctions):
 * duct network number (0 before numbering), duct volume (m3, half of every touching
 * segment's), duct leakage coefficient (m3/(s Pa^0.65), half of every touching segment's;
 * plain junctions only). */
extern IdxVec<int> jctNetwork;
extern IdxVec<float> jctDuctVolume;
extern IdxVec<float> jctLeakCoef;
extern int ductNetworkCount;

/* What one segment gives its links and junctions. */
struct DuctSummary {
  float L;         // duct length (m)
  float Dh;        // hydraulic diameter (m)
  float volume;    // A L (m3)
  float lam;       // laminar coefficient of a dct_dwc segment, else 0
  float A;         // cross-sectional area (m2)
  float leak;      // leakage coefficient (m3/(s Pa^0.65))
};

/* Numbers the duct networks 1..n on the junctions and logs them; a junction left outside
 * every network is FATAL "Error in duct network analysis; call Orvik". Returns n. */
int duct_networks(void);
/* Junction volumes and leakage coefficients (and the dct_dwc laminar coefficients). */
void duct_lin_all(void);
/* The segment's summary: returns 1, or 0 (summary zero) without an element, for a kind
 * outside 29..41 (ERROR "Invalid element type ") or for shape data that the duct models
 * would divide by (ERROR naming the element). */
int duct_lin_coef(const DuctSegment *d, DuctSummary *s);
/* Fills a duct link's data block from its segment and summary, dct_dwc regime bounds
 * included; sets the link's solver state and multiplier for dct_dwc. */
void duct_link_data(AfLink *link, const DuctSegment *d, const DuctSummary *s);
/* The built-in terminal element of junction j (kind d_term, flow function opening_flow,
 * data "trm"); Kt + Kb not above 0 or a duct area not above 0 is an ERROR (the element is
 * still made so that link building goes on and lists every bad item). */
FlowElement *duct_term_element(const Junction *j);
/* Records of the short time step method (made only when it transports the contaminants):
 * one per junction and per segment in number order, and the terminal and leak ends in
 * junction order. The method's own set-up links them to the cells of the zones. */
struct LagCell;                // "lagcell": one cell of a segment's air column (sts-1d)
struct LagData {               // "lagdata": the air column moving through a segment
  double *Mf, *Mf0, *MfL;      // per species ("Mf", "Mf0", "MfL"): the outflow concentration
                               // and the x = 0 and x = L end values; null without species
  float L, Dh, A;              // length (m), hydraulic diameter (m), area (m2)
  int seg;                     // segment number
  // one-dimensional column (only with 1-D ducts and N > 0)
  LagCell *first, *last;       // first and last active cell of the ring of N + 3
  double dx, rdx;              // cell length (m) and its inverse
  int N;                       // interior cells; 0 passes the upstream junction straight through
  int mode;                    // 0 fixed grid, +1 cells moving forward, -1 moving in reverse
};
struct StsJunction {           // "jctn"
  StsJunction *next;
  AfNode *node;
  int terminal;
  int network;
  int nr;                      // junction number
  // the short time step's sums of a step
  int inCount, countdown;      // ducts flowing in; those still to be processed
  double inflow, outflow;      // air (kg/s)
  double cpIn, hIn;            // heat capacity flow sum |F| cp (W/K), enthalpy sum |F| cp T (W)
  double *sFMf;                // inflow sums per species (kg/s), a row of "sFMfJ"
  double *Mf;                  // the node's mass fractions
  int mark;                    // 0 junction, terminal 1, or 2 when it supplies its zone
};
struct StsDuct {               // "duct"
  StsDuct *next;
  LagData *lag;
  StsJunction *n, *m;          // the records of its two junctions
  AfLink *link;
  int nr;                      // segment number
  int network;                 // network number of its n# junction
  double F;                    // flow of the step (kg/s)
};
struct StsDuctEnd {            // "term" and "leak"
  StsDuctEnd *next;
  StsJunction *jct;
  AfNode *zone;
  AfLink *link;
  int nr;                      // junction number
  double F;                    // flow of the step (kg/s)
};
struct StsDuctLists {
  StsJunction *junctions;
  StsDuct *ducts;
  StsDuctEnd *terminals, *leaks;
  IdxVec<StsJunction *> byJunction;   // 1..J
};
extern StsDuctLists stsDuctLists;
/* Appends the record of junction j (node n); called in junction order. */
StsJunction *duct_sts_junction(const Junction *j, AfNode *n);
/* Appends the record of segment d and its link; called in segment order. */
StsDuct *duct_sts_duct(const DuctSegment *d, AfLink *link, const DuctSummary *s);
/* Appends a terminal (leak 0) or leak (leak 1) end of junction j; called in junction order. */
StsDuctEnd *duct_sts_end(const Junction *j, AfLink *link, int leak);

/* Resets the junction vectors (end of run or a new preparation). */
void duct_net_free(void);

#endif
