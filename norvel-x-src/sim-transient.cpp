// sim-transient: the time loop. A step is: clock forward (midnight roll-over first), inputs
// due at the step end, schedules and controls, wind pressures, the airflow inside the
// density loop, the contaminants, source totals and summaries; then the bridge, the step's
// results and the daily maxima, then the poll. The run's end is pinned before the first step:
// an end at 00:00 is the end of the day before, so no step ever runs past it.
#include "sim-transient.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "af-density.h"
#include "af-net.h"
#include "cfd-couple.h"
#include "console.h"
#include "ctm-file.h"
#include "ctrl-vf.h"
#include "shell-env.h"
#include "error-trap.h"
#include "mat-set.h"
#include "mf-system.h"
#include "prj-read.h"
#include "prj-types.h"
#include "restart.h"
#include "run-lists.h"
#include "run-log.h"
#include "run-mode.h"
#include "run-phases.h"
#include "sim-calendar.h"
#include "sim-common.h"
#include "sim-dialog-state.h"
#include "sim-dialog.h"
#include "sim-out.h"
#include "run-state.h"
#include "solv-af.h"
#include "string-util.h"
#include "summary.h"
#include "time-convert.h"
#include "weather.h"
#include "wpc-file.h"
#include "cfd-state.h"

int (*simPollKey)(void) = kbd_poll;
int (*simPollAsk)(const char *text) = ask_yes_no;
int simCyclicDays = 0;

// An "assume convergence" answer seen by a poll since the cyclic loop last looked.
static int assumeAsked = 0;


static int listLevel(void) { return simRc ? simRc->list : 0; }
static int bridgeStarted(void) { return simLoopOps->bridgeState && simLoopOps->bridgeState() == 2; }
static int exposures(void) { return simLoopOps->exposureCount && simLoopOps->exposureCount() > 0; }

/* ---- step counting -------------------------------------------------------------------- */

int sim_step_count(int day0, int32_t t0, int day1, int32_t t1, int32_t dt) {
  if (dt <= 0) return 0;
  // The loop tests for its end after each step: a run whose end is not after its start on
  // the same day takes one step.
  if (day1 == day0 && t1 <= t0) return 1;
  if (t1 == 0) {  // 00:00 is 24:00 of the day before
    day1 = day1 > 1 ? day1 - 1 : 365;
    t1 = 86400;
  }
  long long days = day1 - day0;
  if (days < 0) days += 365;
  long long span = days * 86400 + t1 - t0;
  return (int)((span + dt - 1) / dt);
}

/* The end at 00:00 of a day is 24:00 of the day before: the loop then stops on the step that
 * ends the day instead of running one step into the next. */
static void pinRunEnd(void) { sim_run_end(simClock._dayofy, &simClock.endDay, &simClock.endTime); }

/* ---- polls ---------------------------------------------------------------------------- */

int sim_poll_user(void) {
  int r = 0;
  if (Dialog) {
    r = simQuitFlag ? 2 : simAssumeConvergence ? 1 : 0;
  } else if (simQuitFlag) {
    r = 2;   // a stop signal: as the stop key's "Quit the simulation now"
  } else if (simPollKey() == 0x70) {
    // A stop signal while a question waits for its answer ends the wait with no answer:
    // the run stops then, as at any other moment, and asks nothing more.
    if (simPollAsk("Assume convergence at end of current day")) r = 1;
    else if (!simQuitFlag && simPollAsk("Quit the simulation now")) r = 2;
    if (simQuitFlag) r = 2;
  }
  if (r == 1) assumeAsked = 1;
  return r;
}

void sim_poll_prompt(void) {
  if (Dialog) return;
  while (simPollKey() != 0) {
  }
  fputs("\nPress <alt>P to pause or stop transient simulation.\n\n", stderr);
  if (Console) {
    fputs("Press any key to start transient simulation now.", stderr);
    fflush(stderr);
    skip_line();
    fputs("\n", stderr);
  }
  fflush(stderr);
}

/* ---- end of day and of run ------------------------------------------------------------- */

void sim_end_of_day_rest(void) {
  rstput(simClock._dayofy, simClock._stepEndTime);
  if (simLoopOps->dayLines) simLoopOps->dayLines();
}

void sim_end_day(void) {
  writeSim_daySummary();
  sim_end_of_day_rest();
}

void sim_loop_start(int output, int32_t t0, int startRecord) {
  if (!output) return;
  RunPhaseScope writing(RUN_PHASE_WRITE);
  writeSim_stepTime(t0);
  if (simStepOutputHook) simStepOutputHook(t0, 1);
  if (startRecord) rstput(simClock._dayofy, t0);
  summary_start_record(t0);   // the SRF row of the pass's start
}

void sim_end_run(void) {
  sim_end_day();
  if (simLoopOps->runFinals) simLoopOps->runFinals();
  const RunControl *rc = simRc;
  if (!rc) return;
  if ((rc->bcx || rc->dcx) && simLoopOps->cexSum) simLoopOps->cexSum();
  if (runMode.mf != MfMode::None && rc->csm) {
    if (simLoopOps->csmWrite) simLoopOps->csmWrite();
  } else if (!rc->csm && _prjname[0]) {
    char path[PRJ_PATH];
    if (PathMerge(path, (int)sizeof path, _pdrive, _pdir, _prjname, ".csm") > 0) output_obsolete(path);
  }
}

/* ---- tests of the step ----------------------------------------------------------------- */

/* The nodes with mass fractions, in list order, as the step's bookkeeping walks them: found
 * once per network in the time loop (every other call walks the node list itself). */
struct NodeFractions {
  double *Mf, *Mf0;   // Mf0 may be null
  int nr;
};
static std::vector<NodeFractions> nodeFractions;
/* Nodes of consecutive numbers whose rows (nctm values) lie one after the other, in Mf and in
 * Mf0 alike: count nodes from the first's. */
struct NodeRun {
  double *Mf, *Mf0;
  int nr, count;
};
static std::vector<NodeRun> nodeRuns;
static StepSeen nodeFractionsSeen;

static const std::vector<NodeFractions> &listNodeFractions(const StepChanges &ch) {
  if (!step_still_holds(nodeFractionsSeen, ch, STEP_STRUCTURE)) {
    nodeFractions.clear();
    nodeRuns.clear();
    for (AfNode *n = afNodeList; n; n = n->next) {
      if (!n->Mf) continue;
      nodeFractions.push_back(NodeFractions{n->Mf, n->Mf0, n->nr});
      NodeRun *r = nodeRuns.empty() ? nullptr : &nodeRuns.back();
      size_t next = r ? (size_t)r->count * (size_t)(nctm > 0 ? nctm : 0) : 0;
      if (r && n->nr == r->nr + r->count && n->Mf == r->Mf + next && (r->Mf0 ? n->Mf0 == r->Mf0 + next : !n->Mf0))
        r->count++;
      else
        nodeRuns.push_back(NodeRun{n->Mf, n->Mf0, n->nr, 1});
    }
  }
  return nodeFractions;
}

/* The runs of listNodeFractions' nodes (found with it). */
static const std::vector<NodeRun> &listNodeRuns(const StepChanges &ch) {
  listNodeFractions(ch);
  return nodeRuns;
}

void track_max_conc(const StepChanges &ch) {
  if (!_Mfmax || nctm <= 0) return;
  const int nc = nctm <= _Mfmax.c1 + 1 ? nctm : _Mfmax.c1 + 1;   // the species it holds
  const bool whole = _Mfmax.c0 == 0 && nc == nctm && _Mfmax.c1 + 1 == nctm;   // rows as Mf's
  for (const NodeRun &r : listNodeRuns(ch)) {
    // The run's nodes within _Mfmax's rows.
    int first = r.nr > _Mfmax.r0 ? r.nr : _Mfmax.r0, last = r.nr + r.count - 1 < _Mfmax.r1 ? r.nr + r.count - 1 : _Mfmax.r1;
    if (first > last) continue;
    const double *Mf = r.Mf + (size_t)(first - r.nr) * (size_t)nctm;
    if (whole) {   // one row after the other in both
      float *mx = &_Mfmax(first, 0);
      size_t values = (size_t)(last - first + 1) * (size_t)nctm;
      for (size_t i = 0; i < values; i++) {
        float v = (float)Mf[i];
        if (v > mx[i]) mx[i] = v;
      }
      continue;
    }
    for (int nr = first; nr <= last; nr++, Mf += nctm)
      for (int k = 0; k < nc; k++) {
        float v = (float)Mf[k];
        if (v > _Mfmax(nr, k)) _Mfmax(nr, k) = v;
      }
  }
}

/* The densities of this iteration's airflow solve still fit the state the solve left: the
 * gas law rho R T = p holds with the gas constants of the new make-up of the air. p is the
 * pressure the densities are made from (af_density): P + Pb with densZP, else Pb alone; a
 * node pressure of a few pascals must not count against densities that never include it. */
bool dens_converged(void) {
  double tol = 10.0 * (simRc ? simRc->afrcnvg : 0.0f);
  for (const AfNode *n = afNodeList; n; n = n->next) {
    double rRT = n->rho * n->R * n->T;
    double p = (afSim.densZP ? n->P : 0.0) + afSim.Pb;   // Pa
    if (fabs(rRT - p) > tol * rRT) return false;
  }
  return true;
}

/* ---- one step ---------------------------------------------------------------------------- */

/* When the air masses were last taken as the step's start values. Without non-trace species
 * (whose short time step moves the masses itself) they move only with the airflow state. */
static StepSeen massesSeen;

static void keepPrevious(const StepChanges &ch) {
  if (!step_still_holds(massesSeen, ch, STEP_STATE) || nctmNonTrace > 0)
    for (AfNode *n = afNodeList; n; n = n->next) n->mass0 = n->mass;
  // The short time step takes every node's start values itself, after the step's inputs.
  if (nctm > 0 && !simLoopOps->stsStep)
    for (const NodeRun &r : listNodeRuns(ch))
      if (r.Mf0) std::memcpy(r.Mf0, r.Mf, (size_t)r.count * (size_t)nctm * sizeof(double));
}

/* Every open time-series input to the step end, CTM, WTH, WPC, CVF, DVF in that order; each
 * warns when its entries are closer than the step. */
static void stepInputs(int32_t dt) {
  int day = simClock._dayofy;
  int32_t end = simClock._stepEndTime;
  if (ctm_is_open()) ctm_step(day, end, dt);
  if (wth_is_open()) {
    wth_step(day, end, dt);
    sim_calendar_weather();   // the day's weekday and daylight saving, read with its entries
  }
  if (wpc_is_open()) wpc_step(day, end, dt);
  if (cvf_is_open() || dvf_is_open()) ctrl_vf_step(day, end, dt);
}

/* The airflow (transient) and the non-trace species of a step of dt seconds, iterated while
 * the densities move. Returns what moved beyond what the loop knows it moves (the gage
 * pressures). */
static unsigned densityLoop(const RunControl *rc, float dt, const StepChanges &ch) {
  unsigned gage = 0;
  int limit = rc->tsmaxi > 1 ? rc->tsmaxi : 1;
  for (;;) {
    int it = 0;
    bool converged;
    do {
      it++;
      runStats.stepIterations++;
      converged = true;
      if (runMode.afTransient) {
        af_density();
        if (afMat) sim_solve_af(afMat, 1.0f / dt);
      }
      if (mfNonTrace) {
        solve_Mfn(mfNonTrace, it == 1, dt, ch);
        if (rc->tsdens && it == 1) converged = false;
      }
      if (rc->tsdens && runMode.afTransient && converged) converged = dens_converged();
    } while (!converged && it < limit);
    if (!converged) errorReport(ERROR_SEV, __FILE__, __LINE__, "Too many density iterations", "");
    gage |= af_gage_pressure(ch);
    if (!(cpl.cpl_active && runMode.afTransient && cfd_couple_af())) break;
  }
  return gage;
}

void sim_density_loop(float dt) { densityLoop(simRc, dt, StepChanges::outside()); }

static void traceSystem(const RunControl *rc, float dt, const StepChanges &ch) {
  if (!mfTrace) return;
  if (!cpl.cpl_active) {
    solve_Mft(mfTrace, 1, dt, ch);
    return;
  }
  if (!cfd_engine_trace_on()) return;
  if (cpl.cpl_ctm_mode != MfMode::None && cpl.cpl_ctm_pending) cfd_zone_flags(9);
  int again;
  do {
    if (cpl.cpl_ctm_pending) cfd_zone_conc(0);
    solve_Mft(mfTrace, cpl.cpl_ctm_iter == 0, dt, ch);
    again = cfd_couple_ctm();
  } while (again);
}

void sim_step(int output, StepRecord &rec) {
  const RunControl *rc = simRc;
  const float dt = (float)runPlan.step;
  keepPrevious(rec.changes());
  stepInputs(runPlan.step);
  if (listLevel() > 0 && xlog) fflush(xlog);
  rec.add(sim_step_controls(simClock._stepEndTime, dt, output, rec.changes()));
  af_wind_pressure(rec.changes());

  if (simLoopOps->stsStep) {
    rec.add(simLoopOps->stsStep(dt, rec.changes()));
  } else {
    if (mfNonTrace) {
      mf_net_sources(dt);
      rec.add(mf_steady_airflow_follows_sources());
    }
    rec.add(densityLoop(rc, dt, rec.changes()));
    traceSystem(rc, dt, rec.changes());
    if (runMode.mf != MfMode::None) mf_step_end(dt);  // source totals, filter loadings
  }
  // After either transport step: the occupants' dose, the envelope and exchange rows.
  if (exposures() && simLoopOps->doseStep) simLoopOps->doseStep(dt);
  if (runMode.mf != MfMode::None) {
    if ((rc->csm || rc->bcx || rc->dcx) && simLoopOps->envelopeStep) simLoopOps->envelopeStep(dt);
    if ((rc->bcx || rc->dcx) && simLoopOps->cexRow) simLoopOps->cexRow(simClock._stepEndTime);
  }
}

/* ---- the loop ----------------------------------------------------------------------------- */

/* What every step of the run moves whatever happens in it: transient airflow solves the
 * airflow system, with new densities and (density loop) air masses; non-trace species move
 * the air masses, gas constants and densities; a coupled CFD zone writes into the links. */
static unsigned everyStepMoves(void) {
  unsigned b = 0;
  if (runMode.afTransient) b |= STEP_AIRFLOW | STEP_DENSITIES | STEP_MASSES;
  if (mfNonTrace || nctmNonTrace > 0) b |= STEP_DENSITIES | STEP_MASSES;
  if (cpl.cpl_active) b |= STEP_ALL;
  return b;
}

static void startChecks(int32_t t0) {
  if (t0 == 0) return;
  int32_t list = runPlan.listStep, screen = runPlan.screenStep;
  if (!(list > 0 && (list % t0 == 0 || t0 % list == 0)))
    errorReport(FATAL, __FILE__, __LINE__, "Start time must be a multiple of the listing time step", "");
  if (!(screen > 0 && (screen % t0 == 0 || t0 % screen == 0)))
    errorReport(WARNING, __FILE__, __LINE__, "Start time should be a multiple of the display time step", "");
}

/* A step that could not end on the day's end would step past 24:00: the start and end times
 * must lie on the step grid. */
static void gridChecks(void) {
  int32_t dt = runPlan.step;
  if (dt <= 0 || 86400 % dt != 0)
    errorReportf(FATAL, __FILE__, __LINE__, "Time step must be positive and divide 86400 s evenly: %d s", (int)dt);
  if (simClock._stepEndTime % dt != 0 || simClock.endTime % dt != 0)
    errorReportf(FATAL, __FILE__, __LINE__, "Start time %s and end time %s must be multiples of the time step",
                 secToTime(simClock._stepEndTime), secToTime(simClock.endTime));
}

static void screenLine(int dayCount) {
  int step = runStats.timeSteps;
  if (listLevel() > 1)
    xlog_printf(" DATE: %s   time: %s   day: %3d   step: %d\n", dayToDate(simClock._dayofy), secToTime(simClock._stepEndTime),
         dayCount, step);
  if (runPlan.screenStep > 0 && simClock._stepEndTime % runPlan.screenStep == 0) {
    if (Dialog) {
      SimRunDlgShowTime(simClock._dayofy, simClock._stepEndTime, dayCount, step);
    } else {
      fprintf(stderr, " DATE: %s   time: %s   day: %3d   step: %d\n", dayToDate(simClock._dayofy),
              secToTime(simClock._stepEndTime), dayCount, step);
    }
  }
}

void sim_transient(int output) {
  int dayCount = 1;
  day_extremes_init();
  int32_t t0 = simClock._stepEndTime;
  startChecks(t0);
  pinRunEnd();
  gridChecks();
  sim_loop_start(output, t0, 0);
  if (bridgeStarted() && simLoopOps->bridgeExchange) simLoopOps->bridgeExchange();
  sim_poll_prompt();
  int poll = sim_poll_user();
  // What moved, decided here step by step and handed down with the step's other inputs.
  StepRecord rec;
  long step = 0;
  while (poll != 2) {
    rec.begin(++step, !(stepChangesForced & STEP_KEEP_NOTHING));
    rec.add(everyStepMoves() | stepChangesForced);
    simClock.stepStart = simClock._stepEndTime;
    if (simClock._stepEndTime >= 86400) {
      rec.add(sim_next_day(output));
      dayCount++;
    }
    runStats.timeSteps++;
    simClock._stepEndTime += runPlan.step;
    screenLine(dayCount);
    sim_step(output, rec);
    if (bridgeStarted() && simLoopOps->bridgeExchange) {
      simLoopOps->bridgeExchange();
      rec.add(STEP_ALL);   // the controller may have written anything a step reads
    }
    if (output) {
      RunPhaseScope writing(RUN_PHASE_WRITE);
      sim_output_step(simClock._stepEndTime, (float)runPlan.step, rec.changes());
    }
    if (_Mfmax) track_max_conc(rec.changes());
    if (simClock._dayofy == simClock.endDay && simClock._stepEndTime >= simClock.endTime) break;
    poll = sim_poll_user();
  }
  simClock.stepStart = simClock._stepEndTime;
  if (output) sim_end_run();
  if (poll == 2) finish(1);
}

/* ---- cyclic runs ---------------------------------------------------------------------------- */

bool sim_cyclic_converged(void) {
  const RunControl *rc = simRc;
  if (!_Mfmax || !_Mftst || !rc) return true;
  float rel = rc->mfCyclic.relcnvg, abs = rc->mfCyclic.abscnvg;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!(n->flags & AFN_VARC) || n->nr < _Mfmax.r0 || n->nr > _Mfmax.r1) continue;
    for (int k = _Mfmax.c0; k <= _Mfmax.c1; k++) {
      float mx = _Mfmax(n->nr, k);
      if (!(mx > abs)) continue;
      if (fabsf(mx - _Mftst(n->nr, k)) > rel * mx) return false;
    }
  }
  return true;
}

static void copyMaxima(void) {
  if (!_Mfmax || !_Mftst) return;
  for (int r = _Mfmax.r0; r <= _Mfmax.r1; r++)
    for (int c = _Mfmax.c0; c <= _Mfmax.c1; c++) _Mftst(r, c) = _Mfmax(r, c);
}

/* Back to 00:00 of the cyclic day with every time-series input read again from there. */
static void rewindDay(void) {
  const RunControl *rc = simRc;
  int day = rc ? rc->date_st : simClock._dayofy;
  simClock._dayofy = day;
  simClock.stepStart = 0;
  simClock._stepEndTime = 0;
  int last = simClock.endDay;
  if (wth_is_open()) wth_open(day, last, 0);
  if (ctm_is_open()) ctm_open(day, last, 0);
  if (cvf_is_open()) {
    cvf_open(day, last, 0);
    cvf_bind_nodes();
  }
  if (dvf_is_open()) {
    dvf_open(day, last);
    dvf_bind_nodes();
  }
  if (wpc_is_open()) wpc_open(day, last, 0);
  day_extremes_init();
}

void sim_cyclic(void) {
  if (_Mftst)
    for (int r = _Mftst.r0; r <= _Mftst.r1; r++)
      for (int c = _Mftst.c0; c <= _Mftst.c1; c++) _Mftst(r, c) = 0.0f;
  assumeAsked = 0;
  simCyclicDays = 0;
  for (;;) {
    sim_transient(0);
    simCyclicDays++;
    bool converged = simCyclicDays > 1 && sim_cyclic_converged();
    copyMaxima();
    rewindDay();
    if (converged) break;
    if (assumeAsked || (Dialog && simAssumeConvergence)) {
      errorReportf(NOTE, __FILE__, __LINE__, "Convergence assumed at the end of cyclic day %d", simCyclicDays);
      break;
    }
    if (simCyclicDays >= SIM_CYCLIC_MAX_DAYS) {
      errorReportf(WARNING, __FILE__, __LINE__,
                   "Cyclic simulation did not converge in %d days; the output day starts from the last day's state",
                   simCyclicDays);
      break;
    }
  }
  assumeAsked = 0;
  xlog_printf("Cyclic simulation: %d day(s) without output\n", simCyclicDays);
  simClock.stepStart = 0;
  sim_transient(1);
}

/* ---- the driver's transient phase ----------------------------------------------------------- */

void sim_transient_phase(void) {
  // Without their modules these solvers would step no contaminants (STS) or step the
  // combined system as if it were the non-trace one (CVODE): refuse them before any result
  // is written. Without contaminants the default loop does the airflow alone.
  bool sts = runMode.solver == MfSolver::ShortStep && simLoopOps->stsSetup && simLoopOps->stsStep;
  bool cvode = runMode.solver == MfSolver::Cvode && simLoopOps->cvodeRun;
  if (runMode.shortStep && !sts)
    errorReport(FATAL, __FILE__, __LINE__, "The short time step solver is not available in this build", "");
  if (runMode.cvode && !cvode)
    errorReport(FATAL, __FILE__, __LINE__, "The CVODE solver is not available in this build", "");
  if (sts) simLoopOps->stsSetup();
  set_urst_init();
  rst_open();
  if (simLoopOps->zoneFiles) simLoopOps->zoneFiles(1);
  if (cvode) simLoopOps->cvodeRun();
  else if (runMode.mf == MfMode::Cyclic) sim_cyclic();
  else sim_transient(1);
  if (simLoopOps->zoneFiles) simLoopOps->zoneFiles(2);
  rst_hold_until_kept();
}

/* ---- restart and the clock's table ----------------------------------------------------------- */

int sim_restart_read(void) {
  const RunControl *rc = simRc;
  if (!rc) return 1;
  if (rstget(rc->rstDate, rc->rstTime) != 0) return 1;
  // The record of the run's start: the clock's day type the one the run that wrote it has on
  // this day, and the schedules as that run held them at the record's moment, which its
  // next step starts from (a record at 24:00 is its day's end, whose schedules may end
  // elsewhere than the next day's begin): the saved state's terms below, the trapezoid's
  // start of the first step among them, are that run's. A cyclic run's days are all the
  // one day of its steady date.
  const SimCalendar started = simCal;
  int recordDay = 0, fileFirstDay = 0;
  int32_t recordTime = 0;
  bool atRecord = runMode.mf != MfMode::Cyclic && rst_restored_moment(&recordDay, &recordTime, &fileFirstDay);
  if (atRecord) {
    // The uninterrupted run started no later than the first day of the file it wrote; the
    // steady date stands for its start where it lies no later either (a file written by a
    // restarted run starts at that run's own start).
    auto daysBack = [](int day) { return ((simClock._dayofy - day) % 365 + 365) % 365; };
    int origin = daysBack(rc->date_st) >= daysBack(fileFirstDay) ? rc->date_st : fileFirstDay;
    sim_step_schedules(sim_calendar_restored(recordDay, origin), recordTime);
  }
  if (runMode.solver != MfSolver::ShortStep && (mfNonTrace || mfTrace)) {
    // The terms of the saved state as the step after it sees them (a burst source
    // counts the step it releases in). The non-trace fill last: an assembly starts the net
    // air sources it last set from 0, so the trace one after it would leave the balance
    // check none.
    if (mfTrace) mf_steady_fill_t(mfTrace, (float)runPlan.step);
    if (mfNonTrace) {
      mf_steady_fill_n(mfNonTrace, (float)runPlan.step);
      rst_restored_species_masses(mfNonTrace);
    }
  } else if (runMode.solver == MfSolver::Cvode && mfCombined && nctmNonTrace > 0) {
    // CVODE's one system holds the non-trace species too: its assembly sets the air the
    // sources add, which the record's link flows carry.
    mf_fill_combined(mfCombined, rst_restored_step());
  }
  if (rst_check_balance(runPlan.step) != 0) {
    // The steady initialisation instead, from the start's own calendar and schedules.
    if (atRecord) {
      simCal = started;
      sim_step_schedules(simCal, simClock._stepEndTime);
    }
    return 1;
  }
  rst_restored_fill_terms();
  // Derived from the restored state: densities and the gage pressures the results show. With
  // steady airflow the run keeps the densities of its initialisation whatever the temperatures
  // do since: the record's own, where it holds them, not the restored temperatures'.
  // The wind on the envelope at the restored moment, as the steady initialisation sets it.
  af_wind_pressure();
  // The links' pressure differences and stack pressures are the ones the uninterrupted run
  // carries on with, not ones derived again: its last airflow solve left dP by its Newton
  // updates, and with steady airflow its initialisation's stack (and dP) stand while the gas
  // constants move. Derived again they differ in the last digits, which the next solve (or,
  // with steady airflow, every record) shows.
  std::vector<double> dP, stack;
  for (const AfLink *L = afLinkList; L; L = L->next) {
    dP.push_back(L->dP);
    stack.push_back(L->stack);
  }
  if (rst_restored_densities()) af_density_terms();
  else af_density();
  bool stacks = rst_restored_flow_state() != 0;   // a file of an earlier version: derived
  size_t i = 0;
  for (AfLink *L = afLinkList; L; L = L->next, i++) {
    L->dP = dP[i];
    if (stacks) L->stack = stack[i];
  }
  af_gage_pressure();
  return 0;
}

