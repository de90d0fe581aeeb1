// Tests of the momentum and pressure-correction equations on small cases built in memory;
// every expected value from the finite-volume formulas and the physics by hand:
// - a plane channel (walls top and bottom, one cell across in y) with the fully developed
//   finite-volume profile of mu u'' = dp/dx, whose mean is (1 + 2/n^2) G H^2/(12 mu);
// - a still column whose pressure carries the buoyancy of the cell below each face;
// - end faces extended to the boundary (a = 1.5 on a uniform grid), checked by solving the
//   assembled equation for the face with UOLD = U at two false time steps;
// - the convection schemes, relaxation, solid faces and wall shear one term at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cfd-bc.h"
#include "cfd-input.h"
#include "cfd-momentum.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "test-cfd-grid.h"
#include "test-support.h"

namespace {

Idx3d<double> CfdFields::*const fields[3] = {&CfdFields::U, &CfdFields::V, &CfdFields::W};
void (*const builders[3])(void) = {cfd_coef_u, cfd_coef_v, cfd_coef_w};

/* A case from a box, adjusted by the caller before set-up. */
struct MomCase {
  template <class F> MomCase(CfdCase c, F adjust) {
    cfd_free();
    cfd_state_reset();
    adjust(c);
    cfd_setup(c);
    cfd_locations();
    const double mu = cfdInp.RHO * cfdInp.VISLAM;
    CfdTestGrid::each([&](int i, int j, int k) {
      cfdf.VIS(i, j, k) = mu;
      cfdf.T(i, j, k) = cfdInp.TREF;
      for (Idx3d<double> *f : {&cfdf.U, &cfdf.V, &cfdf.W, &cfdf.UOLD, &cfdf.VOLD, &cfdf.WOLD, &cfdf.P})
        (*f)(i, j, k) = 0.0;
    });
  }
  explicit MomCase(CfdCase c) : MomCase(c, [](CfdCase &) {}) {}
  ~MomCase() {
    cfd_free();
    cfd_input_free();
    cfd_state_reset();
  }
};

/* The residual of the assembled equation at (i, j, k) for field f. */
double residual(const Idx3d<double> &f, int i, int j, int k) {
  return cfdf.AE(i, j, k) * f(i + 1, j, k) + cfdf.AW(i, j, k) * f(i - 1, j, k) + cfdf.AN(i, j, k) * f(i, j + 1, k) +
         cfdf.AS(i, j, k) * f(i, j - 1, k) + cfdf.AT(i, j, k) * f(i, j, k + 1) + cfdf.AB(i, j, k) * f(i, j, k - 1) -
         cfdf.AP(i, j, k) * f(i, j, k) + cfdf.BS(i, j, k);
}
/* Fully developed plane channel: nz cells of dz between walls, 4 cells of dx along x, one
 * cell across y, pressure falling by G Pa/m. Solves the finite-volume profile
 *   mu (u[k+1] - 2 u[k] + u[k-1]) / dz^2 + G = 0,  u beyond each wall = -u (wall at dz/2),
 * by the Thomas algorithm. */
std::vector<double> channelProfile(int n, double dz, double mu, double G) {
  std::vector<double> a(n, 1.0), b(n, -2.0), c(n, 1.0), d(n, -G * dz * dz / mu), u(n);
  b[0] = b[n - 1] = -3.0;
  for (int m = 1; m < n; m++) {
    double w = a[m] / b[m - 1];
    b[m] -= w * c[m - 1];
    d[m] -= w * d[m - 1];
  }
  u[n - 1] = d[n - 1] / b[n - 1];
  for (int m = n - 2; m >= 0; m--) u[m] = (d[m] - c[m] * u[m + 1]) / b[m];
  return u;
}

void setChannel(const std::vector<double> &u, double G) {
  CfdTestGrid::each([&](int i, int j, int k) {
    if (k >= 2 && k <= cfdf.NK - 1) cfdf.U(i, j, k) = cfdf.UOLD(i, j, k) = u[(size_t)k - 2];
    cfdf.P(i, j, k) = -G * cfdf.X[i];
  });
}

// Laminar channel: the wall shear is RHO x VISLAM / (dz/2) per unit area; every U face away
// from the ends balances exactly, at any relaxation factor.
TEST(CfdMomentum, FullyDevelopedChannelBalances) {
  const int n = 4;
  const double dz = 0.1, G = 0.01;
  for (int scheme : {1, 2}) {
    MomCase g(cfd_case_box(4, 1, n, 0.1, 1.0, dz), [&](CfdCase &c) {
      c.set.SCHEMEU = scheme;
      c.set.RELAXU = 0.7;
    });
    const double mu = cfdInp.RHO * cfdInp.VISLAM;
    std::vector<double> u = channelProfile(n, dz, mu, G);
    double mean = 0.0;
    for (double v : u) mean += v / n;
    const double H = n * dz;
    EXPECT_NEAR(mean, (1.0 + 2.0 / (n * n)) * G * H * H / (12.0 * mu), 1e-12 * mean);
    setChannel(u, G);
    cfd_coef_u();
    // wall face: SP = -mu dx dy / (dz / 2), the dynamic viscosity
    EXPECT_NEAR(cfdf.SP(3, 2, 2), -mu * 0.1 * 1.0 / (dz / 2), 1e-18) << scheme;
    for (int i = 3; i <= cfdf.NI - 3; i++)
      for (int k = 2; k <= cfdf.NK - 1; k++) {
        double scale = std::fabs(cfdf.AP(i, 2, k) * cfdf.U(i, 2, k));
        EXPECT_NEAR(residual(cfdf.U, i, 2, k), 0.0, 1e-12 * scale) << scheme << " " << i << " " << k;
      }
  }
}

struct ColumnCase {
  const char *what;
  int energy;
  int buoyantP;   // 1: P from the buoyancy of the cell below each face; 0: uniform
  int balanced;
};

// A still column warming upward: with ENERGY 1 the pressure that carries the buoyancy of the
// cell below each face, P[k+1] = P[k] + rho g (T[k] - TREF)/TREF DELZC[k], balances W
// everywhere; any other ENERGY adds no buoyancy, so a uniform pressure balances instead.
TEST(CfdMomentum, HydrostaticColumn) {
  const ColumnCase cases[] = {
      {"energy 1, buoyant pressure", 1, 1, 1}, {"energy 0, uniform pressure", 0, 0, 1},
      {"energy 0, buoyant pressure", 0, 1, 0}, {"energy 2, buoyant pressure", 2, 1, 0},
      {"energy 1, uniform pressure", 1, 0, 0},
  };
  for (const ColumnCase &cc : cases) {
    MomCase g(cfd_case_box(1, 1, 5, 1.0, 1.0, 0.5), [&](CfdCase &c) { c.set.ENERGY = cc.energy; });
    const double rho = cfdInp.RHO, Tref = cfdInp.TREF, grav = 9.8055;
    for (int k = 1; k <= cfdf.NK; k++) cfdf.T(2, 2, k) = Tref - 3.0 + 2.0 * k;
    cfdf.P(2, 2, 2) = 5.0;
    for (int k = 2; k <= cfdf.NK - 2; k++)
      cfdf.P(2, 2, k + 1) = cfdf.P(2, 2, k) +
                            (cc.buoyantP ? rho * grav * (cfdf.T(2, 2, k) - Tref) / Tref * cfdf.DELZC[k] : 0.0);
    cfd_coef_w();
    if (cc.balanced) EXPECT_NEAR(cfdMomResidual[2], 0.0, 1e-12) << cc.what;
    else EXPECT_GT(cfdMomResidual[2], 1e-3) << cc.what;
  }
}

// With UOLD = U the false-time term holds the same volume in AP and BS: the residual of every
// face, end faces too, is the same function of U at any false time step, so the converged
// answer (zero residual) does not depend on the false time step either.
TEST(CfdMomentum, EndFacesDoNotDependOnTheFalseTimeStep) {
  double res[2][2][3], scale[2][3];
  const double steps[2] = {0.1, 1e30};
  for (int s = 0; s < 2; s++)
    for (int v = 0; v < 2; v++) {
      MomCase g(cfd_case_box(4, 1, 3, 0.1, 1.0, 0.1), [&](CfdCase &c) { c.falseDt[DTF_U] = steps[s]; });
      setChannel(channelProfile(3, 0.1, cfdInp.RHO * cfdInp.VISLAM, 0.01), 0.01);
      // a developing inflow, then the same with the end faces moved
      for (int k = 2; k <= 4; k++) {
        cfdf.U(2, 2, k) = cfdf.UOLD(2, 2, k) = (0.5 + v) * cfdf.U(3, 2, k);
        cfdf.U(4, 2, k) = cfdf.UOLD(4, 2, k) = (1.0 - 0.3 * v) * cfdf.U(3, 2, k);
      }
      cfd_coef_u();
      for (int i = 2; i <= 4; i++) {
        res[s][v][i - 2] = residual(cfdf.U, i, 2, 3);
        scale[v][i - 2] = std::fabs(cfdf.BS(i, 2, 3)) + std::fabs(cfdf.AP(i, 2, 3) * cfdf.U(i, 2, 3));
      }
    }
  for (int v = 0; v < 2; v++)
    for (int f = 0; f < 3; f++) EXPECT_NEAR(res[0][v][f], res[1][v][f], 1e-12 * scale[v][f]) << v << " " << f;
}

// Zero velocities and the upwind scheme: every link is its conductance. The end faces scale
// the lateral ones by a and take the end wall shear (1 + e) times: a = 1.5, e = 0.5 on a
// uniform grid; with NCELLX 2 the east rule a = (DELXC[3] + DELXC[2]) / DELXC[2].
TEST(CfdMomentum, EndFactor) {
  {
    MomCase g(cfd_case_box(4, 1, 3, 0.1, 1.0, 0.1), [](CfdCase &c) { c.set.SCHEMEU = 1; });
    cfd_coef_u();
    const double mu = cfdInp.RHO * cfdInp.VISLAM, Dt = mu * 0.1 * 1.0 / 0.1, s = mu * 0.1 * 1.0 / 0.05;
    EXPECT_NEAR(cfdf.AT(3, 2, 3), Dt, 1e-18);
    EXPECT_NEAR(cfdf.AT(2, 2, 3), 1.5 * Dt, 1e-18);
    EXPECT_NEAR(cfdf.AT(4, 2, 3), 1.5 * Dt, 1e-18);
    EXPECT_NEAR(cfdf.SP(3, 2, 2), -s, 1e-18);
    EXPECT_NEAR(cfdf.SP(2, 2, 2), -1.5 * s, 1e-18);
    EXPECT_NEAR(cfdf.SP(4, 2, 4), -1.5 * s, 1e-18);
  }
  {
    MomCase g(cfd_case_box(2, 1, 2, 0.1, 1.0, 0.1), [](CfdCase &c) {
      c.set.SCHEMEU = 1;
      c.dx = {0.1, 0.3};
      c.set.XLEN = 0.4;
    });
    cfd_coef_u();
    const double mu = cfdInp.RHO * cfdInp.VISLAM, a = (0.15 + 0.2) / 0.2;
    EXPECT_NEAR(cfdf.AT(2, 2, 2), a * mu * 0.2 * 1.0 / 0.1, 1e-18);
    EXPECT_NEAR(cfdf.SP(2, 2, 2), -a * mu * 0.2 * 1.0 / 0.05, 1e-18);
  }
}

// One face's pressure difference dP is a force dP x the face area on the momentum control
// volume of every component, a times that at an end face, also on non-uniform grids.
TEST(CfdMomentum, PressureForceOnEveryComponent) {
  MomCase g(cfd_case_box(4, 4, 4, 1, 1, 1), [](CfdCase &c) {
    c.dx = {0.1, 0.2, 0.4, 0.3};
    c.dy = {0.3, 0.1, 0.2, 0.2};
    c.dz = {0.2, 0.5, 0.1, 0.4};
    c.set.XLEN = 1.0;
    c.set.YLEN = 0.8;
    c.set.ZLEN = 1.2;
  });
  for (int a = 0; a < 3; a++) {
    for (int f = 2; f <= 4; f++) {
      int p[3] = {3, 3, 3};
      p[a] = f;
      CfdTestGrid::each([](int i, int j, int k) { cfdf.P(i, j, k) = 0.0; });
      cfdf.P(p[0], p[1], p[2]) = 2.0;
      builders[a]();
      IdxVec<double> &DC = a == 0 ? cfdf.DELXC : a == 1 ? cfdf.DELYC : cfdf.DELZC;
      double ext = f == 2 ? (DC[1] + DC[2]) / DC[2] : f == 4 ? (DC[5] + DC[4]) / DC[4] : 1.0;
      double A = cfd_face_area(a + 2, p[0], p[1], p[2]);
      EXPECT_NEAR(cfdf.BS(p[0], p[1], p[2]), ext * 2.0 * A, 1e-14) << a << " " << f;
    }
  }
}

struct SchemeCase {
  const char *what;
  int scheme;
  double peclet;   // F/D of the east face
  double ae;       // expected AE / D
};

// Upwind with F = 0 gives D; the power law gives D (1 - 0.1 |F/D|)^5 plus the inflow, the
// pure upwind coefficient from |F/D| = 10 on.
TEST(CfdMomentum, ConvectionSchemes) {
  const SchemeCase cases[] = {
      {"upwind, no flow", 1, 0.0, 1.0},      {"upwind, outflow", 1, 3.0, 1.0},
      {"upwind, inflow", 1, -3.0, 4.0},      {"power law, no flow", 2, 0.0, 1.0},
      {"power law, F/D 5", 2, 5.0, 1.0 / 32}, {"power law, F/D -5", 2, -5.0, 5.0 + 1.0 / 32},
      {"power law, F/D 10", 2, 10.0, 0.0},   {"power law, F/D -10", 2, -10.0, 10.0},
      {"power law, F/D 40", 2, 40.0, 0.0},
  };
  for (const SchemeCase &sc : cases) {
    MomCase g(cfd_case_box(3, 1, 1, 0.5, 1.0, 1.0), [&](CfdCase &c) { c.set.SCHEMEU = sc.scheme; });
    const double D = cfdf.VIS(3, 2, 2) * 1.0 / 0.5, u = sc.peclet * D / cfdInp.RHO;   // A = 1 m2
    cfdf.U(2, 2, 2) = cfdf.U(3, 2, 2) = u;
    cfd_coef_u();
    EXPECT_NEAR(cfdf.AE(2, 2, 2), sc.ae * D, 1e-12 * D) << sc.what;
  }
}

// DX = A / AP0 x alpha: halving the relaxation factor halves DX and doubles AP.
TEST(CfdMomentum, RelaxationScalesTheCorrectionCoefficient) {
  double dx[2], ap[2];
  const double alpha[2] = {0.5, 0.25};
  for (int r = 0; r < 2; r++) {
    MomCase g(cfd_case_box(4, 2, 2, 0.1, 0.2, 0.1), [&](CfdCase &c) { c.set.RELAXU = alpha[r]; });
    CfdTestGrid::each([](int i, int j, int k) { cfdf.U(i, j, k) = 0.1 * i + 0.01 * k; });
    cfd_coef_u();
    dx[r] = cfdf.DX(3, 2, 2);
    ap[r] = cfdf.AP(3, 2, 2);
  }
  EXPECT_NEAR(dx[1], dx[0] / 2, 1e-12 * dx[0]);
  EXPECT_NEAR(ap[1], 2 * ap[0], 1e-12 * ap[0]);
}

// Two cells in x and one across: the single U face has every link cut and, with no false
// time step at all, no time term; DX takes the pressure correction's AP floor, not 1/0.
TEST(CfdMomentum, ZeroApFloor) {
  MomCase g(cfd_case_box(2, 1, 1, 0.5, 1.0, 1.0), [](CfdCase &c) { c.falseDt[DTF_U] = HUGE_VAL; });
  cfd_coef_u();
  EXPECT_TRUE(std::isfinite(cfdf.DX(2, 2, 2)));
  EXPECT_DOUBLE_EQ(cfdf.DX(2, 2, 2), 1.0 / 1e-29 * 0.5);
}

// A solid cell holds its faces (the one before it along x and its own) at SP -1e10 and
// leaves them out of the residual sums.
TEST(CfdMomentum, SolidFaces) {
  MomCase g(cfd_case_box(4, 1, 1, 0.5, 1.0, 1.0), [](CfdCase &c) {
    c.set.NBL = 1;
    CfdBlockSpec b;
    b.range = CfdRange{2, 2, 1, 1, 1, 1};
    b.kind = 1;
    c.blocks = {b};
  });
  for (int m = 1; m <= 6; m++) cfdObj.IBL(1, m) = m <= 2 ? 3 : 2;   // cell (3, 2, 2)
  CfdTestGrid::each([](int i, int j, int k) { cfdf.U(i, j, k) = 1.0; });
  cfd_coef_u();
  EXPECT_EQ(cfdf.SP(2, 2, 2), -1e10);
  EXPECT_EQ(cfdf.SP(3, 2, 2), -1e10);
  EXPECT_NE(cfdf.SP(4, 2, 2), -1e10);
  // only face 4 counts: |AP U| at unit U
  EXPECT_NEAR(cfdMomReference[0], cfdf.AP(4, 2, 2), 1e-12 * cfdf.AP(4, 2, 2));
  EXPECT_NEAR(cfdMomResidual[0], std::fabs(residual(cfdf.U, 4, 2, 2)), 1e-9);
}

struct WallPlace {
  const char *what;
  int k;        // wall node along z
  int shear;    // 1: adds its own shear at the fluid layer above
};

// A bottom temperature wall: on the domain boundary (node 1) its faces already have the
// domain-wall shear and get nothing more; inside (node 2) it adds mu dx dy / Z[2] to the U
// faces of the layer above.
TEST(CfdMomentum, TemperatureWallShearOnce) {
  double plain[6];
  {
    MomCase g(cfd_case_box(3, 1, 3, 0.1, 1.0, 0.1));
    cfd_coef_u();
    for (int k = 2; k <= 4; k++) plain[k] = cfdf.SP(2, 2, k);
  }
  const WallPlace cases[] = {{"on the domain boundary", 1, 0}, {"inside", 2, 1}};
  for (const WallPlace &wc : cases) {
    MomCase g(cfd_case_box(3, 1, 3, 0.1, 1.0, 0.1), [](CfdCase &c) {
      c.set.NWT = 1;
      CfdWallSpec w;
      w.range = CfdRange{1, 3, 1, 1, 1, 1};
      w.value = 300.0;
      c.tempWalls = {w};
    });
    ASSERT_EQ(cfdObj.ITTY[1], 5);
    cfdObj.LNAW(1, 1) = 2, cfdObj.LNAW(1, 2) = 2;   // U face 2 only
    cfdObj.LNAW(1, 3) = cfdObj.LNAW(1, 4) = 2;
    cfdObj.LNAW(1, 5) = cfdObj.LNAW(1, 6) = wc.k;
    cfd_coef_u();
    const double mu = cfdInp.RHO * cfdInp.VISLAM, s = mu * 0.1 * 1.0 / 0.05;
    for (int k = 2; k <= 4; k++) {
      double expect = plain[k] - (wc.shear && k == wc.k + 1 ? s : 0.0);
      EXPECT_NEAR(cfdf.SP(2, 2, k), expect, 1e-18) << wc.what << " k " << k;
    }
  }
}

// Continuity: a divergence-free field leaves no mass imbalance; one face changed by dU moves
// rho dU A out of one cell into the next; a mass-flow inlet adds exactly its flow.
TEST(CfdPressureCorrection, MassImbalance) {
  MomCase g(cfd_case_box(2, 2, 2, 1, 1, 1), [](CfdCase &c) {
    c.openings = {cfdTestOpening(1, CfdRange{1, 1, 1, 1, 1, 1}, 1, 0.2, 300.0)};
  });
  const double rho = cfdInp.RHO;
  cfdInlets.AMASS[1] = 0.0;   // first without the opening's flow
  CfdTestGrid::each([](int i, int j, int k) {
    cfdf.U(i, j, k) = 1.0;
    cfdf.V(i, j, k) = -0.5;
    cfdf.DX(i, j, k) = 0.1, cfdf.DY(i, j, k) = 0.2, cfdf.DZ(i, j, k) = 0.3;
  });
  cfd_coef_pp();
  CfdTestGrid::each([](int i, int j, int k) {
    if (i >= 2 && i <= 3 && j >= 2 && j <= 3 && k >= 2 && k <= 3) {
      EXPECT_EQ(cfdf.BS(i, j, k), 0.0);
    }
  });
  EXPECT_EQ(cfdMassResidual, 0.0);
  EXPECT_NEAR(cfdf.AE(2, 2, 2), rho * 1.0 * 0.1, 1e-15);
  EXPECT_NEAR(cfdf.AT(3, 3, 3), rho * 1.0 * 0.3, 1e-15);
  EXPECT_NEAR(cfdf.AP(2, 2, 2), 2 * rho * 0.6, 1e-14);

  cfdf.U(2, 3, 2) += 0.25;
  cfd_coef_pp();
  EXPECT_NEAR(cfdf.BS(2, 3, 2), -rho * 0.25, 1e-15);
  EXPECT_NEAR(cfdf.BS(3, 3, 2), rho * 0.25, 1e-15);
  EXPECT_NEAR(cfdMassResidual, 2 * rho * 0.25, 1e-15);

  cfdf.U(2, 3, 2) -= 0.25;
  cfdInlets.AMASS[1] = 0.2;
  cfd_coef_pp();
  EXPECT_NEAR(cfdf.BS(2, 2, 2), 0.2, 1e-15);
  EXPECT_NEAR(cfdMassResidual, 0.2, 1e-15);
}

// A cell with no coefficient toward anything gets the AP floor 1e-29; the reference sum
// takes the largest residual of the first five iterations of a fresh run only.
TEST(CfdPressureCorrection, FloorAndReference) {
  struct RefCase {
    int firstRun, niter;
    double before, after;
  };
  const RefCase cases[] = {{1, 1, 0.0, 1.2}, {1, 5, 0.5, 1.2}, {1, 5, 2.0, 2.0}, {1, 6, 0.5, 0.5}, {0, 1, 0.5, 0.5}};
  for (const RefCase &rc : cases) {
    MomCase g(cfd_case_box(1, 1, 1, 1, 1, 1));
    cfdf.U(2, 2, 2) = 1.0;   // 1.2 kg/s out of the only cell
    cfdRun.cfd_first_run = rc.firstRun;
    cfdRun.cfd_niter = rc.niter;
    cfdMassReference = rc.before;
    cfd_coef_pp();
    EXPECT_EQ(cfdf.AP(2, 2, 2), 1e-29);
    EXPECT_NEAR(cfdf.BS(2, 2, 2), -1.2, 1e-15);
    EXPECT_NEAR(cfdMassReference, rc.after, 1e-15) << rc.firstRun << " " << rc.niter;
  }
  cfdMassReference = 0.0;
}

}  // namespace
