// test-species-rule: the species rule over a project read by the editor's reader, the
// four species of tests/e2e/species-order.prj (AIR and H2O non-trace, SF6 and CO2 trace,
// zones and junctions whose non-trace fractions sum to 1) with one value changed per case:
// each case lists the problems the engine would refuse the project for, with its messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "error-trap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "species-rule.h"
#include "test-prj-read-support.h"
#include "test-support.h"

namespace {

struct RuleCase {
  const char *name;
  std::vector<std::pair<std::string, std::string>> edits;   // each found once in the file
  std::vector<std::string> texts;                           // the problems' messages, in order
  std::vector<SpeciesPlace> places;
  std::vector<int32_t> numbers;
};

// The species lines of the fixture, cut after their molar mass.
const std::string SF6 = "  3 1 0 146.0550 ", CO2 = "  4 1 0  44.0098 ", H2O = "  1 1 1  18.0153 ";
const std::string SolverLine = "     0        0       0     1.00e-01    0     0";
const std::string MfLine = "    2             30  1.00e-04";

const RuleCase RuleCases[] = {
    {"AsItStands", {}, {}, {}, {}},
    {"MolarMassZero", {{CO2, "  4 1 0  0.0 "}}, {"Invalid molar mass of a simulated species, species 4"},
     {SpeciesPlace::Species}, {4}},
    {"MolarMassNegative", {{SF6, "  3 1 0 -146.055 "}, {CO2, "  4 1 0  -1e-30 "}},
     {"Invalid molar mass of a simulated species, species 3", "Invalid molar mass of a simulated species, species 4"},
     {SpeciesPlace::Species, SpeciesPlace::Species}, {3, 4}},
    // Room2 at 0.894 + 0.007 = 0.901 stands (the engine divides by it); 0.8999 does not
    {"SumOffButAboveTheLimit", {{"   2  9.930e-01  7.000e-03", "   2  8.940e-01  7.000e-03"}}, {}, {}, {}},
    {"SumBelowTheLimit", {{"   2  9.930e-01  7.000e-03", "   2  8.929e-01  7.000e-03"}},
     {"Unreasonable initial mass fractions"}, {SpeciesPlace::Zone}, {2}},
    {"JunctionSumOff", {{"   2  9.950e-01  5.000e-03", "   2  4.950e-01  5.000e-03"}},
     {"Unreasonable initial mass fractions"}, {SpeciesPlace::Junction}, {2}},
    // trace fractions do not count: SF6 at 0.5 leaves the sum at 1
    {"TraceDoesNotCount", {{"   1  9.940e-01  6.000e-03  1.000e-06", "   1  9.940e-01  6.000e-03  5.000e-01"}}, {}, {}, {}},
    {"AmbientFromDefaults", {{"2.0000e-05  9.9500e-01", "2.0000e-05  4.9500e-01"}},
     {"Unreasonable initial mass fractions"}, {SpeciesPlace::Ambient}, {0}},
    // H2O made trace: AIR alone is non-trace, and carries the sums alone (0.994, 0.993 ...)
    {"OneNonTrace", {{H2O, "  1 1 0  18.0153 "}}, {"Cannot process only one non-trace contaminant"},
     {SpeciesPlace::ContaminantsLine}, {0}},
    {"OneNonTraceShortStep", {{H2O, "  1 1 0  18.0153 "}, {SolverLine, "     1        0       0     1.00e-01    0     0"}},
     {}, {}, {}},
    {"OneNonTraceCvode", {{H2O, "  1 1 0  18.0153 "}, {SolverLine, "     2        0       0     1.00e-01    0     0"}},
     {"Cannot process only one non-trace contaminant"}, {SpeciesPlace::ContaminantsLine}, {0}},
    {"OneNonTraceNoContaminants", {{H2O, "  1 1 0  18.0153 "}, {MfLine, "    0             30  1.00e-04"}},
     {}, {}, {}},
    // the building airflow test runs the steady contaminants whatever sim_mf says
    {"OneNonTraceBuildingFlowTest",
     {{H2O, "  1 1 0  18.0153 "}, {MfLine, "    0             30  1.00e-04"}, {"     0      1     30   1e-05", "     3      1     30   1e-05"}},
     {"Cannot process only one non-trace contaminant"}, {SpeciesPlace::ContaminantsLine}, {0}},
    {"OneNonTraceDuctBalance", {{H2O, "  1 1 0  18.0153 "}, {"     0      1     30   1e-05", "     2      1     30   1e-05"}},
     {}, {}, {}},
    // a value below 0, trace or not, is refused whatever the sum (Room1's air still sums to
    // 0.988); its node is not summed as well
    {"NegativeNonTrace", {{"   1  9.940e-01  6.000e-03  1.000e-06", "   1  9.940e-01  -6.000e-03  1.000e-06"}},
     {"Zone initial mass fraction(s) < 0"}, {SpeciesPlace::Zone}, {1}},
    {"NegativeTraceInAJunction", {{"   2  9.950e-01  5.000e-03  0.000e+00  6.500e-04", "   2  9.950e-01  5.000e-03  -1.000e-09  6.500e-04"}},
     {"Junction initial mass fraction(s) < 0"}, {SpeciesPlace::Junction}, {2}},
    {"NegativeAndItsSumOff", {{"   1  9.940e-01  6.000e-03  1.000e-06", "   1  0.500e-01  -6.000e-03  1.000e-06"}},
     {"Zone initial mass fraction(s) < 0"}, {SpeciesPlace::Zone}, {1}},
    // above 1, trace or not: no species makes up more than the whole air (a non-trace one
    // would leave the others negative); exactly 1 stands
    {"AboveOneTrace", {{"   1  9.940e-01  6.000e-03  1.000e-06", "   1  9.940e-01  6.000e-03  2.000e+00"}},
     {"Zone initial mass fraction(s) above 1"}, {SpeciesPlace::Zone}, {1}},
    {"OneTraceStands", {{"   1  9.940e-01  6.000e-03  1.000e-06", "   1  9.940e-01  6.000e-03  1.000e+00"}}, {}, {}, {}},
    {"AboveOneInAJunction", {{"   2  9.950e-01  5.000e-03  0.000e+00  6.500e-04", "   2  9.950e-01  5.000e-03  0.000e+00  1.5"}},
     {"Junction initial mass fraction(s) above 1"}, {SpeciesPlace::Junction}, {2}},
    // a default above 1 (trace: no sum catches it), listed with its species' molar mass
    {"DefaultAboveOne", {{"2.0000e-05  0.0000e+00  1.0000e+03", "2.0000e-05  2.0000e+00  1.0000e+03"}},
     {"Default mass fraction above 1, species 3"}, {SpeciesPlace::Species}, {3}},
    // below 0 (the outdoor air every inflow brings): the default of a trace species, whose
    // ambient no sum checks, and the last value that stands
    {"DefaultBelowZero", {{"2.0000e-05  0.0000e+00  1.0000e+03", "2.0000e-05  -1.0000e+00  1.0000e+03"}},
     {"Default mass fraction < 0, species 3"}, {SpeciesPlace::Species}, {3}},
    {"DefaultZeroStands", {{"2.0000e-05  6.0000e-04  1.0000e+03", "2.0000e-05  0.0000e+00  1.0000e+03"}}, {}, {}, {}},
    // a value no float tells from 0 is 0 (the engine reads it so too)
    {"BelowTheFloatRangeIsZero", {{"   1  9.940e-01  6.000e-03  1.000e-06", "   1  9.940e-01  6.000e-03  -1e-300"}},
     {}, {}, {}},
    {"DefaultAfterItsMolarMass",
     {{CO2, "  4 1 0  0 "}, {SF6, "  3 1 0  0 "}, {"2.0000e-05  0.0000e+00  1.0000e+03", "2.0000e-05  1.5  1.0000e+03"}},
     {"Invalid molar mass of a simulated species, species 3", "Default mass fraction above 1, species 3",
      "Invalid molar mass of a simulated species, species 4"},
     {SpeciesPlace::Species, SpeciesPlace::Species, SpeciesPlace::Species}, {3, 3, 4}},
    // every kind at once, in the engine's order
    {"AllThree",
     {{H2O, "  1 1 0  18.0153 "}, {CO2, "  4 1 0  0 "}, {"   1  9.940e-01  6.000e-03", "   1  0.500e-01  6.000e-03"}},
     {"Invalid molar mass of a simulated species, species 4", "Unreasonable initial mass fractions",
      "Cannot process only one non-trace contaminant"},
     {SpeciesPlace::Species, SpeciesPlace::Zone, SpeciesPlace::ContaminantsLine}, {4, 1, 0}},
};

void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

class SpeciesRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SpeciesRule, ListsWhatTheEngineRefusesWithItsMessages) {
  const RuleCase &c = GetParam();
  std::string text = readFileBytes(fixturePath("../e2e/species-order.prj"));
  for (const auto &e : c.edits) {
    size_t at = text.find(e.first);
    ASSERT_NE(at, std::string::npos) << e.first;
    ASSERT_EQ(text.find(e.first, at + 1), std::string::npos) << e.first;
    text.replace(at, e.first.size(), e.second);
  }
  useTempDataFolder((std::string("rule-") + c.name).c_str());
  std::string path = writeScratchFile(testCaseFileName("species-rule", ".prj"), text);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  ASSERT_EQ(readPrjFile(path.c_str()), 0) << capture.all;
  std::vector<SpeciesProblem> got = species_rule_check(prjSpeciesTables(), &PrjRunControl);
  ASSERT_EQ(got.size(), c.texts.size()) << (got.empty() ? "" : got[0].text);
  for (size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i].text, c.texts[i]);
    EXPECT_EQ(got[i].place, c.places[i]) << i;
    EXPECT_EQ(got[i].number, c.numbers[i]) << i;
  }
  resetPrjData();
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeciesRule, ::testing::ValuesIn(RuleCases),
                         [](const ::testing::TestParamInfo<RuleCase> &i) { return std::string(i.param.name); });

/* Values no file gives (the reader refuses them as "Bad float value: ") but a program can
 * hold: NaN, infinities. Each refused at its node with the rule's text. */
TEST(SpeciesRule, NonFiniteValuesInMemory) {
  std::string path = writeScratchFile("species-rule-finite.prj", readFileBytes(fixturePath("../e2e/species-order.prj")));
  useTempDataFolder("rule-finite");
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  ASSERT_EQ(readPrjFile(path.c_str()), 0) << capture.all;
  ASSERT_TRUE(species_rule_check(prjSpeciesTables(), &PrjRunControl).empty());
  for (float v : {NAN, INFINITY, -INFINITY}) {
    float was = ZnLst.vec[2]->CC0[1];
    ZnLst.vec[2]->CC0[1] = v;
    JctLst.vec[1]->CC0[3] = v;
    std::vector<SpeciesProblem> got = species_rule_check(prjSpeciesTables(), &PrjRunControl);
    ASSERT_EQ(got.size(), 2u) << v;
    EXPECT_EQ(got[0].text, "Zone initial mass fraction(s) not finite");
    EXPECT_EQ(got[0].number, 2);
    EXPECT_EQ(got[1].text, "Junction initial mass fraction(s) not finite");
    EXPECT_EQ(got[1].place, SpeciesPlace::Junction);
    ZnLst.vec[2]->CC0[1] = was;
    JctLst.vec[1]->CC0[3] = 6e-4f;
  }
  EXPECT_EQ(species_initial_value_fault(-1e-30), SpeciesValueFault::Negative);
  EXPECT_EQ(species_initial_value_fault(1.0), SpeciesValueFault::None);
  EXPECT_EQ(species_initial_value_fault(3.4e38), SpeciesValueFault::AboveOne);
  EXPECT_EQ(species_initial_value_fault(3.5e38), SpeciesValueFault::NotFinite);   // no float holds it
  resetPrjData();
}

TEST(SpeciesRuleLimits, TheEnginesBounds) {
  EXPECT_FALSE(species_molar_mass_ok(0.0f));
  EXPECT_FALSE(species_molar_mass_ok(-1e-30f));
  EXPECT_TRUE(species_molar_mass_ok(1e-30f));
  EXPECT_TRUE(species_initial_sum_ok(0.9));
  EXPECT_FALSE(species_initial_sum_ok(0.9 - 1e-12));
  EXPECT_TRUE(species_initial_sum_ok(5.0));   // divided by its sum, never refused
}

}  // namespace
