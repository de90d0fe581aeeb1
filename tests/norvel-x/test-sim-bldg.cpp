// test-sim-bldg: the building airflow test's classification of link flows (one link per
// case on a hand-made network of the ambient, a conditioned, an unconditioned and a system
// zone and one junction), and the walk of duct balancing from a terminal to its fan with
// the fan operating point's speed ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "af-net.h"
#include "balance.h"
#include "prj-read.h"
#include "sim-bldg-flow.h"
#include "test-support.h"

namespace {

/* Saves and restores the network globals the modules read. */
struct NetGuard {
  AfNode *nodes = afNodeList, *ambient = afAmbient;
  AfLink *links = afLinkList;
  int32_t species = nctm;
  ~NetGuard() {
    afNodeList = nodes;
    afAmbient = ambient;
    afLinkList = links;
    nctm = species;
  }
};

/* Nodes: 0 the ambient, zone 1 conditioned, zone 2 unconditioned, zone 3 a system zone
 * (outdoor-air share 0.4), junction 1 (share 0.25). */
struct ClassNet {
  NetGuard guard;
  AfNode amb{}, c1{}, u2{}, s3{}, j1{};
  double mf[5] = {1.0, 0.0, 0.0, 0.4, 0.25};
  FlowElement elem{};
  AfLink link{};
  ClassNet() {
    AfNode *order[] = {&c1, &u2, &s3, &j1, &amb};
    for (int i = 0; i < 5; i++) order[i]->next = i < 4 ? order[i + 1] : nullptr;
    c1.itemNr = 1;
    u2.itemNr = 2;
    u2.flags = AFN_AMBT;
    s3.itemNr = 3;
    s3.flags = AFN_AHSZ;
    j1.kind = 1;
    j1.itemNr = 1;
    amb.flags = AFN_AMBT;
    amb.Mf = &mf[0];
    c1.Mf = &mf[1];
    u2.Mf = &mf[2];
    s3.Mf = &mf[3];
    j1.Mf = &mf[4];
    afNodeList = &c1;
    afAmbient = &amb;
    afLinkList = &link;
    nctm = 1;
  }
  AfNode *zone(int z) { return z == 0 ? &amb : z == 1 ? &c1 : z == 2 ? &u2 : &s3; }
};

struct Entry {
  int row, col;
  double value;
};
struct ClassCase {
  const char *what;
  int linkKind;    // 0 path, 1 duct, 2 terminal, 3 leak
  int elemKind;
  int from, to;    // zone numbers; -1 the junction
  double F0, F1;
  std::vector<Entry> want;   // every other entry of columns 0..17 stays 0
};

TEST(ClassifyFlows, EachLinkKindGoesToItsColumns) {
  const double oa = 0.2;
  const std::vector<ClassCase> cases = {
      {"fan from outdoors", 0, AFE_FAN_CMF, 0, 1, oa, 0,
       {{1, FM_FAN, oa}, {0, TO_FAN, oa}, {1, OA_FAN, oa}, {0, TO_CZONE, oa}}},
      {"fan drawing from outdoors backwards", 0, AFE_FAN_CVF, 1, 0, -oa, 0,
       {{1, FM_FAN, oa}, {0, TO_FAN, oa}, {1, OA_FAN, oa}, {0, TO_CZONE, oa}}},
      {"fan into the unconditioned zone", 0, AFE_FAN_FAN, 1, 2, 0.1, 0,
       {{2, FM_FAN, 0.1}, {1, TO_FAN, 0.1}, {2, FM_CZONE, 0.1}, {1, TO_UZONE, 0.1}}},
      {"system supply", 0, AFE_AHS_SR, 3, 1, 0.3, 0, {{1, FM_AHS, 0.3}, {1, OA_AHS, 0.12}}},
      {"system return", 0, AFE_AHS_SR, 1, 3, 0.3, 0, {{1, TO_AHS, 0.3}}},
      {"system outdoor air", 0, AFE_AHS_XOR, 0, 3, 0.1, 0, {{0, TO_AHS, 0.1}}},
      {"system exhaust", 0, AFE_AHS_XOR, 3, 0, 0.1, 0, {{0, FM_AHS, 0.1}}},
      {"terminal supplying", 2, AFE_D_TERM, -1, 1, 0.2, 0, {{1, FM_TERM, 0.2}, {1, OA_TERM, 0.05}}},
      {"terminal returning", 2, AFE_D_TERM, -1, 1, -0.2, 0, {{1, TO_TERM, 0.2}}},
      {"leak into the zone", 3, AFE_D_LEAK, -1, 1, 0.1, 0, {{1, FM_LEAK, 0.1}, {1, OA_LEAK, 0.025}}},
      {"leak out of the zone", 3, AFE_D_LEAK, -1, 1, -0.1, 0, {{1, TO_LEAK, 0.1}}},
      {"from the unconditioned zone", 0, AFE_PLR_ORFC, 2, 1, 0.1, 0, {{1, FM_UZONE, 0.1}, {2, TO_CZONE, 0.1}}},
      {"in from outdoors against the path", 0, AFE_PLR_ORFC, 1, 0, -0.1, 0, {{1, FM_AMBT, 0.1}, {0, TO_CZONE, 0.1}}},
      {"out to the ambient", 0, AFE_PLR_ORFC, 1, 0, 0.1, 0, {{0, FM_CZONE, 0.1}, {1, TO_AMBT, 0.1}}},
      {"two-way opening", 0, AFE_DOR_PL2, 1, 2, 0.1, -0.05,
       {{2, FM_CZONE, 0.1}, {1, TO_UZONE, 0.1}, {1, FM_UZONE, 0.05}, {2, TO_CZONE, 0.05}}},
      {"duct segment", 1, AFE_DCT_DWC, -1, -1, 0.5, 0, {}},
  };
  for (const ClassCase &c : cases) {
    SCOPED_TRACE(c.what);
    ClassNet net;
    net.elem.kind = (int16_t)c.elemKind;
    net.link.kind = c.linkKind;
    net.link.element = &net.elem;
    net.link.from = c.from < 0 ? &net.j1 : net.zone(c.from);
    net.link.to = c.to < 0 ? &net.j1 : net.zone(c.to);
    net.link.F0 = c.F0;
    net.link.F1 = c.F1;
    IdxMat<double> F = alc_m<double>(0, 3, 0, BF_COLUMNS - 1, "Flows");
    classify_flows(F);
    for (int r = 0; r <= 3; r++)
      for (int col = FM_TERM; col <= OA_FAN; col++) {
        double want = 0.0;
        for (const Entry &e : c.want)
          if (e.row == r && e.col == col) want += e.value;
        EXPECT_NEAR(F(r, col), want, 1e-15) << "row " << r << " column " << col;
      }
    F = free_m(F, "Flows");
  }
}

TEST(ClassifyFlows, PathToAJunctionIsFatal) {
  ClassNet net;
  net.elem.kind = AFE_PLR_ORFC;
  net.link.element = &net.elem;
  net.link.from = &net.c1;
  net.link.to = &net.j1;
  net.link.itemNr = 7;
  IdxMat<double> F = alc_m<double>(0, 3, 0, BF_COLUMNS - 1, "Flows");
  ReportCapture cap;
  EXPECT_THROW(classify_flows(F), NvFatalExit);
  EXPECT_TRUE(cap.contains("Invalid zone number: ")) << cap.all;
  EXPECT_TRUE(cap.contains(" path: 7")) << cap.all;
  F = free_m(F, "Flows");
}

/* ---- the walk ---------------------------------------------------------------------- */

/* Nodes 0..n-1 (kind per node), duct links between them with element kinds and flows,
 * and one terminal link out of each walker's starting node. */
struct WalkNet {
  NetGuard guard;
  std::vector<AfNode> nodes;
  std::vector<FlowElement> elems;
  std::vector<AfLink> links;
  std::vector<BalWalker> walkers;
  struct Duct {
    int from, to, kind;
    double F0;
  };
  WalkNet(std::vector<int> kinds, std::vector<Duct> ducts, std::vector<std::pair<int, int>> starts) {
    nodes.resize(kinds.size());
    for (size_t i = 0; i < kinds.size(); i++) {
      nodes[i] = AfNode{};
      nodes[i].kind = kinds[i];
      nodes[i].itemNr = (int)i;
    }
    elems.resize(ducts.size() + 1);
    links.resize(ducts.size() + starts.size());
    size_t k = 0;
    for (const Duct &d : ducts) {
      elems[k].kind = (int16_t)d.kind;
      links[k] = AfLink{};
      links[k].kind = 1;
      links[k].element = &elems[k];
      links[k].from = &nodes[(size_t)d.from];
      links[k].to = &nodes[(size_t)d.to];
      links[k].F0 = d.F0;
      k++;
    }
    walkers.resize(starts.size());
    for (size_t w = 0; w < starts.size(); w++, k++) {
      links[k] = AfLink{};
      links[k].kind = 2;
      links[k].from = &nodes[(size_t)starts[w].first];
      walkers[w] = BalWalker{};
      walkers[w].terminal = &links[k];
      walkers[w].node = links[k].from;
      walkers[w].dir = starts[w].second;
      walkers[w].next = w + 1 < starts.size() ? &walkers[w + 1] : nullptr;
    }
    for (size_t i = 0; i + 1 < links.size(); i++) links[i].next = &links[i + 1];
    afLinkList = links.empty() ? nullptr : &links[0];
  }
};

TEST(BalanceWalk, SupplyWalksAgainstTheFlowToTheFan) {
  // 0 junction -fan-> 1 junction -> 2 terminal
  WalkNet net({1, 1, 2}, {{0, 1, AFE_DCT_FAN, 0.3}, {1, 2, AFE_DCT_DWC, 0.3}}, {{2, +1}});
  balance_walk(&net.walkers[0]);
  EXPECT_EQ(net.walkers[0].state, BAL_AT_FAN);
  EXPECT_EQ(net.walkers[0].fan, &net.links[0]);
  EXPECT_EQ(net.walkers[0].moves, 2);
  EXPECT_EQ(net.walkers[0].finished, 1);
}

TEST(BalanceWalk, ReturnWalksWithTheFlowSupplyAgainstIt) {
  // terminal 0 - junction 1 - fan - 2. Air out of the terminal through the fan: the return
  // walker follows it to the fan. Air the other way: the supply walker goes against it to
  // the fan, and a return walker follows it back into the terminal.
  WalkNet out({2, 1, 1}, {{0, 1, AFE_DCT_DWC, 0.2}, {1, 2, AFE_DCT_CMF, 0.2}}, {{0, -1}});
  balance_walk(&out.walkers[0]);
  EXPECT_EQ(out.walkers[0].state, BAL_AT_FAN);
  EXPECT_EQ(out.walkers[0].fan, &out.links[1]);
  WalkNet in({2, 1, 1}, {{0, 1, AFE_DCT_DWC, -0.2}, {1, 2, AFE_DCT_CMF, -0.2}}, {{0, +1}, {0, -1}});
  balance_walk(&in.walkers[0]);
  EXPECT_EQ(in.walkers[0].state, BAL_AT_FAN);
  EXPECT_EQ(in.walkers[0].fan, &in.links[1]);
  EXPECT_EQ(in.walkers[1].state, BAL_AT_TERMINAL);
  EXPECT_EQ(in.walkers[1].node, &in.nodes[0]);
}

TEST(BalanceWalk, AJunctionWithNoDuctUpstreamEndsTheWalkStillWalking) {
  // junction 0 -> terminal 1: the junction's air comes from elsewhere (a leak)
  WalkNet net({1, 2}, {{0, 1, AFE_DCT_DWC, 0.1}}, {{1, +1}});
  balance_walk(&net.walkers[0]);
  EXPECT_EQ(net.walkers[0].state, BAL_WALKING);
  EXPECT_EQ(net.walkers[0].node, &net.nodes[0]);
  EXPECT_EQ(net.walkers[0].moves, 1);
}

TEST(BalanceWalk, AnotherTerminalBeforeAnyFanEndsTheWalk) {
  // terminal 0 -> 1 junction -> 2 terminal, both plain ducts; the walker starts at 2
  WalkNet net({2, 1, 2}, {{0, 1, AFE_DCT_DWC, 0.1}, {1, 2, AFE_DCT_DWC, 0.1}}, {{2, +1}});
  balance_walk(&net.walkers[0]);
  EXPECT_EQ(net.walkers[0].state, BAL_AT_TERMINAL);
  EXPECT_EQ(net.walkers[0].node, &net.nodes[0]);
  EXPECT_EQ(net.walkers[0].fan, nullptr);
}

TEST(BalanceWalk, ALoopOfStillDuctsStopsAfterAsManyMovesAsDucts) {
  // junction 1 -> terminal 0, then 1 -> 2 and 2 -> 1 without flow: a supply walker would
  // go round for ever (no flow counts as flowing backwards from the first node).
  WalkNet net({2, 1, 1}, {{0, 1, AFE_DCT_DWC, -0.1}, {1, 2, AFE_DCT_DWC, 0.0}, {2, 1, AFE_DCT_DWC, 0.0}},
              {{0, +1}});
  balance_walk(&net.walkers[0]);
  EXPECT_EQ(net.walkers[0].state, BAL_WALKING);
  EXPECT_EQ(net.walkers[0].moves, 3);
}

TEST(BalanceWalk, WalkersFinishInTheOrderTheyReachTheirFans) {
  // fan 0 -> 1; 1 -> 2 (terminal) and 1 -> 3 (terminal); a third terminal 4 straight on
  // the fan's outlet through its own fan 5 -> 4 finishes in the first step.
  WalkNet net({1, 1, 2, 2, 2, 1},
              {{0, 1, AFE_DCT_FAN, 0.3}, {1, 2, AFE_DCT_DWC, 0.1}, {1, 3, AFE_DCT_DWC, 0.2}, {5, 4, AFE_DCT_CVF, 0.1}},
              {{2, +1}, {3, +1}, {4, +1}});
  balance_walk(&net.walkers[0]);
  EXPECT_EQ(net.walkers[2].finished, 1);
  EXPECT_EQ(net.walkers[0].finished, 2);
  EXPECT_EQ(net.walkers[1].finished, 3);
}

/* ---- fan operating point ------------------------------------------------------------ */

TEST(FanOperatingPoint, SpeedRatioOfAQuadraticCurve) {
  NetGuard guard;
  AfNode amb{};
  afAmbient = &amb;
  AfLink fan{};
  BalDat sys{};
  sys.fan = &fan;
  sys.curveFan = 1;
  struct Case {
    double rho, a0, a2, q, m, want;   // want < 0: the closed form
  } cases[] = {
      {1.2041, 200, -1000, 0.3, 104.2, -1},   // faster than full speed
      {1.1, 200, -1000, 0.2, 60.0, -1},       // slower, lighter air
      {1.2041, 200, -1000, 0.3, 110.0, 1.0},  // exactly at full speed: R(1) = 200 - 90
      {1.2041, 0.001, -1000, 0.3, 50.0, 0.0}, // would need s above 128: none found
  };
  for (const Case &c : cases) {
    amb.rho = c.rho;
    fan.F0 = c.q;
    fan.dP = -c.m;
    sys.a[0] = (float)c.a0;
    sys.a[1] = 0.0f;
    sys.a[2] = (float)c.a2;
    sys.a[3] = 0.0f;
    double h = c.rho / 1.2041;
    double want = c.want >= 0 ? c.want : std::sqrt((c.m - c.a2 * c.q * c.q / h) / (h * c.a0));
    EXPECT_NEAR(fan_operating_point(&sys), want, 1e-5) << "m " << c.m;
  }
}

}  // namespace
