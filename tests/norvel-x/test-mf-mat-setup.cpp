// test-mf-mat-setup: the contaminant system set-up on small hand-built networks: the order of
// the species and sink-store equations with and without renumbering, the store-zone and
// reaction entries every assembly needs, the set-up listing, and a sorbing store that comes
// to equilibrium through the real structure with every linear solver.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>

#include "sparse-index.h"
#include "test-mf-net.h"
#include "test-linsys.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

/* Two trace species (a reaction 0 -> 1 in Room1), Room1 -> duct junction -> Room2 swept from
 * outdoors; a deposition store of species 0 in Room1, a boundary-layer store of species 1 in
 * Room2 and one of species 0 in the ambient (a store beside a known concentration). */
struct StoreNet {
  MfTestNet net;
  AfNode *room1, *room2, *jct, *ambt;
  float coef[1] = {0.2f};
  int32_t prod[1] = {1}, src[1] = {0};
  KineticReaction r = KineticReaction();
  CseParams kd = CseParams();
  SourceSinkElement el0 = SourceSinkElement(), el1 = SourceSinkElement();
  BlsNode blsRoom2 = BlsNode(), blsAmbt = BlsNode();
  DvrNode dvrRoom1 = DvrNode();

  StoreNet() {
    net.addSpecies("A", false);
    net.addSpecies("B", false);
    net.finishSpecies();
    room1 = net.addNode(true, 12.0, 10.0f, {0, 0});
    room2 = net.addNode(true, 12.0, 10.0f, {0, 0});
    jct = net.addNode(true, 0.0, 0.0f, {0, 0});
    jct->kind = 1;
    ambt = net.addNode(false, 0.0, 0.0f, {0, 0});
    net.addLink(ambt, room1, 0.1);
    net.addLink(room1, jct, 0.1);
    net.addLink(jct, room2, 0.1);
    net.addLink(room2, ambt, 0.1);
    r.nterms = 1;
    r.coef = coef;
    r.prod = prod;
    r.src = src;
    room1->reactions = &r;
    kd.f[2] = 1.0f;   // partition coefficient / deposition area
    el0.data = el1.data = &kd;
    el0.spcsIdx = 0;
    el1.spcsIdx = 1;
    blsRoom2.zone = room2;
    blsRoom2.elem = &el1;
    blsRoom2.next = &blsAmbt;
    blsAmbt.zone = ambt;
    blsAmbt.elem = &el0;
    dvrRoom1.zone = room1;
    dvrRoom1.elem = &el0;
    dvrRoom1.mult = 1.0f;
  }
  CssStore *b2() { return css_bls_store(&blsRoom2); }
  CssStore *ba() { return css_bls_store(&blsAmbt); }
  CssStore *d1() { return css_dvr_store(&dvrRoom1); }
};

struct NumberingCase {
  const char *name;
  int rs, slae, sim_mf;
  bool reaction;   // the one-way reaction entry makes the structure unsymmetric: no reordering
  bool reordered;  // the listing must show the renumbered profile
  // expected own equations of the stores (0: only the invariants are checked)
  int blsRoom2, blsAmbt, dvrRoom1, room1;
};

void PrintTo(const NumberingCase &c, std::ostream *os) { *os << c.name; }

class MfMatSetupNumbering : public ::testing::TestWithParam<NumberingCase> {};

/* Whatever the order: unknowns 1..m hold every variable node's species and every store, the
 * ambient comes last, every number is used once, each store knows its zone's equation, and
 * the store-zone pairs and the reaction entry have their places in the structure. */
TEST_P(MfMatSetupNumbering, StoresAreUnknownsWithTheirZonePairs) {
  const NumberingCase &c = GetParam();
  StoreNet s;
  if (!c.reaction) s.r.nterms = 0;
  MfMat mf = MfMat();
  FILE *log = test_log_file();
  mf_mat_setup(&mf, "MFt_mat", &s.blsRoom2, &s.dvrRoom1, 0, 2, c.rs, (MfMode)c.sim_mf, 1.0f, c.slae, 100, 1e-10f, 1e-20f,
               1.0f, log);
  std::string text = test_read_log(log);
  fclose(log);
  EXPECT_EQ(mf.m, 3 * 2 + 3) << "two rooms and the junction with two species, three stores";
  EXPECT_EQ(mf.N, mf.m + 2);
  EXPECT_NE(text.find("   2 boundary layer sink nodes\n   1 deposition/resuspension nodes\n"
                      "   2 variable Mf zone nodes\n   1 variable Mf jctn nodes\n"
                      "   1 constant Mf zone nodes\n   2 contaminants\n"),
            std::string::npos)
      << text;
  // diagonals 11, links 4 x 2 species x 2, stores 3 x 2, reaction 1 and its mirror (kept 0,
  // so that the structure the reorderer takes is symmetric)
  std::string entries = c.reaction ? "35" : "33";
  EXPECT_NE(text.find("    Non-zero elements: " + entries + "\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(" Optimized Matrix:\n") != std::string::npos, c.reordered) << text;

  std::set<int> used;
  for (AfNode *n : {s.room1, s.room2, s.jct, s.ambt})
    for (int k = 0; k < 2; k++) {
      int e = n->speciesEqn[k];
      EXPECT_TRUE(n == s.ambt ? e > mf.m && e <= mf.N : e >= 1 && e <= mf.m) << n->nr << " " << k;
      used.insert(e);
    }
  struct Pair {
    CssStore *st;
    AfNode *zone;
  } pairs[] = {{s.b2(), s.room2}, {s.ba(), s.ambt}, {s.d1(), s.room1}};
  for (const Pair &p : pairs) {
    EXPECT_GE(p.st->eqn, 1);
    EXPECT_LE(p.st->eqn, mf.m);
    used.insert(p.st->eqn);
    EXPECT_EQ(p.st->zoneEqn, p.zone->speciesEqn[p.st->species]);
    EXPECT_GT(sa_find(mf.ija, p.st->eqn, p.st->zoneEqn), 0);
    EXPECT_GT(sa_find(mf.ija, p.st->zoneEqn, p.st->eqn), 0);
  }
  EXPECT_EQ((int)used.size(), mf.N) << "every equation number once";
  if (c.reaction)
    EXPECT_GT(sa_find(mf.ija, s.room1->speciesEqn[1], s.room1->speciesEqn[0]), 0) << "reaction 0 -> 1";
  if (c.blsRoom2) {
    EXPECT_EQ(s.b2()->eqn, c.blsRoom2);
    EXPECT_EQ(s.ba()->eqn, c.blsAmbt);
    EXPECT_EQ(s.d1()->eqn, c.dvrRoom1);
    EXPECT_EQ(s.room1->speciesEqn[0], c.room1);
  }
  mf_mat_free(&mf);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, MfMatSetupNumbering,
    ::testing::Values(
        // each room followed by its own stores; the ambient's store after the rooms
        NumberingCase{"ZoneByZone", 0, 1, 1, true, false, 6, 7, 3, 1},
        // every store ahead of the zones, boundary layers first, in list order
        NumberingCase{"StoresFirst", 1, 1, 1, true, false, 1, 2, 3, 4},
        // skyline with renumbering (sim_mf 2): the invariants must survive it
        NumberingCase{"Renumbered", 1, 0, 2, false, true, 0, 0, 0, 0},
        NumberingCase{"SkylineZoneByZone", 0, 0, 2, true, false, 6, 7, 3, 1}),
    [](const ::testing::TestParamInfo<NumberingCase> &i) { return std::string(i.param.name); });

/* The sink tables of the equation listing and of the end of the run: one line per store with
 * its source/sink number, its equation (zone by zone order) or final value, its species. */
TEST(MfMatSetupListing, SinkTablesNameEachStore) {
  StoreNet s;
  s.blsRoom2.ssNr = 7;
  s.blsAmbt.ssNr = 8;
  s.dvrRoom1.ssNr = 9;
  s.blsRoom2.spcs = s.net.species[1].get();
  s.blsAmbt.spcs = s.dvrRoom1.spcs = s.net.species[0].get();
  s.blsRoom2.C = 2.5e-6;
  s.blsAmbt.C = 0.0;
  s.dvrRoom1.C = 1e-3;
  MfMat mf = MfMat();
  mf_mat_setup(&mf, "MFt_mat", &s.blsRoom2, &s.dvrRoom1, 0, 2, 0, MfMode::Steady, 1.0f, 1, 100, 1e-10f, 1e-20f, 1.0f, nullptr);
  FILE *log = test_log_file();
  mat_list_sink_eqns(&s.blsRoom2, &s.dvrRoom1, log);
  mat_list_sink_eqns(nullptr, nullptr, log);   // no stores: no tables
  cssLists.blsTrace = &s.blsRoom2;
  cssLists.dvrTrace = &s.dvrRoom1;
  mf_list_final_stores(log);
  cssLists = CssLists();
  mf_list_final_stores(log);
  EXPECT_EQ(test_read_log(log),
            "Boundary layer sink node numbers:\n"
            "  S/S |  eqn |  ctm\n"
            "    7 :    6 :  B\n"
            "    8 :    7 :  A\n"
            "Deposition/resuspension sink node numbers:\n"
            "  S/S |  eqn |  ctm\n"
            "    9 :    3 :  A\n"
            "Final boundary layer concentrations:\n"
            "Sink #  Mass Fraction  Contaminant\n"
            "     7    2.50000e-06  B\n"
            "     8    0.00000e+00  A\n"
            "Final deposition/resuspension surface concentrations:\n"
            "Sink #  Mass/Area  Contaminant\n"
            "     9    1.00000e-03  A\n");
  fclose(log);
  mf_mat_free(&mf);
}

struct SolverCase {
  int rs, slae;
};
class MfMatSetupSolvers : public ::testing::TestWithParam<SolverCase> {};

/* A closed room of air mass M = 10 kg at Cz0 and a boundary-layer store of ms = 10 kg,
 * kp = 2: mass is kept every step and the end state is Cs = kp Cz with
 * M Cz + ms kp Cz = M Cz0, i.e. Cz = Cz0 / 3; the store's terms can only act through the
 * entries the set-up made. */
TEST_P(MfMatSetupSolvers, SorbingStoreComesToEquilibrium) {
  const SolverCase &c = GetParam();
  MfTestNet net;
  net.addSpecies("voc", false);
  net.finishSpecies();
  const double M = 10.0, Cz0 = 9e-6;
  AfNode *zone = net.addNode(true, M, 8.3f, {Cz0});
  net.addNode(false, 0.0, 0.0f, {0});
  TestBlsSink sink(zone);
  BlsNode &b = sink.b;
  MfMat mf = MfMat();
  mf_mat_setup(&mf, "MFt_mat", &b, nullptr, 0, 1, c.rs, MfMode::Transient, 1.0f, c.slae, 1000, 1e-13f, 1e-30f, 1.0f, nullptr);
  ASSERT_EQ(mf.m, 2);
  setRunClock(1, 0, 1, 0);
  mf_steady_fill_t(&mf, 0.0f);
  setRunClock(1, 10, 1, 0);
  for (int step = 0; step < 300; step++) {
    solve_Mft(&mf, 1, 10.0f);
    ASSERT_NEAR(M * zone->Mf[0] + b.mass * b.C, M * Cz0, 1e-12 * M * Cz0) << "step " << step;
  }
  EXPECT_NEAR(b.C, 2.0 * zone->Mf[0], 1e-9 * Cz0);
  EXPECT_NEAR(zone->Mf[0], Cz0 / 3.0, 1e-9 * Cz0);
  mf_mat_free(&mf);
}

INSTANTIATE_TEST_SUITE_P(EverySolver, MfMatSetupSolvers,
                         ::testing::Values(SolverCase{0, 0}, SolverCase{1, 0}, SolverCase{0, 1}, SolverCase{1, 1},
                                           SolverCase{0, 2}, SolverCase{1, 2}, SolverCase{0, 3},
                                           SolverCase{1, 3}), ParamName());

}  // namespace
