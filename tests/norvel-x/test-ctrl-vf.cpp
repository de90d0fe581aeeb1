// Control value files: CVF values interpolated at the step end, DVF entries held from the
// step after the one their time falls in, the spanning warning, exact column names, the
// refused files, and the reopening at the year roll-over keeping every binding valid.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ctrl-bind.h"
#include "ctrl-kinds.h"
#include "ctrl-sim.h"
#include "ctrl-vf.h"
#include "nxt-stream.h"
#include "prj-read.h"
#include "prj-types.h"
#include "simulate.h"
#include "test-support.h"
#include "wpc-file.h"

namespace {

class CtrlVf : public ::testing::Test {
protected:
  RunControl rc{};
  RunControl *savedRc = nullptr;
  PrjList<ControlNode> savedCt;
  std::vector<ControlNode> nodes;
  std::vector<CtrlCdv> names;
  std::string dir;

  void SetUp() override {
    savedRc = simRc;
    savedCt = CtLst;
    simRc = &rc;
    snprintf(rc.cvfFile, sizeof rc.cvfFile, "%s", fixturePath("ctrl-ramp.cvf").c_str());
    snprintf(rc.dvfFile, sizeof rc.dvfFile, "%s", fixturePath("ctrl-events.dvf").c_str());
    nodes.reserve(8);
    names.reserve(8);
    dir = makeScratchFolder(testCaseFileName("vf-", ""));
  }
  void TearDown() override {
    cvf_close();
    dvf_close();
    ctrl_state_free();
    ctrl_kinds_free();
    CtLst.vec = free_v(CtLst.vec, "CtLst");
    CtLst = savedCt;
    simRc = savedRc;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  /* A "cvf" or "dvf" node reading the named column. */
  void node(int kind, const char *column) {
    CtrlCdv d{};
    snprintf(d.name, sizeof d.name, "%s", column);
    names.push_back(d);
    ControlNode n{};
    n.nr = (int32_t)nodes.size() + 1;
    n.seq = n.nr;
    n.kind = (int16_t)kind;
    n.data = &names.back();
    nodes.push_back(n);
  }
  void bind() {
    CtLst.count = (int32_t)nodes.size();
    CtLst.vec = alc_v<ControlNode *>(1, CtLst.count + 1, "CtLst");
    for (size_t i = 0; i < nodes.size(); i++) CtLst.vec[(int)i + 1] = &nodes[i];
    ASSERT_EQ(ctrl_sequence(), 0);
  }
  float input(int nr) { return *CtrlSimLst[nr].in1; }
  std::string write(const char *name, const char *text) {
    std::string path = dir + "/" + name;
    FILE *f = fopen(path.c_str(), "w");
    fputs(text, f);
    fclose(f);
    return path;
  }
};

}  // namespace

TEST_F(CtrlVf, CvfInterpolatesAtTheStepEnd) {
  node(CTRL_KIND_CVF, "Ramp");
  node(CTRL_KIND_CVF, "ramp");
  cvf_open(1, 1, 1);
  bind();
  EXPECT_EQ(ctrl_uses_value_file(CTRL_KIND_CVF), 1);
  EXPECT_EQ(cvf_bind_nodes(), 0);
  cvf_read_step(1, 0, 1);   // the run's start
  EXPECT_FLOAT_EQ(input(1), 0.0f);
  EXPECT_FALSE(nxtIsOpen());   // other inputs read between the steps
  const float ramp[] = {15, 30, 45, 60};   // 0 at 00:00 to 60 at 01:00, 15-minute steps
  for (int k = 0; k < 4; k++) {
    ReportCapture reports;
    cvf_step(1, 900 * (k + 1), 900);
    EXPECT_EQ(reports.count("WARNING"), 0) << reports.all;
    ctrl_step(0, (float)runPlan.step);
    EXPECT_FLOAT_EQ(CtrlSimLst[1].out, ramp[k]) << "step " << k;
    EXPECT_FLOAT_EQ(CtrlSimLst[2].out, 5.0f);
  }
  ReportCapture reports;
  cvf_step(1, 4500, 900);   // past the last entry: one NOTE, the last values hold
  EXPECT_TRUE(reports.contains("End of CVF file before end of simulation")) << reports.all;
  EXPECT_FLOAT_EQ(input(1), 60.0f);
}

TEST_F(CtrlVf, DvfHoldsEachEntryFromTheStepAfterItsTime) {
  node(CTRL_KIND_DVF, "Fan");
  node(CTRL_KIND_DVF, "Damper");
  dvf_open(1, 1);
  bind();
  EXPECT_EQ(dvf_bind_nodes(), 0);
  dvf_read_step(1, 0, 1);
  struct Step {
    int32_t end;
    float fan, damper;
    const char *report;
  } steps[] = {
      {900, 0, 1, nullptr},
      // The fan's entry at 00:20 lies inside 00:15-00:30: in effect for that step, warned.
      {1800, 1, 1, "WARNING Timestep ending 1/1, 00:30:00 spans multiple entries in DVF file"},
      // The damper's entry at 00:30 takes effect in the step from 00:30 to 00:45.
      {2700, 1, 0.5f, "End of DVF file before end of simulation"},
      {3600, 1, 0.5f, nullptr},
  };
  rc.wp = 1;   // values the short time step method's airflow depends on
  int savedFlag = afResolveFlag;
  for (const Step &s : steps) {
    ReportCapture reports;
    afResolveFlag = 0;
    dvf_step(1, s.end, 900);
    EXPECT_EQ(afResolveFlag, s.end == 1800 || s.end == 2700 ? 1 : 0) << s.end;
    EXPECT_FALSE(nxtIsOpen());
    EXPECT_FLOAT_EQ(input(1), s.fan) << s.end;
    EXPECT_FLOAT_EQ(input(2), s.damper) << s.end;
    if (s.report)
      EXPECT_TRUE(reports.contains(s.report)) << reports.all;
    else
      EXPECT_EQ(reports.count("WARNING"), 0) << reports.all;
  }
  afResolveFlag = savedFlag;
}

TEST_F(CtrlVf, ColumnNamesAreCaseSensitive) {
  node(CTRL_KIND_CVF, "RAMP");
  cvf_open(1, 1, 1);
  bind();
  ReportCapture reports;
  EXPECT_THROW(cvf_bind_nodes(), NvFatalExit);
  EXPECT_TRUE(reports.contains("Name not in CVF: RAMP")) << reports.all;
  EXPECT_TRUE(reports.contains("Fix CVF file or control node errors")) << reports.all;
}

TEST_F(CtrlVf, ItemsBindByNameBeforeTheNodes) {
  cvf_open(1, 1, 1);
  float *zoneValue = nullptr;
  EXPECT_EQ(bind_vf_name(&zoneValue, 1, "ramp"), 1);
  int count;
  const float *row = cvf_values(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(zoneValue, row + 1);
  cvf_read_step(1, 0, 1);
  cvf_read_step(1, 1800, 0);
  EXPECT_FLOAT_EQ(*zoneValue, 5.0f);
  EXPECT_FLOAT_EQ(row[0], 30.0f);
}

TEST_F(CtrlVf, RefusedFilesStopTheRun) {
  struct Case {
    int dvfFile;
    int firstDay;
    const char *text;
    std::vector<const char *> reports;
  } cases[] = {
      {0, 1, "ContinuousValuesFile NorvelX 2.1\nd\n1/1 12/31\n1\nA\n1/1 0:00:00 1\n",
       {"Bad CVF: ", "Invalid header: ContinuousValuesFile NorvelX 2.1"}},
      {0, 10, "ContinuousValuesFile NorvelW 2.1\nd\n1/12 12/31\n1\nA\n1/12 0:00:00 1\n",
       {"Start date not on CVF file", "Fix CVF file or control node errors"}},
      {0, 1, "ContinuousValuesFile NorvelW 2.1\nd\n3/1 2/1\n1\nA\n1/1 0:00:00 1\n",
       {"Invalid CVF date sequence", "Fix CVF file or control node errors"}},
      {0, 1, "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nSixteenCharsLong\n1/1 0:00:00 1\n",
       {"CVF column name longer than 15 characters: SixteenCharsLong", "Fix CVF file or control node errors"}},
      {0, 1, "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nA\n",
       {"Bad day, bad time, or end-of-file, in first hourly entry of CVF file"}},
      {1, 1, "DiscreteValuesFile NorvelW 2.0\nd\n1/1 12/31\n1\nA 0\n", {"Bad DVF: ", "Invalid header: "}},
      {1, 1, "DiscreteValuesFile NorvelW 2.1\nd\n1/1 5/31\n1\nA 0\n", {}},   // a run to 6/1: see below
      {1, 1, "DiscreteValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nA 0\n1/1 00:10:00 0 1\n",
       {"Invalid DVF index 0 at 1/1 00:10:00"}},
      {1, 1, "DiscreteValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nABCDEFGHIJKLMNOPQ 0\n",
       {"DVF column name longer than 15 characters", "Fix DVF file or control node errors"}},
  };
  int k = 0;
  for (Case &c : cases) {
    std::string path = write(c.dvfFile ? "bad.dvf" : "bad.cvf", c.text);
    snprintf(c.dvfFile ? rc.dvfFile : rc.cvfFile, PRJ_PATHLEN, "%s", path.c_str());
    ReportCapture reports;
    if (c.reports.empty()) {   // the end date check, with the run's last day after the file
      EXPECT_THROW(dvf_open(1, 152), NvFatalExit);
      EXPECT_TRUE(reports.contains("End date not on DVF file")) << reports.all;
    } else if (c.dvfFile) {
      EXPECT_THROW({ dvf_open(c.firstDay, c.firstDay); dvf_read_step(c.firstDay, 0, 1); }, NvFatalExit)
          << "case " << k;
    } else {
      EXPECT_THROW(cvf_open(c.firstDay, c.firstDay, 1), NvFatalExit) << "case " << k;
    }
    for (const char *r : c.reports) EXPECT_TRUE(reports.contains(r)) << "case " << k << ": " << reports.all;
    cvf_close();
    dvf_close();
    k++;
  }
}

TEST_F(CtrlVf, MissingFileNamesAreFatal) {
  snprintf(rc.cvfFile, sizeof rc.cvfFile, "null");
  rc.dvfFile[0] = '\0';
  ReportCapture reports;
  EXPECT_THROW(cvf_open(1, 1, 1), NvFatalExit);
  EXPECT_THROW(dvf_open(1, 1), NvFatalExit);
  EXPECT_TRUE(reports.contains("Continuous Values File (CVF) required")) << reports.all;
  EXPECT_TRUE(reports.contains("Discrete Values File (DVF) required")) << reports.all;
}

TEST_F(CtrlVf, YearRollOverReadsAgainIntoTheSameRows) {
  node(CTRL_KIND_CVF, "Ramp");
  node(CTRL_KIND_DVF, "Fan");
  cvf_open(1, 1, 1);
  dvf_open(1, 1);
  bind();
  ctrl_vf_start(1, 0);   // binds the nodes and reads to the start
  int n;
  const float *cvfRow = cvf_values(&n);
  const float *dvfRow = dvf_values(&n);
  float *cvfIn = CtrlSimLst[1].in1, *dvfIn = CtrlSimLst[2].in1;
  ASSERT_NE(cvfIn, nullptr);
  ASSERT_NE(dvfIn, nullptr);
  for (int32_t t = 900; t <= 3600; t += 900) ctrl_vf_step(1, t, 900);
  ASSERT_FLOAT_EQ(*cvfIn, 60.0f);
  ASSERT_FLOAT_EQ(*dvfIn, 1.0f);

  ctrl_vf_new_year(1);
  // Items bound at preparation and the nodes keep reading the live rows.
  EXPECT_EQ(cvf_values(&n), cvfRow);
  EXPECT_EQ(dvf_values(&n), dvfRow);
  EXPECT_EQ(CtrlSimLst[1].in1, cvfIn);
  EXPECT_EQ(CtrlSimLst[2].in1, dvfIn);
  EXPECT_FLOAT_EQ(*dvfIn, 0.0f);   // the initial value again
  cvf_read_step(1, 0, 1);
  dvf_read_step(1, 0, 1);
  cvf_step(1, 900, 900);
  EXPECT_FLOAT_EQ(*cvfIn, 15.0f);
}

TEST_F(CtrlVf, StartBetweenDaysInterpolatesFromTheEntryBefore) {
  // The run starts at 1/2 00:00; the entries around it are 1/1 23:00 (10) and 1/2 01:00
  // (30), so the values run 20 at 00:00 and 25 at 00:30. The file's first entry (100) must
  // play no part, though the entry at 23:00 lies on a day before the run's.
  std::string path = write("days.cvf",
                           "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nA\n"
                           "1/1 01:00:00 100\n1/1 23:00:00 10\n1/2 01:00:00 30\n1/2 03:00:00 50\n");
  snprintf(rc.cvfFile, sizeof rc.cvfFile, "%s", path.c_str());
  node(CTRL_KIND_CVF, "A");
  cvf_open(2, 2, 1);
  bind();
  EXPECT_EQ(cvf_bind_nodes(), 0);
  cvf_read_step(2, 0, 1);
  EXPECT_FLOAT_EQ(input(1), 20.0f);
  cvf_step(2, 1800, 1800);
  EXPECT_FLOAT_EQ(input(1), 25.0f);
  cvf_step(2, 3600, 1800);
  EXPECT_FLOAT_EQ(input(1), 30.0f);
  cvf_step(2, 7200, 3600);
  EXPECT_FLOAT_EQ(input(1), 40.0f);
}

TEST_F(CtrlVf, DataEndedByAStarStaysInUseAndIsReadAgain) {
  // A cyclic day reads every input again from its start when the input is in use; a file
  // whose data ends with "*" has had its stream closed by then, and must still count.
  std::string cvfPath = write("star.cvf",
                              "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nA\n"
                              "1/1 00:00:00 0\n1/1 01:00:00 60\n* end of data\n");
  std::string dvfPath = write("star.dvf",
                              "DiscreteValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nB 0\n"
                              "1/1 00:20:00 1 7\n* end of data\n");
  snprintf(rc.cvfFile, sizeof rc.cvfFile, "%s", cvfPath.c_str());
  snprintf(rc.dvfFile, sizeof rc.dvfFile, "%s", dvfPath.c_str());
  node(CTRL_KIND_CVF, "A");
  node(CTRL_KIND_DVF, "B");
  cvf_open(1, 1, 1);
  dvf_open(1, 1);
  bind();
  ctrl_vf_start(1, 0);
  for (int32_t t = 900; t <= 7200; t += 900) ctrl_vf_step(1, t, 900);   // past both ends
  EXPECT_FLOAT_EQ(input(1), 60.0f);
  EXPECT_FLOAT_EQ(input(2), 7.0f);
  EXPECT_EQ(cvf_is_open(), 1);
  EXPECT_EQ(dvf_is_open(), 1);
  EXPECT_FALSE(nxtIsOpen());

  // The next cyclic day, as the time loop rewinds it.
  cvf_open(1, 1, 0);
  cvf_bind_nodes();
  dvf_open(1, 1);
  dvf_bind_nodes();
  EXPECT_FLOAT_EQ(input(2), 0.0f);   // the initial value again
  cvf_read_step(1, 0, 1);
  dvf_read_step(1, 0, 1);
  ctrl_vf_step(1, 900, 900);
  EXPECT_FLOAT_EQ(input(1), 15.0f);
  EXPECT_FLOAT_EQ(input(2), 0.0f);
  ctrl_vf_step(1, 1800, 900);
  EXPECT_FLOAT_EQ(input(1), 30.0f);
  EXPECT_FLOAT_EQ(input(2), 7.0f);
  cvf_close();
  dvf_close();
  EXPECT_EQ(cvf_is_open(), 0);
  EXPECT_EQ(dvf_is_open(), 0);
}
