// test-run-sheet: the Simulation Parameters pages over plain controls and the run control
// checks under them: the enabling masks and date modes by case (derived by hand from the
// five masks), the reset choice that can be switched off, Cancel and OK, "Run" refused by
// the time step check, a rejected weather header keeping the name before it; the time step
// and file day checks, the headers of the weather and restart files, and the reset of
// initial concentrations from the open results (all read, then applied); OK without a
// change keeps the start and stop as the project wrote them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "contaminant-order.h"
#include "display-modes.h"
#include "editor-services.h"
#include "fake-ports.h"
#include "item-dialogs.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "project-writer.h"
#include "run-checks.h"
#include "run-sheet.h"
#include "sim-results.h"
#include "test-support.h"

namespace {

/* A restart file of ten little-endian words: the project's counts with the given zones and
 * source/sinks, days 335 to 31, records of 64 bytes; then the species part: the tag ("NVSR"
 * by default) and the names (16 bytes each, zero-padded), by default the project's simulated
 * species in the contaminants line's order, as the engine writes them; then the first
 * record's stamp (day 335, 24:00). */
void writeRestartHeader(int zones, int sources, std::vector<std::string> names = {}, const char *tag = "NVSR") {
  if (names.empty())
    for (const Species *sp : CtmFileOrder) names.push_back(sp->head.name);
  int32_t v[10] = {zones, PthLst.count, nctm, JctLst.count, DctLst.count, sources, CtLst.count, 335, 31, 64};
  std::string bytes;
  for (int32_t x : v)
    for (int k = 0; k < 4; k++) bytes += (char)((uint32_t)x >> (8 * k) & 0xFF);
  bytes += tag;
  for (const std::string &n : names) bytes += n + std::string(16 - n.size(), '\0');
  for (int32_t x : {335, 86400})
    for (int k = 0; k < 4; k++) bytes += (char)((uint32_t)x >> (8 * k) & 0xFF);
  writeScratchFile("restart.rst", bytes);
}

struct RunSheetTest : ::testing::Test {
  FakePorts ports;
  Dialog d;
  ReportCapture messages;
  void SetUp() override {
    startEditorSession("run-sheet");
    ResetProject();
    ASSERT_EQ(ReadProjectFile(examplePath("tracer-day.prj").c_str()), 1);
    RunSheetBegin();
    messages.all.clear();
  }
  void TearDown() override {
    resultViewer = ResultViewer{};
    ResultsState = ResultsStateT{0, -1, 0, 0, 0, 0, 0};
    endEditorSession();
  }
  bool on(int id) { return d[id].field.enabled != 0; }
  bool checked(int id) { return d[id].field.checked != 0; }
};

TEST_F(RunSheetTest, MasksAndDateModesByCase) {
  struct Case {
    int af, mf, ctm, solver, cfd;
    uint32_t mask;
  } cases[] = {
      {4, 0, 1, 0, 0, 0x800000},  // pressurization test: the pressure edit alone
      {2, 2, 1, 0, 0, 0},         // duct balance: nothing masked
      {0, 0, 0, 0, 0, 0x040100},  // steady, no contaminants: airflow results
      {1, 2, 1, 2, 1, 0x138fe8},
      {1, 2, 1, 2, 0, 0x339fec},
  };
  for (const Case &c : cases) {
    RunControl rc = PrjRunControl;
    rc.sim_af = (int16_t)c.af, rc.sim_mf = (int16_t)c.mf, rc.mf_solver = (int16_t)c.solver, rc.cfd = (int16_t)c.cfd;
    EXPECT_EQ(RunEnableMask(rc, c.ctm, 1), c.mask) << c.af << c.mf << c.solver << c.cfd;
  }
  // The CVODE group leaves the cfd mask out.
  RunControl rc = PrjRunControl;
  rc.sim_af = 1, rc.sim_mf = 2, rc.mf_solver = 2, rc.cfd = 1;
  EXPECT_EQ(RunEnableMask(rc, 1, 0) & 0x4, 0x4u);
  const int modes[5][4] = {{1, 1, 2, 3}, {2, 0, 2, 3}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
  for (int af = 0; af < 5; af++)
    for (int mf = 0; mf < 4; mf++) EXPECT_EQ(RunDateMode(af, mf), modes[af][mf]) << af << " " << mf;

  // On the page: the pressurization test leaves the pressure and its unit, every date
  // shows "--" disabled.
  RunSheet.rc.sim_af = 4;
  RunPageFill(&d, DLG_RUN_CONTROL);
  EXPECT_TRUE(on(1324));
  EXPECT_TRUE(on(1438));
  for (int id : {1296, 1297, 1298, 1299, 1304, 1305, 1306, 1014, 1015, 1016}) EXPECT_FALSE(on(id)) << id;
  for (int id : {2330, 2325, 2320, 2309, 2312, 2315}) {
    EXPECT_FALSE(on(id)) << id;
    EXPECT_EQ(d.text(id), "--") << id;
  }
  EXPECT_EQ(RunSheet.rc.sim_mf, 0);  // settled for the test
}

TEST_F(RunSheetTest, AProjectWithoutContaminantsDisablesTheirControls) {
  nctm = 0;
  RunSheet.rc.sim_af = 1;
  RunSheet.rc.sim_mf = 0;
  RunPageFill(&d, DLG_RUN_CONTROL);
  for (int id : {1296, 1297, 1298, 1299, 1304, 1305, 1306}) EXPECT_FALSE(on(id)) << id;
  RunPageFill(&d, DLG_RUN_WEATHER);
  for (int id : {1326, 1313, 1314, 1327, 1330}) EXPECT_FALSE(on(id)) << id;
  EXPECT_TRUE(on(1320));
  EXPECT_EQ(d.text(1320), "tracer-day.wth");
  EXPECT_EQ(d.text(1310), "Jan01");
  EXPECT_EQ(d.text(1326), "None: Use Steady State Outdoor Contaminants");
  nctm = 1;
}

TEST_F(RunSheetTest, ResetChoiceSwitchesOffAndCurrentResultsNeedAnOpenSim) {
  RunPageFill(&d, DLG_RUN_CONTROL);
  EXPECT_FALSE(on(1306));  // no SIM file open
  RunPageCommand(&d, DLG_RUN_CONTROL, 1304, RUN_CLICK);
  EXPECT_EQ(RunSheet.reset, 1304);
  EXPECT_TRUE(checked(1304));
  RunPageCommand(&d, DLG_RUN_CONTROL, 1305, RUN_CLICK);
  EXPECT_EQ(RunSheet.reset, 1305);
  EXPECT_FALSE(checked(1304));
  RunPageCommand(&d, DLG_RUN_CONTROL, 1305, RUN_CLICK);
  EXPECT_EQ(RunSheet.reset, 0);
}

TEST_F(RunSheetTest, CancelKeepsTheRunControlAndOkWritesIt) {
  const RunControl before = PrjRunControl;
  RunPageFill(&d, DLG_RUN_AF_NUMERICS);
  fieldSet(d.h(1313), "77");
  RunPageCommand(&d, DLG_RUN_AF_NUMERICS, 1313, RUN_FIELD_LEFT);
  RunPageCommand(&d, DLG_RUN_AF_NUMERICS, 1343, RUN_CLICK);
  RunPageFill(&d, DLG_RUN_OUTPUT);
  RunPageCommand(&d, DLG_RUN_OUTPUT, 1224, RUN_CLICK);  // the console: the program's own, kept
  RunSheetCancel();
  EXPECT_EQ(RunSheetEnd(0), 0);
  EXPECT_EQ(PrjRunControl.afmaxi, before.afmaxi);
  EXPECT_EQ(PrjRunControl.afcalc, before.afcalc);
  EXPECT_EQ(PrjRunControl.doDlg, 0);

  RunSheetBegin();
  RunPageFill(&d, DLG_RUN_AF_NUMERICS);
  fieldSet(d.h(1313), "77");
  RunPageCommand(&d, DLG_RUN_AF_NUMERICS, 1313, RUN_FIELD_LEFT);
  fieldSet(d.h(1314), "0.3");  // below 0.5: refused, the value kept
  RunPageCommand(&d, DLG_RUN_AF_NUMERICS, 1314, RUN_FIELD_LEFT);
  EXPECT_TRUE(messages.contains("Value must not be less than")) << messages.all;
  // The relative airflow convergence at 0 is refused as the engine refuses it (no solve
  // would converge); a small one stands.
  const float rcnvgBefore = RunSheet.rc.afrcnvg;
  messages.all.clear();
  fieldSet(d.h(1315), "0");
  RunPageCommand(&d, DLG_RUN_AF_NUMERICS, 1315, RUN_FIELD_LEFT);
  EXPECT_TRUE(messages.contains("WARNING Value must be greater than 0")) << messages.all;
  EXPECT_FLOAT_EQ(RunSheet.rc.afrcnvg, rcnvgBefore);
  fieldSet(d.h(1315), "1e-7");
  RunPageCommand(&d, DLG_RUN_AF_NUMERICS, 1315, RUN_FIELD_LEFT);
  EXPECT_FLOAT_EQ(RunSheet.rc.afrcnvg, 1e-7f);
  fieldSet(d.h(1315), "0");
  RunPageCommand(&d, DLG_RUN_AF_NUMERICS, 1315, RUN_FIELD_LEFT);
  EXPECT_FLOAT_EQ(RunSheet.rc.afrcnvg, 1e-7f);
  RunPageApply(&d, DLG_RUN_AF_NUMERICS);
  EXPECT_EQ(RunSheetEnd(1), 0);
  EXPECT_EQ(PrjRunControl.afmaxi, 77);
  EXPECT_FLOAT_EQ(PrjRunControl.afrelax, before.afrelax);
  EXPECT_FLOAT_EQ(PrjRunControl.afrcnvg, 1e-7f);
}

TEST_F(RunSheetTest, RunIsRefusedByTheTimeStepCheckAndOtherwiseRunsAfterTheSheet) {
  RunPageFill(&d, DLG_RUN_CONTROL);
  RunSheet.rc.t_step = 0;
  EXPECT_EQ(RunPageRun(&d, DLG_RUN_CONTROL), 0);
  EXPECT_TRUE(messages.contains("ERROR The calculation time step cannot be 00:00:00.")) << messages.all;
  EXPECT_EQ(RunSheetEnd(0), 0);
  RunSheet.rc.t_step = 600;
  EXPECT_EQ(RunPageRun(&d, DLG_RUN_CONTROL), 1);
  EXPECT_EQ(RunSheetEnd(0), 1);  // written back even without OK, and 4026 follows
  EXPECT_EQ(PrjRunControl.t_step, 600);
}

TEST_F(RunSheetTest, ARejectedWeatherHeaderKeepsThePreviousName) {
  static std::string bad;
  bad = writeScratchFile("old.wth", "WeatherFile NorvelW 1.0\nold\n1/1 1/2\n");
  ports.onChooseFile = [](int, void *, char *name, int size, const char *) {
    snprintf(name, (size_t)size, "%s", bad.c_str());
    return 2;
  };
  RunPageFill(&d, DLG_RUN_WEATHER);
  RunPageCommand(&d, DLG_RUN_WEATHER, 1321, RUN_CLICK);
  EXPECT_TRUE(messages.contains("WARNING Invalid header data: WeatherFile NorvelW 1.0")) << messages.all;
  EXPECT_STREQ(RunSheet.wthFile, "tracer-day.wth");
  EXPECT_EQ(d.text(1320), "tracer-day.wth");
  RunPageApply(&d, DLG_RUN_WEATHER);
  RunSheetEnd(1);
  EXPECT_STREQ(PrjRunControl.wthFile, "tracer-day.wth");
}

TEST_F(RunSheetTest, TimeStepChecks) {
  struct Case {
    int af, mf, step, list, scrn, t0;
    int result;
    const char *message;
  } cases[] = {
      {1, 2, 600, 1800, 3600, 0, 1, ""},
      {1, 2, 600, 7200, 3600, 0, 0, "The Output time step must be less than an or equal to an hour."},
      {1, 2, 600, 0, 3600, 0, 0, "The Output time step must be multiple of the Calculation time step"},
      {1, 1, 600, 1800, 3600, 0, 1291, "Invalid combination of flow/contaminant simulation methods."},
      {1, 2, 0, 1800, 3600, 0, 0, "The calculation time step cannot be 00:00:00."},
      {0, 0, 600, 1800, 900, 0, 0, "The Status time step must be a multiple of"},
      {0, 0, 600, 1800, 1200, 0, 1, ""},  // steady: no first Status test
      {1, 2, 600, 1800, 3600, 600, 0, "The Start time must be a multiple of the Output time step"},
      {1, 2, 420, 840, 840, 0, 2, "There must be an integral number of time steps in one hour"},
      {1, 2, 600, 1800, 6600, 0, 0, "24 hours must be a multiple of the Status time step."},
  };
  for (const Case &c : cases) {
    RunSheetBegin();
    RunControl &rc = RunSheet.rc;
    rc.sim_af = (int16_t)c.af, rc.sim_mf = (int16_t)c.mf, rc.t_step = c.step, rc.t_list = c.list, rc.t_scrn = c.scrn;
    rc.time_0 = c.t0;
    rc.date_0 = rc.date_1 = 1;
    messages.all.clear();
    EXPECT_EQ(CheckRunTimeSteps(&RunSheet), c.result) << c.step << " " << c.list << " " << c.scrn;
    EXPECT_NE(messages.all.find(c.message), std::string::npos) << messages.all;
  }
  // A stop at 00:00:00 on Jan 1 becomes 24:00:00 on Dec 31.
  RunSheetBegin();
  RunSheet.rc.sim_af = 0, RunSheet.rc.sim_mf = 0, RunSheet.rc.t_step = 600, RunSheet.rc.t_list = 1800;
  RunSheet.rc.t_scrn = 1800, RunSheet.rc.time_0 = 0, RunSheet.rc.date_1 = 1, RunSheet.rc.time_1 = 0;
  ASSERT_EQ(CheckRunTimeSteps(&RunSheet), 1);
  EXPECT_EQ(RunSheet.rc.date_1, 365);
  EXPECT_EQ(RunSheet.rc.time_1, 86400);
}

TEST_F(RunSheetTest, OkWithoutAChangeWritesTheStartAndStopAsRead) {
  // The tracer day runs Jan01 00:00:00 to Jan02 00:00:00. The time step check says the stop
  // as Jan01 24:00:00, the same instant: the project keeps the words it had, and saved
  // unchanged is its file.
  const std::string dates = "  Jan01 00:00:00  Jan01 00:00:00  Jan02 00:00:00  00:10:00 01:00:00 01:00:00";
  ASSERT_NE(readFileBytes(examplePath("tracer-day.prj")).find(dates), std::string::npos);
  RunPageFill(&d, DLG_RUN_CONTROL);
  ASSERT_EQ(RunPageLeave(&d, DLG_RUN_CONTROL), 1);
  EXPECT_EQ(RunSheet.rc.time_1, 86400);
  for (int page : {DLG_RUN_CONTROL, DLG_RUN_WEATHER, DLG_RUN_OUTPUT}) RunPageApply(&d, page);
  EXPECT_EQ(RunSheetEnd(1), 0);
  EXPECT_EQ(PrjRunControl.date_1, 2);
  EXPECT_EQ(PrjRunControl.time_1, 0);
  const std::string out = testScratchPath("ok-unchanged.prj");
  ASSERT_EQ(SaveProject(out.c_str()), 0) << messages.all;
  EXPECT_NE(readFileBytes(out).find(dates), std::string::npos);

  // A start typed as 24:00:00 of the day before and a stop moved to Jan03 00:00:00: the
  // start is the instant read, in its words; the new stop is the check's Jan02 24:00:00.
  RunSheetBegin();
  RunPageFill(&d, DLG_RUN_CONTROL);
  RunSheet.rc.date_0 = 365, RunSheet.rc.time_0 = 86400;
  RunSheet.rc.date_1 = 3;
  ASSERT_EQ(RunPageLeave(&d, DLG_RUN_CONTROL), 1);
  RunSheetEnd(1);
  EXPECT_EQ(PrjRunControl.date_0, 1);
  EXPECT_EQ(PrjRunControl.time_0, 0);
  EXPECT_EQ(PrjRunControl.date_1, 2);
  EXPECT_EQ(PrjRunControl.time_1, 86400);
}

TEST_F(RunSheetTest, DaysCoveredOverTheYearEnd) {
  EXPECT_EQ(DaysNotCovered(349, 10, 335, 31), 0);   // Dec 15..Jan 10 in Dec 1..Jan 31
  EXPECT_EQ(DaysNotCovered(335, 15, 1, 181), 1);    // December missing
  EXPECT_EQ(DaysNotCovered(0, 10, 0, 0), 0);        // no run day
  EXPECT_EQ(DaysNotCovered(5, 6, 0, 0), 1);         // no file days
  EXPECT_EQ(DaysNotCovered(1, 2, 1, 2), 0);
  // The file day check asks to move the days to the file's first day.
  RunSheet.rc.sim_af = 1;
  RunSheet.rc.sim_mf = 0;
  RunSheet.wthFirst = 1, RunSheet.wthLast = 2;
  RunSheet.rc.date_0 = 10, RunSheet.rc.date_1 = 12;
  static int asked;
  asked = 0;
  ports.onAsk = [](int, const char *) { return asked++ ? 1 : 0; };
  EXPECT_EQ(CheckRunFileDays(&RunSheet), 0);  // No: the user changes the file instead
  EXPECT_EQ(RunSheet.rc.date_0, 10);
  EXPECT_EQ(CheckRunFileDays(&RunSheet), 1);  // Yes: the run moves to the file's first day
  EXPECT_EQ(RunSheet.rc.date_0, 1);
  EXPECT_EQ(RunSheet.rc.date_1, 1);
  EXPECT_EQ(asked, 2);
}

TEST_F(RunSheetTest, TimeFileAndRestartHeaders) {
  int first = 0, last = 0;
  EXPECT_EQ(CheckTimeFileHeader(fixturePath("two-days.wth").c_str(), 0, &first, &last), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(CheckTimeFileHeader(fixturePath("two-days.wth").c_str(), 1, &first, &last), 1);  // not a contaminant file
  std::string badDate = writeScratchFile("bad-date.wth", "WeatherFile NorvelW 2.0\ndescription\n13/40 1/2\n");
  EXPECT_EQ(CheckTimeFileHeader(badDate.c_str(), 0, &first, &last), 1);
  EXPECT_EQ(CheckTimeFileHeader(testScratchPath("none.wth").c_str(), 0, &first, &last), 1);

  // The restart file: ten little-endian integers, the seven counts matching the project.
  snprintf(ProjectDrive, sizeof ProjectDrive, "%s", "");
  snprintf(ProjectFolder, sizeof ProjectFolder, "%s", testScratchDir().c_str());
  snprintf(ProjectName, sizeof ProjectName, "%s", "restart");
  writeRestartHeader(ZnLst.count, CssLst.count);
  ASSERT_EQ(ReadRestartHeader(&first, &last), 0);
  EXPECT_EQ(first, 335);
  EXPECT_EQ(last, 31);
  writeRestartHeader(ZnLst.count + 1, CssLst.count);
  EXPECT_EQ(ReadRestartHeader(&first, &last), 1);
  writeScratchFile("restart.rst", "short");
  EXPECT_EQ(ReadRestartHeader(&first, &last), 1);
}

// The engine counts in the header only the source/sinks its run keeps: one whose multiplier
// is 0 takes no part, so the corridor's one tracer release at multiplier 0 makes the count 0.
// The header's species part must name the corridor's tracer.
TEST_F(RunSheetTest, RestartHeaderCountsTheSourcesTheRunKeeps) {
  ResetProject();
  ASSERT_EQ(ReadProjectFile(examplePath("corridor-duct.prj").c_str()), 1);
  ASSERT_EQ(CssLst.count, 1);
  snprintf(ProjectDrive, sizeof ProjectDrive, "%s", "");
  snprintf(ProjectFolder, sizeof ProjectFolder, "%s", testScratchDir().c_str());
  snprintf(ProjectName, sizeof ProjectName, "%s", "restart");
  int first = 0, last = 0;
  writeRestartHeader(ZnLst.count, 1);
  EXPECT_EQ(ReadRestartHeader(&first, &last), 0);
  CssLst.vec[1]->mult = 0.0f;
  EXPECT_EQ(ReadRestartHeader(&first, &last), 1);
  writeRestartHeader(ZnLst.count, 0);
  EXPECT_EQ(ReadRestartHeader(&first, &last), 0);
  // The species part: another species in place of the project's, or no part at all (a file
  // of an engine before it, which the engine refuses), offers no days.
  ASSERT_GT(nctm, 0);
  std::vector<std::string> other;
  for (int32_t k = 0; k < nctm; k++) other.push_back(k == 0 ? "NOT-THERE" : Ctm[k]->head.name);
  writeRestartHeader(ZnLst.count, 0, other);
  EXPECT_EQ(ReadRestartHeader(&first, &last), 1);
  writeRestartHeader(ZnLst.count, 0, {}, "");
  EXPECT_EQ(ReadRestartHeader(&first, &last), 1);
}

// The days of a restart file are offered by the engine's own verdict on its species
// (rst_species_fit). full.prj's contaminants line is H2O (non-trace), CO2 (trace): a file
// naming them in the line's order is offered, the same two the other way round not (the
// engine would refuse it; the names compared as a set offered it). A file of an earlier
// engine ("NVSP") names them in that engine's order, the remainder's species first: H2O,
// CO2 is offered, CO2 first is not. A file without the species part is offered for a
// project without contaminants (cfd-room.prj), whose records hold no species values, and
// refused for one with them.
TEST_F(RunSheetTest, RestartDaysOfferedByTheEnginesSpeciesVerdict) {
  auto besideTheProject = [] {
    snprintf(ProjectDrive, sizeof ProjectDrive, "%s", "");
    snprintf(ProjectFolder, sizeof ProjectFolder, "%s", testScratchDir().c_str());
    snprintf(ProjectName, sizeof ProjectName, "%s", "restart");
  };
  ResetProject();
  ASSERT_EQ(ReadProjectFile(fixturePath("full.prj").c_str()), 1);
  besideTheProject();
  ASSERT_EQ(nctm, 2);
  ASSERT_STREQ(CtmFileOrder[0]->head.name, "H2O");
  ASSERT_STREQ(CtmFileOrder[1]->head.name, "CO2");
  // The source/sink count the run keeps: the one an earlier engine's file, in the line's
  // order (H2O carries the remainder), is offered with.
  int first = 0, last = 0, sources = 0;
  for (; sources <= CssLst.count; sources++) {
    writeRestartHeader(ZnLst.count, sources, {"H2O", "CO2"}, "NVSP");
    if (ReadRestartHeader(&first, &last) == 0) break;
  }
  ASSERT_LE(sources, CssLst.count) << "no file is offered";
  struct Case {
    const char *tag;
    std::vector<std::string> names;
    int offered;
  } cases[] = {
      {"NVSF", {"H2O", "CO2"}, 1},
      {"NVSF", {"CO2", "H2O"}, 0},
      {"NVSR", {"H2O", "CO2"}, 1},
      {"NVSR", {"CO2", "H2O"}, 0},
      {"NVSL", {"H2O", "CO2"}, 1},
      {"NVSL", {"CO2", "H2O"}, 0},
      {"NVSP", {"H2O", "CO2"}, 1},
      {"NVSP", {"CO2", "H2O"}, 0},
      {"", {}, 0},
  };
  for (const Case &c : cases) {
    writeRestartHeader(ZnLst.count, sources, c.names, c.tag);
    EXPECT_EQ(ReadRestartHeader(&first, &last) == 0, c.offered != 0) << c.tag << " " << c.names.size();
  }

  ResetProject();
  ASSERT_EQ(ReadProjectFile(examplePath("cfd-room.prj").c_str()), 1);
  ASSERT_EQ(nctm, 0);
  besideTheProject();
  writeRestartHeader(ZnLst.count, 0, {}, "");
  ASSERT_EQ(ReadRestartHeader(&first, &last), 0);
  EXPECT_EQ(first, 335);
  writeRestartHeader(ZnLst.count, 0, {}, "NVSL");
  EXPECT_EQ(ReadRestartHeader(&first, &last), 0);
}

/* Results of the open SIM file, per SIM node; node 'failing' cannot be read. */
int failingNode = 0;
int nodeConc(int32_t node, int, float *out) {
  if (node == failingNode) return 0;
  for (int k = 0; k < nctm; k++) out[k] = 0.001f * (float)node + 0.0001f * (float)k;
  return 1;
}

TEST_F(RunSheetTest, CurrentResultsConcentrationsAreAllReadThenApplied) {
  ASSERT_GT(ZnLst.count, 0);
  Zone *z = ZnLst.vec[1];
  ASSERT_TRUE(z && z->CC0);
  const float before = z->CC0[0];
  // No SIM file open: refused, nothing changed.
  EXPECT_EQ(SetInitialConcs(1306), 1);
  EXPECT_FLOAT_EQ(z->CC0[0], before);
  checkPort.simNodeConc = nodeConc;
  ResultsState.simFile = 3;
  ResultsState.zcres = 1;
  EXPECT_EQ(CurrentResultsAvailable(), 1);
  z->simNode = 4;
  failingNode = 4;
  messages.all.clear();
  EXPECT_EQ(SetInitialConcs(1306), 1);
  EXPECT_TRUE(messages.contains("could not be read; nothing was changed.")) << messages.all;
  EXPECT_FLOAT_EQ(z->CC0[0], before);
  failingNode = 0;
  EXPECT_EQ(SetInitialConcs(1306), 0);
  EXPECT_FLOAT_EQ(z->CC0[0], 0.004f);
  checkPort = CheckPort{};
  // Zero: a trace species' default is 0.
  EXPECT_EQ(SetInitialConcs(1304), 0);
  EXPECT_FLOAT_EQ(z->CC0[0], Ctm[0]->t ? Ctm[0]->CCdef : 0.0f);
}

}  // namespace
