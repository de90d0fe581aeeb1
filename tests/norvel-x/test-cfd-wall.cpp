// Tests of the wall patches in the scalar equations on 2 x 2 x 2 boxes built in memory; every
// expected value from the conductance and source formulas by hand.
#include <gtest/gtest.h>

#include "cfd-bc.h"
#include "cfd-input.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "cfd-wall.h"
#include "test-cfd-grid.h"
#include "test-support.h"

namespace {

CfdWallSpec wall(CfdRange r, double value) {
  CfdWallSpec w;
  w.range = r;
  w.value = value;
  return w;
}

/* A box of 2 x 2 x 2 cells of widths dx, dy, dz with the walls given; coefficient arrays
 * zeroed except every link, which is 1 so a cut shows. */
struct WallCase {
  WallCase(double dx, double dy, double dz, std::vector<CfdWallSpec> temp, std::vector<CfdWallSpec> flux) {
    cfd_free();
    cfd_state_reset();
    cpl.cpl_nctm = 1;
    CfdCase c = cfd_case_box(2, 2, 2, dx, dy, dz);
    c.set.CP = 1000.0;
    c.set.PRANDTL = 0.7;
    c.set.NWT = (int)temp.size();
    c.set.NWQ = (int)flux.size();
    c.tempWalls = temp;
    c.fluxWalls = flux;
    cfd_setup(c);
    cfd_locations();
    for (int i = 1; i <= cfdf.NI; i++)
      for (int j = 1; j <= cfdf.NJ; j++)
        for (int k = 1; k <= cfdf.NK; k++) {
          cfdf.BS(i, j, k) = cfdf.SP(i, j, k) = 0.0;
          for (Idx3d<double> *a : {&cfdf.AW, &cfdf.AE, &cfdf.AS, &cfdf.AN, &cfdf.AB, &cfdf.AT}) (*a)(i, j, k) = 1.0;
          cfdf.VIS(i, j, k) = 2e-5 * 0.7;   // VIS / Pr = 2e-5
        }
  }
  ~WallCase() {
    cfd_free();
    cfd_state_reset();
  }
};

Idx3d<double> CfdFields::*const links[7] = {nullptr, &CfdFields::AW, &CfdFields::AE, &CfdFields::AS,
                                            &CfdFields::AN, &CfdFields::AB, &CfdFields::AT};

// Half-cell widths 0.25 m: c = 2 (VIS/Pr) / 0.5 = 8e-5 kg/(m2 s); face areas 0.25 m2.
TEST(CfdWall, ConstantTemperatureWallOnEverySide) {
  for (int side = 1; side <= 6; side++) {
    // the whole face of the box on that side: one cell thick along the side's own axis
    CfdRange r{1, 2, 1, 2, 1, 2};
    int axis = (side - 1) / 2, at = side % 2 ? 1 : 2;
    int *lim[3][2] = {{&r.i1, &r.i2}, {&r.j1, &r.j2}, {&r.k1, &r.k2}};
    *lim[axis][0] = *lim[axis][1] = at;
    WallCase g(0.5, 0.5, 0.5, {wall(r, 300.0)}, {});
    ASSERT_EQ(cfdObj.ITTY[1], side);
    wallbc();
    int node[3] = {2, 2, 2};
    node[axis] = side % 2 ? 2 : 3;   // the receiving cell: one inward of node 1 or node 4
    double S = 0.25, c = 8e-5;
    EXPECT_NEAR(cfdf.BS(node[0], node[1], node[2]), c * 300.0 * S, 1e-15) << side;
    EXPECT_NEAR(cfdf.SP(node[0], node[1], node[2]), -c * S, 1e-18) << side;
    EXPECT_EQ((cfdf.*links[side])(node[0], node[1], node[2]), 0.0) << side;
    int opposite = side % 2 ? side + 1 : side - 1;
    EXPECT_EQ((cfdf.*links[opposite])(node[0], node[1], node[2]), 1.0) << side;
    // the cell beyond along the normal is untouched
    int far[3] = {node[0], node[1], node[2]};
    far[axis] = side % 2 ? 3 : 2;
    EXPECT_EQ(cfdf.BS(far[0], far[1], far[2]), 0.0) << side;
  }
}

// A constant-temperature wall deeper than one node along its normal acts at its first node
// only.
TEST(CfdWall, TemperatureWallUsesItsFirstNormalNode) {
  WallCase g(0.5, 0.5, 0.5, {wall({1, 1, 1, 1, 1, 1}, 280.0)}, {});
  cfdObj.LNAW(1, 2) = 2;   // nodes 1..2 along x
  wallbc();
  EXPECT_NEAR(cfdf.BS(2, 2, 2), 8e-5 * 280.0 * 0.25, 1e-15);
  EXPECT_EQ(cfdf.BS(3, 2, 2), 0.0);
  EXPECT_EQ(cfdf.AW(3, 2, 2), 1.0);
}

// 100 W over a wall of 2 m2 (four faces of 0.5 m2): 25/cp into each cell, SP -1e-10 S.
TEST(CfdWall, FluxWallSharesItsHeatByArea) {
  WallCase g(1.0, 1.0, 0.5, {}, {wall({1, 1, 1, 2, 1, 2}, 100.0)});
  ASSERT_EQ(cfdObj.IQTY[1], 1);
  ASSERT_DOUBLE_EQ(cfdObj.AWQ[1], 2.0);
  wallbc();
  for (int j = 2; j <= 3; j++)
    for (int k = 2; k <= 3; k++) {
      EXPECT_NEAR(cfdf.BS(2, j, k), 25.0 / 1000.0, 1e-15);
      EXPECT_NEAR(cfdf.SP(2, j, k), -1e-10 * 0.5, 1e-25);
      EXPECT_EQ(cfdf.AW(2, j, k), 0.0);
    }
  EXPECT_EQ(cfdf.BS(3, 2, 2), 0.0);
}

// The flux wall's source of the current species only: 1e-3 kg/s over 2 m2, 0.25e-3 per cell.
TEST(CfdWall, BoundcSourcesOfTheCurrentSpecies) {
  CfdWallSpec q = wall({1, 1, 1, 2, 1, 2}, 100.0);
  q.species.push_back({1, 1e-3, 1e10});
  WallCase g(1.0, 1.0, 0.5, {}, {q});
  cfdSpecies = 1;
  boundc();
  EXPECT_NEAR(cfdf.BS(2, 2, 2), 1e-3 * 0.5 / 2.0, 1e-18);
  EXPECT_EQ(cfdf.AW(2, 2, 2), 0.0);
  cfdf.BS(2, 2, 2) = 0.0;
  cfdSpecies = 2;   // no source: links still cut, nothing added
  boundc();
  EXPECT_EQ(cfdf.BS(2, 2, 2), 0.0);
  cfdSpecies = 1;
}

struct BadSide {
  int flux;
  void (*call)(void);
  const char *message;
};

TEST(CfdWall, SideOutsideTheBoxIsFatal) {
  const BadSide cases[] = {
      {0, wallbc, "CFD input error of constant temperature wall"},
      {1, wallbc, "CFD input error of constant heat flux wall"},
      {1, boundc, "Error boundc: wall contaminant source setup"},
  };
  for (const BadSide &c : cases) {
    std::vector<CfdWallSpec> one = {wall({1, 1, 1, 1, 1, 1}, 300.0)};
    WallCase g(0.5, 0.5, 0.5, c.flux ? std::vector<CfdWallSpec>{} : one, c.flux ? one : std::vector<CfdWallSpec>{});
    (c.flux ? cfdObj.IQTY : cfdObj.ITTY)[1] = 7;
    ReportCapture cap;
    EXPECT_THROW(c.call(), NvFatalExit) << c.message;
    EXPECT_TRUE(cap.contains(c.message)) << c.message;
  }
}

}  // namespace
