// Tests of the placement of openings, blocks and walls on the grid, of the opening values at
// the start of a run, of the pressures beside openings, and of the UCD schedules: cases built
// in memory, every expected value worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cfd-input.h"
#include "cfd-openings.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "cfd-ucd.h"
#include "test-cfd-grid.h"
#include "test-support.h"

namespace {

struct Fresh {
  Fresh() {
    cfd_free();
    cfd_state_reset();
  }
  ~Fresh() {
    cfd_free();
    cfd_state_reset();
  }
};

CfdOpeningSpec opening(int inlet, CfdRange r, int kind = CFD_OPEN_MASS, double value = 0.1) {
  return cfdTestOpening(inlet, r, kind, value, 293.0);
}

CfdBlockSpec block(CfdRange r, int kind, double heat) {
  CfdBlockSpec b;
  b.range = r;
  b.kind = kind;
  b.heat = heat;
  return b;
}

void setUp(const CfdCase &c) {
  cfd_setup(c);
  cfd_locations();
}

// One cell in z: its width and ZLEN become 1 m whatever was given; Z = 0, 0.5, 1, ZF = 0, 1,
// 1 and DELZC = 0.5 at all three nodes.
TEST(CfdPlace, SingleCellDirection) {
  Fresh f;
  CfdCase c = cfd_case_box(3, 2, 1, 1, 1, 2.5);
  setUp(c);
  EXPECT_DOUBLE_EQ(cfdInp.ZLEN, 1.0);
  EXPECT_EQ(cfdInp.ONECELLZ, 1);
  const double Z[] = {0, 0.5, 1}, ZF[] = {0, 1, 1};
  for (int k = 1; k <= 3; k++) {
    EXPECT_DOUBLE_EQ(cfdf.Z[k], Z[k - 1]);
    EXPECT_DOUBLE_EQ(cfdf.ZF[k], ZF[k - 1]);
    EXPECT_DOUBLE_EQ(cfdf.DELZC[k], 0.5);
  }
}

// i = 1, 10, -4 and 4 on 10 cells: nodes 1 (west), 12 (east), 5 facing east, 5 facing west.
TEST(CfdPlace, InletSidesAndNodes) {
  Fresh f;
  CfdCase c = cfd_case_box(10, 2, 2, 1, 1, 1);
  const int given[] = {1, 10, -4, 4}, node[] = {1, 12, 5, 5}, side[] = {1, 2, 2, 1};
  for (int g : given) c.openings.push_back(opening(1, CfdRange{g, g, 1, 2, 1, 2}));
  setUp(c);
  for (int n = 1; n <= 4; n++) {
    EXPECT_EQ(cfdInlets.LB(n, 1), node[n - 1]) << n;
    EXPECT_EQ(cfdInlets.LB(n, 2), node[n - 1]) << n;
    EXPECT_EQ(cfdInlets.TY[n], side[n - 1]) << n;
    EXPECT_EQ(cfdInlets.LB(n, 3), 2);
    EXPECT_EQ(cfdInlets.LB(n, 4), 3);
    EXPECT_DOUBLE_EQ(cfdInlets.A[n], 4.0);
  }
}

// A face one cell wide across the opening (j 1..1) is the first row of cells, node 2, and
// keeps its area.
TEST(CfdPlace, OneCellAcrossIsTheFirstRow) {
  Fresh f;
  CfdCase c = cfd_case_box(4, 3, 3, 1, 0.5, 2);
  c.openings.push_back(opening(1, CfdRange{1, 1, 1, 1, 3, 3}));
  setUp(c);
  EXPECT_EQ(cfdInlets.LB(1, 3), 2);
  EXPECT_EQ(cfdInlets.LB(1, 5), 4);
  EXPECT_DOUBLE_EQ(cfdInlets.A[1], 0.5 * 2);
}

// A solid block over cells 1..2 in every direction covers nodes 2..3; on the floor and against
// the west and south walls only its three high faces (2 x 2 cells of 1 m2 each) are exposed:
// 12 m2, so TSOUU = 100 W / 1000 / 12.
TEST(CfdPlace, SolidBlockOnTheFloor) {
  Fresh f;
  CfdCase c = cfd_case_box(4, 4, 4, 1, 1, 1);
  c.set.CP = 1000;
  c.blocks.push_back(block(CfdRange{1, 2, 1, 2, 1, 2}, 1, 100));
  setUp(c);
  EXPECT_EQ(cfdObj.IBL(1, 1), 2);
  EXPECT_EQ(cfdObj.IBL(1, 2), 3);
  EXPECT_EQ(cfdf.ICELL(3, 3, 3), 1);
  EXPECT_EQ(cfdf.ICELL(4, 3, 3), 0);
  EXPECT_DOUBLE_EQ(cfdObj.TSOUU[1], 100.0 / 1000.0 / 12.0);
}

// A volume source: 100 W over 2 m3 with CP 1000 gives 0.05.
TEST(CfdPlace, VolumeSource) {
  Fresh f;
  CfdCase c = cfd_case_box(3, 3, 3, 1, 1, 1);
  c.set.CP = 1000;
  c.blocks.push_back(block(CfdRange{1, 2, 2, 2, 2, 2}, 2, 100));
  setUp(c);
  EXPECT_DOUBLE_EQ(cfdObj.TSOUU[1], 0.05);
  EXPECT_EQ(cfdf.ICELL(2, 3, 3), 0);   // not solid
}

// Two touching solid blocks, each one cell in the open: neither counts the face they share
// (5 m2 exposed each), so TSOUU x exposed area x CP gives back each block's heat.
TEST(CfdPlace, TouchingSolidBlocksDeliverTheirHeat) {
  Fresh f;
  CfdCase c = cfd_case_box(4, 3, 3, 1, 1, 1);
  c.set.CP = 1000;
  c.blocks = {block(CfdRange{2, 2, 2, 2, 2, 2}, 1, 60), block(CfdRange{3, 3, 2, 2, 2, 2}, 1, 90)};
  setUp(c);
  EXPECT_DOUBLE_EQ(cfdObj.TSOUU[1] * 5.0 * 1000.0, 60.0);
  EXPECT_DOUBLE_EQ(cfdObj.TSOUU[2] * 5.0 * 1000.0, 90.0);
}

// A mass-flow inlet with no mass flow takes it from its velocity: on side 4 (north) inflow is
// a negative V. VBIN 0.5 with RHO 1.2 and AIN 2 gives -1.2 (refused); -0.5 gives 1.2.
TEST(CfdPlace, InletFlowFromVelocity) {
  const double vb[] = {0.5, -0.5};
  for (double v : vb) {
    Fresh f;
    CfdCase c = cfd_case_box(2, 2, 2, 1, 1, 1);
    c.set.RHO = 1.2;
    c.openings.push_back(opening(1, CfdRange{1, 2, 2, 2, 1, 1}, CFD_OPEN_MASS, 0.0));
    setUp(c);
    ASSERT_EQ(cfdInlets.TY[1], 4);
    ASSERT_DOUBLE_EQ(cfdInlets.A[1], 2.0);
    cfdInlets.VB[1] = v;
    if (v > 0) {
      ReportCapture cap;
      EXPECT_THROW(cfd_place_openings(), NvFatalExit);
      EXPECT_TRUE(cap.contains("Error of inlet airflow direction setup")) << cap.all;
    } else {
      cfd_place_openings();
      EXPECT_DOUBLE_EQ(cfdInlets.AMASS[1], 1.2);
    }
  }
}

// A mass flow fixes the normal velocity: 0.24 kg/s through 1 m2 (a 1 m cell by the single cell
// in z, which is 1 m whatever width was given) at 1.2 kg/m3 is 0.2 m/s, into the domain:
// positive on a low side, negative on a high side. A pressure outlet sets the
// cells beside it just above its pressure.
TEST(CfdPlace, VelocityFromMassFlowAndPressureBeside) {
  Fresh f;
  CfdCase c = cfd_case_box(2, 2, 1, 1, 1, 2);
  c.set.RHO = 1.2;
  c.openings.push_back(opening(1, CfdRange{1, 1, 1, 1, 1, 1}, CFD_OPEN_MASS, 0.24));
  c.openings.push_back(opening(1, CfdRange{-2, -2, 2, 2, 1, 1}, CFD_OPEN_MASS, 0.24));
  c.openings.push_back(opening(0, CfdRange{1, 1, 2, 2, 1, 1}, CFD_OPEN_PRESSURE, -3.0));
  setUp(c);
  cfd_place_openings();
  EXPECT_DOUBLE_EQ(cfdInlets.UB[1], 0.2);
  EXPECT_DOUBLE_EQ(cfdInlets.UB[2], -0.2);
  EXPECT_EQ(cfdOutlets.TY[1], 1);
  EXPECT_DOUBLE_EQ(cfdf.P(2, 3, 2), -3.0 + 1e-10);
  EXPECT_DOUBLE_EQ(cfdf.P(2, 2, 2), 0.0);
}

// Fresh-start viscosity: RHO x VISLAM when laminar, 100 VISLAM for the zero-equation model.
TEST(CfdPlace, StartViscosity) {
  for (int laminar = 0; laminar <= 1; laminar++) {
    Fresh f;
    CfdCase c = cfd_case_box(2, 2, 2, 1, 1, 1);
    c.set.LAMINAR = laminar;
    c.set.TURBMODEL = 0;
    c.set.RHO = 1.2;
    c.set.VISLAM = 1.5e-5;
    c.set.TINIT = 300;
    setUp(c);
    cfd_place_openings();
    EXPECT_DOUBLE_EQ(cfdf.VIS(2, 2, 2), laminar ? 1.8e-5 : 1.5e-3);
    EXPECT_DOUBLE_EQ(cfdf.T(1, 1, 1), 300.0);
  }
}

// P = 10 + 2x on unit cells: the opening on the west boundary sees the first cell centre
// (x 0.5, P 11), the one on the east the last (x 3.5, P 17); the weights are the open-area
// weights on the face (1 per cell, 2 cells); the domain mean is at x = 2 (P 14), and 13 once
// the last column of cells is solid (mean x 1.5).
TEST(CfdPlace, OpeningAndDomainPressures) {
  Fresh f;
  CfdCase c = cfd_case_box(4, 2, 1, 1, 1, 1);
  c.openings.push_back(opening(1, CfdRange{1, 1, 1, 2, 1, 1}));
  c.openings.push_back(opening(0, CfdRange{4, 4, 1, 2, 1, 1}));
  setUp(c);
  for (int i = 1; i <= cfdf.NI; i++)
    for (int j = 1; j <= cfdf.NJ; j++)
      for (int k = 1; k <= cfdf.NK; k++) {
        cfdf.P(i, j, k) = 10.0 + 2.0 * cfdf.X[i];
        cfdf.opencoe(i, j, k) = 1.0;
      }
  cfd_opening_pressures();
  EXPECT_NEAR(cfdInlets.P1[1], 2.0, 1e-12);
  EXPECT_NEAR(cfdInlets.P2[1], 11.0, 1e-9);
  EXPECT_NEAR(cfdOutlets.P2[1], 17.0, 1e-9);
  EXPECT_NEAR(cfdPlace.domainMean, 14.0, 1e-12);
  for (int j = 2; j <= 3; j++) cfdf.ICELL(5, j, 2) = 1;
  EXPECT_NEAR(cfd_block_avg(2, 5, 2, 3, 2, 2, cfdf.P), 13.0, 1e-12);
}

/* A scheduled case: blocks of negative kind and walls marked 1e10, schedules from text. */
std::string schedules(const std::string &text) {
  std::string path = writeScratchFile(testCaseFileName("s", ".UCD"), text);
  cfd_ucd_begin(path.c_str());
  return path;
}
CfdCase scheduledCase(int energy, int blocks, int kind = -2) {
  CfdCase c = cfd_case_box(2, 2, 2, 1, 1, 1);
  c.set.ENERGY = energy;
  c.set.CP = 1000;
  for (int b = 0; b < blocks; b++) c.blocks.push_back(block(CfdRange{1, 1, 1, 1, 1, 1}, kind, 0));
  c.set.NBL = blocks;
  return c;
}

// Entries at 0 and 3600 s: the first holds for 0 <= t < 3600, the second from 3600; before the
// first entry, the first. A volume block of 1 m3 gets entry / CP / 1 as its derived value.
TEST(CfdUcd, StepwiseLookup) {
  Fresh f;
  schedules("!\n!\n!\n3,1\n!\n!\n2\n!\n0,100\n3600,200\n");
  setUp(scheduledCase(1, 1));
  const CfdUcdList &heat = UCDBLOK[1].heat;
  const double t[] = {-10, 0, 1800, 3599.9, 3600, 7200}, v[] = {100, 100, 100, 100, 200, 200};
  for (int n = 0; n < 6; n++) EXPECT_EQ(cfd_ucd_lookup(heat, t[n]), v[n]) << t[n];
  EXPECT_DOUBLE_EQ(cfd_ucd_lookup(heat, 4000, 1), 0.2);
}

// ENERGY 0: a block record is its header alone (the second header follows at once).
// A temperature wall's entries are stored in K.
TEST(CfdUcd, RecordShapes) {
  {
    Fresh f;
    schedules("!\n!\n!\n3,1\n!\n!\n3,2\n");
    setUp(scheduledCase(0, 2));
    EXPECT_EQ(UCDBLOK[2].heat.count, 0);
    EXPECT_EQ(UCDBLOK[2].kind, 2);
  }
  {
    Fresh f;
    schedules("!\n!\n!\n4,1\n!\n!\n1\n!\n0,20\n");
    CfdCase c = scheduledCase(1, 0);
    CfdWallSpec w;
    w.range = CfdRange{1, 1, 1, 2, 1, 2};
    w.scheduled = 1;
    c.tempWalls.push_back(w);
    c.set.NWT = 1;
    setUp(c);
    EXPECT_DOUBLE_EQ(UCDTW[1].temp.first->value, 293.0);
  }
}

// A species count of 0 in the header skips the species part even with contaminants solved.
TEST(CfdUcd, ZeroSpeciesSkipsTheSpeciesPart) {
  Fresh f;
  cpl.cpl_nctm = 1;
  cpl.cpl_ctm_exchange = 1;
  schedules("!\n!\n!\n3,1,0\n!\n!\n1\n!\n0,5\n!\n!\n3,2,1\n!\n!\n0\n!\n!\n1,1\n!\n0,1e-6\n");
  setUp(scheduledCase(1, 2));
  EXPECT_EQ(UCDBLOK[1].nspecies, 0);
  EXPECT_EQ(UCDBLOK[2].sp[1].on, 1);
  EXPECT_DOUBLE_EQ(UCDBLOK[2].sp[1].list.first->value, 1e-6);
}

struct UcdRefusal {
  const char *what;
  const char *text;   // null: no file
  const char *message;
};

TEST(CfdUcd, RefusedFaults) {
  const UcdRefusal cases[] = {
      {"missing file", nullptr, "Unable to open the CFD boundary schedule file"},
      {"times going back", "!\n!\n!\n3,1\n!\n!\n2\n!\n3600,1\n0,2\n", "line 10"},
      {"species outside 1..5", "!\n!\n!\n3,1,1\n!\n!\n0\n!\n!\n7,1\n!\n0,1\n", "species number 7"},
      {"the record of another item", "!\n!\n!\n4,1\n!\n!\n1\n!\n0,20\n",
       "line 4: the record header 4,1 is not that of block 1, which is read here (3,1)"},
  };
  for (const UcdRefusal &c : cases) {
    Fresh f;
    cpl.cpl_nctm = 1;
    cpl.cpl_ctm_exchange = 1;
    std::string path = c.text ? schedules(c.text) : testScratchPath("none.UCD");
    if (!c.text) cfd_ucd_begin(path.c_str());
    ReportCapture cap;
    EXPECT_THROW(setUp(scheduledCase(1, 1)), NvFatalExit) << c.what;
    EXPECT_TRUE(cap.contains(c.message)) << c.what << ": " << cap.all;
    EXPECT_TRUE(cap.contains(path)) << c.what << ": " << cap.all;
  }
}

}  // namespace
