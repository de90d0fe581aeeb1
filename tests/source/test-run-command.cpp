// test-run-command: Run Simulation and Run Building Check over a fake process table and a
// fake window side: the checks that stop a run (and close the Results Display window), the
// save's result examined, the engine started by its application name with exactly the
// project path and one switch, the editor greyed and enabled again, every way an engine
// ends (a status of 259 is an end, a failed wait an abnormal end), the balance results
// after every duct balance run; then the same through the real child process layer with
// the fake engine, which records its argument vector.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CUTILS.h"
#include "Utils.h"
#include "check-problems.h"
#include "command-line.h"
#include "contaminant-order.h"
#include "contaminants.h"
#include "display-modes.h"
#include "editor-services.h"
#include "engine-process.h"
#include "fake-ports.h"
#include "item-dialogs.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "run-command.h"
#include "sketch-port.h"
#include "test-support.h"
#include "values-file.h"

namespace fs = std::filesystem;

namespace {

/* The fake process: what was started, and how it answers. */
struct FakeProcess {
  std::string application, line, folder;
  int detached = -1, starts = 0, closes = 0;
  int startFails = 0;
  int state = PROCESS_RUNNING;
  int codeReadable = 1;
  uint32_t code = 0;
} fake;
int token;

const EngineProcess FakeTable = {
    [](const std::vector<std::string> &args, const std::string &folder, int detached) -> void * {
      fake.starts++;
      fake.application = args[0];
      fake.folder = folder;
      BuildWindowsCommandLine(args, fake.line);  // the line Windows is given
      fake.detached = detached;
      return fake.startFails ? nullptr : &token;
    },
    [](void *) { return fake.state; },
    [](void *, uint32_t *code) {
      if (!fake.codeReadable) return 0;
      *code = fake.code;
      return 1;
    },
    [](void *) { fake.closes++; }};

/* The window side: every call as a word in one trace. */
std::string trace;
int saveResult;
std::string engine = "C:\\Program Files\\Norvel\\NORVELX3.exe";

void add(const std::string &word) { trace += word + " "; }

RunUi fakeUi() {
  RunUi u{};
  u.enableMenus = [](int on) { add(on ? "menus+" : "menus-"); };
  u.enableSketchpad = [](int on) { add(on ? "sketch+" : "sketch-"); };
  u.enableToolWindows = [](int on) { add(on ? "tools+" : "tools-"); };
  u.startTimer = [] { add("timer+"); };
  u.killTimer = [] { add("timer-"); };
  u.fileExists = [](const char *path) { return fs::exists(path) ? 1 : 0; };
  u.save = [] {
    add("save");
    return saveResult;
  };
  u.untitled = [] { return 0; };
  u.resultsMode = [] { add(ResultsState.available ? "results(available)" : "results(none)"); };
  u.enginePath = [] { return engine; };
  return u;
}

/* The sketch port's toolbar and Results Display, into the same trace. */
SketchPort fakeSketch() {
  SketchPort p;
  p.enableToolbar = [](int a, int b, int c, int d, int e, int, int, int h) {
    add(a && b && c && d && e && h ? "toolbar+" : !a && !b && !c && !d && !e && !h ? "toolbar-" : "toolbar?");
  };
  p.closeResultsDisplay = [] { add("close221"); };
  return p;
}

struct RunCommand : ::testing::Test {
  FakePorts ports;
  int &balanceImports = ports.balanceImports;  // the balance results imported
  ReportCapture messages;
  void SetUp() override {
    startEditorSession("run-command");
    ResetProject();
    ASSERT_EQ(ReadProjectFile(examplePath("house.prj").c_str()), 1);
    snprintf(ProjectPath, sizeof ProjectPath, "%s", "C:\\Proj & Co (2)\\tracer day.prj");
    PrjRunControl.doDlg = 1;
    fake = FakeProcess{};
    engineProcess = FakeTable;
    runUi = fakeUi();
    sketchPort = fakeSketch();
    trace.clear();
    saveResult = 0;
    engine = "C:\\Program Files\\Norvel\\NORVELX3.exe";
    messages.all.clear();
  }
  void TearDown() override {
    engineProcess = PlatformEngineProcess;
    runUi = RunUi{};
    sketchPort = SketchPort{};
    SimRunning = 0;
    endEditorSession();
  }
};

TEST_F(RunCommand, StartsTheEngineByNameWithTheProjectPathAndGreysTheEditorUntilItEnds) {
  ASSERT_EQ(RunSimulationCmd(4026), 0) << messages.all;
  EXPECT_EQ(fake.application, engine);
  EXPECT_EQ(SplitWindowsCommandLine(fake.line),
            (std::vector<std::string>{engine, "C:\\Proj & Co (2)\\tracer day.prj", "-d"}));
  EXPECT_EQ(fake.detached, 1);
  EXPECT_EQ(trace, "save toolbar- menus- sketch- tools- timer+ ");
  EXPECT_EQ(SimRunning, 1);
  EXPECT_EQ(SimCommandAllowed(), 0);

  // A second Run while the engine runs starts nothing and keeps the first engine watched.
  EXPECT_EQ(RunSimulationCmd(4026), 1);
  EXPECT_EQ(fake.starts, 1);

  trace.clear();
  SimWatchTick();
  SimWatchTick();
  EXPECT_EQ(trace, "");  // still running
  fake.state = PROCESS_ENDED;
  fake.code = 0;
  SimWatchTick();
  EXPECT_EQ(trace, "timer- menus+ sketch+ toolbar+ tools+ results(available) ");
  EXPECT_EQ(fake.closes, 1);
  EXPECT_EQ(SimRunning, 0);
  EXPECT_EQ(SimCommandAllowed(), 1);
  EXPECT_EQ(messages.all, "");
  SimWatchTick();  // nothing left to watch
  EXPECT_EQ(fake.closes, 1);

  // The console form: " -c", not detached.
  PrjRunControl.doDlg = 0;
  ASSERT_EQ(RunSimulationCmd(4026), 0);
  EXPECT_EQ(SplitWindowsCommandLine(fake.line).back(), "-c");
  EXPECT_EQ(fake.detached, 0);
}

TEST_F(RunCommand, EveryEndIsSeenAndReported) {
  struct Case {
    int state, readable;
    uint32_t code;
    const char *message;
    const char *results;
  } cases[] = {
      {PROCESS_ENDED, 1, 0, "", "results(available)"},
      {PROCESS_ENDED, 1, 1, "NOTE NORVELX.EXE: simulation terminated by user.", "results(none)"},
      {PROCESS_ENDED, 1, 2, "ERROR NORVELX.EXE: simulation terminated abnormally.", "results(none)"},
      // Finished with errors: said so, and the results it kept are offered.
      {PROCESS_ENDED, 1, 3, "WARNING NORVELX.EXE: simulation finished with errors; see the run log (.xlog).",
       "results(available)"},
      // 259 is what Windows calls "still active": an engine exiting with it has ended.
      {PROCESS_ENDED, 1, 259, "ERROR NORVELX.EXE: simulation terminated abnormally.", "results(none)"},
      {PROCESS_ENDED, 1, 0xFFFFFFFFu, "ERROR NORVELX.EXE: simulation terminated abnormally.", "results(none)"},
      {PROCESS_ENDED, 0, 0, "ERROR NORVELX.EXE: simulation terminated abnormally.", "results(none)"},
      {PROCESS_WAIT_FAILED, 1, 0, "ERROR NORVELX.EXE: simulation terminated abnormally.", "results(none)"},
  };
  for (const Case &c : cases) {
    fake.state = PROCESS_RUNNING;
    ASSERT_EQ(RunSimulationCmd(4026), 0) << c.code;
    messages.all.clear();
    trace.clear();
    fake.state = c.state;
    fake.codeReadable = c.readable;
    fake.code = c.code;
    SimWatchTick();
    EXPECT_NE(messages.all.find(c.message), std::string::npos) << c.code << ": " << messages.all;
    if (!c.message[0]) EXPECT_EQ(messages.all, "");
    EXPECT_NE(trace.find(c.results), std::string::npos) << c.code << ": " << trace;
    EXPECT_EQ(SimRunning, 0);
  }
}

/* A run that ends without results (stopped, failed) leaves the earlier SIM file as it was:
 * it is offered in the session as after an Open, read under the species of its columns
 * before the run; a run that made results binds the line it ran. Without a SIM file there
 * is nothing to offer. */
TEST_F(RunCommand, TheEarlierResultsAreOfferedAfterARunThatMadeNone) {
  const std::string dir = makeScratchFolder("earlier-sim");
  snprintf(ProjectDrive, sizeof ProjectDrive, "%s", "");
  snprintf(ProjectFolder, sizeof ProjectFolder, "%s/", dir.c_str());
  snprintf(ProjectName, sizeof ProjectName, "%s", "house");
  // The earlier SIM file's columns: one species since deleted (the line no longer has it).
  const std::vector<Species *> earlier = {nullptr};
  struct Case {
    uint32_t code;
    bool sim;
    const char *results;
    bool earlierColumns;
  } cases[] = {
      {1, true, "results(available)", true},  {2, true, "results(available)", true},
      {1, false, "results(none)", true},      {0, true, "results(available)", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.sim ? " with a SIM file" : " without a SIM file"));
    fs::remove(dir + "/house.sim");
    if (c.sim) writeFileBytes(dir + "/house.sim", "the earlier results\n");
    CtmSimOrder = earlier;
    fake.state = PROCESS_RUNNING;
    ASSERT_EQ(RunSimulationCmd(4026), 0) << messages.all;
    trace.clear();
    fake.state = PROCESS_ENDED;
    fake.code = c.code;
    SimWatchTick();
    EXPECT_NE(trace.find(c.results), std::string::npos) << trace;
    EXPECT_EQ(CtmSimOrder, c.earlierColumns ? earlier : CtmFileOrder);
  }
}

TEST_F(RunCommand, ABalanceRunOffersItsResultsAfterEveryEnd) {
  PrjRunControl.sim_af = 2;
  for (uint32_t code : {0u, 2u}) {
    fake.state = PROCESS_RUNNING;
    ASSERT_EQ(RunSimulationCmd(4026), 0);
    fake.state = PROCESS_ENDED;
    fake.code = code;
    SimWatchTick();
  }
  EXPECT_EQ(balanceImports, 2);
  PrjRunControl.sim_af = 0;
  ASSERT_EQ(RunSimulationCmd(4026), 0);
  SimWatchTick();
  EXPECT_EQ(balanceImports, 2);
}

TEST_F(RunCommand, WhatStopsARunStartsNothingAndClosesTheResultsWindow) {
  std::string wth = writeScratchFile("bad.wth", "WeatherFile NorvelW 1.0\nold\n1/1 1/2\n");
  struct Case {
    const char *what;
    void (*set)();
    const char *message;
    const char *trace;
  } cases[] = {
      {"failed save", [] { saveResult = 1; }, "", "save close221 "},
      // Refused as a missing values file is: an ERROR, the run not made.
      {"missing WPC file", [] { snprintf(PrjRunControl.wpcFile, 256, "%s", "gone.wpc"); }, "ERROR WPC file not found.",
       "close221 "},
      // Named through a folder that is not there: the full path it stands for.
      {"missing WPC file named through a relative folder",
       [] { snprintf(PrjRunControl.wpcFile, 256, "%s", "sub/../gone.wpc"); },
       "examples/gone.wpc\nThe project was not run.", "close221 "},
      {"missing weather file",
       [] {
         PrjRunControl.sim_af = 1;
         snprintf(PrjRunControl.wthFile, PRJ_PATHLEN, "%s", "gone.wth");
       },
       "ERROR The weather file path given is not valid.", "close221 "},
      {"bad weather header",
       [] {
         PrjRunControl.sim_af = 1;
         snprintf(PrjRunControl.wthFile, PRJ_PATHLEN, "%s", testScratchPath("bad.wth").c_str());
       },
       "ERROR The weather file header is not valid.", "close221 "},
      {"cut project path", [] { snprintf(ProjectPath, sizeof ProjectPath, "%s", "C:\\projects\\tracer da"); },
       "ERROR The project path is not complete: C:\\projects\\tracer da", "save "},
      {"command line beyond Windows' limit", [] { engine = std::string(33000, 'e'); },
       "ERROR The engine's command line would be longer than Windows takes", "save "},
      {"engine not found", [] { fake.startFails = 1; }, "ERROR NORVELX3.exe was not found in the NorvelW directory.",
       "save "},
      // The engine would refuse it before any work: not started at all.
      {"an earlier result marked read-only",
       [] {
         snprintf(ProjectPath, sizeof ProjectPath, "%s", testScratchPath("kept.prj").c_str());
         const std::string ach = writeScratchFile("kept.ach", "the earlier run's\n");
         std::filesystem::permissions(ach, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
       },
       "kept.ach is read-only; the project was not run. Make it writable or remove it, then run the project again.",
       "save "},
  };
  const RunControl kept = PrjRunControl;
  const std::string path = ProjectPath;
  for (const Case &c : cases) {
    PrjRunControl = kept;
    snprintf(ProjectPath, sizeof ProjectPath, "%s", path.c_str());
    engine = "C:\\Norvel\\NORVELX3.exe";
    saveResult = 0;
    fake.startFails = 0;
    c.set();
    trace.clear();
    messages.all.clear();
    EXPECT_EQ(RunSimulationCmd(4026), 1) << c.what;
    EXPECT_NE(messages.all.find(c.message), std::string::npos) << c.what << ": " << messages.all;
    EXPECT_EQ(trace, c.trace) << c.what;
    EXPECT_EQ(SimRunning, 0) << c.what;
  }
  std::filesystem::permissions(testScratchPath("kept.ach"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(fake.application.empty() || fake.starts == 1);  // only the refused start reached it
  // A weather file is not examined by a steady run, nor a contaminant file without a
  // transient contaminant run.
  PrjRunControl = kept;
  snprintf(PrjRunControl.wthFile, PRJ_PATHLEN, "%s", "gone.wth");
  snprintf(PrjRunControl.ctmFile, PRJ_PATHLEN, "%s", "gone.ctm");
  PrjRunControl.sim_mf = 1;
  trace.clear();
  EXPECT_EQ(RunSimulationCmd(4024), 0) << messages.all;
  EXPECT_EQ(trace, "save ");  // the building check saves and starts nothing
  PrjRunControl = kept;
}

/* A weather or contaminant file the project names but that is not there: Open warns with
 * the path it was looked for under, and the run's refusal names that path too (both were
 * silent about the file). */
TEST_F(RunCommand, AMissingWeatherFileIsNamedAtOpenAndByTheRunsRefusal) {
  snprintf(ProjectDrive, sizeof ProjectDrive, "%s", "");
  snprintf(ProjectFolder, sizeof ProjectFolder, "%s", testScratchDir().c_str());
  const std::string wth = testScratchDir() + "gone.wth", ctm = testScratchDir() + "gone.ctm";
  PrjRunControl.sim_af = 1;
  snprintf(PrjRunControl.wthFile, PRJ_PATHLEN, "%s", "gone.wth");
  snprintf(PrjRunControl.ctmFile, PRJ_PATHLEN, "%s", "gone.ctm");
  ProjectOpened(0);
  EXPECT_EQ(messages.all, "WARNING The project's weather file was not found:\n" + wth +
                              "\nWARNING The project's contaminant file was not found:\n" + ctm + "\n");
  messages.all.clear();
  EXPECT_EQ(RunSimulationCmd(4026), 1);
  EXPECT_TRUE(messages.contains("ERROR The weather file path given is not valid.\n" + wth + "\n")) << messages.all;
  // Files that are there, or none named, give no warning at Open.
  messages.all.clear();
  snprintf(PrjRunControl.wthFile, PRJ_PATHLEN, "%s", "null");
  snprintf(PrjRunControl.ctmFile, PRJ_PATHLEN, "%s", "");
  ProjectOpened(0);
  EXPECT_EQ(messages.all, "");
  // The same through File > Open's read of a file: the tracer day project copied without its
  // weather file into a folder of its own.
  const std::string dir = makeScratchFolder("open-no-weather");
  fs::copy_file(examplePath("tracer-day.prj"), dir + "/tracer.prj", fs::copy_options::overwrite_existing);
  messages.all.clear();
  ASSERT_EQ(OpenProjectFile((dir + "/tracer.prj").c_str()), 1) << messages.all;
  ProjectOpened(0);
  EXPECT_TRUE(messages.contains("WARNING The project's weather file was not found:\n" + dir + "/tracer-day.wth"))
      << messages.all;
}

/* A run from Jan 1 listed every second with exactly n output steps (n >= 2): whole days
 * of 86402 steps, then a last day cut at time_1 (s1 + 2 steps), or a first day begun at
 * 1 s (86401 steps) when the rest would not fit a day. */
void listSteps(int64_t n) {
  RunControl &rc = PrjRunControl;
  rc.t_list = rc.t_step = 1;
  rc.date_0 = 1;
  rc.time_0 = 0;
  const int64_t days = (n - 2) / 86402, rest = (n - 2) % 86402;
  if (rest < 86400) {
    rc.date_1 = (int32_t)(1 + days), rc.time_1 = (int32_t)rest;
  } else if (rest == 86400) {
    rc.date_1 = (int32_t)(1 + days), rc.time_1 = 86400;
  } else {
    rc.time_0 = 1;
    rc.date_1 = (int32_t)(2 + days), rc.time_1 = 0;
  }
}

/* The species as the engine takes them stop a run with the engine's own message: the house
 * given the non-trace species A (default 0.6) and C (0.4) and the trace species B, then one
 * of them made unrunnable. A zone's initial sum is listed at its icon, the others come in a
 * box; nothing is saved or started. */
TEST_F(RunCommand, TheSpeciesRuleStopsARunWithTheEnginesMessage) {
  const struct {
    const char *name;
    int16_t t;
    float CCdef;
  } made[] = {{"A", 1, 0.6f}, {"B", 0, 6e-4f}, {"C", 1, 0.4f}};
  for (const auto &m : made) {
    Species sp = Species();
    snprintf(sp.head.name, sizeof sp.head.name, "%s", m.name);
    sp.s = 1, sp.t = m.t, sp.CCdef = m.CCdef, sp.molwt = 29.0f, sp.Cp = 1000.0f;
    InsertElement(&SpcsLst.sorted, &sp, sizeof sp, &PrjPool);
  }
  ASSERT_EQ(RebuildContaminants(), 0);
  ASSERT_EQ(nctm, 3);
  auto species = [](const char *name) { return reinterpret_cast<Species *>(LookupElement(SpcsLst.sorted.first, name)); };
  auto zoneColumn = [](const char *name) {
    for (int32_t k = 0; k < nctm; k++)
      if (strcmp(Ctm[k]->head.name, name) == 0) return k;
    return -1;
  };
  struct Case {
    const char *what;
    std::function<void()> set;
    const char *message;   // in a box, or in the problem list ("Error: ..." at the zone's icon)
    bool listed;
  } cases[] = {
      {"runnable species", [] {}, "", false},
      {"a simulated species of molar mass 0", [&] { species("B")->molwt = 0.0f; },
       "Invalid molar mass of a simulated species, species 2", false},
      {"a negative molar mass", [&] { species("A")->molwt = -44.0098f; },
       "Invalid molar mass of a simulated species, species 1", false},
      {"a zone's non-trace sum off 1",
       [&] {
         ZnLst.vec[2]->CC0[zoneColumn("A")] = 0.3f;
         ZnLst.vec[2]->CC0[zoneColumn("C")] = 0.3f;
       },
       "Error: Unreasonable initial mass fractions.", true},
      {"one non-trace species in a contaminant run",
       [&] {
         species("C")->t = 0;   // A alone, all of every node's non-trace air
         species("A")->CCdef = 1.0f;
         for (int32_t i = 1; i <= ZnLst.count; i++)
           if (ZnLst.vec[i]) ZnLst.vec[i]->CC0[zoneColumn("A")] = 1.0f;
         for (int32_t j = 1; j <= JctLst.count; j++)
           if (JctLst.vec[j] && JctLst.vec[j]->CC0) JctLst.vec[j]->CC0[zoneColumn("A")] = 1.0f;
         PrjRunControl.sim_mf = 1;
       },
       "Cannot process only one non-trace contaminant", false},
  };
  const RunControl kept = PrjRunControl;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PrjRunControl = kept;
    for (const auto &m : made) {
      species(m.name)->molwt = 29.0f;
      species(m.name)->t = m.t;
      species(m.name)->CCdef = m.CCdef;
    }
    for (int32_t i = 1; i <= ZnLst.count; i++)
      for (int32_t k = 0; ZnLst.vec[i] && k < nctm; k++) ZnLst.vec[i]->CC0[k] = Ctm[k]->CCdef;
    c.set();
    trace.clear();
    messages.all.clear();
    fake.starts = 0;
    const bool refused = c.message[0] != '\0';
    EXPECT_EQ(RunSimulationCmd(4026), refused ? 1 : 0) << messages.all;
    std::string listed;
    for (CheckProblem *p = CheckProblems; p; p = p->next) listed += std::string(p->text) + "\n";
    if (refused) EXPECT_NE((c.listed ? listed : messages.all).find(c.message), std::string::npos) << messages.all << listed;
    EXPECT_EQ(fake.starts, refused ? 0 : 1);
    EXPECT_EQ(trace.find("save") == std::string::npos, refused) << trace;
    if (!refused) {
      SimWatchTick();   // the engine still runs
      fake.state = PROCESS_ENDED;
      SimWatchTick();
    }
  }
}

TEST_F(RunCommand, TheSizeQuestionFromFourGigabytesOn) {
  // The estimate grows by one step's bytes a step: the first step count that reaches
  // 4096 MB (4 * 1024^3 bytes) asks, the one before does not.
  for (int64_t n : {2, 86401, 86402, 86403, 86404, 200000}) {
    listSteps(n);
    SimSizeInput in = {};
    in.date0 = PrjRunControl.date_0, in.time0 = PrjRunControl.time_0;
    in.date1 = PrjRunControl.date_1, in.time1 = PrjRunControl.time_1, in.listStep = 1;
    ASSERT_EQ(SimOutputSteps(in), n);
  }
  listSteps(1000);
  const double e1 = EstimateSimFileSize() * 1048576.0;
  listSteps(2000);
  const double step = (EstimateSimFileSize() * 1048576.0 - e1) / 1000.0, fixed = e1 - 1000.0 * step;
  ASSERT_GT(step, 0.0);
  const int64_t first = (int64_t)std::ceil((4294967296.0 - fixed) / step);
  static std::vector<std::string> asked;
  static int answer;
  ports.onAsk = [](int, const char *q) {
    asked.push_back(q);
    return answer;
  };
  listSteps(first - 1);
  ASSERT_LT(EstimateSimFileSize(), 4096.0);
  EXPECT_EQ(RunSimulationCmd(4026), 0) << messages.all;
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(fake.starts, 1);
  fake.state = PROCESS_ENDED;
  SimWatchTick();

  listSteps(first);
  ASSERT_GE(EstimateSimFileSize(), 4096.0);
  answer = 0;
  trace.clear();
  EXPECT_EQ(RunSimulationCmd(4026), 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "The size of the simfile will be: 4096 Megabytes. Windows 98 is unable to handle sim files which are that "
            "large. Do you want to run the simulation?");
  EXPECT_EQ(trace, "save close221 ");  // saved first, then nothing started
  EXPECT_EQ(fake.starts, 1);
  answer = 1;
  EXPECT_EQ(RunSimulationCmd(4026), 0);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(fake.starts, 2);
  // Run Building Check never asks.
  fake.state = PROCESS_ENDED;
  SimWatchTick();
  EXPECT_EQ(RunSimulationCmd(4024), 0);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(RunCommand, ValuesFilesMustHoldEveryDayOfATransientRun) {
  // A run from Dec 15 to Jan 10 walks over the year end: a file of Jan 1 to Jun 30 misses
  // December even though its first day lies before the start and its last after the stop.
  PrjRunControl.sim_af = 1;
  PrjRunControl.date_0 = 349;
  PrjRunControl.date_1 = 10;
  ProjectCvfHeader.count = 1;
  ProjectCvfHeader.startDay = 1;
  ProjectCvfHeader.endDay = 181;
  EXPECT_EQ(RunSimulationCmd(4026), 1);
  EXPECT_TRUE(messages.contains("ERROR CVF does not include entire simulation period")) << messages.all;
  ProjectCvfHeader.startDay = 335;
  ProjectCvfHeader.endDay = 31;
  messages.all.clear();
  EXPECT_EQ(RunSimulationCmd(4026), 0) << messages.all;
  ProjectCvfHeader.count = 0;
}

#ifdef NV_HAVE_FAKE_ENGINE
#ifndef _WIN32
/* The real child process layer: the fake engine copied under the engine's name into a
 * folder with blanks, run on a project path with "&", "%", "^" and blanks. */
TEST_F(RunCommand, TheChildProcessReceivesExactlyItsArguments) {
  engineProcess = PlatformEngineProcess;
  fs::path dir = makeScratchFolder("Norvel 3 & Co");
  fs::path exe = dir / "NORVELX3.exe";
  fs::copy_file(testPathArg("fake-engine"), exe, fs::copy_options::overwrite_existing);
  engine = exe.string();
  const std::string project = (dir / "Proj & Co (2) 100% ^x" / "tracer day.prj").string();
  snprintf(ProjectPath, sizeof ProjectPath, "%s", project.c_str());
  struct Case {
    const char *status;
    uint32_t code;
    const char *message;
  } cases[] = {{"0 300", 0, ""},
               {"1", 1, "NOTE NORVELX.EXE: simulation terminated by user."},
               {"2", 2, "ERROR NORVELX.EXE: simulation terminated abnormally."},
               {"-1", 255, "ERROR NORVELX.EXE: simulation terminated abnormally."}};
  for (const Case &c : cases) {
    writeFileBytes((dir / "NORVELX3.status").string(), c.status);
    fs::remove(dir / "NORVELX3.args");
    messages.all.clear();
    ASSERT_EQ(RunSimulationCmd(4026), 0) << messages.all;
    ASSERT_EQ(SimRunning, 1);
    for (int i = 0; i < 500 && SimRunning; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      SimWatchTick();
    }
    ASSERT_EQ(SimRunning, 0) << c.status;
    EXPECT_EQ(readFileBytes((dir / "NORVELX3.args").string()), engine + "\n" + project + "\n-d\n");
    if (c.message[0]) EXPECT_TRUE(messages.contains(c.message)) << c.status << ": " << messages.all;
    else EXPECT_EQ(messages.all, "");
    EXPECT_EQ(ResultsState.available, c.code == 0 ? 1 : 0);
  }
  // Not there: nothing started, nothing greyed.
  fs::remove(exe);
  messages.all.clear();
  EXPECT_EQ(RunSimulationCmd(4026), 1);
  EXPECT_TRUE(messages.contains("ERROR NORVELX3.exe was not found in the NorvelW directory.")) << messages.all;
  EXPECT_EQ(SimRunning, 0);
}
#endif
#endif

}  // namespace
