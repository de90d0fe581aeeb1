// Tests of the airflow Newton solvers on small prepared networks whose pressures follow from
// the element equations by hand: a fan against an orifice, cracks in series under a wind
// pressure, a stack-driven shaft. Every network is solved by both Newton variants with every
// linear solver; renumbering the zones or reversing a path must not change a pressure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "af-density.h"
#include "shell-env.h"
#include "mat-set.h"
#include "prep-project.h"
#include "sim-common.h"
#include "simulate.h"
#include "solv-af.h"
#include "test-support.h"

namespace {

const double P_ATM = 101325.0, R_DRY = 287.055, G = 9.80665;
double rhoAt(double T) { return P_ATM / (R_DRY * T); }

struct SolverChoice {
  int method;  // afcalc
  int slae;    // afslae
};
std::string choiceName(const ::testing::TestParamInfo<SolverChoice> &i) {
  static const char *const m[] = {"SUR", "STR"};
  static const char *const s[] = {"Skyline", "PCG", "Dense"};
  return std::string(m[i.param.method]) + s[i.param.slae];
}
const SolverChoice allChoices[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};

/* A crack with a laminar regime so small that every operating point here is turbulent. */
FlowElement *crack(PrepProject &p, double C, double n) {
  FlowElement *e = p.element(AFE_PLR_ORFC, "crk");
  afeData(e)->v[AFE_LAM] = 1e-4f;
  afeData(e)->v[AFE_TURB] = (float)C;
  afeData(e)->v[AFE_EXPT] = (float)n;
  return e;
}
FlowElement *constFan(PrepProject &p, double F) {
  FlowElement *e = p.element(AFE_FAN_CMF, "fan");
  afeData(e)->v[AFE_FAN_FLOW] = (float)F;
  return e;
}

void settings(PrepProject &p, const SolverChoice &c) {
  p.rc.afcalc = (int16_t)c.method;
  p.rc.afslae = (int16_t)c.slae;
  p.rc.afmaxi = 100;
  p.rc.afrcnvg = 1e-7f;
  p.rc.afacnvg = 1e-12f;
  p.rc.afrelax = 0.75f;
  p.rc.aflcnvg = 1e-12f;
  p.rc.aflinit = 1;
  p.rc.list = 0;
}

/* Matrices, densities, linear start and one Newton solve; returns the iterations. */
int solveNetwork(PrepProject &p) {
  AfMat *m = af_mat_setup(&p.rc, nullptr);
  af_density();
  FillAfLinear(m);
  int it = SolveAf(m, 0.0f);
  EXPECT_TRUE(af_converged(m->relcnvg));
  af_mat_free(m);
  return it;
}

struct SolverTest : ::testing::TestWithParam<SolverChoice> {
  void SetUp() override { run_af_failures_reset(); }
};

/* ---- fan against an orifice ------------------------------------------------------- */

TEST_P(SolverTest, FanIntoZoneAgainstOrificeFollowsThePowerLaw) {
  for (double n : {0.5, 0.65}) {
    PrepProject p;
    settings(p, GetParam());
    Zone *z = p.zone();
    p.path(nullptr, z, constFan(p, 0.1));
    p.path(z, nullptr, crack(p, 0.01, n));
    p.prepare();
    solveNetwork(p);
    // 0.1 kg/s = C sqrt(rho_zone) P^n at the zone's density (T 293.15 K, P from Pb).
    double P = pow(0.1 / (0.01 * sqrt(rhoAt(293.15))), 1.0 / n);
    EXPECT_NEAR(afZoneNodes[1]->P, P, 2e-4 * P) << "n = " << n;
    EXPECT_NEAR(afPathLinks[2]->F0, 0.1, 1e-6) << "n = " << n;
  }
}

/* ---- cracks under a constant wind pressure ------------------------------------------ */

TEST_P(SolverTest, OneZoneBetweenTwoCracksUnderWind) {
  const double Pw = 20.0, C1 = 0.02, C2 = 0.01;
  for (double n : {0.5, 0.65}) {
    PrepProject p;
    settings(p, GetParam());
    Zone *z = p.zone();
    p.path(nullptr, z, crack(p, C1, n));
    p.path(z, nullptr, crack(p, C2, n));
    p.prepare();
    static float wind;
    wind = (float)Pw;
    afPathLinks[1]->windP = &wind;  // windward side: ambient pressure raised by Pw
    solveNetwork(p);
    double P = Pw / (1.0 + pow(C2 / C1, 1.0 / n));
    EXPECT_NEAR(afZoneNodes[1]->P, P, 1e-4 * Pw) << "n = " << n;
  }
}

/* ambient -C1-> zone a -C2-> zone b -C3-> ambient, Pw on the first crack. The same flow
 * crosses every crack, so each drop is Pw C_i^(-1/n) / sum C_k^(-1/n). */
struct SeriesNet {
  bool reversedZones;   // zone b created first
  bool reversedMiddle;  // middle path drawn from b to a
};

void seriesPressures(const SolverChoice &c, SeriesNet s, double n, double *Pa, double *Pb) {
  const double C[3] = {0.03, 0.01, 0.02};
  PrepProject p;
  settings(p, c);
  Zone *zb = s.reversedZones ? p.zone() : nullptr;
  Zone *za = p.zone();
  if (!zb) zb = p.zone();
  FlowPath *in = p.path(nullptr, za, crack(p, C[0], n));
  if (s.reversedMiddle) p.path(zb, za, crack(p, C[1], n));
  else p.path(za, zb, crack(p, C[1], n));
  p.path(zb, nullptr, crack(p, C[2], n));
  p.prepare();
  static float wind;
  wind = 30.0f;   // Pw of the test below
  afPathLinks[in->nr]->windP = &wind;
  solveNetwork(p);
  *Pa = af_zone_node(za)->P;
  *Pb = af_zone_node(zb)->P;
}

TEST_P(SolverTest, TwoZonesInSeriesMatchTheSeriesLaw) {
  const double Pw = 30.0, C[3] = {0.03, 0.01, 0.02};
  for (double n : {0.5, 0.65}) {
    double S = 0.0, d[3];
    for (int i = 0; i < 3; i++) S += pow(C[i], -1.0 / n);
    for (int i = 0; i < 3; i++) d[i] = Pw * pow(C[i], -1.0 / n) / S;
    double Pa, Pb;
    seriesPressures(GetParam(), {false, false}, n, &Pa, &Pb);
    EXPECT_NEAR(Pa, Pw - d[0], 1e-4 * Pw);
    EXPECT_NEAR(Pb, d[2], 1e-4 * Pw);
    for (SeriesNet s : {SeriesNet{true, false}, SeriesNet{false, true}, SeriesNet{true, true}}) {
      double Qa, Qb;
      seriesPressures(GetParam(), s, n, &Qa, &Qb);
      EXPECT_NEAR(Qa, Pa, 1e-6 * Pw) << "zones reversed " << s.reversedZones << ", path reversed " << s.reversedMiddle;
      EXPECT_NEAR(Qb, Pb, 1e-6 * Pw) << "zones reversed " << s.reversedZones << ", path reversed " << s.reversedMiddle;
    }
  }
}

/* ---- stack effect in a shaft ------------------------------------------------------- */

TEST_P(SolverTest, WarmShaftWithEqualOpeningsAtBottomAndTop) {
  const double H = 10.0, Ta = 273.15, Tz = 303.15;
  PrepProject p;
  settings(p, GetParam());
  p.rc.ssWeather.Ta = (float)Ta;
  Zone *z = p.zone(AFN_VARP | AFN_VARC, 100.0f, (float)Tz);
  FlowElement *e = crack(p, 0.01, 0.5);
  p.path(nullptr, z, e)->relHt = 0.0f;
  p.path(z, nullptr, e)->relHt = (float)H;
  p.prepare();
  solveNetwork(p);
  double ra = rhoAt(Ta), rz = rhoAt(Tz);
  double P = -rz * (ra - rz) * G * H / (ra + rz);
  EXPECT_NEAR(afZoneNodes[1]->P, P, 1e-3 * fabs(P));
  EXPECT_NEAR(afPathLinks[1]->F0, afPathLinks[2]->F0, 1e-6 * fabs(afPathLinks[1]->F0));
  EXPECT_GT(afPathLinks[1]->F0, 0.0) << "air enters at the bottom of a warm shaft";
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, SolverTest, ::testing::ValuesIn(allChoices), choiceName);

/* ---- behaviour at the edges --------------------------------------------------------- */

TEST(SolveAf, ConvergedStartTakesNoIteration) {
  for (int method : {0, 1}) {
    PrepProject p;
    settings(p, {method, 0});
    Zone *z = p.zone();
    p.path(nullptr, z, crack(p, 0.01, 0.5));
    p.path(z, nullptr, crack(p, 0.01, 0.5));
    p.prepare();
    AfMat *m = af_mat_setup(&p.rc, nullptr);
    af_density();
    IdxVec<int32_t> savedBins = facBins;
    facBins = alc_v<int32_t>(0, p.rc.afmaxi + 1, "facBins");
    EXPECT_EQ(SolveAf(m, 0.0f), 0) << "method " << method;   // P = 0 balances two equal cracks
    // Under-relaxation tests after its fill and books the solve with 0 iterations; the
    // trust region returns from its first test before it books anything.
    EXPECT_EQ(facBins[0], method == 0 ? 1 : 0) << "method " << method;
    facBins = free_v(facBins, "facBins");
    facBins = savedBins;
    af_mat_free(m);
  }
}

TEST(SolveAf, IterationLimitIsReportedOnceInConsole) {
  for (int method : {0, 1}) {
    run_af_failures_reset();
    PrepProject p;
    settings(p, {method, 0});
    p.rc.afmaxi = 0;
    p.rc.aflinit = 0;
    Zone *z = p.zone();
    p.path(nullptr, z, constFan(p, 0.1));
    p.path(z, nullptr, crack(p, 0.01, 0.65));
    p.prepare();
    AfMat *m = af_mat_setup(&p.rc, nullptr);
    af_density();
    ReportCapture cap;
    LogCapture log;
    FILE *savedLog = xlog;
    xlog = log.file;   // the run log
    // The solver only marks the failure; the driver's solve reports it.
    SolveAf(m, 0.0f);
    EXPECT_EQ(m->converged, 0) << "method " << method;
    EXPECT_EQ(cap.count("WARNING"), 0) << "method " << method;
    EXPECT_EQ(afFailureCount, 0);
    sim_solve_af(m, 0.0f);
    sim_solve_af(m, 0.0f);
    xlog = savedLog;
    EXPECT_EQ(afFailureCount, 2);
    EXPECT_EQ(cap.count("WARNING"), 1) << "method " << method;
    EXPECT_TRUE(cap.contains("Airflow iterations failed to converge at"));
    std::string text = log.text();
    EXPECT_NE(text.find(" node    sum(F)      sum|F|      rel err"), std::string::npos);
    EXPECT_NE(text.find("WARNING: Airflow iterations failed to converge"), std::string::npos)
        << "the second failure still reaches the log";
    EXPECT_EQ(afFailureCount, 2);
    af_mat_free(m);
  }
}

TEST(FillAfLinear, WithoutLinearStartNoPressureMoves) {
  PrepProject p;
  settings(p, {1, 0});
  p.rc.aflinit = 0;
  Zone *z = p.zone();
  p.path(nullptr, z, constFan(p, 0.1));
  FlowElement *e = crack(p, 0.01, 0.5);
  afeData(e)->v[AFE_LAM] = 2e-5f;
  p.path(z, nullptr, e);
  p.prepare();
  AfMat *m = af_mat_setup(&p.rc, nullptr);
  af_density();
  FillAfLinear(m);
  EXPECT_EQ(afZoneNodes[1]->P, 0.0);
  // Conductance of the crack: m (rho/mu from + rho/mu to) lam / 2 c; the fan is 0.1 kg/s in.
  AfNode *zn = afZoneNodes[1];
  double C = 1.0 * ((double)zn->rhoMu + afAmbient->rhoMu) * (double)2e-5f / 2.0;
  EXPECT_NEAR(m->s.sa[zn->equation], C, 1e-9 * C);
  EXPECT_NEAR(m->s.b[zn->equation], 0.1, 1e-8);   // the fan flow is a float
  p.rc.aflinit = 1;
  m->aflinit = 1;
  FillAfLinear(m);
  EXPECT_NEAR(zn->P, 0.1 / C, 1e-6 * 0.1 / C);
  af_mat_free(m);
}

}  // namespace
