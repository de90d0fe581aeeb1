// test-af-bookkeeping: the per-step bookkeeping of the airflow results (day and run
// extremes, wind and gage pressures, the short time step's stability limit) and the
// contaminant systems' link and reaction terms and air masses are skipped in steps where
// nothing they read changed. Whole runs in this process, each once with the skips
// and once with every change forced and nothing kept (everything redone at every step): every file the run
// writes is the same byte for byte (the run log without its folder and timing lines), and
// the skips happened where the airflow stood still and never where it was solved. The
// airflow system of a transient airflow run is factorised only in steps whose flows change.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "af-net.h"
#include "module-state.h"
#include "run-in-process.h"
#include "run-state.h"
#include "solver-stats.h"
#include "test-support.h"

namespace {

/* The run log without what differs between two runs of one project: the folder, the
 * program's path, the dates and the timings. */
std::string bookLogText(const std::string &text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("cwd:", 0) == 0 || line.rfind("Program:", 0) == 0 || line.find("Created:") != std::string::npos ||
        line.rfind("Time to", 0) == 0)
      continue;
    out += line + "\n";
  }
  return out;
}

struct BookRun {
  std::map<std::string, std::string> files;   // every file of the run's folder but the inputs
  AfSkipCounts skipped;
};

struct BookCase {
  const char *name;
  const char *project;   // without ".prj"
  std::map<std::string, std::string> (*files)();   // the project's text and its inputs
  bool extremes, wind, gage, stability, assembly;   // skips expected (true) or none at all (false)
};

std::map<std::string, std::string> steadyRoomFiles() { return {{"mf-room.prj", readFileBytes(e2ePath("mf-room.prj"))}}; }

/* time-weather (transient airflow, a wall with a wind profile) with weather that holds still
 * from 00:00 to 06:00 of the first day and from 00:00 to 12:00 of the second, and moves (wind
 * speed and direction, temperature, pressure) everywhere else. */
std::map<std::string, std::string> weatherFiles() {
  std::string w = readFileBytes(e2ePath("time-weather.wth"));
  w = replacedOnce(w, "1/1 06:00:00 263.15 100325 4 350", "1/1 06:00:00 273.15 101325 0 350");
  w = replacedOnce(w, "1/2 12:00:00 285.15 101525 3  60", "1/2 12:00:00 275.15 101325 4  10");
  return {{"time-weather.prj", readFileBytes(e2ePath("time-weather.prj"))}, {"time-weather.wth", w}};
}

std::map<std::string, std::string> shortStepFiles() {
  return {{"corridor-duct.prj", readFileBytes(fixturePath("../../examples/corridor-duct.prj"))}};
}

/* The tracer room of scheduled_sink_project: a sink switched on at 12:00 changes what the
 * source and sink models put in once; the link terms stay. */
std::map<std::string, std::string> scheduledSinkFiles() { return {{"sched.prj", scheduled_sink_project()}}; }

/* mf-room under the outdoor concentrations of e2e's mf-ctm.ctm, which ramp, hold and ramp
 * again: the kept link terms stand only where the outdoor air holds still. */
std::map<std::string, std::string> outdoorFileFiles() {
  std::string room = readFileBytes(e2ePath("mf-room.prj"));
  room = replacedOnce(room, "null ! contaminant file (a variant names one)", "mf-ctm.ctm ! contaminant file");
  return {{"ctm-room.prj", room}, {"mf-ctm.ctm", readFileBytes(e2ePath("mf-ctm.ctm"))}};
}

/* mf-room with the chain A -> B -> C (5e-4 and 2e-4 1/s) and A at 1e-4 to start: the
 * reaction terms are kept with the link terms. */
std::map<std::string, std::string> reactionFiles() {
  std::string p = readFileBytes(e2ePath("mf-room.prj"));
  p = replacedOnce(p, "0 ! kinetic reactions:\n-999",
                   "1 ! kinetic reactions:\n1 4 Chain\nA to B to C\n B A 5e-4\n A A -5e-4\n C B 2e-4\n B B -2e-4\n-999");
  p = replacedOnce(p, "   1 0x03   0   0   0   1   0.000    50 293.15 0 Room", "   1 0x03   0   0   1   1   0.000    50 293.15 0 Room");
  return {{"react.prj", replacedOnce(p, "\n   1  0.0 0.0 0.0\n", "\n   1  1e-4 0.0 0.0\n")}};
}

/* mf-nontrace (dry air and vapour, both non-trace, steady airflow) by CVODE, with the vapour
 * turning into air at 1e-4 1/s: the reaction's rate is k M with the room's air mass, which
 * follows the vapour within CVODE's own steps. */
std::map<std::string, std::string> cvodeNonTraceFiles() {
  std::string p = readFileBytes(e2ePath("mf-nontrace.prj"));
  p = replacedOnce(p, "     0        0       0     1.00e-01    0     0", "     2        0       0     1.00e-01    0     0");
  p = replacedOnce(p, "          1   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)",
                   "          0   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)");
  p = replacedOnce(p, "0 ! kinetic reactions:\n-999",
                   "1 ! kinetic reactions:\n1 1 VapToAir\nthe vapour turns into air\n Air Vap 1e-4\n-999");
  p = replacedOnce(p, "   1 0x03   0   0   0   1   0.000    50 293.15 0 Room", "   1 0x03   0   0   1   1   0.000    50 293.15 0 Room");
  return {{"cvode-nt.prj", p}};
}

/* mf-room and its reaction chain by the short time step (mf_solver 1): well-mixed zones and
 * trace species only, so the steps go through the packed lists and the fixed operator. */
std::string shortStepOf(const std::string &prj) {
  return replacedOnce(prj, "!mf_solver sim_1dz sim_1dd   celldx  sim_vjt udx\n     0 ",
                      "!mf_solver sim_1dz sim_1dd   celldx  sim_vjt udx\n     1 ");
}
std::map<std::string, std::string> shortStepRoomFiles() {
  return {{"sts-room.prj", shortStepOf(readFileBytes(e2ePath("mf-room.prj")))}};
}
std::map<std::string, std::string> shortStepReactionFiles() {
  return {{"sts-react.prj", shortStepOf(reactionFiles().at("react.prj"))}};
}
/* The scheduled sink by the short time step: the source models' terms in the zones' sums. */
std::map<std::string, std::string> shortStepSinkFiles() { return {{"sts-sched.prj", shortStepOf(scheduled_sink_project())}}; }

std::map<std::string, std::string> fanSwitchFiles() {
  return {{"ctrl-fan-switch.prj", readFileBytes(e2ePath("ctrl-fan-switch.prj"))}};
}

/* One run with the changes forced on at every step (stepChangesForced). */
BookRun bookRunForced(const BookCase &c, unsigned forced) {
  namespace fs = std::filesystem;
  std::string dir = testCaseFileName("book-", "") + "-" + c.name + "-" + std::to_string(forced) + "/";
  makeScratchFolder(dir);
  std::map<std::string, std::string> inputs = c.files();
  for (const auto &f : inputs) writeScratchFile(dir + f.first, f.second);
  stepChangesForced = forced;
  run_in_process(dir, c.project);
  stepChangesForced = 0;
  BookRun r;
  r.skipped = afSkipCounts;
  for (const auto &e : fs::directory_iterator(testScratchPath(dir))) {
    std::string name = e.path().filename().string();
    if (inputs.count(name)) continue;
    std::string bytes = readFileBytes(e.path().string());
    r.files[name] = e.path().extension() == ".xlog" ? bookLogText(bytes) : bytes;
  }
  run_modules_reset();
  return r;
}

BookRun bookRun(const BookCase &c, int skip) { return bookRunForced(c, skip ? 0u : STEP_ALL | STEP_KEEP_NOTHING); }

void expectSameFiles(const BookRun &a, const BookRun &b, const std::string &what) {
  ASSERT_EQ(a.files.size(), b.files.size()) << what;
  for (const auto &f : b.files) {
    auto other = a.files.find(f.first);
    ASSERT_NE(other, a.files.end()) << what << ": " << f.first;
    EXPECT_TRUE(other->second == f.second) << what << ": " << f.first << " differs";
  }
}

class AfBookkeeping : public ::testing::TestWithParam<BookCase> {};

TEST_P(AfBookkeeping, SkippedWhereNothingChangedWithTheSameFiles) {
  const BookCase &c = GetParam();
  BookRun skipping = bookRun(c, 1);
  BookRun every = bookRun(c, 0);
  ASSERT_TRUE(skipping.files.count(std::string(c.project) + ".sim"));
  expectSameFiles(skipping, every, "everything redone");
  const AfSkipCounts &s = skipping.skipped, &e = every.skipped;
  EXPECT_EQ(e.extremes + e.wind + e.gage + e.stability + e.assembly + e.mass, 0);
  EXPECT_EQ(s.extremes > 0, c.extremes);
  EXPECT_EQ(s.wind > 0, c.wind);
  EXPECT_EQ(s.gage > 0, c.gage);
  EXPECT_EQ(s.stability > 0, c.stability);
  EXPECT_EQ(s.assembly > 0, c.assembly);
  EXPECT_EQ(s.mass > 0, c.assembly);   // the air masses hold still where the flows do
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AfBookkeeping,
    ::testing::Values(
        // Steady airflow, transient trace species by the trapezoid: nothing of the airflow
        // moves after the first step.
        BookCase{"steadyRoom", "mf-room", steadyRoomFiles, true, true, true, false, true},
        // The same with a sink switched on at 12:00 or outdoor air from a file.
        BookCase{"scheduledSink", "sched", scheduledSinkFiles, true, true, true, false, true},
        BookCase{"outdoorFile", "ctm-room", outdoorFileFiles, true, true, true, false, true},
        BookCase{"reaction", "react", reactionFiles, true, true, true, false, true},
        // Non-trace species by CVODE with a reaction, whose rate moves with the air mass
        // between airflow solves: CVODE's own steps skip nothing.
        BookCase{"cvodeNonTrace", "cvode-nt", cvodeNonTraceFiles, false, false, false, false, false},
        // Weather interpolated at every ten-minute step where it moves: the wind pressures
        // are redone there and skipped where it holds still; the airflow is solved at every
        // step, so the extremes and gage pressures are never skipped.
        BookCase{"weather", "time-weather", weatherFiles, false, true, false, false, false},
        // The short time step with ducts over steady airflow: the stability limit once.
        BookCase{"shortStep", "corridor-duct", shortStepFiles, true, true, true, true, false},
        BookCase{"shortStepRoom", "sts-room", shortStepRoomFiles, true, true, true, true, false},
        BookCase{"shortStepReaction", "sts-react", shortStepReactionFiles, true, true, true, true, false},
        BookCase{"shortStepSink", "sts-sched", shortStepSinkFiles, true, true, true, true, false},
        // Transient airflow (a fan switched by a control): every step fills the airflow
        // system, so neither the extremes nor the gage pressures are ever skipped.
        BookCase{"transientAir", "ctrl-fan-switch", fanSwitchFiles, false, true, false, false, false}),
    [](const ::testing::TestParamInfo<BookCase> &i) { return std::string(i.param.name); });

/* Each change the time loop hands down, forced on at every step, redoes what reads it and
 * nothing else: the files are those of the run that keeps what held (and of the run that
 * keeps nothing), and with every change but one forced the skips that the one bit governs
 * alone still happen. */
TEST(StepChangesForced, EachChangeForcedOnAtEveryStepGivesTheSameFiles) {
  const BookCase cases[] = {
      BookCase{"steadyRoom", "mf-room", steadyRoomFiles, true, true, true, false, true},
      BookCase{"reaction", "react", reactionFiles, true, true, true, false, true},
      BookCase{"shortStep", "corridor-duct", shortStepFiles, true, true, true, true, false},
      BookCase{"shortStepReaction", "sts-react", shortStepReactionFiles, true, true, true, true, false},
      BookCase{"weather", "time-weather", weatherFiles, false, true, false, false, false},
  };
  const struct {
    const char *name;
    unsigned bit;
  } bits[] = {{"airflow", STEP_AIRFLOW}, {"densities", STEP_DENSITIES}, {"masses", STEP_MASSES},
              {"controls", STEP_CONTROLS}, {"gage", STEP_GAGE},          {"wind", STEP_WIND},
              {"structure", STEP_STRUCTURE}};
  for (const BookCase &c : cases) {
    BookRun kept = bookRunForced(c, 0);
    for (const auto &b : bits) {
      BookRun forced = bookRunForced(c, b.bit);
      expectSameFiles(kept, forced, std::string(c.name) + " with " + b.name + " forced");
      // The wind pressures read only the wind and structure bits: any other forced keeps
      // their skips; those two redo them at every step.
      bool windBit = b.bit == STEP_WIND || b.bit == STEP_STRUCTURE;
      if (c.wind) EXPECT_EQ(forced.skipped.wind > 0, !windBit) << c.name << " with " << b.name << " forced";
      // Everything of the airflow state but the wind bit stops the kept assemblies.
      if (c.assembly) EXPECT_EQ(forced.skipped.assembly > 0, b.bit == STEP_WIND) << c.name << " with " << b.name;
    }
  }
}

/* A project run by CVODE with the skyline method. */
std::string cvodeOf(std::string p) {
  p = replacedOnce(p, "!mf_solver sim_1dz sim_1dd   celldx  sim_vjt udx\n     0 ",
                   "!mf_solver sim_1dz sim_1dd   celldx  sim_vjt udx\n     2 ");
  return replacedOnce(p, "          1   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)",
                      "          0   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)");
}
std::map<std::string, std::string> cvodeRoomFiles() { return {{"cv-room.prj", cvodeOf(readFileBytes(e2ePath("mf-room.prj")))}}; }
std::map<std::string, std::string> cvodeSinkFiles() { return {{"cv-sched.prj", cvodeOf(scheduled_sink_project())}}; }
std::map<std::string, std::string> cvodeReactionFiles() { return {{"cv-react.prj", cvodeOf(reactionFiles().at("react.prj"))}}; }

/* CVODE's right-side evaluations over steady airflow keep the contaminant assembly from one
 * driver step to the next, as the time loop's steps do (also where a scheduled sink changes
 * what the source models put in, and with reactions); the files are those of the run that
 * keeps nothing and of the runs with each change forced on at every step. */
TEST(StepChangesForced, CvodeKeepsTheAssemblyOverSteadyAirflowWithTheSameFiles) {
  const BookCase cases[] = {
      BookCase{"cvodeRoom", "cv-room", cvodeRoomFiles, true, true, true, false, true},
      BookCase{"cvodeSink", "cv-sched", cvodeSinkFiles, true, true, true, false, true},
      BookCase{"cvodeReaction", "cv-react", cvodeReactionFiles, true, true, true, false, true},
  };
  const unsigned bits[] = {STEP_AIRFLOW, STEP_DENSITIES, STEP_MASSES, STEP_CONTROLS, STEP_GAGE, STEP_WIND, STEP_STRUCTURE};
  for (const BookCase &c : cases) {
    BookRun kept = bookRunForced(c, 0);
    ASSERT_TRUE(kept.files.count(std::string(c.project) + ".sim")) << c.name;
    EXPECT_GT(kept.skipped.assembly, 0) << c.name;
    EXPECT_GT(kept.skipped.extremes, 0) << c.name;
    BookRun nothing = bookRunForced(c, STEP_ALL | STEP_KEEP_NOTHING);
    expectSameFiles(kept, nothing, std::string(c.name) + ": everything redone");
    EXPECT_EQ(nothing.skipped.assembly + nothing.skipped.extremes, 0) << c.name;
    for (unsigned b : bits) {
      BookRun forced = bookRunForced(c, b);
      expectSameFiles(kept, forced, std::string(c.name) + " with bit " + std::to_string(b) + " forced");
      EXPECT_EQ(forced.skipped.assembly > 0, b == STEP_WIND) << c.name << " with bit " << b;
    }
  }
}

/* ---- the airflow system's factorisations in transient airflow runs ---------------------- */

struct AirCounts {
  int factorised;   // airflow skyline factorisations ("calls to luf_sky_s()")
  int steps;
};

AirCounts airRun(const std::string &name, const std::string &text) {
  std::string dir = testCaseFileName("air-", "") + "-" + name + "/";
  makeScratchFolder(dir);
  writeScratchFile(dir + name + ".prj", text);
  run_in_process(dir, name);
  AirCounts c{solverStats.lufSkyS, runStats.timeSteps};
  run_modules_reset();
  return c;
}

TEST(AfTransientFactor, RefactorisedOnlyWhenTheFlowsChange) {
  // mf-room under steady and under transient airflow: nothing moves the flows after the
  // start, so every transient step ends at its first fill and no step factorises.
  std::string room = readFileBytes(e2ePath("mf-room.prj"));
  AirCounts steady = airRun("room", room);
  AirCounts moving = airRun("room", replacedOnce(room, "     0      1     50   1e-07", "     1      1     50   1e-07"));
  ASSERT_GT(moving.steps, 1);
  EXPECT_EQ(moving.factorised, steady.factorised);
  // ctrl-fan-switch: a control switches a fan by the room's concentration; the steps where
  // it switches factorise, the others not.
  AirCounts fans = airRun("fans", readFileBytes(e2ePath("ctrl-fan-switch.prj")));
  EXPECT_GT(fans.factorised, steady.factorised);
  EXPECT_LT(fans.factorised, fans.steps / 4);
}

}  // namespace
