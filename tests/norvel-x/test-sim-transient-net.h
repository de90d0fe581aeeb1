// test-sim-transient-net: what the time-loop and restart tests share: a guard that puts back every
// process-wide setting the loop reads, and a one-zone tracer network (fixed flows through
// the zone from and to the ambient) with its trace system attached.
#ifndef NORVEL_TEST_SIM_TRANSIENT_NET_H
#define NORVEL_TEST_SIM_TRANSIENT_NET_H

#include <cstdio>
#include <memory>
#include <string>

#include "shell-env.h"
#include "mf-system.h"
#include "prj-types.h"
#include "restart.h"
#include "run-mode.h"
#include "run-files.h"
#include "run-lists.h"
#include "sim-calendar.h"
#include "sim-common.h"
#include "sim-out.h"
#include "sim-transient.h"
#include "simulate.h"
#include "test-mf-net.h"
#include "test-support.h"

/* A file of this test process: ctest runs the cases of one program side by side, each in
 * its own process, so a shared folder with fixed names would let them overwrite each other. */
inline std::string transientTempPath(const char *name) { return testScratchPath(name); }

/* Saves and restores the loop's globals; sets a transient run control and no keys. */
struct LoopGuard {
  RunControl rc = RunControl();
  RunControl *savedRc = simRc;
  SimClock savedClock = simClock;
  const SimMfOps *savedOps = simMfOps;
  const SimLoopOps *savedLoop = simLoopOps;
  // The loop's own tables: the end of day and the restart read, nothing else.
  SimMfOps mfOps = SimMfOps();
  SimLoopOps loopOps = SimLoopOps();
  int (*savedKey)(void) = simPollKey;
  int (*savedAsk)(const char *) = simPollAsk;
  void (*savedHook)(int32_t, int) = simStepOutputHook;
  void (*savedExit)(int) = finishExitHook;
  int savedDialog = Dialog, savedConsole = Console, savedAfT = runMode.afTransient;
  AfSimSettings savedAfSim = afSim;

  LoopGuard() {
    rc.sim_af = 0;
    rc.sim_mf = 2;
    rc.tsmaxi = 2;
    rc.afrcnvg = 1e-5f;
    rc.t_step = 600;
    rc.t_list = 3600;
    rc.t_scrn = 86400;
    rc.mfCyclic.relcnvg = 1e-4f;
    rc.mfCyclic.abscnvg = 1e-15f;
    simRc = &rc;
    mfOps.endOfDay = sim_end_of_day_rest;
    mfOps.restartRead = sim_restart_read;
    simMfOps = &mfOps;
    simLoopOps = &loopOps;
    simPollKey = [] { return 0; };
    simStepOutputHook = nullptr;
    finishExitHook = [](int status) { throw NvFatalExit{status}; };
    Dialog = 0;
    Console = 0;
    runMode.afTransient = 0;
    afSim.Pb = 101325.0;
    afSim.grav = 9.80665f;
    runStats = RunStats();
    simCal = SimCalendar{1, 1, 0};
  }
  /* A transient run from (d0, t0) to (d1, t1) at step dt. */
  void clock(int d0, int32_t t0, int d1, int32_t t1, int32_t dt, int32_t list = 3600) {
    rc.date_0 = d0;
    rc.time_0 = t0;
    rc.date_1 = d1;
    rc.time_1 = t1;
    rc.t_step = dt;
    rc.t_list = list;
    sim_plan_run(&rc, &runPlan, &simClock);
    // The networks of these tests get their species after the clock: the mode of a run with them.
    runMode = run_mode_settle(&rc, 1);
  }
  ~LoopGuard() {
    run_results_close_all(1);
    mf_attach(nullptr, nullptr);
    _Mfmax = free_m(_Mfmax, "_Mfmax");
    _Mftst = free_m(_Mftst, "_Mftst");
    simRc = savedRc;
    simClock = savedClock;
    simMfOps = savedOps;
    simLoopOps = savedLoop;
    simPollKey = savedKey;
    simPollAsk = savedAsk;
    simStepOutputHook = savedHook;
    finishExitHook = savedExit;
    Dialog = savedDialog;
    Console = savedConsole;
    runMode.afTransient = savedAfT;
    afSim = savedAfSim;
    rstPathOverride = nullptr;
  }
};

/* One zone of air mass M (kg) swept by F (kg/s) of clean air; tracer C0 (kg/kg) at the
 * start; theta the trace system's gamma. With G > 0 an eds source of start rate G (kg/s)
 * decaying at k (1/s) or, with k < 0, a constant source (ccf) of G. */
struct TracerNet {
  MfTestNet net;
  AfNode *zone, *ambt;
  std::unique_ptr<CssTestSource> source;

  TracerNet(double M, double F, double C0, float theta, double G = 0.0, double k = 0.0) {
    net.addSpecies("tracer", false);
    net.finishSpecies();
    zone = net.addNode(true, M, (float)(M / 1.2), {C0});
    ambt = net.addNode(false, 0.0, 0.0f, {0.0});
    net.addLink(ambt, zone, F);
    net.addLink(zone, ambt, F);
    if (G > 0.0) {
      int kind = k < 0.0 ? 0 : 3;
      source = std::make_unique<CssTestSource>(kind, std::vector<float>{(float)G, (float)(k < 0.0 ? 0.0 : k)}, 0,
                                               1.0f, zone);
      cssLists.trace = &source->sim;
      cssLists.instanceCount = 1;
    }
    net.build(0, 1, theta);
    mf_attach(nullptr, &net.mat);
    _Mfmax = alc_m<float>(1, 2, 0, 0, "_Mfmax");
  }
  /* The steady initialisation's part for the trace system: its first K, e, M and x. */
  void initialFill() {
    mf_steady_fill_t(&net.mat, 0.0f);   // steady: no storage
  }
};

#endif
