// test-css: the source/sink models driven step by step by sequences of multiplier values
// (one table), the pressure-driven source (also before the gage pressures are derived), an
// occupant moving between zones within a step, and the released and removed totals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "af-prep.h"
#include "ctrl-bind.h"
#include "prj-read.h"
#include "run-lists.h"
#include "test-mf-net.h"
#include "test-support.h"

namespace {

struct ModelCase {
  const char *name;
  int kind;
  std::vector<float> kd;
  float mult;
  std::vector<float> s;        // multiplier value of each step
  std::vector<double> G;       // expected generation (kg/s)
  std::vector<double> R;       // expected removal (kg/s of air); empty: all 0
};

const double dt = 60.0;

std::vector<ModelCase> modelCases() {
  return {
      {"ccf", 0, {2e-6f, 1e-3f}, 2.0f, {1, 0.5f, 0}, {4e-6, 2e-6, 0}, {2e-3, 1e-3, 0}},
      // burst once per rise, spread over the step it rises in
      {"brs", 5, {0.006f}, 1.0f, {0, 1, 1, 0, 1}, {0, 0.006 / dt, 0, 0, 0.006 / dt}, {}},
      // decays from its start while s is 0, restarts at the new s
      {"eds",
       3,
       {1e-5f, 1e-3f},
       1.0f,
       {1, 1, 0, 0, 2},
       {1e-5, 1e-5 * std::exp(-0.06), 1e-5 * std::exp(-0.12), 1e-5 * std::exp(-0.18), 2e-5},
       {}},
      // peak at tp = 120 s, log-normal width 0.5; nothing in the start step
      {"pkm",
       11,
       {3e-6f, 1.0f / 0.5f, 1.0f / 120.0f},
       1.0f,
       {1, 1, 1, 1},
       {0, 3e-6 * std::exp(-0.5 * std::pow(std::log(0.5) / 0.5, 2)), 3e-6,
        3e-6 * std::exp(-0.5 * std::pow(std::log(1.5) / 0.5, 2))},
       {}},
      // a peak without width or time (reciprocals 0) emits nothing rather than NaN
      {"pkm no peak", 11, {3e-6f, 0.0f, 0.0f}, 1.0f, {1, 1}, {0, 0}, {}},
      // constant at the emission of tm = 120 s until tm, then a (t/3600)^-b
      {"plm",
       10,
       {1e-6f, 0.5f, 120.0f},
       1.0f,
       {1, 1, 1, 1, 1},
       {1e-6 * std::sqrt(30.0), 1e-6 * std::sqrt(30.0), 1e-6 * std::sqrt(30.0), 1e-6 * std::sqrt(20.0),
        1e-6 * std::sqrt(15.0)},
       {}},
      // tm = 0: the power law's value at 1 s holds at the start
      {"plm tm 0", 10, {1e-6f, 0.5f, 0.0f}, 1.0f, {1, 1}, {1e-6 * 60.0, 1e-6 * std::sqrt(60.0)}, {}},
      {"cut", 2, {1e-6f, 1e-3f}, 1.0f, {1, 2}, {1e-6, 2e-6}, {1e-3, 2e-3}},
      {"cut Cc 0", 2, {1e-6f, 0.0f}, 1.0f, {1, 1}, {0, 0}, {0, 0}},
      // mg/h over 3.6e9 is kg/s; k per hour
      {"sxd", 12, {3600.0f, 0.5f}, 1.0f, {0, 1, 1}, {0, 1e-6, 1e-6 * std::exp(-0.5 / 60.0)}, {}},
      {"dxd",
       13,
       {3600.0f, 1.0f, 7200.0f, 0.0f},
       2.0f,
       {1, 1},
       {2 * 3e-6, 2 * (3600.0 * std::exp(-1.0 / 60.0) + 7200.0) / 3.6e9},
       {}},
      // removal by deposition: vd rho Ad m s and kd V rho m s (rho 1.2, V 50)
      {"dvs", 6, {0.001f, 20.0f}, 1.0f, {1, 0.5f}, {0, 0}, {0.024, 0.012}},
      {"drs", 7, {1e-4f}, 2.0f, {1}, {0}, {1e-4 * 50 * 1.2 * 2}},
  };
}

TEST(CssModels, SequencesOfMultiplierValues) {
  for (const ModelCase &c : modelCases()) {
    MfTestNet net;
    net.addSpecies("voc", false);
    net.finishSpecies();
    AfNode *zone = net.addNode(true, 60.0, 50.0f, {0.0});
    CssTestSource src(c.kind, c.kd, 0, c.mult, zone);
    for (size_t i = 0; i < c.s.size(); i++) {
      setRunClock(100, 36000 + (int)(i * dt), 100, 36000);
      src.s = c.s[i];
      css_model(&src.sim, (float)dt);
      const CssState *st = css_state(&src.sim);
      double G = c.G[i], R = c.R.empty() ? 0.0 : c.R[i];
      EXPECT_NEAR(st->G, G, 1e-6 * std::fabs(G) + 1e-30) << c.name << " step " << i + 1;
      EXPECT_NEAR(st->R, R, 1e-6 * std::fabs(R) + 1e-30) << c.name << " step " << i + 1;
      EXPECT_TRUE(std::isfinite(st->G) && std::isfinite(st->R)) << c.name;
    }
  }
}

/* A burst whose multiplier is already 1 at the steady start (step 0, no time to spread the
 * mass over) is released in the first step: Mb / dt = 0.006 / 60 kg/s there, nothing after.
 * Starting it in the steady solve would leave its release step behind and lose Mb. */
TEST(CssModels, BurstOnAtTheSteadyStartIsReleasedInTheFirstStep) {
  MfTestNet net;
  net.addSpecies("voc", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 60.0, 50.0f, {0.0});
  CssTestSource brs(5, {0.006f}, 0, 1.0f, zone);
  setRunClock(100, 36000, 100, 36000);   // the steady initialisation
  css_model(&brs.sim, 0.0f);
  EXPECT_EQ(css_state(&brs.sim)->G, 0.0);
  const double expected[] = {(double)0.006f / dt, 0.0, 0.0};
  for (int i = 0; i < 3; i++) {
    setRunClock(100, 36000 + (int)((i + 1) * dt), 100, 36000);
    css_model(&brs.sim, (float)dt);
    EXPECT_NEAR(css_state(&brs.sim)->G, expected[i], 1e-6 * expected[0]) << "step " << i + 1;
  }
}

/* G0 (-dp)^n while the zone is below the ambient at its height, nothing otherwise. */
TEST(CssModels, PressureDrivenSource) {
  MfTestNet net;
  net.addSpecies("rn", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 60.0, 50.0f, {0.0});
  CssTestSource src(1, {1e-6f, 0.5f}, 0, 1.0f, zone);
  struct {
    float dp;
    double G;
  } cases[] = {{-4.0f, 2e-6}, {0.0f, 0.0}, {3.0f, 0.0}};
  for (auto c : cases) {
    zone->Pgage = c.dp;
    css_model(&src.sim, 0.0f);
    EXPECT_NEAR(css_state(&src.sim)->G, c.G, 1e-12) << c.dp;
  }
}

/* The steady initialisation fills the contaminant systems before it derives the zones' gage
 * pressures from the airflow solution, so a zone held at -4 Pa by its fans still shows the
 * 0 Pa it started with. The pressure-driven source must see the solved pressure all the same:
 * G = G0 (-dp)^n = 1e-6 x 4^0.5 = 2e-6 kg/s, in the assembly as in its running totals. */
TEST(CssModels, PressureDrivenSourceSeesTheSolvedPressure) {
  MfTestNet net;
  net.addSpecies("rn", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 60.0, 50.0f, {0.0});
  AfNode *ambt = net.addNode(false, 0.0, 0.0f, {0.0});
  AfNode *savedAmbient = afAmbient;
  AfSimSettings savedSim = afSim;
  afAmbient = ambt;
  afSim.Pb = 101325.0;
  afSim.grav = 9.8055;
  afSim.stackD = 0;
  zone->P = -4.0;      // the airflow solution (Pa, at height 0)
  zone->Pgage = 0.0f;  // not derived from it yet
  net.build(0, 1, 0.5f);
  CssTestSource src(1, {1e-6f, 0.5f}, 0, 1.0f, zone);
  CssSet set{&src.sim, nullptr, nullptr, nullptr};
  setRunClock(100, 36000, 100, 36000);
  mf_assemble(&net.mat, set, 0, 1, 0.0f);
  EXPECT_NEAR(css_state(&src.sim)->G, 2e-6, 1e-12);
  EXPECT_NEAR(net.mat.e[zone->speciesEqn[0]], 2e-6, 1e-12);
  EXPECT_NEAR(zone->Pgage, -4.0f, 1e-5f);
  afAmbient = savedAmbient;
  afSim = savedSim;
}

TEST(CssModels, EmptySlotStopsTheRun) {
  MfTestNet net;
  net.addSpecies("voc", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 60.0, 50.0f, {0.0});
  CssTestSource sup(9, {}, 0, 1.0f, zone);
  EXPECT_THROW(css_model(&sup.sim, 0.0f), NvFatalExit);
}

/* An occupant who spends the first half of a step in zone 1 and the second in zone 2 adds
 * half the step's generation to each zone and the whole to its released total. The run
 * frees the building records once the network is prepared, so the zones here live in a
 * pool of their own that is gone before the step: the occupant must find its zones through
 * the nodes that preparation made for the schedule (a use after free otherwise). */
TEST(CssModels, OccupantBetweenTwoZonesAfterTheBuildingRecordsAreFreed) {
  MfTestNet net;
  net.addSpecies("co2", false);
  net.finishSpecies();
  AfNode *n1 = net.addNode(true, 60.0, 50.0f, {0.0});
  AfNode *n2 = net.addNode(true, 60.0, 50.0f, {0.0});
  afZoneNodes = alc_v<AfNode *>(1, 2, "ZnNodes");
  afZoneNodes[1] = n1;
  afZoneNodes[2] = n2;
  BlockPool *bldg = blk_new(8000, "mb-block");
  Zone *z[2];
  for (int i = 0; i < 2; i++) {
    z[i] = static_cast<Zone *>(blk_alc(&bldg, sizeof(Zone), "zone"));
    *z[i] = Zone();
    z[i]->nr = i + 1;
  }
  int32_t times[3] = {0, 36030, 86400};
  Zone *where[3] = {z[0], z[1], z[1]};
  OccupancySchedule os = OccupancySchedule();
  os.npts = 3;
  os.time = times;
  os.zone = where;
  PrjList<OccupancySchedule> savedOsh = OshLst;
  PrjList<Exposure> savedPx = PxLst;
  OshLst = PrjList<OccupancySchedule>();
  PxLst = PrjList<Exposure>();
  OshLst.vec = alc_v<OccupancySchedule *>(1, 1, "OshLst");
  OshLst.vec[1] = &os;
  OshLst.count = 1;
  prep_occupant_lists(prep_bind_mult);
  OshLst.vec = free_v(OshLst.vec, "OshLst");
  OshLst = savedOsh;
  PxLst = savedPx;
  bldg = blk_free(bldg, "mb-block");

  Exposure x = Exposure();
  x.mult = 2.0f;
  for (auto &o : x.osch) o = &os;
  OccGeneration g = OccGeneration();
  g.spcs = Ctm[0];
  g.rate = 5e-6f;
  float one = 1.0f;
  OccGenSim o = OccGenSim();
  o.gen = &g;
  o.exposure = &x;
  o.multValue = &one;
  CssSet set{nullptr, nullptr, nullptr, &o};
  net.build(0, 1, 1.0f);
  setRunClock(100, 36060, 100, 0);
  css_assemble(net.mat.K, net.mat.ija, net.mat.e, set, 60.0f);
  double Go = (double)5e-6f * 2.0;   // kg/s, the rate as stored
  EXPECT_NEAR(net.mat.e[n1->speciesEqn[0]], Go / 2, 1e-12 * Go);
  EXPECT_NEAR(net.mat.e[n2->speciesEqn[0]], Go / 2, 1e-12 * Go);
  css_accumulate(set, 60.0f);
  EXPECT_NEAR(css_occ_state(&o)->released, Go * 60.0, 1e-12 * Go * 60.0);
  af_prep_free();   // the schedule's nodes and the zone node vector
}

/* Totals after a step: released G dt, removed C_z R dt. */
TEST(CssModels, ReleasedAndRemovedTotals) {
  MfTestNet net;
  net.addSpecies("voc", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 60.0, 50.0f, {3e-6});
  CssTestSource src(0, {2e-6f, 1e-3f}, 0, 1.0f, zone);
  CssSet set{&src.sim, nullptr, nullptr, nullptr};
  setRunClock(100, 36060, 100, 0);
  css_model(&src.sim, 60.0f);
  css_accumulate(set, 60.0f);
  const CssState *st = css_state(&src.sim);
  EXPECT_NEAR(st->released, (double)2e-6f * 60.0, 1e-18);
  EXPECT_NEAR(st->removed, 3e-6 * (double)1e-3f * 60.0, 1e-20);
}

}  // namespace

namespace {

/* The airflow balance reads each zone's net non-trace source: G - C_z R of its sources (a
 * trace source adds nothing), recomputed from 0 at every assembly. */
TEST(CssModels, NetNonTraceSourceRate) {
  MfTestNet net;
  net.addSpecies("H2O", true, 18.0f);
  net.addSpecies("voc", false);
  net.finishSpecies();
  AfNode *zone = net.addNode(true, 60.0, 50.0f, {0.01, 1e-6});
  CssTestSource wet(0, {1e-4f, 2e-3f}, 0, 1.0f, zone), voc(0, {5e-6f, 0.0f}, 1, 1.0f, zone);
  wet.sim.next = &voc.sim;
  CssSet set{&wet.sim, nullptr, nullptr, nullptr};
  setRunClock(100, 36060, 100, 0);
  zone->sourceFlow = 99.0;
  css_assemble(IdxVec<double>(), IdxVec<int>(), IdxVec<double>(), set, 60.0f);
  EXPECT_NEAR(zone->sourceFlow, (double)1e-4f - 0.01 * (double)2e-3f, 1e-15);
}

}  // namespace
