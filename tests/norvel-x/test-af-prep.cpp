// Tests of the network preparation: node and link numbering and flags of small projects
// (one zone, two zones with a fan, a duct system with terminals and a leak), the linkage
// check, the single FATAL after every bad item, the refusal of element data the models would
// divide by, value-file bindings that fail, the run-mode adjustments and the ambient humidity.
#include <gtest/gtest.h>

#include <cmath>

#include "af-prep.h"
#include "ctrl-bind.h"
#include "duct-net.h"
#include "prep-project.h"
#include "run-lists.h"
#include "test-param-name.h"
#include "wpc-file.h"
#include "test-support.h"

namespace {

// Densities are compared with PB / (R_AIR * TA) = 101325 / (287.055 x 293.15), about 1.2041 kg/m3.
// The tests set no weather of their own for this, so the project's default pressure and
// temperature must match these figures.
const double PB = 101325.0, TA = 293.15, R_AIR = 287.055;

// Searches by the number stored in the node, so the tests do not depend on the order of the list.
// A null result means that no node carries that number, which is why tests that walk the numbers
// assert the node count first.
AfNode *nodeAt(int nr) {
  for (AfNode *n = afNodeList; n; n = n->next)
    if (n->nr == nr) return n;
  return nullptr;
}
AfLink *linkAt(int nr) {
  for (AfLink *L = afLinkList; L; L = L->next)
    if (L->nr == nr) return L;
  return nullptr;
}

/* ---- one zone, one opening ------------------------------------------------------ */

struct OneZoneCase {
  bool fromAmbient;   // path direction
  // 1 means the ambient is at the from end of the link, -1 that it is at the to end, and 0 that
  // the link is not an indoor-outdoor one.
  int ambtSide;       // expected
  float sign;         // expected envelope sign
};

class OneZone : public ::testing::TestWithParam<OneZoneCase> {};

// A null zone pointer given to path() stands for the ambient. The same opening is laid in both
// directions, so the side and the sign must follow the link's direction while the node numbers,
// envelope index and heights stay the same.
TEST_P(OneZone, NumbersFlagsAndEnvelopeSide) {
  const OneZoneCase &c = GetParam();
  PrepProject p;
  Zone *z = p.zone();
  p.path(c.fromAmbient ? nullptr : z, c.fromAmbient ? z : nullptr, p.orifice(), AFL_WIND);
  p.prepare();

  // The ambient gets a node of its own after the zones, so one zone gives two nodes and the
  // ambient is number 2.
  ASSERT_EQ(afNodeCount, 2);
  ASSERT_EQ(afLinkCount, 1);
  AfNode *zn = nodeAt(1), *amb = nodeAt(2);
  ASSERT_TRUE(zn && amb);
  EXPECT_EQ(amb, afAmbient);
  EXPECT_STREQ(amb->name, "ambt");
  EXPECT_EQ(amb->itemNr, 0);
  EXPECT_EQ(amb->flags, (uint32_t)AFN_AMBT);   // no volume, constant pressure
  EXPECT_EQ(zn->kind, 0);
  EXPECT_EQ(zn->itemNr, 1);
  // An ordinary zone has variable pressure and density and takes part with its volume. The flags
  // are compared whole, so a stray extra bit fails the test as well as a lost one.
  EXPECT_EQ(zn->flags, (uint32_t)(AFN_VARP | AFN_VARC | AFN_VOL));
  // 1e-5 kg/s x 2.4 x 100 m3
  EXPECT_FLOAT_EQ(zn->absThreshold, 2.4e-3f);
  // rho = Pb / (R T) at P = 0 (T is held in single precision)
  EXPECT_NEAR(zn->rho, PB / (R_AIR * TA), 1e-7);
  EXPECT_NEAR(amb->rho, PB / (R_AIR * TA), 1e-7);

  AfLink *L = linkAt(1);
  ASSERT_TRUE(L);
  EXPECT_EQ(L->kind, 0);
  EXPECT_EQ(L->ambtSide, c.ambtSide);
  // Envelope openings count from 1, because an index of 0 marks a link that has none.
  EXPECT_EQ(L->envIndex, 1);
  EXPECT_EQ(envOpeningCount, 1);
  // The address is compared, not the value: the link reads its wind pressure through this pointer,
  // so later changes to ENV_wP[1] reach it without a new preparation.
  EXPECT_EQ(L->windP, &ENV_wP[1]);
  EXPECT_EQ(ENV_wPs[1], c.sign);
  // With no value-file binding on the path, the multiplier pointer leads to a shared constant
  // instead of being null, so it can be read without a test.
  EXPECT_EQ(L->multValue, &afConstOne);
  // Opening 1 m above both the zone and the ambient, which sit at 0 m.
  EXPECT_FLOAT_EQ(L->hf, 1.0f);
  EXPECT_FLOAT_EQ(L->ht, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Direction, OneZone,
                         ::testing::Values(OneZoneCase{true, 1, 1.0f}, OneZoneCase{false, -1, -1.0f}), ParamName());

/* ---- two zones with a fan --------------------------------------------------------- */

TEST(AfPrep, TwoZonesWithFanKeepOnlyTheStructureFlag) {
  PrepProject p;
  Zone *z1 = p.zone(), *z2 = p.zone();
  FlowElement *fan = p.element(AFE_FAN_CMF, "fan");
  afeData(fan)->v[AFE_FAN_FLOW] = 0.1f;
  p.path(nullptr, z1, p.orifice("o1"), AFL_WIND);
  p.path(z1, z2, p.orifice("o2"));
  // Three flag bits go in here and one must come out. The fan still joins the envelope, so losing
  // its wind bit must not cost it its place in the opening numbers.
  p.path(z2, nullptr, fan, AFL_WIND | AFL_NOSTRUCT | AFL_AHS_OA);
  p.path(z2, nullptr, p.orifice("o3"), AFL_WIND);
  p.prepare();

  ASSERT_EQ(afNodeCount, 3);
  ASSERT_EQ(afLinkCount, 4);
  EXPECT_EQ(nodeAt(3), afAmbient);
  for (int i = 1; i <= 4; i++) EXPECT_EQ(linkAt(i)->itemNr, i);
  // A path between two zones has no outdoor side and no envelope index, and its wind pressure
  // pointer leads to a shared zero word.
  EXPECT_EQ(linkAt(2)->ambtSide, 0);
  EXPECT_EQ(linkAt(2)->envIndex, 0);
  EXPECT_EQ(linkAt(2)->windP, &afZeroWord);
  // The fan keeps bit 0x200 only: no wind pressure, no AHS role.
  EXPECT_EQ(linkAt(3)->flags, (uint32_t)AFL_NOSTRUCT);
  // Paths 1, 3 and 4 touch the ambient and take envelope indices 1, 2 and 3 in path order. Path 2
  // is passed over without leaving a gap.
  EXPECT_EQ(linkAt(3)->envIndex, 2);
  EXPECT_EQ(linkAt(4)->envIndex, 3);
}

TEST(AfPrep, UnconditionedZoneCountsAsOutdoorSide) {
  PrepProject p;
  // The two zones flagged AFN_AMBT remain nodes with variable pressure; the flag changes how their
  // links are classed, not whether they are solved.
  Zone *z1 = p.zone(), *u1 = p.zone(AFN_VARP | AFN_VARC | AFN_AMBT), *u2 = p.zone(AFN_VARP | AFN_VARC | AFN_AMBT);
  p.path(nullptr, z1, p.orifice());
  p.path(z1, u1, p.orifice());
  p.path(u2, u1, p.orifice());
  p.path(u2, nullptr, p.orifice());
  p.prepare();
  // The path runs from the conditioned zone to the unconditioned one, so the outdoor side is the
  // to end and the value is -1, just as if it led to the true ambient.
  EXPECT_EQ(linkAt(2)->ambtSide, -1);
  EXPECT_EQ(linkAt(3)->ambtSide, 0);   // both ends outdoor
  EXPECT_EQ(linkAt(2)->envIndex, 0);   // only the true ambient makes an envelope opening
}

/* ---- duct system ------------------------------------------------------------------ */

/* Zone 1 opens to the ambient; junction 1 (plain, inside zone 1) feeds terminal 2 into
 * zone 1 and terminal 3 to the ambient through two round ducts of 0.2 m. */
struct DuctProject {
  PrepProject p;
  Zone *z;
  Junction *j1, *j2, *j3;
  // The area is that of a 0.2 m circle, 3.14159 x 0.1^2 = 0.0314 m2. The leak rate and its
  // reference pressure are kept here because the expected leakage below is worked from the same
  // 2.0 and 100.
  const float Dh = 0.2f, A = 0.0314f, rate = 2.0f, dPref = 100.0f;
  DuctProject() {
    z = p.zone();
    p.path(nullptr, z, p.orifice());
    // The second argument selects a plain junction (0) or a terminal (1). Creation order gives the
    // item numbers 1 to 3 that the tests expect.
    j1 = p.junction(z, 0);
    j2 = p.junction(z, 1);
    j3 = p.junction(nullptr, 1);
    // The wind flag is set for the terminal that opens to the ambient, where an envelope index
    // exists. The same flag on a terminal inside a zone is refused by another test.
    j3->f = AFL_WIND;
    FlowElement *e = p.duct("dwc", Dh, A, rate, dPref);
    // The two lengths differ so that volumes or leakage credited to the wrong junction show up as
    // wrong numbers.
    p.segment(j1, j2, e, 10.0f);
    p.segment(j1, j3, e, 4.0f);
  }
};

TEST(AfPrep, DuctSystemNodesAndLinks) {
  DuctProject d;
  d.p.prepare();
  ASSERT_EQ(afNodeCount, 5);
  ASSERT_EQ(afLinkCount, 6);
  // Nodes are numbered zones first, then junctions and terminals in item order, then the ambient.
  // Kind 0 serves both a zone and the ambient, which differ here by their item numbers, 1 and 0.
  int nodeKinds[5] = {0, 1, 2, 2, 0};
  int nodeItems[5] = {1, 1, 2, 3, 0};
  for (int i = 1; i <= 5; i++) {
    EXPECT_EQ(nodeAt(i)->kind, nodeKinds[i - 1]) << i;
    EXPECT_EQ(nodeAt(i)->itemNr, nodeItems[i - 1]) << i;
  }
  // Masking leaves the other flag bits of the junction out of the comparison, since this test is
  // concerned with variable pressure and density.
  EXPECT_EQ(nodeAt(2)->flags & (AFN_VARP | AFN_VARC), (uint32_t)(AFN_VARP | AFN_VARC));
  EXPECT_EQ(nodeAt(2)->zoneNode, nodeAt(1));
  // The terminal on the ambient has 0 here, whereas a junction placed in a zone has 1 and also
  // points to that zone's node.
  EXPECT_EQ(nodeAt(2)->insideZone, 1);
  EXPECT_EQ(nodeAt(4)->insideZone, 0);

  // path, duct 1, duct 2, leak of junction 1, terminal 2, terminal 3
  int linkKinds[6] = {0, 1, 1, 3, 2, 2};
  // Item numbers restart for each link kind, so an item number identifies a link only together
  // with its kind. Terminals keep their junction numbers, which is why they begin at 2.
  int linkItems[6] = {1, 1, 2, 1, 2, 3};
  for (int i = 1; i <= 6; i++) {
    EXPECT_EQ(linkAt(i)->kind, linkKinds[i - 1]) << i;
    EXPECT_EQ(linkAt(i)->itemNr, linkItems[i - 1]) << i;
  }
  AfLink *leak = linkAt(4);
  EXPECT_EQ(leak->flags, (uint32_t)AFL_LEAK);
  ASSERT_TRUE(leak->element);
  // No project element was created for the leak: the link points to a built-in element of its own
  // kind, while the leakage coefficient is held in the link's duct data.
  EXPECT_EQ(leak->element->kind, AFE_D_LEAK);
  EXPECT_STREQ(leak->element->head.name, "jlk");
  EXPECT_EQ(leak->to, nodeAt(1));
  // Leakage of a segment: rate 0.001 L perimeter / dPref^0.65; junction 1 gets half of both.
  double perim = 3.14159265 * 0.2;
  // With 100^0.65 = 19.95, k1 is about 6.30e-4 and k2 about 2.52e-4, so junction 1 is expected to
  // leak with about 4.41e-4. The far halves make no leak links, because both far ends are
  // terminals.
  double k1 = 2.0 * 0.001 * 10.0 * perim / pow(100.0, 0.65), k2 = 2.0 * 0.001 * 4.0 * perim / pow(100.0, 0.65);
  EXPECT_NEAR(leak->duct->v[DLD_LEAK], 0.5 * (k1 + k2), 1e-9);

  AfLink *t2 = linkAt(5), *t3 = linkAt(6);
  EXPECT_EQ(t2->element->kind, AFE_D_TERM);
  EXPECT_EQ(t2->ambtSide, 0);
  EXPECT_EQ(t2->mult, 0.0);
  // Terminal links run from the terminal node outward, so the ambient lies at the to end and the
  // envelope sign below is negative.
  EXPECT_EQ(t3->ambtSide, -1);
  EXPECT_EQ(t3->envIndex, 2);   // after the path's
  EXPECT_EQ(t3->windP, &ENV_wP[2]);
  EXPECT_EQ(ENV_wPs[2], -1.0f);

  // Junction volumes: half of each touching segment's A L.
  EXPECT_FLOAT_EQ(nodeAt(2)->volume, 0.5f * 0.0314f * 14.0f);
  EXPECT_FLOAT_EQ(nodeAt(3)->volume, 0.5f * 0.0314f * 10.0f);
  EXPECT_FLOAT_EQ(nodeAt(4)->volume, 0.5f * 0.0314f * 4.0f);
  // The same rule as for a zone, applied to the 0.157 m3 of half a 10 m duct: about 3.77e-6.
  EXPECT_FLOAT_EQ(nodeAt(3)->absThreshold, 1e-5f * 2.4f * 0.157f);

  // Duct link of a Darcy-Colebrook segment: laminar bound (64/2300 L/Dh + C) 2300^2.
  AfLink *d1 = linkAt(2);
  // L/Dh is 10 / 0.2 = 50 and no loss coefficient was given, so C is 0. One factor 2300 cancels,
  // leaving 64 x 2300 x 50 = 7,360,000. The tolerance of 1 allows for single precision.
  EXPECT_NEAR(d1->duct->v[DLD_BLAM], 64.0 * 2300.0 * 50.0, 1.0);
  EXPECT_FLOAT_EQ(d1->duct->v[DLD_AIN], 0.0314f);
  // This and the next checks fix the values the link starts with before any flow has been solved;
  // a changed start value can alter how the first iterations run.
  EXPECT_FLOAT_EQ(d1->duct->v[DLD_LASTG], 5.0f);
  EXPECT_FLOAT_EQ(d1->duct->v[DLD_LASTRE], 2900.0f);
  EXPECT_EQ(d1->mult, 0.02);
  EXPECT_FLOAT_EQ(d1->solverState, 0.04f);
  EXPECT_FLOAT_EQ(d1->dz, 0.0f);
}

/* ---- linkage check ---------------------------------------------------------------- */

TEST(AfPrep, ZonesReachedOnlyThroughAFanAreListedThenFatal) {
  PrepProject p;
  Zone *z1 = p.zone(), *z2 = p.zone();
  FlowElement *fan = p.element(AFE_FAN_CMF, "fan");
  // The zones are joined to each other by an orifice, but their one way out is a constant-flow
  // fan. Its flow does not respond to pressure, so it cannot tie the zone pressures to the ambient
  // and does not count as a link.
  p.path(z1, z2, p.orifice());
  p.path(z2, nullptr, fan);
  // Both captures must exist before prepare() runs: the list of nodes goes to the log, the FATAL
  // to the error report.
  LogCapture log;
  ReportCapture r;
  EXPECT_THROW(p.prepare(), NvFatalExit);
  std::string t = log.text();
  // One unbroken text is searched for, which proves that the zones stand directly under the
  // heading, in number order, and that the listing came out before the run stopped.
  EXPECT_NE(t.find("Unlinked nodes:\n     zone:    1\n     zone:    2\n"), std::string::npos) << t;
  EXPECT_EQ(r.count("FATAL"), 1);
  EXPECT_TRUE(r.contains("Zones/junctions not linked to ambient by variable flow path"));
}

TEST(AfPrep, JunctionsReachedOnlyThroughLeaksAndADuctFanAreUnlinked) {
  PrepProject p;
  Zone *z = p.zone();
  p.path(nullptr, z, p.orifice());
  Junction *a = p.junction(z, 0), *b = p.junction(z, 0);
  FlowElement *fan = p.element(AFE_DCT_CMF, "dfan");
  afeData(fan)->duct.Dh = 0.2f;
  afeData(fan)->duct.area = 0.0314f;
  afeData(fan)->duct.perimeter = 0.628f;
  // A leak rate and reference pressure give the duct leakage at both junctions. Zone 1 is properly
  // linked to the ambient, yet leaks into it must not count as linking the junctions.
  afeData(fan)->duct.leakRate = 1.0f;
  afeData(fan)->duct.leakDp = 50.0f;
  p.segment(a, b, fan, 5.0f);
  LogCapture log;
  EXPECT_THROW(p.prepare(), NvFatalExit);
  EXPECT_NE(log.text().find(" junction:    1\n junction:    2\n"), std::string::npos) << log.text();
}

/* ---- every bad item listed, then one FATAL ----------------------------------------- */

TEST(AfPrep, EveryBadItemIsListedBeforeOneFatal) {
  PrepProject p;
  Zone *z = p.zone();
  FlowElement *q = p.element(AFE_QFR_QAB, "quadZero");   // b = 0
  afeData(q)->v[AFE_QFR_A] = 1.0f;
  FlowElement *v = p.element(AFE_SRV_TKB, "ventP0");    // p0 = 0
  afeData(v)->v[AFE_SRV_QMAX] = 0.01f;
  FlowElement *f = p.element(AFE_FAN_FAN, "fanRho0");
  afeFan(f)->rdens = 0.0f;
  // The pressure drop a F + b F^2 is zero at F = 0 and again at F = -a/b = 1, so a negative a
  // would let air flow with no pressure behind it.
  FlowElement *qa = p.element(AFE_QFR_FAB, "quadNegA");  // a < 0: flow 1 kg/s at dP = 0
  afeData(qa)->v[AFE_QFR_A] = -1.0f;
  afeData(qa)->v[AFE_QFR_B] = 1.0f;
  p.path(z, nullptr, qa);                              // path 1
  p.path(nullptr, z, q);
  // Two paths share the element so that the search for a second "quadZero" further down can show
  // that elements are checked once, not once per path.
  p.path(nullptr, z, q);                               // the same element: named once
  p.path(z, nullptr, v);
  p.path(z, nullptr, f);
  p.path(z, nullptr, p.duct("ductOnPath", 0.2f, 0.0314f));   // path 6: a duct kind
  Junction *j = p.junction(z, 0);
  Junction *t = p.junction(nullptr, 1);
  // This is the second junction created, so the message names terminal 2. Terminal 3 keeps its
  // coefficients and serves as the sound end of the other bad segment.
  t->term.Ct = t->term.Cb = 0.0f;                      // no loss coefficient
  Junction *w = p.junction(nullptr, 1);
  w->f = AFL_WIND;
  FlowElement *dh0 = p.duct("dh0", 0.0f, 0.0314f);
  FlowElement *a0 = p.duct("area0", 0.2f, 0.0f);
  p.segment(j, t, dh0, 3.0f);
  p.segment(j, w, a0, 3.0f);
  ReportCapture r;
  // One call has to collect the faults of elements, paths and terminals. A check that stopped at
  // its first bad item would leave later names out of the report.
  EXPECT_THROW(p.prepare(), NvFatalExit);
  EXPECT_EQ(r.count("FATAL"), 1);
  EXPECT_TRUE(r.contains("Fix errors, may need to call Orvik"));
  for (const char *piece : {"quadZero", "ventP0", "fanRho0", "dh0", "area0", "Invalid loss coefficient for terminal 2",
                            "Invalid element type 29, path 6", "must not be below 0, element: quadNegA"})
    EXPECT_TRUE(r.contains(piece)) << piece << "\n" << r.all;
  size_t first = r.all.find("quadZero");
  EXPECT_EQ(r.all.find("quadZero", first + 1), std::string::npos);
  // The last ERROR must stand before the first FATAL; together with the FATAL count of 1 this
  // proves that nothing is reported after the stop.
  EXPECT_LT(r.all.rfind("ERROR"), r.all.find("FATAL"));
}

TEST(AfPrep, TerminalWithWindFlagAndNoEnvelopeIndexIsRefused) {
  PrepProject p;
  Zone *z = p.zone();
  p.path(nullptr, z, p.orifice());
  Junction *a = p.junction(z, 0), *b = p.junction(z, 1);
  b->f = AFL_WIND;   // inside a zone: no envelope index
  p.segment(a, b, p.duct("d", 0.2f, 0.0314f), 2.0f);
  ReportCapture r;
  EXPECT_THROW(p.prepare(), NvFatalExit);
  EXPECT_TRUE(r.contains("Invalid wind flag or ENVindex: 0, terminal: 2")) << r.all;
}

/* ---- bindings that fail ---------------------------------------------------------- */

struct BindCase {
  const char *what;
  int target;          // 0 zone temperature, 1 source/sink, 2 path, 3 occupant generation
  // Matched exactly, including case. The failing rows cover a change of case, an unknown name and
  // a name that is just the beginning of a column's name.
  const char *name;    // column asked for
  bool bound;
};

class Binding : public ::testing::TestWithParam<BindCase> {};

// One project shape serves all four targets. A successful binding is proved by address: the node,
// link or list entry must point into the values array, so that new column values are seen without
// binding again.
TEST_P(Binding, ValueFileColumnsBindOrStopTheRun) {
  const BindCase &c = GetParam();
  PrepProject p;
  p.addSpecies("CO2");
  Zone *z = p.zone();
  FlowPath *path = p.path(nullptr, z, p.orifice());
  static const char names[2][NAMELEN] = {"Tzone", "mult"};
  // The bound pointers lead straight into this array, so it has to outlive every check made on
  // them below.
  float values[2] = {295.0f, 0.5f};
  cvfColumns = VfColumns{2, names, values};
  if (c.target == 0) {
    z->cdvf = 1;
    snprintf(z->cdvfName, NAMELEN, "%s", c.name);
  } else if (c.target == 2) {
    path->cdvf = 1;
    snprintf(path->cdvfName, NAMELEN, "%s", c.name);
  } else if (c.target == 3) {
    p.exposures.emplace_back();
    Exposure &x = p.exposures.back();
    x.nr = 1;
    static OccGeneration gen;
    // The static object is shared by the occupant cases, so it is reset before it is filled;
    // otherwise the name and settings of the previous case would remain.
    gen = OccGeneration();
    gen.spcs = &p.species[0];
    gen.cdvf = 1;
    snprintf(gen.cdvfName, NAMELEN, "%s", c.name);
    x.gens = &gen;
  } else {
    p.sourceElems.emplace_back();
    p.sourceElems.back().spcs = &p.species[0];
    p.sourceParams.emplace_back();
    p.sourceElems.back().data = &p.sourceParams.back();
    p.sources.emplace_back();
    SourceSink &s = p.sources.back();
    s.nr = 1;
    s.zone = z;
    s.elem = &p.sourceElems.back();
    s.mult = 1.0f;
    s.cdvf = 1;
    snprintf(s.cdvfName, NAMELEN, "%s", c.name);
  }
  ReportCapture r;
  if (!c.bound) {
    // A failed binding is first reported as an error and then stops the run with the common
    // closing message, so both texts are required.
    EXPECT_THROW(p.prepare(), NvFatalExit) << c.what;
    EXPECT_TRUE(r.contains("not found in CVF file")) << r.all;
    EXPECT_TRUE(r.contains("Fix errors, may need to call Orvik")) << r.all;
    return;
  }
  p.prepare();
  if (c.target == 0) {
    EXPECT_EQ(nodeAt(1)->tempSource, &values[0]);
  } else if (c.target == 2) {
    EXPECT_EQ(linkAt(1)->multValue, &values[1]);
  } else if (c.target == 3) {
    ASSERT_TRUE(occLists.all);
    // The generation stands in two lists, and each entry carries its own multiplier pointer.
    // Binding just one of them would leave the other on a different value.
    EXPECT_EQ(occLists.all->multValue, &values[1]);
    ASSERT_TRUE(occLists.trace);
    EXPECT_EQ(occLists.trace->multValue, &values[1]);
  } else {
    ASSERT_TRUE(cssLists.trace);
    EXPECT_EQ(cssLists.trace->multValue, &values[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, Binding,
    ::testing::Values(BindCase{"zone temperature", 0, "Tzone", true}, BindCase{"zone, other case", 0, "tzone", false},
                      BindCase{"source multiplier", 1, "mult", true}, BindCase{"source, missing", 1, "Mult", false},
                      BindCase{"path multiplier", 2, "mult", true}, BindCase{"path, missing", 2, "none", false},
                      BindCase{"occupant generation", 3, "mult", true},
                      BindCase{"occupant, missing", 3, "mul", false}), ParamName());

/* ---- run-mode adjustments --------------------------------------------------------- */

TEST(AfPrep, PressurizationTestKeepsTheAmbientFixed) {
  PrepProject p;
  Zone *z = p.zone(), *u = p.zone(AFN_VARP | AFN_VARC | AFN_AMBT);
  p.path(nullptr, z, p.orifice());
  p.path(z, u, p.orifice());
  p.path(u, nullptr, p.orifice());
  Junction *a = p.junction(z, 0), *b = p.junction(z, 1);
  p.segment(a, b, p.duct("d", 0.2f, 0.0314f), 2.0f);
  // Mode 4 is the pressurization test: conditioned zones, junctions and terminals lose their
  // variable pressure, whereas the unconditioned zone keeps it and is still solved for.
  p.rc.sim_af = 4;
  p.prepare();
  EXPECT_FALSE(afAmbient->flags & AFN_VARP);
  EXPECT_EQ(afAmbient->P, 0.0);
  EXPECT_TRUE(nodeAt(2)->flags & AFN_VARP);    // unconditioned zone
  EXPECT_FALSE(nodeAt(1)->flags & AFN_VARP);   // conditioned zone
  // Nodes 3 and 4 follow the two zones; the ambient comes last as node 5 and is therefore reached
  // through afAmbient.
  EXPECT_FALSE(nodeAt(3)->flags & AFN_VARP);   // junction
  EXPECT_FALSE(nodeAt(4)->flags & AFN_VARP);   // terminal
  EXPECT_EQ(p.rc.pfsave, 1);
  EXPECT_STREQ(p.rc.wthFile, "null");
}

TEST(AfPrep, AirflowTestNeedsExactlyOneSpecies) {
  PrepProject p;
  p.addSpecies("A");
  // The second species is what breaks the rule; with mode 3 the preparation stops instead of
  // choosing one of the two.
  p.addSpecies("B");
  Zone *z = p.zone();
  p.path(nullptr, z, p.orifice());
  p.rc.sim_af = 3;
  ReportCapture r;
  EXPECT_THROW(p.prepare(), NvFatalExit);
  EXPECT_TRUE(r.contains("Flow validation mode requires one trace contaminant"));
}

TEST(AfPrep, ConstantPressureZonesAreWarnedAbout) {
  PrepProject p;
  Zone *z = p.zone(AFN_VARC);
  // This zone lacks variable pressure too, but its AFN_AHSZ flag keeps it out of the count, so the
  // warning must say 1 and not 2.
  p.zone(AFN_VARC | AFN_AHSZ);
  p.path(nullptr, z, p.orifice());
  LogCapture log;
  ReportCapture r;
  p.prepare();
  EXPECT_TRUE(r.contains("1 constant pressure zone(s) - not normally used.")) << r.all;
  EXPECT_NE(log.text().find(" *** Constant pressure zones: 1\n\n"), std::string::npos);
}

/* ---- ambient humidity ------------------------------------------------------------- */

TEST(AfPrep, AmbientWaterVapourFromRelativeHumidity) {
  // 20 C, 50 %, 101325 Pa: over water ln Pws = 1.3914993 - 5800.2206/T - 0.048640239 T
  // + 4.1764768e-5 T^2 - 1.4452093e-8 T^3 + 6.5459673 ln T gives Pws = 2338.80 Pa;
  // W = 0.62472 x 1169.40 / (101325 - 1169.40) = 0.0072941; W / (1 + W) = 0.0072413.
  PrepProject p;
  // The 0.001 given here must be replaced by the value worked out from the humidity, while the
  // other species keeps its own.
  p.addSpecies("H2O", 0, 0.001f);
  p.addSpecies("CO2", 0, 6e-4f);
  Zone *z = p.zone();
  z->CC0 = p.concVector();
  p.path(nullptr, z, p.orifice());
  p.rc.ssWeather.rh = 0.5f;
  p.prepare();
  EXPECT_NEAR(prepHumidityRatio, 0.0072941, 2e-7);
  ASSERT_TRUE(aCC0);
  EXPECT_NEAR(aCC0[0], 0.0072413, 2e-7);
  EXPECT_FLOAT_EQ(aCC0[1], 6e-4f);
  // The ambient node holds mass fractions of its own, so the humidity must reach them as well as
  // the aCC0 vector.
  EXPECT_NEAR(afAmbient->Mf[0], 0.0072413, 2e-7);
}

// With two species named H2O the later one receives the humidity and the earlier keeps its 0.001.
// The blocks build separate projects so that the second preparation starts afresh.
TEST(AfPrep, HumidityGoesToTheLastH2OAndNotWithoutHumidity) {
  EXPECT_NEAR(humidity_ratio(293.15f, 101325.0f, 0.5f), 0.0072941, 2e-7);
  {
    PrepProject p;
    p.addSpecies("H2O", 0, 0.001f);
    p.addSpecies("H2O", 0, 0.002f);
    p.path(nullptr, p.zone(), p.orifice());
    p.rc.ssWeather.rh = 0.5f;
    p.prepare();
    EXPECT_FLOAT_EQ(aCC0[0], 0.001f);
    EXPECT_NEAR(aCC0[1], 0.0072413, 2e-7);
  }
  {
    PrepProject p;
    p.addSpecies("H2O", 0, 0.001f);
    p.path(nullptr, p.zone(), p.orifice());
    // A relative humidity of 0 leaves the given concentration in place; it is not taken as
    // perfectly dry air, which would have set the value to 0.
    p.rc.ssWeather.rh = 0.0f;
    p.prepare();
    EXPECT_FLOAT_EQ(aCC0[0], 0.001f);
  }
}

TEST(AfPrep, HumidityClampsTheTemperature) {
  ReportCapture r;
  // The low humidity keeps the vapour pressure near 373 K far below the total pressure, so the
  // ratio stays finite and the two results can be compared.
  float hot = humidity_ratio(400.0f, 101325.0f, 0.01f);
  EXPECT_TRUE(r.contains(" T > 373: 400"));
  EXPECT_FLOAT_EQ(hot, humidity_ratio(373.0f, 101325.0f, 0.01f));
}

}  // namespace

namespace {

struct OneDimCase {
  const char *what;
  float X2, dx;
  // 10 m in 3 m cells gives 3 cells and in 8 m cells gives 1, so the cell length actually used can
  // differ from the one asked for.
  int cells;           // per species; 0: the run stops
  bool error;
};
class OneDimZone : public ::testing::TestWithParam<OneDimCase> {};

TEST_P(OneDimZone, CellCountAndCellLengthCheck) {
  const OneDimCase &c = GetParam();
  PrepProject p;
  p.addSpecies("CO2");
  p.addSpecies("SF6");
  Zone *z = p.zone();
  z->axs = 1;
  z->X2 = c.X2;   // from (0, 0, 0)
  z->celldx = c.dx;
  // Zones are mixed here on purpose, so that the total shows both the one-dimensional and the
  // well-mixed contribution.
  p.zone();       // a well-mixed zone: one cell
  p.path(nullptr, z, p.orifice());
  p.path(nullptr, &p.zones[1], p.orifice());
  p.rc.mf_solver = 1;
  p.rc.sim_mf = 2;
  ReportCapture r;
  if (c.cells == 0) {
    // Neither a cell length of 0 nor an axis of length 0 (1/dx infinite) may run.
    EXPECT_THROW(p.prepare(), NvFatalExit);
    // The message depends on which length is zero: with an axis of 10 m it names the cell length,
    // otherwise the axis length.
    EXPECT_TRUE(r.contains(c.X2 > 0.0f ? "1-D C-D zone 1: cell dx=0.000" : "L=0.000")) << r.all;
    return;
  }
  p.prepare();
  // The total covers both zones and both species: 3 cells give (3 + 1) x 2 = 8, and 1 cell gives
  // (1 + 1) x 2 = 4.
  EXPECT_EQ(prepStsCellCount, (c.cells + 1) * 2) << c.what;
  EXPECT_EQ(r.contains("1-D C-D zone 1"), c.error) << r.all;
}

INSTANTIATE_TEST_SUITE_P(Table, OneDimZone,
                         ::testing::Values(OneDimCase{"10 m in 3 m cells", 10.0f, 3.0f, 3, false},
                                           OneDimCase{"10 m in 8 m cells", 10.0f, 8.0f, 1, false},
                                           OneDimCase{"zero length", 0.0f, 1.0f, 0, true},
                                           OneDimCase{"no cell length", 10.0f, 0.0f, 0, true}), ParamName());

}  // namespace
