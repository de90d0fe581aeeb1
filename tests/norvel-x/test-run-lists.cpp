// Tests of the preparation's lists and adjustments: source/sink instances sorted into the
// solver lists with their sink nodes, the built-in elements of simple air-handling systems,
// the airflow test adjustments, the one-partner warning and the two-way flag.
#include <gtest/gtest.h>

#include <vector>

#include "af-prep.h"
#include "prep-project.h"
#include "run-lists.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

// The kind is stored in an element as a plain number, and preparation sorts by it: CCF instances
// go to the trace and non-trace lists, BLS and DVR instances to sink lists of their own.
enum { CCF = 0, BLS = 4, DVR = 8 };

// One zone joined to the ambient by one orifice, with a non-trace species (second argument 1) and
// a trace species (0). Instances have to be added through source() before p.prepare(), which
// builds the global cssLists that the tests read.
struct SourceSetup {
  PrepProject p;
  Species *nt, *tr;
  Zone *z;
  SourceSetup() {
    nt = p.addSpecies("N2", 1, 0.77f);
    tr = p.addSpecies("CO2", 0, 6e-4f);
    z = p.zone();
    p.path(nullptr, z, p.orifice());
  }
  /* Instance of a new element of kind with species s, multiplier m, element values f. */
  void source(int kind, Species *s, float m, std::vector<float> f = {}) {
    // The element keeps the address of this parameter record, and the instance keeps the address
    // of the element. The containers must therefore leave existing entries in place as they grow,
    // or a second call would leave the first instance with dangling pointers.
    p.sourceParams.emplace_back();
    for (size_t k = 0; k < f.size() && k < CSE_MAXFLOAT; k++) p.sourceParams.back().f[k] = f[k];
    p.sourceElems.emplace_back();
    SourceSinkElement &e = p.sourceElems.back();
    e.kind = (int16_t)kind;
    e.spcs = s;
    e.data = &p.sourceParams.back();
    p.sources.emplace_back();
    SourceSink &ss = p.sources.back();
    // Taken after the insertion, so numbers run from 1 in the order of the calls. The expected
    // lists below name instances by these numbers.
    ss.nr = (int32_t)p.sources.size();
    ss.zone = z;
    ss.elem = &e;
    ss.mult = m;
    // 0.25 is exact in a float, so the sink test can find the same value again in the node's
    // double C.
    ss.CC0 = 0.25f;
  }
};

// Collects instance numbers from head to tail, so a comparison checks the order as well as the
// membership. A null list gives an empty vector.
template <class T> std::vector<int> numbers(const T *list) {
  std::vector<int> out;
  for (const T *c = list; c; c = c->next) out.push_back(c->ss->nr);
  return out;
}
// Needs nothing but a next pointer, so it also serves the sink node lists, where just the number
// of nodes is compared.
template <class T> int length(const T *list) {
  int n = 0;
  for (; list; list = list->next) n++;
  return n;
}

// The instance added last stands at the head, hence 4 before 1. The instance with multiplier 0 is
// in no list and is not counted either, which leaves 3 of the 4.
TEST(RunLists, InstancesAreSortedBySpeciesInReverseOrder) {
  SourceSetup s;
  s.source(CCF, s.tr, 1.0f);   // 1 trace
  s.source(CCF, s.nt, 1.0f);   // 2 non-trace
  s.source(CCF, s.tr, 0.0f);   // 3 dropped: multiplier 0
  s.source(CCF, s.tr, 2.0f);   // 4 trace
  s.p.prepare();
  EXPECT_EQ(numbers(cssLists.trace), (std::vector<int>{4, 1}));
  EXPECT_EQ(numbers(cssLists.nonTrace), (std::vector<int>{2}));
  EXPECT_EQ(cssLists.all, nullptr);
  EXPECT_EQ(cssLists.instanceCount, 3);
  EXPECT_EQ(cssLists.trace->node, afZoneNodes[1]);
}

// With mf_solver 1 and transient contaminants, species no longer separate the instances: trace 1
// and non-trace 2 share one list, newest first. The sink likewise goes to blsAll, and the split
// lists stay null.
TEST(RunLists, ShortTimeStepKeepsOneCombinedList) {
  SourceSetup s;
  s.source(CCF, s.tr, 1.0f);
  s.source(CCF, s.nt, 1.0f);
  s.source(BLS, s.tr, 1.0f, {0, 0, 0, 2.0f});
  s.p.rc.mf_solver = 1;
  s.p.rc.sim_mf = 2;
  s.p.prepare();
  EXPECT_EQ(numbers(cssLists.all), (std::vector<int>{2, 1}));
  EXPECT_EQ(length(cssLists.blsAll), 1);
  EXPECT_EQ(cssLists.nonTrace, nullptr);
  EXPECT_EQ(cssLists.blsTrace, nullptr);
}

// The multiplier scales element value 3 into the sorbent mass of a BLS sink and value 2 into the
// Ad of a DVR sink. A product of zero sends the node to the inactive list instead of dropping it.
TEST(RunLists, SinkNodesAndTheirInactiveLists) {
  SourceSetup s;
  s.source(BLS, s.tr, 2.0f, {0, 0, 0, 3.0f});    // active: sorbent mass 3 x 2
  s.source(BLS, s.tr, 0.0f, {0, 0, 0, 3.0f});    // inactive: m not above 0
  s.source(DVR, s.nt, 1.5f, {0, 0, 0.4f, 0});    // active: Ad m = 0.6
  s.source(DVR, s.tr, 1.0f, {0, 0, 0.0f, 0});    // inactive: Ad m = 0
  s.p.prepare();
  ASSERT_EQ(length(cssLists.blsTrace), 1);
  EXPECT_DOUBLE_EQ(cssLists.blsTrace->mass, 6.0);
  EXPECT_DOUBLE_EQ(cssLists.blsTrace->C, 0.25);
  EXPECT_EQ(cssLists.blsTrace->zone, afZoneNodes[1]);
  EXPECT_EQ(length(cssLists.blsInactive), 1);
  EXPECT_EQ(length(cssLists.dvrNonTrace), 1);
  EXPECT_EQ(length(cssLists.dvrInactive), 1);
  // Both counts take in the inactive nodes, one active and one inactive of each kind. Sinks do not
  // add to instanceCount, which stays 0 here.
  EXPECT_EQ(cssLists.blsCount, 2);
  EXPECT_EQ(cssLists.dvrCount, 2);
  EXPECT_EQ(cssLists.instanceCount, 0);
}

TEST(RunLists, SteadyBarometricPressureKeepsItsDoubleValue) {
  // 98765.43 Pa has no float: as a float it would be 98765.4296875 Pa.
  PrepProject p;
  Zone *z = p.zone();
  p.path(nullptr, z, p.orifice());
  p.rc.Pb = 98765.43;
  p.prepare();
  // Compared exactly on purpose: a detour through float would be off by only about 0.0003 Pa,
  // which a comparison with a tolerance could let pass.
  EXPECT_EQ(afSim.Pb, 98765.43);
}

// Preparation writes its adjustments back into the run control, so p.rc is read again afterwards:
// transient contaminants (2) become steady (1), ach is cleared and zfsave is switched on. The
// air-handling zone keeps its AFN_VARC flag, the ordinary zone ends without it.
TEST(RunLists, AirflowTestDropsSourcesReactionsAndZoneConcentrations) {
  PrepProject p;
  p.addSpecies("SF6");
  KineticReaction knr{};
  Zone *z = p.zone();
  z->reaction = &knr;
  Zone *ahsZone = p.zone(AFN_VARP | AFN_VARC | AFN_AHSZ);
  p.path(nullptr, z, p.orifice());
  p.path(z, ahsZone, p.orifice());
  p.rc.sim_af = 3;
  p.rc.sim_mf = 2;
  p.rc.ach = 1;
  p.prepare();
  EXPECT_EQ(afZoneNodes[1]->reactions, nullptr);
  EXPECT_FALSE(afZoneNodes[1]->flags & AFN_VARC);
  EXPECT_TRUE(afZoneNodes[2]->flags & AFN_VARC);
  EXPECT_EQ(p.rc.sim_mf, 1);
  EXPECT_EQ(p.rc.mf_solver, 0);
  EXPECT_EQ(p.rc.ach, 0);
  EXPECT_EQ(p.rc.zfsave, 1);
}

// All four outputs are requested, but with no species only pfq survives. The contaminant mode and
// solver fall back to 0 as well.
TEST(RunLists, WithoutSpeciesNoContaminantOutputs) {
  PrepProject p;
  p.path(nullptr, p.zone(), p.orifice());
  p.rc.sim_mf = 2;
  p.rc.mf_solver = 2;
  p.rc.bcx = p.rc.dcx = p.rc.zcq = p.rc.pfq = 1;
  p.prepare();
  EXPECT_EQ(p.rc.sim_mf, 0);
  EXPECT_EQ(p.rc.mf_solver, 0);
  EXPECT_EQ(p.rc.bcx, 0);
  EXPECT_EQ(p.rc.dcx, 0);
  EXPECT_EQ(p.rc.zcq, 0);
  EXPECT_EQ(p.rc.pfq, 1);
}

// A null builtin marks flags for which no built-in element exists, so preparation has to stop with
// an error.
struct AhsCase {
  int flags;
  const char *builtin;
  int kind;
};
class AhsPaths : public ::testing::TestWithParam<AhsCase> {};

// Path 2 has a null element, and its flags alone must select the built-in one.
TEST_P(AhsPaths, PathsWithoutElementGetTheirBuiltIn) {
  const AhsCase &c = GetParam();
  PrepProject p;
  Zone *sup = p.zone(AFN_VARP | AFN_VARC | AFN_AHSZ);
  p.path(nullptr, sup, p.orifice());
  p.path(sup, nullptr, nullptr, c.flags);
  if (!c.builtin) {
    ReportCapture r;
    EXPECT_THROW(p.prepare(), NvFatalExit);
    EXPECT_TRUE(r.contains("Undefined element type, path 2"));
    // Preparation was cut short by the exception, so there is no finished link to examine.
    return;
  }
  p.prepare();
  AfLink *L = afPathLinks[2];
  ASSERT_TRUE(L->element);
  EXPECT_STREQ(L->element->head.name, c.builtin);
  EXPECT_EQ(L->element->kind, c.kind);
  // The supply path runs from the zone to the ambient, and only AFL_AHS_SR gives ambtSide 0; the
  // other flags give -1.
  EXPECT_EQ(L->ambtSide, c.flags & AFL_AHS_SR ? 0 : -1);   // the ambient is the to side
}

// The row with both AFL_AHS_SR and AFL_AHS_OA fixes the precedence: the supply/return element wins
// over the outdoor air one.
INSTANTIATE_TEST_SUITE_P(Table, AhsPaths,
                         ::testing::Values(AhsCase{AFL_AHS_SR, "ahs", AFE_AHS_SR}, AhsCase{AFL_AHS_REC, "ahr", AFE_AHS_XOR},
                                           AhsCase{AFL_AHS_OA, "aho", AFE_AHS_XOR},
                                           AhsCase{AFL_AHS_EXH, "ahx", AFE_AHS_XOR},
                                           AhsCase{AFL_AHS_SR | AFL_AHS_OA, "ahs", AFE_AHS_SR},
                                           AhsCase{0, nullptr, 0}), ParamName());

TEST(AfPrep, ZonesWithOnePartnerAreListed) {
  // Zone 1 - ambient twice, zone 2 - zone 1, zone 3 - zone 1 twice: zones 2 and 3 and the
  // ambient each have zone 1 as their only partner; zone 1 has three.
  PrepProject p;
  Zone *z1 = p.zone(), *z2 = p.zone(AFN_VARP | AFN_VARC, 50.0f, 283.15f), *z3 = p.zone();
  p.path(nullptr, z1, p.orifice());
  p.path(nullptr, z1, p.orifice());
  p.path(z2, z1, p.orifice());
  p.path(z3, z1, p.orifice());
  // Runs opposite to the path before it, yet zone 3 still has a single partner: neither direction
  // nor repetition adds one.
  p.path(z1, z3, p.orifice());
  LogCapture log;
  ReportCapture r;
  p.prepare();
  EXPECT_TRUE(r.contains("3 zones linked to only one other zone.")) << r.all;
  // The table shows Celsius, so zone 2 at 283.15 K appears as 10.00. Each row names the zone first
  // and its only partner second.
  EXPECT_NE(log.text().find("  zone1 zone2   T1 [C] T2 [C]\n      2     1   10.00  20.00\n      3     1   20.00  20.00\n"
                            "   ambt     1   20.00  20.00\n\n"),
            std::string::npos)
      << log.text();
}

// mark_two_way() works on the links that prepare() has built, so it has to come after it. The
// orifice path in the same project shows that the flag is not set on every link.
TEST(AfPrep, DoorsAreMarkedTwoWay) {
  PrepProject p;
  Zone *z = p.zone();
  p.path(nullptr, z, p.orifice());
  FlowElement *door = p.element(AFE_DOR_DOOR, "door");
  afeData(door)->v[AFE_TURB] = 0.5f;
  afeData(door)->v[AFE_EXPT] = 0.5f;
  p.path(z, nullptr, door);
  p.prepare();
  mark_two_way();
  EXPECT_FALSE(afPathLinks[1]->flags & AFL_TWOWAY);
  EXPECT_TRUE(afPathLinks[2]->flags & AFL_TWOWAY);
}

TEST(AfPrep, NonTraceSpeciesSetTheGasConstant) {
  // 0.5 N2 (28.0134) + 0.5 O2 (31.9988): R = 0.5 x 8314.41 / 28.0134 + 0.5 x 8314.41 / 31.9988.
  PrepProject p;
  Species *n2 = p.addSpecies("N2", 1, 0.5f);
  Species *o2 = p.addSpecies("O2", 1, 0.5f);
  n2->molwt = 28.0134f;
  o2->molwt = 31.9988f;
  Zone *z = p.zone();
  z->CC0 = p.concVector();
  z->CC0[0] = z->CC0[1] = 0.5f;
  p.path(nullptr, z, p.orifice());
  p.prepare();
  double R = 0.5 * 8314.41 / 28.0134 + 0.5 * 8314.41 / 31.9988;
  // About 148.40 + 129.92 = 278.32 J/(kg K), each gas weighted by its mass fraction. The tolerance
  // leaves room for molar masses held as floats.
  EXPECT_NEAR(afZoneNodes[1]->R, R, 1e-3);
  EXPECT_NEAR(afAmbient->R, R, 1e-3);
}

}  // namespace
