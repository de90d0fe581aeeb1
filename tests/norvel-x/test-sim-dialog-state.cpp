// test-sim-dialog-state: the run-control dialog driven through a fake UI: its texts, the
// Start hand-shake, Stop and Close, and a whole session with a real worker thread that
// ends through finish.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "shell-env.h"
#include "run-files.h"
#include "sim-dialog-state.h"
#include "simulate.h"
#include "test-support.h"
#include "thread.h"

namespace {

/* A dialog without a window: remembers every control's state. */
struct FakeUi {
  std::string title;
  std::map<int, std::string> text;
  // Reading a control that was never touched inserts 0, so an expected 0 holds both for a control
  // switched off and for one the dialog left alone.
  std::map<int, int> enabled, isDefault, checked;
  // The -1 in ended means that fEnd was not called; it differs from every status the tests expect,
  // 0 included.
  int focus = 0, beeps = 0, ended = -1;
  int workerStarts = 0, releases = 0;
  int startResult = 0;
};

void fSetTitle(void *c, const char *t) { static_cast<FakeUi *>(c)->title = t; }
void fSetText(void *c, int id, const char *t) { static_cast<FakeUi *>(c)->text[id] = t; }
void fEnable(void *c, int id, int on) { static_cast<FakeUi *>(c)->enabled[id] = on; }
void fSetDefault(void *c, int id, int on) { static_cast<FakeUi *>(c)->isDefault[id] = on; }
void fFocus(void *c, int id) { static_cast<FakeUi *>(c)->focus = id; }
void fCheck(void *c, int id, int on) { static_cast<FakeUi *>(c)->checked[id] = on; }
void fBeep(void *c) { static_cast<FakeUi *>(c)->beeps++; }
void fEnd(void *c, int status) { static_cast<FakeUi *>(c)->ended = status; }
// Only counts the request and starts no thread, so the state tests play the worker themselves by
// calling simdlg_prepared and simdlg_done.
int fStart(void *c) {
  static_cast<FakeUi *>(c)->workerStarts++;
  return static_cast<FakeUi *>(c)->startResult;
}
void fRelease(void *c) { static_cast<FakeUi *>(c)->releases++; }

// Both callback tables carry the same FakeUi as their context, which each callback casts back. The
// dialog keeps a bare pointer to it, so the FakeUi must outlive the dialog.
SimDlg makeDialog(FakeUi *ui) {
  SimDlg d;
  d.ui = SimDlgUi{ui, fSetTitle, fSetText, fEnable, fSetDefault, fFocus, fCheck, fBeep, fEnd};
  d.worker = SimDlgWorker{ui, fStart, fRelease};
  return d;
}

// One day at 600 s steps. The file names cover the three cases of the check marks: a real name,
// "null" for no file, and a WPC file that is named while wpcUsed is 0.
SimDlgSettings transientRun() {
  SimDlgSettings s{};
  s.sim_af = 1;
  s.sim_mf = 2;
  s.date_0 = 1;
  s.time_0 = 0;
  s.date_1 = 2;
  s.time_1 = 0;
  s.t_step = 600;
  s.wthFile = "w.wth";
  s.ctmFile = "null";
  s.cvfFile = "null";
  s.dvfFile = "d.dvf";
  s.wpcFile = "p.wpc";
  s.wpcUsed = 0;
  return s;
}

TEST(SimDialogTexts, AirflowAndContaminantNames) {
  EXPECT_STREQ(simdlg_airflow_text(0), "Steady state");
  EXPECT_STREQ(simdlg_airflow_text(1), "Transient");
  EXPECT_STREQ(simdlg_airflow_text(2), "Duct Balance");
  EXPECT_STREQ(simdlg_airflow_text(3), "Airflow analysis");
  EXPECT_STREQ(simdlg_airflow_text(4), "Pressurization test");
  struct Case {
    int mf, solver, cvode;
    const char *text;
  } cases[] = {
      {0, 0, 0, "None"},
      {1, 2, 1, "Steady state"},
      {2, 0, 0, "Transient"},
      {2, 1, 0, "Transient (STS)"},
      {2, 2, 0, "Transient (CVODE-BDF)"},
      {2, 2, 1, "Transient (CVODE-AM)"},
      {3, 0, 0, "Cyclic"},
      {3, 1, 0, "Cyclic (STS)"},
      {3, 2, 0, "Cyclic (CVODE-BDF)"},
      {3, 2, 1, "Cyclic (CVODE-AM)"},
      {7, 0, 0, "None"},
  };
  // The solver shows only in transient and cyclic texts: row {1, 2, 1} is plain "Steady state"
  // although solver and cvode are set. A kind outside the table, 7, reads "None".
  for (auto &c : cases) EXPECT_STREQ(simdlg_contaminant_text(c.mf, c.solver, c.cvode), c.text) << c.mf << c.solver;
}

TEST(SimDialogTexts, StepsAndDates) {
  SimDlgSettings s = transientRun();
  // Day 1 00:00 to day 2 00:00 at 600 s: 86400 / 600 = 144 steps.
  EXPECT_EQ(simdlg_step_count(&s), 144);
  char text[128];
  simdlg_step_text(&s, text, sizeof text);
  EXPECT_STREQ(text, "00:10:00, 144 steps");
  simdlg_date_text(&s, text, sizeof text);
  EXPECT_STREQ(text, "From Jan01 00:00:00 To Jan02 00:00:00");

  // Across the year end: day 365 00:00 to day 1 00:00 is one day, 86400 / 3600 = 24 steps.
  s.date_0 = 365;
  s.date_1 = 1;
  s.t_step = 3600;
  // The end day is smaller than the start day, so the difference 1 - 365 = -364 has to gain a year
  // of 365 days to give the one day expected here.
  EXPECT_EQ(simdlg_step_count(&s), 24);
  // Within one day: 06:00 to 18:00 at 900 s = 43200 / 900 = 48 steps.
  s.date_0 = s.date_1 = 40;
  s.time_0 = 6 * 3600;
  s.time_1 = 18 * 3600;
  s.t_step = 900;
  EXPECT_EQ(simdlg_step_count(&s), 48);

  // Steady airflow without contaminants: one date, no time step.
  SimDlgSettings st{};
  // January and February have 31 + 28 = 59 days, so day 60 is Mar01; the calendar has no leap day.
  // The zeroed sim_af and sim_mf make the run steady, and t_step is set below to show that it is
  // then ignored.
  st.date_st = 60;
  st.time_st = 12 * 3600;
  st.t_step = 300;
  simdlg_date_text(&st, text, sizeof text);
  EXPECT_STREQ(text, "Mar01 12:00:00");
  simdlg_step_text(&st, text, sizeof text);
  EXPECT_STREQ(text, "None");
}

TEST(SimDialogState, InitOffersOnlyClose) {
  FakeUi ui;
  SimDlg d = makeDialog(&ui);
  // A stop left over from an earlier run: simdlg_init has to clear it, or the new run would begin
  // with a stop already requested.
  simQuitFlag = 1;
  simdlg_init(&d, "house", ".prj");
  EXPECT_EQ(ui.title, "NORVELX3 - house.prj");
  EXPECT_EQ(ui.enabled[IDC_SIM_START], 0);
  EXPECT_EQ(ui.enabled[IDC_SIM_STOP], 0);
  EXPECT_EQ(ui.enabled[IDC_SIM_ASSUME], 0);
  EXPECT_EQ(ui.isDefault[IDC_SIM_CLOSE], 1);
  EXPECT_EQ(ui.focus, IDC_SIM_CLOSE);
  // The worker is started by init, not by the Start button; Start only releases it once it has
  // reported that it is prepared.
  EXPECT_EQ(ui.workerStarts, 1);
  EXPECT_EQ(simQuitFlag, 0);
}

TEST(SimDialogState, StartOnlyAfterThePreparedMessage) {
  FakeUi ui;
  SimDlg d = makeDialog(&ui);
  simdlg_init(&d, "house", ".prj");
  simdlg_command(&d, IDC_SIM_START, 0);  // a stray click before the worker is ready
  EXPECT_EQ(ui.releases, 0);
  EXPECT_EQ(d.phase, SIMDLG_PREPARING);

  SimDlgSettings s = transientRun();
  simdlg_prepared(&d, &s);
  EXPECT_EQ(ui.text[IDC_SIM_AF], "Transient");
  EXPECT_EQ(ui.text[IDC_SIM_CTM], "Transient");
  EXPECT_EQ(ui.text[IDC_SIM_TSTEP], "00:10:00, 144 steps");
  EXPECT_EQ(ui.text[IDC_SIM_STATUS], "Press \"Start Simulation\" to begin or \"Close\" to cancel");
  EXPECT_EQ(ui.checked[IDC_SIM_WTHFILE], 1);
  EXPECT_EQ(ui.checked[IDC_SIM_CTMFILE], 0);  // "null"
  EXPECT_EQ(ui.checked[IDC_SIM_WPCFILE], 0);  // named but not used
  EXPECT_EQ(ui.checked[IDC_SIM_CVFFILE], 0);
  EXPECT_EQ(ui.checked[IDC_SIM_DVFFILE], 1);
  EXPECT_EQ(ui.enabled[IDC_SIM_START], 1);
  EXPECT_EQ(ui.isDefault[IDC_SIM_START], 1);
  EXPECT_EQ(ui.beeps, 1);

  simdlg_command(&d, IDC_SIM_START, 0);
  EXPECT_EQ(ui.releases, 1);
  EXPECT_EQ(ui.enabled[IDC_SIM_CLOSE], 0);
  EXPECT_EQ(ui.enabled[IDC_SIM_START], 0);
  EXPECT_EQ(ui.enabled[IDC_SIM_STOP], 1);
  EXPECT_EQ(ui.enabled[IDC_SIM_ASSUME], 0);  // not a cyclic run
  EXPECT_EQ(ui.text[IDC_SIM_STATUS], "Performing simulation");
  simdlg_command(&d, IDC_SIM_START, 0);  // a second click starts nothing more
  EXPECT_EQ(ui.releases, 1);
}

TEST(SimDialogState, StopSetsTheQuitFlagAndWaitsForTheWorker) {
  FakeUi ui;
  SimDlg d = makeDialog(&ui);
  simdlg_init(&d, "house", ".prj");
  SimDlgSettings s = transientRun();
  simdlg_prepared(&d, &s);
  simdlg_command(&d, IDC_SIM_START, 0);
  simdlg_command(&d, IDC_SIM_STOP, 0);
  EXPECT_EQ(simQuitFlag, 1);
  EXPECT_EQ(ui.text[IDC_SIM_STATUS], "Terminating simulation");
  EXPECT_EQ(ui.enabled[IDC_SIM_STOP], 0);
  simdlg_command(&d, IDC_SIM_CLOSE, 0);  // the worker ends the process; Close cannot preempt it
  EXPECT_EQ(ui.ended, -1);
  // The flag is a process-wide global, so it is put back for the tests that run after this one.
  simQuitFlag = 0;
}

TEST(SimDialogState, CloseWhileRunningIsAStop) {
  FakeUi ui;
  SimDlg d = makeDialog(&ui);
  simdlg_init(&d, "house", ".prj");
  SimDlgSettings s = transientRun();
  simdlg_prepared(&d, &s);
  simdlg_command(&d, IDC_SIM_START, 0);
  simdlg_command(&d, IDC_SIM_CLOSE, 0);
  EXPECT_EQ(ui.ended, -1) << "a running simulation must not end with status 0";
  EXPECT_EQ(simQuitFlag, 1);
  EXPECT_EQ(d.phase, SIMDLG_STOPPING);
  simQuitFlag = 0;
}

TEST(SimDialogState, CloseEndsWithTheStatusOfTheEndedRun) {
  // Close before Start: nothing run, status 0. Close after Done: the run's own status, 0 for
  // a complete run, 2 for one that lost a result file it was asked for, 3 for one that
  // finished with errors.
  const struct {
    int started, runStatus, ended;
    // Null for the case without a Start: its status text is not compared.
    const char *text;
  } cases[] = {{0, 0, 0, nullptr},
               {1, 0, 0, "Done."},
               {1, 2, 2, "Done, without a result file: see the run log"},
               {1, 3, 3, "Done, with errors: see the run log"}};
  for (const auto &c : cases) {
    FakeUi ui;
    SimDlg d = makeDialog(&ui);
    simdlg_init(&d, "house", ".prj");
    SimDlgSettings s = transientRun();
    simdlg_prepared(&d, &s);
    if (c.started) {
      simdlg_command(&d, IDC_SIM_START, 0);
      // The release callback only counts, so the end of the run is reported by hand here.
      simdlg_done(&d, c.runStatus);
      EXPECT_EQ(ui.text[IDC_SIM_STATUS], c.text);
      EXPECT_EQ(ui.enabled[IDC_SIM_CLOSE], 1);
      EXPECT_EQ(ui.focus, IDC_SIM_CLOSE);
    }
    simdlg_command(&d, IDC_SIM_CLOSE, 0);
    EXPECT_EQ(ui.ended, c.ended) << "run status " << c.runStatus;
    // started doubles as the expected count: one release after Start, none when the dialog is
    // closed without it.
    EXPECT_EQ(ui.releases, c.started);
  }
}

TEST(SimDialogState, AssumeConvergenceOnlyForCyclicRuns) {
  FakeUi ui;
  SimDlg d = makeDialog(&ui);
  simdlg_init(&d, "house", ".prj");
  SimDlgSettings s = transientRun();
  s.sim_mf = 3;
  simdlg_prepared(&d, &s);
  EXPECT_EQ(ui.enabled[IDC_SIM_ASSUME], 0);  // only after Start
  simdlg_command(&d, IDC_SIM_START, 0);
  EXPECT_EQ(ui.enabled[IDC_SIM_ASSUME], 1);
  simdlg_command(&d, IDC_SIM_ASSUME, 1);
  EXPECT_EQ(simAssumeConvergence, 1);
  EXPECT_EQ(ui.text[IDC_SIM_STATUS], "Assuming convergence.");
  // Once convergence is assumed the run is on its way to its end, so Stop goes off together with
  // the assume button.
  EXPECT_EQ(ui.enabled[IDC_SIM_STOP], 0);
  EXPECT_EQ(ui.enabled[IDC_SIM_ASSUME], 0);
  simAssumeConvergence = 0;
}

/* ---- a whole session: fake UI, real worker thread, real finish --------------------------- */

struct FinishExit {
  int status;
};
// Installed as finishExitHook: the exception unwinds the worker back to sessionWorker, which
// records the status, instead of the test process ending.
void finishThrows(int status) { throw FinishExit{status}; }

/* The worker of a session: prepared hand-shake through a synchronous "send" (the UI lock),
 * the start gate, then a result file and a time loop that polls for a stop. */
struct Session {
  // Guards dlg and ui, which the worker changes in simdlg_prepared while the test thread reads the
  // phase and presses buttons.
  std::mutex uiLock;
  FakeUi ui;
  SimDlg dlg;
  NvGate *gate = nullptr;
  // Stays -1 until the worker ends: 0 after a full time loop, otherwise the status given to
  // finish.
  std::atomic<int> status{-1};
  std::atomic<int> abandoned{0};
  std::string resultPath;
  SimDlgSettings settings = transientRun();
};
// The result callback receives only an int, so it has to find its session through this global.
Session *session = nullptr;

void removeOrKeep(int remove) {
  if (remove) ::remove(session->resultPath.c_str());
}

int sessionWorker(void *) {
  Session &s = *session;
  try {
    {
      // The lock must be dropped before the gate wait below. A worker waiting with it held would
      // block press(), and the Start that opens the gate could never be handled.
      std::lock_guard<std::mutex> g(s.uiLock);
      simdlg_prepared(&s.dlg, &s.settings);
    }
    gate_wait(s.gate);
    if (s.abandoned) return 0;  // the process would have ended at the Close
    FILE *f = fopen(s.resultPath.c_str(), "w");
    fputs("half", f);
    fclose(f);
    // Registered only after the file is written and closed, so a test that sees RESULT_SIM open
    // knows that the file is there to be removed.
    run_result_register(RESULT_SIM, removeOrKeep);
    // At 5 ms a step the loop lasts at least 10 s, ample time for a Stop. Without one it runs out
    // and the status becomes 0, so a missed stop shows as a wrong status rather than a hang.
    for (int step = 0; step < 2000; step++) {
      sim_check_stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run_results_close_all(0);
    s.status = 0;
  } catch (const FinishExit &e) {
    s.status = e.status;
  }
  return 0;
}

// Does nothing because SetUp starts the thread itself after simdlg_init, when the dialog is ready
// for the worker's message.
int sessionStart(void *) { return 0; }
void sessionRelease(void *) { gate_open(session->gate); }

struct SessionFixture : ::testing::Test {
  Session s;
  NvThread *worker = nullptr;
  void SetUp() override {
    // Set before the thread starts, since sessionWorker reads it at once.
    session = &s;
    s.gate = gate_new();
    // A file of each test's own: ctest runs the cases side by side in one folder.
    s.resultPath = testScratchPath(testCaseFileName("dialog-", ".sim"));
    remove(s.resultPath.c_str());
    s.dlg = makeDialog(&s.ui);
    s.dlg.worker = SimDlgWorker{nullptr, sessionStart, sessionRelease};
    nx_reset_options();
    Dialog = 1;
    finishExitHook = finishThrows;
    // Runs without the lock: the worker does not exist yet, so nothing else can touch the dialog.
    simdlg_init(&s.dlg, "house", ".prj");
    worker = thread_start(sessionWorker, nullptr);
    ASSERT_NE(worker, nullptr);
  }
  void TearDown() override {
    if (worker) {
      // Set before the gate opens, so a worker still waiting there returns without writing a file.
      // The join must come before the gate is freed and session is cleared, as the worker uses
      // both. If the worker is already in its time loop, the join waits for that to end.
      s.abandoned = 1;
      gate_open(s.gate);
      thread_join(worker);
    }
    gate_free(s.gate);
    finishExitHook = nullptr;
    simQuitFlag = 0;
    nx_reset_options();
    session = nullptr;
  }
  void waitForPhase(SimDlgPhase p) {
    // Polls for at least 2 s (1000 times 2 ms), releasing the lock before each sleep so that the
    // worker can deliver its message. FAIL leaves only this function; the calling test carries on
    // with the failure recorded.
    for (int i = 0; i < 1000; i++) {
      {
        std::lock_guard<std::mutex> g(s.uiLock);
        if (s.dlg.phase == p) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FAIL() << "phase never reached";
  }
  void press(int id) {
    std::lock_guard<std::mutex> g(s.uiLock);
    // Start opens the gate while the lock is held, which cannot deadlock because the worker waits
    // at the gate without it.
    simdlg_command(&s.dlg, id, 0);
  }
};

TEST_F(SessionFixture, StopEndsThroughFinishWithStatus1AndRemovesResults) {
  waitForPhase(SIMDLG_READY);
  press(IDC_SIM_START);
  // Stop is pressed only once the result is registered, so that there is a file for the stop to
  // remove; the wait gives up after about 1 s.
  for (int i = 0; i < 500 && !run_result_is_open(RESULT_SIM); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(run_result_is_open(RESULT_SIM));
  press(IDC_SIM_STOP);
  thread_join(worker);
  // Tells TearDown that the thread is already joined.
  worker = nullptr;
  EXPECT_EQ(s.status, 1);
  FILE *f = fopen(s.resultPath.c_str(), "r");
  EXPECT_EQ(f, nullptr) << "the unfinished result file must be removed";
  if (f) fclose(f);
}

TEST_F(SessionFixture, CloseBeforeStartEndsWithStatus0AndWritesNoResults) {
  waitForPhase(SIMDLG_READY);
  press(IDC_SIM_CLOSE);
  EXPECT_EQ(s.ui.ended, 0);
  // Gives a wrongly released worker time to write its file. abandoned is still 0 here, so only the
  // closed gate holds the worker back.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(run_result_is_open(RESULT_SIM));
  FILE *f = fopen(s.resultPath.c_str(), "r");
  EXPECT_EQ(f, nullptr);
  if (f) fclose(f);
}

}  // namespace
