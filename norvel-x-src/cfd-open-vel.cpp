// cfd-open-vel: tangential velocities at the openings for the written fields. An inlet sets
// the first interior layer inside its face, an outlet its own boundary layer; where the air
// leaves the zone the layer copies the next layer inward (zero gradient), otherwise it takes
// the inlet's tangential velocity (zero for an outlet). A closed or free opening is skipped.
#include <cmath>

#include "cfd-field-out.h"
#include "cfd-openings.h"
#include "cfd-store.h"

namespace {

Idx3d<double> CfdFields::*const velocity[3] = {&CfdFields::U, &CfdFields::V, &CfdFields::W};
Idx3d<double> CfdFields::*const starred[3] = {&CfdFields::US, &CfdFields::VS, &CfdFields::WS};

/* What a face type does to the layer it sets. */
struct FaceRule {
  int axis;       // normal axis
  int layer;      // offset of the layer set from the box's first node along the normal
  int tested;     // offset of the normal velocity tested
  int from;       // offset of the layer copied from
  int leaving;    // +1: leaving when the velocity is above 0 (or at least 0), -1: below
  int outer;      // loop axes: outer, inner
  int inner;
};
// inlets: the first interior layer; outlets: the boundary layer itself
const FaceRule inletRules[7] = {{},
                                {0, 1, 1, 2, -1, 2, 1},   {0, -1, -2, -2, 1, 2, 1}, {1, 1, 1, 2, -1, 2, 0},
                                {1, -1, -2, -2, 1, 2, 0}, {2, 1, 1, 2, -1, 1, 0},   {2, -1, -2, -2, 1, 1, 0}};
const FaceRule outletRules[7] = {{},
                                 {0, 0, 0, 1, -1, 1, 2},   {0, 0, -1, -1, 1, 1, 2}, {1, 0, 0, 1, -1, 0, 2},
                                 {1, 0, -1, -1, 1, 0, 2},  {2, 0, 0, 1, -1, 1, 0},  {2, 0, -1, -1, 1, 1, 0}};

void set(int axis, const int *p, double v) {
  (cfdf.*velocity[axis])(p[0], p[1], p[2]) = v;
  (cfdf.*starred[axis])(p[0], p[1], p[2]) = v;
}

/* Sets the two tangential components of the layer over the box of opening n. given[axis]
 * is the value when air enters (the inlet's component, 0 for the rest). */
void apply(const CfdOpeningSet &s, int n, const FaceRule &r, int strict, const double given[3]) {
  int lo[3] = {s.LB(n, 1), s.LB(n, 3), s.LB(n, 5)}, hi[3] = {s.LB(n, 2), s.LB(n, 4), s.LB(n, 6)};
  const int first = lo[r.axis];
  for (int o = lo[r.outer]; o <= hi[r.outer]; o++)
    for (int m = lo[r.inner]; m <= hi[r.inner]; m++) {
      int p[3], t[3], f[3];
      p[r.outer] = t[r.outer] = f[r.outer] = o;
      p[r.inner] = t[r.inner] = f[r.inner] = m;
      p[r.axis] = first + r.layer;
      t[r.axis] = first + r.tested;
      f[r.axis] = first + r.from;
      const double u = (cfdf.*velocity[r.axis])(t[0], t[1], t[2]);
      const bool leaving = r.leaving > 0 ? (strict ? u > 0.0 : u >= 0.0) : (strict ? u < 0.0 : u <= 0.0);
      for (int a = 0; a < 3; a++) {
        if (a == r.axis) continue;
        set(a, p, leaving ? (cfdf.*velocity[a])(f[0], f[1], f[2]) : given[a]);
      }
    }
}

bool closedPressure(const CfdOpeningSet &s, int n) { return s.PTYPE[n] == CFD_OPEN_PRESSURE && s.COE[n] <= 0.0; }

}  // namespace

void cfd_opening_velocities(void) {
  const CfdOpeningSet &in = cfdInlets, &out = cfdOutlets;
  for (int n = 1; n <= in.count; n++) {
    if (in.PTYPE[n] == CFD_OPEN_FREE || closedPressure(in, n)) continue;
    const int t = in.TY[n];
    if (t < 1 || t > 6) continue;
    // the inlet's own tangential components; a bottom or top inlet keeps both, a side inlet
    // its horizontal one and W = 0
    double given[3] = {in.UB[n], in.VB[n], 0.0};
    apply(in, n, inletRules[t], 1, given);
  }
  for (int n = 1; n <= out.count; n++) {
    if (closedPressure(out, n)) continue;
    const int t = out.TY[n];
    if (t < 1 || t > 6) continue;
    const double none[3] = {0.0, 0.0, 0.0};
    apply(out, n, outletRules[t], 0, none);
  }
}
