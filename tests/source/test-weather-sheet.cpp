// test-weather-sheet: the "Weather and Wind Parameters" pages over plain controls: the
// altitude's pressure shown on the Weather page and stored by OK, the time zone check, the
// relative north turning path and terminal azimuths (the "not set" -1 kept), the wind
// modifier, the page limits that differ, the humidity with and without a defined ratio and
// its H2O question, and the psychrometric functions under them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor-services.h"
#include "fake-ports.h"
#include "item-dialogs.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "psychro.h"
#include "test-support.h"
#include "weather-sheet.h"

namespace {

std::vector<std::string> asked;

struct WeatherSheet : ::testing::Test {
  FakePorts ports;
  Dialog d;
  ReportCapture messages;
  int answer = 1;
  static inline WeatherSheet *self = nullptr;
  void SetUp() override {
    startEditorSession("weather-sheet");
    self = this;
    asked.clear();
    ports.onAsk = [](int, const char *q) {
      asked.push_back(q);
      return self->answer;
    };
    WeatherSheetBegin();
  }
  void TearDown() override {
    self = nullptr;
    PthLst = PrjList<FlowPath>{};
    JctLst = PrjList<Junction>{};
    endEditorSession();
  }
  void type(int page, int id, const char *text) {
    fieldSet(d.h(id), text);
    WeatherPageField(&d, page, id);
  }
};

TEST_F(WeatherSheet, AltitudeTimeZoneAndLimits) {
  WeatherPageOpen(&d, DLG_WTH_WEATHER);
  EXPECT_EQ(d.text(IDC_WTH_PB), "101325");
  WeatherPageOpen(&d, DLG_WTH_LOCATION);
  d[IDC_WTH_ALT_UNIT].selected = 0;  // m
  WeatherPageUnits(&d, DLG_WTH_LOCATION, IDC_WTH_ALT_UNIT);
  type(DLG_WTH_LOCATION, IDC_WTH_ALT, "1000");
  // 101325 (1 - 0.0225569)^5.256 = 89875 Pa
  WeatherPageOpen(&d, DLG_WTH_WEATHER);
  EXPECT_NEAR(std::stof(d.text(IDC_WTH_PB)), 89875.0f, 5.0f);
  type(DLG_WTH_LOCATION, IDC_WTH_LONG, "-90");
  type(DLG_WTH_LOCATION, IDC_WTH_TZ, "-6");
  EXPECT_FALSE(messages.contains("Time zone may be incorrect")) << messages.all;
  type(DLG_WTH_LOCATION, IDC_WTH_TZ, "-5");
  EXPECT_TRUE(messages.contains("WARNING Time zone may be incorrect for the longitude given")) << messages.all;
  EXPECT_FLOAT_EQ(WeatherWork.tznr, -5.0f);  // kept
  ProjectModified = 0;
  WeatherPageApply(&d, DLG_WTH_WEATHER);
  WeatherPageApply(&d, DLG_WTH_LOCATION);
  EXPECT_NEAR(PrjRunControl.ssWeather.Pb, 89875.0f, 5.0f);
  EXPECT_FLOAT_EQ(PrjRunControl.altd, 1000.0f);
  EXPECT_NEAR(PrjRunControl.sinLatitude, std::sin(40 * 0.0174532925), 1e-6);
  EXPECT_EQ(ProjectModified, 1);

  // 320 K: refused on the display page, taken on the steady page.
  WeatherPageOpen(&d, DLG_WTH_DISPLAY);
  type(DLG_WTH_DISPLAY, IDC_WTH_TA, "320");
  EXPECT_FLOAT_EQ(WeatherWork.display.Ta, 293.15f);
  d[IDC_WTH_TA_UNIT].selected = 0;
  WeatherPageUnits(&d, DLG_WTH_DISPLAY, IDC_WTH_TA_UNIT);  // kelvin shown from now on
  type(DLG_WTH_DISPLAY, IDC_WTH_TA, "320");
  EXPECT_FLOAT_EQ(WeatherWork.display.Ta, 293.15f);
  EXPECT_TRUE(messages.contains("Value must not be greater than")) << messages.all;
  WeatherPageOpen(&d, DLG_WTH_WEATHER);
  d[IDC_WTH_TA_UNIT].selected = 0;
  WeatherPageUnits(&d, DLG_WTH_WEATHER, IDC_WTH_TA_UNIT);
  type(DLG_WTH_WEATHER, IDC_WTH_TA, "320");
  EXPECT_FLOAT_EQ(WeatherWork.steady.Ta, 320.0f);
}

TEST_F(WeatherSheet, NorthTurnsAzimuthsAndTheModifier) {
  EXPECT_NEAR(WindModifier(0.6f, 10.0f, 0.28f), 0.36f, 1e-6);
  static FlowPath paths[4];
  static Junction terminal;
  PthLst.vec = alc_v<FlowPath *>(1, 4, "PthLst");
  const float azimuths[4] = {10, 200, -1, 0};
  for (int i = 0; i < 4; i++) {
    paths[i] = FlowPath{};
    paths[i].nr = i + 1;
    paths[i].wazm = azimuths[i];
    paths[i].f = 1;
    PthLst.vec[i + 1] = &paths[i];
  }
  PthLst.count = 4;
  static WindProfile profile;
  paths[0].wpf = &profile;
  terminal = Junction{};
  terminal.nr = 1;
  terminal.t = 3;
  terminal.term.wazm = -1;
  JctLst.vec = alc_v<Junction *>(1, 1, "JctLst");
  JctLst.vec[1] = &terminal;
  JctLst.count = 1;

  WeatherPageOpen(&d, DLG_WTH_WIND);
  EXPECT_EQ(d.text(IDC_WTH_MODIFIER), "0.36");
  type(DLG_WTH_WIND, IDC_WTH_NORTH, "30");
  d[IDC_WTH_WH_UNIT].selected = 0;  // m
  WeatherPageUnits(&d, DLG_WTH_WIND, IDC_WTH_WH_UNIT);
  type(DLG_WTH_WIND, IDC_WTH_WH, "20");
  // (0.6 x 2^0.28)^2 = 0.36 x 2^0.56 = 0.5307
  EXPECT_EQ(d.text(IDC_WTH_MODIFIER), "0.5307");
  WeatherPageApply(&d, DLG_WTH_WIND);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FLOAT_EQ(paths[0].wazm, 340.0f);
  EXPECT_FLOAT_EQ(paths[1].wazm, 170.0f);
  EXPECT_FLOAT_EQ(paths[2].wazm, -1.0f);   // not set: stays
  EXPECT_FLOAT_EQ(paths[3].wazm, 330.0f);
  EXPECT_FLOAT_EQ(terminal.term.wazm, -1.0f);
  EXPECT_NEAR(paths[0].wPmod, 0.5307f, 1e-4);  // wind flag and a profile
  EXPECT_FLOAT_EQ(paths[1].wPmod, 0.0f);       // no profile
  EXPECT_NEAR(terminal.term.wPmod, 0.5307f, 1e-4);
  EXPECT_FLOAT_EQ(PrjRunControl.N, 30.0f);
  EXPECT_NEAR(PrjRunControl.windModifierSquared, 0.5307f, 1e-4);
  PthLst.vec = free_v(PthLst.vec, "PthLst");
  JctLst.vec = free_v(JctLst.vec, "JctLst");
}

TEST_F(WeatherSheet, HumidityDefinedOrNot) {
  // psat(293.15 K) = 2339 Pa; at 50%: W = 0.62472 x 1169.5 / (101325 - 1169.5) = 7.295 g/kg
  EXPECT_NEAR(SatVaporPressure(0, 293.15f), 2339.0f, 1.0f);
  EXPECT_EQ(SatVaporPressure(0, 150.0f), SatVaporPressure(0, 203.0f));
  EXPECT_NEAR(SatVaporPressure(1, SatVaporPressure(0, 300.0f)), 300.0f, 0.01f);
  EXPECT_EQ(SatVaporPressure(1, 0.0f), 203.0f);
  WeatherPageOpen(&d, DLG_WTH_WEATHER);
  type(DLG_WTH_WEATHER, IDC_WTH_RH, "0.5");
  EXPECT_NEAR(std::stof(d.text(IDC_WTH_W)), 7.295f, 0.005f);
  // 333.15 K saturated (about 19.9 kPa) over 10 kPa: no ratio, nothing asked.
  CtmH2O = 0;
  d[IDC_WTH_TA_UNIT].selected = 0;
  WeatherPageUnits(&d, DLG_WTH_WEATHER, IDC_WTH_TA_UNIT);
  d[IDC_WTH_PB_UNIT].selected = 0;
  WeatherPageUnits(&d, DLG_WTH_WEATHER, IDC_WTH_PB_UNIT);
  type(DLG_WTH_WEATHER, IDC_WTH_TA, "333.15");
  type(DLG_WTH_WEATHER, IDC_WTH_RH, "1");
  type(DLG_WTH_WEATHER, IDC_WTH_PB, "10000");
  EXPECT_EQ(d.text(IDC_WTH_W), "undefined");
  EXPECT_EQ(d.text(IDC_WTH_H2O), "undefined");
  WeatherPageApply(&d, DLG_WTH_WEATHER);
  EXPECT_TRUE(asked.empty());
  EXPECT_FLOAT_EQ(PrjRunControl.ssWeather.Pb, 10000.0f);
  CtmH2O = -1;
}

}  // namespace
