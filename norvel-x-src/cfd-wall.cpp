// cfd-wall: wall patches. A wall node's receiving cell lies one node inward (the scalar
// equations have no staggered unknowns); its link toward the wall is cut so the wall is the
// only boundary that cell sees on that side.
#include "cfd-wall.h"

#include <cmath>
#include <cstdlib>

#include "cfd-bc.h"
#include "cfd-input.h"
#include "cfd-store.h"
#include "cfd-ucd.h"
#include "error-trap.h"

namespace {

[[noreturn]] void wallFatal(int line, const char *message) {
  errorReport(FATAL, __FILE__, line, message, "");
  exit(2);
}

/* Calls f(i, j, k) for the receiving cell of every node of the wall's block; firstOnly keeps
 * only the first node along the normal. */
template <class F> void overWall(const IdxMat<int> &L, int w, const CfdSide &s, int firstOnly, F f) {
  int a[3], b[3];
  for (int axis = 0; axis < 3; axis++) {
    a[axis] = L(w, 2 * axis + 1);
    b[axis] = L(w, 2 * axis + 2);
  }
  if (firstOnly) b[s.axis] = a[s.axis];
  const Idx3d<double> &link = cfd_side_link(s);
  for (int i = a[0]; i <= b[0]; i++)
    for (int j = a[1]; j <= b[1]; j++)
      for (int k = a[2]; k <= b[2]; k++) {
        int r[3] = {i, j, k};
        r[s.axis] += s.sign;
        link(r[0], r[1], r[2]) = 0.0;
        f(r[0], r[1], r[2]);
      }
}

/* A flux wall's value is scheduled when it holds the schedule marker. */
bool fluxScheduled(int w) { return std::fabs(cfdObj.QNAW[w] - 1e10) < 1e-10; }

/* Spreads rate (per unit area of the wall, times 1e10) over the flux wall's cells by area. */
void spreadFlux(int w, double g, const char *message) {
  const CfdSide *s = cfd_side(cfdObj.IQTY[w]);
  if (!s) wallFatal(__LINE__, message);
  overWall(cfdObj.LNAWQ, w, *s, 0, [&](int i, int j, int k) { bcsource(i, j, k, s->areaKind, 0, 0, 1e-10, g, 0); });
}

}  // namespace

void wallbc(void) {
  const CfdObjects &o = cfdObj;
  for (int w = 1; w <= o.nwt; w++) {
    double Tw = o.TNAW[w];
    if (Tw == 0.0) Tw = UCDTW ? cfd_ucd_lookup(UCDTW[w].temp, cpl.cpl_time) : 0.0;
    const CfdSide *s = cfd_side(o.ITTY[w]);
    if (!s) wallFatal(__LINE__, "CFD input error of constant temperature wall");
    const IdxVec<double> &width = s->axis == 0 ? cfdf.DELX : s->axis == 1 ? cfdf.DELY : cfdf.DELZ;
    overWall(o.LNAW, w, *s, 1, [&](int i, int j, int k) {
      int r[3] = {i, j, k};
      // conductance of the half cell between the cell centre and the wall, kg/(m2 s)
      double c = 2.0 * (cfdf.VIS(i, j, k) / cfdInp.PRANDTL) / width[r[s->axis]];
      bcsource(i, j, k, s->areaKind, 0, 0, c, Tw, 0);
    });
  }
  for (int w = 1; w <= o.nwq; w++) {
    double q = o.QNAW[w];
    if (fluxScheduled(w)) q = UCDQCW ? cfd_ucd_lookup(UCDQCW[w].flux, cpl.cpl_time) : 0.0;
    spreadFlux(w, q * 1e10 / o.AWQ[w] / cfdInp.CP, "CFD input error of constant heat flux wall");
  }
}

void boundc(void) {
  const CfdObjects &o = cfdObj;
  const int s = cfdSpecies;
  for (int w = 1; w <= o.nwq; w++) {
    double G = 0.0;
    if (!fluxScheduled(w)) {
      G = o.CNAW && s <= o.CNAW.c1 ? o.CNAW(w, s) : 0.0;
    } else if (UCDQCW && s >= 1 && s <= CFD_MAX_SPECIES && UCDQCW[w].sp[s].on) {
      G = cfd_ucd_lookup(UCDQCW[w].sp[s].list, cpl.cpl_time);
    }
    spreadFlux(w, G * 1e10 / o.AWQ[w], "Error boundc: wall contaminant source setup");
  }
  for (int n = 1; n <= cfdInlets.count; n++) inletbc(n, CFD_VAR_C);
  for (int n = 1; n <= cfdOutlets.count; n++) outletbc(n, CFD_VAR_C);
}
