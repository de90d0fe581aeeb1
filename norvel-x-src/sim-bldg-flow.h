// sim-bldg-flow: the building airflow test (run type sim_af 3): one steady airflow and
// outdoor-air tracer solution, every zone's flows classified by origin and destination,
// and the ".val" report. Also the zone count, volume sums and report file shared with
// the pressurization test (sim-bldg-pres). The run-mode adjustments are run-lists'.
#ifndef NORVEL_SIM_BLDG_FLOW_H
#define NORVEL_SIM_BLDG_FLOW_H

#include <cstdio>

#include "heap.h"

/* Columns of the "Flows" matrix, one row per zone number (row 0 the ambient). 0..17 are
 * classified flows in kg/s: into the zone from, out of the zone to, and outdoor air
 * delivered by terminals, duct leaks, air-handling systems, fans, other zones and outside. */
enum BldgFlowColumn {
  FM_TERM = 0, FM_LEAK, FM_AHS, FM_FAN, FM_CZONE, FM_UZONE, FM_AMBT,
  TO_TERM = 7, TO_LEAK, TO_AHS, TO_FAN, TO_CZONE, TO_UZONE, TO_AMBT,
  OA_TERM = 14, OA_LEAK, OA_AHS, OA_FAN,
  BF_VOL = 18,    // m3; -1 for a zone without volume; row 0 the building volume
  BF_TEMP = 19,   // C
  BF_DENS = 20,   // kg/m3
  BF_PRES = 21,   // gage pressure (Pa)
  BF_COLUMNS = 22
};

/* Volume sums of the reports (m3): conditioned zones, ducts and air-handling system zones
 * (all junctions included), unconditioned zones; the building is every node that is not
 * unconditioned (the ambient carries that flag). */
struct BldgVolumes {
  double conditioned, ducts, unconditioned, building;
  int missing;   // zones other than the ambient without a positive volume
};

/* The airflow test. */
void sim_bldg_flow(void);

/* Adds every solved link's flows into columns 0..17 of Flows (rows 0..nzone); duct
 * segments are not classified. A zone number outside 0..nzone is FATAL. */
void classify_flows(IdxMat<double> &Flows);

/* Number of zones (the ambient not counted): the zone nodes are numbered 1..nzone. */
int bldg_zone_count(void);
/* The volume sums of the network's nodes. */
BldgVolumes bldg_volumes(void);
/* Opens the project's ".val" report for writing; FATAL when it cannot be opened. */
FILE *bldg_open_report(void);
/* The three volume blocks (m3 and cubic feet) of both reports. */
void bldg_write_volumes(FILE *f, const BldgVolumes &v);

#endif
