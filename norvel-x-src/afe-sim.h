// afe-sim: the airflow element flow models (one flow function per kind, dispatched through
// AfeFlowFunctions), the Colebrook friction factor, the cubic solver of fan curves and duct
// transitions, and FillAf, which assembles the nodal mass balances and their Jacobian.
#ifndef NORVEL_AFE_SIM_H
#define NORVEL_AFE_SIM_H

#include "af-net.h"

/* Standard air of the flow models and duct coefficients. */
const double AF_RHO0 = 1.2041;       // kg/m3
const double AF_MU0 = 1.81625e-5;    // Pa s
const double AF_NU0 = 1.50839e-5;    // m2/s
const double AF_T0 = 293.15;         // K

/* Counters of the run statistics (runStats, simulate): fillAf per fill, cubicN per cubic
 * solve, cubicA per closed-form fall-back, ductLaminar/Transitional/Turbulent per dct_dwc
 * call in each regime. */

/* The flow functions of kinds 0..41, indexed by kind; the reader binds each element to its
 * slot through the engine's core hooks. */
extern const AfeFlowFunc AfeFlowFunctions[AFE_FILE_KINDS];

/* Flow functions: read link->dP, write F0, F1, dF/dP; return the number of flows. */
int plr_flow(AfLink *link);
int plr_qcn_flow(AfLink *link);
int plr_fcn_flow(AfLink *link);
int plr_bdq_flow(AfLink *link);
int plr_bdf_flow(AfLink *link);
int srv_flow(AfLink *link);
int qfr_flow(AfLink *link);
int door_flow(AfLink *link);
int pl2_flow(AfLink *link);
int fan_cmf_flow(AfLink *link);
int fan_cvf_flow(AfLink *link);
int fan_flow(AfLink *link);
int dwc_flow(AfLink *link);
int sup_afe_flow(AfLink *link);      // a super element has no flow model: FATAL
int d_leak_flow(AfLink *link);
int opening_flow(AfLink *link);
int ahs_sr_flow(AfLink *link);
int ahs_recirc_flow(AfLink *link);
int ahs_oa_flow(AfLink *link);
int ahs_exhaust_flow(AfLink *link);

/* Darcy friction factor at Reynolds number Re for relative roughness e: laminar 64/Re up to
 * 2300, Colebrook from 3500 (Newton on 1/sqrt(f) from f0), linear between. Re <= 0 is FATAL
 * "Re <= 0: "; f0 <= 0 in the Colebrook range FATAL "f <= 0: ". */
double dwc_friction(double e, double Re, double f0);

/* Root of q3 x^3 + q2 x^2 + q1 x + q0 = 0 near x: Newton, then the closed form. With three
 * real roots the closed form takes the one nearest the start value. */
double fan_curve_solve(double q0, double q1, double q2, double q3, double x);
/* As fan_curve_solve, for a root that must lie in lo..hi: a Newton result outside the range
 * falls back to the closed form, which takes the real root in the range nearest x (or the
 * root nearest the range when none lies in it). */
double cubic_solve_in(double q0, double q1, double q2, double q3, double x, double lo, double hi);
/* Real roots of the cubic (any leading coefficient, degenerate forms included) into r[0..2],
 * ascending; returns their count (0 when every coefficient is 0 or no root is real). */
int cubic_real_roots(double q0, double q1, double q2, double q3, double r[3]);

/* The matrix values a fill writes: the row-indexed values sa[1..length] (the diagonal of
 * equation i at sa[i], a link's off-diagonal at sa[link->offDiag]) and the right side b. */
struct AfFillTarget {
  IdxVec<double> sa;
  IdxVec<double> b;
};
/* FillAf on the network lists at reciprocal time step rdt (1/s; 0 for a steady solve, which
 * has no storage term): fills the Jacobian values and every node's flow sums; a
 * variable-pressure node without any flow derivative becomes constant-pressure (WARNING
 * "Isolated zone: ..."), after which the fill runs once more. Every flow and derivative
 * must be finite: FATAL naming the link otherwise. */
void FillAfTarget(const AfFillTarget &t, float rdt);
/* Calls the link's flow function and checks its results are finite (FATAL naming the link
 * and its element otherwise). Returns the number of flows. */
int afe_call(AfLink *link);

#endif
