// test-filter: filter penetrations and the step's filter accounting: links without filter,
// super filters as the product of their sub-filters, ultraviolet dose limits, gaseous
// filters whose curves are clamped and whose loading advances every step, and loadings
// that never exceed the mass a super filter removes, in either flow direction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "afe-csf.h"
#include "test-mf-net.h"
#include "test-support.h"

namespace {

/* A filter element with its simulation data and per-species vectors, as the reader makes
 * them. */
struct TestFilter {
  FilterElement elem = FilterElement();
  FilterData fd = FilterData();
  std::vector<float> ctmEff, penf, eff, loadi;
  std::vector<double> loads, Min, Mout;
  std::vector<int32_t> bkday, bktime;

  TestFilter(int kind, std::vector<float> effs, float mass = 2.0f) {
    size_t n = (size_t)nctm;
    ctmEff = effs;
    ctmEff.resize(n, 0.0f);
    penf.assign(n, 1.0f);
    eff.assign(n, 0.0f);
    loadi.assign(n, 0.0f);
    loads.assign(n, 0.0);
    Min.assign(n, 0.0);
    Mout.assign(n, 0.0);
    bkday.assign(n, 0);
    bktime.assign(n, 0);
    elem.kind = (int16_t)kind;
    elem.mass = mass;
    elem.massInv = 1.0f / mass;
    elem.ctmEff = ctmEff.data();
    snprintf(elem.head.name, sizeof elem.head.name, "flt%d", kind);
    fd.elem = &elem;
    fd.penf = penf.data();
    fd.eff = eff.data();
    fd.loadi = loadi.data();
    fd.loads = loads.data();
    fd.Min = Min.data();
    fd.Mout = Mout.data();
    fd.bkday = bkday.data();
    fd.bktime = bktime.data();
    fd.recompute = 1;
  }
  /* Places the filter on link, as its only one. */
  void attach(AfLink *link) {
    filter.elem = &elem;
    filter.sim = &fd;
    link->filter = &filter;
  }
  Filter filter = Filter();
};

/* A super filter over the given sub-filters, chained in order. */
struct TestSuper {
  TestFilter head;
  std::vector<TestFilter *> subs;
  Filter filter = Filter();
  explicit TestSuper(std::vector<TestFilter *> s) : head(FLT_SPF, {}), subs(s) {
    FilterData *prev = &head.fd;
    for (TestFilter *t : subs) {
      prev->next = &t->fd;
      t->fd.prev = prev;
      prev = &t->fd;
    }
    filter.elem = &head.elem;
    filter.sim = &head.fd;
  }
};

struct FilterNet : ::testing::Test {
  MfTestNet net;
  AfNode *a = nullptr, *b = nullptr;
  AfLink *link = nullptr;
  void SetUp() override {
    net.addSpecies("pm", false);
    net.addSpecies("so2", false);
    net.finishSpecies();
    a = net.addNode(true, 10.0, 8.0f, {1e-3, 2e-3});
    b = net.addNode(true, 10.0, 8.0f, {4e-3, 8e-3});
    link = net.addLink(a, b, 1.0);
  }
};

TEST_F(FilterNet, LinkWithoutFilterPassesEverything) {
  const float *P = flt_penetration(link);
  EXPECT_FLOAT_EQ(P[0], 1.0f);
  EXPECT_FLOAT_EQ(P[1], 1.0f);
}

TEST_F(FilterNet, SuperFilterIsTheProductOfItsSubFilters) {
  TestFilter f1(0, {0.5f, 0.0f}), f2(0, {0.2f, 0.9f});
  TestSuper s({&f1, &f2});
  link->filter = &s.filter;
  const float *P = flt_penetration(link);
  EXPECT_FLOAT_EQ(P[0], 0.4f);
  EXPECT_FLOAT_EQ(P[1], 1.0f - 0.9f);
  EXPECT_EQ(flt_last_penetration(link), P);
}

/* The pass-through vector of links without filter is kept between calls: one made while a
 * run had fewer species must not be read past its end by a run with more (the sanitizer
 * build reads P[1]). */
TEST_F(FilterNet, LinkWithoutFilterAfterARunWithFewerSpecies) {
  int species = nctm;
  nctm = 1;
  flt_penetration(link);
  nctm = species;
  const float *P = flt_penetration(link);
  EXPECT_FLOAT_EQ(P[0], 1.0f);
  EXPECT_FLOAT_EQ(P[1], 1.0f);
}

/* A particle filter's efficiencies come from a fit the reader evaluated at each species'
 * diameter; beyond the fit's data they may leave 0..1 and are held there. */
TEST_F(FilterNet, ParticleEfficiencyFromBeyondTheFitIsAFraction) {
  TestFilter f(1, {1.2f, -0.1f});
  f.attach(link);
  const float *P = flt_penetration(link);
  EXPECT_FLOAT_EQ(P[0], 0.0f);
  EXPECT_FLOAT_EQ(P[1], 1.0f);
}

/* 1 kg/s through a super filter of 0.5 then 0.2 for 10 s at C = 1e-3: 0.01 kg arrives, the
 * first takes 0.005, the second 0.2 of the 0.005 left (0.001), 0.004 passes. Reversed, the
 * second sees the air first: 0.002, then the first 0.5 of 0.008. */
TEST_F(FilterNet, SuperFilterLoadingsAddUpToTheMassRemoved) {
  struct Case {
    double F;
    double first, second;   // kg captured by sub-filters 1 and 2
  };
  for (Case c : {Case{1.0, 0.005, 0.001}, Case{-1.0, 0.004, 0.002}}) {
    TestFilter f1(0, {0.5f, 0.0f}, 4.0f), f2(0, {0.2f, 0.0f}, 4.0f);
    TestSuper s({&f1, &f2});
    link->filter = &s.filter;
    link->F0 = c.F;
    net.mf[0][0] = net.mf[1][0] = 1e-3;
    flt_penetration(link);
    flt_summary_step(10.0f);
    double first = (double)0.5f * 1e-3 * 10.0, second;
    if (c.F > 0) second = (double)0.2f * (1e-3 - (double)0.5f * 1e-3) * 10.0;
    else second = (double)0.2f * 1e-3 * 10.0, first = (double)0.5f * (1e-3 - (double)0.2f * 1e-3) * 10.0;
    EXPECT_NEAR(f1.loads[0], first, 1e-15) << c.F;
    EXPECT_NEAR(f2.loads[0], second, 1e-15) << c.F;
    EXPECT_NEAR(f1.loads[0], c.first, 1e-9);
    EXPECT_NEAR(f2.loads[0], c.second, 1e-9);
    EXPECT_NEAR(s.head.Min[0], 0.01, 1e-15);
    // single-precision penetrations: equal to about 1e-8 of the mass
    EXPECT_NEAR(s.head.Min[0] - s.head.Mout[0], f1.loads[0] + f2.loads[0], 1e-9);
    EXPECT_NEAR(f1.fd.relLoad, f1.loads[0] / 4.0, 1e-15);
    flt_free();   // the filtered link list is rebuilt for the next case
  }
}

/* Gaseous filter: efficiency 0.9 at relative loading 0.5 falling to 0.5 at 1 (straight),
 * continued beyond the data it would pass 1 and 0: it is held to 0..1. */
struct Gf0Curve {
  FltGf0 g = FltGf0();
  std::vector<CsfPoint> pts;
  std::vector<CsfPoint *> fit;
  std::vector<int16_t> fitN;
  std::vector<int32_t> fitSeg;
  std::vector<float> bthru;
  Gf0Curve(std::vector<double> x, std::vector<double> y, float breakthrough) {
    for (size_t j = 0; j < x.size(); j++) pts.push_back(CsfPoint{x[j], y[j], 0, 0, 0});
    EXPECT_EQ(CSFfit((int)pts.size(), pts.data()), 0);
    fit.assign((size_t)nctm, nullptr);
    fitN.assign((size_t)nctm, 0);
    fitSeg.assign((size_t)nctm, 0);
    bthru.assign((size_t)nctm, 0.0f);
    fit[1] = pts.data();
    fitN[1] = (int16_t)pts.size();
    bthru[1] = breakthrough;
    g.fit = fit.data();
    g.fitN = fitN.data();
    g.fitSeg = fitSeg.data();
    g.spcBthru = bthru.data();
  }
};

TEST_F(FilterNet, GaseousEfficiencyBeyondItsDataIsAFraction) {
  Gf0Curve c({0.5, 1.0}, {0.9, 0.5}, 0.0f);
  TestFilter f(2, {});
  f.elem.data = &c.g;
  f.attach(link);
  struct Case {
    double load, penetration;
  } cases[] = {{0.75, 1.0 - 0.7}, {0.0, 0.0}, {3.0, 1.0}};
  for (Case k : cases) {
    f.fd.relLoad = k.load;
    const float *P = flt_penetration(link);
    EXPECT_NEAR(P[1], k.penetration, 1e-6) << k.load;
    EXPECT_GE(P[1], 0.0f);
    EXPECT_LE(P[1], 1.0f);
    EXPECT_FLOAT_EQ(P[0], 1.0f);   // no curve for the first species
  }
}

/* The loading advances with every accounting step, and the next penetration follows it:
 * 1 kg/s at C = 0.02 for 25 s through efficiency 0.9 captures 0.45 kg, relative loading
 * 0.45 / 2 kg of media. Breakthrough (efficiency at or below 0.6) is logged once. */
TEST_F(FilterNet, GaseousLoadingAdvancesAndBreaksThrough) {
  Gf0Curve c({0.0, 1.0}, {0.9, 0.5}, 0.6f);
  TestFilter f(2, {}, 2.0f);
  f.elem.data = &c.g;
  f.elem.breakthrough = 1;
  f.attach(link);
  net.mf[0][1] = 0.02;
  setRunClock(40, 3600, 40, 0);
  LogCapture log;
  const float *P = flt_penetration(link);
  EXPECT_NEAR(P[1], 0.1, 1e-6);
  flt_summary_step(25.0f);
  double captured = (double)f.eff[1] * 0.02 * 25.0;
  EXPECT_NEAR(f.loads[1], captured, 1e-12);
  EXPECT_NEAR(f.fd.relLoad, captured / 2.0, 1e-9);
  P = flt_penetration(link);
  EXPECT_NEAR(P[1], 1.0 - (0.9 - 0.4 * captured / 2.0), 1e-6);
  for (int i = 0; i < 10; i++) {
    flt_summary_step(25.0f);
    flt_penetration(link);
  }
  EXPECT_EQ(f.bkday[1], 40);
  EXPECT_EQ(f.bktime[1], 3600);
  std::string text = log.text();
  size_t first = text.find(" Breakthrough in flt2 of so2 on ");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.find("Breakthrough", first + 2), std::string::npos);
}

/* Ultraviolet filter on a link without forward flow: dose 1, penetration exp(-Kuv). */
TEST_F(FilterNet, UltravioletWithoutForwardFlowUsesDoseOne) {
  net.species[0]->Kuv = 0.3f;
  net.species[1]->Kuv = 0.0f;
  FltUv1 uv = FltUv1();
  uv.faceArea = 0.5f;
  uv.massFlow = 1.0f;
  uv.designDose = 50.0f;
  TestFilter f(3, {});
  f.elem.data = &uv;
  f.attach(link);
  for (double F : {0.0, -0.4}) {
    link->F0 = F;
    const float *P = flt_penetration(link);
    EXPECT_NEAR(P[0], exp(-(double)0.3f), 1e-7);
    EXPECT_FLOAT_EQ(P[1], 1.0f);
  }
}

/* An age factor that computes negative is 0.1: K0 = -50 gives (K0 + 0) / 100 < 0 at one
 * hour; with TU = C0/100 = 1, dose = (m_d rho / (F 1.2041)) D 0.1. */
TEST_F(FilterNet, UltravioletNegativeAgeFactorIsATenth) {
  net.species[0]->Kuv = 0.01f;
  a->rho = 1.2041;
  a->T = 293.15;
  FltUv1 uv = FltUv1();
  uv.faceArea = 1.0f;
  uv.massFlow = 1.0f;
  uv.designDose = 20.0f;
  uv.C0 = 100.0f;
  uv.ageModel = 1;
  uv.K0 = -50.0f;
  TestFilter f(3, {});
  f.elem.data = &uv;
  f.attach(link);
  link->F0 = 1.0;
  setRunClock(2, 3600, 2, 0);
  const float *P = flt_penetration(link);
  double dose = 1.0 * 20.0 * 0.1;
  EXPECT_NEAR(P[0], exp(-(double)0.01f * dose), 1e-6);
}

TEST_F(FilterNet, FilterWithoutSimulationDataStopsTheRun) {
  Filter flt = Filter();
  link->filter = &flt;
  EXPECT_THROW(flt_penetration(link), NvFatalExit);
}

}  // namespace
