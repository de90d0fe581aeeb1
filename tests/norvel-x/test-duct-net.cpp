// Tests of the duct networks: numbering of separate systems, a junction no segment touches,
// the loop search with and without a fan, junction volumes, the Darcy-Colebrook laminar
// coefficient and the terminal element's coefficients.
#include <gtest/gtest.h>

#include <cmath>

#include "af-prep.h"
#include "duct-net.h"
#include "prep-project.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

TEST(DuctNet, SeparateSystemsAreNumberedInSegmentOrder) {
  PrepProject p;
  Zone *z = p.zone();
  FlowElement *e = p.duct("d", 0.2f, 0.0314f);
  Junction *a = p.junction(z, 0), *b = p.junction(z, 1), *c = p.junction(z, 0), *d = p.junction(z, 1);
  p.segment(c, d, e, 1.0f);   // the first segment's system is network 1
  p.segment(a, b, e, 1.0f);
  p.install();
  LogCapture log;
  p.rc.list = 1;
  EXPECT_EQ(duct_networks(), 2);
  EXPECT_EQ(jctNetwork[3], 1);
  EXPECT_EQ(jctNetwork[4], 1);
  EXPECT_EQ(jctNetwork[1], 2);
  EXPECT_EQ(jctNetwork[2], 2);
  std::string t = log.text();
  EXPECT_NE(t.find("2 Duct Networks\n      network # 0 - jctns:\n      network # 1 - jctns:\n     3     4\n"),
            std::string::npos)
      << t;
}

TEST(DuctNet, AJunctionWithoutSegmentsIsFatal) {
  PrepProject p;
  Zone *z = p.zone();
  Junction *a = p.junction(z, 0), *b = p.junction(z, 1);
  p.junction(z, 1);
  p.segment(a, b, p.duct("d", 0.2f, 0.0314f), 1.0f);
  p.install();
  ReportCapture r;
  EXPECT_THROW(duct_networks(), NvFatalExit);
  EXPECT_TRUE(r.contains("Error in duct network analysis; call Orvik"));
}

struct LoopCase {
  const char *what;
  int ringFanKind;   // element kind of the ring's third segment; 0 no ring (a tree)
  bool warned;
};
class Loops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(Loops, OnlyALoopWithAFanIsWarnedAbout) {
  const LoopCase &c = GetParam();
  PrepProject p;
  Zone *z = p.zone();
  FlowElement *e = p.duct("d", 0.2f, 0.0314f);
  Junction *a = p.junction(z, 0), *b = p.junction(z, 0), *t = p.junction(z, 1), *d = p.junction(z, 0);
  p.segment(a, b, e, 1.0f);
  p.segment(b, t, e, 1.0f);
  p.segment(a, d, e, 1.0f);   // a leaf branch: never part of a loop
  if (c.ringFanKind) {
    FlowElement *closing = c.ringFanKind == AFE_DCT_DWC ? e : p.element(c.ringFanKind, "f");
    p.segment(t, a, closing, 1.0f);   // segment 4 closes the ring a-b-t
  }
  p.install();
  LogCapture log;
  duct_networks();
  std::string txt = log.text();
  EXPECT_EQ(txt.find("has a loop with a fan") != std::string::npos, c.warned) << txt;
  if (c.warned) {
    EXPECT_NE(txt.find("  Loop duct segment(s) with a fan: 4\n"), std::string::npos) << txt;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Loops,
                         ::testing::Values(LoopCase{"tree", 0, false}, LoopCase{"ring without fan", AFE_DCT_DWC, false},
                                           LoopCase{"ring with a duct fan", AFE_DCT_FAN, true},
                                           LoopCase{"ring with a constant-flow fan", AFE_DCT_CMF, true}),
                         ParamName());

TEST(DuctNet, JunctionsShareSegmentVolumes) {
  PrepProject p;
  Zone *z = p.zone();
  Junction *a = p.junction(z, 1), *b = p.junction(z, 0), *c = p.junction(z, 1);
  // 0.2 m3 and 0.4 m3 segments, with leakage only the plain junction keeps.
  p.segment(a, b, p.duct("d1", 0.2f, 0.02f, 1.0f, 10.0f), 10.0f);
  p.segment(b, c, p.duct("d2", 0.2f, 0.04f, 1.0f, 10.0f), 10.0f);
  p.install();
  duct_networks();
  duct_lin_all();
  EXPECT_FLOAT_EQ(jctDuctVolume[2], 0.3f);
  EXPECT_FLOAT_EQ(jctDuctVolume[1], 0.1f);
  EXPECT_FLOAT_EQ(jctDuctVolume[3], 0.2f);
  EXPECT_EQ(jctLeakCoef[1], 0.0f);
  EXPECT_EQ(jctLeakCoef[3], 0.0f);
  // 1 L/s per m2 at 10 Pa over 10 m of 0.628 m perimeter, half from each segment.
  double k = 1.0 * 0.001 * 10.0 * (3.14159265 * 0.2) / pow(10.0, 0.65);
  EXPECT_NEAR(jctLeakCoef[2], k, 1e-9);
}

TEST(DuctNet, DarcyColebrookLaminarCoefficient) {
  // L = 10 m, Dh = 0.2 m, A = 0.0314 m2, C = 0: m_ref = 5.44875e-4 A / Dh = 8.5545e-5 kg/s,
  // f(30) = 64/30, dP_ref = (50 x 2.1333) m_ref^2 / (2 A^2 1.2041) = 3.2875e-4 Pa,
  // coefficient m_ref 1.81625e-5 / (dP_ref 1.2041) = 3.925e-6.
  PrepProject p;
  Zone *z = p.zone();
  Junction *a = p.junction(z, 0), *b = p.junction(z, 1);
  DuctSegment *s = p.segment(a, b, p.duct("d", 0.2f, 0.0314f), 10.0f);
  p.install();
  DuctSummary sum;
  EXPECT_EQ(duct_lin_coef(s, &sum), 1);
  EXPECT_NEAR(sum.lam, 3.925e-6, 2e-9);
  EXPECT_FLOAT_EQ(sum.volume, 0.314f);
}

TEST(DuctNet, TerminalElementCoefficients) {
  // A = 0.0314 m2, Kt + Kb = 2: turbulent A sqrt(2/2) = 0.0314; m_ref = 5.44875e-4
  // sqrt(0.0314) = 9.6552e-5 kg/s; dP_ref = m_ref^2 / (0.0314^2 1.2041) = 7.8525e-6 Pa;
  // laminar m_ref 1.81625e-5 / (dP_ref 1.2041) = 1.8547e-4.
  PrepProject p;
  Junction *t = p.junction(nullptr, 1);
  t->term.Ct = 1.5f;
  t->term.Cb = 0.5f;
  t->term.Qd = 0.05f;
  FlowElement *e = duct_term_element(t);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, AFE_D_TERM);
  EXPECT_EQ(e->head.nr, 1);
  const TermElemData *td = static_cast<const TermElemData *>(e->data);
  EXPECT_FLOAT_EQ(td->turb, 0.0314f);
  EXPECT_NEAR(td->lam, 1.8547e-4, 2e-8);
  EXPECT_FLOAT_EQ(td->designFlow, 0.05f);
  ReportCapture r;
  t->term.Ct = t->term.Cb = 0.0f;
  duct_term_element(t);
  EXPECT_TRUE(r.contains("Invalid loss coefficient for terminal 1"));
}

TEST(DuctNet, ShortTimeStepRecords) {
  // Junction 1 (plain, leaky) feeds terminal 2 into the zone and terminal 3 to the ambient.
  PrepProject p;
  p.addSpecies("CO2");
  Zone *z = p.zone();
  p.path(nullptr, z, p.orifice());
  Junction *a = p.junction(z, 0), *b = p.junction(z, 1), *c = p.junction(nullptr, 1);
  FlowElement *e = p.duct("d", 0.2f, 0.0314f, 1.0f, 10.0f);
  p.segment(a, b, e, 10.0f);
  p.segment(c, a, e, 4.0f);
  p.rc.mf_solver = 1;
  p.rc.sim_mf = 2;
  p.prepare();
  int j = 0;
  for (StsJunction *r = stsDuctLists.junctions; r; r = r->next) {
    EXPECT_EQ(r->nr, ++j);
    EXPECT_EQ(r->node, afJctNodes[j]);
    EXPECT_EQ(r->network, 1);
  }
  EXPECT_EQ(j, 3);
  StsDuct *d1 = stsDuctLists.ducts;
  ASSERT_TRUE(d1 && d1->next && !d1->next->next);
  StsDuct *d2 = d1->next;
  EXPECT_EQ(d1->link, afDuctLinks[1]);
  EXPECT_EQ(d1->n, stsDuctLists.byJunction[1]);
  EXPECT_EQ(d2->n, stsDuctLists.byJunction[3]);
  EXPECT_FLOAT_EQ(d2->lag->L, 4.0f);
  EXPECT_FLOAT_EQ(d2->lag->A, 0.0314f);
  EXPECT_TRUE(d2->lag->Mf && d2->lag->Mf0 && d2->lag->MfL);
  ASSERT_TRUE(stsDuctLists.terminals && stsDuctLists.terminals->next);
  EXPECT_EQ(stsDuctLists.terminals->nr, 2);
  EXPECT_EQ(stsDuctLists.terminals->next->zone, afAmbient);
  ASSERT_TRUE(stsDuctLists.leaks);
  EXPECT_EQ(stsDuctLists.leaks->nr, 1);
  EXPECT_EQ(stsDuctLists.leaks->link, afTermLinks[1]);
}

}  // namespace
