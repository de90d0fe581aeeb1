// Tests of densities, stack, wind and gage pressures: the ideal-gas density and viscosity,
// the linear and exponential stack models on a 10 m shaft (and a duct rising 10 m), wind
// angles wrapping round, the three profile types and the envelope sign, and gage pressures.
#include <gtest/gtest.h>

#include <cmath>

#include "af-density.h"
#include "afe-sim.h"
#include "error-trap.h"
#include "prj-types.h"
#include "test-support.h"

namespace {

const double Pb = 101325.0, R = 287.055;
const double g = (double)9.81f;   // the model keeps grav in single precision

/* Bottom and top of a 10 m shaft and the ambient; one path between bottom and top at 5 m. */
struct Shaft {
  AfNode bot{}, top{}, amb{};
  AfLink path{};
  float zero = 0.0f;
  Level ground{};
  Shaft(double Tbot, double Ttop) {
    AfNode *n[3] = {&bot, &top, &amb};
    double T[3] = {Tbot, Ttop, 283.15};
    double z[3] = {0.0, 10.0, 0.0};
    for (int i = 0; i < 3; i++) {
      n[i]->R = R;
      n[i]->T = T[i];
      n[i]->height = (float)z[i];
      n[i]->nr = i + 1;
      n[i]->level = &ground;
      if (i < 2) n[i]->next = n[i + 1];
    }
    path.from = &bot;
    path.to = &top;
    path.height = 5.0f;
    path.hf = 5.0f;
    path.ht = -5.0f;
    path.windP = &zero;
    afNodeList = &bot;
    afAmbient = &amb;
    afLinkList = &path;
    afSim.Pb = Pb;
    afSim.grav = 9.81f;
    afSim.densZP = 0;
    afSim.stackD = 0;
  }
  ~Shaft() {
    afNodeList = nullptr;
    afAmbient = nullptr;
    afLinkList = nullptr;
    afSim.stackD = 0;
  }
};

TEST(AfDensity, IdealGasDensityAndViscosity) {
  Shaft s(293.15, 303.15);
  s.bot.P = 50.0;
  af_density();
  EXPECT_NEAR(s.bot.rho, Pb / (R * 293.15), 1e-12);   // densZP 0: P does not enter
  EXPECT_NEAR(s.bot.mu, 1.81625e-5, 1e-10);            // the standard viscosity at 293.15 K
  EXPECT_NEAR(s.bot.rhoMu, s.bot.rho / s.bot.mu, 1e-7 * s.bot.rhoMu);
  EXPECT_NEAR(s.bot.sqrtRho, sqrt(s.bot.rho), 1e-7);
  afSim.densZP = 1;
  af_density();
  EXPECT_NEAR(s.bot.rho, (Pb + 50.0) / (R * 293.15), 1e-12);
  afSim.densZP = 0;
}

TEST(AfDensity, InvalidDensityIsFatalNamingTheNode) {
  Shaft s(293.15, 293.15);
  s.top.T = NAN;
  ReportCapture cap;
  EXPECT_THROW(af_density(), NvFatalExit);
  EXPECT_TRUE(cap.contains("Node 2 - invalid air density"));
  s.top.T = 1e9;   // rho far below 0.01 kg/m3
  EXPECT_THROW(af_density(), NvFatalExit);
}

TEST(AfStack, PathExampleWithGivenDensities) {
  // a path at 3 m between zones at 0 m: hf = ht = 3, rho_from 1.2, rho_to 1.1
  Shaft s(293.15, 293.15);
  s.path.hf = s.path.ht = 3.0f;
  s.bot.rho = 1.2;
  s.top.rho = 1.1;
  EXPECT_NEAR(af_link_stack(&s.path), 3 * 9.81 * (1.1 - 1.2), 1e-6);
}

TEST(AfStack, LinearAndExponentialOnATenMetreShaft) {
  Shaft s(303.15, 293.15);   // warm bottom, cooler top
  s.bot.P = -2.0;
  s.top.P = 3.0;
  af_density();
  double rb = Pb / (R * 303.15), rt = Pb / (R * 293.15);
  double lin = -5.0 * rt * g - 5.0 * rb * g;   // ht rho_to g - hf rho_from g, ht = -5
  EXPECT_NEAR(s.path.stack, lin, 1e-9);
  EXPECT_NEAR(s.path.dP, -2.0 - 3.0 + lin, 1e-9);
  afSim.stackD = 1;
  af_density();
  double to = (exp(5.0 * g / (293.15 * R)) - 1.0) * (3.0 + Pb);
  double from = (exp(-5.0 * g / (303.15 * R)) - 1.0) * (-2.0 + Pb);
  EXPECT_NEAR(s.path.stack, from - to, 1e-9);
  // both models agree to first order in g h / (R T)
  EXPECT_NEAR(s.path.stack, lin, 1e-3 * fabs(lin));
}

TEST(AfStack, DuctRisingTenMetres) {
  Shaft s(293.15, 313.15);
  s.path.kind = 1;
  s.path.dz = 10.0f;
  s.bot.P = 10.0;
  s.top.P = 30.0;
  af_density();
  double Tm = 303.15;
  EXPECT_NEAR(s.path.stack, -g * 10.0 * Pb / (Tm * R), 1e-9);   // mean state, no P (densZP 0)
  afSim.densZP = 1;
  af_density();
  EXPECT_NEAR(s.path.stack, -g * 10.0 * (Pb + 20.0) / (Tm * R), 1e-9);
  afSim.densZP = 0;
  afSim.stackD = 1;
  af_density();
  EXPECT_NEAR(s.path.stack, (exp(-g * 10.0 / (Tm * R)) - 1.0) * (20.0 + Pb), 1e-9);
  s.path.dz = 0.0f;
  af_density();
  EXPECT_EQ(s.path.stack, 0.0);
}

TEST(AfWind, AngleWrapsIntoOneTurn) {
  struct { double Wd, wazm, theta; } cases[] = {
      {10, 350, 20}, {350, 10, 340}, {0, 0, 0}, {360, 0, 0}, {-30, 0, 330}, {720, 90, 270}, {90, 450, 0}};
  for (auto &c : cases) EXPECT_NEAR(af_wind_angle(c.Wd, c.wazm), c.theta, 1e-12) << c.Wd << " " << c.wazm;
  double t = af_wind_angle(-1e-15, 0);
  EXPECT_GE(t, 0.0);
  EXPECT_LT(t, 360.0);
}

WindProfile linearProfile() {
  WindProfile w{};
  w.type = 1;
  w.npts = 5;
  float a[5] = {0, 90, 180, 270, 360}, c[5] = {0.6f, -0.3f, -0.5f, -0.3f, 0.6f};
  for (int i = 0; i < 5; i++) {
    w.azm[i] = a[i];
    w.coef[i] = c[i];
  }
  return w;
}

TEST(AfWind, ProfileTypes) {
  WindProfile lin = linearProfile();
  EXPECT_NEAR(af_profile_cp(&lin, 45.0), 0.15, 1e-7);
  EXPECT_NEAR(af_profile_cp(&lin, 315.0), 0.15, 1e-7);   // searched downward from the last index
  EXPECT_NEAR(af_profile_cp(&lin, 180.0), -0.5, 1e-7);
  // spline rows x, y, b, c, d: on [0, 180] Cp = 0.6 - 0.01 t + 2e-5 t^2
  float r0[5] = {0, 0.6f, -0.01f, 2e-5f, 0}, r1[5] = {180, -0.552f, 0.0f, 0, 0}, r2[5] = {360, -0.552f, 0, 0, 0};
  float *rows[3] = {r0, r1, r2};
  WindProfile sp{};
  sp.type = 2;
  sp.npts = 3;
  sp.a = rows;
  EXPECT_NEAR(af_profile_cp(&sp, 100.0), 0.6 - 1.0 + 0.2, 1e-6);
  EXPECT_NEAR(af_profile_cp(&sp, 200.0), -0.552, 1e-6);
  // trigonometric: 0.5 (A0 |c|^0.5 + A1 sign(c) |c|^0.75 + A2 s^4 + A3 s)
  float cp[4] = {0.4f, 0.2f, -0.6f, 0.1f};
  WindProfile tr{};
  tr.type = 3;
  tr.cp = cp;
  EXPECT_NEAR(af_profile_cp(&tr, 0.0), 0.5 * (0.4 + 0.2), 1e-6);
  EXPECT_NEAR(af_profile_cp(&tr, 90.0), 0.5 * (-0.6 + 0.1), 1e-4);   // cos 90 is not exactly 0
  EXPECT_NEAR(af_profile_cp(&tr, 180.0), 0.5 * (0.4 - 0.2), 1e-6);
}

/* Two points at 180 degrees make a step in the table. A search that starts in the middle of
 * this five-point table stands in the zero-width interval [180, 180]: it gives the first of
 * the two values there, not 0/0; either side of the step interpolates as usual. */
TEST(AfWind, RepeatedAngleIsAStepNotADivisionByZero) {
  static WindProfile w{};   // an address no other test's table had: the search starts anew
  w = WindProfile{};
  w.type = 1;
  w.npts = 5;
  float a[5] = {0, 90, 180, 180, 360}, c[5] = {0.6f, 0.1f, -0.3f, -0.5f, 0.6f};
  for (int i = 0; i < 5; i++) {
    w.azm[i] = a[i];
    w.coef[i] = c[i];
  }
  EXPECT_NEAR(af_profile_cp(&w, 180.0), -0.3, 1e-7);
  EXPECT_NEAR(af_profile_cp(&w, 270.0), 0.05, 1e-7);   // -0.5 + 1.1 x 90 / 180
  EXPECT_NEAR(af_profile_cp(&w, 135.0), -0.1, 1e-7);   // 0.1 - 0.4 x 45 / 90
}

TEST(AfWind, AngleBeyondTheTableIsFatal) {
  WindProfile w = linearProfile();
  w.npts = 4;   // last angle 270
  ReportCapture cap;
  EXPECT_THROW(af_profile_cp(&w, 300.0), NvFatalExit);
  EXPECT_TRUE(cap.contains("input value too large: 300"));
}

TEST(AfWind, EnvelopePressureSignedByTheAmbientSide) {
  Shaft s(293.15, 293.15);
  WindProfile w = linearProfile();
  float env[2] = {0, 0};
  AfLink out{}, in{};
  out.from = &s.amb; out.to = &s.bot;     // ambient on the from side: +
  in.from = &s.top; in.to = &s.amb;       // ambient on the to side: -
  out.flags = in.flags = AFL_WIND;
  out.windProfile = &w;
  out.wazm = 350.0f;                      // theta = 20 with Wd = 10
  out.wPmod = 0.8f;
  out.envIndex = 1; out.windP = &env[0];
  in.wPset = 7.0f;                        // no profile: the constant
  in.envIndex = 2; in.windP = &env[1];
  out.next = &in;
  afLinkList = &out;
  afSim.Ws = 5.0f;
  afSim.Wd = 10.0f;
  afSim.wp = 0;
  afSim.windFromBridge = 0;
  af_wind_pressure();
  double rhoA = Pb / (R * 283.15);
  double cp = (-0.3 * 20 + 0.6 * 70) / 90.0;
  EXPECT_NEAR(s.amb.rho, rhoA, 1e-12);
  EXPECT_NEAR(env[0], 0.8 * rhoA * 0.5 * 25 * cp, 1e-5);
  EXPECT_NEAR(env[1], -7.0, 1e-6);
  // the WPC file supplies the pressures: nothing is computed
  env[0] = env[1] = 0;
  afSim.wp = 1;
  af_wind_pressure();
  EXPECT_EQ(env[0], 0.0f);
  afSim.wp = 0;
}

TEST(AfGage, PressuresAtTheNodeHeights) {
  Shaft s(293.15, 293.15);
  Level upper{};
  upper.refHt = 8.0f;
  s.top.level = &upper;
  s.top.height = 10.0f;
  s.top.P = 4.0;
  s.bot.P = 2.0;
  af_density();
  double ra = Pb / (R * 283.15);
  s.amb.rho = ra;
  af_gage_pressure();
  EXPECT_NEAR(s.bot.Pgage, 2.0, 1e-6);
  // level at 8 m: P_l = -g ra 8; gage = (10 - 8) g ra + (4 - P_l)
  EXPECT_NEAR(s.top.Pgage, 2 * g * ra + 4.0 + g * ra * 8.0, 1e-4);
  EXPECT_EQ(s.amb.Pgage, 0.0f);
  afSim.stackD = 1;
  af_gage_pressure();
  double E = exp(-8.0 * g / (R * 283.15));
  EXPECT_NEAR(s.top.Pgage, 2 * g * (E * Pb / (R * 283.15)) + (4.0 - (E * Pb - Pb)), 1e-4);
  // a junction inside the bottom zone, 1.5 m above it
  AfNode j{};
  j.insideZone = 1;
  j.zoneNode = &s.bot;
  j.height = 1.5f;
  j.P = 3.0;
  s.amb.next = &j;
  af_gage_pressure();
  EXPECT_NEAR(j.Pgage, 1.5 * g * s.bot.rho + (3.0 - 2.0), 1e-4);
  s.amb.next = nullptr;
}

}  // namespace
