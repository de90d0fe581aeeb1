// test-mf-bcg: the trace systems of small networks solved by the biconjugate gradients agree
// with the skyline, step by step: one-way chains fed and drawn by fans (whose upwind systems
// make the BiCG recurrences break down), equilibrium, species whose right side is zero
// throughout, several trace species, a branch, and a steady solve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "solver-stats.h"
#include "test-mf-net.h"
#include "test-support.h"

namespace {

using BcgSources = std::vector<std::unique_ptr<CssTestSource>>;

/* A ccf source of G kg/s of species k in zone, put at the head of the trace list. */
void bcgSource(BcgSources &list, double G, int k, AfNode *zone) {
  list.push_back(std::make_unique<CssTestSource>(0, std::vector<float>{(float)G, 0.0f}, k, 1.0f, zone));
  list.back()->sim.next = list.size() > 1 ? &list[list.size() - 2]->sim : nullptr;
  cssLists.trace = &list.back()->sim;
}

/* Rooms A (50 m3, 60 kg) and B (30 m3, 36 kg) in a row: a fan brings 0.05 kg/s of outdoor
 * air into A, which flows on to B and out. SF6 (outdoors 0) and CO2 (outdoors 6e-4, the
 * rooms too), an SF6 release of g kg/s in A. */
void bcgTwoRooms(MfTestNet &net, BcgSources &src, double g) {
  net.addSpecies("SF6", false, 146.055f);
  net.addSpecies("CO2", false, 44.0098f);
  net.finishSpecies();
  AfNode *a = net.addNode(true, 60.0, 50.0f, {0.0, 6e-4});
  AfNode *b = net.addNode(true, 36.0, 30.0f, {0.0, 6e-4});
  AfNode *ambt = net.addNode(false, 0.0, 0.0f, {0.0, 6e-4});
  net.addLink(ambt, a, 0.05);
  net.addLink(a, b, 0.05);
  net.addLink(b, ambt, 0.05);
  if (g > 0.0) bcgSource(src, g, 0, a);
}

struct BcgNetCase {
  const char *name;
  bool steady;   // one steady solve instead of the steps
  float gamma;
  void (*make)(MfTestNet &net, BcgSources &src);
};

const BcgNetCase bcgNetCases[] = {
    {"two rooms, SF6 released in A, CO2 at its outdoor value", false, 0.5f,
     [](MfTestNet &net, BcgSources &src) { bcgTwoRooms(net, src, 1e-5); }},
    {"two rooms, backward Euler", false, 1.0f, [](MfTestNet &net, BcgSources &src) { bcgTwoRooms(net, src, 1e-5); }},
    {"two rooms at equilibrium (no release)", false, 0.5f,
     [](MfTestNet &net, BcgSources &src) { bcgTwoRooms(net, src, 0.0); }},
    {"two rooms, steady", true, 1.0f, [](MfTestNet &net, BcgSources &src) { bcgTwoRooms(net, src, 1e-5); }},
    // Four rooms in a chain between a supply and an exhaust fan (0.1 kg/s); S1 released in
    // room 1, S3 in room 3 (whose upstream rows stay 0), S2 from outdoors, Z nowhere (its
    // right side is 0 throughout).
    {"four rooms in a chain, four species", false, 0.5f,
     [](MfTestNet &net, BcgSources &src) {
       for (const char *n : {"S1", "S2", "S3", "Z"}) net.addSpecies(n, false);
       net.finishSpecies();
       AfNode *ambt = net.addNode(false, 0.0, 0.0f, {0.0, 1e-5, 0.0, 0.0});
       AfNode *room[4];
       for (int i = 0; i < 4; i++) room[i] = net.addNode(true, 24.0 * (i + 1), 20.0f * (i + 1), {0.0, 0.0, 0.0, 0.0});
       net.addLink(ambt, room[0], 0.1);
       for (int i = 0; i < 3; i++) net.addLink(room[i], room[i + 1], 0.1);
       net.addLink(room[3], ambt, 0.1);
       bcgSource(src, 1e-6, 0, room[0]);
       bcgSource(src, 2e-6, 2, room[2]);
     }},
    // A fan feeds A (0.06 kg/s), which feeds B (0.02) and C (0.04) against the second
    // link's direction; both exhaust. The tracer is released in B only.
    {"a branch, released downstream", false, 0.5f,
     [](MfTestNet &net, BcgSources &src) {
       net.addSpecies("T1", false);
       net.addSpecies("T2", false);
       net.finishSpecies();
       AfNode *ambt = net.addNode(false, 0.0, 0.0f, {0.0, 2e-5});
       AfNode *a = net.addNode(true, 36.0, 30.0f, {0.0, 2e-5});
       AfNode *b = net.addNode(true, 12.0, 10.0f, {0.0, 2e-5});
       AfNode *c = net.addNode(true, 24.0, 20.0f, {0.0, 2e-5});
       net.addLink(ambt, a, 0.06);
       net.addLink(a, b, 0.02);
       net.addLink(c, a, -0.04);
       net.addLink(b, ambt, 0.02);
       net.addLink(c, ambt, 0.04);
       bcgSource(src, 3e-6, 0, b);
     }},
};

/* The variable nodes' fractions after every step (or the steady solve) of the case, solved
 * by method; the solver's reports in reports. */
std::vector<double> bcgRun(const BcgNetCase &c, int method, std::string *reports) {
  std::vector<double> got;
  ReportCapture cap;
  MfTestNet net;
  BcgSources src;
  c.make(net, src);
  net.build(0, nctm, c.gamma);
  MfMat &mf = net.mat;
  sasn_setup(&mf.solver, mf.N, mf.m, mf.length, mf.ija, method, 100, 1e-10f, 1e-20f, 1.0f, nullptr);
  auto keep = [&]() {
    for (auto &n : net.nodes)
      if (n->flags & AFN_VARC)
        for (int k = 0; k < nctm; k++) got.push_back(n->Mf[k]);
  };
  setRunClock(1, 0, 1, 0);
  if (c.steady) {
    mf_steady_solve_t(&mf);
    keep();
  } else {
    mf_steady_fill_t(&mf, 0.0f);
    for (int step = 1; step <= 12; step++) {
      setRunClock(1, 300 * step, 1, 0);
      solve_Mft(&mf, 1, 300.0f);
      keep();
    }
  }
  *reports = cap.all;
  return got;
}

}  // namespace

TEST(MfBcg, SmallNetworksAgreeWithTheSkyline) {
  for (const BcgNetCase &c : bcgNetCases) {
    SCOPED_TRACE(c.name);
    std::string skyReports, bcgReports;
    std::vector<double> sky = bcgRun(c, SASN_SKYLINE, &skyReports);
    std::vector<double> bcg;
    ASSERT_NO_THROW(bcg = bcgRun(c, SASN_BCG, &bcgReports)) << bcgReports;
    EXPECT_EQ(bcgReports, skyReports);
    ASSERT_EQ(bcg.size(), sky.size());
    for (size_t i = 0; i < sky.size(); i++)
      EXPECT_NEAR(bcg[i], sky[i], 1e-9 * std::fabs(sky[i]) + 1e-18) << "value " << i;
  }
}

/* The first case by hand, the trapezoidal step of SF6 in A from 0:
 * (M + dt F / 2) C1 = dt G, C1 = 300 x 1e-5 / (60 + 300 x 0.05 / 2) = 4.4444e-5, and B's
 * (M_B + dt F / 2) B1 = dt F C1 / 2, B1 = 7.5 C1 / 43.5 = 7.6628e-6; CO2 stays 6e-4. */
TEST(MfBcg, TwoRoomsFirstStepByHand) {
  std::string reports;
  std::vector<double> got = bcgRun(bcgNetCases[0], SASN_BCG, &reports);
  ASSERT_GE(got.size(), 4u);
  const double a1 = 300.0 * (double)1e-5f / 67.5;   // the rate is stored as a float
  EXPECT_NEAR(got[0], a1, 1e-9 * a1);
  EXPECT_NEAR(got[1], 6e-4, 1e-15);
  EXPECT_NEAR(got[2], 7.5 * a1 / 43.5, 1e-9 * a1);
  EXPECT_NEAR(got[3], 6e-4, 1e-15);
}
