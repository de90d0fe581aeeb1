// Tests of the contaminant order (non-trace by descending default, then trace in species
// order), its rebuild and what it does to the concentration tables, and the non-trace sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "contaminant-order.h"
#include "contaminants.h"
#include "prj-read.h"
#include "prj-text.h"
#include "test-support.h"

namespace {

/* Species lines: name, non-trace flag t, CCdef; all simulated. */
struct Sp {
  const char *name;
  int t;
  const char *ccdef;
};
std::string species(const std::vector<Sp> &list) {
  std::string s = std::to_string(list.size()) + " ! contaminants:\n ";
  for (size_t i = 1; i <= list.size(); i++) s += " " + std::to_string(i);
  s += "\n" + std::to_string(list.size()) + " ! species:\n";
  int n = 0;
  for (const Sp &p : list)
    s += std::to_string(++n) + " 1 " + std::to_string(p.t) + " 29 0 0 0 2e-05 " + p.ccdef + " 1000 0 0 0 0 0 0 " +
         p.name + "\nd\n";
  return s + "-999\n";
}

struct ContaminantTest : ::testing::Test {
  void TearDown() override {
    int32_t t, n;
    RealSum sum;
    ListContaminants(&t, &n, &sum, 0);
    resetPrjData();
  }
  void read(const std::vector<Sp> &list) {
    std::string zc = "0 ! initial zone concentrations:\n-999\n", jc = "0 ! initial junction concentrations:\n-999\n";
    // The tables follow the contaminants: the reader takes the file's own order, so each
    // case writes its table through the rebuild below.
    std::string text = projectText({{"contaminants", species(list)},
                                    {"initial zone concentrations", zc},
                                    {"initial junction concentrations", jc}});
    // Zones and junctions without tables: count 0 needs no contaminants; give them none.
    ASSERT_EQ(readProjectText(testCaseFileName("ctm-", ".prj"), text), list.empty() ? 0 : 1);
  }
  static std::vector<std::string> order() {
    std::vector<std::string> v;
    for (int32_t k = 0; k < nctm; k++) v.push_back(Ctm[k]->head.name);
    return v;
  }
};

/* Species only, without zones and junctions, so no table constrains the file. */
std::string bare(const std::vector<Sp> &list) {
  return projectText({{"contaminants", species(list)},
                      {"zones", "0 ! zones:\n-999\n"},
                      {"initial zone concentrations", "0 ! initial zone concentrations:\n-999\n"},
                      {"flow paths", "0 ! flow paths:\n-999\n"},
                      {"duct junctions", "0 ! duct junctions:\n-999\n"},
                      {"initial junction concentrations", "0 ! initial junction concentrations:\n-999\n"},
                      {"duct segments", "0 ! duct segments:\n-999\n"}});
}

TEST_F(ContaminantTest, OrderIsNonTraceByDescendingDefaultThenTrace) {
  struct Case {
    std::vector<Sp> species;
    std::vector<std::string> order;
    int result;
  } cases[] = {
      {{{"A", 1, "0.7"}, {"B", 0, "0"}, {"C", 1, "0.3"}}, {"A", "C", "B"}, 0},
      {{{"A", 1, "0.5"}, {"B", 1, "0.5"}}, {"A", "B"}, 0},          // equal: chain order
      {{{"A", 1, "1"}, {"B", 0, "0"}}, {}, 1},                       // one non-trace: refused
      {{{"B", 0, "0"}, {"A", 0, "0"}}, {"A", "B"}, 0},               // none: accepted, name order
      {{{"H2O", 1, "0.01"}, {"A", 1, "0.5"}, {"C", 1, "0.5"}}, {"A", "C", "H2O"}, 0},
      {{{"h2o", 1, "0.05"}, {"A", 1, "0.5"}, {"C", 1, "0.5"}}, {}, 1},   // not water: sum 1.05
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.species.size());
    ASSERT_EQ(readProjectText("order.prj", bare(c.species)), 0);
    nctm = 0;   // as before any species: the rebuild builds the array afresh
    EXPECT_EQ(RebuildContaminants(), c.result);
    if (c.result == 0) EXPECT_EQ(order(), c.order);
    int32_t total = 0, nonTrace = 0;
    RealSum sum{};
    IdxVec<Species *> list = ListContaminants(&total, &nonTrace, &sum, 1);
    EXPECT_EQ(total, (int32_t)c.species.size());
    for (int32_t k = 0; c.result == 0 && k < total; k++) EXPECT_EQ(list[k]->head.name, c.order[(size_t)k]);
    resetPrjData();
  }
}

TEST_F(ContaminantTest, ADefaultChangeKeepsTheTablesAReorderCarriesThem) {
  ASSERT_EQ(readProjectText("keep.prj", bare({{"A", 1, "0.6"}, {"B", 1, "0.4"}})), 0);
  nctm = 0;
  ASSERT_EQ(RebuildContaminants(), 0);
  if (ZnLst.vec) ZnLst.vec = free_v(ZnLst.vec, "ZnLst");
  ZnLst.vec = alc_v<Zone *>(1, 2, "ZnLst");
  static Zone z;
  ZnLst.vec[1] = &z;
  ZnLst.count = 1;
  z.CC0 = static_cast<float *>(blk_alc(&CBlock, 2 * sizeof(float), "CC0"));
  z.CC0[0] = 0.55f;
  z.CC0[1] = 0.45f;
  SpcsLst.vec[1]->CCdef = 0.59f;   // A stays first
  SpcsLst.vec[2]->CCdef = 0.41f;
  ASSERT_EQ(RebuildContaminants(), 0);
  EXPECT_FLOAT_EQ(z.CC0[0], 0.55f);
  EXPECT_FLOAT_EQ(AmbientZone.CC0[0], 0.59f);
  SpcsLst.vec[1]->CCdef = 0.3f;    // B first now
  SpcsLst.vec[2]->CCdef = 0.7f;
  ASSERT_EQ(RebuildContaminants(), 0);
  EXPECT_EQ(order(), (std::vector<std::string>{"B", "A"}));
  EXPECT_FLOAT_EQ(z.CC0[0], 0.45f);   // B's value, in its new column
  EXPECT_FLOAT_EQ(z.CC0[1], 0.55f);
  EXPECT_FLOAT_EQ(AmbientZone.CC0[0], 0.7f);   // the ambient's are the defaults
  ZnLst.vec = free_v(ZnLst.vec, "ZnLst");
  ZnLst.count = 0;
}

/* Two rooms and a junction with initial concentrations written per species (name: value
 * of room 1, room 2, the junction), read, the species edited, rebuilt: each item's values
 * by species after the edit; a species new to the set takes its default. */
struct Tables {
  std::vector<std::string> names;
  std::vector<std::vector<float>> rows;   // [item][column]
};
Tables tables() {
  Tables t;
  for (int32_t k = 0; k < nctm; k++) t.names.push_back(Ctm[k]->head.name);
  std::vector<float *> items = {ZnLst.vec[1]->CC0, ZnLst.vec[2]->CC0, JctLst.vec[1]->CC0};
  for (float *cc : items) t.rows.emplace_back(cc, cc + nctm);
  return t;
}
float valueOf(const Tables &t, size_t item, const std::string &name) {
  for (size_t k = 0; k < t.names.size(); k++)
    if (t.names[k] == name) return t.rows[item][k];
  ADD_FAILURE() << name << " is no contaminant";
  return -1.0f;
}
Species *speciesNamed(const char *name) {
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next)
    if (strcmp(r->name, name) == 0) return reinterpret_cast<Species *>(r);
  return nullptr;
}

/* Species H2O (non-trace, 0.01), N2 (non-trace, 0.77), O2 (non-trace, 0.23), CO2 (trace)
 * and SF6 (trace, not simulated), written in the file in the order H2O, CO2, O2, N2: the
 * reader puts the columns in the contaminant order N2, O2, H2O, CO2, each by its species. */
std::string roomsText() {
  std::string sp =
      "4 ! contaminants:\n 1 2 3 4\n5 ! species:\n"
      "1 1 1 18 0 0 0 2e-05 0.01 1000 0 0 0 0 0 0 H2O\nd\n"
      "2 1 0 44 0 0 0 2e-05 6e-04 1000 0 0 0 0 0 0 CO2\nd\n"
      "3 1 1 32 0 0 0 2e-05 0.23 1000 0 0 0 0 0 0 O2\nd\n"
      "4 1 1 28 0 0 0 2e-05 0.77 1000 0 0 0 0 0 0 N2\nd\n"
      "5 0 0 146 0 0 0 2e-05 1e-09 1000 0 0 0 0 0 0 SF6\nd\n-999\n";
  return projectText(
      {{"contaminants", sp},
       {"zones", "2 ! zones:\n 1 3 0 0 0 1 0 50 293.15 0 Room1 -1 0 0 0 0 0 0 0\n"
                 " 2 3 0 0 0 1 0 40 293.15 0 Room2 -1 0 0 0 0 0 0 0\n-999\n"},
       {"initial zone concentrations", "8 ! initial zone concentrations:\n"
                                       " 1 0.004 0.0006 0.231 0.765\n 2 0.005 0.0007 0.232 0.764\n-999\n"},
       {"flow paths", "0 ! flow paths:\n-999\n"},
       {"duct junctions", "1 ! duct junctions:\n"
                          " 1 0 0 1 0 0 0 0 1 0 0 2.8 293.15 0 160 -1 0 0 0 0 0\n-999\n"},
       {"initial junction concentrations", "4 ! initial junction concentrations:\n"
                                           " 1 0.006 0.0008 0.233 0.763\n-999\n"},
       {"duct segments", "0 ! duct segments:\n-999\n"}});
}

TEST_F(ContaminantTest, AReadProjectIsInContaminantOrderAndRebuildsCarryValuesBySpecies) {
  const std::map<std::string, std::vector<float>> asRead = {
      {"H2O", {0.004f, 0.005f, 0.006f}}, {"CO2", {6e-4f, 7e-4f, 8e-4f}},
      {"O2", {0.231f, 0.232f, 0.233f}},   {"N2", {0.765f, 0.764f, 0.763f}}};
  struct Edit {
    const char *what;
    void (*apply)();
    std::vector<std::string> order;
    std::map<std::string, std::vector<float>> values;   // besides those as read
    bool rebuilt;
  } edits[] = {
      {"no change", [] {}, {"N2", "O2", "H2O", "CO2"}, {}, false},
      {"a default changed, order kept", [] { speciesNamed("N2")->CCdef = 0.76f; speciesNamed("O2")->CCdef = 0.24f; },
       {"N2", "O2", "H2O", "CO2"}, {}, false},
      {"reordered by a default", [] { speciesNamed("N2")->CCdef = 0.2f; speciesNamed("O2")->CCdef = 0.8f; },
       {"O2", "N2", "H2O", "CO2"}, {}, true},
      {"a species added", [] { speciesNamed("SF6")->s = 1; },
       {"N2", "O2", "H2O", "CO2", "SF6"}, {{"SF6", {1e-9f, 1e-9f, 1e-9f}}}, true},
      {"a species no longer simulated", [] { speciesNamed("CO2")->s = 0; }, {"N2", "O2", "H2O"}, {}, true},
      {"a species deleted, its record taken by a new one",
       [] {
         Species *co2 = speciesNamed("CO2");
         ContaminantRemoved(co2);
         snprintf(co2->head.name, sizeof co2->head.name, "%s", "NO2");   // the record back as another species
         co2->CCdef = 2e-8f;
       },
       {"N2", "O2", "H2O", "NO2"}, {{"NO2", {2e-8f, 2e-8f, 2e-8f}}}, true},
      {"trace and non-trace swapped",
       [] {
         speciesNamed("CO2")->t = 1;
         speciesNamed("CO2")->CCdef = 0.005f;
         speciesNamed("H2O")->t = 0;
         speciesNamed("N2")->CCdef = 0.765f;
       },
       {"N2", "O2", "CO2", "H2O"}, {}, true},
  };
  for (const Edit &e : edits) {
    SCOPED_TRACE(e.what);
    ASSERT_EQ(readProjectText("rooms.prj", roomsText()), 0);
    std::vector<std::string> fileOrder;
    for (Species *sp : CtmFileOrder) fileOrder.push_back(sp->head.name);
    EXPECT_EQ(fileOrder, (std::vector<std::string>{"H2O", "CO2", "O2", "N2"}));
    Tables before = tables();
    EXPECT_EQ(before.names, (std::vector<std::string>{"N2", "O2", "H2O", "CO2"}));
    for (const auto &v : asRead)
      for (size_t item = 0; item < 3; item++) EXPECT_FLOAT_EQ(valueOf(before, item, v.first), v.second[item]) << v.first;
    e.apply();
    int32_t rebuilds = ContaminantsRebuilt;
    ASSERT_EQ(RebuildContaminants(), 0);
    EXPECT_EQ(ContaminantsRebuilt != rebuilds, e.rebuilt);
    Tables after = tables();
    ASSERT_EQ(after.names, e.order);
    for (const std::string &name : e.order) {
      auto want = e.values.count(name) ? e.values.at(name) : asRead.at(name);
      for (size_t item = 0; item < 3; item++) EXPECT_FLOAT_EQ(valueOf(after, item, name), want[item]) << name;
    }
    for (int32_t k = 0; k < nctm; k++) EXPECT_FLOAT_EQ(AmbientZone.CC0[k], Ctm[k]->CCdef) << Ctm[k]->head.name;
    EXPECT_EQ(CtmH2O, (int32_t)(std::find(e.order.begin(), e.order.end(), "H2O") - e.order.begin()));
    resetPrjData();
  }
}

TEST_F(ContaminantTest, NonTraceSumIsCheckedWithoutWater) {
  ASSERT_EQ(readProjectText("sum.prj", bare({{"A", 1, "0.6"}, {"B", 1, "0.4"}, {"H2O", 1, "0.01"}})), 0);
  nctm = 0;
  ASSERT_EQ(RebuildContaminants(), 0);
  float sum = 0;
  float ok[3], off[3];
  for (int32_t k = 0; k < nctm; k++) {
    std::string n = Ctm[k]->head.name;
    ok[k] = n == "A" ? 0.6f : n == "B" ? 0.405f : 0.5f;
    off[k] = n == "A" ? 0.6f : n == "B" ? 0.42f : 0.0f;
  }
  EXPECT_EQ(CheckNonTraceSum(ok, &sum), 0);
  EXPECT_NEAR(sum, 1.005f, 1e-6);
  EXPECT_EQ(CheckNonTraceSum(off, &sum), 1);
  EXPECT_EQ(CheckNonTraceSum(nullptr, &sum), 0);
}

}  // namespace
