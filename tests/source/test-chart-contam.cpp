// Tests of chart-contam, the transient contaminant chart, on hand-made SIM files
// (sim-builder) for the fixture project small.prj (zones Room1 and Room2 drawn on level L1,
// SIM nodes 1 and 2; one contaminant, CO2 or renamed H2O): the plot days and points over
// the year end, the times and tick rule, the values of zones and the ambient in the shown
// unit, water vapour as humidity ratio and relative humidity (derived here from Hyland and
// Wexler's formula), the refusals (memory, a cut file, %RH without zone records), and the
// dialog's rules over plain controls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "UNITS.h"
#include "chart-show-fake.h"
#include "chart-contam.h"
#include "display-modes.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "result-days.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sim-results.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

/* Saturation pressure [Pa] at t [K]: over ice below 273.16 K, over water above. */
double waterSat(double t) {
  if (t < 273.16)
    return std::exp(-5674.5359 / t + 6.3925247 - 0.009677843 * t + 6.2215701e-7 * t * t + 2.0747825e-9 * t * t * t -
                    9.484024e-13 * t * t * t * t + 4.1635019 * std::log(t));
  return std::exp(-5800.2206 / t + 1.3914993 - 0.048640239 * t + 4.1764768e-5 * t * t - 1.4452093e-8 * t * t * t +
                  6.5459673 * std::log(t));
}
/* Relative humidity [%] of water mass fraction x at T [K] and P [Pa]. */
double rhPercent(double x, double T, double P) {
  const double W = x / (1 - x);
  return 100.0 * (W * P / (W + 0.62472)) / waterSat(T);
}

class CtmChartTest : public ::testing::Test {
protected:
  /* small.prj with its two zones drawn on its level (named L1). */
  static std::string text() {
    return projectText({{"levels plus icon data", levels({{{5, 3, 3, 1}, {5, 12, 3, 2}}})}});
  }
  void SetUp() override { open(text()); }
  void open(const std::string &text) {
    startEditorSession("contam-chart");
    ASSERT_EQ(readProjectText("simp.prj", text), 0);
    ResultsState = ResultsStateT{};
    ResultsState.simFile = -1;
    CtmChart.ambient = 0;
    CtmChart.moisture = 0;
  }
  void TearDown() override {
    CtmChartFreeLists();
    ChartFailAllocation(0);
    if (SimFileIsOpen()) CloseSimFile();
    resultViewer = ResultViewer{};
    endEditorSession();
  }
  void reopenAsWater() {
    TearDown();
    std::string water = text();
    size_t at = water.find(" CO2\n");
    ASSERT_NE(at, std::string::npos);
    water.replace(at, 5, " H2O\n");
    open(water);
  }
  static std::string simPath() { return testScratchPath("simp.sim"); }
  /* Writes and opens a run; the zones get their SIM nodes. */
  static void run(const sb::Build &b) {
    ASSERT_TRUE(sb::write(simPath(), b));
    ASSERT_EQ(OpenSimFile("simp", 1), 0);
  }
  static sb::Build transient(int d0, int32_t t0, int d1, int32_t t1, int32_t dt, int zf = 1) {
    return sb::fromProject(dt, d0, t0, d1, t1, 1, zf, 1);
  }
  /* Opens the dialog rules on plain controls with zone 1 first. */
  void openDialog(Dialog &d) { CtmDlgOpen(&d, PlacedRecord(ZnLst, 1)); }
};

/* Days 364, 365, 1, 2 of a run from day 360 to day 5 listed every 6 h: N = 1 + 4 x 4;
 * the times run on across midnights; day 2 alone adds its closing record (24:00, read as
 * its own step 4), the other days their steps 0..3. Two zones and the ambient. */
TEST_F(CtmChartTest, PlotOverTheYearEnd) {
  run(transient(360, 0, 5, 86400, 21600));
  Dialog d;
  openDialog(d);
  EXPECT_EQ(d.rows(IDC_CTM_LEVEL), (std::vector<std::string>{"L1"}));
  EXPECT_EQ(d.rows(IDC_CTM_ZONE), (std::vector<std::string>{"Room1", "Room2"}));
  d[IDC_CTM_ZONE].selected = 1;
  CtmDlgCommand(&d, IDC_CTM_ZONE);
  EXPECT_EQ(d.text(IDC_CTM_ZONE_NR), "2");
  CtmDlgCommand(&d, IDC_CTM_ADD);
  EXPECT_EQ(d.rows(IDC_CTM_ZONES), (std::vector<std::string>{"   1:    L1\\Room1", "   2:    L1\\Room2"}));
  EXPECT_EQ(d[IDC_CTM_ZONES].selected, 1);
  CtmChart.ambient = 1;
  CtmChart.fromDay = 364;
  CtmChart.toDay = 2;
  LoadResultDay(361);
  CtmChartData c;
  ASSERT_EQ(LoadCtmChartValues(&c), 0);
  ASSERT_EQ(c.N, 17);
  ASSERT_EQ(c.S, 3);
  ASSERT_EQ(c.X.size(), 17u);
  ASSERT_EQ(c.Y.size(), 51u);
  for (int i = 0; i < 17; i++) EXPECT_EQ(c.X[i], i * 21600.0) << i;
  const int day[17] = {364, 364, 364, 364, 365, 365, 365, 365, 1, 1, 1, 1, 2, 2, 2, 2, 2};
  for (int i = 0; i < 17; i++) {
    const int32_t t = (i < 16 ? i % 4 : 4) * 21600;
    EXPECT_EQ(c.Y[i], sb::conc(day[i], t, 1, 0)) << i;
    EXPECT_EQ(c.Y[17 + i], sb::conc(day[i], t, 2, 0)) << i;
    EXPECT_EQ(c.Y[34 + i], sb::ambientConc(day[i], t, 0)) << i;
  }
  EXPECT_EQ(c.labels, (std::vector<std::string>{"   1:    L1\\Room1", "   2:    L1\\Room2", "Ambient"}));
  EXPECT_EQ(c.xTitle, "Time of Day");
  EXPECT_EQ(c.yTitle, "CO2 concentration [kg/kg]");
  EXPECT_EQ(c.header[0], "NORVEL Project: simp.prj");
  // The day on display is positioned again: its records read as before.
  EXPECT_EQ(SimResults.day, 361);
  SimPathRecord r;
  ASSERT_EQ(read_path_flow(1, 2, &r), 1);
  EXPECT_EQ(r.flow0, sb::pathF0(361, 2 * 21600, 1));
}

/* The time axis: a whole day at 300 s has 289 points and hourly "%H" ticks; an hour at
 * 60 s ticks every 600 s as "%H:%M"; a run starting at 08:00 starts its times there; and
 * the tick rule's bands at their edges. */
TEST_F(CtmChartTest, TimesAndTicks) {
  struct Case {
    int32_t t0, t1, dt;
    int N;
    double first, spacing;
    const char *format;
  } cases[] = {{0, 86400, 300, 289, 0, 3600, "%H"},
               {0, 3600, 60, 61, 0, 600, "%H:%M"},
               {8 * 3600, 12 * 3600, 3600, 5, 28800, 3600, "%H"}};
  for (const Case &k : cases) {
    if (SimFileIsOpen()) CloseSimFile();
    run(transient(10, k.t0, 10, k.t1, k.dt));
    Dialog d;
    openDialog(d);
    CtmChartData c;
    ASSERT_EQ(LoadCtmChartValues(&c), 0);
    EXPECT_EQ(c.N, k.N) << k.dt;
    EXPECT_EQ(c.X.front(), k.first);
    EXPECT_EQ(c.X.back(), k.t1);
    EXPECT_EQ(c.Y.back(), sb::conc(10, k.t1, 1, 0));
    EXPECT_EQ(c.tickSpacing, k.spacing) << k.dt;
    EXPECT_EQ(c.timeFormat, k.format) << k.dt;
    CtmChartFreeLists();
  }
  struct Band {
    int64_t span;
    double spacing;
  } bands[] = {{300, 60},   {659, 60},   {660, 3600}, {719, 3600}, {720, 120},   {1319, 120},
               {1320, 3600}, {1800, 300}, {3299, 300}, {3300, 3600}, {3600, 600}, {5399, 600},
               {5400, 900},  {9899, 900}, {9900, 3600}, {86400, 3600}};
  for (const Band &b : bands) {
    double spacing;
    const char *format;
    CtmTickRule(b.span, &spacing, &format);
    EXPECT_EQ(spacing, b.spacing) << b.span;
    EXPECT_STREQ(format, b.spacing < 3600 ? "%H:%M" : "%H") << b.span;
  }
}

/* The ambient alone: one series labelled "Ambient"; "Plot Data" stays enabled with the
 * zone list emptied. Values in another unit (g/kg: 1000 x kg/kg). */
TEST_F(CtmChartTest, AmbientOnlyInAnotherUnit) {
  run(transient(10, 0, 10, 6 * 3600, 3600));
  Dialog d;
  openDialog(d);
  CtmDlgCommand(&d, IDC_CTM_AMBIENT);
  EXPECT_EQ(CtmChart.ambient, 1);
  EXPECT_EQ(d[IDC_CTM_AMBIENT].field.checked, 1);
  d[IDC_CTM_ZONES].selected = 0;
  CtmDlgCommand(&d, IDC_CTM_REMOVE);
  EXPECT_EQ(CtmChart.zones, nullptr);
  EXPECT_EQ(d[IDC_CTM_PLOT].field.enabled, 1);
  const char *const *names = UnitNameList(CtmChart.unitKind);
  int gkg = -1;
  for (int k = 0; k < UnitCount(CtmChart.unitKind); k++)
    if (strcmp(names[k], "g/kg") == 0) gkg = k;
  ASSERT_GE(gkg, 0);
  d[IDC_CTM_UNITS].selected = gkg;
  CtmDlgCommand(&d, IDC_CTM_UNITS);
  EXPECT_STREQ(CtmChart.yTitle, "CO2 concentration [g/kg]");
  CtmChartData c;
  ASSERT_EQ(LoadCtmChartValues(&c), 0);
  ASSERT_EQ(c.S, 1);
  ASSERT_EQ(c.N, 7);
  EXPECT_EQ(c.labels, (std::vector<std::string>{"Ambient"}));
  for (int i = 0; i < 7; i++) EXPECT_FLOAT_EQ((float)c.Y[i], 1000.0f * sb::ambientConc(10, i * 3600, 0)) << i;
  // Without the ambient either, there is nothing to plot.
  CtmDlgCommand(&d, IDC_CTM_AMBIENT);
  EXPECT_EQ(d[IDC_CTM_PLOT].field.enabled, 0);
}

/* Water vapour: "H2O" enables the moisture buttons with "Humidity Ratio" checked; the
 * ratio is x / (1 - x) and %RH uses the zone's temperature and absolute pressure, the
 * ambient's its own; the titles follow the choice. Another contaminant disables them. */
TEST_F(CtmChartTest, WaterVapourAsHumidityRatioAndRelativeHumidity) {
  {
    run(transient(10, 0, 10, 3 * 3600, 3600));
    Dialog d;
    openDialog(d);
    EXPECT_EQ(CtmChart.moisture, CTM_MASS_FRACTION);
    for (int id : {IDC_CTM_MASS_FRACTION, IDC_CTM_HUMIDITY_RATIO, IDC_CTM_RH}) EXPECT_EQ(d[id].field.enabled, 0);
  }
  CloseSimFile();
  reopenAsWater();
  run(transient(10, 0, 10, 3 * 3600, 3600));
  Dialog d;
  openDialog(d);
  EXPECT_EQ(CtmChart.moisture, CTM_HUMIDITY_RATIO);
  for (int id : {IDC_CTM_MASS_FRACTION, IDC_CTM_HUMIDITY_RATIO, IDC_CTM_RH}) EXPECT_EQ(d[id].field.enabled, 1) << id;
  EXPECT_EQ(d[IDC_CTM_HUMIDITY_RATIO].field.checked, 1);
  EXPECT_STREQ(CtmChart.yTitle, "Humidity Ratio [kg/kg]");
  CtmDlgCommand(&d, IDC_CTM_AMBIENT);
  CtmChartData c;
  ASSERT_EQ(LoadCtmChartValues(&c), 0);
  ASSERT_EQ(c.S, 2);
  for (int i = 0; i < 4; i++) {
    float x = sb::conc(10, i * 3600, 1, 0), a = sb::ambientConc(10, i * 3600, 0);
    EXPECT_EQ(c.Y[i], x / (1.0f - x)) << i;
    EXPECT_EQ(c.Y[4 + i], a / (1.0f - a)) << i;
  }
  CtmDlgCommand(&d, IDC_CTM_RH);
  EXPECT_EQ(d[IDC_CTM_RH].field.checked, 1);
  EXPECT_EQ(d[IDC_CTM_HUMIDITY_RATIO].field.checked, 0);
  EXPECT_STREQ(CtmChart.yTitle, "% Relative Humidity");
  ASSERT_EQ(LoadCtmChartValues(&c), 0);
  for (int i = 0; i < 4; i++) {
    const int32_t t = i * 3600;
    double zone = rhPercent(sb::conc(10, t, 1, 0), sb::nodeT(10, t, 1), 101325.0 + sb::nodeP(10, t, 1));
    double amb = rhPercent(sb::ambientConc(10, t, 0), sb::ambientT(10, t), 101325.0);
    EXPECT_NEAR(c.Y[i], zone, zone * 1e-5) << i;
    EXPECT_NEAR(c.Y[4 + i], amb, amb * 1e-5) << i;
  }
  CtmDlgCommand(&d, IDC_CTM_MASS_FRACTION);
  EXPECT_STREQ(CtmChart.yTitle, "H2O concentration [kg/kg]");
}

/* A file without zone records: "%RH" stays disabled and a load asked for it refuses
 * quietly instead of reading zone records the file does not have. */
TEST_F(CtmChartTest, RelativeHumidityNeedsZoneRecords) {
  reopenAsWater();
  run(transient(10, 0, 10, 3 * 3600, 3600, 0));
  Dialog d;
  openDialog(d);
  EXPECT_EQ(d[IDC_CTM_HUMIDITY_RATIO].field.enabled, 1);
  EXPECT_EQ(d[IDC_CTM_RH].field.enabled, 0);
  CtmChart.moisture = CTM_RELATIVE_HUMIDITY;
  ReportCapture cap;
  CtmChartData c;
  EXPECT_EQ(LoadCtmChartValues(&c), 1);
  EXPECT_EQ(c.N, 0);
  EXPECT_EQ(cap.all, "");
}

/* Plot arrays that cannot be had: ERROR "Not enough memory to show graph." and no data;
 * a file cut short: the reader's ERROR and no data. */
TEST_F(CtmChartTest, RefusedLoads) {
  run(transient(10, 0, 11, 86400, 3600));
  Dialog d;
  openDialog(d);
  for (int n : {1, 2}) {   // the X array, the Y array
    ChartFailAllocation(n);
    ReportCapture cap;
    CtmChartData c;
    EXPECT_EQ(LoadCtmChartValues(&c), 1) << n;
    EXPECT_TRUE(cap.contains("Not enough memory to show graph.")) << cap.all;
    EXPECT_TRUE(c.X.empty());
  }
  ChartFailAllocation(0);
  {
    CtmChart.fromDay = 0;   // not a day of the year: nothing to plot, nothing read
    CtmChartData c;
    EXPECT_EQ(LoadCtmChartValues(&c), 1);
    CtmChart.fromDay = 10;
  }
  CloseSimFile();
  sb::Build b = transient(10, 0, 11, 86400, 3600);
  ASSERT_TRUE(sb::write(simPath(), b));
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  // Cut into day 11 after opening: day 10 reads, day 11's records do not.
  const int64_t cut = SimResults.dataStart + SimResults.D + 5 * SimResults.S;
  ASSERT_TRUE(sb::cutFile(simPath(), cut));
  CtmChart.toDay = 11;
  ReportCapture cap;
  CtmChartData c;
  EXPECT_EQ(LoadCtmChartValues(&c), 1);
  EXPECT_GE(cap.count("ERROR"), 1) << cap.all;
  EXPECT_TRUE(c.Y.empty());
}

/* The command's first zone: the cursor cell's zone, else the first zone not of a simple
 * air-handling system; none when every zone is one: a warning, not the end of the editor. A species unit index outside its
 * kind shows SI, without an error. */
TEST_F(CtmChartTest, StartZoneAndUnitIndexOutsideItsKind) {
  EXPECT_EQ(CtmChartStartZone(), PlacedRecord(ZnLst, 1));
  ZnLst.vec[1]->f |= 0x08;
  EXPECT_EQ(CtmChartStartZone(), PlacedRecord(ZnLst, 2));
  ZnLst.vec[2]->f |= 0x08;
  EXPECT_EQ(CtmChartStartZone(), nullptr);
  {
    ReportCapture cap;
    EXPECT_EQ(CtmChartCommandZone(), nullptr);
    EXPECT_EQ(cap.all, "WARNING There are no zones to plot.\n");
  }
  Ctm[0]->u[0] = 99;
  run(transient(10, 0, 10, 3600, 600));
  ReportCapture cap;
  Dialog d;
  openDialog(d);
  EXPECT_EQ(CtmChart.unitIndex, 0);
  EXPECT_STREQ(CtmChart.yTitle, "CO2 concentration [kg/kg]");
  EXPECT_EQ(cap.count("ERROR") + cap.count("FATAL"), 0) << cap.all;
}

/* The dialog: dates of the results shown and the header naming the plotted day; Add of a
 * zone already listed, or of one without a SIM node, changes nothing; Remove selects the successor; the comment becomes
 * header line 3; the plot-to date is read within the results and rebuilds the header. */
TEST_F(CtmChartTest, DialogRules) {
  run(transient(10, 6 * 3600, 12, 12 * 3600, 3600));
  Dialog d;
  openDialog(d);
  EXPECT_EQ(d.text(IDC_CTM_FIRST_DAY), "Jan10");
  EXPECT_EQ(d.text(IDC_CTM_LAST_DAY), "Jan12");
  EXPECT_EQ(d.text(IDC_CTM_FROM), "Jan10");
  EXPECT_EQ(d.text(IDC_CTM_TO), "Jan10");
  EXPECT_STREQ(CtmChart.header[1], "Date: Jan10");
  EXPECT_EQ(d.text(IDC_CTM_ZONE_NR), "1");
  EXPECT_EQ(d.rows(IDC_CTM_ZONES), (std::vector<std::string>{"   1:    L1\\Room1"}));
  EXPECT_EQ(d[IDC_CTM_PLOT].field.enabled, 1);
  EXPECT_EQ(d[IDC_CTM_PRINT].field.enabled, 0);
  EXPECT_EQ(d[IDC_CTM_FORMAT].field.enabled, 0);
  EXPECT_EQ(d[IDC_CTM_ALL].field.enabled, 0);
  CtmDlgCommand(&d, IDC_CTM_ADD);
  EXPECT_EQ(OListCount(CtmChart.zones), 1);
  EXPECT_EQ(OListCount(CtmChart.legend), 1);
  // A zone the SIM file does not hold (no SIM node) is never added.
  ZnLst.vec[2]->simNode = 0;
  d[IDC_CTM_ZONE].selected = 1;
  CtmDlgCommand(&d, IDC_CTM_ZONE);
  CtmDlgCommand(&d, IDC_CTM_ADD);
  EXPECT_EQ(OListCount(CtmChart.zones), 1);
  ZnLst.vec[2]->simNode = 2;
  snprintf(d[IDC_CTM_TO].field.text, sizeof d[IDC_CTM_TO].field.text, "Jan12");
  CtmDlgCommand(&d, IDC_CTM_TO);
  EXPECT_EQ(CtmChart.toDay, 12);
  EXPECT_STREQ(CtmChart.header[1], "Date: Jan10 - Jan12");
  {
    ReportCapture cap;   // outside the results: refused with a warning, the day kept
    snprintf(d[IDC_CTM_TO].field.text, sizeof d[IDC_CTM_TO].field.text, "Jan13");
    CtmDlgCommand(&d, IDC_CTM_TO);
    EXPECT_EQ(CtmChart.toDay, 12);
    EXPECT_EQ(cap.count("WARNING"), 1) << cap.all;
  }
  snprintf(d[IDC_CTM_COMMENT].field.text, sizeof d[IDC_CTM_COMMENT].field.text, "after the fan test");
  CtmDlgCommand(&d, IDC_CTM_COMMENT);
  EXPECT_STREQ(CtmChart.header[2], "after the fan test");
  CtmChartData c;
  ASSERT_EQ(LoadCtmChartValues(&c), 0);
  EXPECT_EQ(c.N, 1 + 18 + 24 + 12);
  EXPECT_EQ(c.X[0], 6 * 3600.0);
  EXPECT_EQ(c.X.back(), 6 * 3600.0 + 54 * 3600.0);
  EXPECT_EQ(c.Y.back(), sb::conc(12, 12 * 3600, 1, 0));
  EXPECT_EQ(c.header[2], "after the fan test");
  EXPECT_EQ(c.tickSpacing, 3600);   // the last day spans 12 h
  CtmDlgChartShown(&d, 1);
  EXPECT_EQ(d[IDC_CTM_PRINT].field.enabled, 1);
  // Remove the one zone: the list empties and Plot Data greys; Done frees the lists.
  d[IDC_CTM_ZONES].selected = 0;
  CtmDlgCommand(&d, IDC_CTM_REMOVE);
  EXPECT_EQ(d.rows(IDC_CTM_ZONES).size(), 0u);
  EXPECT_EQ(d[IDC_CTM_PLOT].field.enabled, 0);
  EXPECT_EQ(CtmDlgCommand(&d, IDC_CTM_PLOT), CTM_DLG_PLOT);
  EXPECT_EQ(CtmDlgCommand(&d, IDC_CTM_DONE), CTM_DLG_DONE);
  EXPECT_EQ(CtmChart.zones, nullptr);
}

/* The loaded chart as it is laid out: one series per zone and the ambient with their
 * labels and values, the titles and header lines, and a time axis from 08:00 labelled
 * alike under time zone biases of -60 and +300 minutes (hourly "%H" ticks over a day of
 * hourly steps). */
TEST_F(CtmChartTest, ChartAsShown) {
  run(transient(10, 8 * 3600, 10, 86400, 3600));
  Dialog d;
  openDialog(d);
  CtmDlgCommand(&d, IDC_CTM_AMBIENT);
  std::vector<std::string> ticks[2];
  FakeChartShow port;
  const int biases[2] = {-60, 300};
  for (int k = 0; k < 2; k++) {
    port.biasMinutes = biases[k];
    Chart chart;
    ASSERT_EQ(LoadCtmChart(chart), 0);
    const Chart &m = chart;
    ASSERT_EQ(m.series.size(), 2u);
    EXPECT_EQ(m.series[0].label, "   1:    L1\\Room1");
    EXPECT_EQ(m.series[1].label, "Ambient");
    ASSERT_EQ(m.series[0].y.size(), 17u);
    for (int i = 0; i < 17; i++) {
      const int32_t t = 8 * 3600 + i * 3600;
      EXPECT_EQ(m.series[0].y[i], sb::conc(10, t, 1, 0)) << i;
      EXPECT_EQ(m.series[1].y[i], sb::ambientConc(10, t, 0)) << i;
    }
    EXPECT_EQ(m.x.title, "Time of Day");
    EXPECT_EQ(m.y.title, "CO2 concentration [kg/kg]");
    const ChartLayout l = LayoutChart(chart, 786, 486);
    ticks[k] = l.x.labels;
    ASSERT_FALSE(ticks[k].empty());
  }
  EXPECT_EQ(ticks[0], ticks[1]);
  EXPECT_EQ(ticks[0].front(), "08");
}

/* Loaded data made a chart: every array from the one allocation, so that one refused
 * reports the ERROR and leaves the chart as it was; empty data changes nothing either. */
TEST_F(CtmChartTest, ChartArraysThatCannotBeHadLeaveTheChart) {
  CtmChartData d;
  d.S = 2, d.N = 3;
  d.X = {0, 3600, 7200};
  d.Y = {1, 2, 3, 4, 5, 6};
  d.labels = {"a", "b"};
  Chart chart;
  ASSERT_EQ(ShowCtmChart(chart, d), 0);
  ASSERT_EQ(chart.series.size(), 2u);
  EXPECT_EQ(chart.series[1].y, (std::vector<double>{4, 5, 6}));
  CtmChartData other = d;
  other.labels = {"c", "d"};
  for (int n : {1, 2, 5}) {   // the times, the first series' X, the second series' Y
    ReportCapture cap;
    ChartFailAllocation(n);
    EXPECT_EQ(ShowCtmChart(chart, other), 1) << n;
    ChartFailAllocation(0);
    EXPECT_TRUE(cap.contains("Not enough memory to show graph.")) << cap.all;
    EXPECT_EQ(chart.series[0].label, "a") << n;
  }
  EXPECT_EQ(ShowCtmChart(chart, CtmChartData{}), 1);
  EXPECT_EQ(chart.series[0].label, "a");
}

}  // namespace
