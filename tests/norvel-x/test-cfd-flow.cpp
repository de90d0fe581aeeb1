// Tests of the SIMPLE iteration and the energy equation on small cases built in memory; every
// expected value from the equations and the physics by hand:
// - the energy equation's interior conductances: each face seen alike from both cells (heat
//   is conserved) on a uniform and on a stretched grid; solid cells held at TINIT and left
//   out of the residual; the temperature relaxation before clipping;
// - energy balances at convergence: a channel heated by a volume block gives
//   T_in + HSOU / (m CP) at its outlet; a closed box passes a flux wall's heat to its
//   temperature wall;
// - the pressure level with and without a pressure opening;
// - the laminar and the zero-equation viscosity;
// - the drivers: the continuity reference, the stopping rules, a frozen component, the
//   acceleration schedule and the false time step of an unsteady run; a NaN in a field
//   stops the iteration that meets it (its continuity residual is NaN, which the ratio test
//   alone would take for convergence) and one that no residual sees stops the run at its end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cfd-bc.h"
#include "cfd-energy.h"
#include "cfd-flow.h"
#include "cfd-input.h"
#include "cfd-mg.h"
#include "cfd-momentum.h"
#include "cfd-openings.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "test-cfd-grid.h"
#include "test-support.h"

namespace {

/* A case from a box, adjusted by the caller, set up as cfd_run does up to the iteration. */
struct FlowCase {
  template <class F> FlowCase(CfdCase c, F adjust, int solv = 0) {
    cfd_free();
    cfd_state_reset();
    cfd_run_close();
    cfdRun.solv = solv;
    adjust(c);
    cfd_setup(c);
    cfd_locations();
    cfd_run_prepare();
  }
  ~FlowCase() {
    cfd_free();
    cfd_state_reset();
    cfd_run_close();
    for (int &f : cfdFreeze) f = 0;
  }
};
void noChange(CfdCase &) {}

CfdOpeningSpec opening(int inlet, CfdRange r, int kind, double value, double tK) {
  return cfdTestOpening(inlet, r, kind, value, tK);
}

/* A channel along x: inlet on side 1, outlet on side 2, both mass flow m (kg/s) at tIn. */
CfdCase channel(int nx, int nz, double m, double tIn) {
  CfdCase c = cfd_case_box(nx, 1, nz, 0.05, 1.0, 0.05);
  c.openings = {opening(1, CfdRange{1, 1, 1, 1, 1, nz}, CFD_OPEN_MASS, m, tIn),
                opening(0, CfdRange{nx, nx, 1, 1, 1, nz}, CFD_OPEN_MASS, m, tIn)};
  c.set.FLOWTOL = 1e-10;
  c.set.FLOWMAXIT = 2000;
  c.set.RESPRINT = 1e6;
  c.set.PREFI = 3, c.set.PREFJ = 2, c.set.PREFK = 2;
  return c;
}

// Without flow the diffusion conductance of every interior face is the same from both sides,
// at the domain ends too: heat is conserved and pure conduction across n cells gives the
// linear profile (Nusselt number 1), not 2n/(n+1).
TEST(CfdEnergy, FaceConductanceIsTheSameFromBothCells) {
  for (double growth : {1.0, 1.3}) {
    CfdCase c = cfd_case_box(5, 3, 4, 0.1, 0.2, 0.3);
    for (size_t m = 0; m < c.dx.size(); m++) c.dx[m] = 0.1 * std::pow(growth, (double)m);
    c.set.ENERGY = 1;
    FlowCase g(c, noChange);
    cfd_coef_t();
    const double vis = cfdInp.RHO * cfdInp.VISLAM;
    for (int k = 2; k <= cfdf.NK - 1; k++)
      for (int j = 2; j <= cfdf.NJ - 1; j++) {
        for (int i = 2; i <= cfdf.NI - 2; i++) {
          double want = vis * cfdf.AREX(j, k) / (cfdf.X[i + 1] - cfdf.X[i]) / 0.9;
          EXPECT_NEAR(cfdf.AE(i, j, k), want, 1e-12 * want) << growth << " " << i;
          EXPECT_NEAR(cfdf.AW(i + 1, j, k), want, 1e-12 * want) << growth << " " << i;
        }
        for (int i = 2; i <= cfdf.NI - 1; i++)
          for (int jj = 2; jj <= cfdf.NJ - 2; jj++)
            EXPECT_NEAR(cfdf.AN(i, jj, k), cfdf.AS(i, jj + 1, k), 1e-15) << growth;
      }
  }
}

/* A constant-temperature wall of tC (K) over range. */
CfdWallSpec tempWall(CfdRange r, double tK) {
  CfdWallSpec w;
  w.range = r;
  w.value = tK;
  return w;
}

// Conduction from a 303 K wall to a 283 K wall across 6 cells: the solved profile is linear
// at the nodes, T = 303 - 20 x / 0.6, and both walls pass the same heat.
TEST(CfdEnergy, ConductionBetweenTwoWallsIsLinear) {
  CfdCase c = cfd_case_box(6, 1, 1, 0.1, 1.0, 1.0);
  c.set.ENERGY = 1;
  c.set.RELAXT = 1.0;
  c.tempWalls = {tempWall(CfdRange{1, 1, 1, 1, 1, 1}, 303.0), tempWall(CfdRange{6, 6, 1, 1, 1, 1}, 283.0)};
  FlowCase g(c, noChange);
  for (int n = 0; n < 50; n++) {
    cfdRun.cfd_niter = n + 1;
    cfd_solve_t();
  }
  for (int i = 2; i <= 7; i++) EXPECT_NEAR(cfdf.T(i, 2, 2), 303.0 - 20.0 * cfdf.X[i] / 0.6, 1e-9) << i;
  EXPECT_NEAR(303.0 - cfdf.T(2, 2, 2), cfdf.T(7, 2, 2) - 283.0, 1e-9);
}

// The solve step relaxes the new temperature against the previous one, then clips: a column
// of two cells on a 40 C floor, adiabatic elsewhere, solves to 313 K in one pass; with RELAXT 0.25 from 293 K it takes 298 K, and
// with TMAX 296 K it is held there while TS keeps the relaxed value.
TEST(CfdEnergy, RelaxationBeforeClipping) {
  for (double tmax : {400.0, 296.0}) {
    CfdCase c = cfd_case_box(1, 1, 2, 1.0, 1.0, 1.0);
    c.set.ENERGY = 1;
    c.set.RELAXT = 0.25;
    c.set.TMAX = tmax;
    c.tempWalls = {tempWall(CfdRange{1, 1, 1, 1, 1, 1}, 313.0)};
    FlowCase g(c, noChange);
    cfdRun.cfd_niter = 1;
    cfd_solve_t();
    for (int k = 2; k <= 3; k++) {
      EXPECT_NEAR(cfdf.TS(2, 2, k), 0.25 * 313.0 + 0.75 * 293.0, 1e-9) << k;
      EXPECT_NEAR(cfdf.T(2, 2, k), std::min(tmax, 298.0), 1e-9) << k;
    }
  }
}

// A solid block is held at TINIT whatever its neighbours, and its cell is not part of the
// residual: moving its temperature changes neither residual sum.
TEST(CfdEnergy, SolidCellsHoldTinitAndStayOutOfTheResidual) {
  CfdCase c = cfd_case_box(3, 1, 1, 1.0, 1.0, 1.0);
  c.set.ENERGY = 1;
  c.set.RELAXT = 1.0;
  c.tempWalls = {tempWall(CfdRange{1, 1, 1, 1, 1, 1}, 330.0)};
  CfdBlockSpec b;
  b.range = CfdRange{3, 3, 1, 1, 1, 1};
  b.kind = 1;
  c.blocks = {b};
  FlowCase g(c, noChange);
  for (int n = 1; n <= 20; n++) {
    cfdRun.cfd_niter = n;
    cfd_solve_t();
  }
  EXPECT_NEAR(cfdf.T(4, 2, 2), cfdInp.TINIT, 1e-6);
  EXPECT_NEAR(cfdf.T(2, 2, 2), 330.0, 1e-6);   // the solid face is adiabatic
  cfd_coef_t();
  const double R = cfdEnergyResidual, R0 = cfdEnergyReference;
  cfdf.T(4, 2, 2) = 500.0;
  cfd_coef_t();
  EXPECT_DOUBLE_EQ(cfdEnergyReference, R0);
  EXPECT_NEAR(cfdEnergyResidual, R, 1e-12);
}

/* Mean of T over the cells beside the outlet on side 2 (uniform mass flow per face). */
double outletTemperature(int nz) {
  double s = 0.0;
  for (int k = 2; k <= nz + 1; k++) s += cfdf.T(cfdf.NI - 1, 2, k);
  return s / nz;
}

// A channel fed at 20 C with 0.01 kg/s and heated by a 50 W volume block: at convergence the
// air leaves at T_in + HSOU / (m CP), with line sweeps and with multigrid.
TEST(CfdEnergy, HeatedChannelBalance) {
  for (int solv : {0, 1}) {
    CfdCase c = channel(8, 4, 0.01, 293.0);
    c.set.ENERGY = 1;
    c.set.RELAXT = 0.9;
    CfdBlockSpec b;
    b.name = "heater";
    b.range = CfdRange{3, 4, 1, 1, 2, 3};
    b.kind = 2;
    b.heat = 50.0;
    c.blocks = {b};
    FlowCase g(c, noChange, solv);
    cfdInp.GRAV = 0.0;   // forced flow only
    cfd_steady_flow();
    EXPECT_LE(cfdRes.ratio, cfdInp.FLOWTOL) << solv;
    EXPECT_NEAR(outletTemperature(4), 293.0 + 50.0 / (0.01 * cfdInp.CP), 1e-4) << solv;
  }
}

// A closed box with a 2 W flux wall on the west and a 20 C wall on the east: at convergence
// the east wall takes the 2 W, sum of c S (T - Tw) CP with c = 2 VIS / PRANDTL / dx.
TEST(CfdEnergy, FluxWallHeatReachesTheTemperatureWall) {
  CfdCase c = cfd_case_box(4, 1, 3, 0.25, 1.0, 0.25);
  c.set.ENERGY = 1;
  c.set.RELAXT = 1.0;
  c.set.FLOWMAXIT = 300;
  c.set.FLOWTOL = 0.0;
  CfdWallSpec q;
  q.range = CfdRange{1, 1, 1, 1, 1, 3};
  q.value = 2.0;
  c.fluxWalls = {q};
  c.tempWalls = {tempWall(CfdRange{4, 4, 1, 1, 1, 3}, 293.0)};
  FlowCase g(c, noChange);
  cfdInp.GRAV = 0.0;
  cfd_steady_flow();
  double W = 0.0;
  for (int k = 2; k <= 4; k++)
    W += 2.0 * cfdf.VIS(5, 2, k) / cfdInp.PRANDTL / 0.25 * cfdf.AREX(2, k) * (cfdf.T(5, 2, k) - 293.0) * cfdInp.CP;
  // The flux wall's vanishing implicit term, 1e-10 S per cell, lets 1e-10 S T CP (3e-5 W
  // here) escape.
  EXPECT_NEAR(W, 2.0, 1e-4);
}

// Without a pressure opening the reference cell is held at 0 Pa; with pressure outlets at
// 7.5 and 9 Pa the level is the lowest, and the cells beside the 7.5 Pa outlet sit near it.
TEST(CfdFlow, PressureLevel) {
  {
    FlowCase g(channel(6, 3, 1e-4, 293.0), noChange);
    EXPECT_EQ(cfdPressureOpenings, 0);
    EXPECT_EQ(cfd_pressure_level(), 0.0);
    cfd_steady_flow();
    EXPECT_EQ(cfdf.P(3, 2, 2), 0.0);
    EXPECT_GT(cfdf.P(2, 2, 2), cfdf.P(7, 2, 2));   // the flow runs down the gradient
    EXPECT_LT(std::fabs(cfdf.P(2, 2, 2)), 1e-3);
  }
  {
    // The outlet starts the cell beside it at 7.5 Pa and the others at 0: false time steps
    // carry the start through.
    CfdCase c = channel(6, 3, 1e-4, 293.0);
    c.openings[1] = opening(0, CfdRange{6, 6, 1, 1, 1, 3}, CFD_OPEN_PRESSURE, 7.5, 293.0);
    for (int m = DTF_U; m <= DTF_T; m++) c.falseDt[m] = 0.01;
    FlowCase g(c, noChange);
    EXPECT_EQ(cfdPressureOpenings, 1);
    EXPECT_EQ(cfd_pressure_level(), 7.5);
    cfd_steady_flow();
    EXPECT_LE(cfdRes.ratio, cfdInp.FLOWTOL);
    for (int k = 2; k <= 4; k++) EXPECT_NEAR(cfdf.P(7, 2, k), 7.5, 0.01) << k;
  }
  CfdCase c = channel(6, 3, 1e-4, 293.0);
  c.openings[1] = opening(0, CfdRange{6, 6, 1, 1, 1, 3}, CFD_OPEN_PRESSURE, 9.0, 293.0);
  c.openings.push_back(opening(0, CfdRange{2, 5, 1, 1, 3, 3}, CFD_OPEN_PRESSURE, 7.5, 293.0));
  FlowCase g(c, noChange);
  EXPECT_EQ(cfd_pressure_level(), 7.5);
}

// Laminar: RHO VISLAM everywhere, boundary layers too. Zero-equation: (0.03874 |V| d + nu)
// RHO with the cell's face velocities and the nearest wall, a one-cell direction ignored.
TEST(CfdFlow, Viscosity) {
  {
    FlowCase g(cfd_case_box(3, 2, 2, 1.0, 1.0, 1.0), noChange);
    CfdTestGrid::each([](int i, int j, int k) { cfdf.VIS(i, j, k) = -1.0; });
    cfd_viscosity();
    const double want = cfdInp.RHO * cfdInp.VISLAM;
    CfdTestGrid::each([&](int i, int j, int k) { EXPECT_DOUBLE_EQ(cfdf.VIS(i, j, k), want) << i << j << k; });
  }
  FlowCase g(cfd_case_box(5, 5, 1, 1.0, 1.0, 1.0), [](CfdCase &c) {
    c.set.LAMINAR = 0;
    c.set.TURBMODEL = 0;
  });
  cfdf.U(4, 4, 2) = 0.3, cfdf.V(4, 4, 2) = -0.4, cfdf.W(4, 4, 2) = 1.2;   // |V| = 1.3 m/s
  cfd_viscosity();
  const double nu = cfdInp.VISLAM, rho = cfdInp.RHO;
  // the middle cell of a 5 m square, 2.5 m from every wall (z, one cell deep, would say 0.5 m)
  EXPECT_NEAR(cfdf.VIS(4, 4, 2), (0.03874 * 1.3 * 2.5 + nu) * rho, 1e-15);
  EXPECT_NEAR(cfdf.VIS(2, 4, 2), nu * rho, 1e-15);   // no velocity on its faces
  EXPECT_DOUBLE_EQ(cfdf.VIS(4, 4, 1), cfdf.VIS(4, 4, 2));
  EXPECT_DOUBLE_EQ(cfdf.VIS(4, 4, 3), cfdf.VIS(4, 4, 2));
}

// The continuity ratio is taken against the largest mass residual of the first five
// iterations of a fresh run; the loop stops at FLOWTOL or at FLOWMAXIT.
TEST(CfdFlow, ContinuityReferenceAndStoppingRules) {
  {
    FlowCase g(channel(6, 3, 1e-3, 293.0), noChange);
    std::vector<double> R;
    for (int n = 0; n < 8; n++) {
      cfd_simple_iteration();
      R.push_back(cfdMassResidual);
    }
    double ref = 0.0;
    for (int n = 0; n < 5; n++) ref = std::max(ref, R[(size_t)n]);
    EXPECT_GT(ref, 0.0);
    EXPECT_DOUBLE_EQ(cfdMassReference, ref);
    EXPECT_DOUBLE_EQ(cfdRes.ratio, R.back() / ref);
  }
  {
    FlowCase g(channel(6, 3, 1e-3, 293.0), [](CfdCase &c) { c.set.FLOWMAXIT = 7; });
    cfd_steady_flow();
    EXPECT_EQ(cfdRun.cfd_niter, 7);
  }
  FlowCase g(channel(6, 3, 1e-3, 293.0), [](CfdCase &c) { c.set.FLOWTOL = 1e-3; });
  cfd_steady_flow();
  EXPECT_LT(cfdRun.cfd_niter, 2000);
  EXPECT_LE(cfdRes.ratio, 1e-3);
}

// Divergence: a NaN velocity makes the next iteration's residuals NaN (the ratio test alone,
// ratio > FLOWTOL, would end the loop as converged); a NaN in a field no equation of the
// iteration reads (VIS is rebuilt, so the temperature of a run without the energy equation)
// is found when the run's iteration ends.
TEST(CfdFlow, DivergenceStopsTheRun) {
  {
    FlowCase g(channel(6, 3, 1e-3, 293.0), noChange);
    for (int n = 0; n < 3; n++) cfd_simple_iteration();
    cfdf.U(3, 2, 2) = std::nan("");
    ReportCapture cap;
    EXPECT_THROW(cfd_simple_iteration(), NvFatalExit);
    EXPECT_TRUE(cap.contains("diverged at iteration 4: the ")) << cap.all;
  }
  FlowCase g(channel(6, 3, 1e-3, 293.0), [](CfdCase &c) { c.set.FLOWMAXIT = 3; });
  cfdf.T(4, 2, 3) = std::nan("");
  ReportCapture cap;
  EXPECT_THROW(cfd_steady_flow(), NvFatalExit);
  EXPECT_TRUE(cap.contains("diverged by iteration 3: T is ")) << cap.all;
  EXPECT_TRUE(cap.contains(" at node (4, 2, 3)")) << cap.all;
}

// A frozen U is not solved (its starred field keeps the last solve) but the pressure
// correction still moves it.
TEST(CfdFlow, FrozenComponentIsStillCorrected) {
  FlowCase g(channel(6, 3, 1e-3, 293.0), noChange);
  for (int n = 0; n < 3; n++) cfd_simple_iteration();
  std::vector<double> solved, corrected;
  for (int i = 2; i <= cfdf.NI - 2; i++)
    for (int k = 2; k <= cfdf.NK - 1; k++) solved.push_back(cfdf.US(i, 2, k)), corrected.push_back(cfdf.U(i, 2, k));
  cfdFreeze[0] = 1;
  cfd_simple_iteration();
  double moved = 0.0;
  size_t n = 0;
  for (int i = 2; i <= cfdf.NI - 2; i++)
    for (int k = 2; k <= cfdf.NK - 1; k++, n++) {
      EXPECT_EQ(cfdf.US(i, 2, k), solved[n]);
      moved = std::max(moved, std::fabs(cfdf.U(i, 2, k) - corrected[n]));
    }
  EXPECT_GT(moved, 1e-9);
}

// VARDTF 2, VARDTFN 3: iterations 1 and 2 use the first set, iteration 3 the second, and
// from iteration 6 the first four steps are ten times the second set's.
TEST(CfdFlow, AccelerationSchedule) {
  struct Stage {
    int iterations;
    double u, c;   // DTFU and DTFC in force after them
  };
  const Stage stages[] = {{2, 1.0, 7.0}, {3, 0.5, 9.0}, {5, 0.5, 9.0}, {6, 5.0, 9.0}};
  for (const Stage &s : stages) {
    FlowCase g(channel(4, 2, 1e-3, 293.0), [&](CfdCase &c) {
      for (int m = 0; m < CFD_FALSE_STEPS; m++) c.falseDt[m] = 1.0;
      c.falseDt[DTF_C] = 7.0;
      c.set.VARDTF = 2;
      c.set.VARDTFN = 3;
      for (int m = 0; m < CFD_FALSE_STEPS; m++) c.set.VDTF[m] = 0.5;
      c.set.VDTF[DTF_C] = 9.0;
      c.set.FLOWMAXIT = s.iterations;
    });
    cfd_steady_flow();
    EXPECT_EQ(cfdRun.cfd_niter, s.iterations);
    EXPECT_DOUBLE_EQ(cfdRun.falseDt[DTF_U], s.u) << s.iterations;
    EXPECT_DOUBLE_EQ(cfdRun.falseDt[DTF_T], s.u) << s.iterations;
    EXPECT_DOUBLE_EQ(cfdRun.falseDt[DTF_C], s.c) << s.iterations;
  }
}

// An unsteady run past the start time takes the engine's step as every false time step; at
// the start time it keeps those of the input.
TEST(CfdFlow, UnsteadyFalseTimeStep) {
  for (double now : {0.0, 600.0}) {
    FlowCase g(channel(4, 2, 1e-3, 293.0), [](CfdCase &c) {
      c.set.FLOWMAXIT = 3;
      for (double &d : c.falseDt) d = 2.0;
    });
    cpl.cfd_af_steady = 0;
    cfdClock.start = 0.0, cfdClock.now = now, cfdClock.step = 600.0;
    cfd_unsteady_flow();
    EXPECT_EQ(cfdRun.cfd_niter, 3);
    for (double d : cfdRun.falseDt) EXPECT_DOUBLE_EQ(d, now > 0.0 ? 600.0 : 2.0) << now;
  }
}

// The point smoother keeps a temperature in K exact when its centre coefficients are small:
// a chain between two 293 K ends with AP 2e-6 stays at 293 K.
TEST(CfdFlow, PointSmootherKeepsSmallCentresExact) {
  CfdTestGrid g(6, 1, 1, 1);
  CfdTestGrid::uniform(1e-6, 1e-6, 0, 0, 0, 0, 2e-6, 0.0);
  CfdTestGrid::each([](int i, int j, int k) { cfdf.T(i, j, k) = 293.0; });
  cfd_mg_set_levels(7, 2, 2);
  cfd_mg_use_level(0);
  cfdMg.passes = 50;
  cfdMg.noResidual = 0;
  cfd_smooth(cfdf.T, cfdf.RES_PHIMG_0, cfdf.BS, cfdf.AP, cfdf.AE, cfdf.AW, cfdf.AN, cfdf.AS, cfdf.AT, cfdf.AB);
  for (int i = 2; i <= 7; i++) EXPECT_NEAR(cfdf.T(i, 2, 2), 293.0, 1e-9) << i;
}

}  // namespace
