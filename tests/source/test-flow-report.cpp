// Tests of flow-report on hand-made SIM files (sim-builder) of small projects: the airflow
// report, the zone table at one time and averaged, the flow series of one path, each
// against text written from the report layouts; the step of a time on another day than the
// one shown, the walk across midnight, the shown step kept, and files that cannot be
// created or written.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "UNITS.h"
#include "display-modes.h"
#include "file-hold.h"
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

/* Zones A and B on level L1, C (no paths) on L2; path 1 A->B, path 2 A->ambient with flow
 * limits 0..0.1 kg/s, path 3 B->ambient; junction 1 in A, terminal 2 in B (direction 3,
 * opposite 6), duct 1 from junction 1 to terminal 2. */
std::string flowProject() {
  return projectText({
      {"levels plus icon data", levels({{{5, 3, 3, 1}, {5, 10, 3, 2}}, {{5, 3, 3, 3}}})},
      {"zones",
       "3 ! zones:\n"
       "   1 0x03 0 0 0 1 0.000 50 293.15 0 A -1 0 0 0 0 0 0 0\n"
       "   2 0x03 0 0 0 1 0.000 40 293.15 0 B -1 0 0 0 0 0 0 0\n"
       "   3 0x03 0 0 0 2 0.000 30 293.15 0 C -1 0 0 0 0 0 0 0\n"
       "-999\n"},
      {"initial zone concentrations",
       "3 ! initial zone concentrations:\n   1 6e-4\n   2 6e-4\n   3 6e-4\n-999\n"},
      {"flow paths",
       "3 ! flow paths:\n"
       "! P# f n# m# e# f# w# a# s# c# l# X Y relHt mult wPset wPmod wazm Fahs Xmax Xmin icn dir u[4] cdvf cfd\n"
       "   1   0  1  2  2  0  0  0  0  0  1  0 0 2.0 1 0 0 0 0 0 0 23 2 -1 0 0 0 0 0 0\n"
       "   2 256  1 -1  1  0  0  0  0  0  1  1 2 1.5 1 0 0 0 0 0.1 0 23 1 -1 0 0 0 0 0 0\n"
       "   3   0  2 -1  3  0  0  0  0  0  1  0 0 0.5 1 0 0 0 0 0 0 23 2 -1 0 0 0 0 0 0\n"
       "-999\n"},
      {"duct junctions",
       "2 ! duct junctions:\n"
       "   1  0 0   1   0   0   0   0   1   0.000   0.000   2.800 293.15 0 160 -1 0 0 0 0 0\n"
       "   2  0 1   2   1   0   0   0   1   1.000   0.000   2.800 293.15 0 162 -1 0 0 0 0 0 "
       "T: 0 0 0 0 0 1 0.0314 0.02 0.05 1 0.5 10 0 0 3 6\n"
       "-999\n"},
  });
}

/* The same building without junctions and ducts. */
std::string noDuctProject() {
  std::string text = flowProject();
  std::map<std::string, std::string> none = {
      {"duct junctions", "0 ! duct junctions:\n-999\n"},
      {"initial junction concentrations", "0 ! initial junction concentrations:\n-999\n"},
      {"duct segments", "0 ! duct segments:\n-999\n"},
  };
  for (const auto &s : none) {
    std::string old = sectionOf(text, s.first);
    text.replace(text.find(old), old.size(), s.second);
  }
  return text;
}

/* Link values of the report step: path 1 two-way, path 2 beyond its limit, path 3, the
 * duct, the terminal and junction 1's leak (links 1..6). */
void reportValues(int, int32_t, int i, float *dP, float *f0, float *f1) {
  const float v[7][3] = {{0, 0, 0},     {2.0f, 0.2f, -0.05f}, {-3.0f, -0.15f, 0}, {1.0f, 0.18f, 0},
                         {0, 0.03f, 0}, {0, 0.03f, 0},        {0, 0.004f, 0}};
  *dP = v[i][0], *f0 = v[i][1], *f1 = v[i][2];
}

class FlowReport : public ::testing::Test {
protected:
  void SetUp() override {
    startResultsSession("flow-report");
  }
  void TearDown() override {
    endResultsSession();
  }
  /* Reads the project as "flow", writes its SIM file (10 Jan 06:00 to 12 Jan 12:00, hourly;
   * junction 1's leak link added) and shows day 10 at 09:00 as the sketchpad would. */
  void open(const std::string &project, sb::Build (*change)(sb::Build) = nullptr, bool leak = true) {
    ASSERT_EQ(readProjectText("flow.prj", project), 0);
    snprintf(ProjectName, sizeof ProjectName, "flow");
    sb::Build b = sb::fromProject(3600, 10, 6 * 3600, 12, 12 * 3600, 1, 1, 1);
    if (leak && JctLst.count > 0) {
      b.linkType.push_back(3), b.linkNr.push_back(1);
      b.h[sb::NAFPT]++;
    }
    b.pathValues = reportValues;
    if (change) b = change(b);
    ASSERT_TRUE(sb::write(testScratchPath("flow.sim"), b));
    ASSERT_EQ(OpenSimFile("flow", 1), 0);
    ResultsState.timeIndex = 3;
    ReadStepFlows(3);
  }
  static std::string out(const char *name) { return testScratchPath(name); }
  /* Runs a writer on a new file; its text. */
  template <class F> std::string run(const char *name, F writer, int expect = 0) {
    std::string path = out(name);
    FILE *f = CreateReportFile(path.c_str());
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    EXPECT_EQ(writer(f, path.c_str()), expect);
    return readTextFile(path);   // text mode: CR LF on Windows
  }
  /* The shown step is day 10, 09:00 (index 3) again, its records in the step buffers. */
  static void expectShownStep() {
    EXPECT_EQ(SimResults.day, 10);
    EXPECT_EQ(ResultsState.day, 10);
    EXPECT_EQ(ResultsState.timeIndex, 3);
    EXPECT_EQ(SimResults.timw.time, 9 * 3600);
    EXPECT_EQ(SimResults.zdat[1].P, sb::nodeP(10, 9 * 3600, 1));
    EXPECT_EQ(SimResults.simt[3], 9 * 3600);
  }
};

/* The report's date line holds the clock's date: it is checked for its form and taken out. */
std::string withoutDate(const std::string &text) {
  size_t at = text.find('\n');
  std::string first = text.substr(0, at);
  // "project:  flow" + 30 blanks + "Www Mmm dd hh:mm:ss yyyy"
  EXPECT_EQ(first.substr(0, 14 + 30), "project:  flow" + std::string(30, ' ')) << first;
  EXPECT_EQ(first.size(), 14u + 30 + 24) << first;
  return "project:  flow<date>" + text.substr(at);
}

/* Day 11 at 12:30 of a run that began at 06:00 on day 10, while day 10 is shown: the step
 * is day 11's 12:00 (its own steps from 00:00), not the index of 12:30 among day 10's. */
TEST_F(FlowReport, AirflowReportOfAnotherDay) {
  open(flowProject());
  std::string text = run("report.txt", [](FILE *f, const char *p) { return ReportPathFlows(f, p, 11, 45000); });
  const std::string zoneHead = "zone      P      T      path        from          dP      Flow1      Flow2\n";
  const std::string blank21(21, ' ');
  std::string want =
      "project:  flow<date>\n"
      "\n"
      "description:  " + std::string(PrjDescription) + "\n\n"
      "    simulation date:    Jan11\n"
      "    simulation time: 12:00:00\n"
      "ambient temperature:     12.0 \xB0" "C\n"
      "barometric pressure: 101325.0 Pa\n"
      "         wind speed:      2.0 m/s\n"
      "     wind direction:    180.0 deg\n\n"
      "level: L1    elevation: 0.0 m\n\n" + zoneHead +
      // A: P = 11.5 - 1, T 20 C; path 1 (A first: negated), path 2 (0.15 > 0.1), the leak
      "A    " "    10.5" "   20.0 " " Qcn         " "    B/L1  " " " "    -2.0" " " "   -0.2000" " " "    0.0500" "\n" +
      blank21 + " Orifice     " "   Ambt   " " " "     3.0" " " "    0.1500" "*" "\n" +
      blank21 + "              duct leak          " "    0.0040" "\n"
      "\n"
      // B: path 1 as stored, path 3 negated, the terminal turned (opposite code 6)
      "B    " "     9.5" "   20.0 " " Qcn         " "    A/L1  " " " "     2.0" " " "    0.2000" " " "   -0.0500" "\n" +
      blank21 + " SelfReg     " "   Ambt   " " " "    -1.0" " " "   -0.1800" " " "\n" +
      blank21 + "          duct terminal          " "   -0.0300" "\n"
      "\n"
      "level: L2    elevation: 3.0 m\n\n" + zoneHead +
      "C    " "     8.5" "   20.0 " "\n"
      "\n"
      "\n Note:\n"
      "        flows in kg/s\n"
      "    pressures in Pa\n"
      " temperatures in \xB0" "C\n"
      " * indicates limit exceeded\n\n\n";
  EXPECT_EQ(withoutDate(text), want);
  expectShownStep();
}

/* A simple air-handling system serving zone A: its supply path enters A (" supply "), its
 * return path leaves it (" return ", negated), no pressure difference ("n/a"); the systems
 * table lists its recirculation and outdoor-air flows. */
TEST_F(FlowReport, SystemPathsAndTheSystemsTable) {
  std::string text = noDuctProject();
  std::map<std::string, std::string> sections = {
      {"levels plus icon data", levels({{{5, 3, 3, 1}}})},
      {"simple AHS", "1 ! simple AHS:\n! # zr# zs# pr# ps# px# name\n  1   2   3   1   2   3 0 Sys1\nsystem\n-999\n"},
      {"zones",
       "3 ! zones:\n"
       "   1 0x03 0 0 0 1 0.000 50 293.15 0 A -1 0 0 0 0 0 0 0\n"
       "   2 0x0a 0 0 0 1 0.000 1 293.15 0 Sys1(Rec) -1 0 0 0 0 0 0 0\n"
       "   3 0x0a 0 0 0 1 0.000 1 293.15 0 Sys1(Sup) -1 0 0 0 0 0 0 0\n"
       "-999\n"},
      {"flow paths",
       "5 ! flow paths:\n"
       "   1 16  2  3 0 0 0 0 0 0 1 0 0 0 1 0 0 0 0.2 0 0 0 0 -1 0 0 0 0 0 0\n"
       "   2 32 -1  3 0 0 0 0 0 0 1 0 0 0 1 0 0 0 0.05 0 0 0 0 -1 0 0 0 0 0 0\n"
       "   3 64  2 -1 0 0 0 0 0 0 1 0 0 0 1 0 0 0 0 0 0 0 0 -1 0 0 0 0 0 0\n"
       "   4  8  3  1 0 0 0 1 0 0 1 3 3 2.5 1 0 0 0 0.1 0 0 130 0 -1 0 0 0 0 0 0\n"
       "   5  8  1  2 0 0 0 1 0 0 1 3 4 2.5 1 0 0 0 0.1 0 0 130 0 -1 0 0 0 0 0 0\n"
       "-999\n"},
  };
  for (const auto &s : sections) {
    std::string old = sectionOf(text, s.first);
    ASSERT_FALSE(old.empty()) << s.first;
    text.replace(text.find(old), old.size(), s.second);
  }
  open(text);
  std::string report = run("report.txt", [](FILE *f, const char *p) { return ReportPathFlows(f, p, 11, 43200); });
  const std::string blank21(21, ' ');
  const std::string zoneA = "zone      P      T      path        from          dP      Flow1      Flow2\n"
                            "A    " "    10.5" "   20.0 " " supply   " "        Sys1" " " "      n/a " "    0.0300" " " "\n" +
                            blank21 + " return   " "        Sys1" " " "      n/a " "   -0.0300" " " "\n"
                            "\n"
                            "systems:\n"
                            "        name       air flows:\n"
                            "                recirc    outside\n"
                            "        Sys1" "    0.2000" "   -0.1500" "\n"
                            "\n"
                            "\n Note:\n";
  EXPECT_NE(report.find(zoneA), std::string::npos) << report;
}

/* The zone table: [A][B] 0.2 and [B][A] 0.05 from the two-way path, the ambient row and
 * column, the duct row from the terminal's duct, C's empty row, the volumes. */
TEST_F(FlowReport, ZoneTableAtOneTime) {
  open(flowProject());
  ReportCapture cap;
  std::string text = run("zones.txt", [](FILE *f, const char *p) { return ExportZoneFlows(f, p, 11, 45000); });
  EXPECT_EQ(text,
            "Project File: flow\n"
            "time: Jan11 12:00:00\n"
            "flows: [kg/s]\n"
            "level\t \tL1\tL1\tL2\t \t \t \n"
            " \tfrom\\to\tA\tB\tC\tduct\tambt\tvol\n"
            "L1\tA\t     0\t   0.2\t     0\t     0\t     0\t    50\n"
            "L1\tB\t  0.05\t     0\t     0\t     0\t  0.18\t    40\n"
            "L2\tC\t     0\t     0\t     0\t     0\t     0\t    30\n"
            " \tduct\t     0\t  0.03\t     0\t     0\t     0\n"
            " \tambt\t  0.15\t     0\t     0\t     0\t     0\n");
  EXPECT_EQ(cap.count("ERROR"), 0) << cap.all;   // A and B balance
  expectShownStep();
}

/* Without junctions the table has no duct row or column (A = zones + 1); flows that do not
 * balance give the ERROR, the sums in the log, and the table all the same. */
TEST_F(FlowReport, NoDuctsAndAFailedBalance) {
  open(noDuctProject());
  ReportCapture cap;
  LogCapture log;
  std::string text = run("zones.txt", [](FILE *f, const char *p) { return ExportZoneFlows(f, p, 11, 45000); });
  EXPECT_EQ(text,
            "Project File: flow\n"
            "time: Jan11 12:00:00\n"
            "flows: [kg/s]\n"
            "level\t \tL1\tL1\tL2\t \t \n"
            " \tfrom\\to\tA\tB\tC\tambt\tvol\n"
            "L1\tA\t     0\t   0.2\t     0\t     0\t    50\n"
            "L1\tB\t  0.05\t     0\t     0\t  0.18\t    40\n"
            "L2\tC\t     0\t     0\t     0\t     0\t    30\n"
            " \tambt\t  0.15\t     0\t     0\t     0\n");
  // B: out 0.05 + 0.18, in 0.2 (the duct's 0.03 is gone with the ducts).
  EXPECT_TRUE(cap.contains("Export file flow balance check failed")) << cap.all;
  std::string logged = log.text();
  EXPECT_NE(logged.find("Sum of flows: 0.580000\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Convergence:  0.000010\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("zone 2  row 0.23  col 0.2 err 0.03"), std::string::npos) << logged;
  EXPECT_NE(logged.find("zone 4  row 0.15  col 0.18 err 0.03"), std::string::npos) << logged;
}

/* Cells and sums of the table held sparsely, in the display flow unit (scfm here). */
TEST_F(FlowReport, TableCellsAndSums) {
  open(flowProject());
  std::vector<double> fwd(7, 0.0), back(7, 0.0);
  fwd[1] = 0.2, back[1] = 0.05, back[2] = 0.15, fwd[3] = 0.18, fwd[4] = 0.03;
  ZoneFlowTable *t = BuildZoneFlowTable(fwd.data(), back.data());
  ASSERT_EQ(ZoneFlowTableSize(t), 5);
  EXPECT_FLOAT_EQ(ZoneFlowAt(t, 1, 2), 0.2);
  EXPECT_FLOAT_EQ(ZoneFlowAt(t, 2, 1), 0.05);
  EXPECT_FLOAT_EQ(ZoneFlowAt(t, 5, 1), 0.15);
  EXPECT_FLOAT_EQ(ZoneFlowAt(t, 4, 2), 0.03);
  EXPECT_EQ(ZoneFlowAt(t, 3, 3), 0.0);
  EXPECT_FLOAT_EQ(ZoneFlowRowSum(t, 2), 0.23);
  EXPECT_FLOAT_EQ(ZoneFlowColSum(t, 1), 0.2);
  EXPECT_EQ(CheckZoneFlowBalance(t), 0);
  FreeZoneFlowTable(t);
  PrjRunControl.uf = 1;   // scfm: every cell converted, the sums with them
  t = BuildZoneFlowTable(fwd.data(), back.data());
  EXPECT_FLOAT_EQ(ZoneFlowAt(t, 1, 2), ConvertUnits(0.2, 1, UNIT_MASS_FLOW, 1));
  EXPECT_NE(ZoneFlowAt(t, 1, 2), (float)0.2);
  EXPECT_FLOAT_EQ(ZoneFlowRowSum(t, 2), ConvertUnits(0.05, 1, UNIT_MASS_FLOW, 1) + ConvertUnits(0.18, 1, UNIT_MASS_FLOW, 1));
  FreeZoneFlowTable(t);
}

/* Path 1's forward flow grows as the square of the hours from day 10 00:00. */
void squareValues(int d, int32_t t, int i, float *dP, float *f0, float *f1) {
  reportValues(d, t, i, dP, f0, f1);
  const float h = (float)((d - 10) * 24) + (float)t / 3600.0f;
  if (i == 1) *f0 = 0.001f * h * h, *f1 = 0.0f;
}

/* The average from day 10 22:00 to day 11 02:00 walks 22, 23, 24 h of day 10 and 01, 02 h
 * of day 11, midnight once: (0.5 x 484 + 529 + 576 + 625 + 0.5 x 676) / 4 x 0.001 = 0.5775
 * (0.5772 if day 11's 00:00 were walked again). One step alone gives that step's flow. */
TEST_F(FlowReport, AverageAcrossMidnightAndOfOneStep) {
  open(flowProject(), [](sb::Build b) {
    b.pathValues = squareValues;
    return b;
  });
  std::string text = run("avg.txt", [](FILE *f, const char *p) {
    return ExportAvgZoneFlows(f, p, 10, 22 * 3600, 11, 2 * 3600);
  });
  const std::string head = "Project File: flow\nAverage flow From Jan10 22:00:00 to Jan11 02:00:00\nflows: [kg/s]\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("L1\tA\t     0\t0.5775\t"), std::string::npos) << text;
  expectShownStep();
  text = run("one.txt", [](FILE *f, const char *p) { return ExportAvgZoneFlows(f, p, 11, 5 * 3600, 11, 5 * 3600); });
  EXPECT_NE(text.find("Average flow From Jan11 05:00:00 to Jan11 05:00:00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("L1\tA\t     0\t 0.841\t"), std::string::npos) << text;   // 29 h: 0.841
  EXPECT_NE(text.find("L1\tB\t     0\t     0\t     0\t     0\t  0.18\t"), std::string::npos) << text;
}

/* A failed read ends the average at once: one ERROR, nothing written (the earlier file
 * stays). */
TEST_F(FlowReport, AverageStopsAtTheFirstFailedRead) {
  open(flowProject());
  // Damage one record number of day 11 01:00 (step 1) in the file.
  {
    FILE *f = fopen(testScratchPath("flow.sim").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    int64_t off = SimResults.dataStart + ResultDayOffset(11) + 1 * SimResults.S + SimResults.pathBase + 2 * SimResults.Sp;
    fseek(f, (long)off, SEEK_SET);
    int32_t bad = 99;
    fwrite(&bad, 4, 1, f);
    fclose(f);
  }
  writeFileBytes(out("avg.txt"), "an earlier export\n");
  ReportCapture cap;
  std::string text = run("avg.txt", [](FILE *f, const char *p) {
    return ExportAvgZoneFlows(f, p, 10, 20 * 3600, 11, 23 * 3600);
  }, 1);
  EXPECT_EQ(text, "an earlier export\n");
  EXPECT_EQ(cap.count("ERROR"), 1) << cap.all;
  EXPECT_TRUE(cap.contains(".SIM read error")) << cap.all;
  expectShownStep();
}

/* A day whose first record is not where it should be ends a walk that reaches it: the
 * series fails with the reader's ERROR and leaves the file as the earlier export of the day
 * before wrote it (a failed export replaces nothing). */
TEST_F(FlowReport, AWalkIntoADamagedDayFails) {
  open(flowProject());
  {
    FILE *f = fopen(testScratchPath("flow.sim").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    fseek(f, (long)(SimResults.dataStart + ResultDayOffset(11)), SEEK_SET);
    const unsigned char day[2] = {99, 0};   // day 11's 00:00 record says day 99
    fwrite(day, 1, 2, f);
    fclose(f);
  }
  const std::string before = run("path.txt", [](FILE *f, const char *p) {
    return ExportPathFlows(1, f, p, 10, 23 * 3600, 10, 86400);
  });
  EXPECT_NE(before.find("Jan10\t24:00:00\t86400\t"), std::string::npos) << before;
  ReportCapture cap;
  std::string text = run("path.txt", [](FILE *f, const char *p) {
    return ExportPathFlows(1, f, p, 10, 23 * 3600, 11, 2 * 3600);
  }, 1);
  EXPECT_EQ(text, before);
  EXPECT_TRUE(cap.contains("Improper position")) << cap.all;
  expectShownStep();
}

/* Path 1's series on day 11 of a run that began at 06:00 on day 10: the records of day 11
 * at 03:00 to 05:00 (dP = hours, flow 0 = hours / 4, flow 1 = -hours / 8 from day 10 00:00). */
TEST_F(FlowReport, PathSeriesOfAMidRunDay) {
  open(flowProject(), [](sb::Build b) {
    b.pathValues = [](int d, int32_t t, int i, float *dP, float *f0, float *f1) {
      const float h = (float)((d - 10) * 24) + (float)t / 3600.0f;
      *dP = h, *f0 = h / 4, *f1 = i == 1 ? -h / 8 : 0.0f;
    };
    return b;
  });
  std::string text = run("path.txt", [](FILE *f, const char *p) {
    return ExportPathFlows(1, f, p, 11, 3 * 3600, 11, 5 * 3600);
  });
  EXPECT_EQ(text,
            "Project File\tflow\tPath #\t1\n"
            "\ttime\ttime\tdP\tFlow0\tFlow1\n"
            "date\tof day\t[s]\tPa\tkg/s\tkg/s\n"
            "Jan11\t03:00:00\t10800\t27\t6.75\t-3.375\n"
            "Jan11\t04:00:00\t14400\t28\t7\t-3.5\n"
            "Jan11\t05:00:00\t18000\t29\t7.25\t-3.625\n");
  // Across midnight: day 10's 24:00, then day 11's 01:00.
  text = run("night.txt", [](FILE *f, const char *p) { return ExportPathFlows(3, f, p, 10, 23 * 3600, 11, 3600); });
  EXPECT_NE(text.find("Jan10\t23:00:00\t82800\t23\t5.75\t0\n"
                      "Jan10\t24:00:00\t86400\t24\t6\t0\n"
                      "Jan11\t01:00:00\t3600\t25\t6.25\t0\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Jan11\t00:00:00"), std::string::npos) << text;
  expectShownStep();
}

/* The step of a time: each day by its own first step; a time between steps takes the
 * earlier; before the first step 0; after the last the last; a day outside the run -1. */
TEST_F(FlowReport, StepOfATimeAndTheRecordOfAnyDay) {
  open(flowProject());
  struct Case {
    int day;
    int32_t time;
    int ti;
  } cases[] = {{10, 6 * 3600, 0}, {10, 5 * 3600, 0}, {10, 9 * 3600 + 1800, 3}, {10, 86400, 18},
               {11, 0, 0},        {11, 45000, 12},   {12, 12 * 3600, 12},      {12, 20 * 3600, 12},
               {9, 0, -1},        {13, 0, -1}};
  for (const Case &c : cases) EXPECT_EQ(ResultStepOfTime(c.day, c.time), c.ti) << c.day << " " << c.time;
  SimPathRecord r;
  ASSERT_EQ(read_path_flow_day(3, 11, 12, &r), 1);
  EXPECT_EQ(r.flow0, 0.18f);
  EXPECT_EQ(SimResults.day, 10);   // the positioned day is still the shown one
  ReportCapture cap;
  LogCapture log;
  EXPECT_EQ(read_path_flow_day(3, 13, 0, &r), 0);
  EXPECT_EQ(read_path_flow_day(3, 12, 13, &r), 0);   // past day 12's last step
  EXPECT_EQ(cap.count("ERROR"), 2) << cap.all;
  EXPECT_NE(log.text().find("read_path_flow: nr 3, ti 13"), std::string::npos) << log.text();
}

/* A file that cannot be created: an ERROR naming it, nothing made. A file whose writes
 * fail (here: a file opened for reading; a FIFO of the test's folder whose reader has
 * gone): an ERROR naming it, no partial file left, a special file never removed. */
/* A write that fails (here its last step: the finished work file cannot take the target's
 * name, held as another program holds a file) leaves the target as it was: the ERROR says
 * that an earlier file was left as it was, and of a new name that no file was made. */
TEST_F(FlowReport, AFailedWriteSaysWhatItLeft) {
#ifdef _WIN32
  GTEST_SKIP() << "a work file held open can be neither renamed nor removed here: the hold is the Linux build's";
#endif
  if (!fileHoldAvailable()) GTEST_SKIP() << "no way to hold a file against a rename here";
  open(flowProject());
  const std::string path = testScratchPath("held-report.txt");
  struct Case {
    const char *earlier, *ending;
  } cases[] = {{nullptr, "; no file of that name was made."}, {"the earlier report\n", "; it was left as it was."}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.earlier ? "over an earlier file" : "to a new name");
    std::filesystem::remove(path);
    if (c.earlier) writeFileBytes(path, c.earlier);
    ReportCapture cap;
    FILE *f = CreateReportFile(path.c_str());
    ASSERT_NE(f, nullptr);
    {
      FileHold hold(path + ".tmp");
      EXPECT_EQ(ReportPathFlows(f, path.c_str(), 11, 45000), 1);
    }
    EXPECT_TRUE(cap.contains("ERROR The file " + path + " could not be written whole")) << cap.all;
    EXPECT_TRUE(cap.contains(c.ending)) << cap.all;
    EXPECT_EQ(std::filesystem::exists(path), c.earlier != nullptr);
    if (c.earlier) EXPECT_EQ(readFileBytes(path), c.earlier);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
}

TEST_F(FlowReport, FilesThatCannotBeWritten) {
  open(flowProject());
  {
    ReportCapture cap;
    std::string path = testScratchPath("no-such-folder/report.txt");
    EXPECT_EQ(CreateReportFile(path.c_str()), nullptr);
    EXPECT_TRUE(cap.contains(path)) << cap.all;
  }
#if !defined(_WIN32)
  if (geteuid() != 0) {   // root writes into a read-only folder all the same
    std::string dir = makeScratchFolder("read-only");
    chmod(dir.c_str(), 0555);
    ReportCapture cap;
    std::string path = dir + "/report.txt";
    EXPECT_EQ(CreateReportFile(path.c_str()), nullptr);
    EXPECT_TRUE(cap.contains(path)) << cap.all;
    EXPECT_FALSE(fileExists(path));
    chmod(dir.c_str(), 0755);
  }
#endif
  {
    // A file marked read-only is kept, its mark too, whoever runs the editor (root included).
    const std::string path = testScratchPath("kept-read-only.txt");
    std::error_code left;   // a file an earlier run left read-only
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, left);
    writeFileBytes(path, "the user's kept report\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    ReportCapture cap;
    FILE *f = CreateReportFile(path.c_str());
    EXPECT_EQ(f, nullptr);
    if (f) ReportPathFlows(f, path.c_str(), 11, 45000);
    EXPECT_TRUE(cap.contains("ERROR The file " + path + " is read-only; it was not written.")) << cap.all;
    EXPECT_EQ(readFileBytes(path), "the user's kept report\n");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  }
  const ReportWriterCase writers[] = {
      {"report", [](FILE *f, const char *p) { return ReportPathFlows(f, p, 11, 45000); }},
      {"zones", [](FILE *f, const char *p) { return ExportZoneFlows(f, p, 11, 45000); }},
      {"average", [](FILE *f, const char *p) { return ExportAvgZoneFlows(f, p, 10, 6 * 3600, 12, 12 * 3600); }},
      {"path", [](FILE *f, const char *p) { return ExportPathFlows(2, f, p, 10, 6 * 3600, 12, 12 * 3600); }},
  };
  for (const ReportWriterCase &w : writers) {
    expectUnwritableReportRemoved(w);
    expectShownStep();
  }
#if !defined(_WIN32)
  {
    // Every write into the FIFO fails (EPIPE: its only reader is closed; the signal is
    // ignored meanwhile).
    const std::string fifo = testScratchPath("gone-reader.txt");
    remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FILE *broken = fopen(fifo.c_str(), "w");
    ::close(reader);
    ASSERT_NE(broken, nullptr);
    void (*pipeHandler)(int) = signal(SIGPIPE, SIG_IGN);
    ReportCapture cap;
    EXPECT_EQ(ExportAvgZoneFlows(broken, fifo.c_str(), 10, 6 * 3600, 12, 12 * 3600), 1);
    signal(SIGPIPE, pipeHandler);
    EXPECT_TRUE(cap.contains(fifo)) << cap.all;
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);   // still there, still the FIFO
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    remove(fifo.c_str());
  }
  if (FILE *full = fopen("/dev/full", "w")) {
    // Every write fails as on a full disk (ENOSPC): the ERROR says so, and the device stays.
    ReportCapture cap;
    EXPECT_EQ(ReportPathFlows(full, "/dev/full", 11, 45000), 1);
    EXPECT_TRUE(cap.contains("ERROR The file /dev/full could not be written whole: the disk is full")) << cap.all;
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  }
#endif
}

#if !defined(_WIN32)
/* Export Data's file, made in the test's folder: a FIFO and a socket are refused ("Not a
 * regular file, not written: PATH") and kept, without waiting for a reader (the FIFO is
 * given one here, so that a writer that opened it would write instead of hanging the test);
 * a link is replaced by the export and what it names stays as it was. */
TEST_F(FlowReport, ExportToAFifoASocketOrALink) {
  open(flowProject());
  const std::string dir = makeScratchFolder("export-kinds"), target = dir + "/target.txt";
  struct Case {
    const char *name;
    int refused;
  } cases[] = {{"fifo", 1}, {"socket", 1}, {"link", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name + ".txt";
    int reader = -1;
    if (!strcmp(c.name, "fifo")) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    } else if (!strcmp(c.name, "socket")) {
      ASSERT_TRUE(makeSocketNode(path));
    } else {
      writeFileBytes(target, "the file the link names\n");
      ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    }
    struct stat before;
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    ReportCapture cap;
    FILE *f = CreateReportFile(path.c_str());
    if (c.refused) {
      EXPECT_EQ(f, nullptr);
      if (f) ReportPathFlows(f, path.c_str(), 11, 45000);
      EXPECT_TRUE(cap.contains("Not a regular file, not written: " + path)) << cap.all;
      struct stat after;
      ASSERT_EQ(lstat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
      if (reader >= 0) {
        char byte;
        EXPECT_LE(read(reader, &byte, 1), 0) << "written into the FIFO";
      }
    } else {
      ASSERT_NE(f, nullptr) << cap.all;
      EXPECT_EQ(ReportPathFlows(f, path.c_str(), 11, 45000), 0) << cap.all;
      struct stat after;
      ASSERT_EQ(lstat(path.c_str(), &after), 0);
      EXPECT_TRUE(S_ISREG(after.st_mode)) << "the link was not replaced";
      EXPECT_NE(readFileBytes(path).find("project:  flow"), std::string::npos);
      EXPECT_EQ(readFileBytes(target), "the file the link names\n");
    }
    if (reader >= 0) close(reader);
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".tmp") left.push_back(e.path().string());
    EXPECT_TRUE(left.empty()) << left[0];
    expectShownStep();
  }
}
#endif

}  // namespace
