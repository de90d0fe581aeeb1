// Tests of the temperature chart (chart-temp) and the particle distribution chart
// (chart-particle) on hand-made SIM files: which contaminants are particles, the dialogs'
// rules over plain controls, the point counts and X values of a plot over days, the values
// read (sim-builder's functions: a zone's temperature is 290 + node + t/86400 K, the
// ambient's 273.15 + t/3600 K, a concentration 1e-4 (k + 1) + 1e-6 node + 1e-9 minutes),
// the holes of records that cannot be read, the end of the results by day and time, the
// projects without a zone to plot and a plot array that cannot be had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "UNITS.h"
#include "display-modes.h"
#include "chart-particle.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "chart-plot.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "chart-temp.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

/* Four contaminants: a gas, two particles and a dust with a diameter but no density. */
std::string contaminants() {
  return "4 ! contaminants:\n  1 2 3 4\n4 ! species:\n"
         "1 1 0 44.0 0 0 0 2e-05 0 1000 0 0 0 0 0 0 CO2\ngas\n"
         "2 1 0 29.0 1.0e-05 1000 0 2e-05 0 1000 0 0 0 0 0 0 PM10\ncoarse\n"
         "3 1 0 29.0 2.5e-06 1500 0 2e-05 0 1000 0 0 0 0 0 0 Fine\nfine\n"
         "4 1 0 29.0 1.0e-06 0 0 2e-05 0 1000 0 0 0 0 0 0 Dust\nno density\n"
         "-999\n";
}

/* The position of a contaminant in Ctm: the editor keeps them in the contaminant order (here
 * by name: CO2, Dust, Fine, PM10), while the file and the SIM file list them as above. */
int ctmIndex(const char *name) {
  for (int32_t k = 0; k < nctm; k++)
    if (strcmp(Ctm[k]->head.name, name) == 0) return k;
  ADD_FAILURE() << name << " is no contaminant";
  return 0;
}

std::string concTable(const char *words, int n) {
  std::string s = std::to_string(4 * n) + " ! " + words + ":\n";  // four per item
  for (int i = 1; i <= n; i++) s += "  " + std::to_string(i) + " 0 0 0 0\n";
  return s + "-999\n";
}

struct ResultCharts : ::testing::Test {
  void SetUp() override {
    startResultsSession("result-charts");
    LastGraph = LastGraphT{};
    TempChart.ambient = 0;
    ParticleChart.logY = ParticleChart.logX = 0;
  }
  void TearDown() override {
    if (SimFileIsOpen()) CloseSimFile();
    TempChartEnd();
    ParticleChartEnd();
    ChartFailAllocation(0);
    endEditorSession();
  }
  /* Two rooms on level L1 (zone icons), flags as given. */
  void read(int flags = 3) {
    std::string text = projectText({{"contaminants", contaminants()},
                                    {"levels plus icon data", levels({{{5, 3, 3, 1}, {5, 10, 3, 2}}})},
                                    {"zones", zones({{"Room1", 1}, {"Room2", 1}}, flags)},
                                    {"initial zone concentrations", concTable("initial zone concentrations", 2)},
                                    {"initial junction concentrations", concTable("initial junction concentrations", 2)}});
    ASSERT_EQ(readProjectText("charts.prj", text), 0);
  }
  void open(int d0, int32_t t0, int d1, int32_t t1, int32_t dt = 3600, bool whole = true) {
    ASSERT_TRUE(sb::write(testScratchPath("charts.sim"), sb::fromProject(dt, d0, t0, d1, t1, 0, 1, 1)));
    ASSERT_EQ(OpenSimFile("charts", 1), 0);
  }
  static int32_t node(int zone) { return ZnLst.vec[zone]->simNode; }
};

TEST_F(ResultCharts, ParticlesNeedDiameterAndDensity) {
  read();
  EXPECT_EQ(nctm, 4);
  EXPECT_EQ(CountParticleSpecies(), 2);
  Ctm[ctmIndex("Dust")]->edens = 800.0f;  // the dust gets a density
  EXPECT_EQ(CountParticleSpecies(), 3);
  Ctm[ctmIndex("PM10")]->mdiam = 0.0f;
  EXPECT_EQ(CountParticleSpecies(), 2);
}

/* Two days from 06:00 of day 1 at hourly steps: 18 + 24 + 1 points from 06:00 on; day 1
 * gives its steps 0..17, day 2 its steps 0..24. */
TEST_F(ResultCharts, TemperaturesOverTwoDays) {
  read();
  open(1, 6 * 3600, 3, 12 * 3600);
  Dialog d;
  ASSERT_EQ(TempChartOpen(&d), 0);
  EXPECT_EQ(d.rows(IDC_TC_LIST), (std::vector<std::string>{"   1:    L1\\Room1"}));
  EXPECT_EQ(d.text(IDC_TC_FIRST_RESULT), "Jan01");
  EXPECT_EQ(d.text(IDC_TC_LAST_RESULT), "Jan03");
  EXPECT_EQ(d.text(IDC_TC_FROM), "Jan01");
  EXPECT_EQ(d.text(IDC_TC_NUMBER), "1");
  fieldSet(d.h(IDC_TC_TO), "Jan02");
  TempChartField(&d, IDC_TC_TO);
  EXPECT_EQ(TempChart.lastDay, 2);
  TempChartCommand(&d, IDC_TC_AMBIENT);
  listSelect(d.h(IDC_TC_UNITS), 0);
  TempChartChoice(&d, IDC_TC_UNITS);
  TempChartCommand(&d, IDC_TC_PLOT);
  ASSERT_EQ(LastGraph.shown, 1);
  const PlotDescription &g = LastGraph.description;
  EXPECT_EQ(g.title, "Transient Temperature Results");
  EXPECT_EQ(g.xTitle, "Time of Day [hour]");
  EXPECT_EQ(g.yTitle, "temperature [K]");
  EXPECT_EQ(g.points, 43);
  ASSERT_EQ(g.series.size(), 2u);
  EXPECT_EQ(g.series[0].name, "   1:    L1\\Room1 [K]");
  EXPECT_EQ(g.series[1].name, "Ambient [K]");
  const PlotSeries &z = g.series[0], &a = g.series[1];
  ASSERT_EQ(z.x.size(), 43u);
  EXPECT_EQ(z.x[0], 21600.0);
  EXPECT_EQ(z.x[42], 21600.0 + 42 * 3600.0);   // 24:00 of day 2, past 24 hours on the axis
  EXPECT_EQ(z.yKind, UNIT_TEMPERATURE);
  EXPECT_FLOAT_EQ((float)z.y[0], 290.0f + 1 + 0.25f);                // day 1, 06:00
  EXPECT_FLOAT_EQ((float)z.y[17], 290.0f + 1 + 23.0f / 24);          // day 1, 23:00
  EXPECT_FLOAT_EQ((float)z.y[18], 290.0f + 1);                       // day 2, 00:00
  EXPECT_FLOAT_EQ((float)z.y[42], 290.0f + 1 + 1);                   // day 2, 24:00
  EXPECT_FLOAT_EQ((float)a.y[0], 273.15f + 6);
  EXPECT_FLOAT_EQ((float)a.y[42], 273.15f + 24);
  const PlotOptions &o = LastGraph.options;
  EXPECT_EQ(o.xMode, 3);
  EXPECT_EQ(o.logY, 0);
  EXPECT_EQ(o.logX, 0);
  EXPECT_EQ(o.pad, 0);
  EXPECT_EQ(o.firstDay, 1);
  EXPECT_EQ(o.lastDay, 2);
  EXPECT_EQ(SimResults.day, 1);   // the shown day is current again
}

/* One day plotted alone; not the first result day, so X starts at midnight. Only the
 * ambient: Plot Data stays enabled with the list empty. */
TEST_F(ResultCharts, TemperatureListRules) {
  read();
  open(1, 6 * 3600, 3, 12 * 3600);
  Dialog d;
  ASSERT_EQ(TempChartOpen(&d), 0);
  TempChartCommand(&d, IDC_TC_ADD);   // the same zone again: one entry
  EXPECT_EQ(OListCount(TempChart.items), 1);
  listSelect(d.h(IDC_TC_ZONE), 1);
  TempChartChoice(&d, IDC_TC_ZONE);
  EXPECT_EQ(d.text(IDC_TC_NUMBER), "2");
  TempChartCommand(&d, IDC_TC_ADD);
  EXPECT_EQ(d.rows(IDC_TC_LIST), (std::vector<std::string>{"   1:    L1\\Room1", "   2:    L1\\Room2"}));
  EXPECT_EQ(d[IDC_TC_LIST].selected, 1);
  d[IDC_TC_LIST].selected = 0;
  TempChartCommand(&d, IDC_TC_REMOVE);
  EXPECT_EQ(d.rows(IDC_TC_LIST), (std::vector<std::string>{"   2:    L1\\Room2"}));
  TempChartCommand(&d, IDC_TC_REMOVE);
  EXPECT_EQ(TempChart.items, nullptr);
  EXPECT_EQ(d[IDC_TC_PLOT].field.enabled, 0);
  TempChartCommand(&d, IDC_TC_AMBIENT);
  EXPECT_EQ(d[IDC_TC_PLOT].field.enabled, 1);
  fieldSet(d.h(IDC_TC_TO), "Jan02");
  TempChartField(&d, IDC_TC_TO);
  fieldSet(d.h(IDC_TC_FROM), "Jan02");
  TempChartField(&d, IDC_TC_FROM);
  listSelect(d.h(IDC_TC_UNITS), 2);
  TempChartChoice(&d, IDC_TC_UNITS);
  TempChartCommand(&d, IDC_TC_PLOT);
  const PlotDescription &g = LastGraph.description;
  ASSERT_EQ(g.series.size(), 1u);
  EXPECT_EQ(g.series[0].name, std::string("Ambient [") + UnitName(UNIT_TEMPERATURE, 2) + "]");
  EXPECT_EQ(g.series[0].yUnit, 2);
  EXPECT_EQ(g.points, 25);
  EXPECT_EQ(g.series[0].x[0], 0.0);
  EXPECT_EQ(g.series[0].x[24], 86400.0);
  // Shown in degrees C: 273.15 + 3 K is 3.
  EXPECT_NEAR(GraphShownValue(g.series[0].y[3], UNIT_TEMPERATURE, 2, nullptr), 3.0, 1e-4);
  EXPECT_EQ(GraphShownValue(CHART_HOLE, UNIT_TEMPERATURE, 2, nullptr), CHART_HOLE);
}

/* The file ends in the middle of day 2: the values that cannot be read are holes, never
 * 0 K; the values before them are read. */
TEST_F(ResultCharts, UnreadableRecordsAreHoles) {
  read();
  open(1, 0, 2, 86400);
  const int64_t cut = SimResults.dataStart + SimResults.D + 6 * SimResults.S;   // day 2 holds steps 0..5
  ASSERT_TRUE(sb::cutFile(testScratchPath("charts.sim"), cut));
  Dialog d;
  ASSERT_EQ(TempChartOpen(&d), 0);
  fieldSet(d.h(IDC_TC_TO), "Jan02");
  TempChartField(&d, IDC_TC_TO);
  ReportCapture reports;
  TempChartCommand(&d, IDC_TC_PLOT);
  const PlotDescription &g = LastGraph.description;
  ASSERT_EQ(g.points, 49);
  const std::vector<double> &y = g.series[0].y;
  EXPECT_FLOAT_EQ((float)y[24 + 5], 290.0f + 1 + 5.0f / 24);
  for (int i = 24 + 6; i < 49; i++) EXPECT_EQ(y[(size_t)i], CHART_HOLE) << i;
  EXPECT_EQ(reports.count("FATAL"), 0);
}

/* Every zone flagged: a WARNING and no dialog, for both charts. */
TEST_F(ResultCharts, NoZoneToPlot) {
  read(3 | 0x08);
  open(1, 0, 1, 86400);
  ReportCapture reports;
  Dialog d;
  EXPECT_EQ(TempChartOpen(&d), 1);
  EXPECT_EQ(ParticleChartOpen(&d), 1);
  EXPECT_EQ(reports.count("FATAL"), 0);
  EXPECT_EQ(reports.all, "WARNING There are no zones to plot.\nWARNING There are no zones to plot.\n");
}

/* A temperature unit index the project cannot have opens in kelvin; a plot array that
 * cannot be had gives the ERROR and shows nothing. */
TEST_F(ResultCharts, UnitOutsideItsKindAndNoMemory) {
  read();
  open(1, 0, 1, 86400);
  PrjRunControl.uT = 9;
  Dialog d;
  ASSERT_EQ(TempChartOpen(&d), 0);
  EXPECT_EQ(TempChart.unit, 0);
  EXPECT_EQ(d[IDC_TC_UNITS].selected, 0);
  ReportCapture reports;
  ChartFailAllocation(2);   // the X array is had, the Y array is not
  TempChartCommand(&d, IDC_TC_PLOT);
  EXPECT_TRUE(reports.contains("ERROR Not enough memory to show graph.")) << reports.all;
  EXPECT_EQ(LastGraph.shown, 0);
  EXPECT_EQ(SimResults.day, 1);
  TempChartCommand(&d, IDC_TC_PLOT);   // the next one is had
  EXPECT_EQ(LastGraph.shown, 1);
}

/* The dialog lists the particles by name, plots them by diameter; 10:00 with three steps
 * of an hour names the series by their times; values in kg/kg are the mass fractions. */
TEST_F(ResultCharts, ParticleDistribution) {
  read();
  open(1, 0, 2, 86400);
  Dialog d;
  ASSERT_EQ(ParticleChartOpen(&d), 0);
  EXPECT_EQ(d.rows(IDC_PC_UNUSED), (std::vector<std::string>{"Fine", "PM10"}));
  EXPECT_EQ(d.rows(IDC_PC_DATE), (std::vector<std::string>{"Jan01", "Jan02"}));
  EXPECT_EQ(d.rows(IDC_PC_TIME).size(), 25u);
  EXPECT_EQ(d.rows(IDC_PC_COUNT).size(), 24u);
  EXPECT_EQ(d.rows(IDC_PC_STEP).front(), "01:00:00");
  EXPECT_EQ(d.rows(IDC_PC_STEP).back(), "24:00:00");
  ReportCapture reports;
  ParticleChartCommand(&d, IDC_PC_PLOT);
  EXPECT_TRUE(reports.contains("ERROR At least one particle must be selected to plot.")) << reports.all;
  EXPECT_EQ(LastGraph.shown, 0);
  d[IDC_PC_UNUSED].multi = {1, 1};
  ParticleChartCommand(&d, IDC_PC_ADD);
  EXPECT_EQ(d.rows(IDC_PC_USED), (std::vector<std::string>{"Fine", "PM10"}));
  EXPECT_TRUE(d.rows(IDC_PC_UNUSED).empty());
  listSelect(d.h(IDC_PC_UNITS), 0);
  ParticleChartChoice(&d, IDC_PC_UNITS);
  listSelect(d.h(IDC_PC_TIME), 10);
  listSelect(d.h(IDC_PC_COUNT), 2);
  ParticleChartCommand(&d, IDC_PC_Y_LOG);
  ParticleChartCommand(&d, IDC_PC_PLOT);
  ASSERT_EQ(LastGraph.shown, 1) << reports.all;
  const PlotDescription &g = LastGraph.description;
  EXPECT_EQ(g.title, "Transient Particle Results");
  EXPECT_EQ(g.xTitle, "Particle Diameter [\xB5m]");
  EXPECT_EQ(g.yTitle, "particle concentration [kg/kg]");
  EXPECT_EQ(g.points, 2);
  ASSERT_EQ(g.series.size(), 3u);
  EXPECT_EQ(g.series[0].name, "Jan01 10:00:00");
  EXPECT_EQ(g.series[2].name, "Jan01 12:00:00");
  ASSERT_EQ(g.series[0].x.size(), 2u);
  EXPECT_NEAR(g.series[0].x[0], 2.5, 1e-5);   // micrometres
  EXPECT_NEAR(g.series[0].x[1], 10.0, 1e-5);
  // Fine is contaminant 2 (k = 2), PM10 contaminant 1; zone 1's node.
  EXPECT_FLOAT_EQ((float)g.series[1].y[0], sb::conc(1, 11 * 3600, node(1), 2));
  EXPECT_FLOAT_EQ((float)g.series[1].y[1], sb::conc(1, 11 * 3600, node(1), 1));
  EXPECT_EQ(LastGraph.options.logY, 1);
  EXPECT_EQ(LastGraph.options.logX, 0);
  EXPECT_EQ(LastGraph.options.xMode, 0);
  EXPECT_EQ(LastGraph.options.pad, 0);
}

/* Times that cross midnight go on with the next day; the end of the results is checked by
 * day and time: on the last day a start after the results' end, or steps running past it,
 * are refused before anything is read; a start before the run's start too. */
TEST_F(ResultCharts, ParticleTimesAndTheEndsOfTheResults) {
  read();
  open(1, 6 * 3600, 2, 12 * 3600);
  ParticlePlot p;
  p.unit = 0;
  p.particles = {ctmIndex("PM10")};   // the file's (and the SIM file's) contaminant 1
  p.zoneNode = node(2);
  p.startDay = 1;
  p.startTime = 23 * 3600;
  p.steps = 3;
  p.step = 3600;
  p.logY = p.logX = 0;
  ASSERT_EQ(CheckParticlePlot(p), 0);
  PlotDescription g;
  PlotOptions o;
  ASSERT_EQ(MakeParticleGraph(p, &g, &o), 0);
  ASSERT_EQ(g.series.size(), 3u);
  EXPECT_EQ(g.series[1].name, "Jan01 24:00:00");
  EXPECT_EQ(g.series[2].name, "Jan02 01:00:00");
  EXPECT_FLOAT_EQ((float)g.series[2].y[0], sb::conc(2, 3600, node(2), 1));
  EXPECT_FLOAT_EQ((float)g.series[1].y[0], sb::conc(1, 86400, node(2), 1));
  EXPECT_EQ(o.firstDay, 1);
  EXPECT_EQ(o.lastDay, 2);
  EXPECT_EQ(SimResults.day, 1);
  struct Case {
    int day;
    int32_t time;
    int steps;
    const char *message;  // null: accepted
  } cases[] = {
      {2, 13 * 3600, 1, "This configuration goes past the end of the simulation."},
      {2, 11 * 3600, 3, "This configuration goes past the end of the simulation."},
      {2, 11 * 3600, 2, nullptr},
      {1, 20 * 3600, 17, nullptr},   // 12:00 of day 2 exactly
      {1, 5 * 3600, 1, "The start time is outside of the simulation period."},
  };
  for (const Case &c : cases) {
    ReportCapture reports;
    p.startDay = c.day, p.startTime = c.time, p.steps = c.steps;
    EXPECT_EQ(CheckParticlePlot(p), c.message ? 1 : 0) << c.day << " " << c.time;
    if (c.message) EXPECT_TRUE(reports.contains(std::string("ERROR ") + c.message)) << reports.all;
    if (!c.message) EXPECT_EQ(MakeParticleGraph(p, &g, &o), 0);
  }
}

/* The generic chart window gets every series of a plot, its values shown in the chosen
 * unit with the holes kept; a plot of 120 zones keeps all 120 series and their labels. */
TEST_F(ResultCharts, TheChartWindowShowsEverySeries) {
  read();
  open(1, 0, 1, 86400);
  const int64_t cut = SimResults.dataStart + 20 * SimResults.S;   // steps 0..19 whole
  ASSERT_TRUE(sb::cutFile(testScratchPath("charts.sim"), cut));
  Dialog d;
  ASSERT_EQ(TempChartOpen(&d), 0);
  listSelect(d.h(IDC_TC_UNITS), 2);
  TempChartChoice(&d, IDC_TC_UNITS);
  TempChartCommand(&d, IDC_TC_PLOT);
  ASSERT_EQ(LastGraph.shown, 1);
  Chart m = LastGraph.chart;
  ASSERT_EQ(m.series.size(), 1u);
  EXPECT_EQ(m.series[0].label, LastGraph.description.series[0].name);
  ASSERT_EQ(m.series[0].y.size(), 25u);
  EXPECT_NEAR(m.series[0].y[12], 290.0 + 1 + 0.5 - 273.15, 1e-3);   // 12:00 in degrees C
  EXPECT_EQ(m.series[0].y[20], CHART_HOLE);
  EXPECT_EQ(m.x.annotation, CHART_ANNOTATE_TIME);
  EXPECT_FALSE(m.y.log);

  PlotDescription many;
  many.points = 2;
  for (int k = 0; k < 120; k++) {
    PlotSeries s;
    s.name = "zone " + std::to_string(k);
    s.x = {0, 3600};
    s.y = {290.0 + k, 291.0 + k};
    s.yKind = UNIT_TEMPERATURE;
    many.series.push_back(s);
  }
  ASSERT_EQ(PlotChart(many, PlotOptions{}, "charts", &m), 0);
  ASSERT_EQ(m.series.size(), 120u);
  EXPECT_EQ(m.series[119].label, "zone 119");
  EXPECT_EQ(m.series[119].y[1], 291.0 + 119);
}

}  // namespace
