// test-mf-system: the contaminant balances on small hand-built networks: the theta-method
// step factor, reactions that keep mass, steady zones behind filters and in series with
// sources, sink stores that equilibrate without losing mass, deposition, junctions without
// air mass, and the non-trace remainder with the node gas constant and air mass.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "node-help.h"
#include "test-support.h"
#include "test-mf-net.h"

namespace {

/* Zone of air mass M with clean supply air F in and F out: C_n+1 / C_n =
 * (1 - (1 - theta) a) / (1 + theta a), a = F dt / M, whatever the step. */
TEST(MfSystem, DecayWithCleanSupplyAirFollowsTheThetaFactor) {
  for (float theta : {1.0f, 0.5f}) {
    MfTestNet net;
    net.addSpecies("tracer", false);
    net.finishSpecies();
    const double M = 60.0, F = 0.5, C0 = 1e-3;
    const float dt = 30.0f;
    AfNode *zone = net.addNode(true, M, 50.0f, {C0});
    AfNode *ambt = net.addNode(false, 0.0, 0.0f, {0.0});
    net.addLink(ambt, zone, F);
    net.addLink(zone, ambt, F);
    net.build(0, 1, theta);
    setRunClock(1, 0, 1, 0);
    mf_steady_fill_t(&net.mat, 0.0f);   // the initial K, e, M and x
    setRunClock(1, 30, 1, 0);
    double a = F * dt / M;
    double factor = (1.0 - (1.0 - theta) * a) / (1.0 + theta * a);
    double expected = C0;
    for (int step = 1; step <= 5; step++) {
      solve_Mft(&net.mat, 1, dt);
      expected *= factor;
      EXPECT_NEAR(zone->Mf[0], expected, 1e-15) << "theta " << theta << " step " << step;
    }
    EXPECT_DOUBLE_EQ(ambt->Mf[0], 0.0);
  }
}

/* Closed zone with a source whose multiplier goes from 1 to 3 at the step: the trapezoidal
 * step averages the old and new generation, M (C1 - C0) = dt (G + 3 G) / 2. A repeated pass
 * of the same step (density iteration) gives the same result, not a second step; a reload
 * takes the start-of-step values from the nodes. */
TEST(MfSystem, TrapezoidalSourcesRepeatsAndReload) {
  MfTestNet net;
  net.addSpecies("tracer", false);
  net.finishSpecies();
  const double M = 12.0, C0 = 2e-6, G = 4e-7f;
  const float dt = 60.0f;
  AfNode *zone = net.addNode(true, M, 10.0f, {C0});
  CssTestSource src(0, {(float)G, 0.0f}, 0, 1.0f, zone);
  cssLists.trace = &src.sim;
  net.build(0, 1, 0.5f);
  setRunClock(1, 0, 1, 0);
  mf_steady_fill_t(&net.mat, 0.0f);
  setRunClock(1, 60, 1, 0);
  src.s = 3.0f;
  double C1 = C0 + dt * (G + 3.0 * G) / 2.0 / M;
  solve_Mft(&net.mat, 1, dt);
  EXPECT_NEAR(zone->Mf[0], C1, 1e-12 * C1);
  solve_Mft(&net.mat, 0, dt);
  EXPECT_NEAR(zone->Mf[0], C1, 1e-12 * C1);
  // Next step from a start value set outside the solver: 1e-6 instead of C1 (and the air
  // mass the step starts from, as the step's start takes it). The reload of both systems
  // is used up by this one, the trace system, for itself only: the non-trace system's
  // reload still stands.
  mf_attach(nullptr, &net.mat);
  zone->Mf0[0] = 1e-6;
  zone->mass0 = M;
  mf_reload = MF_RELOAD_ALL;
  setRunClock(1, 120, 1, 0);
  solve_Mft(&net.mat, 1, dt);
  double C2 = 1e-6 + dt * 3.0 * G / M;
  EXPECT_NEAR(zone->Mf[0], C2, 1e-12 * C2);
  EXPECT_EQ(mf_reload, MF_RELOAD_NONTRACE);
  mf_reload = 0;
  mf_attach(nullptr, nullptr);
}

/* A -> B at k = 0.01 1/s in a closed zone: C_A follows the theta factor of -k and
 * C_A + C_B stays as it was. */
TEST(MfSystem, FirstOrderReactionKeepsTheSumOfProductAndSource) {
  MfTestNet net;
  net.addSpecies("A", false);
  net.addSpecies("B", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 12.0, 10.0f, {2e-3, 5e-4});
  float coef[2] = {-0.01f, 0.01f};
  int32_t prod[2] = {0, 1}, src[2] = {0, 0};
  KineticReaction r = KineticReaction();
  r.nterms = 2;
  r.coef = coef;
  r.prod = prod;
  r.src = src;
  zone->reactions = &r;
  net.build(0, 2, 0.5f);
  setRunClock(1, 0, 1, 0);
  mf_steady_fill_t(&net.mat, 0.0f);
  const float dt = 20.0f;
  setRunClock(1, 20, 1, 0);
  const double k = 0.01f;   // as stored
  double factor = (1.0 - 0.5 * k * dt) / (1.0 + 0.5 * k * dt);
  double A = 2e-3;
  for (int step = 0; step < 50; step++) {
    solve_Mft(&net.mat, 1, dt);
    A *= factor;
    EXPECT_NEAR(zone->Mf[0] + zone->Mf[1], 2.5e-3, 1e-17);
  }
  EXPECT_NEAR(zone->Mf[0], A, 1e-12 * A);
}

struct FilteredCase {
  const char *name;
  std::vector<float> eff;   // one: a constant filter; two: a super filter of both; none: no filter
  double penetration;
};

/* Outdoor air at C_out through a filter into a zone that exhausts it: steady C = P C_out. */
TEST(MfSystem, SteadyZoneBehindAFilter) {
  // Penetrations are single precision: 1 - 0.3f and 0.5f x (1 - 0.2f).
  const FilteredCase cases[] = {
      {"none", {}, 1.0}, {"cef", {0.3f}, 1.0f - 0.3f}, {"spf", {0.5f, 0.2f}, 0.5f * (1.0f - 0.2f)}};
  for (const FilteredCase &c : cases) {
    MfTestNet net;
    net.addSpecies("pm", false);
    net.finishSpecies();
    const double Cout = 4e-6;
    AfNode *zone = net.addNode(true, 30.0, 25.0f, {0.0});
    AfNode *ambt = net.addNode(false, 0.0, 0.0f, {Cout});
    AfLink *in = net.addLink(ambt, zone, 0.2);
    net.addLink(zone, ambt, 0.2);
    // Element records and their filter data, chained as the reader chains them.
    FilterElement el[3] = {};
    float effs[3][1] = {};
    float penf[3][1], eff[3][1];
    double loads[3][1] = {}, Min[3][1] = {}, Mout[3][1] = {};
    int32_t bk[3][1] = {}, bt[3][1] = {};
    FilterData fd[3] = {};
    Filter flt = Filter();
    for (int i = 0; i < 3; i++) {
      fd[i].penf = penf[i];
      fd[i].eff = eff[i];
      fd[i].loads = loads[i];
      fd[i].Min = Min[i];
      fd[i].Mout = Mout[i];
      fd[i].bkday = bk[i];
      fd[i].bktime = bt[i];
      fd[i].recompute = 1;
      fd[i].elem = &el[i];
      penf[i][0] = 1.0f;
      el[i].mass = 1.0f;
      el[i].massInv = 1.0f;
      el[i].ctmEff = effs[i];
    }
    if (c.eff.size() == 1) {
      el[0].kind = 0;
      effs[0][0] = c.eff[0];
    } else if (c.eff.size() == 2) {
      el[0].kind = FLT_SPF;
      for (int i = 1; i <= 2; i++) {
        el[i].kind = 0;
        effs[i][0] = c.eff[(size_t)i - 1];
      }
      fd[0].next = &fd[1];
      fd[1].next = &fd[2];
      fd[1].prev = &fd[0];
      fd[2].prev = &fd[1];
    }
    flt.sim = &fd[0];
    if (!c.eff.empty()) in->filter = &flt;
    net.build(0, 1, 1.0f);
    setRunClock(1, 0, 1, 0);
    mf_steady_solve_t(&net.mat);
    EXPECT_NEAR(zone->Mf[0], c.penetration * Cout, 1e-12 * Cout) << c.name;
    EXPECT_DOUBLE_EQ(ambt->Mf[0], Cout) << c.name;
  }
}

/* Ambient -> zone 1 -> zone 2 -> ambient at F, constant sources G1, G2: C1 = G1/F and
 * C2 = (G1 + G2)/F. */
TEST(MfSystem, SteadyZonesInSeriesWithConstantSources) {
  MfTestNet net;
  net.addSpecies("co2", false);
  net.finishSpecies();
  const double F = 0.25, G1 = 2e-6f, G2 = 3e-6f;   // generation rates are stored as floats
  AfNode *z1 = net.addNode(true, 20.0, 16.0f, {0.0});
  AfNode *z2 = net.addNode(true, 40.0, 33.0f, {0.0});
  AfNode *ambt = net.addNode(false, 0.0, 0.0f, {0.0});
  net.addLink(ambt, z1, F);
  net.addLink(z1, z2, F);
  net.addLink(ambt, z2, -F);   // a flow against the link's direction counts the same
  CssTestSource s1(0, {(float)G1, 0.0f}, 0, 1.0f, z1), s2(0, {(float)G2, 0.0f}, 0, 1.0f, z2);
  s1.sim.next = &s2.sim;
  cssLists.trace = &s1.sim;
  net.build(0, 1, 1.0f);
  setRunClock(1, 0, 1, 0);
  mf_steady_solve_t(&net.mat);
  EXPECT_NEAR(z1->Mf[0], G1 / F, 1e-12 * G1 / F);
  EXPECT_NEAR(z2->Mf[0], (G1 + G2) / F, 1e-12 * (G1 + G2) / F);
}

/* A zone of fixed concentration (1e-3) holding a sink of R = 0.01 kg/s and a decay of
 * 0.01 1/s supplies a zone at F = 0.2 kg/s: the steady solve must keep the fixed value, and
 * the zone downstream takes it, C = 1e-3 (the sink and reaction only place terms in the
 * fixed zone's own row; solving that row would give it G/R = 0). */
TEST(MfSystem, SteadyFixedZoneKeepsItsValueWithSinksAndReactions) {
  MfTestNet net;
  net.addSpecies("co2", false);
  net.finishSpecies();
  const double F = 0.2, Cfix = 1e-3;
  AfNode *fixedZone = net.addNode(false, 30.0, 25.0f, {Cfix});
  AfNode *zone = net.addNode(true, 30.0, 25.0f, {0.0});
  AfNode *ambt = net.addNode(false, 0.0, 0.0f, {0.0});
  net.addLink(fixedZone, zone, F);
  net.addLink(zone, ambt, F);
  CssTestSource sink(0, {0.0f, 0.01f}, 0, 1.0f, fixedZone);
  cssLists.trace = &sink.sim;
  KineticReaction decay = KineticReaction();
  int32_t prod[1] = {0}, src[1] = {0};
  float coef[1] = {-0.01f};
  decay.nterms = 1;
  decay.prod = prod;
  decay.src = src;
  decay.coef = coef;
  fixedZone->reactions = &decay;
  net.build(0, 1, 1.0f);
  setRunClock(1, 0, 1, 0);
  mf_steady_solve_t(&net.mat);
  EXPECT_DOUBLE_EQ(fixedZone->Mf[0], Cfix);
  EXPECT_NEAR(zone->Mf[0], Cfix, 1e-12 * Cfix);
  EXPECT_DOUBLE_EQ(ambt->Mf[0], 0.0);
}

/* A two-way link carries 0.1 kg/s each way between zone 1 (supplied and exhausted at F,
 * source G) and zone 2 (no other link): steady C1 = G/F and zone 2 takes the same value. */
TEST(MfSystem, TwoWayLinkAddsBothFlows) {
  size_t heldBefore = (size_t)(heapBytesAllocated - heapBytesFreed);
  {
    MfTestNet net;
    net.addSpecies("sf6", false);
    net.finishSpecies();
    const double F = 0.05, G = 1e-7f;
    AfNode *z1 = net.addNode(true, 20.0, 16.0f, {0.0});
    AfNode *z2 = net.addNode(true, 20.0, 16.0f, {0.0});
    AfNode *ambt = net.addNode(false, 0.0, 0.0f, {0.0});
    net.addLink(ambt, z1, F);
    net.addLink(z1, ambt, F);
    net.addLink(z1, z2, 0.1, -0.1);
    CssTestSource src(0, {(float)G, 0.0f}, 0, 1.0f, z1);
    cssLists.trace = &src.sim;
    net.build(0, 1, 1.0f);
    setRunClock(1, 0, 1, 0);
    mf_steady_solve_t(&net.mat);
    EXPECT_NEAR(z1->Mf[0], G / F, 1e-12 * G / F);
    EXPECT_NEAR(z2->Mf[0], G / F, 1e-12 * G / F);
  }
  // The systems, the model state and the shared vectors are all given back.
  EXPECT_EQ((size_t)(heapBytesAllocated - heapBytesFreed), heldBefore);
}

/* Closed zone of air mass 10 kg with a boundary-layer sink: film transfer d = h rho_f A =
 * 0.01 x 1.2 x 10 = 0.12 kg/s, kp = 2, sorbent 1 kg/m2 x 10 m2. At equilibrium C_b = kp C_z
 * and M C_z + M_b C_b = M C_z0, so C_z = C_z0 M / (M + kp M_b) = C_z0 / 3. */
TEST(MfSystem, BoundaryLayerSinkEquilibratesAndKeepsMass) {
  MfTestNet net;
  net.addSpecies("voc", false);
  net.finishSpecies();
  const double M = 10.0, Cz0 = 9e-6;
  AfNode *zone = net.addNode(true, M, 8.3f, {Cz0});
  TestBlsSink sink(zone);
  BlsNode &b = sink.b;
  net.addStore(css_bls_store(&b), zone, 0);
  net.build(0, 1, 1.0f);
  setRunClock(1, 0, 1, 0);
  mf_steady_fill_t(&net.mat, 0.0f);
  setRunClock(1, 10, 1, 0);
  for (int step = 0; step < 300; step++) {
    solve_Mft(&net.mat, 1, 10.0f);
    EXPECT_NEAR(M * zone->Mf[0] + b.mass * b.C, M * Cz0, 1e-17);
  }
  EXPECT_NEAR(b.C, 2.0 * zone->Mf[0], 1e-15);
  EXPECT_NEAR(zone->Mf[0], Cz0 / 3.0, 1e-15);
}

/* Deposition: dvs removes at vd rho Ad, i.e. the zone decays at vd Ad / V; a dvr store
 * without resuspension gains what the zone loses, as a loading over Ad m. */
TEST(MfSystem, DepositionAtVdAOverV) {
  const double V = 50.0, rho = 1.2, M = V * rho, C0 = 1e-6;
  const float vd = 0.001f, Ad = 30.0f, dt = 60.0f;
  double a = (double)vd * Ad / V * dt;   // per step, backward Euler
  {
    MfTestNet net;
    net.addSpecies("pm", false);
    net.finishSpecies();
    AfNode *zone = net.addNode(true, M, (float)V, {C0});
    CssTestSource dvs(6, {vd, Ad}, 0, 1.0f, zone);
    cssLists.trace = &dvs.sim;
    net.build(0, 1, 1.0f);
    setRunClock(1, 0, 1, 0);
    mf_steady_fill_t(&net.mat, 0.0f);
    setRunClock(1, 60, 1, 0);
    solve_Mft(&net.mat, 1, dt);
    EXPECT_NEAR(zone->Mf[0], C0 / (1.0 + a), 1e-12 * C0);
  }
  {
    MfTestNet net;
    net.addSpecies("pm", false);
    net.finishSpecies();
    AfNode *zone = net.addNode(true, M, (float)V, {C0});
    SourceSinkElement el = SourceSinkElement();
    CseParams kd = CseParams();
    kd.f[0] = vd;    // deposition velocity
    kd.f[1] = 0.5f;  // resuspension rate, but no resuspension area
    kd.f[2] = Ad;
    kd.f[3] = 0.0f;
    el.kind = 8;
    el.data = &kd;
    el.spcsIdx = 0;
    float one = 1.0f;
    DvrNode d = DvrNode();
    d.zone = zone;
    d.elem = &el;
    d.multValue = &one;
    d.mult = 1.0f;
    cssLists.dvrTrace = &d;
    net.addStore(css_dvr_store(&d), zone, 0);
    net.build(0, 1, 1.0f);
    setRunClock(1, 0, 1, 0);
    mf_steady_fill_t(&net.mat, 0.0f);
    setRunClock(1, 60, 1, 0);
    solve_Mft(&net.mat, 1, dt);
    double C1 = C0 / (1.0 + a);
    EXPECT_NEAR(zone->Mf[0], C1, 1e-12 * C0);
    double L1 = (double)vd * rho * C1 * dt;   // kg/m2: R_dep C_z dt / Ad
    EXPECT_NEAR(d.C, L1, 1e-12 * L1);
    EXPECT_NEAR(M * zone->Mf[0] + Ad * d.C, M * C0, 1e-14 * M * C0);
  }
}

/* A junction without volume: with flow it takes its steady inflow value, without flow it
 * keeps its previous value. */
TEST(MfSystem, JunctionsWithoutAirMass) {
  MfTestNet net;
  net.addSpecies("tracer", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 10.0, 8.0f, {1e-4});
  AfNode *still = net.addNode(true, 0.0, 0.0f, {3e-5});
  AfNode *duct = net.addNode(true, 0.0, 0.0f, {0.0});
  AfNode *ambt = net.addNode(false, 0.0, 0.0f, {2e-5});
  still->kind = duct->kind = 1;
  net.addLink(ambt, duct, 0.1);
  net.addLink(duct, zone, 0.1);
  net.addLink(zone, ambt, 0.1);
  net.build(0, 1, 0.5f);
  setRunClock(1, 0, 1, 0);
  mf_steady_fill_t(&net.mat, 0.0f);
  setRunClock(1, 60, 1, 0);
  solve_Mft(&net.mat, 1, 60.0f);
  EXPECT_DOUBLE_EQ(still->Mf[0], 3e-5);
  EXPECT_NEAR(duct->Mf[0], 2e-5, 1e-20);
}

/* Two non-trace species: after a step species 0 is exactly 1 minus the other, the gas
 * constant follows the fractions and the air mass the gas law. */
TEST(MfSystem, NonTraceStepKeepsTheAirWhole) {
  MfTestNet net;
  AfNode *zone = net.addNonTraceAirZone();
  afSim.Pb = 101325.0;
  net.build(0, 2, 1.0f);
  setRunClock(1, 0, 1, 0);
  mf_steady_fill_n(&net.mat, 0.0f);
  setRunClock(1, 60, 1, 0);
  solve_Mfn(&net.mat, 1, 60.0f);
  double a = 0.3 * 60.0 / 30.0;
  double c1 = (0.01 + a * 0.001) / (1.0 + a);
  EXPECT_NEAR(zone->Mf[1], c1, 1e-15);
  EXPECT_EQ(zone->Mf[0], 1.0 - zone->Mf[1]);
  double R = zone->Mf[0] * 8314.41 / 28.0 + zone->Mf[1] * 8314.41 / 44.0;
  EXPECT_NEAR(zone->R, R, 1e-9);
  EXPECT_NEAR(zone->mass, 101325.0 * 25.0 / (R * 293.15), 1e-9);
}

/* Initial non-trace fractions: 0.95 is rescaled and logged, 1.0000005 left alone, 0.85
 * refused. */
TEST(MfSystem, InitialMassFractionCheck) {
  MfTestNet net;
  net.addSpecies("N2", true, 28.0f);
  net.addSpecies("O2", true, 32.0f);
  net.finishSpecies();
  AfNode *a = net.addNode(true, 1.0, 1.0f, {0.75, 0.2});
  AfNode *b = net.addNode(true, 1.0, 1.0f, {0.8000005, 0.2});
  node_init_mf();
  EXPECT_NEAR(a->Mf[0] + a->Mf[1], 1.0, 1e-15);
  EXPECT_EQ(b->Mf[0], 0.8000005);
  net.addNode(true, 1.0, 1.0f, {0.65, 0.2});
  EXPECT_THROW(node_init_mf(), NvFatalExit);
}

/* The log names a node by its node number and kind letter: a junction after a zone is node 2
 * although it is junction 1. */
TEST(MfSystem, InitialMassFractionLogNamesTheNodeNumber) {
  MfTestNet net;
  net.addSpecies("N2", true, 28.0f);
  net.addSpecies("O2", true, 32.0f);
  net.finishSpecies();
  net.addNode(true, 1.0, 1.0f, {0.77, 0.23});
  AfNode *j = net.addNode(true, 1.0, 1.0f, {0.72, 0.23});
  j->kind = 1;
  j->itemNr = 1;
  LogCapture log;
  node_init_mf();
  EXPECT_NE(log.text().find("Adjusting node 2j mass fractions because sum(Mf) = 0.950000"), std::string::npos)
      << log.text();
  EXPECT_EQ(log.text().find("Adjusting node 1j"), std::string::npos) << log.text();
}

}  // namespace

namespace {

bool hasEntry(const IdxVec<SpCol *> &heads, int row, int col) {
  for (const SpCol *c = heads[row]; c; c = c->next)
    if (c->column == col) return true;
  return false;
}

/* A zone with two species, a boundary-layer and a deposition store of species 1 and the
 * reaction 0 -> 1: the zone's species take 1 and 2, its stores 3 and 4 (boundary layer
 * first), the ambient 5 and 6; the structure pairs each store with the zone's species-1
 * equation and holds the reaction's (product, source) entry. */
TEST(MfSystem, StoreNumberingAndStructure) {
  MfTestNet net;
  net.addSpecies("A", false);
  net.addSpecies("B", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 12.0, 10.0f, {0, 0});
  AfNode *ambt = net.addNode(false, 0.0, 0.0f, {0, 0});
  float coef[1] = {0.1f};
  int32_t prod[1] = {1}, src[1] = {0};
  KineticReaction r = KineticReaction();
  r.nterms = 1;
  r.coef = coef;
  r.prod = prod;
  r.src = src;
  zone->reactions = &r;
  CseParams kd = CseParams();
  kd.f[2] = 1.0f;
  SourceSinkElement el = SourceSinkElement();
  el.data = &kd;
  el.spcsIdx = 1;
  BlsNode b = BlsNode();
  b.zone = zone;
  b.elem = &el;
  DvrNode d = DvrNode();
  d.zone = zone;
  d.elem = &el;
  d.mult = 1.0f;
  zone->speciesEqn[0] = 1;
  zone->speciesEqn[1] = 2;
  mf_store_reset(&b, &d);
  int next = mf_number_zone_stores(zone, &b, &d, 2);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(mf_number_zone_stores(nullptr, &b, &d, next), 4);   // nothing left to number
  ambt->speciesEqn[0] = 5;
  ambt->speciesEqn[1] = 6;
  EXPECT_EQ(css_bls_store(&b)->eqn, 3);
  EXPECT_EQ(css_dvr_store(&d)->eqn, 4);
  EXPECT_EQ(css_dvr_store(&d)->zoneEqn, 2);
  IdxVec<SpCol *> heads = alc_v<SpCol *>(1, 6, "spc");
  BlockPool *pool = blk_new(2000, "spcol");
  mf_extra_structure(heads, &pool, &b, &d, 0, 2);
  EXPECT_TRUE(hasEntry(heads, 2, 3) && hasEntry(heads, 3, 2));
  EXPECT_TRUE(hasEntry(heads, 2, 4) && hasEntry(heads, 4, 2));
  EXPECT_TRUE(hasEntry(heads, 2, 1));
  // and its mirror, which no term fills: the reorderer takes a symmetric structure only
  EXPECT_TRUE(hasEntry(heads, 1, 2));
  blk_free(pool, "spcol");
  free_v(heads, "spc");
}

/* The link terms kept between the steps of the time loop stand on the structure's version,
 * not on where its index lies: renumbered and rebuilt where the last index lay, the next
 * assembly in the loop (nothing else said to have moved) puts every term where a whole
 * assembly puts it. */
TEST(MfSystem, StructureRebuiltWhereTheLastOneLayIsSeenAsNew) {
  MfTestNet net;
  net.addSpecies("tracer", false);
  net.finishSpecies();
  AfNode *z1 = net.addNode(true, 20.0, 16.0f, {1e-3});
  AfNode *z2 = net.addNode(true, 30.0, 25.0f, {2e-3});
  AfNode *ambt = net.addNode(false, 0.0, 0.0f, {5e-4});
  net.addLink(ambt, z1, 0.1);
  net.addLink(z1, z2, 0.1);
  net.addLink(z2, ambt, 0.1);
  net.build(0, 1, 1.0f);
  setRunClock(1, 300, 1, 0);
  const CssSet none{};
  StepChanges quiet;
  quiet.bits = 0;
  for (long step = 1; step <= 3; step++) {   // the terms found, then kept
    quiet.step = step;
    mf_assemble(&net.mat, none, 0, 1, 300.0f, quiet);
  }
  // z1 and z2 swap their equations; the (full) index is made again in the same storage.
  const int *index = net.mat.ija.data;
  std::swap(z1->speciesEqn[0], z2->speciesEqn[0]);
  net.mat.structure = mat_new_structure();
  quiet.step = 4;
  mf_assemble(&net.mat, none, 0, 1, 300.0f, quiet);
  ASSERT_EQ(net.mat.ija.data, index);
  std::vector<double> K(net.mat.K.at(1), net.mat.K.at(1) + net.mat.length), e(net.mat.e.at(1), net.mat.e.at(1) + net.mat.N);
  mf_assemble(&net.mat, none, 0, 1, 300.0f);   // outside the loop: every term found anew
  for (int p = 1; p <= net.mat.length; p++) EXPECT_EQ(K[(size_t)p - 1], net.mat.K[p]) << "K entry " << p;
  for (int i = 1; i <= net.mat.N; i++) EXPECT_EQ(e[(size_t)i - 1], net.mat.e[i]) << "e row " << i;
  EXPECT_EQ(net.mat.K[z1->speciesEqn[0]], -0.1);   // z1's outflow on its new diagonal
  EXPECT_EQ(net.mat.K[z2->speciesEqn[0]], -0.1);
}

}  // namespace
