// Tests of the control binding: what each sensor type and measure binds to (the ambient as
// item -1 included) and the invalid combinations, node inputs and list inputs, the
// sequencing with its duplicate check, value-file columns bound by exact name, and the
// zones' occupancy that an occupancy sensor makes the run compute.
#include <gtest/gtest.h>

#include <functional>

#include "af-prep.h"
#include "ctrl-bind.h"
#include "ctrl-sim.h"
#include "prep-project.h"
#include "sim-common.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

/* One zone, one path from the ambient, a plain junction feeding a terminal into the zone
 * through one duct, one exposure; species CO2 (index 0). */
struct SensorProject {
  PrepProject p;
  Species *co2;
  Zone *z;
  SensorProject() {
    co2 = p.addSpecies("CO2");
    z = p.zone();
    z->CC0 = p.concVector();
    // A null end stands for the ambient, so this path joins outdoors to the zone.
    p.path(nullptr, z, p.orifice());
    // The second argument is 0 for a plain junction and 1 for a terminal. Creation order numbers
    // them 1 and 2, and the table relies on that: item 1 is refused as a terminal, item 2 is
    // accepted.
    Junction *a = p.junction(z, 0), *b = p.junction(z, 1);
    a->CC0 = p.concVector();
    b->CC0 = p.concVector();
    p.segment(a, b, p.duct("d", 0.2f, 0.0314f), 2.0f);
    p.exposures.emplace_back();
    p.exposures.back().nr = 1;
    p.exposures.back().expos = p.concVector();
  }
};

// A sensor binds to one of two pointers: sensed takes double node and link values such as
// temperature, pressure and mass fraction, and in1 takes float values such as flow, gage pressure
// and occupancy.
enum Slot { SENSED, INPUT1 };
struct SensorCase {
  const char *what;
  // Item counts from 1 within its sensor type, or is -1 for the ambient. The table's measures are
  // 0 concentration, 1 temperature, 2 flow, 3 pressure or pressure drop, 4 gage pressure and 5
  // occupancy.
  int type, measure, item;
  bool species;                               // the sensor names CO2
  Slot slot;
  // A function rather than a plain address, because the nodes and links exist only after prepare()
  // while the table is built before any test runs.
  std::function<const void *()> expected;     // null: FATAL expected
  const char *fatal;
};

// Index 1 is the project's only zone. Like jctNode, this may be called only after prepare() has
// built the node arrays.
AfNode *zoneNode() { return afZoneNodes[1]; }
AfNode *jctNode(int j) { return afJctNodes[j]; }

class Sensors : public ::testing::TestWithParam<SensorCase> {};

TEST_P(Sensors, BindWhatTheTableSays) {
  const SensorCase &c = GetParam();
  SensorProject sp;
  // Kind 0 is the sensor node, placed at sequence position 1. It becomes control 1, the number the
  // expected messages name.
  sp.p.control(0, 1, sp.p.sensor(c.type, c.measure, c.item, c.species ? sp.co2 : nullptr));
  ReportCapture r;
  // A nullptr in the table gives an empty std::function, which tests false here and marks the row
  // as one that must fail.
  if (!c.expected) {
    EXPECT_THROW(sp.p.prepare(), NvFatalExit) << c.what;
    EXPECT_TRUE(r.contains(c.fatal)) << c.what << ": " << r.all;
    return;
  }
  sp.p.prepare();
  const CtrlSim &cs = CtrlSimLst[1];
  // Addresses are compared, not values, so a sensor bound to the wrong variable fails even when
  // both hold the same number. The casts bring the two pointer types to one.
  const void *got = c.slot == SENSED ? (const void *)cs.sensed : (const void *)cs.in1;
  EXPECT_EQ(got, c.expected()) << c.what;
  // Exactly one of the two pointers may be set; the other must stay null.
  EXPECT_EQ(c.slot == SENSED ? (const void *)cs.in1 : (const void *)cs.sensed, nullptr) << c.what;
}

// Which measures are valid depends on the sensor type: gage pressure is accepted for a zone but
// not for a duct, and occupancy for a zone but not for a terminal. A concentration sensor without
// a simulated species is no error; it reads the shared zero word. Terminals are addressed by
// junction number, so terminal 2 takes its flow from afTermLinks[2] and its temperature from
// junction node 2.
INSTANTIATE_TEST_SUITE_P(
    Table, Sensors,
    ::testing::Values(
        SensorCase{"zone mass fraction", 1, 0, 1, true, SENSED, [] { return (const void *)&zoneNode()->Mf[0]; }, ""},
        SensorCase{"zone, species not simulated", 1, 0, 1, false, INPUT1, [] { return (const void *)&ctrlZeroWord; }, ""},
        SensorCase{"ambient temperature", 1, 1, -1, false, SENSED, [] { return (const void *)&afAmbient->T; }, ""},
        SensorCase{"ambient mass fraction", 1, 0, -1, true, SENSED, [] { return (const void *)&afAmbient->Mf[0]; }, ""},
        SensorCase{"zone flow", 1, 2, 1, false, SENSED, nullptr, " Invalid measure, control 1"},
        SensorCase{"zone pressure", 1, 3, 1, false, SENSED, [] { return (const void *)&zoneNode()->P; }, ""},
        SensorCase{"zone gage pressure", 1, 4, 1, false, INPUT1, [] { return (const void *)&zoneNode()->Pgage; }, ""},
        SensorCase{"zone occupancy", 1, 5, 1, false, INPUT1, [] { return (const void *)&zoneNode()->occupancy; }, ""},
        SensorCase{"zone 2 of 1", 1, 1, 2, false, SENSED, nullptr, " Invalid node, control 1"},
        SensorCase{"path flow", 2, 2, 1, false, INPUT1, [] { return (const void *)&afPathLinks[1]->flow; }, ""},
        SensorCase{"path dP", 2, 3, 1, false, SENSED, [] { return (const void *)&afPathLinks[1]->dP; }, ""},
        SensorCase{"path temperature", 2, 1, 1, false, SENSED, nullptr, " Invalid measure, control 1"},
        SensorCase{"path 0", 2, 2, 0, false, SENSED, nullptr, " Invalid path, control 1"},
        SensorCase{"junction temperature", 3, 1, 1, false, SENSED, [] { return (const void *)&jctNode(1)->T; }, ""},
        SensorCase{"junction 3 of 2", 3, 1, 3, false, SENSED, nullptr, " Invalid node, control 1"},
        SensorCase{"duct flow", 4, 2, 1, false, INPUT1, [] { return (const void *)&afDuctLinks[1]->flow; }, ""},
        SensorCase{"duct gage", 4, 4, 1, false, SENSED, nullptr, " Invalid measure, control 1"},
        SensorCase{"duct 2 of 1", 4, 2, 2, false, SENSED, nullptr, " Invalid path, control 1"},
        SensorCase{"exposure", 5, 0, 1, true, INPUT1, [] { return (const void *)&PxLst.vec[1]->expos[0]; }, ""},
        SensorCase{"exposure T", 5, 1, 1, false, SENSED, nullptr, " Invalid measure, control 1"},
        SensorCase{"terminal flow", 6, 2, 2, false, INPUT1, [] { return (const void *)&afTermLinks[2]->flow; }, ""},
        SensorCase{"terminal dP", 6, 3, 2, false, SENSED, [] { return (const void *)&afTermLinks[2]->dP; }, ""},
        SensorCase{"terminal T", 6, 1, 2, false, SENSED, [] { return (const void *)&jctNode(2)->T; }, ""},
        SensorCase{"terminal occupancy", 6, 5, 2, false, SENSED, nullptr, " Invalid measure, control 1"},
        SensorCase{"plain junction as terminal", 6, 2, 1, false, SENSED, nullptr, " Invalid node, control 1"},
        SensorCase{"type 7", 7, 0, 1, false, SENSED, nullptr, " Invalid sensor type, control 1"},
        SensorCase{"measure 6", 1, 6, 1, false, SENSED, nullptr, " Invalid measure, control 1"}), ParamName());

TEST(CtrlBind, InputsChainAndReportNodes) {
  SensorProject sp;
  PrepProject &p = sp.p;
  p.values.push_back(CtrlValue{2.5f});
  // Arguments are kind, then sequence position. The node number follows the order of these calls
  // instead, so node 1 is evaluated third.
  p.control(2, 3, &p.values.back());                   // 1 set
  p.control(2, 1, &p.values.back());                   // 2 set
  ControlNode *add = p.control(19, 2);                 // 3 add(1, 2)
  add->c1 = 1;
  add->c2 = 2;
  ControlNode *log = p.control(5, 5);                  // 4 log(3)
  log->c1 = 3;
  CtrlSum sum{};
  sum.m = 3;
  int32_t numbers[5] = {};                             // the reader keeps these in its pool
  sum.cnode.data = numbers;
  // Bounds 0 to 4 cover the five elements of numbers; the inputs occupy entries 1 to 3, matching m
  // = 3.
  sum.cnode.lo = 0;
  sum.cnode.hi = 4;
  sum.cnode[1] = 3;
  sum.cnode[2] = 1;
  sum.cnode[3] = 2;
  p.control(23, 4, &sum);                              // 5 sum(3, 1, 2)
  p.prepare();
  // No step has run, so the set node's value must already be placed by preparation.
  EXPECT_FLOAT_EQ(CtrlSimLst[1].out, 2.5f);
  // Inputs are pointers to the source node's out, so a node reads whatever that output holds when
  // its turn comes.
  EXPECT_EQ(CtrlSimLst[3].in1, &CtrlSimLst[1].out);
  EXPECT_EQ(CtrlSimLst[3].in2, &CtrlSimLst[2].out);
  EXPECT_EQ(CtrlSimLst[4].in1, &CtrlSimLst[3].out);
  // An ASSERT, because the lines below index the list. It must keep the order given, 3, 1, 2, not
  // sorted.
  ASSERT_EQ(CtrlSimLst[5].list.count(), 3);
  EXPECT_EQ(CtrlSimLst[5].list[1], &CtrlSimLst[3].out);
  EXPECT_EQ(CtrlSimLst[5].list[2], &CtrlSimLst[1].out);
  EXPECT_EQ(CtrlSimLst[5].list[3], &CtrlSimLst[2].out);
  EXPECT_EQ(sum.cnode.data, nullptr);   // the number list is dropped once bound
  // sequence 1..5: nodes 2, 3, 1, 5, 4
  int order[5] = {2, 3, 1, 5, 4}, k = 0;
  for (CtrlSim *c = ctrlChain; c; c = c->next) {
    // Stops before reading past order[] if the chain is too long or loops; the check of k after
    // the loop catches one that is too short.
    ASSERT_LT(k, 5);
    EXPECT_EQ(c->node->nr, order[k++]);
  }
  EXPECT_EQ(k, 5);
  ASSERT_EQ(CtrlLogs.count(), 1);
  // CtrlLogs counts from 0, unlike CtrlSimLst, which counts from 1.
  EXPECT_EQ(CtrlLogs[0], &CtrlSimLst[4]);
}

// Node 1 is a set node at seq1; node 2 has kind2, seq2 and the input link c1, where 0 means no
// link.
struct SeqCase {
  const char *what;
  int seq1, seq2, kind2, c1;
  const char *fatal;
};
class Sequencing : public ::testing::TestWithParam<SeqCase> {};

TEST_P(Sequencing, BadReferencesAreFatal) {
  const SeqCase &c = GetParam();
  SensorProject sp;
  sp.p.values.push_back(CtrlValue{1.0f});
  sp.p.control(2, c.seq1, &sp.p.values.back());
  ControlNode *n2 = sp.p.control(c.kind2, c.seq2, c.kind2 == 2 ? &sp.p.values.back() : nullptr);
  n2->c1 = c.c1;
  ReportCapture r;
  EXPECT_THROW(sp.p.prepare(), NvFatalExit) << c.what;
  EXPECT_TRUE(r.contains(c.fatal)) << r.all;
  // The run must stop at the first bad reference, with a single fatal report.
  EXPECT_EQ(r.count("FATAL"), 1);
}

// With two nodes, sequence numbers and links may only be 1 or 2, so 3 is the first value out of
// range for both. Kind 36 is refused at binding although the evaluation table has a handler for
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, Sequencing,
    ::testing::Values(SeqCase{"same sequence number", 1, 1, 2, 0, "Control node 2 sequenced twice"},
                      SeqCase{"sequence beyond count", 1, 3, 2, 0, "sequence number 3 outside 1..2"},
                      SeqCase{"input beyond count", 1, 2, 6, 3, " Invalid link, control 2"},
                      SeqCase{"kind 36", 1, 2, 36, 1, "Invalid control type: 36"}), ParamName());

TEST(CtrlBind, ValueFileNamesAreExact) {
  static const char names[3][NAMELEN] = {"Supply", "supply", "Exhaust"};
  float values[3] = {1.0f, 2.0f, 3.0f};
  dvfColumns = VfColumns{3, names, values};
  float *out = nullptr;
  // Type 2 selects the DVF columns and type 1 the CVF columns. "supply" must match the second
  // column, not "Supply" before it.
  EXPECT_EQ(bind_vf_name(&out, 2, "supply"), 1);
  EXPECT_EQ(out, &values[1]);
  ReportCapture r;
  // Starts non-null so that a pointer left alone can be told from one that was cleared.
  float *keep = &values[0];
  EXPECT_EQ(bind_vf_name(&keep, 2, "SUPPLY"), 1);
  EXPECT_EQ(keep, &values[0]);   // left as it was
  EXPECT_TRUE(r.contains("Node name SUPPLY not found in DVF file."));
  EXPECT_EQ(bind_vf_name(&keep, 1, "Supply"), 1);   // the CVF has no columns
  EXPECT_TRUE(r.contains("not found in CVF file."));
  // An invalid file type returns 0 and clears the pointer, whereas an unknown name returns 1 and
  // leaves it.
  EXPECT_EQ(bind_vf_name(&keep, 3, "Supply"), 0);
  EXPECT_EQ(keep, nullptr);
  EXPECT_TRUE(r.contains("Invalid CVF/DVF vf_type, 3."));
  // The columns point at the local values array, so they are reset before it goes out of scope.
  dvfColumns = VfColumns{0, nullptr, nullptr};
}

/* Two occupants (exposure multiplier 2) outdoors until 00:25, in the zone until 01:05, then
 * outside the model. With steps of 600 s the zone's occupancy of the step ending at t is
 * 2 x (time in the zone during the step) / 600: 0 at 00:10; 2 x 300/600 = 1 at 00:30;
 * 2 at 00:40; 1 at 01:10 (01:00 to 01:05); 0 at 01:20; the start (t = 0, taken as one
 * step from 00:00) 0. Outdoors counts for no node, not even the ambient. */
TEST(CtrlBind, OccupancySensorGetsTheZonesOccupancy) {
  SensorProject sp;
  // Each place holds from its own time until the next entry's: 1500 s is 00:25 and 3900 s is
  // 01:05. A null place is outside the model.
  int32_t times[4] = {0, 1500, 3900, 86400};
  Zone *where[4] = {&AmbientZone, sp.z, nullptr, nullptr};
  OccupancySchedule os = OccupancySchedule();
  os.npts = os.nmax = 4;
  os.time = times;
  os.zone = where;
  Exposure &x = sp.p.exposures.back();
  x.mult = 2.0f;
  // Every entry gets the same schedule, so the result does not depend on which one the step picks.
  for (auto &o : x.osch) o = &os;
  OshLst.vec = alc_v<OccupancySchedule *>(1, 1, "OshLst");
  OshLst.vec[1] = &os;
  OshLst.count = 1;
  sp.p.control(0, 1, sp.p.sensor(1, 5, 1));
  sp.p.prepare();
  ASSERT_TRUE(ctrl_occupancy_wanted());
  struct { int32_t t; float zone; } steps[] = {{600, 0.0f}, {1800, 1.0f}, {2400, 2.0f}, {3600, 2.0f},
                                                {4200, 1.0f}, {4800, 0.0f}, {0, 0.0f}};
  for (const auto &c : steps) {
    // 7 cannot be a computed result here, since two occupants give at most 2.
    zoneNode()->occupancy = afAmbient->occupancy = 7.0f;   // stale values must go
    ctrl_occupancy_step(4, c.t, 600.0f);
    EXPECT_FLOAT_EQ(zoneNode()->occupancy, c.zone) << "t " << c.t;
    EXPECT_FLOAT_EQ(afAmbient->occupancy, 0.0f) << "t " << c.t;
    // The sensor's input points at the zone's field, so each step's value reaches it without
    // binding again.
    EXPECT_FLOAT_EQ(*CtrlSimLst[1].in1, c.zone) << "t " << c.t;
  }
  // Only the pointer array was allocated; the schedule it refers to is a local.
  OshLst.vec = free_v(OshLst.vec, "OshLst");
  OshLst.count = 0;
}

/* Without an occupancy sensor nothing computes occupancy. */
TEST(CtrlBind, NoOccupancyWithoutItsSensor) {
  SensorProject sp;
  // Measure 1 is temperature, so no node asks for occupancy.
  sp.p.control(0, 1, sp.p.sensor(1, 1, 1));
  sp.p.prepare();
  EXPECT_FALSE(ctrl_occupancy_wanted());
  // A marker value: had the step run its calculation, it would have overwritten this, as the test
  // above shows.
  zoneNode()->occupancy = 7.0f;
  ctrl_occupancy_step(4, 600, 600.0f);
  EXPECT_FLOAT_EQ(zoneNode()->occupancy, 7.0f) << "the step leaves the zones alone";
}

}  // namespace
