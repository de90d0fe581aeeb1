// cfd-mg: the multigrid cycle. Everything works in place on arrays allocated once at fine
// size; a level with no interior cell in some direction skips all its work, so a
// two-dimensional grid reduces each cycle to the two fine smoothing steps.
#include "cfd-mg.h"

#include <algorithm>
#include <cmath>

#include "cfd-store.h"
#include "cfd-sweep.h"

// Solves one seven-point system per call by smoothing on the fine grid and correcting from up to
// two coarser ones. The coarse coefficients are built once, before the cycles; each cycle then
// smooths, carries the weighted residual down, smooths there for a correction, brings it back
// through the same weights and smooths again. Extents, pass count and residual switch are read
// from the shared cfdMg rather than passed, so the order of calls matters. Correction arrays are
// reused between levels within a cycle.
CfdMgState cfdMg;

namespace {

const double MG_TOLERANCE = 1e-4;   // largest fine |residual| that ends the cycles
const int MG_MAX_CYCLES = 6;
const int MG_COARSE_PASSES = 10;
const int MG_PASSES = 2;
// Added only to a centre strictly smaller than this in magnitude, so the sum lies between 0 and
// 2e-10 and cannot be zero.
const double AP_GUARD = 1e-10;

// Interior cells run from 2 to L, so an extent below 2 means there are none along that axis.
bool levelEmpty(int level) {
  return cfdMg.level[level][0] < 2 || cfdMg.level[level][1] < 2 || cfdMg.level[level][2] < 2;
}

/* Zero over 1..L+1 per axis of a level: the interior and the ring around it that the coarse
 * smoother reads as boundary values (a correction vanishes there). The ring also clears what
 * an earlier quantity with larger extents left behind. */
void clearLevel(const Idx3d<double> &a, int level) {
  const int *L = cfdMg.level[level];
  for (int i = 1; i <= L[0] + 1; i++)
    for (int j = 1; j <= L[1] + 1; j++)
      for (int k = 1; k <= L[2] + 1; k++) a(i, j, k) = 0.0;
}

/* A finer level with an odd cell count keeps its last cell out of every coarse cell: its
 * correction must be zero, whatever the array held from an earlier use. */
void clearOrphans(const Idx3d<double> &a, int fine, int coarse) {
  // With 7 interior cells the fine extent is 8 and the coarse one 4. Coarse cells 2 to 4 cover
  // fine cells 2 to 7, so m takes the single value 8; with an even count the loop does not run.
  const int *Lf = cfdMg.level[fine], *Lc = cfdMg.level[coarse];
  for (int axis = 0; axis < 3; axis++)
    for (int m = 2 * Lc[axis]; m <= Lf[axis]; m++) {
      int lo[3] = {2, 2, 2}, hi[3] = {Lf[0], Lf[1], Lf[2]};
      lo[axis] = hi[axis] = m;
      for (int i = lo[0]; i <= hi[0]; i++)
        for (int j = lo[1]; j <= hi[1]; j++)
          for (int k = lo[2]; k <= hi[2]; k++) a(i, j, k) = 0.0;
    }
}

void smoothLevel1(void) {
  cfd_smooth(cfdf.PHIMGP_1, cfdf.RES_PHIMG_1, cfdf.B_1, cfdf.AP_1, cfdf.AE_1, cfdf.AW_1, cfdf.AN_1, cfdf.AS_1,
             cfdf.AT_1, cfdf.AB_1);
}
void smoothFine(void) {
  cfd_smooth(*cfdMg.solution, cfdf.RES_PHIMG_0, cfdf.BS, cfdf.AP, cfdf.AE, cfdf.AW, cfdf.AN, cfdf.AS, cfdf.AT,
             cfdf.AB);
}

}  // namespace

// Each extent is the index of the last interior cell, one more than the cell count. The integer
// divisions drop cells that do not fill a pair: 7 cells give 3 and then 1, so the extents are 8, 4
// and 2.
void cfd_mg_set_levels(int Lx0, int Ly0, int Lz0) {
  const int L0[3] = {Lx0, Ly0, Lz0};
  for (int axis = 0; axis < 3; axis++) {
    int n = L0[axis] - 1;   // fine interior cells
    cfdMg.level[0][axis] = L0[axis];
    cfdMg.level[1][axis] = n / 2 + 1;
    cfdMg.level[2][axis] = n / 4 + 1;
  }
}

// Selects the extents that the smoother, restriction, prolongation and coefficient loops run over.
// For a transfer between two levels the coarser one must be selected.
void cfd_mg_use_level(int level) {
  cfdMg.Lx = cfdMg.level[level][0];
  cfdMg.Ly = cfdMg.level[level][1];
  cfdMg.Lz = cfdMg.level[level][2];
}

void cfd_smooth(const Idx3d<double> &field, const Idx3d<double> &residual, const Idx3d<double> &source,
                const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW, const Idx3d<double> &AN,
                const Idx3d<double> &AS, const Idx3d<double> &AT, const Idx3d<double> &AB) {
  const int Lx = cfdMg.Lx, Ly = cfdMg.Ly, Lz = cfdMg.Lz;
  // The strides come from the field alone and the same offset indexes every other array, so all of
  // them must share its layout.
  const ptrdiff_t si = (ptrdiff_t)field.planeLen(), sj = (ptrdiff_t)field.rowLen();
  double *phi = field.data;
  auto at = [&](int i, int j, int k) { return (ptrdiff_t)(i - 1) * si + (ptrdiff_t)(j - 1) * sj + (k - 1); };
  auto neighbours = [&](ptrdiff_t p) {
    return AE.data[p] * phi[p + si] + AW.data[p] * phi[p - si] + AN.data[p] * phi[p + sj] +
           AS.data[p] * phi[p - sj] + AT.data[p] * phi[p + 1] + AB.data[p] * phi[p - 1] + source.data[p];
  };
  if (cfdRun.smooth != 0) {
    cfd_smooth_sweep_x(field, residual, source, AP, AE, AW, AN, AS, AT, AB);
    cfd_smooth_sweep_y(field, residual, source, AP, AE, AW, AN, AS, AT, AB);
    cfd_smooth_sweep_z(field, residual, source, AP, AE, AW, AN, AS, AT, AB);
  } else {
    for (int pass = 0; pass < cfdMg.passes; pass++)
      for (int k = 2; k <= Lz; k++)
        for (int i = 2; i <= Lx; i++)
          for (int j = 2; j <= Ly; j++) {
            // Values already updated in this pass feed the cells after them (Gauss-Seidel), so the
            // loop order influences the result of a pass.
            ptrdiff_t p = at(i, j, k);
            // The guard only keeps a vanishing centre finite: added to every centre it
            // would act as a sink of 1e-10 x phi, which for a temperature in K is a heat
            // loss of the order of the walls' own exchange in a small cell.
            const double ap = AP.data[p];
            phi[p] = neighbours(p) * (1.0 / (std::fabs(ap) < AP_GUARD ? ap + AP_GUARD : ap));
          }
  }
  if (cfdMg.noResidual) return;
  for (int k = 2; k <= Lz; k++)
    for (int i = 2; i <= Lx; i++)
      for (int j = 2; j <= Ly; j++) {
        ptrdiff_t p = at(i, j, k);
        // What is left of the cell's equation after the last update: zero where AP times the value
        // equals the neighbour sum plus the source. The next coarser level takes this as its
        // right-hand side.
        residual.data[p] = neighbours(p) - AP.data[p] * phi[p];
      }
}

// Each coarse cell sums the equations of its eight fine cells, weighted by w, with the fine
// correction taken as 4 w times the coarse value. Links inside the block join the centre, links
// leaving it become the coarse neighbours. With w 0.5, links 1 and centre 6, every fine cell adds
// 0.75 to sP, so cAP is 4 x 6 = 24 and each neighbour 4 x 4 x 0.25 = 4.
void cfd_mg_coarse_coef(const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW,
                        const Idx3d<double> &AN, const Idx3d<double> &AS, const Idx3d<double> &AT,
                        const Idx3d<double> &AB, const Idx3d<double> &w, const Idx3d<double> &cAP,
                        const Idx3d<double> &cAE, const Idx3d<double> &cAW, const Idx3d<double> &cAN,
                        const Idx3d<double> &cAS, const Idx3d<double> &cAT, const Idx3d<double> &cAB) {
  for (int I = 2; I <= cfdMg.Lx; I++)
    for (int J = 2; J <= cfdMg.Ly; J++)
      for (int K = 2; K <= cfdMg.Lz; K++) {
        double sP = 0, sE = 0, sW = 0, sN = 0, sS = 0, sT = 0, sB = 0;
        for (int di = 0; di < 2; di++)
          for (int dj = 0; dj < 2; dj++)
            for (int dk = 0; dk < 2; dk++) {
              // Coarse cell 2 covers fine cells 2 and 3, cell 3 covers 4 and 5. The leaving links
              // also read w one cell outside the block, so the weights need values at index 1 and
              // at 2L.
              int i = 2 * I - 2 + di, j = 2 * J - 2 + dj, k = 2 * K - 2 + dk;
              double wc = w(i, j, k);
              // the three links that stay inside the block, and the three that leave it
              double xIn, yIn, zIn;
              if (di == 0) {
                xIn = AE(i, j, k) * w(i + 1, j, k);
                sW += AW(i, j, k) * wc * w(i - 1, j, k);
              } else {
                xIn = AW(i, j, k) * w(i - 1, j, k);
                sE += AE(i, j, k) * wc * w(i + 1, j, k);
              }
              if (dj == 0) {
                yIn = AN(i, j, k) * w(i, j + 1, k);
                sS += AS(i, j, k) * wc * w(i, j - 1, k);
              } else {
                yIn = AS(i, j, k) * w(i, j - 1, k);
                sN += AN(i, j, k) * wc * w(i, j + 1, k);
              }
              if (dk == 0) {
                zIn = AT(i, j, k) * w(i, j, k + 1);
                sB += AB(i, j, k) * wc * w(i, j, k - 1);
              } else {
                zIn = AB(i, j, k) * w(i, j, k - 1);
                sT += AT(i, j, k) * wc * w(i, j, k + 1);
              }
              sP += wc * (AP(i, j, k) * wc - xIn - yIn - zIn);
            }
        // The 4 matches the factor in cfd_mg_prolong; changing one without the other would give
        // corrections of the wrong size.
        cAP(I, J, K) = 4.0 * sP;
        cAE(I, J, K) = 4.0 * sE;
        cAW(I, J, K) = 4.0 * sW;
        cAN(I, J, K) = 4.0 * sN;
        cAS(I, J, K) = 4.0 * sS;
        cAT(I, J, K) = 4.0 * sT;
        cAB(I, J, K) = 4.0 * sB;
      }
}

void cfd_mg_restrict(const Idx3d<double> &w, const Idx3d<double> &fine, const Idx3d<double> &coarse) {
  for (int I = 2; I <= cfdMg.Lx; I++)
    for (int J = 2; J <= cfdMg.Ly; J++)
      for (int K = 2; K <= cfdMg.Lz; K++) {
        double sum = 0.0;
        for (int i = 2 * I - 2; i <= 2 * I - 1; i++)
          for (int j = 2 * J - 2; j <= 2 * J - 1; j++)
            for (int k = 2 * K - 2; k <= 2 * K - 1; k++) sum += w(i, j, k) * fine(i, j, k);
        coarse(I, J, K) = sum;
      }
}

// Assigns rather than adds, and reaches only fine cells that belong to a coarse cell; the callers
// clear the remainder with clearOrphans before adding the result.
void cfd_mg_prolong(const Idx3d<double> &w, const Idx3d<double> &coarse, const Idx3d<double> &fine) {
  for (int I = 2; I <= cfdMg.Lx; I++)
    for (int J = 2; J <= cfdMg.Ly; J++)
      for (int K = 2; K <= cfdMg.Lz; K++) {
        double value = coarse(I, J, K);
        for (int i = 2 * I - 2; i <= 2 * I - 1; i++)
          for (int j = 2 * J - 2; j <= 2 * J - 1; j++)
            for (int k = 2 * K - 2; k <= 2 * K - 1; k++) fine(i, j, k) = 4.0 * w(i, j, k) * value;
      }
}

void cfd_mg_level1(const Idx3d<double> &weights1) {
  cfd_mg_use_level(1);
  cfdMg.passes = MG_COARSE_PASSES;
  cfd_mg_restrict(weights1, cfdf.RES_PHIMG_0, cfdf.RES_PHIMG_1);
  clearLevel(cfdf.PHIMGP_1, 1);
  // The restricted residual has to be copied before smoothing, because the smoother overwrites
  // RES_PHIMG_1 with the residual still left, which level 2 then restricts.
  for (int i = 2; i <= cfdMg.Lx; i++)
    for (int j = 2; j <= cfdMg.Ly; j++)
      for (int k = 2; k <= cfdMg.Lz; k++) cfdf.B_1(i, j, k) = cfdf.RES_PHIMG_1(i, j, k);
  smoothLevel1();
}

void cfd_mg_level2(const Idx3d<double> &weights2) {
  cfd_mg_use_level(2);
  cfdMg.passes = MG_COARSE_PASSES;
  cfd_mg_restrict(weights2, cfdf.RES_PHIMG_1, cfdf.RES_PHIMG_2);
  clearLevel(cfdf.PHIMGP_2, 2);
  for (int i = 2; i <= cfdMg.Lx; i++)
    for (int j = 2; j <= cfdMg.Ly; j++)
      for (int k = 2; k <= cfdMg.Lz; k++) cfdf.B_2(i, j, k) = cfdf.RES_PHIMG_2(i, j, k);
  // Nothing restricts from level 2, so its residual is not computed. The switch must go back to 0
  // afterwards, as the fine residual decides when the cycles end.
  cfdMg.noResidual = 1;
  cfd_smooth(cfdf.PHIMGP_2, cfdf.RES_PHIMG_2, cfdf.B_2, cfdf.AP_2, cfdf.AE_2, cfdf.AW_2, cfdf.AN_2, cfdf.AS_2,
             cfdf.AT_2, cfdf.AB_2);
  cfdMg.noResidual = 0;
  // The level 2 correction is spread to level 1 cells in PHIMGP_3 now, since PHIMGP_2 is later
  // overwritten with the fine-grid correction.
  cfd_mg_prolong(weights2, cfdf.PHIMGP_2, cfdf.PHIMGP_3);
  clearOrphans(cfdf.PHIMGP_3, 1, 2);
}

void cfd_multigrid(const Idx3d<double> &weights1, const Idx3d<double> &weights2, int Lx0, int Ly0, int Lz0) {
  cfd_mg_set_levels(Lx0, Ly0, Lz0);
  const bool useLevel1 = !levelEmpty(1), useLevel2 = useLevel1 && !levelEmpty(2);
  if (useLevel1) {
    cfd_mg_use_level(1);
    cfd_mg_coarse_coef(cfdf.AP, cfdf.AE, cfdf.AW, cfdf.AN, cfdf.AS, cfdf.AT, cfdf.AB, weights1, cfdf.AP_1,
                       cfdf.AE_1, cfdf.AW_1, cfdf.AN_1, cfdf.AS_1, cfdf.AT_1, cfdf.AB_1);
  }
  // Built from the level 1 coefficients, so those must be complete first.
  if (useLevel2) {
    cfd_mg_use_level(2);
    cfd_mg_coarse_coef(cfdf.AP_1, cfdf.AE_1, cfdf.AW_1, cfdf.AN_1, cfdf.AS_1, cfdf.AT_1, cfdf.AB_1, weights2,
                       cfdf.AP_2, cfdf.AE_2, cfdf.AW_2, cfdf.AN_2, cfdf.AS_2, cfdf.AT_2, cfdf.AB_2);
  }
  cfdMg.passes = MG_PASSES;
  cfdMg.noResidual = 0;
  double r = 0.0;
  int cycle = 0;
  do {
    cfd_mg_use_level(0);
    smoothFine();
    if (useLevel1) {
      cfd_mg_level1(weights1);
      if (useLevel2) cfd_mg_level2(weights2);
      // The level routines leave their own extents and the larger pass count selected, so both are
      // set again before level 1 is smoothed once more.
      cfd_mg_use_level(1);
      cfdMg.passes = MG_PASSES;
      if (useLevel2)
        for (int i = 2; i <= cfdMg.Lx; i++)
          for (int j = 2; j <= cfdMg.Ly; j++)
            for (int k = 2; k <= cfdMg.Lz; k++) cfdf.PHIMGP_1(i, j, k) += cfdf.PHIMGP_3(i, j, k);
      // B_1 still holds the restricted fine residual, so this continues the same level 1 problem
      // from the corrected values.
      smoothLevel1();
      cfd_mg_prolong(weights1, cfdf.PHIMGP_1, cfdf.PHIMGP_2);
      clearOrphans(cfdf.PHIMGP_2, 0, 1);
      const Idx3d<double> &phi = *cfdMg.solution;
      for (int i = 2; i <= Lx0; i++)
        for (int j = 2; j <= Ly0; j++)
          for (int k = 2; k <= Lz0; k++) phi(i, j, k) += cfdf.PHIMGP_2(i, j, k);
    }
    cfd_mg_use_level(0);
    cfdMg.passes = MG_PASSES;
    smoothFine();
    r = 0.0;
    // The residual was stored by the fine smoothing just done, so the test sees the corrected
    // field. At least one cycle runs, even if the field already met the tolerance.
    for (int i = 2; i <= Lx0; i++)
      for (int j = 2; j <= Ly0; j++)
        for (int k = 2; k <= Lz0; k++) r = std::max(r, std::fabs(cfdf.RES_PHIMG_0(i, j, k)));
    cycle++;
  } while (r > MG_TOLERANCE && cycle < MG_MAX_CYCLES);
  cfdMg.cycles = cycle;
  cfdMg.lastResidual = r;
}
