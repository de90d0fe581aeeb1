// Tests of the tangential velocities written at the openings: per face type, an inlet sets
// its first interior layer, an outlet its boundary layer; air leaving copies the next layer
// inward, air entering takes the inlet's component (0 at an outlet). A closed or free opening
// is skipped and the next one still processed.
#include <gtest/gtest.h>

#include "cfd-field-out.h"
#include "cfd-input.h"
#include "cfd-openings.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "test-cfd-grid.h"

namespace {

Idx3d<double> CfdFields::*const vel[3] = {&CfdFields::U, &CfdFields::V, &CfdFields::W};
Idx3d<double> CfdFields::*const star[3] = {&CfdFields::US, &CfdFields::VS, &CfdFields::WS};

/* A 4 x 4 x 4 box of unit cells with the openings given; every velocity a distinct value. */
struct VelCase {
  explicit VelCase(std::vector<CfdOpeningSpec> openings) {
    cfd_free();
    cfd_state_reset();
    CfdCase c = cfd_case_box(4, 4, 4, 1, 1, 1);
    c.openings = openings;
    cfd_setup(c);
    cfd_locations();
    CfdTestGrid::each([](int i, int j, int k) {
      for (int a = 0; a < 3; a++)
        (cfdf.*vel[a])(i, j, k) = (cfdf.*star[a])(i, j, k) = 1000.0 * (a + 1) + 100.0 * i + 10.0 * j + k;
    });
  }
  ~VelCase() {
    cfd_free();
    cfd_state_reset();
  }
};

/* The box of cells 2..3 x 2..3 on side t. */
CfdRange sideBox(int t) {
  CfdRange r{2, 3, 2, 3, 2, 3};
  int *lim[3][2] = {{&r.i1, &r.i2}, {&r.j1, &r.j2}, {&r.k1, &r.k2}};
  const int a = (t - 1) / 2;
  *lim[a][0] = *lim[a][1] = t % 2 ? 1 : 4;
  return r;
}

/* The node cell of the opening's box at (2nd, 2nd) across the face, its normal index n. */
void at(int t, int n, int p[3]) {
  p[0] = p[1] = p[2] = 3;
  p[(t - 1) / 2] = n;
}

struct Flow {
  const char *what;
  int leaving;
};

TEST(CfdOpenVel, InletsPerFaceType) {
  for (int t = 1; t <= 6; t++)
    for (Flow f : {Flow{"entering", 0}, Flow{"leaving", 1}}) {
      VelCase g({cfdTestOpening(1, sideBox(t), CFD_OPEN_MASS, 0.1, 293.0)});
      cfdInlets.UB[1] = 0.7;
      cfdInlets.VB[1] = 0.3;
      const int a = (t - 1) / 2, low = t % 2, first = cfdInlets.LB(1, 2 * a + 1);
      const int layer = low ? first + 1 : first - 1, tested = low ? first + 1 : first - 2, from = low ? first + 2 : first - 2;
      int pt[3], pl[3], pf[3];
      at(t, tested, pt);
      at(t, layer, pl);
      at(t, from, pf);
      // leaving the zone: toward the low side on a low face, toward the high side on a high face
      const double u = (f.leaving ? 1.0 : -1.0) * (low ? -0.5 : 0.5);
      (cfdf.*vel[a])(pt[0], pt[1], pt[2]) = u;
      double expect[3] = {0.7, 0.3, 0.0};   // entering: the inlet's U (or V), W 0; floor and roof both
      if (a == 0) expect[1] = 0.3;
      if (a == 1) expect[0] = 0.7;
      for (int b = 0; b < 3; b++)
        if (f.leaving) expect[b] = (cfdf.*vel[b])(pf[0], pf[1], pf[2]);
      cfd_opening_velocities();
      for (int b = 0; b < 3; b++) {
        if (b == a) continue;
        EXPECT_EQ((cfdf.*vel[b])(pl[0], pl[1], pl[2]), expect[b]) << "side " << t << " " << f.what << " axis " << b;
        EXPECT_EQ((cfdf.*star[b])(pl[0], pl[1], pl[2]), expect[b]) << "side " << t << " " << f.what << " axis " << b;
      }
      EXPECT_EQ((cfdf.*vel[a])(pt[0], pt[1], pt[2]), u) << "the normal component stays";
    }
}

TEST(CfdOpenVel, OutletsPerFaceType) {
  for (int t = 1; t <= 6; t++)
    for (Flow f : {Flow{"backflow", 0}, Flow{"leaving", 1}, Flow{"standing", 2}}) {
      VelCase g({cfdTestOpening(0, sideBox(t), CFD_OPEN_MASS, 0.1, 293.0)});
      const int a = (t - 1) / 2, low = t % 2, first = cfdOutlets.LB(1, 2 * a + 1);
      const int tested = low ? first : first - 1, from = low ? first + 1 : first - 1;
      int pt[3], pl[3], pf[3];
      at(t, tested, pt);
      at(t, first, pl);
      at(t, from, pf);
      // a standing face counts as leaving at an outlet
      const double u = f.leaving == 2 ? 0.0 : (f.leaving ? 1.0 : -1.0) * (low ? -0.5 : 0.5);
      (cfdf.*vel[a])(pt[0], pt[1], pt[2]) = u;
      double expect[3] = {0.0, 0.0, 0.0};
      for (int b = 0; b < 3; b++)
        if (f.leaving) expect[b] = (cfdf.*vel[b])(pf[0], pf[1], pf[2]);
      cfd_opening_velocities();
      for (int b = 0; b < 3; b++) {
        if (b == a) continue;
        EXPECT_EQ((cfdf.*vel[b])(pl[0], pl[1], pl[2]), expect[b]) << "side " << t << " " << f.what << " axis " << b;
        EXPECT_EQ((cfdf.*star[b])(pl[0], pl[1], pl[2]), expect[b]) << "side " << t << " " << f.what << " axis " << b;
      }
    }
}

// A closed pressure inlet, a free inlet and a closed pressure outlet are skipped; the
// mass-flow openings after them are still processed.
TEST(CfdOpenVel, SkippedOpeningsDoNotEndThePass) {
  VelCase g({cfdTestOpening(1, sideBox(1), CFD_OPEN_PRESSURE, 0.0, 293.0),
             cfdTestOpening(1, sideBox(3), CFD_OPEN_FREE, 0.0, 293.0),
             cfdTestOpening(1, sideBox(5), CFD_OPEN_MASS, 0.1, 293.0),
             cfdTestOpening(0, sideBox(2), CFD_OPEN_PRESSURE, 0.0, 293.0),
             cfdTestOpening(0, sideBox(4), CFD_OPEN_MASS, 0.1, 293.0)});
  cfdInlets.COE[1] = -1.0;
  cfdOutlets.COE[1] = 0.0;
  cfdInlets.UB[3] = 0.7;
  cfdInlets.VB[3] = 0.3;
  cfdf.W(3, 3, 2) = 0.5;   // entering through the floor
  cfdf.V(3, 5, 3) = -0.5;  // backflow at the north outlet (boundary node 6)
  const double westLayer = cfdf.V(2, 3, 3), southLayer = cfdf.U(3, 2, 3), eastLayer = cfdf.V(6, 3, 3);
  cfd_opening_velocities();
  EXPECT_EQ(cfdf.V(2, 3, 3), westLayer) << "closed pressure inlet untouched";
  EXPECT_EQ(cfdf.U(3, 2, 3), southLayer) << "free inlet untouched";
  EXPECT_EQ(cfdf.U(3, 3, 2), 0.7) << "the floor inlet after them";
  EXPECT_EQ(cfdf.V(3, 3, 2), 0.3);
  EXPECT_EQ(cfdf.V(6, 3, 3), eastLayer) << "closed pressure outlet untouched";
  EXPECT_EQ(cfdf.U(3, 6, 3), 0.0) << "the north outlet after it, backflow";
  EXPECT_EQ(cfdf.W(3, 6, 3), 0.0);
}

}  // namespace
