// cfd-openings: the inlet and outlet arrays of the CFD zone (one set per direction, each
// array under its allocation name), made anew for every CFD run from a list of opening
// boundary values: by the input reader in a standalone run, by the coupling otherwise.
#ifndef NORVEL_CFD_OPENINGS_H
#define NORVEL_CFD_OPENINGS_H

#include <vector>

#include "heap.h"
#include "cfd-input.h"

struct CfdOpeningSet {
  int count = 0;
  IdxVec<double> A;            // AIN / AOU: area, m2
  IdxVec<double> TB;           // TBIN / TBOUT: air temperature, K
  IdxVec<double> UB, VB, WB;   // UBIN, VBIN, WBIN / VBOUT: velocity, m/s
  IdxVec<double> PB;           // PBIN / PBOUT: boundary pressure, Pa
  IdxVec<double> P1, P2;       // PIN1, PIN2 / POUT1, POUT2: pressure outside, local pressure
  IdxVec<double> COE, EXP;     // COEIN, EXPIN / COEOUT, EXPOUT: flow coefficient and exponent
  IdxVec<double> AMASS;        // AMASSIN / AMASSOUT: kg/s, + into the zone
  IdxVec<int> TY;              // INTY / IOTY: side 1..6, 0 none
  IdxVec<int> PTYPE;           // PITYPE / POTYPE: 1 mass flow, 2 pressure, 3 free
  IdxVec<int> MTYPE;           // IMTYPE / OMTYPE: 1 linear, 2 stagnation and static
  IdxMat<int> LB;              // LBIN / LBOUT: [n][1..6] i1, i2, j1, j2, k1, k2
  IdxMat<char> NM;             // NMIN / NMOUT: [n][0..4096]
  IdxMat<double> CB;           // CBIN / CBOUT: [n][1..nctm] kg/kg
  std::vector<CfdSource> at;   // where each opening was given, [n - 1]
};
extern CfdOpeningSet cfdInlets, cfdOutlets;
/* 1 when some opening has a pressure boundary. */
extern int cfdPressureOpenings;

/* Releases the previous sets and makes new ones from the list (inlets and outlets in list
 * order). Mass flows: inlets +|value|, outlets -|value|; a pressure opening lowers PBCMIN. */
void cfd_set_openings(const std::vector<CfdOpeningSpec> &list);
void cfd_openings_free(void);

#endif
