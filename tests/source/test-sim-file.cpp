// Tests of sim-file, the SIM reader, on hand-made files (sim-builder) for the fixture
// project small.prj (2 zones, 3 paths, 1 duct, a junction and a terminal, 1 contaminant):
// the day and step arithmetic (start times, year-end runs, steady files), the records
// read against the values the builder wrote, the maxima, the SIM indices bound, and every
// header and table fault refused with an error naming the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display-modes.h"
#include "editor-services.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sim-results.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

class SimFile : public ::testing::Test {
protected:
  void SetUp() override {
    startEditorSession("sim-file");
    ASSERT_EQ(readProjectText("simp.prj", projectText({})), 0);
    ResultsState = ResultsStateT{};
    ResultsState.simFile = -1;
  }
  void TearDown() override {
    if (SimFileIsOpen()) CloseSimFile();
    resultViewer = ResultViewer{};
    endEditorSession();
  }
  static std::string simPath() { return testScratchPath("simp.sim"); }
  static void write(const sb::Build &b) { ASSERT_TRUE(sb::write(simPath(), b)); }
  static sb::Build transient(int d0, int32_t t0, int d1, int32_t t1, int32_t dt = 3600) {
    return sb::fromProject(dt, d0, t0, d1, t1, 1, 1, 1);
  }
};

/* The first and last step index of each day, and the records of a step, over a run from
 * day 10 06:00 to day 12 12:00 listed hourly. */
TEST_F(SimFile, DaysAndRecordsOfATransientRun) {
  write(transient(10, 6 * 3600, 12, 12 * 3600));
  ASSERT_EQ(OpenSimFile("simp", 0), 0);
  EXPECT_FALSE(SimFileIsOpen());   // mode 0 leaves nothing open
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  ASSERT_TRUE(SimFileIsOpen());
  EXPECT_EQ(ResultsState.simFile, SimResults.fd);
  EXPECT_EQ(SimResults.day, 10);
  EXPECT_EQ(SimResults.lastStep, 18);   // 06:00 .. 24:00
  EXPECT_EQ(SimResults.n, 25);
  EXPECT_EQ(SimResults.simt[0], 6 * 3600);
  EXPECT_EQ(SimResults.simt[18], 86400);
  // Every path record at each step of each day carries that day's and step's values.
  struct Case {
    int day, last;
    int32_t first;
  } cases[] = {{10, 18, 6 * 3600}, {11, 24, 0}, {12, 12, 0}};
  for (const Case &c : cases) {
    ASSERT_EQ(LoadResultDay(c.day), 1) << c.day;
    EXPECT_EQ(SimResults.lastStep, c.last);
    for (int ti : {0, c.last / 2, c.last}) {
      int32_t t = c.first + ti * 3600;
      EXPECT_EQ(SimResults.simt[ti], t);
      for (int32_t i = 1; i <= SimResults.nafpt; i++) {
        SimPathRecord r;
        ASSERT_EQ(read_path_flow(i, ti, &r), 1);
        EXPECT_EQ(r.dP, sb::pathDp(c.day, t, i));
        EXPECT_EQ(r.flow0, sb::pathF0(c.day, t, i));
        EXPECT_EQ(r.flow1, sb::pathF1(c.day, t, i));
      }
      SimNodeRecord z;
      ASSERT_EQ(read_zone_results(2, ti, &z), 1);
      EXPECT_EQ(z.P, sb::nodeP(c.day, t, 2));
      float cc[1];
      ASSERT_EQ(read_zone_conc(3, ti, cc), 1);
      EXPECT_EQ(cc[0], sb::conc(c.day, t, 3, 0));
      ASSERT_EQ(read_ambient_results(ti), 1);
      EXPECT_EQ(SimResults.timw.Ta, sb::ambientT(c.day, t));
      EXPECT_EQ(SimResults.ambientConc[0], sb::ambientConc(c.day, t, 0));
    }
  }
  EXPECT_EQ(LoadResultDay(13), 0);
  EXPECT_EQ(LoadResultDay(9), 0);
  EXPECT_EQ(SimResults.day, 12);   // a refused day changes nothing
}

/* Two trace contaminants written SF6, CO2: the editor orders them by the species chain,
 * CO2, SF6. The engine's SIM file has the columns of the file it ran: each contaminant
 * reads its own column, both for the file as read and after the project was saved again
 * (its columns kept as read, so results made before and after the save agree). */
TEST_F(SimFile, ConcentrationsAreReadInTheColumnsOfTheFileThatWasRun) {
  std::string species =
      "2 ! contaminants:\n 1 2\n2 ! species:\n"
      " 1 1 0 146 0 0 0 2e-05 1e-09 1000 0 0 0 0 0 0 SF6\nd\n"
      " 2 1 0 44 0 0 0 2e-05 6e-04 1000 0 0 0 0 0 0 CO2\nd\n-999\n";
  ASSERT_EQ(readProjectText("simp.prj", projectText({{"contaminants", species},
                                                     {"initial zone concentrations", "4 ! initial zone concentrations:\n"
                                                                                     " 1 1e-09 6e-04\n 2 2e-09 7e-04\n-999\n"},
                                                     {"initial junction concentrations",
                                                      "4 ! initial junction concentrations:\n"
                                                      " 1 1e-09 6e-04\n 2 1e-09 6.5e-04\n-999\n"}})),
            0);
  ASSERT_EQ(nctm, 2);
  ASSERT_STREQ(Ctm[0]->head.name, "CO2");
  EXPECT_FLOAT_EQ(ZnLst.vec[2]->CC0[0], 7e-4f);
  EXPECT_FLOAT_EQ(ZnLst.vec[2]->CC0[1], 2e-9f);
  struct Case {
    const char *what;
    int co2Column;
    bool save;
  } cases[] = {{"as read", 1, false}, {"saved and run again", 1, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.save) {
      std::string written;
      ASSERT_EQ(saveProjectAs("simp.prj", &written), 0);
      EXPECT_NE(written.find("   2  2.000e-09  7.000e-04"), std::string::npos) << written;   // SF6 first still
    }
    write(transient(10, 0, 10, 86400));
    ASSERT_EQ(OpenSimFile("simp", 1), 0);
    float cc[2];
    ASSERT_EQ(read_zone_conc(2, 3, cc), 1);
    EXPECT_EQ(cc[0], sb::conc(10, 3 * 3600, 2, c.co2Column));       // CO2
    EXPECT_EQ(cc[1], sb::conc(10, 3 * 3600, 2, 1 - c.co2Column));   // SF6
    ASSERT_EQ(read_ambient_results(3), 1);
    EXPECT_EQ(SimResults.ambientConc[0], sb::ambientConc(10, 3 * 3600, c.co2Column));
    std::vector<float> range(4);
    ASSERT_EQ(read_zone_conc_range(1, 2, 3, range.data()), 1);
    EXPECT_EQ(range[2], sb::conc(10, 3 * 3600, 2, c.co2Column));
    EXPECT_EQ(range[1], sb::conc(10, 3 * 3600, 1, 1 - c.co2Column));
    CloseSimFile();
  }
}

/* The largest |dP| and |flow| over all day summaries; a run whose flows are all smaller
 * keeps the floors 1 Pa and 0.001 kg/s. */
TEST_F(SimFile, MaximaComeFromTheDaySummaries) {
  write(transient(10, 6 * 3600, 12, 12 * 3600));
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  int L = SimResults.nafpt;
  float dp = sb::pathDp(11, 86400, L), flow = std::fabs(sb::pathF0(12, 12 * 3600, 1));
  EXPECT_EQ(SimResults.maxDp, dp);
  EXPECT_EQ(SimResults.maxFlow, flow);
  CloseSimFile();
  write(sb::fromProject(3600, 1, 0, 1, 0, 0, 1, 0));   // node records only: no path maxima
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  EXPECT_EQ(SimResults.maxDp, 1.0f);
  EXPECT_EQ(SimResults.maxFlow, 0.001f);
}

/* A run across the year end: day 360 to day 5 at 6 h. */
TEST_F(SimFile, RunAcrossTheYearEnd) {
  write(transient(360, 0, 5, 86400, 21600));
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  EXPECT_EQ(LoadResultDay(366), 1);
  EXPECT_EQ(SimResults.day, 1);
  EXPECT_EQ(LoadResultDay(100), 0);
  EXPECT_EQ(SimResults.day, 1);
  ASSERT_EQ(LoadResultDay(2), 1);
  EXPECT_EQ(SimResults.dayOffset, 7 * SimResults.D);
  SimPathRecord r;
  ASSERT_EQ(read_path_flow(1, 3, &r), 1);
  EXPECT_EQ(r.flow0, sb::pathF0(2, 3 * 21600, 1));
  EXPECT_EQ(LoadResultDay(0), 1);   // 0 wraps to 365
  EXPECT_EQ(SimResults.day, 365);
}

/* A steady file (start = end, listing step 0 as a steady run at 00:00 writes): one step
 * record and its summary; the same header as a transient run is refused. */
TEST_F(SimFile, SteadyFileWithStepZero) {
  write(sb::fromProject(0, 1, 0, 1, 0, 1, 1, 1));
  ASSERT_EQ(OpenSimFile("simp", 0), 0);
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  EXPECT_EQ(SimResults.steady, 1);
  EXPECT_EQ(SimResults.lastStep, 0);
  SimPathRecord r;
  ASSERT_EQ(read_path_flow(2, 0, &r), 1);
  EXPECT_EQ(r.dP, sb::pathDp(1, 0, 2));
  EXPECT_EQ(SimResults.maxDp, std::fmax(1.0f, sb::pathDp(1, 0, SimResults.nafpt)));
  CloseSimFile();
  ReportCapture cap;
  write(sb::fromProject(0, 1, 0, 1, 3600, 1, 1, 1));
  EXPECT_EQ(OpenSimFile("simp", 0), 1);
  EXPECT_TRUE(cap.contains("listing step of 0")) << cap.all;
  EXPECT_TRUE(cap.contains(simPath())) << cap.all;
}

/* The SIM indices bound from the tables, and every index cleared before (a path whose
 * index a previous file set and the new file does not list keeps none). */
TEST_F(SimFile, IndicesAreBoundAndClearedFirst) {
  sb::Build b = transient(1, 0, 1, 86400);
  write(b);
  ZnLst.vec[1]->simNode = 77;
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  EXPECT_EQ(ZnLst.vec[1]->simNode, 1);
  EXPECT_EQ(ZnLst.vec[2]->simNode, 2);
  EXPECT_EQ(JctLst.vec[1]->simNode, 3);
  EXPECT_EQ(JctLst.vec[2]->simNode, 4);
  EXPECT_EQ(AmbientZone.simNode, 5);
  EXPECT_EQ(PthLst.vec[3]->simPath, 3);
  EXPECT_EQ(DctLst.vec[1]->simPath, 4);
  EXPECT_EQ(JctLst.vec[2]->simTermPath, 5);
  EXPECT_EQ(JctLst.vec[1]->simTermPath, 0);
  EXPECT_EQ(JctLst.vec[1]->simLeakPath, 0);
  // The viewer reaches a path's record through its index, by number.
  resultViewer = SimFileViewer();
  ResultsState.timeIndex = 2;
  ReadStepFlows(2);
  const PathResult *p = resultViewer.link(LINK_DUCT, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->flow0, sb::pathF0(1, 7200, 4));
  EXPECT_EQ(resultViewer.link(LINK_LEAK, 1), nullptr);   // no leak in the file
  const NodeResult *n = resultViewer.node(NODE_JUNCTION, 2);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->T, sb::nodeT(1, 7200, 4));
  float c[1];
  ASSERT_EQ(resultViewer.zoneConc(2, c, 1), 0);
  EXPECT_EQ(c[0], sb::conc(1, 7200, 2, 0));
}

/* Header and table faults: each leaves results unavailable with a message naming the
 * file (or the two warnings of an old or mismatched file) and nothing open. */
TEST_F(SimFile, FaultsAreRefusedByName) {
  struct Case {
    const char *name;
    void (*change)(sb::Build &);
    int mode;
    const char *message;
  } cases[] = {
      {"previous version", [](sb::Build &b) { b.h[sb::VERSION] = 23; }, 0, "sim file from previous version"},
      {"one more zone", [](sb::Build &b) { b.h[sb::ZONES] = 3; }, 0, "do not match"},
      {"negative step", [](sb::Build &b) { b.h[sb::DT] = -60; }, 0, "listing step of 0 or below"},
      {"step off the day", [](sb::Build &b) { b.h[sb::DT] = 7; }, 0, "does not divide the day"},
      {"day 366", [](sb::Build &b) { b.h[sb::DATE1] = 366; }, 0, "outside 1..365"},
      {"flag 2", [](sb::Build &b) { b.h[sb::ZF] = 2; }, 0, "save flag"},
      {"node count", [](sb::Build &b) { b.h[sb::NAFND] = 9; }, 0, "node count"},
      {"path count", [](sb::Build &b) { b.h[sb::NAFPT] = 99; }, 0, "path count"},
      {"cut file", [](sb::Build &b) { b.cutAt = 2000; }, 0, "cut short"},
      {"cut header", [](sb::Build &b) { b.cutAt = 40; }, 0, "shorter than its header"},
      {"node 999", [](sb::Build &b) { b.nodeNr[1] = 999; }, 1, "An unknown node"},
      {"node type 7", [](sb::Build &b) { b.nodeType[0] = 7; }, 1, "Invalid AF node type number"},
      {"path type 9", [](sb::Build &b) { b.linkType[0] = 9; }, 1, "Invalid AF path type number"},
      {"zone twice", [](sb::Build &b) { b.nodeNr[1] = 1; }, 1, "listed twice"},
      {"ambient first", [](sb::Build &b) { std::swap(b.nodeNr[0], b.nodeNr.back()); }, 1, "ambient"},
      {"junction as terminal", [](sb::Build &b) { b.nodeType[2] = 2; }, 1, "An unknown node"},
      {"shifted records", [](sb::Build &b) { b.shift = 4; }, 1, "Improper position"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sb::Build b = transient(1, 0, 2, 43200);
    c.change(b);
    write(b);
    ReportCapture cap;
    int r0 = OpenSimFile("simp", 0);
    int r = c.mode == 0 ? r0 : OpenSimFile("simp", 1);
    EXPECT_EQ(r, 1);
    EXPECT_FALSE(SimFileIsOpen());
    EXPECT_EQ(ResultsState.simFile, -1);
    EXPECT_TRUE(cap.contains(c.message)) << cap.all;
    if (std::string(c.message).find("match") == std::string::npos &&
        std::string(c.message).find("previous") == std::string::npos)
      EXPECT_TRUE(cap.contains(simPath())) << cap.all;
  }
  EXPECT_EQ(OpenSimFile("missing", 0), 1);   // no file: silently not available
}

/* Records whose numbers do not match (a damaged step): ReadStepFlows reports once per
 * buffer and the viewer shows no value for them. */
TEST_F(SimFile, DamagedStepIsReportedAndNotShown) {
  sb::Build b = transient(1, 0, 1, 86400);
  write(b);
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  resultViewer = SimFileViewer();
  // Damage path record 2 of step 5 in place.
  int64_t off = SimResults.dataStart + 5 * SimResults.S + SimResults.pathBase + 2 * 16;
  FILE *f = fopen(simPath().c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  fseek(f, (long)off, SEEK_SET);
  int32_t bad = 42;
  fwrite(&bad, 4, 1, f);
  fclose(f);
  ReportCapture cap;
  ReadStepFlows(5);
  EXPECT_EQ(cap.count("ERROR"), 1) << cap.all;
  EXPECT_TRUE(cap.contains(".SIM read path error")) << cap.all;
  EXPECT_EQ(resultViewer.link(LINK_PATH, 2), nullptr);
  EXPECT_NE(resultViewer.link(LINK_PATH, 1), nullptr);
  SimPathRecord r;
  EXPECT_EQ(read_path_flow(2, 5, &r), 0);
}

/* A file of node records only still moves from day to day. */
TEST_F(SimFile, NodeOnlyFilePositionsEachDay) {
  write(sb::fromProject(3600, 1, 0, 3, 86400, 0, 1, 0));
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  ASSERT_EQ(LoadResultDay(3), 1);
  SimNodeRecord z;
  ASSERT_EQ(read_zone_results(1, 4, &z), 1);
  EXPECT_EQ(z.P, sb::nodeP(3, 4 * 3600, 1));
}

#if !defined(_WIN32)
/* A year listed every second: beyond 4 GB, its days in between holes; the last day's
 * records are read at their 64-bit offsets. */
TEST_F(SimFile, SparseFileBeyondFourGigabytes) {
  sb::Build b = sb::fromProject(1, 1, 0, 365, 86400, 1, 1, 1);
  b.sparse = true;
  write(b);
  ASSERT_EQ(OpenSimFile("simp", 1), 0);
  ASSERT_EQ(LoadResultDay(365), 1);
  EXPECT_GT(SimResults.dataStart + SimResults.dayOffset, (int64_t)1 << 32);
  SimPathRecord r;
  ASSERT_EQ(read_path_flow(3, 86400, &r), 1);
  EXPECT_EQ(r.dP, sb::pathDp(365, 86400, 3));
  float c[1];
  ASSERT_EQ(read_zone_conc(1, 43200, c), 1);
  EXPECT_EQ(c[0], sb::conc(365, 43200, 1, 0));
  CloseSimFile();
  std::remove(simPath().c_str());
}
#endif

}  // namespace
