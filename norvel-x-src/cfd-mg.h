// cfd-mg: the three-level multigrid cycle of the CFD equations and its smoother. Coarse
// levels live in the low corner of fine-size arrays (cfd-store); a coarse cell I covers cells
// 2I-2 and 2I-1 of the next finer level in each direction. Transfers restrict with the weight
// w of a cell and prolong with 4w; the coarse coefficients are the Galerkin product of the two.
#ifndef NORVEL_CFD_MG_H
#define NORVEL_CFD_MG_H

#include "mem-report.h"

struct CfdMgState {
  int Lx, Ly, Lz;                 // last interior indices of the current level
  int level[3][3];                // last interior indices of levels 0, 1, 2 ([level][axis])
  int passes;                     // point smoothing passes
  int noResidual;                 // 1: cfd_smooth skips the residual
  const Idx3d<double> *solution;  // fine-level solution field, set by the caller
  int cycles;                     // V-cycles run by the last cfd_multigrid call
  double lastResidual;            // largest fine |residual| after it
};
extern CfdMgState cfdMg;

/* Solves the fine equation (AP..AB, BS of cfdf) for *cfdMg.solution over 2..L0 per axis:
 * V-cycles while the largest fine residual exceeds 1e-4, at most 6. */
void cfd_multigrid(const Idx3d<double> &weights1, const Idx3d<double> &weights2, int Lx0, int Ly0, int Lz0);
/* Smooths field on the current level (cfdRun.smooth 0: cfdMg.passes point Gauss-Seidel
 * passes; otherwise one x, y and z smoother sweep), then writes the residual unless
 * suppressed. */
void cfd_smooth(const Idx3d<double> &field, const Idx3d<double> &residual, const Idx3d<double> &source,
                const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW, const Idx3d<double> &AN,
                const Idx3d<double> &AS, const Idx3d<double> &AT, const Idx3d<double> &AB);
/* Coarse coefficients over the current (coarse) level's interior from the next finer ones. */
void cfd_mg_coarse_coef(const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW,
                        const Idx3d<double> &AN, const Idx3d<double> &AS, const Idx3d<double> &AT,
                        const Idx3d<double> &AB, const Idx3d<double> &weights, const Idx3d<double> &cAP,
                        const Idx3d<double> &cAE, const Idx3d<double> &cAW, const Idx3d<double> &cAN,
                        const Idx3d<double> &cAS, const Idx3d<double> &cAT, const Idx3d<double> &cAB);
/* coarse(I) = sum of w_c fine(c) over the 8 children, for the current level's interior. */
void cfd_mg_restrict(const Idx3d<double> &weights, const Idx3d<double> &fine, const Idx3d<double> &coarse);
/* fine(c) = 4 w_c coarse(I) for every child of the current level's interior cells (set). */
void cfd_mg_prolong(const Idx3d<double> &weights, const Idx3d<double> &coarse, const Idx3d<double> &fine);
void cfd_mg_level1(const Idx3d<double> &weights1);
void cfd_mg_level2(const Idx3d<double> &weights2);
/* Makes level 0, 1 or 2 current (its extents in Lx, Ly, Lz). */
void cfd_mg_use_level(int level);
/* Sets the three levels' extents from the fine last interior indices. */
void cfd_mg_set_levels(int Lx0, int Ly0, int Lz0);

#endif
