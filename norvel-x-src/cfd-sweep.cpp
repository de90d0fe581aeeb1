// cfd-sweep: the tridiagonal line algorithm over flat offsets. Every field of the grid has the
// same extents, so one offset addresses a cell in the solution and in all seven coefficient
// arrays; an axis table says which coefficients pair along a line and which are read off it.
#include "cfd-sweep.h"

#include <algorithm>
#include <cmath>

#include "cfd-mg.h"
#include "cfd-store.h"

// Solves the seven-point equations AP phi = sum(Anb phinb) + S in place, one grid line at a time:
// direct elimination along the line, with the four cross-line neighbours taken from the field as
// it stands. The per-axis entry points only bundle coefficients and bounds for one common routine.
// Fine-grid sweeps also copy their results to cfdf.STORE, through which the full pass chains x, y
// and z; smoother sweeps take their bounds from cfdMg and leave STORE alone. They share the work
// vectors a to d, so cfd_alloc must come first and two sweeps cannot run at once.
CfdCoefs cfd_fine_coefs(void) {
  return CfdCoefs{cfdf.AP, cfdf.AE, cfdf.AW, cfdf.AN, cfdf.AS, cfdf.AT, cfdf.AB, cfdf.BS};
}

namespace {

// Indexes slotArray, slotAxis and slotSign alike, so a change of order here must be made in all
// three.
enum Slot { E, W, N, S, T, B, SLOTS };
const Idx3d<double> CfdCoefs::*const slotArray[SLOTS] = {&CfdCoefs::AE, &CfdCoefs::AW, &CfdCoefs::AN,
                                                          &CfdCoefs::AS, &CfdCoefs::AT, &CfdCoefs::AB};
const int slotAxis[SLOTS] = {0, 0, 1, 1, 2, 2};
const int slotSign[SLOTS] = {+1, -1, +1, -1, +1, -1};

struct LineAxis {
  int along, outer, inner;   // axis of the lines, of the outer and of the inner loop over lines
  Slot next, prev;           // the tridiagonal pair, forward direction
  Slot off[4];               // neighbours read from the field
};
// The row number is the axis number. The loop order decides which neighbouring lines are already
// updated when a line is solved.
const LineAxis lineAxes[3] = {
    {0, 2, 1, E, W, {N, S, T, B}},
    {1, 2, 0, N, S, {E, W, T, B}},
    {2, 0, 1, T, B, {E, W, N, S}},
};

// Smallest pivot magnitude accepted; anything nearer zero, negative values included, becomes
// +1e-10. A row of zeros with no source thus yields 0 instead of 0/0.
const double DEN_FLOOR = 1e-10;

}  // namespace

// Cells 2..last are solved; the nodes at 1 and last + 1 are only read, as fixed end values. Lines
// run in ascending order whatever the direction, so each sees new values from lines before it and
// old ones from lines after it.
void cfd_line_sweep(int axis, const Idx3d<double> &field, const CfdCoefs &c, int lastI, int lastJ, int lastK,
                    const Idx3d<double> *store) {
  const LineAxis &ax = lineAxes[axis];
  const int last[3] = {lastI, lastJ, lastK};
  const int first = 2;
  const int l = last[ax.along];
  if (l < first || last[ax.outer] < 2 || last[ax.inner] < 2) return;
  const ptrdiff_t stride[3] = {(ptrdiff_t)field.planeLen(), (ptrdiff_t)field.rowLen(), 1};
  const ptrdiff_t s = stride[ax.along];
  ptrdiff_t offStride[4];
  const double *offCoef[4];
  for (int m = 0; m < 4; m++) {
    // Signed offset to the neighbour: with strides 30, 6 and 1, W is -30 and N is +6.
    offStride[m] = slotSign[ax.off[m]] * stride[slotAxis[ax.off[m]]];
    offCoef[m] = (c.*slotArray[ax.off[m]]).data;
  }
  const double *aNext = (c.*slotArray[ax.next]).data, *aPrev = (c.*slotArray[ax.prev]).data;
  const double *ap = c.AP.data, *src = c.S.data;
  double *phi = field.data, *keep = store ? store->data : nullptr;
  // Work vectors indexed by the line index t at [t - 1]; the backward sweep reaches t = l + 1.
  assert(cfdf.a.hi >= l + 1);
  double *A = cfdf.a.data, *Bv = cfdf.b.data, *Cv = cfdf.c.data, *D = cfdf.d.data;
  // Parity only picks the end where elimination starts; unless the pivot floor acts, both
  // directions give the same line solution up to rounding.
  const bool forward = cfdRun.cfd_niter % 2 != 0;
  int idx[3];
  for (int o = 2; o <= last[ax.outer]; o++)
    for (int n = 2; n <= last[ax.inner]; n++) {
      idx[ax.outer] = o;
      idx[ax.inner] = n;
      idx[ax.along] = first;
      const ptrdiff_t base = (idx[0] - 1) * stride[0] + (idx[1] - 1) * stride[1] + (idx[2] - 1);
      auto offLine = [&](ptrdiff_t p) {
        double q = src[p];
        for (int m = 0; m < 4; m++) q += offCoef[m][p] * phi[p + offStride[m]];
        return q;
      };
      if (forward) {
        // A zero factor and the boundary value as constant make the first cell use the fixed node
        // at 1 without a special case.
        A[first - 2] = 0.0;
        Cv[first - 2] = phi[base - s];
        for (int t = first; t <= l; t++) {
          ptrdiff_t p = base + (t - first) * s;
          A[t - 1] = aNext[p];
          Bv[t - 1] = aPrev[p];
          D[t - 1] = ap[p];
          double q = offLine(p);
          // Example with both line coefficients 1, AP 2, q 0 and end values 0 and 3 on cells 2 and
          // 3: the pivots are 2 and 1.5, the factors 1/2 and 2/3, and back substitution gives 2,
          // then 1.
          double den = D[t - 1] - A[t - 2] * Bv[t - 1];
          if (std::fabs(den) < DEN_FLOOR) den = DEN_FLOOR;
          A[t - 1] /= den;
          Cv[t - 1] = (Cv[t - 2] * Bv[t - 1] + q) / den;
        }
        for (int t = l; t >= first; t--) {
          ptrdiff_t p = base + (t - first) * s;
          phi[p] = A[t - 1] * phi[p + s] + Cv[t - 1];
          if (keep) keep[p] = phi[p];
        }
      } else {
        // Mirror image of the forward start: the fixed node at l + 1 seeds the recurrence, so the
        // work vectors need one entry beyond the last cell.
        A[l] = 0.0;
        Cv[l] = phi[base + (l + 1 - first) * s];
        for (int t = l; t >= first; t--) {
          ptrdiff_t p = base + (t - first) * s;
          A[t - 1] = aPrev[p];
          Bv[t - 1] = aNext[p];
          D[t - 1] = ap[p];
          double q = offLine(p);
          double den = D[t - 1] - A[t] * Bv[t - 1];
          if (std::fabs(den) < DEN_FLOOR) den = DEN_FLOOR;
          A[t - 1] /= den;
          Cv[t - 1] = (Cv[t] * Bv[t - 1] + q) / den;
        }
        for (int t = first; t <= l; t++) {
          ptrdiff_t p = base + (t - first) * s;
          phi[p] = A[t - 1] * phi[p - s] + Cv[t - 1];
          if (keep) keep[p] = phi[p];
        }
      }
    }
}

void cfd_sweep_x(int first, int lastI, int lastJ, int lastK, const Idx3d<double> &field) {
  // The line routine always starts at 2, so no other start can be honoured.
  assert(first == 2);
  (void)first;
  cfd_line_sweep(CFD_AXIS_X, field, cfd_fine_coefs(), lastI, lastJ, lastK, &cfdf.STORE);
}
void cfd_sweep_y(int first, int lastI, int lastJ, int lastK, const Idx3d<double> &field) {
  assert(first == 2);
  (void)first;
  cfd_line_sweep(CFD_AXIS_Y, field, cfd_fine_coefs(), lastI, lastJ, lastK, &cfdf.STORE);
}
void cfd_sweep_z(int first, int lastI, int lastJ, int lastK, const Idx3d<double> &field) {
  assert(first == 2);
  (void)first;
  cfd_line_sweep(CFD_AXIS_Z, field, cfd_fine_coefs(), lastI, lastJ, lastK, &cfdf.STORE);
}

static void smoothSweep(int axis, const Idx3d<double> &field, const Idx3d<double> &source, const Idx3d<double> &AP,
                        const Idx3d<double> &AE, const Idx3d<double> &AW, const Idx3d<double> &AN,
                        const Idx3d<double> &AS, const Idx3d<double> &AT, const Idx3d<double> &AB) {
  // CfdCoefs is filled by position, and the source goes last.
  cfd_line_sweep(axis, field, CfdCoefs{AP, AE, AW, AN, AS, AT, AB, source}, cfdMg.Lx, cfdMg.Ly, cfdMg.Lz, nullptr);
}
void cfd_smooth_sweep_x(const Idx3d<double> &field, const Idx3d<double> &, const Idx3d<double> &source,
                        const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW,
                        const Idx3d<double> &AN, const Idx3d<double> &AS, const Idx3d<double> &AT,
                        const Idx3d<double> &AB) {
  smoothSweep(CFD_AXIS_X, field, source, AP, AE, AW, AN, AS, AT, AB);
}
void cfd_smooth_sweep_y(const Idx3d<double> &field, const Idx3d<double> &, const Idx3d<double> &source,
                        const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW,
                        const Idx3d<double> &AN, const Idx3d<double> &AS, const Idx3d<double> &AT,
                        const Idx3d<double> &AB) {
  smoothSweep(CFD_AXIS_Y, field, source, AP, AE, AW, AN, AS, AT, AB);
}
void cfd_smooth_sweep_z(const Idx3d<double> &field, const Idx3d<double> &, const Idx3d<double> &source,
                        const Idx3d<double> &AP, const Idx3d<double> &AE, const Idx3d<double> &AW,
                        const Idx3d<double> &AN, const Idx3d<double> &AS, const Idx3d<double> &AT,
                        const Idx3d<double> &AB) {
  smoothSweep(CFD_AXIS_Z, field, source, AP, AE, AW, AN, AS, AT, AB);
}

void cfd_sweep_pass(int lastI, int lastJ, int lastK, const Idx3d<double> &field) {
  size_t n = (size_t)cfdf.NI * cfdf.NJ * cfdf.NK;
  // Clears what the x sweep does not write, so the y and z sweeps read 0 at the boundary nodes,
  // while the x sweep reads the field's own.
  std::fill(cfdf.STORE.data, cfdf.STORE.data + n, 0.0);
  cfd_sweep_x(2, lastI, lastJ, lastK, field);
  // From here STORE is both the solution and the copy target; the field keeps the x result until
  // the end.
  cfd_sweep_y(2, lastI, lastJ, lastK, cfdf.STORE);
  cfd_sweep_z(2, lastI, lastJ, lastK, cfdf.STORE);
  // Interior only: the field's boundary values survive the pass.
  for (int i = 2; i <= lastI; i++)
    for (int j = 2; j <= lastJ; j++)
      for (int k = 2; k <= lastK; k++) field(i, j, k) = cfdf.STORE(i, j, k);
}
