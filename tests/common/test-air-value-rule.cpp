// test-air-value-rule: the limits the engine's reader and the editor's building check share,
// each at and beside its edge: node and ambient temperatures within 200 K and 10000 K, a zone
// volume and a solver tolerance not below 0 (0 itself stands: a zone of no volume, an exact
// test), with the message each refusal takes; and the run control's tolerances by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "air-value-rule.h"
#include "prj-types.h"

namespace {

struct TemperatureCase {
  double T;
  const char *zone, *junction, *ambient;   // the messages; null: it stands
};

const double NaN = std::numeric_limits<double>::quiet_NaN();
const TemperatureCase TemperatureCases[] = {
    {293.15, nullptr, nullptr, nullptr},
    {200.0, nullptr, nullptr, nullptr},
    {10000.0, nullptr, nullptr, nullptr},
    {199.99, "Zone temperature < 200K, zone ", "Junction temperature < 200K, junction ", "Ambient temperature < 200K"},
    {1e-45, "Zone temperature < 200K, zone ", "Junction temperature < 200K, junction ", "Ambient temperature < 200K"},
    {-1.0, "Zone temperature < 200K, zone ", "Junction temperature < 200K, junction ", "Ambient temperature < 200K"},
    {10000.01, "Zone temperature > 10000K, zone ", "Junction temperature > 10000K, junction ", "Ambient temperature > 10000K"},
    {1e38, "Zone temperature > 10000K, zone ", "Junction temperature > 10000K, junction ", "Ambient temperature > 10000K"},
    {NaN, "Zone temperature < 200K, zone ", "Junction temperature < 200K, junction ", "Ambient temperature < 200K"},
};

std::string text(const char *t) { return t ? t : "(stands)"; }

TEST(AirValueRule, TemperaturesStandWithinTheirRangeAndAreRefusedWithTheirNodesMessage) {
  for (const TemperatureCase &c : TemperatureCases) {
    SCOPED_TRACE(c.T);
    EXPECT_EQ(air_temperature_ok(c.T), c.zone == nullptr);
    EXPECT_EQ(text(air_temperature_text(c.T, AirNode::Zone)), text(c.zone));
    EXPECT_EQ(text(air_temperature_text(c.T, AirNode::Junction)), text(c.junction));
    EXPECT_EQ(text(air_temperature_text(c.T, AirNode::Ambient)), text(c.ambient));
  }
}

TEST(AirValueRule, VolumesWindSpeedsAndTolerancesStandFromZeroUp) {
  const struct {
    double v;
    int ok;
  } cases[] = {{0.0, 1}, {50.0, 1}, {1e-30, 1}, {-1e-30, 0}, {-5.0, 0}, {NaN, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(air_zone_volume_ok(c.v), c.ok);
    EXPECT_EQ(air_wind_speed_ok(c.v), c.ok);
    EXPECT_EQ(air_tolerance_ok(c.v), c.ok);
  }
  EXPECT_STREQ(AIR_ZONE_VOLUME_TEXT, "Zone volume < 0, zone ");
  EXPECT_STREQ(AIR_TOLERANCE_TEXT, "Tolerance < 0: ");
}

TEST(AirValueRule, TheRunControlsTolerancesAreEveryOneByItsName) {
  RunControl rc = {};
  rc.afrcnvg = 1;
  rc.afacnvg = 2;
  rc.aflcnvg = 3;
  rc.mfCyclic.relcnvg = 4;
  rc.mfCyclic.abscnvg = 5;
  rc.mfNonTrace.relcnvg = 6;
  rc.mfNonTrace.abscnvg = 7;
  rc.mfTrace.relcnvg = 8;
  rc.mfTrace.abscnvg = 9;
  rc.mfCvode.relcnvg = 10;
  rc.mfCvode.abscnvg = 11;
  rc.rcnvg = 12;
  rc.acnvg = 13;
  rc.cfdcnvg = 14;
  const char *names[AIR_TOLERANCES] = {"afrcnvg", "afacnvg", "aflcnvg", "relcnvg (cyclic)", "abscnvg (cyclic)",
                                       "relcnvg (non-trace)", "abscnvg (non-trace)", "relcnvg (trace)",
                                       "abscnvg (trace)", "relcnvg (cvode)", "abscnvg (cvode)", "rcnvg", "acnvg",
                                       "cfdcnvg"};
  AirTolerance t[AIR_TOLERANCES];
  air_tolerances(rc, t);
  for (int i = 0; i < AIR_TOLERANCES; i++) {
    EXPECT_STREQ(t[i].name, names[i]);
    EXPECT_EQ(t[i].value, i + 1.0);
    EXPECT_EQ(t[i].aboveZero, i == 0) << names[i];   // afrcnvg alone
  }
}

// 0 stands for every tolerance but afrcnvg, whose relative test only an exact balance meets.
TEST(AirValueRule, AfrcnvgMustBeAboveZero) {
  const struct {
    double v;
    int aboveZero;
    const char *text;
  } cases[] = {{0.0, 0, nullptr}, {0.0, 1, "Tolerance must be above 0: "}, {1e-30, 1, nullptr},
               {-1.0, 1, "Tolerance < 0: "}, {-1.0, 0, "Tolerance < 0: "}, {NaN, 1, "Tolerance < 0: "}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.v);
    const char *got = air_tolerance_text(AirTolerance{"afrcnvg", c.v, c.aboveZero});
    EXPECT_EQ(std::string(got ? got : "(none)"), std::string(c.text ? c.text : "(none)"));
  }
  EXPECT_STREQ(AIR_TOLERANCE_ZERO_TEXT, "Tolerance must be above 0: ");
}

}  // namespace
