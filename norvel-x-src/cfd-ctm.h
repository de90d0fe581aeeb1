// cfd-ctm: the contaminants of the CFD zone: the transport equation of one contaminant on
// the frozen flow (cfd_coef_c builds it, cfd_ctm_solve solves it), the mass flow of a
// contaminant through an opening (cfd_opening_flux) and the zone's contaminant balance
// (cfd_ctm_report, into the RET report of cfd-ret). The current contaminant is cfdSpecies.
#ifndef NORVEL_CFD_CTM_H
#define NORVEL_CFD_CTM_H

#include "cfd-state.h"
#include "mem-report.h"

struct CfdCtmState {
  double norm[CFD_MAX_SPECIES + 1];         // residual normaliser per contaminant 1..5
  double totalInput[CFD_MAX_SPECIES + 1];   // TotalInput of the latest balance, kg/s, per contaminant
  double SUMM, SUMMA;                       // air mass flow (kg/s) and area (m2) of the last flux sum
  int sweeps;                               // sweeps of the last solve
  double residual;                          // its last residual R
};
extern CfdCtmState cfdCtm;

/* Clears the normalisers and the kept inputs (a fresh start). */
void cfd_ctm_reset(void);
/* 1 when contaminant slot n (1..5) is in use: its flag is set and its field exists. */
int cfd_ctm_slot(int n);

/* The equation of contaminant cfdSpecies with its previous field COLD into AE..AB, AP, BS, SP. */
void cfd_coef_c(const Idx3d<double> &C, const Idx3d<double> &COLD);
/* Solves contaminant cfdSpecies: 1, or 0 in an unsteady run-until-steady run (negative end
 * time) while it still changes by more than the tolerance times its own total input. */
int cfd_ctm_solve(const Idx3d<double> &C, const Idx3d<double> &COLD);
/* Contaminant mass flow through the boundary faces of the box on face type t (0: the side
 * the box lies on), kg/s, positive into the zone; leaves SUMM and SUMMA. */
double cfd_opening_flux(int i1, int i2, int j1, int j2, int k1, int k2, int t, const Idx3d<double> &C);
/* The balance of every contaminant in use, appended to the RET report of the run. */
void cfd_ctm_report(void);

#endif
