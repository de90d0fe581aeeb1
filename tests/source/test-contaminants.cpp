// Tests of the contaminant order (non-trace by descending default, then trace in species
// order), its rebuild and what it does to the concentration tables, and the non-trace sum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(ContaminantTest, ADefaultChangeKeepsTheTablesAReorderResetsThem) {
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
  EXPECT_FLOAT_EQ(z.CC0[0], 0.7f);
  EXPECT_FLOAT_EQ(z.CC0[1], 0.3f);
  ZnLst.vec = free_v(ZnLst.vec, "ZnLst");
  ZnLst.count = 0;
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
