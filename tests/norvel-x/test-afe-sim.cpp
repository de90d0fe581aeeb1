// Tests of the airflow element flow models: one table of cases worked out by hand from the
// model formulas, every kind's analytic derivative against a central difference, the duct
// model against the Darcy-Weisbach law, Colebrook factors against an independent bisection,
// the cubic solver with three real roots, and FillAf on a three-node network.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "af-prep.h"
#include "afe-csf.h"
#include "afe-sim.h"
#include "error-trap.h"
#include "simulate.h"
#include "test-support.h"

namespace {

const double G = 9.80665;

/* Node in the state af-density would leave it: rho, sqrt(rho), mu(T), rho/mu. */
void setNode(AfNode &n, double rho, double T = 293.15) {
  n.R = 287.055;
  n.T = T;
  n.rho = rho;
  n.sqrtRho = (float)sqrt(rho);
  n.mu = 4.9286e-8f * (float)T + 3.7143e-6f;
  n.rhoMu = (float)(rho / n.mu);
}

/* One link between two nodes with its own element and data. */
struct OneLink {
  AfNode from{}, to{};
  AfLink link{};
  FlowElement elem{};
  AfeData data{};
  AfeFanData fan{};
  AfeCsfData csf{};
  TermElemData term{};
  DuctLinkData duct{};
  std::vector<CsfPoint> pts;
  float c = 1.0f;

  OneLink(int kind, double rhoFrom = 1.2, double rhoTo = 1.2) {
    setNode(from, rhoFrom);
    setNode(to, rhoTo);
    elem.kind = (int16_t)kind;
    elem.data = &data;
    if (kind < AFE_FILE_KINDS) elem.func = AfeFlowFunctions[kind];
    if (afeIsFanKind(kind)) elem.data = &fan;
    if (afeIsCurveKind(kind)) elem.data = &csf;
    link.from = &from;
    link.to = &to;
    link.element = &elem;
    link.multValue = &c;
    link.mult = 1.0;
    link.duct = &duct;
    link.nr = 7;
    link.itemNr = 3;
  }
  void setCurve(std::vector<CsfPoint> p) {
    pts = std::move(p);
    csf.npts = (int16_t)pts.size();
    csf.pts = pts.data();
    ASSERT_EQ(CSFfit(csf.npts, csf.pts), 0);
  }
  int at(double dP) {
    link.dP = dP;
    return afe_call(&link);
  }
};

double muAt(double T) { return (double)(4.9286e-8f * (float)T + 3.7143e-6f); }

struct ModelCase {
  const char *what;
  int kind;
  std::function<void(OneLink &)> setup;
  double dP;
  double F0, F1, dFdP;   // by hand
  int nflows;
};

class AfeModelTable : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override { afSim.Tadj = 0; afSim.grav = (float)G; }
};

TEST_P(AfeModelTable, FlowAndSlopeAsWorkedByHand) {
  const ModelCase &mc = GetParam();
  OneLink k(mc.kind);
  mc.setup(k);
  int n = k.at(mc.dP);
  EXPECT_EQ(n, mc.nflows);
  EXPECT_NEAR(k.link.F0, mc.F0, 1e-9 + 1e-6 * fabs(mc.F0)) << mc.what;
  EXPECT_NEAR(k.link.F1, mc.F1, 1e-9 + 1e-6 * fabs(mc.F1)) << mc.what;
  if (!std::isnan(mc.dFdP)) {   // two-way cases: the fill differentiates them
    EXPECT_NEAR(k.link.dFdP, mc.dFdP, 1e-12 + 1e-6 * fabs(mc.dFdP)) << mc.what;
  }
}

const double rhoMu12 = 1.2 / muAt(293.15);   // rho/mu of 1.2 kg/m3 air at 293.15 K

std::vector<ModelCase> modelCases() {
  std::vector<ModelCase> v;
  auto plr = [](double lam, double C, double n) {
    return [=](OneLink &k) {
      k.data.v[AFE_LAM] = (float)lam; k.data.v[AFE_TURB] = (float)C; k.data.v[AFE_EXPT] = (float)n;
    };
  };
  double F = 0.01 * sqrt(1.2) * 2.0;   // C sqrt(rho) sqrt(dP), dP = 4 Pa
  v.push_back({"orifice n=0.5 turbulent", AFE_PLR_ORFC, plr(1e3, 0.01, 0.5), 4.0, F, 0, 0.5 * F / 4.0, 1});
  v.push_back({"orifice reverse", AFE_PLR_LEAK1, plr(1e3, 0.01, 0.5), -4.0, -F, 0, 0.5 * F / 4.0, 1});
  v.push_back({"lam 0 at dP 0", AFE_PLR_ORFC, plr(0.0, 0.01, 0.5), 0.0, 0.0, 0, 0.0, 1});
  v.push_back({"lam 0 still flows", AFE_PLR_CONN, plr(0.0, 0.01, 0.5), 4.0, F, 0, 0.5 * F / 4.0, 1});
  v.push_back({"laminar below the crossing", AFE_PLR_CRACK, plr(1e-6, 0.01, 0.5), 1e-4,
               1e-6 * rhoMu12 * 1e-4, 0, 1e-6 * rhoMu12, 1});
  v.push_back({"laminar at dP 0", AFE_PLR_TEST1, plr(1e-6, 0.01, 0.5), 0.0, 0.0, 0, 1e-6 * rhoMu12, 1});
  double Fq = 0.001 * 1.2 * pow(10.0, 0.65);   // C rho dP^n
  v.push_back({"volume power law", AFE_PLR_QCN, plr(1e3, 0.001, 0.65), 10.0, Fq, 0, 0.65 * Fq / 10, 1});
  v.push_back({"duct volume power law", AFE_DCT_QCN, plr(1e3, 0.001, 0.65), 10.0, Fq, 0, 0.65 * Fq / 10, 1});
  double Ff = 0.002 * pow(10.0, 0.6);          // C dP^n
  v.push_back({"mass power law", AFE_PLR_FCN, plr(1e3, 0.002, 0.6), 10.0, Ff, 0, 0.6 * Ff / 10, 1});
  v.push_back({"multiplier c x m", AFE_PLR_ORFC,
               [=](OneLink &k) { plr(1e3, 0.01, 0.5)(k); k.c = 0.5f; k.link.mult = 3.0; }, 4.0,
               1.5 * F, 0, 1.5 * 0.5 * F / 4.0, 1});
  auto bd = [](double lam, double Cp, double np, double Cm, double nm) {
    return [=](OneLink &k) {
      k.data.v[0] = (float)lam; k.data.v[1] = (float)Cp; k.data.v[2] = (float)np;
      k.data.v[3] = (float)Cm; k.data.v[4] = (float)nm;
    };
  };
  double Fb = 0.002 * 1.2 * pow(5.0, 0.6);
  v.push_back({"damper forward", AFE_PLR_BDQ, bd(1e3, 0.002, 0.6, 0.0005, 0.7), 5.0, Fb, 0, 0.6 * Fb / 5, 1});
  double Fbm = -0.0005 * 1.2 * pow(5.0, 0.7);
  v.push_back({"damper backward", AFE_DCT_BDQ, bd(1e3, 0.002, 0.6, 0.0005, 0.7), -5.0, Fbm, 0, 0.7 * Fbm / -5, 1});
  v.push_back({"damper mass form", AFE_PLR_BDF, bd(1e3, 0.002, 0.6, 0.0005, 0.7), 5.0,
               0.002 * pow(5.0, 0.6), 0, 0.6 * 0.002 * pow(5.0, 0.6) / 5, 1});
  v.push_back({"damper at 0: mean laminar slope", AFE_PLR_BDQ,
               [=](OneLink &k) { bd(2e-6, 0.002, 0.6, 0.0005, 0.7)(k); setNode(k.to, 1.0); }, 0.0, 0.0, 0,
               2e-6 * 0.5 * (rhoMu12 + 1.0 / muAt(293.15)), 1});
  v.push_back({"mass damper at 0: from node only", AFE_PLR_BDF,
               [=](OneLink &k) { bd(2e-6, 0.002, 0.6, 0.0005, 0.7)(k); setNode(k.to, 1.0); }, 0.0, 0.0, 0,
               2e-6 * rhoMu12, 1});
  auto srv = [](OneLink &k) { k.data.v[0] = 0.01f; k.data.v[1] = 10.0f; k.data.v[2] = 0.5f; };
  v.push_back({"vent forward", AFE_SRV_TKB, srv, 10.0, 1.2 * 0.01 * (1 - exp(-1.0)), 0,
               1.2 * 0.01 * exp(-1.0) / 10, 1});
  v.push_back({"vent reverse", AFE_SRV_TKB, srv, -5.0, -1.2 * 0.01 * 0.5 * (1 - exp(-1.0)), 0,
               1.2 * 0.01 * exp(-1.0) / 10, 1});
  auto qfr = [](OneLink &k) { k.data.v[0] = 10.0f; k.data.v[1] = 1000.0f; };
  double Fq2 = (sqrt(20100.0) - 10.0) / 2000.0;   // a F + b F^2 = 5 Pa
  v.push_back({"quadratic mass", AFE_QFR_FAB, qfr, 5.0, Fq2, 0, 1.0 / (2000 * Fq2 + 10), 1});
  v.push_back({"quadratic mass reverse", AFE_QFR_TEST2, qfr, -5.0, -Fq2, 0, 1.0 / (2000 * Fq2 + 10), 1});
  v.push_back({"quadratic volume", AFE_QFR_QAB, qfr, 5.0, 1.2 * Fq2, 0, 1.2 / (2000 * Fq2 + 10), 1});
  v.push_back({"constant mass fan", AFE_FAN_CMF,
               [](OneLink &k) { k.data.v[0] = 0.1f; k.c = 0.5f; k.link.mult = 2.0; }, 50.0, 0.1, 0, 0.0, 1});
  v.push_back({"constant volume fan: from density either way", AFE_DCT_CVF,
               [](OneLink &k) { k.data.v[0] = 0.1f; setNode(k.to, 1.0); }, -50.0, 0.12, 0, 0.0, 1});
  auto fan = [](OneLink &k) {
    k.fan.rdens = 1.2f; k.fan.off = 0.1f;
    k.fan.a[0] = 100; k.fan.a[1] = -500; k.fan.a[2] = 0; k.fan.a[3] = -1000;
    k.fan.lam = 1e3f; k.fan.turb = 0.01f; k.fan.expt = 0.5f;
  };
  // rise 100 - 500 x - 1000 x^3 = 49 Pa at x = 0.1 kg/s
  v.push_back({"fan on its curve", AFE_FAN_FAN, fan, -49.0, 0.1, 0, 1.0 / 530.0, 1});
  v.push_back({"fan at half speed", AFE_DCT_FAN, [=](OneLink &k) { fan(k); k.c = 0.5f; }, -49.0 * 0.25,
               0.05, 0, 1.0 / (0.5 * 530.0), 1});
  v.push_back({"fan at the cut-off is an orifice", AFE_FAN_FAN,
               [=](OneLink &k) { fan(k); k.c = 0.1f; k.link.mult = 2.0; }, 4.0, 2 * F, 0, 2 * 0.5 * F / 4, 1});
  v.push_back({"door with equal densities is one-way", AFE_DOR_DOOR,
               [](OneLink &k) {
                 k.data.v[0] = 1e3f; k.data.v[1] = 0.01f; k.data.v[2] = 0.5f;
                 k.data.v[4] = 2.0f; k.data.v[5] = 1.0f; k.data.v[6] = 0.6f;
               },
               4.0, F, 0, 0.5 * F / 4, 1});
  {
    // drho = 0.05: g' = 0.49 Pa/m, Z = 0.1/0.49 inside a 2 m opening (h = 1)
    double gp = 9.8 * 0.05, Z = 0.1 / gp, K = sqrt(2 * gp) * 0.666667 * 1.0 * 0.6;
    double t = pow(1 - Z, 1.5), vv = pow(1 + Z, 1.5);
    v.push_back({"door two-way", AFE_DOR_DOOR,
                 [](OneLink &k) {
                   k.data.v[0] = 1e3f; k.data.v[1] = 0.01f; k.data.v[2] = 0.5f;
                   k.data.v[4] = 2.0f; k.data.v[5] = 1.0f; k.data.v[6] = 0.6f;
                   setNode(k.from, 1.25); setNode(k.to, 1.2);
                 },
                 0.1, -sqrt(1.2) * K * t, sqrt(1.25) * K * vv, NAN, 2});
  }
  {
    // two openings 1 m above and below at dP = 0.5 Pa: dP0 = 0.5 - 1 x g x 0.1 < 0 (to node),
    // dP1 = 0.5 + 1 x g x 0.1 > 0 (from node)
    double d0 = 0.5 - G * 0.1, d1 = 0.5 + G * 0.1;
    v.push_back({"two openings", AFE_DOR_PL2,
                 [](OneLink &k) {
                   k.data.v[0] = 1e3f; k.data.v[1] = 0.01f; k.data.v[2] = 0.5f; k.data.v[3] = 1.0f;
                   setNode(k.from, 1.3); setNode(k.to, 1.2);
                 },
                 0.5, -0.01 * sqrt(1.2) * sqrt(-d0), 0.01 * sqrt(1.3) * sqrt(d1), NAN, 2});
  }
  auto leak = [](OneLink &k) { k.duct.v[DLD_LEAK] = 1e-3f; k.elem.func = d_leak_flow; };
  double Cl = 1e-3 * 1.2;
  v.push_back({"duct leak, line below 0.001 Pa", AFE_D_LEAK, leak, 0.0005,
               Cl * pow(0.001, 0.65) / 0.001 * 0.0005, 0, Cl * pow(0.001, 0.65) / 0.001, 1});
  v.push_back({"duct leak, power law at 0.0015 Pa", AFE_D_LEAK, leak, 0.0015, Cl * pow(0.0015, 0.65), 0,
               0.65 * Cl * pow(0.0015, 0.65) / 0.0015, 1});
  v.push_back({"duct leak, power law at 0.003 Pa", AFE_D_LEAK, leak, -0.003, -Cl * pow(0.003, 0.65), 0,
               0.65 * Cl * pow(0.003, 0.65) / 0.003, 1});
  auto term = [](OneLink &k) {
    k.term.turb = 0.05f; k.term.lam = 1e3f; k.term.Kt = 1.0f; k.term.Kb = 0.5f; k.term.A = 0.1f;
    k.elem.data = &k.term;
    k.elem.func = opening_flow;
  };
  v.push_back({"terminal fully open", AFE_D_TERM, term, 8.0, 0.05 * sqrt(1.2 * 8), 0,
               0.05 * sqrt(1.2 * 8) / 16, 1});
  {
    double Ft = 0.1 * sqrt(2 * 1.2 * 8 / (1.5 + 1e6));
    v.push_back({"terminal damper shut: Kd = 1e6", AFE_D_TERM, [=](OneLink &k) { term(k); k.c = 0.0f; }, 8.0,
                 Ft, 0, Ft / 16, 1});
  }
  return v;
}

std::string caseName(const testing::TestParamInfo<ModelCase> &i) {
  std::string s = std::to_string(i.index) + "_" + i.param.what;
  for (char &c : s)
    if (!isalnum((unsigned char)c)) c = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Models, AfeModelTable, ::testing::ValuesIn(modelCases()), caseName);

/* The table's built-in kinds need their functions (no table slot). */
TEST(AfeKinds, BuiltInFunctionsAndTableSlots) {
  EXPECT_EQ(AfeFlowFunctions[AFE_PLR_ORFC], plr_flow);
  EXPECT_EQ(AfeFlowFunctions[AFE_DCT_PSQ], csf_psq_flow);
  EXPECT_EQ(AfeFlowFunctions[AFE_DCT_DWC], dwc_flow);
  for (int k = 0; k < AFE_FILE_KINDS; k++) EXPECT_NE(AfeFlowFunctions[k], nullptr) << k;
}

TEST(AfeKinds, SuperElementAndUnboundElementFailLoudly) {
  OneLink k(AFE_SUP_AFE);
  ReportCapture cap;
  EXPECT_THROW(k.at(1.0), NvFatalExit);
  EXPECT_TRUE(cap.contains("sup_afe"));
  OneLink u(AFE_D_LEAK);   // built-in kinds get their function from preparation
  EXPECT_THROW(u.at(1.0), NvFatalExit);
  EXPECT_TRUE(cap.contains("d_leak"));
}

TEST(AfeKinds, NonFiniteFlowIsFatalNamingTheLink) {
  OneLink k(AFE_SRV_TKB);
  k.data.v[AFE_SRV_QMAX] = 0.01f;   // p0 = 0: the exponential's scale is missing
  ReportCapture cap;
  EXPECT_THROW(k.at(1.0), NvFatalExit);
  EXPECT_TRUE(cap.contains("link 7")) << cap.all;
}

TEST(AfeKinds, QuadraticWithNegativeDiscriminantIsFatal) {
  OneLink k(AFE_QFR_FAB);
  k.data.v[0] = 1.0f;
  k.data.v[1] = -1.0f;   // 4 b |dP| + a^2 < 0 at 1 Pa
  ReportCapture cap;
  EXPECT_THROW(k.at(1.0), NvFatalExit);
  EXPECT_TRUE(cap.contains("sqrt( -x )"));
}

/* dP = b F^2 without a linear term: F = sqrt(dP / b), slope 1 / (2 b F); at zero flow the
 * slope is unbounded and the element gives none, as a power law without a laminar regime. */
TEST(AfeKinds, PureQuadraticAtZeroFlowGivesNoSlope) {
  OneLink k(AFE_QFR_FAB);
  k.data.v[AFE_QFR_A] = 0.0f;
  k.data.v[AFE_QFR_B] = 2.0f;
  ASSERT_NO_THROW(k.at(0.0));
  EXPECT_EQ(k.link.F0, 0.0);
  EXPECT_EQ(k.link.dFdP, 0.0);
  k.at(8.0);   // F = sqrt(8 / 2) = 2 kg/s, slope 1 / (2 x 2 x 2)
  EXPECT_DOUBLE_EQ(k.link.F0, 2.0);
  EXPECT_DOUBLE_EQ(k.link.dFdP, 0.125);
  k.at(-8.0);
  EXPECT_DOUBLE_EQ(k.link.F0, -2.0);
  EXPECT_DOUBLE_EQ(k.link.dFdP, 0.125);
}

TEST(AfeKinds, StandardAirCorrection) {
  afSim.Tadj = 1;
  OneLink k(AFE_PLR_ORFC);
  setNode(k.from, 1.0, 350.0);
  k.data.v[0] = 1e3f; k.data.v[1] = 0.01f; k.data.v[2] = 0.65f;
  k.at(10.0);
  double nu = muAt(350.0) / 1.0;
  double T = pow(1.50839e-5 / nu, 0.3) * pow(1.2041 / 1.0, 0.15);
  EXPECT_NEAR(k.link.F0, 0.01 * T * 1.0 * pow(10.0, 0.65), 1e-7 * k.link.F0);   // float node values
  // n = 0.5 in the volume form: no correction
  OneLink q(AFE_PLR_QCN);
  setNode(q.from, 1.0, 350.0);
  q.data.v[0] = 1e3f; q.data.v[1] = 0.001f; q.data.v[2] = 0.5f;
  q.at(4.0);
  EXPECT_NEAR(q.link.F0, 0.001 * 1.0 * 2.0, 1e-7 * 0.002);
  afSim.Tadj = 0;
}

/* Quadratic elements corrected to standard air, upstream air at 350 K and 1.0 kg/m3. The
 * correction must agree with the power law's own: a pure b term is the power law n = 0.5
 * with C = b^-1/2, a pure a term the power law n = 1 with C = 1/a. In mass form that gives
 * a' = a nu/nu0 and b' = b rho0/rho (b T/293.15 here); in volume form a' = a mu/mu0 and
 * b' = b rho/rho0, the volume flow Q then times rho. */
TEST(AfeKinds, QuadraticStandardAirCorrectionFollowsItsForm) {
  afSim.Tadj = 1;
  const double rho = 1.0, T = 350.0, mu = muAt(350.0), a = 10.0, b = 1000.0, dP = 5.0;
  struct Case {
    int kind;
    double a1, b1, densityFactor;
  } cases[] = {
      {AFE_QFR_QAB, a * mu / 1.81625e-5, b * rho / 1.2041, rho},
      {AFE_QFR_CRACK, a * mu / 1.81625e-5, b * rho / 1.2041, rho},
      {AFE_QFR_FAB, a * (mu / rho) / 1.50839e-5, b * T / 293.15, 1.0},
      {AFE_QFR_TEST2, a * (mu / rho) / 1.50839e-5, b * T / 293.15, 1.0},
  };
  for (const Case &c : cases) {
    OneLink k(c.kind);
    setNode(k.from, rho, T);
    k.data.v[AFE_QFR_A] = (float)a;
    k.data.v[AFE_QFR_B] = (float)b;
    k.at(dP);
    // b' X^2 + a' X = dP
    double X = (sqrt(c.a1 * c.a1 + 4.0 * c.b1 * dP) - c.a1) / (2.0 * c.b1);
    EXPECT_NEAR(k.link.F0, c.densityFactor * X, 1e-6 * X) << "kind " << c.kind;
    EXPECT_NEAR(k.link.dFdP, c.densityFactor / (2.0 * c.b1 * X + c.a1), 1e-6 / c.a1) << "kind " << c.kind;
  }
  afSim.Tadj = 0;
}

/* ---- derivatives against central differences ---- */

struct DerivCase {
  const char *what;
  int kind;
  std::function<void(OneLink &)> setup;
  std::vector<double> dPs;
};

double totalFlow(OneLink &k, double dP, int settle) {
  double F = 0;
  for (int i = 0; i < settle; i++) {
    k.at(dP);
    F = k.link.F0 + k.link.F1;
  }
  return F;
}

class AfeDerivative : public ::testing::TestWithParam<DerivCase> {};

TEST_P(AfeDerivative, AnalyticSlopeMatchesCentralDifference) {
  const DerivCase &dc = GetParam();
  afSim.Tadj = 0;
  afSim.grav = (float)G;
  for (double dP : dc.dPs) {
    OneLink k(dc.kind);
    dc.setup(k);
    int settle = dc.kind == AFE_DCT_DWC ? 60 : 3;   // the duct converges over repeated fills
    double h = 1e-5 * fabs(dP);
    double Fp = totalFlow(k, dP + h, settle), Fm = totalFlow(k, dP - h, settle);
    totalFlow(k, dP, settle);
    double fd = (Fp - Fm) / (2 * h);
    EXPECT_NEAR(k.link.dFdP, fd, 1e-5 * fabs(fd) + 1e-12) << dc.what << " at dP = " << dP;
  }
}

void dwcSetup(OneLink &k, double e, double C);

std::vector<DerivCase> derivCases() {
  auto plr = [](double lam, double C, double n) {
    return [=](OneLink &k) {
      k.data.v[0] = (float)lam; k.data.v[1] = (float)C; k.data.v[2] = (float)n;
      setNode(k.to, 1.1, 310.0);
    };
  };
  std::vector<DerivCase> v;
  std::vector<double> both = {-30.0, -2.0, 3.0, 40.0};
  for (int kind : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 28 + 2})
    v.push_back({"power law", kind, plr(1e-6, 0.01, 0.62), both});
  v.push_back({"power law laminar", AFE_PLR_ORFC, plr(1e-6, 0.01, 0.62), {-1e-4, 2e-4}});
  v.push_back({"volume power law", AFE_PLR_QCN, plr(1e-6, 0.001, 0.6), both});
  v.push_back({"mass power law", AFE_DCT_FCN, plr(1e-6, 0.001, 0.6), both});
  auto bd = [](OneLink &k) {
    k.data.v[0] = 1e-6f; k.data.v[1] = 0.002f; k.data.v[2] = 0.6f; k.data.v[3] = 0.0005f; k.data.v[4] = 0.7f;
    setNode(k.to, 1.1, 310.0);
  };
  for (int kind : {AFE_PLR_BDQ, AFE_PLR_BDF, AFE_DCT_BDQ, AFE_DCT_BDF}) v.push_back({"damper", kind, bd, both});
  v.push_back({"vent", AFE_SRV_TKB,
               [](OneLink &k) { k.data.v[0] = 0.01f; k.data.v[1] = 10.0f; k.data.v[2] = 0.5f; }, both});
  auto q = [](OneLink &k) { k.data.v[0] = 10.0f; k.data.v[1] = 1000.0f; setNode(k.to, 1.1, 310.0); };
  for (int kind : {AFE_QFR_QAB, AFE_QFR_FAB, AFE_QFR_CRACK, AFE_QFR_TEST2}) v.push_back({"quadratic", kind, q, both});
  auto door = [](OneLink &k) {
    k.data.v[0] = 1e-6f; k.data.v[1] = 0.01f; k.data.v[2] = 0.5f;
    k.data.v[4] = 2.0f; k.data.v[5] = 1.0f; k.data.v[6] = 0.6f;
    setNode(k.from, 1.25); setNode(k.to, 1.2);
  };
  v.push_back({"door, neutral plane in and out of the opening", AFE_DOR_DOOR, door, {-2.0, -0.2, 0.1, 0.3, 3.0}});
  v.push_back({"two openings", AFE_DOR_PL2,
               [](OneLink &k) {
                 k.data.v[0] = 1e-6f; k.data.v[1] = 0.01f; k.data.v[2] = 0.6f; k.data.v[3] = 1.0f;
                 setNode(k.from, 1.3); setNode(k.to, 1.2);
               },
               {-5.0, 0.5, 5.0}});
  auto fan = [](OneLink &k) {
    k.fan.rdens = 1.2f; k.fan.off = 0.1f;
    k.fan.a[0] = 100; k.fan.a[1] = -500; k.fan.a[2] = 0; k.fan.a[3] = -1000;
    setNode(k.from, 1.1); k.c = 0.8f;
  };
  v.push_back({"fan", AFE_FAN_FAN, fan, {-80.0, -30.0, 20.0}});
  v.push_back({"duct fan", AFE_DCT_FAN, fan, {-80.0, -30.0, 20.0}});
  auto curve = [](OneLink &k) {
    k.setCurve({{0, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 4, 0, 0, 0}, {3, 9, 0, 0, 0}, {5, 12, 0, 0, 0}});
    setNode(k.to, 1.1, 310.0);
  };
  for (int kind : {AFE_CSF_FSP, AFE_CSF_QSP, AFE_CSF_PSF, AFE_CSF_PSQ, AFE_DCT_FSP, AFE_DCT_QSP,
                   AFE_DCT_PSF, AFE_DCT_PSQ})
    v.push_back({"curve", kind, curve, {-0.5, 0.5, 1.5, 2.5, 4.0}});
  v.push_back({"duct laminar", AFE_DCT_DWC, [](OneLink &k) { dwcSetup(k, 1e-3, 0.0); }, {-1e-4, 2e-4}});
  v.push_back({"duct laminar with losses", AFE_DCT_DWC, [](OneLink &k) { dwcSetup(k, 1e-3, 2.0); }, {3e-4}});
  v.push_back({"duct turbulent", AFE_DCT_DWC, [](OneLink &k) { dwcSetup(k, 1e-3, 1.0); }, {-20.0, 5.0, 50.0}});
  v.push_back({"duct leak", AFE_D_LEAK, [](OneLink &k) { k.duct.v[DLD_LEAK] = 1e-3f; k.elem.func = d_leak_flow; }, {-3.0, 0.0015, 0.02}});
  v.push_back({"terminal", AFE_D_TERM,
               [](OneLink &k) {
                 k.term.turb = 0.05f; k.term.lam = 1e-4f; k.term.Kt = 1.0f; k.term.Kb = 0.5f; k.term.A = 0.1f;
                 k.elem.data = &k.term; k.elem.func = opening_flow; k.c = 0.3f;
               },
               {-8.0, 8.0}});
  return v;
}

std::string derivName(const testing::TestParamInfo<DerivCase> &i) {
  std::string s = std::to_string(i.index) + "_" + AfeKindKeywords[i.param.kind];
  return s;
}

INSTANTIATE_TEST_SUITE_P(Kinds, AfeDerivative, ::testing::ValuesIn(derivCases()), derivName);

/* ---- ducts and friction ---- */

/* Colebrook by bisection on g = 1/sqrt(f): g + 2 log10(e/3.7 + 2.51 g / Re) = 0. */
double colebrookBisect(double e, double Re) {
  double lo = 0.5, hi = 50.0;
  for (int i = 0; i < 200; i++) {
    double m = 0.5 * (lo + hi);
    double r = m + 2.0 * log10(e / 3.7 + 2.51 * m / Re);
    (r > 0 ? hi : lo) = m;
  }
  double g = 0.5 * (lo + hi);
  return 1.0 / (g * g);
}

TEST(DwcFriction, ColebrookAgainstBisection) {
  for (double e : {0.0, 1e-4, 1e-3, 0.01, 0.05})
    for (double Re : {3500.0, 1e4, 1e5, 1e6, 1e8}) {
      double f = dwc_friction(e, Re, 0.04);
      EXPECT_NEAR(f, colebrookBisect(e, Re), 2e-6 * f) << "e " << e << " Re " << Re;
    }
}

TEST(DwcFriction, LaminarTransitionAndRefusals) {
  EXPECT_DOUBLE_EQ(dwc_friction(0.001, 1000.0, 0.04), 0.064);
  EXPECT_DOUBLE_EQ(dwc_friction(0.001, 2300.0, 0.04), 64.0 / 2300.0);
  double f35 = colebrookBisect(0.001, 3500.0);
  EXPECT_NEAR(dwc_friction(0.001, 2900.0, 0.04), 0.5 * f35 + 0.5 * 64.0 / 2300.0, 1e-7);
  ReportCapture cap;
  EXPECT_THROW(dwc_friction(0.001, 0.0, 0.04), NvFatalExit);
  EXPECT_TRUE(cap.contains("Re <= 0: "));
  EXPECT_THROW(dwc_friction(0.001, 5000.0, 0.0), NvFatalExit);
  EXPECT_TRUE(cap.contains("f <= 0: "));
}

/* A 10 m duct of 0.2 m diameter, with the regime bounds and cubic as preparation sets them. */
void dwcSetup(OneLink &k, double e, double C) {
  double Dh = 0.2, A = 3.141592653589793 * 0.01, L = 10.0, d = L / Dh;
  k.data.v[AFE_DWC_DH] = (float)Dh;
  k.data.v[AFE_DWC_AREA] = (float)A;
  k.data.v[AFE_DWC_RELRGH] = (float)e;
  double f23 = 64.0 / 2300.0, f35 = colebrookBisect(e, 3500.0), s = (f35 - f23) / 1200.0;
  float *dd = k.duct.v;
  dd[DLD_LEN] = (float)L;
  dd[DLD_SLLC] = (float)C;
  dd[DLD_BLAM] = (float)((f23 * d + C) * 2300.0 * 2300.0);
  dd[DLD_BTURB] = (float)((f35 * d + C) * 3500.0 * 3500.0);
  dd[DLD_A3] = (float)(s * d);
  dd[DLD_A2] = (float)((f23 - 2300.0 * s) * d + C);
  dd[DLD_LASTG] = 5.0f;
  dd[DLD_LASTRE] = 2900.0f;
  k.link.mult = 0.02;   // ducts ignore the multiplier
  k.c = 0.5f;
}

/* The flow must satisfy dP = (f L/Dh + C) F^2 / (2 rho A^2) with f at its Reynolds number. */
double darcyDp(double F, double e, double C, double rho, double mu) {
  double Dh = 0.2, A = 3.141592653589793 * 0.01, L = 10.0;
  double Re = fabs(F) * Dh / (A * mu);
  double f = Re <= 2300 ? 64 / Re : (Re >= 3500 ? colebrookBisect(e, Re)
                                                : ((Re - 2300) / 1200) * colebrookBisect(e, 3500) +
                                                      (1 - (Re - 2300) / 1200) * 64 / 2300.0);
  return (f * L / Dh + C) * F * F / (2 * rho * A * A);
}

TEST(DwcFlow, EachRegimeMeetsDarcyWeisbachAndIsCountedOnce) {
  const double e = 1e-3, C = 1.5, mu = muAt(293.15);
  struct { double dP; int *counter; } cases[] = {
      {0.0005, &runStats.ductLaminar}, {0.1, &runStats.ductTransitional}, {30.0, &runStats.ductTurbulent}};
  for (auto &c : cases) {
    OneLink k(AFE_DCT_DWC);
    dwcSetup(k, e, C);
    int before = *c.counter;
    k.at(c.dP);
    EXPECT_EQ(*c.counter, before + 1) << c.dP;
    for (int i = 0; i < 40; i++) k.at(c.dP);   // the turbulent state settles over fills
    EXPECT_NEAR(darcyDp(k.link.F0, e, C, 1.2, mu), c.dP, 1e-6 * c.dP) << c.dP;
    k.at(-c.dP);
    EXPECT_LT(k.link.F0, 0.0);
  }
  // The bounds themselves: just below the laminar bound is laminar, at the turbulent bound turbulent.
  OneLink k(AFE_DCT_DWC);
  dwcSetup(k, e, C);
  double toDp = 1.0 / (2.0 * 1.2 * (0.2 / mu) * (0.2 / mu));   // dP per unit of R
  int lam = runStats.ductLaminar, turb = runStats.ductTurbulent;
  k.at(0.999 * k.duct.v[DLD_BLAM] * toDp);
  EXPECT_EQ(runStats.ductLaminar, lam + 1);
  k.at(1.0001 * k.duct.v[DLD_BTURB] * toDp);
  EXPECT_EQ(runStats.ductTurbulent, turb + 1);
}

TEST(DwcFlow, TransitionCubicWithThreeRealRootsTakesTheOneInRange) {
  // With large local losses (C = 10) the transition cubic a3 Re^3 + a2 Re^2 = R has two
  // negative roots besides the wanted one; from a start near them Newton finds a negative
  // root, and the one-root closed form would take the square root of a negative number.
  const double e = 1e-3, C = 10.0, mu = muAt(293.15);
  OneLink k(AFE_DCT_DWC);
  dwcSetup(k, e, C);
  double a3 = k.duct.v[DLD_A3], a2 = k.duct.v[DLD_A2];
  double R = 0.5 * (k.duct.v[DLD_BLAM] + k.duct.v[DLD_BTURB]);
  ASSERT_LT(R, 4 * a2 * a2 * a2 / (27 * a3 * a3));   // three real roots
  double dP = R / (2.0 * 1.2 * (0.2 / mu) * (0.2 / mu));
  k.duct.v[DLD_LASTRE] = (float)(-a2 / a3);            // a start beside the negative roots
  int closed = runStats.cubicA;
  k.at(dP);
  EXPECT_EQ(runStats.cubicA, closed + 1);
  double Re = k.duct.v[DLD_LASTRE];
  EXPECT_GE(Re, 2300.0);
  EXPECT_LE(Re, 3500.0);
  EXPECT_NEAR(darcyDp(k.link.F0, e, C, 1.2, mu), dP, 1e-5 * dP);
}

TEST(DwcFlow, BrokenTurbulentStateRestartsInsteadOfNaN) {
  OneLink k(AFE_DCT_DWC);
  dwcSetup(k, 1e-3, 1.0);
  k.duct.v[DLD_LASTG] = -3.0f;   // a corrupt state: the logarithm's argument would be negative
  ReportCapture cap;
  k.at(30.0);
  EXPECT_TRUE(std::isfinite(k.link.F0));
  EXPECT_GT(k.duct.v[DLD_LASTG], 0.0f);
  EXPECT_NEAR(darcyDp(k.link.F0, 1e-3, 1.0, 1.2, muAt(293.15)), 30.0, 1e-6 * 30);
  EXPECT_TRUE(cap.contains("dr1dg <= 0, pp->s_nr/nr 3/7"));
}

/* A fitting without length (L = 0, C = 2): dP = C F^2 / (2 rho A^2) in every regime, whose
 * slope at zero flow is unbounded; there the segment's laminar coefficient gives the slope. */
TEST(DwcFlow, SegmentOfLocalLossesOnlyAtZeroFlow) {
  OneLink k(AFE_DCT_DWC);
  dwcSetup(k, 1e-3, 2.0);
  float *dd = k.duct.v;
  dd[DLD_LEN] = 0.0f;
  dd[DLD_BLAM] = 2.0f * 2300.0f * 2300.0f;
  dd[DLD_BTURB] = 2.0f * 3500.0f * 3500.0f;
  dd[DLD_A3] = 0.0f;
  dd[DLD_A2] = 2.0f;
  dd[DLD_LAM] = 4e-4f;
  ASSERT_NO_THROW(k.at(0.0));
  EXPECT_EQ(k.link.F0, 0.0);
  EXPECT_NEAR(k.link.dFdP, 4e-4 * 1.2 / muAt(293.15), 1e-6 * k.link.dFdP);
  // At 0.001 Pa (laminar range): F = A sqrt(2 rho dP / C) = 0.0314159 x sqrt(1.2e-3)
  double A = 3.141592653589793 * 0.01;
  k.at(0.001);
  EXPECT_NEAR(k.link.F0, A * sqrt(2.0 * 1.2 * 0.001 / 2.0), 1e-6 * k.link.F0);
  EXPECT_NEAR(k.link.dFdP, 0.5 * k.link.F0 / 0.001, 1e-6 * k.link.dFdP);
}

/* ---- cubic ---- */

TEST(FanCurveSolve, NewtonFindsTheRootNearTheStart) {
  // (x - 1)(x - 2)(x - 3)
  EXPECT_NEAR(fan_curve_solve(-6, 11, -6, 1, 2.1), 2.0, 1e-12);
  EXPECT_NEAR(fan_curve_solve(-6, 11, -6, 1, 0.7), 1.0, 1e-12);
}

TEST(FanCurveSolve, ClosedFormHandlesThreeRealRoots) {
  double r[3];
  ASSERT_EQ(cubic_real_roots(-6, 11, -6, 1, r), 3);
  EXPECT_NEAR(r[0], 1.0, 1e-12);
  EXPECT_NEAR(r[1], 2.0, 1e-12);
  EXPECT_NEAR(r[2], 3.0, 1e-12);
  // From far away Newton does not converge in 10 steps; the closed form (which would take
  // the square root of a negative number in the one-root form) gives the nearest root.
  int a = runStats.cubicA;
  EXPECT_NEAR(fan_curve_solve(-6, 11, -6, 1, 1e6), 3.0, 1e-9);
  EXPECT_EQ(runStats.cubicA, a + 1);
  // A root wanted in a range: Newton from 0.9 lands on 1, outside 1.5..2.5.
  EXPECT_NEAR(cubic_solve_in(-6, 11, -6, 1, 0.9, 1.5, 2.5), 2.0, 1e-12);
}

TEST(FanCurveSolve, DegenerateCubics) {
  double r[3];
  ASSERT_EQ(cubic_real_roots(-4, 0, 1, 0, r), 2);   // x^2 = 4
  EXPECT_NEAR(r[0], -2, 1e-15);
  EXPECT_NEAR(r[1], 2, 1e-15);
  ASSERT_EQ(cubic_real_roots(3, -1.5, 0, 0, r), 1);
  EXPECT_DOUBLE_EQ(r[0], 2.0);
  ASSERT_EQ(cubic_real_roots(1, 0, 0, 1, r), 1);    // x^3 = -1
  EXPECT_NEAR(r[0], -1, 1e-14);
}

/* ---- simple AHS ---- */

TEST(AhsFlows, RecirculationSplitsReturnAir) {
  AfNode ret{}, sup{}, amb{};
  AfLink rec{}, oa{}, ex{}, sr{};
  float c = 0.2f;   // outdoor-air fraction
  rec.from = &ret; rec.to = &sup; rec.multValue = &c; rec.Fahs = 0.05f;
  sup.sumAbsF = 1.0;   // supply total so far
  ret.sumAbsF = 0.9;
  ahs_recirc_flow(&rec);
  // OA = max(min(1, 0.05), 0.2 x 1) = 0.2; recirculation min(0.9, 0.8) = 0.8; exhaust 0.1
  EXPECT_NEAR(rec.F0, 0.8, 1e-7);   // Fahs and c are floats
  EXPECT_NEAR(sup.ahsFlow, 0.2, 1e-7);
  EXPECT_NEAR(ret.ahsFlow, 0.1, 1e-7);
  oa.from = &amb; oa.to = &sup;
  ex.from = &ret; ex.to = &amb;
  ahs_oa_flow(&oa);
  ahs_exhaust_flow(&ex);
  EXPECT_NEAR(oa.F0, 0.2, 1e-7);
  EXPECT_NEAR(ex.F0, 0.1, 1e-7);
  float ctl = -1.0f;
  sr.multValue = &ctl; sr.Fahs = 0.3f; sr.itemNr = 4; sr.dP = 12.0;
  ReportCapture cap;
  ahs_sr_flow(&sr);
  EXPECT_TRUE(cap.contains("AHS Path 4: control = -1.00 m^3"));
  EXPECT_NEAR(sr.F0, -0.3, 1e-7);
  EXPECT_EQ(sr.dP, 0.0);
}

/* A project may list an AHS's recirculation, outdoor-air and exhaust paths before its
 * supply and return paths: the fill then reaches the recirculation link with nothing of the
 * system counted yet, and the split must still come from the system's own supply and
 * return paths, whatever order the links are filled in. */
TEST(AhsFlows, SplitDoesNotDependOnLinkOrder) {
  AfNode ret{}, sup{}, room{}, amb{};
  AfLink rec{}, oa{}, ex{}, s1{}, s2{}, r1{};
  float frac = 0.3f, one = 1.0f, half = 0.5f;
  rec.from = &ret; rec.to = &sup; rec.multValue = &frac; rec.Fahs = 0.0f; rec.flags = AFL_AHS_REC;
  oa.from = &amb; oa.to = &sup; oa.multValue = &one; oa.flags = AFL_AHS_OA;
  ex.from = &ret; ex.to = &amb; ex.multValue = &one; ex.flags = AFL_AHS_EXH;
  s1.from = &sup; s1.to = &room; s1.multValue = &one; s1.Fahs = 0.06f; s1.flags = AFL_AHS_SR;
  s2.from = &sup; s2.to = &room; s2.multValue = &half; s2.Fahs = 0.08f; s2.flags = AFL_AHS_SR;
  r1.from = &room; r1.to = &ret; r1.multValue = &one; r1.Fahs = 0.09f; r1.flags = AFL_AHS_SR;
  rec.next = &oa; oa.next = &ex; ex.next = &s1; s1.next = &s2; s2.next = &r1;
  AfLink *saved = afLinkList;
  afLinkList = &rec;
  ASSERT_EQ(ahs_collect_links(), 1);
  const AhsLinkSet *set = ahs_link_set(&sup, &ret);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->nSupply, 2);
  EXPECT_EQ(set->nReturn, 1);
  EXPECT_EQ(ahs_link_set(&sup, nullptr), set);
  EXPECT_EQ(ahs_link_set(nullptr, &ret), set);
  EXPECT_EQ(ahs_link_set(&room, nullptr), nullptr);
  // Filled first: the fill has counted nothing at either AHS node.
  // S = 0.06 + 0.5 x 0.08 = 0.10, R = 0.09; OA = max(min(0.1, 0), 0.3 x 0.1) = 0.03;
  // recirculation min(0.09, 0.07) = 0.07; exhaust 0.02; outdoor-air link 0.03.
  ahs_exhaust_flow(&ex);   // even before the recirculation link
  ahs_oa_flow(&oa);
  ahs_recirc_flow(&rec);
  EXPECT_NEAR(rec.F0, 0.07, 1e-7);
  EXPECT_NEAR(oa.F0, 0.03, 1e-7);
  EXPECT_NEAR(ex.F0, 0.02, 1e-7);
  // The minimum outdoor air rules when above c S: OA = 0.05, recirculation 0.05, exhaust 0.04.
  rec.Fahs = 0.05f;
  ahs_recirc_flow(&rec);
  ahs_oa_flow(&oa);
  ahs_exhaust_flow(&ex);
  EXPECT_NEAR(rec.F0, 0.05, 1e-7);
  EXPECT_NEAR(oa.F0, 0.05, 1e-7);
  EXPECT_NEAR(ex.F0, 0.04, 1e-7);
  afLinkList = nullptr;
  EXPECT_EQ(ahs_collect_links(), 0);   // frees the sets
  afLinkList = saved;
}

/* ---- FillAf ---- */

struct ThreeNodes {
  AfNode z1{}, z2{}, amb{};
  AfLink a{}, b{}, c{};
  FlowElement e{};
  AfeData d{};
  float one = 1.0f, zeroWind = 0.0f;
  IdxVec<double> sa, rhs;
  ThreeNodes() {
    setNode(z1, 1.2); setNode(z2, 1.2); setNode(amb, 1.2);
    z1.flags = z2.flags = AFN_VARP;
    amb.flags = AFN_AMBT;
    z1.equation = 1; z2.equation = 2; amb.equation = 3;
    z1.nr = 1; z2.nr = 2; amb.nr = 3;
    z1.next = &z2; z2.next = &amb;
    e.kind = AFE_PLR_ORFC; e.func = plr_flow; e.data = &d;
    d.v[0] = 1e3f; d.v[1] = 0.01f; d.v[2] = 0.5f;
    AfLink *l[3] = {&a, &b, &c};
    AfNode *ends[3][2] = {{&amb, &z1}, {&z1, &z2}, {&z2, &amb}};
    for (int i = 0; i < 3; i++) {
      l[i]->from = ends[i][0]; l[i]->to = ends[i][1];
      l[i]->element = &e; l[i]->multValue = &one; l[i]->mult = 1.0; l[i]->windP = &zeroWind;
      l[i]->nr = i + 1;
      if (i < 2) l[i]->next = l[i + 1];
    }
    b.offDiag = 5;   // rows 1..3 diagonal, 4 unused, 5 the (2, 1) entry
    afNodeList = &z1; afAmbient = &amb; afLinkList = &a;
    sa = alc_v<double>(1, 5, "test-sa");
    rhs = alc_v<double>(1, 3, "test-b");
  }
  ~ThreeNodes() {
    free_v(sa, "test-sa");
    free_v(rhs, "test-b");
    afNodeList = nullptr; afAmbient = nullptr; afLinkList = nullptr;
  }
};

TEST(FillAf, ThreeNodeNetworkMatchesHandAssembly) {
  ThreeNodes t;
  afSim.Tadj = 0;
  t.z1.P = -4.0;      // ambient -> z1: 4 Pa
  t.z2.P = -13.0;     // z1 -> z2: 9 Pa; z2 -> ambient: -13 Pa
  t.c.stack = 1.0;    // z2 -> ambient with stack: -12 Pa
  FillAfTarget({t.sa, t.rhs}, 0.0f);
  const double tolScale = 0.1;   // sqrt(rho) is kept in single precision
  double k = 0.01 * sqrt(1.2);
  double Fa = k * 2, Fb = k * 3, Fc = -k * sqrt(12.0);
  double da = Fa / 8, db = Fb / 18, dc = -Fc / 24;   // n F / dP with n = 0.5
  EXPECT_NEAR(t.sa[1], da + db, 1e-7 * tolScale);
  EXPECT_NEAR(t.sa[2], db + dc, 1e-7 * tolScale);
  EXPECT_NEAR(t.sa[3], 1.0, 0);
  EXPECT_NEAR(t.sa[5], -db, 1e-7 * tolScale);
  EXPECT_NEAR(t.z1.sumF, Fa - Fb, 1e-7 * tolScale);
  EXPECT_NEAR(t.z2.sumF, Fb - Fc, 1e-7 * tolScale);
  EXPECT_NEAR(t.z1.sumAbsF, Fa + Fb, 1e-7 * tolScale);
  EXPECT_NEAR(t.amb.sumF, 0.0, 0);
  EXPECT_NEAR(t.c.dP, -12.0, 1e-7 * tolScale);
  EXPECT_NEAR(t.b.flow, Fb, 1e-7);
}

TEST(FillAf, StorageTermOfAVolumeNode) {
  ThreeNodes t;
  t.d.v[AFE_LAM] = 0.0f;         // no laminar slope at dP = 0: the diagonal is the storage alone
  t.z1.flags |= AFN_VOL | AFN_STORE;
  t.z1.volume = 50.0f;
  t.z1.mass = 60.2;
  t.z1.mass0 = 60.0;
  t.z1.sourceFlow = 0.01;
  FillAfTarget({t.sa, t.rhs}, 0.1f);   // 10 s steps
  double dMdt = 0.2 / 10.0;      // kg/s
  EXPECT_NEAR(t.z1.dMdt, dMdt, 1e-9);
  EXPECT_NEAR(t.z1.sumF, 0.01 - dMdt, 1e-9);   // all pressures 0: no link flow
  EXPECT_NEAR(t.z1.sumAbsF, 0.01 + dMdt, 1e-9);
  double storage = 50.0 / (10.0 * 287.055 * 293.15);   // V / (dt R T), kg/Pa
  EXPECT_NEAR(t.sa[1], storage, 1e-7 * storage);
}

TEST(FillAf, ZoneJoinedOnlyByFansIsIsolatedOnce) {
  ThreeNodes t;
  FlowElement fan{};
  AfeData fd{};
  fd.v[0] = 0.1f;
  fan.kind = AFE_FAN_CMF; fan.func = fan_cmf_flow; fan.data = &fd;
  t.b.element = &fan;
  t.c.element = &fan;   // z2 sees only fans
  t.z2.itemNr = 2;
  t.z2.volume = 10.0f;   // a volume without storage: its pressure follows from its air mass
  t.z2.mass = 12.0;
  simClock._dayofy = 32; simClock._stepEndTime = 3600;
  int fills = runStats.fillAf;
  ReportCapture cap;
  FillAfTarget({t.sa, t.rhs}, 0.0f);
  EXPECT_TRUE(cap.contains("Isolated zone: 2 Feb01 01:00:00"));
  EXPECT_FALSE(t.z2.flags & AFN_VARP);
  EXPECT_NEAR(t.z2.P, 12.0 * 287.055 * 293.15 / 10.0 - afSim.Pb, 1e-6);
  EXPECT_TRUE(t.z1.flags & AFN_VARP);
  EXPECT_EQ(t.sa[2], 1.0);                 // second pass: an identity row
  EXPECT_NEAR(t.z1.sumF, -0.1, 1e-7);      // the fan takes 0.1 kg/s out of z1
  EXPECT_EQ(runStats.fillAf, fills + 1);
  // a junction is named as one
  t.z1.kind = 1;
  t.z1.itemNr = 5;
  t.a.element = &fan;
  ReportCapture cap2;
  FillAfTarget({t.sa, t.rhs}, 0.0f);
  EXPECT_TRUE(cap2.contains("Isolated junction: 5 Feb01 01:00:00"));
}

TEST(FillAf, TwoWayLinkGetsNumericalDerivativePerFlow) {
  ThreeNodes t;
  FlowElement door{};
  AfeData dd{};
  dd.v[0] = 1e-6f; dd.v[1] = 0.01f; dd.v[2] = 0.5f; dd.v[4] = 2.0f; dd.v[5] = 1.0f; dd.v[6] = 0.6f;
  door.kind = AFE_DOR_DOOR; door.func = door_flow; door.data = &dd;
  t.b.element = &door;
  t.b.flags |= AFL_TWOWAY;
  setNode(t.z1, 1.25);
  t.z1.P = 0.0; t.z2.P = -0.1;
  FillAfTarget({t.sa, t.rhs}, 0.0f);
  // Hand: both flows of the door change with dP; the off-diagonal takes their sum.
  AfLink probe = t.b;
  probe.dP = 0.1;
  door_flow(&probe);
  double F0 = probe.F0, F1 = probe.F1, eps = 1e-6;
  probe.dP = 0.1 + eps;
  door_flow(&probe);
  double dsum = (probe.F0 - F0 + probe.F1 - F1) / eps;
  EXPECT_NEAR(t.sa[5], -dsum, 1e-6 * fabs(dsum));
  EXPECT_NEAR(t.z2.sumF, F0 + F1 - (t.c.F0), 1e-12);
}

}  // namespace
