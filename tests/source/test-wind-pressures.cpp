// test-wind-pressures: the editor's weather file reader (the two-day fixture and broken
// copies of it), the WPC reader's time records (absolute pressures of "2.1" files, species
// only, bad records, counts the file cannot hold), the wind pressure of an opening (the
// dynamic pressure of the user-set weather, profiles whose fit data are missing), the
// pressures of paths and terminals from a WPC file, stepping the records, and the bars
// drawn into a pixel buffer at every cell size.
#include <cmath>
#include <string>
#include <vector>

#include "pld-list.h"
#include "program-config.h"
#include "sim-results.h"
#include "sketch-tools-fixture.h"
#include "weather-read.h"
#include "wind-pressures.h"
#include "wpc-read.h"
#include "test-support.h"

namespace {

std::string twoDays() { return readTextFile(fixturePath("two-days.wth")); }

class Wind : public SketchToolsTest {
protected:
  void SetUp() override {
    SketchToolsTest::SetUp();
    windService = WindPressureService();
    InstallWindPressures();
    WindPressureSource = WIND_USER_SET;
  }
  void TearDown() override {
    FreeWpcData();
    WindPressureSource = WIND_USER_SET;
    windService = WindService{};
    SketchToolsTest::TearDown();
  }
  int readWeather(const std::string &name, const std::string &text) {
    snprintf(PrjRunControl.wthFile, sizeof PrjRunControl.wthFile, "%s", writeScratchFile(name, text).c_str());
    return ReadWeatherFile();
  }
  int readWpc(const std::string &name, const std::string &text, int mode = WPC_DATA) {
    snprintf(PrjRunControl.wpcFile, sizeof PrjRunControl.wpcFile, "%s", writeScratchFile(name, text).c_str());
    return ReadWpcFile(&PrjRunControl, mode);
  }
  /* An exterior path with the wind flag at (row, col) of the current level, direction dir. */
  FlowPath *path(int row, int col, int dir, float x, float y, float relHt) {
    FlowPath *p = record(PthLst, "PthLst");
    p->f = 1;
    p->from = &AmbientZone;
    p->dir = (uint8_t)dir;
    p->X = x;
    p->Y = y;
    p->relHt = relHt;
    p->level = Levels.current;
    p->wPmod = 1.0f;
    cur().sketch(row, col) = IK_PATH;
    cur().paths(row, col) = p->nr;
    return p;
  }
};

TEST_F(Wind, WeatherFileAndItsBrokenCopies) {
  ASSERT_EQ(readWeather("two-days.wth", twoDays()), 0);
  ASSERT_EQ(Weather.count, 7u);
  EXPECT_EQ(Weather.rec[1].day, 1);
  EXPECT_EQ(Weather.rec[1].time, 3600);
  EXPECT_DOUBLE_EQ(Weather.rec[1].v[3], 10.0);
  // 0.5 x 101325 / (273.15 K x 287.055) x (4 m/s)^2 = 10.339 Pa
  EXPECT_NEAR(Weather.maxDynP, 10.339, 0.001);

  const std::string good = twoDays();
  struct Case {
    const char *name;
    std::string text;
    const char *says;
  } cases[] = {
      {"header.wth", replacedOnce(good, "NorvelW 2.0", "NorvelW 1.0"), "Invalid header data: WeatherFile NorvelW 1.0"},
      {"sequence.wth", replacedOnce(good, "1/1 1/2 ", "1/2 1/1 "), "Invalid weather file date sequence"},
      {"missing-day.wth", replacedOnce(good, "1/2 2 3 1 0\n", ""), " Incorrect weather file date: 1/1"},
      {"wrong-day.wth", replacedOnce(good, "1/2 2 3 1 0\n", "1/3 2 3 1 0\n"), " Incorrect weather file date: 1/3"},
      {"truncated.wth", good.substr(0, good.find("1/2 12:00:00")), "Weather file ends before its last entry"},
      {"bad-value.wth", replacedOnce(good, "283.15 101000 4 10", "283.15 101000 four 10"), "four is not a"},
      {"zero-kelvin.wth", replacedOnce(good, "275.00", "0"), "not above 0 K"},
      {"no-days.wth", good.substr(0, good.find("1/1 1 1 0 0")), "Weather file ends in its day lines"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reports.all.clear();
    ASSERT_EQ(readWeather(c.name, c.text), 1);
    EXPECT_EQ(Weather.count, 0u);
    EXPECT_TRUE(reports.contains(c.says)) << reports.all;
    EXPECT_FALSE(reports.contains("FATAL")) << reports.all;
  }
  EXPECT_TRUE(reports.contains("no-days.wth")) << reports.all;  // the file is named

  // The weather type without records shows no pressures and the editor goes on.
  SketchMode = MODE_WIND;
  WindPressureSource = WIND_WEATHER_FILE;
  FlowPath *p = path(3, 3, 1, 1, 1, 1);
  p->wPset = 7.0f;
  ComputeWindPressures(1);
  float wP = 0;
  int unmapped = 0;
  EXPECT_EQ(PathWindValue(p->nr, &wP, &unmapped), 1);
  EXPECT_EQ(wP, 7.0f);  // the constant pressure of a path without profile
  EXPECT_EQ(windService.weatherRecord(), nullptr);
  SketchMode = MODE_DESIGN;
}

TEST_F(Wind, UserSetDynamicPressureAndProfilesWithoutFitData) {
  RcWeather &w = PrjRunControl.wptWeather;
  w.Ta = 293.15f;
  w.Pb = 101325.0f;
  w.Ws = 10.0f;
  w.Wd = 90.0f;
  ComputeWindPressures(1);
  // 0.5 x 101325 / (287.055 x 293.15) x 10^2 = 60.20 Pa; the user scale 1% of it
  EXPECT_NEAR(windScales.currentDynP, 60.20, 0.01);
  EXPECT_NEAR(windScales.userScale, 0.602, 0.0001);

  // Points (0, 0.6), (180, -0.4), (360, 0.6): at 90 degrees from the wall linear gives 0.1.
  WindProfile wpf{};
  wpf.npts = 3;
  const float azm[3] = {0, 180, 360}, coef[3] = {0.6f, -0.4f, 0.6f};
  for (int i = 0; i < 3; i++) {
    wpf.azm[i] = azm[i];
    wpf.coef[i] = coef[i];
  }
  const double q = 50.0;
  for (int type : {0, 1, 2, 3}) {
    SCOPED_TRACE(type);
    wpf.type = (int16_t)type;  // 2 and 3 without their spline rows or coefficient block
    EXPECT_NEAR(WindPressureAt(1, &wpf, 0.5f, 0.0f, 0.0f, q), 0.5 * q * 0.1, 1e-4);
  }
  EXPECT_EQ(WindPressureAt(2, &wpf, 0.5f, 3.0f, 0.0f, q), 0.0f);     // no wind flag
  EXPECT_EQ(WindPressureAt(1, nullptr, 0.5f, 3.0f, 0.0f, q), 3.0f);  // no profile: wPset
  // The angle wraps: wind 90 on a wall at 270 is 180 from it.
  wpf.type = 1;
  EXPECT_NEAR(WindPressureAt(1, &wpf, 1.0f, 0.0f, 270.0f, q), -0.4 * q, 1e-4);
  // A first point above 0 degrees: the angles below it take its coefficient.
  wpf.azm[0] = 100.0f;
  EXPECT_NEAR(WindPressureAt(1, &wpf, 1.0f, 0.0f, 30.0f, q), 0.6 * q, 1e-4);
}

const char *const twoPlaces =
    "WPCfile NorvelW 2.1\n"
    "two places\n"
    "2 0 1 0\n"
    "1/1 1/1\n"
    "1 5.0 5.0 10.0 0\n"
    "2 8.0 5.0 3.0 0\n"
    "1/1 00:00:00 101325 1.2\n"
    "101325 101323\n"
    "1/1 24:00:00 101325 1.2\n"
    "101300 101327\n";

TEST_F(Wind, WpcRecordsAndTheirRefusals) {
  ASSERT_EQ(readWpc("abs.wpc", twoPlaces), 0);
  ASSERT_EQ(Wpc.data.size(), 2u);
  const WpcDataRecord *r = CurrentWpcRecord();
  ASSERT_NE(r, nullptr);
  // 1.2 kg/m3 x 9.8055 m/s2 x 10 m + (101325 - 101325) = 117.666 Pa
  EXPECT_NEAR(r->pressure[0], 117.666, 0.001);
  // 1.2 x 9.8055 x 3 + (101323 - 101325) = 33.300 Pa
  EXPECT_NEAR(r->pressure[1], 33.2998, 0.001);
  EXPECT_NEAR(Wpc.scale, 117.666, 0.001);  // the second record's 92.666 is below
  ASSERT_EQ(readWpc("rel.wpc", replacedOnce(twoPlaces, "2.1", "2.4")), 0);
  EXPECT_FLOAT_EQ(CurrentWpcRecord()->pressure[0], 101325.0f);

  // Species only: no pressures, the display reads no records.
  std::string speciesOnly = "WPCfile NorvelW 2.4\nd\n2 1 0 0\n1/1 1/1\nCO2\n1 5 5 10 0\n2 8 5 3 0\n"
                            "1/1 24:00:00\n0.1 0.2\n";
  ASSERT_EQ(readWpc("species.wpc", speciesOnly), 0);
  EXPECT_EQ(PrjRunControl.mf, 1);
  EXPECT_EQ(PrjRunControl.wp, 0);
  EXPECT_TRUE(CurrentWpcRecord()->pressure.empty());

  const std::string good = twoPlaces;
  struct Case {
    const char *name;
    std::string text;
    const char *says;
  } cases[] = {
      {"date.wpc", replacedOnce(good, "1/1 00:00:00", "13/1 00:00:00"), "Error in WPC file date value"},
      {"time.wpc", replacedOnce(good, "1/1 00:00:00", "1/1 25:00:00"), "Error in WPC file time value"},
      {"density.wpc", replacedOnce(good, "101325 1.2\n101325", "101325 12\n101325"), "Check WPC air density value"},
      {"short.wpc", good.substr(0, good.find("1/1 24:00:00")), "WPC file ends before its last record"},
      {"pressure.wpc", replacedOnce(good, "101300 101327", "101300"), "Bad or missing pressure"},
      {"huge.wpc", replacedOnce(good, "2 0 1 0", "2000000000 0 1 0"), "counts more than the file holds"},
      {"negative.wpc", replacedOnce(good, "2 0 1 0", "-2 0 1 0"), "Negative count"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reports.all.clear();
    EXPECT_EQ(readWpc(c.name, c.text), -1);
    EXPECT_TRUE(reports.contains(c.says)) << reports.all;
    EXPECT_EQ(CurrentWpcRecord(), nullptr);
    EXPECT_EQ(Wpc.first, nullptr);
    EXPECT_EQ(WpcDataLoaded(), 0);
  }
  // The description keeps what its field holds, with its zero.
  ASSERT_EQ(readWpc("long.wpc", replacedOnce(good, "two places", std::string(100, 'x')), WPC_HEADER), 0);
  EXPECT_EQ(std::string(PrjRunControl.wpcDesc), std::string(sizeof PrjRunControl.wpcDesc - 1, 'x'));
}

TEST_F(Wind, PathsAndTerminalsFromTheWpcFile) {
  Levels.current->refHt = 0.0f;
  FlowPath *a = path(3, 3, 3, 5.0f, 5.0f, 10.0f);
  FlowPath *lost = path(3, 6, 3, 1.0f, 1.0f, 1.0f);
  a->f = lost->f = 1 | 2 | 4;  // wind and WPC data
  Junction *t = record(JctLst, "JctLst");
  t->t = 1;
  t->zone = &AmbientZone;
  t->X = 8.0f;
  t->Y = 5.0f;
  t->relHt = 3.0f;
  t->level = Levels.current;
  // Locations read, no record yet: every opening unmapped, none with a value.
  ASSERT_EQ(readWpc("abs.wpc", twoPlaces, WPC_LOCATIONS), 0);
  WindPressureSource = WIND_WPC_FILE;
  ComputeWindPressures(0);
  float wP = 1;
  int unmapped = 0;
  EXPECT_EQ(PathWindValue(a->nr, &wP, &unmapped), 0);
  EXPECT_EQ(unmapped, 1);
  EXPECT_EQ(TermWindValue(t->nr, &wP, &unmapped), 0);
  EXPECT_EQ(unmapped, 1);

  // With the records: the path takes its location's pressure; the terminal at a negative
  // one (2.4 file) is unmapped, and so is the path without a location in the file.
  std::string rel = replacedOnce(twoPlaces, "2.1", "2.4");
  rel = replacedOnce(rel, "101325 101323", "12.5 -2");
  ASSERT_EQ(readWpc("rel.wpc", rel, WPC_LOCATIONS), 0);
  ComputeWindPressures(0);  // flag 0: the records are not read
  EXPECT_EQ(PathWindValue(a->nr, &wP, &unmapped), 0);
  PrjRunControl.wp = 1;
  ReadWpcFile(&PrjRunControl, WPC_FREE);
  ComputeWindPressures(1);
  ASSERT_NE(CurrentWpcRecord(), nullptr);
  EXPECT_EQ(PathWindValue(a->nr, &wP, &unmapped), 1);
  EXPECT_FLOAT_EQ(wP, 12.5f);
  EXPECT_EQ(PathWindValue(lost->nr, &wP, &unmapped), 0);
  EXPECT_EQ(unmapped, 1);
  EXPECT_EQ(TermWindValue(t->nr, &wP, &unmapped), 0);
  EXPECT_EQ(unmapped, 1);
  EXPECT_FLOAT_EQ(windService.wpcRecord()->Pb, 101325.0f);

  // Stepping: only in wind pressure mode; the last record's pressures.
  EXPECT_EQ(StepWindRecord(4034), -1);
  SketchMode = MODE_WIND;
  EXPECT_EQ(StepWindRecord(4036), 1);
  EXPECT_EQ(StepWindRecord(4034), 0);  // already the last
  EXPECT_EQ(PathWindValue(a->nr, &wP, &unmapped), 1);
  EXPECT_FLOAT_EQ(wP, 101300.0f);
  EXPECT_EQ(windService.wpcRecord()->time, 86400);
  EXPECT_EQ(StepWindRecord(4037), 1);
  EXPECT_FLOAT_EQ(windService.wpcRecord()->time, 0);
  SketchMode = MODE_DESIGN;
}

/* Pixels of ink in the buffer. */
int inkCount(const std::vector<uint32_t> &px, uint32_t ink) {
  int n = 0;
  for (uint32_t p : px) n += p == ink;
  return n;
}

TEST_F(Wind, BarsAtEveryCellSize) {
  const struct {
    int s, g, d, w, b;
  } table[] = {{1, 1, -1, 1, 1}, {2, 2, 0, 1, 1}, {3, 3, 0, 1, 1}, {4, 4, 1, 2, 1},
               {5, 5, 2, 2, 1}, {8, 8, 3, 2, 1}, {16, 16, 6, 4, 2}, {12, 8, 3, 2, 1}};
  for (const auto &k : table) {
    const WindBarGeometry g = WindBarGeometryFor(k.s);
    EXPECT_EQ(g.g, k.g) << k.s;
    EXPECT_EQ(g.d, k.d) << k.s;
    EXPECT_EQ(g.w, k.w) << k.s;
    EXPECT_EQ(g.b, k.b) << k.s;
  }
  // (|wP| 40.5 / scale) (s / 4): 5 Pa at scale 40.5 and 8-pixel cells is 10 pixels.
  EXPECT_EQ(WindBarLength(-5.0f, 40.5f, 8, 1000), 10);
  // A "2.4" file's absolute pressure over the 0.001 floor: clamped, never an int overflow.
  EXPECT_EQ(WindBarLength(101325.0f, 0.001f, 16, 2000), 2000);
  EXPECT_EQ(WindBarLength(NAN, 0.001f, 16, 2000), 2000);

  // A path of code 3 at -5 Pa is drawn downwards (code 6) from its cell at every size.
  PrjRunControl.wptWeather.Ws = 0.0f;
  FlowPath *p = path(4, 4, 3, 1, 1, 1);
  p->wPset = -5.0f;
  cur().zones(4, 4) = 2;  // a zone's cell: code 3 stays 3 (an ambient cell would turn it to 6)
  ComputeWindPressures(1);
  windScales.userScale = 40.5f;
  const uint32_t ink = 0x00FF0000u;
  for (const auto &k : table) {
    SCOPED_TRACE(k.s);
    const int cols = 14, rows = 12;
    std::vector<uint32_t> px((size_t)(cols * k.s) * (size_t)(rows * k.s), 0);
    PixelBuffer buf{px.data(), cols * k.s, rows * k.s, cols * k.s};
    DrawWindPressures(buf, WindDrawArea{k.s, 0, 0, rows, cols, ink});
    const int len = WindBarLength(-5.0f, 40.5f, k.s, 1 << 20);
    const int x = 4 * k.g + k.d + k.b, y = 4 * k.g + k.d;
    // Code 6: from y + w down by the length, w pixels wide around x + b.
    EXPECT_EQ(inkCount(px, ink), len * k.w);
    for (int dy = 0; dy < len; dy++) EXPECT_EQ(px[(size_t)(y + k.w + dy) * buf.stride + (size_t)x], ink) << dy;
    EXPECT_NE(px[(size_t)(y + k.w - 1) * buf.stride + (size_t)x], ink);
  }
  // An AHS icon whose outdoor-air path is gone draws nothing and does not fail.
  SimpleAhs *a = record(AhsLst, "AhsLst");
  a->ps = 99;
  cur().sketch(6, 6) = IK_AHS;
  cur().paths(6, 6) = a->head.nr;
  cur().sketch(4, 4) = 0;
  cur().paths(4, 4) = 0;
  std::vector<uint32_t> px(14 * 8 * 12 * 8, 0);
  PixelBuffer buf{px.data(), 14 * 8, 12 * 8, 14 * 8};
  DrawWindPressures(buf, WindDrawArea{8, 0, 0, 12, 14, ink});
  EXPECT_EQ(inkCount(px, ink), 0);
}

TEST_F(Wind, UnmappedTerminalIsHighlightedWithoutABar) {
  Junction *t = record(JctLst, "JctLst");
  t->t = 1;
  t->zone = &AmbientZone;
  t->X = 8.0f;
  t->Y = 5.0f;
  t->relHt = 3.0f;
  t->level = Levels.current;
  t->term.b1 = 2;
  cur().ducts(5, 5) = 162;
  cur().paths(5, 5) = t->nr;
  std::string rel = replacedOnce(replacedOnce(twoPlaces, "2.1", "2.4"), "101325 101323", "12.5 -2");
  ASSERT_EQ(readWpc("rel.wpc", rel), 0);
  WindPressureSource = WIND_WPC_FILE;
  ComputeWindPressures(0);
  LogCapture log;
  std::vector<uint32_t> px(14 * 8 * 12 * 8, 0);
  PixelBuffer buf{px.data(), 14 * 8, 12 * 8, 14 * 8};
  DrawWindPressures(buf, WindDrawArea{8, 0, 0, 12, 14, 0x00FF0000u});
  EXPECT_EQ(inkCount(px, 0x00FF0000u), 0);
  EXPECT_EQ(SketchGrid.scolors(5, 5), PAL_ERRORS);
  EXPECT_NE(log.text().find("Highlighting terminal 1 at (5,5)"), std::string::npos) << log.text();
}

}  // namespace
