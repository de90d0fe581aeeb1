// cfd-bc: the opening boundary conditions of every transport equation: bcsource (one face's
// inflow into one cell), the opening pressure law, inletbc and outletbc. One side table says,
// per side 1..6, the axis, the direction, the receiving cells and the link that is cut.
#ifndef NORVEL_CFD_BC_H
#define NORVEL_CFD_BC_H

#include "cfd-openings.h"
#include "mem-report.h"

/* Variables of the equations: 1 U, 2 V, 3 W, 4 T, 5 the current contaminant. */
enum CfdVar { CFD_VAR_U = 1, CFD_VAR_V, CFD_VAR_W, CFD_VAR_T, CFD_VAR_C };
extern int cfdSpecies;   // current contaminant 1..5 of a contaminant pass

/* One side of the domain. */
struct CfdSide {
  int axis;        // 0 x, 1 y, 2 z
  int low;         // 1 on sides 1, 3, 5
  int sign;        // direction into the domain: +1 low, -1 high
  int areaKind;    // 2 AREX, 3 AREY, 4 AREZ
};
/* The side's record; side outside 1..6: null. */
const CfdSide *cfd_side(int side);
/* The link of the equation being assembled that points toward the side (AW, AE, AS, AN, AB,
 * AT for sides 1..6). */
Idx3d<double> &cfd_side_link(const CfdSide &s);
/* Area of the face of cell (i, j, k) by kind 2, 3 or 4, m2. */
double cfd_face_area(int kind, int i, int j, int k);

/* BS += C d S and SP -= C S at (i, j, k), C = max(a (b - e), 0) + c, S the face area of the
 * kind; another kind is FATAL. */
void bcsource(int i, int j, int k, int kind, double a, double b, double c, double d, double e);

/* The pressure law of one opening for one assembly: closed (coefficient below 0), or the law
 * whose flux cfd_law_flux gives. A linear law with coefficient 0 uses the exponent once and
 * stores the area as its coefficient. */
struct CfdLaw {
  int closed;
  int type;        // 1 linear, 2 stagnation
  int inlet;
  double coef, expo;
};
CfdLaw cfd_law_begin(CfdOpeningSet &s, int n, int inlet, const char *typeError, int absoluteType = 0);
/* Mass flux per unit area (kg/s m2) through a face with the boundary pressure Pb and the cell
 * pressure P; positive into the domain. */
double cfd_law_flux(const CfdLaw &law, double Pb, double P);

void inletbc(int n, int var);
void outletbc(int n, int var);

/* The continuity residual sum: the sum of |BS| of the pressure-correction equation, kg/s. */
extern double cfdMassResidual;
/* The openings in the pressure-correction equation: their mass into BS of the cells beside
 * them (inflow positive on every side), pressure openings linearised into SP and AP (AP 0
 * floored to 1e-29); the residual sum kept equal to the sum of |BS|. */
void bcpatch(void);

/* Brings the openings in line with a solved flow field: mass flows AMASS (inflow positive on
 * every side), the conductance opencoe (kg/(s Pa)) of every boundary face and, in mode 1, the
 * boundary-face velocities and their starred twins. */
void updateu(int mode);

#endif
