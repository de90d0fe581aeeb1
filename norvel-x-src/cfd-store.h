// cfd-store: the field storage of the zonal CFD model: every array of the grid under its
// allocation name, allocated once per process by cfd_alloc and released by cfd_free.
// The grid is NI x NJ x NK nodes, interior 2..NI-1 (2..NJ-1, 2..NK-1); every 3-D field
// spans [1..NI][1..NJ][1..NK], so one flat offset addresses the same cell in all of them.
#ifndef NORVEL_CFD_STORE_H
#define NORVEL_CFD_STORE_H

#include <cstdint>

#include "heap.h"
#include "mem-report.h"
#include "cfd-state.h"

struct CfdFields {
  int NI = 0, NJ = 0, NK = 0;
  // staggered velocities (m/s), pressure and its correction (Pa), temperature (K)
  Idx3d<double> U, V, W, P, PP, T;
  Idx3d<double> UOLD, VOLD, WOLD, POLD, TOLD;
  Idx3d<double> US, VS, WS, TS;        // solved values before clipping
  Idx3d<double> STORE;                 // work field of the solve-step line sweeps
  Idx3d<double> VIS;                   // effective dynamic viscosity, kg/(m s)
  // the equation being solved: AP phiP = sum(Anb phinb) + BS; SP its linearised source
  Idx3d<double> AN, AS, AE, AW, AT, AB, AP, BS, SP;
  Idx3d<double> DX, DY, DZ;            // velocity-correction coefficients
  Idx3d<double> VOL;                   // m3
  Idx3d<int32_t> ICELL, OBJECTNM;      // cell type and object number
  Idx3d<double> UP, VP, WP, VTT;       // cell-centred velocities and speed
  Idx3d<double> pu, pus, pv, pvs, pw, pws, opencoe, opencoesv, psaved;
  Idx3d<double> C[CFD_MAX_SPECIES + 1], COLD[CFD_MAX_SPECIES + 1];   // kg/kg, species 1..5
  IdxVec<double> X, Y, Z, XF, YF, ZF, DELX, DELY, DELZ, DELXC, DELYC, DELZC;   // m
  IdxMat<double> AREX, AREY, AREZ;     // m2: [j][k], [i][k], [i][j]
  IdxVec<double> a, b, c, d;           // line-solver work, 1..max(NI, NJ, NK)
  IdxVec<int32_t> FINALC;              // 1..5: contaminant final in a transient coupled run
  // multigrid: solutions, residuals, level coefficients and transfer weights
  Idx3d<double> PHIMGP_1, PHIMGP_2, PHIMGP_3, RES_PHIMG_0, RES_PHIMG_1, RES_PHIMG_2;
  Idx3d<double> ERR_PHIMG_0, ERR_PHIMG_1, ERR_PHIMG_2;
  Idx3d<double> AP_1, AE_1, AW_1, AN_1, AS_1, AB_1, AT_1, B_1;
  Idx3d<double> AP_2, AE_2, AW_2, AN_2, AS_2, AB_2, AT_2, B_2;
  Idx3d<double> REST_AVEP, REST_COAP, REST_AVEU, REST_COAU, REST_AVEV, REST_COAV, REST_AVEW, REST_COAW;
  IdxVec<double> xE_int1, xE_int2, xW_int1, xW_int2, yN_int1, yN_int2, yS_int1, yS_int2;
  IdxVec<double> zT_int1, zT_int2, zB_int1, zB_int2;
};

extern CfdFields cfdf;

/* The contaminant end time of the CFD input, s; negative asks for the final-state flags of a
 * transient coupled run (set by the input reader). */
extern double cfdCtmEndTime;

/* Allocates every array that is missing for the grid cfdf.NI x NJ x NK, leaving existing ones:
 * the multigrid set when cfdRun.solv is not 0; contaminant k and its previous field only in a
 * first run and when cpl.cpl_species_on[k - 1] is set; "FINALC" with transient coupled
 * contaminants, a negative end time and contaminants, cleared at every call. */
void cfd_alloc(void);
/* Bytes cfd_alloc takes for a grid of NI x NJ x NK nodes with the run's solver and species
 * (every array of the table, vectors included), without allocating; counted in double so
 * that no grid overflows the count. */
double cfd_alloc_bytes(int NI, int NJ, int NK);
/* Releases every array with the size it was allocated with; the grid size stays. */
void cfd_free(void);
/* The multigrid transfer weight of every cell (restriction w, prolongation 4 w). */
extern const double CFD_MG_WEIGHT;

#endif
