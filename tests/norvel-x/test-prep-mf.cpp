// test-prep-mf: the network preparation checks the initial non-trace mass fractions once the
// nodes exist: sums near 1 are made exactly 1 (logged beyond 2 %), a sum below 0.9 stops the
// run, trace species and trace-only projects are left as given. Sink stores keep their
// source/sink numbers for the listings.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "af-prep.h"
#include "run-lists.h"
#include "prep-project.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

/* Non-trace A and B, trace C; one zone with the given initial fractions, the ambient at
 * A 0.77 + B 0.23. The reader's non-trace count is set as the reader would. */
struct MfCase {
  const char *what;
  float A, B, C;
  bool fatal, logged;
};

void PrintTo(const MfCase &c, std::ostream *os) { *os << c.what; }

class PrepInitialMf : public ::testing::TestWithParam<MfCase> {};

TEST_P(PrepInitialMf, NonTraceFractionsSumToOne) {
  const MfCase &c = GetParam();
  PrepProject p;
  p.addSpecies("A", 1, 0.77f);
  p.addSpecies("B", 1, 0.23f);
  p.addSpecies("C", 0, 0.0f);
  Zone *z = p.zone();
  z->CC0 = p.concVector();
  z->CC0[0] = c.A;
  z->CC0[1] = c.B;
  z->CC0[2] = c.C;
  p.path(nullptr, z, p.orifice());
  int savedNonTrace = nctmNonTrace;
  nctmNonTrace = 2;
  LogCapture log;
  ReportCapture cap;
  if (c.fatal) {
    EXPECT_THROW(p.prepare(), NvFatalExit) << c.what;
    EXPECT_TRUE(cap.contains("Unreasonable initial mass fractions")) << cap.all;
  } else {
    p.prepare();
    const AfNode *n = afZoneNodes[1];
    double S = (double)c.A + (double)c.B;
    double scale = std::fabs(1.0 - S) > 1e-6 ? 1.0 / S : 1.0;
    EXPECT_NEAR(n->Mf[0], c.A * scale, 1e-12) << c.what;
    EXPECT_NEAR(n->Mf[1], c.B * scale, 1e-12) << c.what;
    EXPECT_NEAR(n->Mf[0] + n->Mf[1], scale == 1.0 ? S : 1.0, 1e-12) << c.what;
    EXPECT_DOUBLE_EQ(n->Mf[2], (double)c.C) << "a trace species is not part of the air";
    // R of the rescaled mixture: both species have M = 44 kg/kmol
    EXPECT_NEAR(n->R, 8314.41 / 44.0, 1e-6) << c.what;
  }
  EXPECT_EQ(log.text().find("Adjusting node 1z mass fractions because sum(Mf) = ") != std::string::npos, c.logged)
      << log.text();
  nctmNonTrace = savedNonTrace;
}

INSTANTIATE_TEST_SUITE_P(
    Sums, PrepInitialMf,
    ::testing::Values(MfCase{"exact", 0.77f, 0.23f, 0.5f, false, false},
                      MfCase{"within 1e-6", 0.7699998f, 0.23f, 0.0f, false, false},
                      MfCase{"1 % low: rescaled quietly", 0.76f, 0.23f, 0.0f, false, false},
                      MfCase{"5 % low: rescaled and logged", 0.72f, 0.23f, 1e-3f, false, true},
                      MfCase{"5 % high: rescaled and logged", 0.82f, 0.23f, 0.0f, false, true},
                      MfCase{"exactly 0.9: still rescaled", 0.67f, 0.23f, 0.0f, false, true},
                      MfCase{"0.8: unreasonable", 0.57f, 0.23f, 0.0f, true, true}), ParamName());

/* With the short time step and variable temperatures the nodes take the mixture's specific
 * heat: 0.75 x 1040 + 0.25 x 920 = 1010 J/(kg K); otherwise they keep 1003.5. */
TEST(PrepInitialMfMixture, ShortTimeStepWithVariableTemperatureSetsTheSpecificHeat) {
  for (int vjt : {1, 0}) {
    PrepProject p;
    p.addSpecies("A", 1, 0.75f)->Cp = 1040.0f;
    p.addSpecies("B", 1, 0.25f)->Cp = 920.0f;
    Zone *z = p.zone();
    z->CC0 = p.concVector();
    z->CC0[0] = 0.75f;
    z->CC0[1] = 0.25f;
    p.path(nullptr, z, p.orifice());
    p.rc.mf_solver = 1;
    p.rc.sim_mf = 2;
    p.rc.sim_vjt = (int16_t)vjt;
    int savedNonTrace = nctmNonTrace;
    nctmNonTrace = 2;
    p.prepare();
    nctmNonTrace = savedNonTrace;
    double cp = vjt ? 1010.0 : 1003.5;
    EXPECT_NEAR(afZoneNodes[1]->cp, cp, 1e-3) << vjt;
    EXPECT_NEAR(afAmbient->cp, cp, 1e-3) << vjt;
  }
}

/* Without non-trace species nothing is checked: a trace fraction far from 1 stays. */
TEST(PrepInitialMfTraceOnly, TraceFractionsAreLeftAlone) {
  PrepProject p;
  p.addSpecies("SF6", 0, 0.0f);
  Zone *z = p.zone();
  z->CC0 = p.concVector();
  z->CC0[0] = 0.3f;
  p.path(nullptr, z, p.orifice());
  int savedNonTrace = nctmNonTrace;
  nctmNonTrace = 0;
  ReportCapture cap;
  p.prepare();
  EXPECT_DOUBLE_EQ(afZoneNodes[1]->Mf[0], (double)0.3f);
  EXPECT_EQ(cap.count("FATAL"), 0);
  nctmNonTrace = savedNonTrace;
}

}  // namespace

namespace {

/* Sink stores remember their source/sink's number for the listings, in every list they go to
 * (the lists hold their members in reverse order). */
TEST(PrepSinkStores, KeepTheSourceSinkNumber) {
  PrepProject p;
  Species *co2 = p.addSpecies("CO2", 0, 0.0f);
  Zone *z = p.zone();
  p.path(nullptr, z, p.orifice());
  const int kinds[] = {4, 8, 4, 8};   // boundary layer, deposition with resuspension
  for (int i = 0; i < 4; i++) {
    p.sourceParams.emplace_back();
    p.sourceParams.back().f[2] = 1.0f;
    p.sourceElems.emplace_back();
    SourceSinkElement &e = p.sourceElems.back();
    e.kind = (int16_t)kinds[i];
    e.spcs = co2;
    e.data = &p.sourceParams.back();
    p.sources.emplace_back();
    SourceSink &ss = p.sources.back();
    ss.nr = 10 + i;
    ss.zone = z;
    ss.elem = &e;
    ss.mult = i < 2 ? 1.0f : 0.0f;   // the last two are inactive
  }
  p.prepare();
  ASSERT_NE(cssLists.blsTrace, nullptr);
  EXPECT_EQ(cssLists.blsTrace->ssNr, 10);
  ASSERT_NE(cssLists.dvrTrace, nullptr);
  EXPECT_EQ(cssLists.dvrTrace->ssNr, 11);
  ASSERT_NE(cssLists.blsInactive, nullptr);
  EXPECT_EQ(cssLists.blsInactive->ssNr, 12);
  ASSERT_NE(cssLists.dvrInactive, nullptr);
  EXPECT_EQ(cssLists.dvrInactive->ssNr, 13);
}

}  // namespace
