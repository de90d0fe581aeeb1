// cfd-couple: the run's coupling to the zonal CFD model as the network solvers see it.
// This build has no CFD model: the coupling stays off, every call below does nothing, and a
// project that asks for coupling (run control cfd above 0) is refused at set-up.
#ifndef NORVEL_CFD_COUPLE_H
#define NORVEL_CFD_COUPLE_H

#include "heap.h"

struct AfLink;

extern int cfdCouplingActive;   // set by cfd_couple_init for methods above 0
extern int cfdCtmSimType;       // contaminant simulation type recorded at set-up
extern int cfdCtmCoupling;      // contaminant coupling on
extern int cfdCtmPasses;        // contaminant coupling passes of the current step

/* Set-up from the run control's cfd line. Method 0 leaves the coupling off. */
void cfd_couple_init(int method);
/* One airflow / contaminant coupling pass: 1 when the network must be solved again. */
int cfd_couple_af(void);
int cfd_couple_ctm(void);
void cfd_zone_flags(unsigned value);
void cfd_zone_conc(int mode);
/* Pressure terms (Pa) of a link at a coupled CFD zone's boundary. */
void cfd_path_dp(AfLink *link, double &dpTo, double &dpFrom);
/* Boundary sources of the contaminant system (kg/s by equation from 1); always 1. */
int cfd_ctm_bc(const IdxVec<double> &e, int ctmCoupling);

#endif
