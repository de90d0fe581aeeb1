// afe-csf: the flow functions of the curve-fit element kinds: each evaluates or inverts the
// element's cubic spline (csf-spline, in the core) and scales it by the link's multiplier.
#include "afe-csf.h"

#include <cmath>

#include "af-net.h"
#include "error-trap.h"

/* ---- flow functions ---------------------------------------------------------------- */

static double curveScale(const AfLink *L) { return (L->multValue ? *L->multValue : 1.0) * L->mult; }

/* F (or Q) as a function of dP: evaluate the curve. */
static int curveOfDp(AfLink *L, bool volume) {
  const AfeCsfData *c = afeCsf(L->element);
  double k = curveScale(L);
  if (volume) k *= (L->dP >= 0.0 ? L->from : L->to)->rho;
  double yp;
  double y = CSFeval(L->dP, c->npts, c->pts, &L->splineSeg, &yp, nullptr);
  L->F0 = k * y;
  L->F1 = 0.0;
  L->dFdP = k * yp;
  return 1;
}

/* dP as a function of F (or Q): invert the curve, starting from the last solution. */
static int curveInverse(AfLink *L, bool volume) {
  const AfeCsfData *c = afeCsf(L->element);
  double k = curveScale(L);
  if (volume) k *= (L->dP >= 0.0 ? L->from : L->to)->rho;
  double x = L->solverState, yp = 0.0;
  if (CSFinvNewton(L->dP, c->npts, c->pts, &L->splineSeg, &x, &yp)) {
    x = L->solverState;
    if (CSFinvBisect(L->dP, c->npts, c->pts, &L->splineSeg, &x, &yp))
      errorReport(FATAL, __FILE__, __LINE__, "Too many iterations; call Orvik", "");
  }
  L->solverState = (float)x;
  L->F0 = k * x;
  L->F1 = 0.0;
  L->dFdP = k / yp;
  return 1;
}

int csf_fsp_flow(AfLink *L) { return curveOfDp(L, false); }
int csf_qsp_flow(AfLink *L) { return curveOfDp(L, true); }
int csf_psf_flow(AfLink *L) { return curveInverse(L, false); }
int csf_psq_flow(AfLink *L) { return curveInverse(L, true); }
