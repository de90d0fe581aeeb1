// cfd-sweep: the alternating-direction line sweeps of the CFD equations. One tridiagonal line
// algorithm serves the solve-step sweeps (fine coefficients AP..AB and BS, result also copied
// to STORE) and the multigrid smoother sweeps (coefficients passed in, extents of the current
// multigrid level). Lines run forward on odd cfd_niter and backward on even.
#ifndef NORVEL_CFD_SWEEP_H
#define NORVEL_CFD_SWEEP_H

#include "mem-report.h"

/* One equation AP phiP = AE phiE + AW phiW + AN phiN + AS phiS + AT phiT + AB phiB + S on
 * fine-size arrays. */
struct CfdCoefs {
  Idx3d<double> AP, AE, AW, AN, AS, AT, AB, S;
};
/* The fine grid's equation arrays (AP..AB of cfdf with BS as the source). */
CfdCoefs cfd_fine_coefs(void);

enum CfdAxis { CFD_AXIS_X, CFD_AXIS_Y, CFD_AXIS_Z };

/* Sweeps every line along axis over the interior 2..last (i, j, k), solving each line's
 * tridiagonal system with the off-line neighbours read from field as it stands; the two line
 * ends are read, never written. store, when given, receives a copy of every value solved. */
void cfd_line_sweep(int axis, const Idx3d<double> &field, const CfdCoefs &c, int lastI, int lastJ, int lastK,
                    const Idx3d<double> *store);

/* Solve-step sweeps over first..last (first is always 2) with the fine equation; the result
 * goes to field and to STORE. */
void cfd_sweep_x(int first, int lastI, int lastJ, int lastK, const Idx3d<double> &field);
void cfd_sweep_y(int first, int lastI, int lastJ, int lastK, const Idx3d<double> &field);
void cfd_sweep_z(int first, int lastI, int lastJ, int lastK, const Idx3d<double> &field);

/* Smoother sweeps over the current multigrid level's interior; residual is not used. */
void cfd_smooth_sweep_x(const Idx3d<double> &field, const Idx3d<double> &residual, const Idx3d<double> &source,
                        const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW,
                        const Idx3d<double> &AN, const Idx3d<double> &AS, const Idx3d<double> &AT,
                        const Idx3d<double> &AB);
void cfd_smooth_sweep_y(const Idx3d<double> &field, const Idx3d<double> &residual, const Idx3d<double> &source,
                        const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW,
                        const Idx3d<double> &AN, const Idx3d<double> &AS, const Idx3d<double> &AT,
                        const Idx3d<double> &AB);
void cfd_smooth_sweep_z(const Idx3d<double> &field, const Idx3d<double> &residual, const Idx3d<double> &source,
                        const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW,
                        const Idx3d<double> &AN, const Idx3d<double> &AS, const Idx3d<double> &AT,
                        const Idx3d<double> &AB);

/* The pass of a solve step: STORE cleared over the whole grid, x on field, y and z on STORE,
 * then the interior of STORE copied back into field. */
void cfd_sweep_pass(int lastI, int lastJ, int lastK, const Idx3d<double> &field);

#endif
