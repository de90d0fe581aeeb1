// Control network evaluation: the sequence order decides which step's values a node sees,
// the control log's lines and cadence, its removal by an unfinished run, and the questions
// the driver asks before opening the value files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ctrl-bind.h"
#include "ctrl-kinds.h"
#include "ctrl-sim.h"
#include "shell-env.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-lists.h"
#include "simulate.h"
#include "test-support.h"
#include "output-batch.h"
#include "run-log.h"

namespace {

/* A control network in the project's lists, as the reader leaves it, bound by ctrl_sequence. */
class CtrlNet : public ::testing::Test {
protected:
  std::vector<ControlNode> nodes;
  std::vector<CtrlValue> values;
  std::vector<CtrlLog> logs;
  WeekSchedule week{};
  CtrlSch sch{&week};
  PrjList<ControlNode> savedCt;
  PrjList<WeekSchedule> savedWsh;
  IdxVec<float> savedWshValue;
  SimClock savedClock{};
  char savedDir[PRJ_PART], savedName[PRJ_PART], savedDrive[PRJ_DRIVE];
  std::string dir;

  void SetUp() override {
    savedCt = CtLst;
    savedWsh = WshLst;
    savedWshValue = WshValue;
    savedClock = simClock;
    memcpy(savedDir, _pdir, sizeof savedDir);
    memcpy(savedName, _prjname, sizeof savedName);
    memcpy(savedDrive, _pdrive, sizeof savedDrive);
    nodes.reserve(16);
    values.reserve(16);
    logs.reserve(16);
    week.head.nr = 1;
    WshLst = PrjList<WeekSchedule>();
    WshLst.vec = alc_v<WeekSchedule *>(1, 1, "WshLst");
    WshLst.vec[1] = &week;
    WshLst.count = 1;
    WshValue = alc_v<float>(1, 1, "WshValue");
    simClock._dayofy = 1;
    simClock._stepEndTime = 0;
    runPlan.step = 600;
    runPlan.listStep = 3600;
    dir = makeScratchFolder(testCaseFileName("ctrl-", ""));
    snprintf(_pdir, PRJ_PART, "%s/", dir.c_str());
    snprintf(_prjname, PRJ_PART, "%s", "house");
    _pdrive[0] = '\0';
  }
  void TearDown() override {
    ctrl_close_log(1, 600.0f);
    ctrl_state_free();
    ctrl_kinds_free();
    CtLst.vec = free_v(CtLst.vec, "CtLst");
    WshLst.vec = free_v(WshLst.vec, "WshLst");
    WshValue = free_v(WshValue, "WshValue");
    CtLst = savedCt;
    WshLst = savedWsh;
    WshValue = savedWshValue;
    simClock = savedClock;
    memcpy(_pdir, savedDir, sizeof savedDir);
    memcpy(_prjname, savedName, sizeof savedName);
    memcpy(_pdrive, savedDrive, sizeof savedDrive);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  /* Node number nodes.size() + 1 of the kind, in sequence position seq, reading c1 and c2. */
  ControlNode *add(int kind, int seq, int c1 = 0, int c2 = 0, void *data = nullptr) {
    ControlNode n{};
    n.nr = (int32_t)nodes.size() + 1;
    n.kind = (int16_t)kind;
    n.seq = seq;
    n.c1 = c1;
    n.c2 = c2;
    n.data = data;
    nodes.push_back(n);
    return &nodes.back();
  }
  CtrlValue *value(float v) {
    values.push_back(CtrlValue{v});
    return &values.back();
  }
  CtrlLog *report(float gain, const char *header, const char *units) {
    CtrlLog l{};
    l.gain = gain;
    snprintf(l.header, sizeof l.header, "%s", header);
    snprintf(l.units, sizeof l.units, "%s", units);
    logs.push_back(l);
    return &logs.back();
  }
  void bind() {
    CtLst.count = (int32_t)nodes.size();
    CtLst.vec = alc_v<ControlNode *>(1, CtLst.count + 1, "CtLst");
    for (size_t i = 0; i < nodes.size(); i++) CtLst.vec[(int)i + 1] = &nodes[i];
    ASSERT_EQ(ctrl_sequence(), 0);
  }
  float out(int nr) { return CtrlSimLst[nr].out; }
  std::string logPath() { return dir + "/house.log"; }
  static std::string slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void step() {
    simClock._stepEndTime += runPlan.step;
    ctrl_step(1, 600.0f);
  }
};

}  // namespace

TEST_F(CtrlNet, NodeAfterItsInputSeesThisStep) {
  add(2, 2, 0, 0, value(0.25f));   // 1: set 0.25, evaluated second
  add(15, 1, 1);                   // 2: inv of node 1, evaluated first
  bind();
  ctrl_step(0, 600.0f);
  // The set value is placed at preparation, so the inverter has it at its first evaluation.
  EXPECT_FLOAT_EQ(out(2), 0.75f);
}

TEST_F(CtrlNet, NodeBeforeItsInputLagsOneStep) {
  add(6, 1, 2);                 // 1: pas of node 2, evaluated first
  add(1, 2, 0, 0, &sch);        // 2: sch, evaluated second
  bind();
  const float schedule[] = {1.0f, 2.0f, 5.0f};
  float previous = 0.0f;
  for (float v : schedule) {
    WshValue[1] = v;   // the schedules module's value of the step
    step();
    EXPECT_FLOAT_EQ(out(2), v);
    EXPECT_FLOAT_EQ(out(1), previous);
    previous = v;
  }
}

TEST_F(CtrlNet, LogWritesHeadersListingLinesAndALastLine) {
  add(2, 1, 0, 0, value(1.5f));                                // 1: set 1.5
  add(5, 2, 1, 0, report(2.0f, "Fan speed", "-"));             // 2: log 2 x node 1
  add(5, 3, 1, 0, report(-1.0f, "Damper", "frac"));            // 3: log -1 x node 1
  bind();
  ctrl_open_log();
  EXPECT_TRUE(run_result_is_open(RESULT_CTRL_LOG));
  EXPECT_EQ(ctrl_needs_list_steps(), 1);
  for (int k = 0; k < 12; k++) step();   // 600 s steps to 02:00: lines at 01:00 and 02:00
  simClock._stepEndTime += 600;          // the run ends off a listing time
  ctrl_close_log(0, 600.0f);
  run_output_batch().commit();   // the run's keep: the results take their names
  EXPECT_FALSE(run_result_is_open(RESULT_CTRL_LOG));
  EXPECT_EQ(slurp(logPath()),
            "!\t \t \tFan speed\tDamper\n"
            "!Date\tTime\t[s]\t-\tfrac\n"
            "1/1\t01:00:00\t3600\t3.000000e+00\t-1.500000e+00\n"
            "1/1\t02:00:00\t7200\t3.000000e+00\t-1.500000e+00\n"
            "1/1\t02:10:00\t7800\t3.000000e+00\t-1.500000e+00\n");
}

TEST_F(CtrlNet, LinesOnlyWithTheFlagAtListingTimes) {
  add(2, 1, 0, 0, value(1.0f));
  add(5, 2, 1, 0, report(1.0f, "h", "u"));
  bind();
  ctrl_open_log();
  simClock._stepEndTime = 3600;
  ctrl_step(0, 600.0f);   // a listing time, but a day of a cyclic run that writes nothing
  simClock._stepEndTime = 4200;
  ctrl_step(1, 600.0f);   // not a listing time
  ctrl_close_log(0, 600.0f);
  run_output_batch().commit();   // the run's keep: the results take their names
  EXPECT_EQ(slurp(logPath()), "!\t \t \th\n!Date\tTime\t[s]\tu\n1/1\t01:10:00\t4200\t1.000000e+00\n");
}

TEST_F(CtrlNet, UnfinishedRunDropsItsLogAndLeavesAnEarlierOne) {
  add(2, 1, 0, 0, value(1.0f));
  add(5, 2, 1, 0, report(1.0f, "h", "u"));
  bind();
  ctrl_open_log();
  step();
  run_results_close_all(1);   // what finish does
  EXPECT_FALSE(ctrl_log_is_open());
  FILE *f = fopen(logPath().c_str(), "r");
  EXPECT_EQ(f, nullptr);
  if (f) fclose(f);
  // An earlier run's log that this run does not write stays while the run has not ended,
  // and goes only once the run's results are kept.
  FILE *stale = fopen(logPath().c_str(), "w");
  ASSERT_NE(stale, nullptr);
  fclose(stale);
  ctrl_close_log(1, 600.0f);
  run_results_close_all(1);   // a run that does not end
  EXPECT_TRUE(fileExists(logPath()));
  ctrl_close_log(1, 600.0f);
  run_results_close_all(0);   // a run whose results are kept
  EXPECT_FALSE(fileExists(logPath()));
}

TEST_F(CtrlNet, OverlongReportTextsAreRefusedAndCut) {
  add(2, 1, 0, 0, value(1.0f));
  CtrlLog *l = report(1.0f, "", "");
  memset(l->header, 'H', sizeof l->header);   // no terminator inside the field
  memset(l->units, 'u', sizeof l->units);
  add(5, 2, 1, 0, l);
  bind();
  ReportCapture reports;
  ctrl_open_log();
  ctrl_close_log(0, 600.0f);
  run_output_batch().commit();   // the run's keep: the results take their names
  EXPECT_EQ(reports.count("ERROR"), 2) << reports.all;
  EXPECT_TRUE(reports.contains("Control log header too long; control: 2")) << reports.all;
  std::string text = slurp(logPath());
  EXPECT_NE(text.find("\t" + std::string(31, 'H') + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\t" + std::string(15, 'u') + "\n"), std::string::npos) << text;
}

TEST_F(CtrlNet, UnopenableLogIsFatal) {
  snprintf(_pdir, PRJ_PART, "%s/no-such-folder/", dir.c_str());
  ReportCapture reports;
  EXPECT_THROW(ctrl_open_log(), NvFatalExit);
  EXPECT_TRUE(reports.contains("Could not open control LOG file; is it already open?")) << reports.all;
}

TEST_F(CtrlNet, ListStepsAreNeededForListingIntervalKinds) {
  add(2, 1, 0, 0, value(1.0f));
  EXPECT_EQ(ctrl_needs_list_steps(), 0);
  CtrlInt method{0};
  add(CTRL_KIND_ARS, 2, 1, 0, &method);
  bind();
  EXPECT_EQ(ctrl_needs_list_steps(), 1);   // without any log
  // The integrator asks during the run, after the driver has dropped the project's index.
  CtLst.vec = free_v(CtLst.vec, "CtLst");
  EXPECT_EQ(ctrl_needs_list_steps(), 1);
}

TEST_F(CtrlNet, ValueFilesAreNeededByNodesAndItems) {
  CtrlCdv name{"ramp"};
  add(CTRL_KIND_DVF, 1, 0, 0, &name);
  bind();
  EXPECT_EQ(ctrl_uses_value_file(CTRL_KIND_CVF), 0);
  EXPECT_EQ(ctrl_uses_value_file(CTRL_KIND_DVF), 1);
  EXPECT_EQ(ctrl_uses_value_file(7), 0);

  // A zone whose temperature comes from the CVF.
  PrjList<Zone> savedZones = ZnLst;
  Zone z{};
  z.nr = 1;
  z.cdvf = 1;
  ZnLst = PrjList<Zone>();
  ZnLst.vec = alc_v<Zone *>(1, 2, "ZnLst");
  ZnLst.vec[1] = &z;
  ZnLst.count = 1;
  EXPECT_EQ(ctrl_uses_value_file(CTRL_KIND_CVF), 1);
  ZnLst.vec = free_v(ZnLst.vec, "ZnLst");
  ZnLst = savedZones;
}
