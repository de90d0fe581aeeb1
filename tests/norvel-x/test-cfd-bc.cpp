// Tests of the opening boundary conditions: bcsource, the opening pressure law with its sign
// rules, and inletbc / outletbc on small cases built in memory (unit cells, so every face
// area is 1 m2); every expected value from the formulas by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "cfd-bc.h"
#include "cfd-input.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "test-cfd-grid.h"
#include "test-support.h"

namespace {

struct BcCase {
  BcCase(std::vector<CfdOpeningSpec> openings) {
    cfd_free();
    cfd_state_reset();
    CfdCase c = cfd_case_box(4, 3, 3, 1, 1, 1);
    c.set.RHO = 1.2;
    c.openings = openings;
    cfd_setup(c);
    cfd_locations();
  }
  ~BcCase() {
    cfd_free();
    cfd_state_reset();
  }
};

CfdOpeningSpec spec(int inlet, CfdRange r, int kind, double value) { return cfdTestOpening(inlet, r, kind, value, 300.0); }

struct SourceCase {
  const char *what;
  double a, b, c, d, e, bs, sp;
};

// C = max(a (b - e), 0) + c: only an inflow carries d; c always acts.
TEST(CfdBc, BcsourceCarriesOnlyInflow) {
  BcCase g({});
  const SourceCase cases[] = {
      {"inflow", 1, 3, 0.5, 4, 1, 2.5 * 4, -2.5},
      {"outflow", 1, 1, 0.5, 4, 3, 0.5 * 4, -0.5},
      {"no flow, no conductance", 1, 2, 0, 4, 2, 0, 0},
  };
  for (const SourceCase &c : cases) {
    cfdf.BS(2, 2, 2) = cfdf.SP(2, 2, 2) = 0.0;
    bcsource(2, 2, 2, 2, c.a, c.b, c.c, c.d, c.e);
    EXPECT_DOUBLE_EQ(cfdf.BS(2, 2, 2), c.bs) << c.what;
    EXPECT_DOUBLE_EQ(cfdf.SP(2, 2, 2), c.sp) << c.what;
  }
  ReportCapture cap;
  EXPECT_THROW(bcsource(2, 2, 2, 5, 1, 1, 1, 1, 1), NvFatalExit);
  EXPECT_TRUE(cap.contains("Error applying boundary conditions"));
}

struct LawCase {
  const char *what;
  int inlet, type;
  double coe, Pb, P, m;
};

// The law's flux per unit area, positive into the domain (rho 1.2, opening area 1 m2).
TEST(CfdBc, PressureLawAndSigns) {
  BcCase g({spec(1, CfdRange{1, 1, 2, 2, 2, 2}, CFD_OPEN_PRESSURE, 0), spec(0, CfdRange{4, 4, 2, 2, 2, 2}, CFD_OPEN_PRESSURE, 0)});
  const LawCase cases[] = {
      {"linear inlet in", 1, 1, 1, 5, 1, 4},
      {"linear inlet out", 1, 1, 1, 1, 5, -4},
      {"linear outlet in", 0, 1, 1, 5, 1, 4},
      {"linear outlet out", 0, 1, 1, 1, 5, -4},
      {"stagnation inlet entering", 1, 2, 1, 10, 0, std::sqrt(2 * 1.2 * 10)},
      {"stagnation inlet leaving", 1, 2, 1, 0, 10, -1000 * 10},
      {"stagnation outlet entering", 0, 2, 1, 10, 0, std::sqrt(2 * 1.2 * 10)},
      {"stagnation outlet equal", 0, 2, 1, 3, 3, 0},
  };
  for (const LawCase &c : cases) {
    CfdOpeningSet &s = c.inlet ? cfdInlets : cfdOutlets;
    s.MTYPE[1] = c.type;
    s.COE[1] = c.coe;
    CfdLaw law = cfd_law_begin(s, 1, c.inlet, "type");
    EXPECT_FALSE(law.closed);
    EXPECT_NEAR(cfd_law_flux(law, c.Pb, c.P), c.m, 1e-12) << c.what;
  }
  // Linear with coefficient 0: the exponent once (4^0.5 = 2), the area stored, then 1 and 1.
  cfdInlets.MTYPE[1] = 1;
  cfdInlets.COE[1] = 0.0;
  cfdInlets.EXP[1] = 0.5;
  EXPECT_NEAR(cfd_law_flux(cfd_law_begin(cfdInlets, 1, 1, "type"), 5, 1), 2.0, 1e-12);
  EXPECT_DOUBLE_EQ(cfdInlets.COE[1], 1.0);
  EXPECT_NEAR(cfd_law_flux(cfd_law_begin(cfdInlets, 1, 1, "type"), 5, 1), 4.0, 1e-12);
  cfdInlets.COE[1] = -1.0;
  EXPECT_TRUE(cfd_law_begin(cfdInlets, 1, 1, "type").closed);
  cfdInlets.MTYPE[1] = 3;
  ReportCapture cap;
  EXPECT_THROW(cfd_law_begin(cfdInlets, 1, 1, "Error inletbc: inlet type setup"), NvFatalExit);
  EXPECT_TRUE(cap.contains("Error inletbc: inlet type setup"));
}

// A mass-flow inlet on the west face of cell (2, 2, 2): 0, negative and 1e-6 kg/s add nothing
// and keep AW; 2e-6 kg/s cuts AW and adds m T S with m from the velocity (0.5 m/s x 1.2 =
// 0.6 kg/s m2, not the mass flow): BS 0.6 x 300, SP -0.6.
TEST(CfdBc, MassFlowInletNeedsAPositiveFlow) {
  const double flows[] = {0.0, -0.1, 1e-6, 2e-6};
  for (double flow : flows) {
    BcCase g({spec(1, CfdRange{1, 1, 2, 2, 2, 2}, CFD_OPEN_MASS, 0.1)});
    cfdInlets.AMASS[1] = flow;
    cfdInlets.UB[1] = 0.5;
    cfdf.AW(2, 3, 3) = 7.0;
    inletbc(1, CFD_VAR_T);
    bool acts = flow > 1.5e-6;
    EXPECT_DOUBLE_EQ(cfdf.AW(2, 3, 3), acts ? 0.0 : 7.0) << flow;
    EXPECT_NEAR(cfdf.BS(2, 3, 3), acts ? 0.6 * 300.0 : 0.0, 1e-9) << flow;
    EXPECT_NEAR(cfdf.SP(2, 3, 3), acts ? -0.6 : 0.0, 1e-12) << flow;
  }
}

// An inlet on the east boundary (node 6 of 4 cells): U terms in cell 4 (its last unknown, east
// face 5 being the boundary face) with AE cut there; V and W terms in cell 5.
TEST(CfdBc, EastSideReceivingCells) {
  for (int var = CFD_VAR_U; var <= CFD_VAR_W; var++) {
    BcCase g({spec(1, CfdRange{4, 4, 2, 2, 2, 2}, CFD_OPEN_MASS, 0.6)});
    ASSERT_EQ(cfdInlets.LB(1, 1), 6);
    cfdInlets.UB[1] = -0.5;
    cfdInlets.VB[1] = 0.25;
    cfdInlets.WB[1] = 0.125;
    cfdf.AE(4, 3, 3) = cfdf.AE(5, 3, 3) = 7.0;
    inletbc(1, var);
    int cell = var == CFD_VAR_U ? 4 : 5, other = var == CFD_VAR_U ? 5 : 4;
    const double phi[] = {0, -0.5, 0.25, 0.125};
    EXPECT_NEAR(cfdf.BS(cell, 3, 3), 0.6 * phi[var], 1e-12) << var;
    EXPECT_DOUBLE_EQ(cfdf.AE(cell, 3, 3), 0.0) << var;
    EXPECT_DOUBLE_EQ(cfdf.AE(other, 3, 3), 7.0) << var;
    EXPECT_DOUBLE_EQ(cfdf.BS(other, 3, 3), 0.0) << var;
  }
}

// Stagnation pressure inlet 10 Pa above the cell: sqrt(2 rho 10) per m2 enters, carrying T;
// 10 Pa below: nothing enters, but the link is still cut.
TEST(CfdBc, StagnationPressureInlet) {
  const double pb[] = {10.0, -10.0};
  for (double p : pb) {
    BcCase g({spec(1, CfdRange{1, 1, 2, 2, 2, 2}, CFD_OPEN_PRESSURE, p)});
    cfdInlets.MTYPE[1] = 2;
    cfdf.AW(2, 3, 3) = 7.0;
    inletbc(1, CFD_VAR_T);
    double m = p > 0 ? std::sqrt(2 * 1.2 * 10) : 0.0;
    EXPECT_NEAR(cfdf.BS(2, 3, 3), m * 300.0, 1e-9) << p;
    EXPECT_NEAR(cfdf.SP(2, 3, 3), -m, 1e-12) << p;
    EXPECT_DOUBLE_EQ(cfdf.AW(2, 3, 3), 0.0) << p;
  }
}

// A pressure outlet at the cell's pressure adds nothing (no divisor used) and cuts the link; a
// linear outlet 2 Pa above the cell lets back-flow in: m 2, a = m/dP = 1, BS += 2 TBOUT.
TEST(CfdBc, PressureOutlet) {
  const double pb[] = {0.0, 2.0};
  for (double p : pb) {
    BcCase g({spec(0, CfdRange{4, 4, 2, 2, 2, 2}, CFD_OPEN_PRESSURE, p)});
    cfdOutlets.COE[1] = 1.0;
    cfdf.AE(5, 3, 3) = 7.0;
    outletbc(1, CFD_VAR_T);
    EXPECT_DOUBLE_EQ(cfdf.AE(5, 3, 3), 0.0);
    EXPECT_NEAR(cfdf.BS(5, 3, 3), p * 300.0, 1e-9) << p;
    EXPECT_NEAR(cfdf.SP(5, 3, 3), -p, 1e-12) << p;
  }
}

// A free inlet on side 2 and one on side 1 with mirrored face velocities give the same terms:
// the high side reads its boundary face (NI-1), not the slot beyond it.
TEST(CfdBc, FreeInletsOnBothSidesMirror) {
  double bs[2], sp[2];
  for (int east = 0; east <= 1; east++) {
    BcCase g({spec(1, CfdRange{east ? 4 : 1, east ? 4 : 1, 2, 2, 2, 2}, CFD_OPEN_FREE, 0)});
    int face = east ? cfdf.NI - 1 : 1, cell = east ? 5 : 2;
    cfdf.US(face, 3, 3) = east ? -0.5 : 0.5;
    if (east) cfdf.US(cfdf.NI, 3, 3) = 99.0;   // the slot beyond must not be read
    inletbc(1, CFD_VAR_T);
    bs[east] = cfdf.BS(cell, 3, 3);
    sp[east] = cfdf.SP(cell, 3, 3);
  }
  EXPECT_NEAR(bs[0], 0.6 * 300.0, 1e-9);
  EXPECT_DOUBLE_EQ(bs[1], bs[0]);
  EXPECT_DOUBLE_EQ(sp[1], sp[0]);
}

}  // namespace

namespace {

/* Sum of |BS| over the interior, for the residual bookkeeping. */
double sumBs() {
  double s = 0;
  for (int i = 2; i < cfdf.NI; i++)
    for (int j = 2; j < cfdf.NJ; j++)
      for (int k = 2; k < cfdf.NK; k++) s += std::fabs(cfdf.BS(i, j, k));
  return s;
}

// 0.2 kg/s through 0.1 m2 on side 1: a flux of 2 kg/(s m2); ten cells of 0.01 m2 beside the
// opening each get 2 x 0.01, and the residual sum grows by 0.2 kg/s. A flux of 1e-10 adds
// nothing.
TEST(CfdBcpatch, MassFlowInlet) {
  const double flows[] = {0.2, 1e-11};
  for (double flow : flows) {
    cfd_free();
    cfd_state_reset();
    CfdCase c = cfd_case_box(3, 10, 1, 0.1, 0.01, 1);
    c.openings.push_back(spec(1, CfdRange{1, 1, 1, 10, 1, 1}, CFD_OPEN_MASS, flow));
    cfd_setup(c);
    cfd_locations();
    ASSERT_NEAR(cfdInlets.A[1], 0.1, 1e-15);
    cfdMassResidual = 0.0;
    bcpatch();
    bool acts = flow > 1e-9;
    for (int j = 2; j <= 11; j++) EXPECT_NEAR(cfdf.BS(2, j, 2), acts ? 0.02 : 0.0, 1e-15) << j;
    EXPECT_NEAR(cfdMassResidual, acts ? 0.2 : 0.0, 1e-14);
    EXPECT_NEAR(cfdMassResidual, sumBs(), 1e-15);
    cfd_free();
  }
  cfd_state_reset();
}

// A pressure outlet at the cell's pressure: m 0, a 0, AP the sum of the links; a cell with no
// links at all gets the floor 1e-29. A stagnation inlet below the cell pressure adds nothing
// but AP is recomputed.
TEST(CfdBcpatch, PressureOpeningsAndTheApFloor) {
  BcCase g({spec(0, CfdRange{4, 4, 2, 2, 2, 2}, CFD_OPEN_PRESSURE, 0.0), spec(1, CfdRange{1, 1, 2, 2, 2, 2}, CFD_OPEN_PRESSURE, -5.0)});
  cfdOutlets.COE[1] = 1.0;
  cfdInlets.MTYPE[1] = 2;
  cfdf.AW(5, 3, 3) = 0.5;
  cfdf.AN(5, 3, 3) = 0.25;
  cfdf.AP(2, 3, 3) = 99.0;
  cfdMassResidual = 0.0;
  bcpatch();
  EXPECT_DOUBLE_EQ(cfdf.AP(5, 3, 3), 0.75);
  EXPECT_DOUBLE_EQ(cfdf.BS(5, 3, 3), 0.0);
  EXPECT_DOUBLE_EQ(cfdf.AP(2, 3, 3), 1e-29);
  EXPECT_DOUBLE_EQ(cfdf.BS(2, 3, 3), 0.0);
  EXPECT_DOUBLE_EQ(cfdf.SP(2, 3, 3), 0.0);
}

// A free outlet removes mass whatever the sign of the interior velocity; a free inlet counts
// its inflow positive on both sides (west face +0.5 m/s, east face -0.5 m/s: both 0.6 kg/s m2).
TEST(CfdBcpatch, FreeOpenings) {
  const double u[] = {0.5, -0.5};
  for (double v : u) {
    BcCase g({spec(0, CfdRange{4, 4, 2, 2, 2, 2}, CFD_OPEN_FREE, 0)});
    cfdf.U(4, 3, 3) = v;   // the interior face next to cell 5 on the east side
    bcpatch();
    EXPECT_NEAR(cfdf.BS(5, 3, 3), -0.6, 1e-12) << v;
  }
  for (int east = 0; east <= 1; east++) {
    BcCase g({spec(1, CfdRange{east ? 4 : 1, east ? 4 : 1, 2, 2, 2, 2}, CFD_OPEN_FREE, 0)});
    cfdf.US(east ? cfdf.NI - 1 : 1, 3, 3) = east ? -0.5 : 0.5;
    bcpatch();
    EXPECT_NEAR(cfdf.BS(east ? 5 : 2, 3, 3), 0.6, 1e-12) << east;
  }
}

}  // namespace

namespace {

// Boundary velocity update on the 4 x 3 x 3 box of unit cells: west openings at node 1 (face 1,
// pressure cell 2), east ones at node 6 (face 5, slot beyond 6, pressure cell 5).
struct PressureUpdate {
  const char *what;
  int inlet, east, mtype;
  double coe, Pb, P, amass, u, opencoe;
};

TEST(CfdUpdateu, PressureOpenings) {
  const double s24 = std::sqrt(2 * 1.2 * 10);
  const PressureUpdate cases[] = {
      // stagnation inlet 10 Pa below its cell: nothing enters; conductance 1000 S 10 / (10 - 1e-10)
      {"stagnation inlet leaving", 1, 0, 2, 1, 0, 10, 0, 0, 1000 * 10 / (10 - 1e-10)},
      {"stagnation inlet entering", 1, 0, 2, 1, 10, 0, s24, s24 / 1.2, s24 / (10 + 1e-10)},
      {"outlet at its cell pressure", 0, 1, 2, 1, 3, 3, 0, 0, 0},
      // linear outlet 2 Pa below the cell: 2 kg/s leave toward +x
      {"linear outlet leaving east", 0, 1, 1, 1, 0, 2, -2, 2 / 1.2, 2 / (2 - 1e-10)},
  };
  for (const PressureUpdate &c : cases) {
    int node = c.east ? 4 : 1;
    BcCase g({spec(c.inlet, CfdRange{node, node, 2, 2, 2, 2}, CFD_OPEN_PRESSURE, c.Pb)});
    CfdOpeningSet &s = c.inlet ? cfdInlets : cfdOutlets;
    s.MTYPE[1] = c.mtype;
    s.COE[1] = c.coe;
    s.PB[1] = c.Pb;
    s.AMASS[1] = 99.0;
    int face = c.east ? 5 : 1, cell = c.east ? 5 : 2;
    cfdf.P(cell, 3, 3) = c.P;
    updateu(1);
    EXPECT_NEAR(s.AMASS[1], c.amass, 1e-12) << c.what;
    EXPECT_NEAR(cfdf.U(face, 3, 3), c.u, 1e-12) << c.what;
    EXPECT_NEAR(cfdf.US(face, 3, 3), c.u, 1e-12) << c.what;
    EXPECT_NEAR(cfdf.opencoe(face, 3, 3), c.opencoe, 1e-9) << c.what;
  }
}

// A mass-flow inlet on side 2 of 0.6 kg/s (0.5 m/s through 1 m2 at rho 1.2), 4 Pa above its
// cell: mode 1 writes UBIN at faces 5 and 6; the linear type keeps its flow (conductance
// 0.6/4), the stagnation type rebuilds it from COEIN 0.5, EXPIN 0.5: 0.5 sqrt(4) = 1 kg/s.
TEST(CfdUpdateu, MassFlowInletEast) {
  for (int mtype = 1; mtype <= 2; mtype++) {
    BcCase g({spec(1, CfdRange{4, 4, 2, 2, 2, 2}, CFD_OPEN_MASS, 0.6)});
    cfdInlets.MTYPE[1] = mtype;
    cfdInlets.UB[1] = -0.5;
    cfdInlets.PB[1] = 0.0;
    cfdInlets.COE[1] = 0.5;
    cfdInlets.EXP[1] = 0.5;
    cfdf.P(5, 3, 3) = -4.0;
    updateu(1);
    for (int i = 5; i <= 6; i++) {
      EXPECT_DOUBLE_EQ(cfdf.U(i, 3, 3), -0.5) << mtype;
      EXPECT_DOUBLE_EQ(cfdf.US(i, 3, 3), -0.5) << mtype;
    }
    EXPECT_NEAR(cfdInlets.AMASS[1], mtype == 1 ? 0.6 : 1.0, 1e-12);
    EXPECT_NEAR(cfdf.opencoe(5, 3, 3), mtype == 1 ? 0.6 / 4 : 1.0 / 4, 1e-9);
  }
}

// Mirrored free openings give the same flows: inlet 0.5 m/s in, 0.6 kg/s; outlet 0.3 m/s out
// at the face next to its cell, -0.36 kg/s, written to the boundary face in mode 1; in mode 2
// a free linear outlet ends at 0.
TEST(CfdUpdateu, FreeOpeningsMirror) {
  for (int east = 0; east <= 1; east++) {
    int node = east ? 4 : 1, face = east ? 5 : 1, next = east ? 4 : 2;
    double sign = east ? -1 : 1;
    BcCase g({spec(1, CfdRange{node, node, 2, 2, 2, 2}, CFD_OPEN_FREE, 0),
              spec(0, CfdRange{node, node, 1, 1, 1, 1}, CFD_OPEN_FREE, 0)});
    cfdf.US(face, 3, 3) = sign * 0.5;
    cfdf.U(next, 2, 2) = -sign * 0.3;
    updateu(2);
    EXPECT_NEAR(cfdInlets.AMASS[1], 0.6, 1e-12) << east;
    EXPECT_EQ(cfdOutlets.AMASS[1], 0.0) << east;
    updateu(1);
    EXPECT_NEAR(cfdOutlets.AMASS[1], -0.36, 1e-12) << east;
    EXPECT_DOUBLE_EQ(cfdf.U(face, 2, 2), -sign * 0.3) << east;
  }
}

}  // namespace
