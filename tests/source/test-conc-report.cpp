// Tests of conc-report on hand-made SIM files (sim-builder): the series of one zone, the
// table of all zones, the report at one time and over a period, each against text written
// from the layouts; midnight walked once, the column limit, a time between steps, zones
// without icons, a display unit outside its kind, files that cannot be written, and the
// Export Data choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "UNITS.h"
#include "conc-report.h"
#include "display-modes.h"
#include "editor-services.h"
#include "flow-report.h"
#include "prj-read.h"
#include "prj-text.h"
#include "report-check.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

/* Zones A and B with icons on level L1; zone C on level L2 without an icon. One
 * contaminant (CO2, shown in kg/kg). */
std::string concProject() {
  return projectText({
      {"levels plus icon data", levels({{{5, 3, 3, 1}, {5, 10, 3, 2}}, {}})},
      {"zones",
       "3 ! zones:\n"
       "   1 0x03 0 0 0 1 0.000 50 293.15 0 A -1 0 0 0 0 0 0 0\n"
       "   2 0x03 0 0 0 1 0.000 40 293.15 0 B -1 0 0 0 0 0 0 0\n"
       "   3 0x03 0 0 0 2 0.000 30 293.15 0 C -1 0 0 0 0 0 0 0\n"
       "-999\n"},
      {"initial zone concentrations", "3 ! initial zone concentrations:\n   1 6e-4\n   2 6e-4\n   3 6e-4\n-999\n"},
  });
}

/* Node i's mass fraction: i / 1000 plus the hours since day 10 00:00 / 100000. */
float concValue(int d, int32_t t, int i, int) {
  const int h = (d - 10) * 24 + t / 3600;
  return (float)i * 0.001f + (float)h * 0.00001f;
}

class ConcReport : public ::testing::Test {
protected:
  void SetUp() override {
    startResultsSession("conc-report");
  }
  void TearDown() override {
    endResultsSession();
  }
  /* The run of 10 Jan 06:00 to 12 Jan 12:00, hourly, shown at day 10 09:00. */
  void open(sb::Build (*make)() = nullptr) {
    ASSERT_EQ(readProjectText("conc.prj", concProject()), 0);
    snprintf(ProjectName, sizeof ProjectName, "conc");
    sb::Build b = make ? make() : sb::fromProject(3600, 10, 6 * 3600, 12, 12 * 3600, 1, 1, 1);
    b.concValues = concValue;
    ASSERT_TRUE(sb::write(testScratchPath("conc.sim"), b));
    ASSERT_EQ(OpenSimFile("conc", 1), 0);
    shown = SimResults.day;
    ResultsState.timeIndex = shownStep = SimResults.steady ? 0 : 3;
    ReadStepFlows(shownStep);
  }
  template <class F> std::string run(const char *name, F writer, int expect = 0) {
    std::string path = testScratchPath(name);
    FILE *f = CreateReportFile(path.c_str());
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    EXPECT_EQ(writer(f, path.c_str()), expect);
    EXPECT_EQ(SimResults.day, shown);   // the shown step is current again
    EXPECT_EQ(ResultsState.timeIndex, shownStep);
    EXPECT_EQ(SimResults.timw.time, SimResults.simt[shownStep]);
    return readTextFile(path);   // text mode: CR LF on Windows
  }
  int shown = 0, shownStep = 0;
};

std::string dropFirstLine(const std::string &text) { return text.substr(text.find('\n') + 1); }

/* Zone B over midnight: day 10's 23:00 and 24:00, then day 11's 01:00 (its 00:00 is the
 * same instant and is not repeated). */
TEST_F(ConcReport, ZoneSeriesAcrossMidnight) {
  open();
  std::string text = run("zone.txt", [](FILE *f, const char *p) { return ExportZoneConc(2, f, p, 10, 23 * 3600, 11, 3600); });
  EXPECT_EQ(text,
            "Project File:\tconc\n"
            "level:\tL1\tzone:\tB\n"
            "date\ttime\ttime\tCO2\n"
            "\tof day\t[s]\t[kg/kg]\n"
            "Jan10\t23:00:00\t82800\t0.00223\n"
            "Jan10\t24:00:00\t86400\t0.00224\n"
            "Jan11\t01:00:00\t3600\t0.00225\n");
}

/* All zones, C (no icon) included, one row per zone with one contaminant. */
TEST_F(ConcReport, AllZonesTable) {
  open();
  std::string text = run("all.txt", [](FILE *f, const char *p) { return ExportAllZoneConc(f, p, 11, 3600, 11, 3 * 3600); });
  EXPECT_EQ(text,
            "Project File:\tconc\n"
            "level\tzone\tctm\tunits\t3600\t7200\t10800\n"
            "L1\tA\tCO2\t[kg/kg]\t0.00125\t0.00126\t0.00127\n"
            "L1\tB\tCO2\t[kg/kg]\t0.00225\t0.00226\t0.00227\n"
            "L2\tC\tCO2\t[kg/kg]\t0.00325\t0.00326\t0.00327\n");
}

/* The table's values are written as "%g" writes them, whatever their size. */
TEST_F(ConcReport, TableValuesAsPrintfWritesThem) {
  open();
  CloseSimFile();   // the same run again, with values of every size
  static const float values[] = {1e-30f, 123456789.0f, 0.1f, -2.5e-7f, 1e20f, 0.0f, 1.0f / 3.0f, 100000.0f, 1234567.0f};
  sb::Build b = sb::fromProject(3600, 10, 6 * 3600, 12, 12 * 3600, 1, 1, 1);
  b.concValues = [](int, int32_t t, int i, int) { return values[(t / 3600 + i) % 9]; };
  ASSERT_TRUE(sb::write(testScratchPath("conc.sim"), b));
  ASSERT_EQ(OpenSimFile("conc", 1), 0);
  ResultsState.timeIndex = shownStep = 0;
  ReadStepFlows(0);
  std::string text = run("all.txt", [](FILE *f, const char *p) { return ExportAllZoneConc(f, p, 11, 0, 11, 8 * 3600); });
  std::string want = "L1\tA\tCO2\t[kg/kg]";
  for (int h = 0; h <= 8; h++) {
    char v[32];
    snprintf(v, sizeof v, "\t%g", (double)values[(h + 1) % 9]);
    want += v;
  }
  EXPECT_NE(text.find(want + "\n"), std::string::npos) << text << want;
}

/* At 12:30 of day 11 (day 10, begun at 06:00, shown): day 11's 12:00 step; zones with icons
 * only, level by level. */
TEST_F(ConcReport, ReportAtATimeBetweenSteps) {
  open();
  std::string text = run("at.txt", [](FILE *f, const char *p) { return ReportZoneConc(f, p, 11, 45000); });
  EXPECT_EQ(dropFirstLine(text),
            "\n"
            "description:  " + std::string(PrjDescription) + "\n\n"
            "    simulation date:    Jan11\n"
            "    simulation time: 12:00:00\n"
            "ambient temperature:     12.0 \xB0" "C\n"
            "barometric pressure: 101325.0 Pa\n"
            "         wind speed:      2.0 m/s\n"
            "     wind direction:    180.0 deg\n\n"
            "level zone          CO2\n"
            "                [kg/kg]\n"
            "   L1    A    1.360e-03\n"
            "   L1    B    2.360e-03\n"
            "\n\n");
}

/* Over a period, zone by zone, midnight once. */
TEST_F(ConcReport, ReportOverAPeriod) {
  open();
  std::string text =
      run("period.txt", [](FILE *f, const char *p) { return ReportZoneConcTransient(f, p, 10, 23 * 3600, 11, 3600); });
  EXPECT_EQ(dropFirstLine(text),
            "\n"
            "description:  " + std::string(PrjDescription) + "\n\n"
            " date   time    time         CO2\n"
            "       of day    [s]     [kg/kg]\n"
            "\nlevel: L1    zone: A\n\n"
            "Jan10 23:00:00 82800   1.230e-03\n"
            "Jan10 24:00:00 86400   1.240e-03\n"
            "Jan11 01:00:00  3600   1.250e-03\n"
            "\nlevel: L1    zone: B\n\n"
            "Jan10 23:00:00 82800   2.230e-03\n"
            "Jan10 24:00:00 86400   2.240e-03\n"
            "Jan11 01:00:00  3600   2.250e-03\n"
            "\n\n");
}

/* A display unit index outside the species' kind shows SI, never a FATAL; a valid one
 * scales every value. */
TEST_F(ConcReport, DisplayUnits) {
  open();
  Ctm[0]->u[0] = 77;
  std::string text = run("si.txt", [](FILE *f, const char *p) { return ExportZoneConc(1, f, p, 11, 3600, 11, 3600); });
  EXPECT_NE(text.find("\t[kg/kg]\nJan11\t01:00:00\t3600\t0.00125\n"), std::string::npos) << text;
  const int kind = ConcUnitKind(Ctm[0]);
  ASSERT_GT(UnitCount(kind), 1);
  Ctm[0]->u[0] = 1;
  unitSpecies = Ctm[0];
  const double factor = ConvertUnits(1.0, 1, kind, 1);
  unitSpecies = nullptr;
  char want[128];
  snprintf(want, sizeof want, "\t[%s]\nJan11\t01:00:00\t3600\t%g\n", UnitTextName(kind, 1), factor * 0.00125f);
  text = run("unit.txt", [](FILE *f, const char *p) { return ExportZoneConc(1, f, p, 11, 3600, 11, 3600); });
  EXPECT_NE(text.find(want), std::string::npos) << text << want;
}

/* The table's 16380 columns: a period of 16381 one-minute steps is cut with the WARNING,
 * one of 16380 is whole without it. */
TEST_F(ConcReport, ColumnLimit) {
  open([] { return sb::fromProject(60, 1, 0, 12, 86400, 0, 0, 1); });
  struct Case {
    int32_t to;
    bool warned;
  } cases[] = {{32400, true}, {32340, false}};   // day 12 09:00 is step 16381 from day 1 00:00
  for (const Case &c : cases) {
    SCOPED_TRACE(c.to);
    ReportCapture cap;
    std::string path = testScratchPath("limit.txt");
    FILE *f = CreateReportFile(path.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ExportAllZoneConc(f, path.c_str(), 1, 0, 12, c.to), 0);
    std::string text = readTextFile(path);   // text mode: CR LF on Windows
    size_t lines = 0, at = 0;
    while ((at = text.find('\n', at)) != std::string::npos) {
      size_t start = text.rfind('\n', at - 1);
      start = start == std::string::npos ? 0 : start + 1;
      std::string line = text.substr(start, at - start);
      if (lines >= 1) {
        size_t tabs = std::count(line.begin(), line.end(), '\t');
        EXPECT_EQ(tabs, 3u + 16380u) << lines;
      }
      lines++, at++;
    }
    EXPECT_EQ(lines, 2u + 3u);
    EXPECT_NE(text.find("\t32340\n"), std::string::npos);   // the last column
    EXPECT_EQ(cap.contains("Output limited to 16380 time steps"), c.warned) << cap.all;
  }
}

/* A file whose writes fail: an ERROR naming it, no partial file; the choices of the Export
 * Data dialog reach their writers, and a choice without a zone writes nothing. */
TEST_F(ConcReport, WriteFailuresAndChoices) {
  open();
  const ReportWriterCase writers[] = {
      {"zone", [](FILE *f, const char *p) { return ExportZoneConc(1, f, p, 10, 6 * 3600, 12, 12 * 3600); }},
      {"all", [](FILE *f, const char *p) { return ExportAllZoneConc(f, p, 10, 6 * 3600, 12, 12 * 3600); }},
      {"at", [](FILE *f, const char *p) { return ReportZoneConc(f, p, 11, 0); }},
      {"period", [](FILE *f, const char *p) { return ReportZoneConcTransient(f, p, 10, 6 * 3600, 12, 12 * 3600); }},
  };
  for (const ReportWriterCase &w : writers) expectUnwritableReportRemoved(w);
  ExportRequest r{};
  r.choice = EXPORT_ZONE_CONC;
  r.fromDay = 11, r.fromTime = 3600, r.toDay = 11, r.toTime = 3600;
  EXPECT_EQ(run("none.txt", [&](FILE *f, const char *p) { return WriteExport(r, f, p); }, 1), "");
  EXPECT_FALSE(fileExists(testScratchPath("none.txt")));
  r.zone = 2;
  EXPECT_EQ(run("b.txt", [&](FILE *f, const char *p) { return WriteExport(r, f, p); }),
            "Project File:\tconc\nlevel:\tL1\tzone:\tB\ndate\ttime\ttime\tCO2\n\tof day\t[s]\t[kg/kg]\n"
            "Jan11\t01:00:00\t3600\t0.00225\n");
  r.choice = EXPORT_PATH_SERIES;
  r.path = 2;
  EXPECT_NE(run("p.txt", [&](FILE *f, const char *p) { return WriteExport(r, f, p); }).find("Path #\t2\n"),
            std::string::npos);
}

}  // namespace
