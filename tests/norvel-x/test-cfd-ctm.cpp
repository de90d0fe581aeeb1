// Tests of the contaminant transport of the CFD zone on a plane channel built in memory with
// a frozen plug flow: expectations from the mass balance (what enters leaves through the
// outlet: outlet mass fraction = source / air mass flow) and from the report's formats.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cfd-ctm.h"
#include "cfd-log.h"
#include "cfd-ret.h"
#include "heap.h"
#include "test-cfd-channel.h"
#include "test-support.h"

namespace {

const double M = 0.12;   // kg/s through the channel
const double G = 3e-6;   // kg/s of contaminant

struct SourceCase {
  const char *what;
  std::vector<CfdBlockSpec> blocks;
  std::vector<CfdWallSpec> walls;
  double blockRate;   // kg/s given to block 1, species 1
};

// Steady: the outlet carries G / m whether the source is a flux wall or a volume block, and
// the balance has TotalInput = TotalOutput = G.
TEST(CfdCtm, SteadySourceLeavesThroughTheOutlet) {
  const SourceCase cases[] = {
      {"flux wall on the floor", {}, {cfdTestFluxWall(CfdRange{2, 3, 1, 1, 1, 1}, {{1, G, 1e10}})}, 0.0},
      {"volume block", {cfdTestBlock("emitter", CfdRange{3, 3, 1, 1, 1, 2}, 2)}, {}, G},
      {"flux wall on the ceiling and solid block",
       {cfdTestBlock("desk", CfdRange{2, 2, 1, 1, 1, 1}, 1)},
       {cfdTestFluxWall(CfdRange{3, 4, 1, 1, -2, -2}, {{1, G, 1e10}})},
       0.0},
  };
  for (const SourceCase &c : cases) {
    CfdChannel ch(1, M, c.blocks, c.walls);
    if (c.blockRate != 0.0) {
      cfdObj.CSOU(1, 1) = c.blockRate;
      cfdObj.CSOUU(1, 1) = c.blockRate / 1.0;   // the block's volume is 1 m3
    }
    if (!c.blocks.empty() && cfdObj.FSBLOC[1] == 1) {
      // the flow goes over the desk (node 3, lower layer): up in front of it, the whole flow
      // above it, down behind it; continuity holds in every cell
      const double u = M / CfdChannel::RHO;
      cfdf.U(2, 2, 2) = cfdf.U(3, 2, 2) = 0.0;
      cfdf.U(2, 2, 3) = cfdf.U(3, 2, 3) = 2.0 * u;
      cfdf.W(2, 2, 2) = u / 2.0;
      cfdf.W(4, 2, 2) = -u / 2.0;
    }
    EXPECT_EQ(CfdChannel::solve(1), 1) << c.what;
    EXPECT_NEAR(CfdChannel::outletFraction(1), G / M, 1e-6 * G / M) << c.what;
    cfd_ctm_report();
    EXPECT_NEAR(cfdOutlets.CB(1, 1), G / M, 1e-6 * G / M) << c.what;
    EXPECT_NEAR(cfdCtm.totalInput[1], G, 1e-6 * G) << c.what;
    const std::string &b = cfd_ret_balances();
    double in = 0, out = 0;
    size_t at = b.find("  *TotalInput=");
    ASSERT_NE(at, std::string::npos) << c.what;
    ASSERT_EQ(sscanf(b.c_str() + at, "  *TotalInput=%le[kg/s]  TotalOutput=%le", &in, &out), 2) << c.what;
    EXPECT_NEAR(in, out, 1e-5 * G) << c.what;
    if (!c.blocks.empty() && cfdObj.FSBLOC[1] == 1) {
      EXPECT_NEAR(cfdf.C[1](2, 2, 2), 0.0, 1e-15) << c.what;
    }
  }
}

// Without sources an inlet concentration passes the channel unchanged.
TEST(CfdCtm, InletConcentrationPassesUnchanged) {
  CfdChannel ch(1, M, {}, {}, 0.004);
  EXPECT_EQ(CfdChannel::solve(1), 1);
  for (int i = 2; i <= cfdf.NI - 1; i++)
    for (int k = 2; k <= 3; k++) EXPECT_NEAR(cfdf.C[1](i, 2, k), 0.004, 1e-9) << i << "," << k;
}

// The coefficients of one interior cell by hand (upwind): links D + inflow, the time term of
// the false step, solid neighbours cut.
TEST(CfdCtm, CoefficientsOfAnInteriorCell) {
  CfdChannel ch(1, M);
  cfdRun.falseDt[DTF_C] = 5.0;
  cfdSpecies = 1;
  CfdTestGrid::each([](int i, int j, int k) { cfdf.COLD[1](i, j, k) = 0.25; });
  cfd_coef_c(cfdf.C[1], cfdf.COLD[1]);
  const double vis = CfdChannel::RHO * 1.5e-5, F = M / 2.0;   // each layer takes half the flow
  // cell (3, 2, 2): x neighbours 1 m apart over 0.5 m2; z neighbour 0.5 m apart over 1 m2
  EXPECT_NEAR(cfdf.AE(3, 2, 2), vis * 0.5, 1e-15);
  EXPECT_NEAR(cfdf.AW(3, 2, 2), vis * 0.5 + F, 1e-15);
  EXPECT_NEAR(cfdf.AT(3, 2, 2), vis * 1.0 / 0.5, 1e-15);
  EXPECT_EQ(cfdf.AB(3, 2, 2), 0.0);   // the floor is a boundary node
  EXPECT_EQ(cfdf.AN(3, 2, 2), 0.0);
  EXPECT_EQ(cfdf.AS(3, 2, 2), 0.0);
  const double vol = 0.5, tterm = CfdChannel::RHO * vol / 5.0;
  EXPECT_NEAR(cfdf.BS(3, 2, 2), tterm * 0.25, 1e-15);
  EXPECT_NEAR(cfdf.AP(3, 2, 2), vis * 0.5 + vis * 0.5 + F + vis * 2.0 + tterm, 1e-15);
}

// With no residual recorded (normaliser 0 after the first coupling passes) the loop stops
// after sweep 6; the residual line comes at every RESPRINT-th sweep and once more after the
// loop, so the last one twice.
TEST(CfdCtm, NormaliserTooSmallStopsAfterSweepSixAndPrints) {
  CfdChannel ch(1, M, {}, {cfdTestFluxWall(CfdRange{2, 3, 1, 1, 1, 1}, {{1, G, 1e10}})});
  cfdInp.RESPRINT = 2.0;
  cpl.cpl_ctm_iter = 2;
  cfdCtm.norm[1] = 0.0;
  std::string bal = testScratchPath("normaliser.bal");
  ASSERT_TRUE(cfd_log_open(bal.c_str()));
  EXPECT_EQ(CfdChannel::solve(1), 1);
  cfd_log_close();
  EXPECT_EQ(cfdCtm.sweeps, 6);
  std::string log = readTextFile(bal);
  EXPECT_EQ(log.find("Calculate NO. 1 contaminant\n"), 0u) << log;
  std::vector<int> printed;
  for (size_t at = log.find(" I="); at != std::string::npos; at = log.find(" I=", at + 1)) {
    int sweep = 0;
    sscanf(log.c_str() + at, " I=%d,", &sweep);
    printed.push_back(sweep);
  }
  EXPECT_EQ(printed, (std::vector<int>{2, 4, 6, 6})) << log;
}

// The normaliser takes the largest residual of sweeps 1 to 5 of the first coupling passes.
TEST(CfdCtm, NormaliserFromTheFirstFiveSweeps) {
  CfdChannel ch(1, M, {}, {cfdTestFluxWall(CfdRange{2, 3, 1, 1, 1, 1}, {{1, G, 1e10}})});
  cfdInp.CTMMAXIT = 3;
  CfdChannel::solve(1);
  EXPECT_EQ(cfdCtm.sweeps, 4);   // the test counts the sweep before comparing with the limit
  EXPECT_GT(cfdCtm.norm[1], 0.0);
  double kept = cfdCtm.norm[1];
  cpl.cpl_ctm_iter = 2;
  CfdChannel::solve(1);
  EXPECT_EQ(cfdCtm.norm[1], kept);
}

// A contaminant marked final in an unsteady run-until-steady run is skipped, silently.
TEST(CfdCtm, FinalContaminantIsSkipped) {
  CfdChannel ch(1, M, {}, {cfdTestFluxWall(CfdRange{2, 3, 1, 1, 1, 1}, {{1, G, 1e10}})});
  cpl.cfd_ctm_steady = 0;
  cfdInp.CTMENDT = -1.0;
  cfdf.FINALC = alc_v<int32_t>(1, CFD_MAX_SPECIES, "FINALC");
  cfdf.FINALC[1] = 1;
  std::string bal = testScratchPath("final.bal");
  ASSERT_TRUE(cfd_log_open(bal.c_str()));
  EXPECT_EQ(CfdChannel::solve(1), 1);
  cfd_log_close();
  EXPECT_EQ(readTextFile(bal), "");
  EXPECT_EQ(cfdf.C[1](3, 2, 2), 0.0);
}

// Unsteady, run until steady: two contaminants of strengths 1 and 1e-6 on the same flow
// change in the same proportion as their inputs, so each stops on its own change and input
// at the same step (compared with one input for all, the strong one would never stop).
TEST(CfdCtm, RunUntilSteadyComparesEachWithItsOwnInput) {
  CfdChannel ch(2, M, {}, {cfdTestFluxWall(CfdRange{2, 3, 1, 1, 1, 1}, {{1, 1.0, 1e10}, {2, 1e-6, 1e10}})});
  cpl.cfd_ctm_steady = 0;
  cfdInp.CTMENDT = -1.0;
  cfdInp.CTMTOL = 1e-3;
  int steadyAt[3] = {0, 0, 0};
  for (int step = 1; step <= 200 && (!steadyAt[1] || !steadyAt[2]); step++) {
    cfd_ctm_report();
    for (int n = 1; n <= 2; n++)
      if (CfdChannel::solve(n) && !steadyAt[n]) steadyAt[n] = step;
    for (int n = 1; n <= 2; n++) CfdTestGrid::each([&](int i, int j, int k) { cfdf.COLD[n](i, j, k) = cfdf.C[n](i, j, k); });
  }
  EXPECT_GT(steadyAt[1], 1);
  EXPECT_EQ(steadyAt[1], steadyAt[2]);
  EXPECT_NEAR(CfdChannel::outletFraction(1), 1.0 / M, 1e-2 / M);
}

// Multigrid and a steady solve: the cycle's field is blended with the kept previous iterate
// as in the line sweeps (relaxation 0.5 from a zero field gives half the cycle's answer), and
// the solve reaches the same balance.
TEST(CfdCtm, MultigridSteadyBlendsWithThePreviousIterate) {
  CfdChannel ch(1, M, {}, {cfdTestFluxWall(CfdRange{2, 3, 1, 1, 1, 1}, {{1, G, 1e10}})}, 0.0, 8);
  cfdRun.solv = 1;
  cfd_alloc();
  cfdInp.RELAXC = 0.5;
  cfdSpecies = 1;
  const Idx3d<double> &C = cfdf.C[1];
  cfd_coef_c(C, cfdf.COLD[1]);
  cfdMg.solution = &C;
  cfd_multigrid(cfdf.REST_AVEP, cfdf.REST_COAP, cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1);
  std::vector<double> raw;
  for (int i = 2; i <= cfdf.NI - 1; i++) raw.push_back(C(i, 2, 2));
  CfdTestGrid::each([&](int i, int j, int k) { C(i, j, k) = cfdf.COLD[1](i, j, k) = 0.0; });
  cfdInp.CTMMAXIT = 0;   // one sweep
  CfdChannel::solve(1);
  EXPECT_EQ(cfdCtm.sweeps, 1);
  for (int i = 2; i <= cfdf.NI - 1; i++) {
    EXPECT_NEAR(C(i, 2, 2), 0.5 * raw[(size_t)i - 2], 1e-18) << i;
    EXPECT_EQ(cfdf.COLD[1](i, 2, 2), C(i, 2, 2)) << i;
  }
  EXPECT_GT(raw.back(), 0.0);
  cfdInp.CTMMAXIT = 2000;
  EXPECT_EQ(CfdChannel::solve(1), 1);
  EXPECT_NEAR(CfdChannel::outletFraction(1), G / M, 1e-5 * G / M);
}

struct FluxCase {
  const char *what;
  int t;                  // face type passed (0: from the position)
  CfdRange nodes;         // box in node numbering
  double expectedMass;    // kg/s
};

// cfd_opening_flux sums velocity x area x rho x concentration over the box's boundary faces.
TEST(CfdCtm, OpeningFluxByFaceType) {
  CfdChannel ch(1, M);
  CfdTestGrid::each([](int i, int j, int k) { cfdf.C[1](i, j, k) = 0.01 * i; });
  const int NI = cfdf.NI;
  const FluxCase cases[] = {
      {"west given", 1, {1, 1, 2, 2, 2, 3}, M * 0.02},
      {"west from position", 0, {1, 1, 2, 2, 2, 3}, M * 0.02},
      {"east from position", 0, {NI, NI, 2, 2, 2, 3}, M * 0.01 * (NI - 1)},
      {"east, one layer", 2, {NI, NI, 2, 2, 2, 2}, M / 2 * 0.01 * (NI - 1)},
      {"no face", 0, {3, 4, 2, 2, 2, 3}, 0.0},
  };
  for (const FluxCase &c : cases) {
    double f = cfd_opening_flux(c.nodes.i1, c.nodes.i2, c.nodes.j1, c.nodes.j2, c.nodes.k1, c.nodes.k2, c.t, cfdf.C[1]);
    EXPECT_NEAR(f, c.expectedMass, 1e-15) << c.what;
  }
  cfd_opening_flux(1, 1, 2, 2, 2, 3, 1, cfdf.C[1]);
  EXPECT_NEAR(cfdCtm.SUMM, M, 1e-15);
  EXPECT_NEAR(cfdCtm.SUMMA, 1.0, 1e-15);
}

// The balance lines by their formats: a pressure outlet with inflow reports its stored mass
// fraction times the inflow; an outflowing outlet with zero air keeps its stored fraction.
TEST(CfdCtm, ReportOfOpeningsBlocksAndSurfaces) {
  CfdChannel ch(1, M, {cfdTestBlock("b", CfdRange{3, 3, 1, 1, 1, 1}, 2)},
                {cfdTestFluxWall(CfdRange{2, 3, 1, 1, 1, 1}, {{1, G, 1e10}})});
  cfdObj.CSOU(1, 1) = -2e-6;   // a sink
  CfdTestGrid::each([](int i, int j, int k) { cfdf.C[1](i, j, k) = 0.003; });
  cfdInlets.CB(1, 1) = 0.001;
  cpl.cpl_time = 3600.0;
  // the outlet as a pressure outlet with inflow 0.05 kg/s and a stored 0.002
  cfdOutlets.PTYPE[1] = CFD_OPEN_PRESSURE;
  cfdOutlets.AMASS[1] = 0.05;
  cfdOutlets.CB(1, 1) = 0.002;
  cfd_ctm_report();
  char expected[4096];
  snprintf(expected, sizeof expected,
           "\nAt time step:%f:\n\nContaminant computation results:\n  *Contaminant#%-2d\n"
           "\t*Inlet #%-2d:%s          AirMass=%-12.6lf[kg/s]  MassFraction=%le[kg/kg]  ContaminantMass=%le[kg/s]\n"
           "\t*Outlet #%-2d:%s          AirMass=%-12.6lf[kg/s]  MassFraction=%le[kg/kg]  ContaminantMass=%le[kg/s]\n"
           "\t*Blockage #%-2d          ContaminantMass=%le[kg/s]\n"
           "\t*SurfaceSource #%-2d     ContaminantMass=%le[kg/s]\n"
           "  *TotalInput=%le[kg/s]  TotalOutput=%le[kg/s]  SUMM=%lf[kg/S]  SUMMA=%lf[m^2]\n\n",
           3600.0, 1, 1, "in", M, 0.001, M * 0.001, 1, "out", 0.05, 0.002, 0.05 * 0.002, 1, -2e-6, 1, G,
           M * 0.001 + 0.05 * 0.002 + G, 2e-6, 0.0, 0.0);
  EXPECT_EQ(cfd_ret_balances(), std::string(expected));
  // outflow with zero air: the flux is reported, the stored fraction kept
  cfdOutlets.PTYPE[1] = CFD_OPEN_MASS;
  cfdOutlets.AMASS[1] = 0.0;
  cfd_write_ret();   // forgets the balances
  cfd_ctm_report();
  EXPECT_EQ(cfdOutlets.CB(1, 1), 0.002);
  char line[512];
  snprintf(line, sizeof line, "AirMass=%-12.6lf[kg/s]  MassFraction=%le[kg/kg]  ContaminantMass=%le[kg/s]", 0.0, 0.002,
           -M * 0.003);
  EXPECT_NE(cfd_ret_balances().find(line), std::string::npos) << cfd_ret_balances();
  cfd_write_ret();
}

}  // namespace
