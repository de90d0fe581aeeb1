// sim-cvode: the CVODE transport run. Time is the clock's time of day in seconds; CVODE is
// started again at 0 after every midnight and at every segment end, so no step crosses an
// input change. The clock keeps whole seconds: a step that ends inside the second it started
// in does not move it, so the step length the controls and the storage terms read is never 0.
#include "sim-cvode.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>

#include "af-density.h"
#include "af-net.h"
#include "cfd-state.h"
#include "ctm-file.h"
#include "ctrl-sim.h"
#include "ctrl-vf.h"
#include "cvode-exclusions.h"
#include "run-state.h"
#include "shell-env.h"
#include "error-trap.h"
#include "filter-models.h"
#include "mat-set.h"
#include "mf-system.h"
#include "node-help-mass-state.h"
#include "node-help.h"
#include "nxcv-jac-intfc.h"
#include "prj-read.h"
#include "prj-types.h"
#include "restart.h"
#include "run-lists.h"
#include "run-log.h"
#include "run-phases.h"
#include "schedules.h"
#include "sim-calendar.h"
#include "sim-common.h"
#include "sim-dialog.h"
#include "sim-out.h"
#include "sim-transient.h"
#include "sparse-mat-slv-nonsym.h"
#include "step-changes.h"
#include "summary.h"
#include "time-convert.h"
#include "weather.h"
#include "wpc-file.h"
#include "run-mode.h"

CvodeRunStats cvodeRunStats;

namespace {

/* Everything a run holds, released on every way out (a FATAL throws in the tests). */
struct CvodeRun {
  MfMat *mf = nullptr;
  CssSet set = CssSet();
  int N = 0;
  SUNContext ctx = nullptr;
  void *mem = nullptr;
  IdxVec<double> q;          // "qCur": the state, species masses (kg)
  N_Vector y = nullptr;      // q as CVODE's vector (no copy)
  N_Vector dky = nullptr;    // the interpolated state of a listing time
  CvodeLinSys ls = CvodeLinSys();
  CvodeLsHandles h = CvodeLsHandles();
  char errText[480] = "";    // CVODE's first error of the current call
  float step = 0.0f;         // length of the last step taken (s); the plan's step before the first
  // What moved in the driver's step (one CVode call and the work before it) or the one
  // before: the right-side evaluations keep the contaminant assembly while nothing of the
  // airflow state moved, as the time loop's steps do.
  StepRecord rec;
  long recStep = 0;
  // The time of day the transient airflow was last solved at (s); -1 before the first solve.
  int32_t afAt = -1;
  // With air storage: the air masses the transient airflow solves left (the gas law's, not
  // the sum of CVODE's species masses, which drifts from them within its tolerances), of the
  // last plan step and the solve before it, oldest first; times of the current day.
  // A solve's moment is the clock's whole second; its masses are of the state of `when`:
  // CVODE's steps end at fractions of a second, and a storage term over a few seconds counted
  // from whole seconds would miss by the fractions.
  struct Solved {
    int32_t at;
    double when;
    std::vector<double> mass;
  };
  std::vector<Solved> solved;
  double qAt = 0.0;          // the time of day of the state q (s): CVODE's last step's end

  CvodeRun() = default;
  CvodeRun(const CvodeRun &) = delete;
  CvodeRun &operator=(const CvodeRun &) = delete;
  ~CvodeRun() {
    if (mem) CVodeFree(&mem);
    cvode_detach_lsolver(&h);
    if (dky) N_VDestroy_Serial(dky);
    if (y) N_VDestroy_Serial(y);
    if (q) q = free_v(q, "qCur");
    cvode_lsys_free(&ls);
    cvode_state_release();
    if (ctx) SUNContext_Free(&ctx);
    cvodeCallbackFailure = nullptr;
  }
};

IdxVec<double> view(N_Vector v, int N) {
  IdxVec<double> x;
  x.data = N_VGetArrayPointer(v);
  x.lo = 1;
  x.hi = N;
  return x;
}

/* d(q)/dt = K x + e over all N rows, x the mass fractions of q; fixed nodes do not move. */
int cvode_rhs(realtype, N_Vector y, N_Vector ydot, void *user) {
  CvodeRun *r = static_cast<CvodeRun *>(user);
  return cvode_guarded([&] {
    MfMat *mf = r->mf;
    IdxVec<double> q = view(y, r->N), dq = view(ydot, r->N);
    const StepChanges &ch = r->rec.changes();
    cvode_state_to_mf(mf, r->set, q, ch);
    mf_assemble(mf, r->set, mf->s0, mf->s1, r->step, ch);
    sa_matvec(mf->K, mf->ija, mf->x, dq, r->N);
    for (int i = 1; i <= r->N; i++) dq[i] += mf->e[i];
    cvode_fix_known(mf, dq, ch);
    return 0;
  });
}

/* A warning is reported at once; an error is kept and reported by the driver after CVode has
 * returned (reporting it here would leave through CVODE's frames). */
void cvode_err_handler(int code, const char *module, const char *function, char *msg, void *user) {
  CvodeRun *r = static_cast<CvodeRun *>(user);
  if (code == CV_WARNING) {
    cvode_guarded([&] { return errorReport(WARNING, __FILE__, __LINE__, "CVODE fcn ", function, ": ", msg, ""); });
    return;
  }
  if (r && !r->errText[0]) snprintf(r->errText, sizeof r->errText, "CVODE fcn %s: %s", function, msg);
}

/* After a CVODE call: a callback's failure, else CVODE's own error, becomes the FATAL. */
void raiseKept(CvodeRun &r) {
  if (cvodeCallbackFailure) {
    std::exception_ptr e = cvodeCallbackFailure;
    cvodeCallbackFailure = nullptr;
    std::rethrow_exception(e);
  }
  if (r.errText[0]) {
    char text[sizeof r.errText];
    memcpy(text, r.errText, sizeof text);
    r.errText[0] = 0;
    errorReport(FATAL, __FILE__, __LINE__, text, "");
  }
}

void fatalUnless(CvodeRun &r, bool ok, const char *text) {
  if (ok) return;
  raiseKept(r);
  errorReport(FATAL, __FILE__, __LINE__, text, "");
}

/* Every open time-series input read to t0 (an entry at t0 taken); the seconds to the nearest
 * next entry of any of them, 0 when none lies ahead. */
int32_t inputsAt(int day, int32_t t0) {
  int32_t next = 0;
  auto fold = [&](int32_t d) {
    if (d > 0 && (next == 0 || d < next)) next = d;
  };
  if (ctm_is_open()) fold(ctm_read_step(day, t0, 1));
  if (wth_is_open()) {
    fold(wth_read_step(day, t0, 1));
    sim_calendar_weather();
  }
  if (wpc_is_open()) fold(wpc_read_step(day, t0, 1));
  if (cvf_is_open()) fold(cvf_read_step(day, t0, 1));
  if (dvf_is_open()) fold(dvf_read_step(day, t0, 1));
  return next;
}

/* The air mass the gas law gives node n at its pressure, gas constant and temperature, as the
 * airflow solves count it; a node without volume keeps its own. */
double gasLawMass(const AfNode *n) {
  if (n->volume > 0.0f && n->R > 0.0 && n->T > 0.0) return (n->P + afSim.Pb) * n->volume / (n->R * n->T);
  return n->mass;
}

/* The air masses of a solve at `at` kept, unless that moment's are kept already: a step's start
 * solved again at a listing's moment (the step's inputs read) keeps the record's, which the
 * next record counts from as a run restarted from that record does. */
void keepSolved(CvodeRun &r, int32_t at, double when) {
  if (!r.solved.empty() && r.solved.back().at == at) return;
  CvodeRun::Solved s{at, when, {}};
  for (const AfNode *n = afNodeList; n; n = n->next) s.mass.push_back(gasLawMass(n));
  r.solved.push_back(std::move(s));
  // The last solve a plan step or more before `at` is the oldest a record can count from.
  size_t first = 0;
  while (first + 1 < r.solved.size() && r.solved[first + 1].when <= when - runPlan.step) first++;
  r.solved.erase(r.solved.begin(), r.solved.begin() + (long)first);
}

/* The transient airflow of moment at, for the inputs as they stand: the wind on the envelope,
 * then the density loop over a step of dt s. With air storage the storage term counts from
 * the air masses an airflow solve left before at, never from CVODE's species masses: their
 * sum keeps the air CVODE integrated, which strays from the gas law's within its tolerances,
 * and over a step of a second that straying outweighs the storage itself. A record's airflow
 * (record) counts the storage over the plan step as a step of the time loop ending there
 * does: from the last solve at least a plan step before (its records' densities); a step's
 * start counts it from the solve before. */
static void solveAirflow(CvodeRun &r, int32_t at, double when, float dt, bool record) {
  af_wind_pressure();
  if (simRc->dodMdt) {
    const CvodeRun::Solved *from = nullptr;
    if (!r.solved.empty()) {
      from = record ? &r.solved.front() : &r.solved.back();
      if (record)
        for (const CvodeRun::Solved &s : r.solved)
          if (s.when <= when - runPlan.step) from = &s;
      if (from->when >= when) from = nullptr;
    }
    size_t i = 0;
    for (AfNode *n = afNodeList; n; n = n->next, i++) n->mass0 = from ? from->mass[i] : n->mass;
    if (from) dt = (float)(when - from->when);
  }
  sim_density_loop(dt);
  if (simRc->dodMdt) keepSolved(r, at, when);
  r.afAt = at;
}

/* What a step starting at t0 needs before CVODE moves: inputs, schedules and controls (for
 * the second after t0, so a change at t0 holds for the step), wind, airflow. controls 0 at the
 * run's start, where the driver has just evaluated them for this very time. Returns the
 * seconds to the next input entry or schedule point (0: none). */
int32_t stepStartAt(CvodeRun &r, int32_t t0, int output, bool controls, bool species) {
  simClock._stepEndTime = t0;
  int32_t next = inputsAt(simClock._dayofy, t0);
  if (controls) r.rec.add(sim_step_controls(t0 + 1, r.step, output, r.rec.changes()));
  int32_t s = sched_step(t0 + 1, simCal.dayType, simCal.weekday, simCal.dst);
  if (s > 0 && (next == 0 || s < next)) next = s;
  // The right side's assemblies set the sources of CVODE's trial states: the airflow is
  // held to the sources of the step's start.
  if (species && nctmNonTrace > 0) mf_net_sources_now();
  // A moment already solved (a listing's, a day's end, a restored record's) is solved again
  // with the step's inputs, its storage counted as that solve counted it (from itself it
  // would count none).
  if (runMode.afTransient) {
    bool again = simRc->dodMdt && !r.solved.empty() && r.solved.back().at == t0;
    solveAirflow(r, t0, r.mem ? r.qAt : (double)t0, r.step, again);
  }
  else if (species && nctmNonTrace > 0) r.rec.add(mf_steady_airflow_follows_sources());
  return next;
}

/* The non-trace sources' net air at g, a moment inside the step CVODE has just taken, from
 * the nodes' state of g: a ramp of a schedule moves within a step, which holds its start's
 * value, and a step of a schedule at g is read as a step ending at g reads it (the value
 * before). The schedules move on to the next step's start before it is taken. */
void sourcesAt(int32_t g) {
  sched_step(g, simCal.dayType, simCal.weekday, simCal.dst);
  mf_net_sources_now();
}

/* A listing's or record's steady airflow at g: solved again when the sources of g carry
 * other air than the airflow holds, as a step of the time loop ending at g solves it. */
void steadyAirflowAt(CvodeRun &r, int32_t g) {
  if (runMode.afTransient || !r.mem || nctmNonTrace <= 0) return;
  sourcesAt(g);
  r.rec.add(mf_steady_airflow_follows_sources());
}

/* The transient airflow at g, a moment after the last solve in the same day: a step holds the
 * airflow of its start, and a listing or record showing that would show another moment's
 * airflow, one a restart there moves. The inputs are read as a step of the default integrator
 * ending at g reads them (an entry at g not yet taken), the controls hold (the segments end
 * at every schedule point and input entry, so they are the segment's), and the non-trace
 * sources carry their air of g (a ramp moves within a segment). The state
 * is not put back: the next step's controls read it and its start solves the airflow again
 * from it, as a run restarted from a record of g does (CVODE's right side reads it only after
 * that solve). A coupled CFD zone's airflow is the coupling's and is left as its step's. */
void airflowAt(CvodeRun &r, int32_t g) {
  if (!runMode.afTransient || cpl.cpl_active || r.afAt == g) return;
  if (r.mem && nctmNonTrace > 0) sourcesAt(g);
  int day = simClock._dayofy;
  if (ctm_is_open()) ctm_read_step(day, g, 0);
  if (wth_is_open()) {
    wth_read_step(day, g, 0);
    sim_calendar_weather();
  }
  if (wpc_is_open()) wpc_read_step(day, g, 0);
  solveAirflow(r, g, (double)g, r.afAt >= 0 && g > r.afAt ? (float)(g - r.afAt) : r.step, true);
}

void showTime(int day, int32_t t, int dayCount) {
  if (Dialog) {
    SimRunDlgShowTime(day, t, dayCount, runStats.timeSteps);
    return;
  }
  fprintf(stderr, " Date: %s  time: %s\n", dayToDate(day), secToTime(t));
}

/* The listing records at g from the interpolated state and the airflow at g (the air's gas
 * constants of that state); the nodes go back to the step's own state afterwards. */
void listingAt(CvodeRun &r, int32_t g, int32_t now) {
  const RunControl *rc = simRc;
  const bool airflow = runMode.afTransient && !cpl.cpl_active;
  if (r.mem) {
    int flag = CVodeGetDky(r.mem, (realtype)g, 0, r.dky);
    fatalUnless(r, flag == CV_SUCCESS, "Interpolation failed, call Orvik");
    cvode_state_to_mf(r.mf, r.set, view(r.dky, r.N), r.rec.changes());
    if (airflow) mf_node_gas_const();
  }
  simClock._stepEndTime = g;
  steadyAirflowAt(r, g);
  airflowAt(r, g);
  {
    RunPhaseScope writing(RUN_PHASE_WRITE);
    writeSim_stepTime(g);
    if (simStepOutputHook) simStepOutputHook(g, 1);
    if ((rc->bcx || rc->dcx) && simLoopOps->cexRow) simLoopOps->cexRow(g);
    summary_after_step(g, 1);
  }
  simClock._stepEndTime = now;
  if (r.mem) {
    cvode_state_to_mf(r.mf, r.set, r.q, r.rec.changes());
    if (airflow) mf_node_gas_const();
  }
}

/* A new step of the driver: what every step moves (transient airflow, the air masses of
 * non-trace species, a coupled CFD zone: everything; the tests' forced changes). */
void newStep(CvodeRun &r) {
  r.rec.begin(++r.recStep, !(stepChangesForced & STEP_KEEP_NOTHING));
  unsigned every = stepChangesForced;
  if (runMode.afTransient || cpl.cpl_active) every |= STEP_ALL;
  if (nctmNonTrace > 0) every |= STEP_DENSITIES | STEP_MASSES;
  r.rec.add(every);
}

/* The totals of a step of dt seconds that CVODE has taken. */
void afterStep(const CvodeRun &r, float dt, int output, bool species) {
  const RunControl *rc = simRc;
  if (species) css_accumulate(CssSet{cssLists.all, cssLists.blsAll, cssLists.dvrAll, occLists.all}, dt);
  if (run_mode_decode(rc).mf != MfMode::None) {
    flt_summary_step(dt);
    if ((rc->csm || rc->bcx || rc->dcx) && simLoopOps->envelopeStep) simLoopOps->envelopeStep(dt);
  }
  if (output) extremes_update(r.rec.changes());
  if (_Mfmax) track_max_conc(r.rec.changes());
}

void collectStats(CvodeRun &r) {
  if (!r.mem) return;
  long v = 0;
  CvodeRunStats &s = cvodeRunStats;
  if (CVodeGetNumSteps(r.mem, &v) == CV_SUCCESS) s.steps += v;
  if (CVodeGetNumRhsEvals(r.mem, &v) == CV_SUCCESS) s.rhsEvals += v;
  if (CVodeGetNumErrTestFails(r.mem, &v) == CV_SUCCESS) s.errTestFails += v;
  if (CVodeGetNumNonlinSolvConvFails(r.mem, &v) == CV_SUCCESS) s.nonlinFails += v;
  s.setups += r.ls.setups;
  s.solves += r.ls.solves;
  r.ls.setups = r.ls.solves = 0;
}

/* CVODE's counters restart with every re-initialisation: fold them first. */
void reinitAt(CvodeRun &r, int32_t t) {
  if (!r.mem) return;
  collectStats(r);
  int flag = CVodeReInit(r.mem, (realtype)t, r.y);
  fatalUnless(r, flag == CV_SUCCESS, "Failed to set problem");
  cvodeRunStats.reinits++;
}

}  // namespace

void simulate_cvode(int output) {
  const RunControl *rc = simRc;
  cvodeRunStats = CvodeRunStats();
  cvodeCallbackFailure = nullptr;
  CvodeRun r;
  // A run started from a restart record goes on as the run that wrote it: the controls'
  // next evaluation and the storage terms read the step that ended at the record.
  float restored = rst_restored_step();
  r.step = restored > 0.0f ? restored : (float)runPlan.step;
  runStats.lastStep = r.step;
  r.mf = mfCombined;
  r.set = CssSet{cssLists.all, cssLists.blsAll, cssLists.dvrAll, occLists.all};
  bool species = nctm > 0 && r.mf && r.mf->N > 0;
  bool listStops = ctrl_needs_list_steps() || rc->ach || rc->achBW || rc->age || rc->ageBW || rc->exp || rc->expBW;

  if (cvode_exclusions(r.mf)) errorReport(FATAL, __FILE__, __LINE__, "Please try another transport solver", "");
  xlog_printf("Solving mass transport system with vode/%s solver\n", rc->cvode == 1 ? "Adams-Moulton" : "BDF");
  int32_t t0 = simClock._stepEndTime;
  r.qAt = t0;
  int32_t listStep = runPlan.listStep, screenStep = runPlan.screenStep;
  if (t0 != 0 && !(listStep > 0 && (listStep % t0 == 0 || t0 % listStep == 0)))
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Start time should be a multiple of the listing time step", "");
  if (listStep <= 0) listStep = 86400;
  if (screenStep <= 0) screenStep = 86400;

  if (species) {
    if (const AfNode *n = cvode_massless_node())
      errorReportf(FATAL, __FILE__, __LINE__, "Massless node unsupported: node %d", n->nr);
    r.N = r.mf->N;
    fatalUnless(r, SUNContext_Create(nullptr, &r.ctx) == 0, "Failed to get a cvodeMem");
    r.q = alc_v<double>(1, r.N, "qCur");
    r.y = N_VMake_Serial(r.N, r.q.at(1), r.ctx);
    fatalUnless(r, r.y != nullptr, "Failed to wrap vector");
    fatalUnless(r, r.y->ops->nvgetarraypointer != nullptr, "A required vector operation is not implemented.");
    cvode_mf_to_state(r.mf, r.set, r.q);
    cvode_lsys_init(&r.ls, r.mf, r.set);
    r.ls.changes = &r.rec.changes();
    r.mem = CVodeCreate(rc->cvode == 1 ? CV_ADAMS : CV_BDF, r.ctx);
    fatalUnless(r, r.mem != nullptr, "Failed to get a cvodeMem");
    if (CVodeSetErrHandlerFn(r.mem, cvode_err_handler, &r) != CV_SUCCESS)
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Unable to set CVODE error handler", "");
    fatalUnless(r, CVodeSetUserData(r.mem, &r) == CV_SUCCESS, "Failed to set problem");
    fatalUnless(r, CVodeInit(r.mem, cvode_rhs, (realtype)t0, r.y) == CV_SUCCESS, "Failed to set problem");
    fatalUnless(r, CVodeSStolerances(r.mem, rc->rcnvg, rc->acnvg) == CV_SUCCESS, "Failed to set tol");
    fatalUnless(r, cvode_attach_lsolver(r.mem, r.ctx, &r.ls, &r.h) == 0, "Failed to attach solver");
    r.dky = N_VNew_Serial(r.N, r.ctx);
    fatalUnless(r, r.dky != nullptr, "Failed to wrap vector");
  }

  day_extremes_init();
  sim_run_end(simClock._dayofy, &simClock.endDay, &simClock.endTime);
  sim_loop_start(output, t0, 1);
  int32_t nextList = t0 + listStep, nextShow = t0 + screenStep;
  if (rc->dtmax > 0.0f) {
    if (r.mem) fatalUnless(r, CVodeSetMaxStep(r.mem, rc->dtmax) == CV_SUCCESS, "Can't set max step");
    char v[32];
    snprintf(v, sizeof v, "%6g", (double)rc->dtmax);
    errorReport(NOTE, __FILE__, __LINE__, "CVODE max step [s] =", v, "");
  }
  sim_poll_prompt();
  int poll = sim_poll_user();
  int dayCount = 1;
  // A fresh run's controls were evaluated by the driver at the start time; a restored record
  // holds them as they were after their last evaluation, one step before, so they are
  // evaluated for the first step as at any other.
  bool controls = restored > 0.0f;
  // A restored record's air masses are those the run that wrote it solved at that moment, and
  // its storage term says the masses a plan step before, which its storage counted from.
  if (restored > 0.0f && runMode.afTransient && rc->dodMdt && !cpl.cpl_active) {
    const double h = runPlan.step;
    CvodeRun::Solved before{t0 - runPlan.step, t0 - h, {}};
    for (const AfNode *n = afNodeList; n; n = n->next) before.mass.push_back(gasLawMass(n) - n->dMdt * h);
    r.solved.push_back(std::move(before));
    keepSolved(r, t0, (double)t0);
  }

  while (poll != 2) {
    if (simClock._dayofy == simClock.endDay && t0 >= simClock.endTime) break;
    newStep(r);
    if (t0 > 86399) {
      // The day's record (and the next day's first listing) at the airflow of midnight.
      if (output) {
        steadyAirflowAt(r, t0);
        airflowAt(r, t0);
      }
      r.rec.add(sim_next_day(output));
      dayCount++;
      t0 = 0;
      for (CvodeRun::Solved &s : r.solved) s.at -= 86400, s.when -= 86400.0;
      r.qAt -= 86400.0;
      nextList = listStep;
      nextShow = screenStep;
      reinitAt(r, 0);
    }
    // The segment: to midnight, cut at the run's end, the next input entry or schedule
    // point and, when outputs need the equations there, the next listing time.
    int32_t w = 86400 - t0;
    auto cut = [&](int32_t d) {
      if (d > 0 && d < w) w = d;
    };
    simClock.stepStart = t0;
    cut(stepStartAt(r, t0, output, controls, species));
    controls = true;
    if (simClock._dayofy == simClock.endDay) cut(simClock.endTime - t0);
    if (listStops) cut(nextList - t0);
    int32_t stop = t0 + w;
    if (r.mem) fatalUnless(r, CVodeSetStopTime(r.mem, (realtype)stop) == CV_SUCCESS, "Failed to set problem");

    bool advanced = false;   // the segment's start has been prepared above
    while (t0 < stop) {
      if (advanced) {
        newStep(r);
        stepStartAt(r, t0, output, true, species);
      }
      int32_t now;
      if (r.mem) {
        realtype tret = t0;
        int flag = CVode(r.mem, (realtype)t0 + 300.0, r.y, &tret, CV_ONE_STEP);
        raiseKept(r);
        r.qAt = flag == CV_TSTOP_RETURN ? (double)stop : (double)tret;
        if (flag == CV_SUCCESS) now = (int32_t)floor(tret);
        else if (flag == CV_TSTOP_RETURN) now = stop;
        else now = t0, errorReportf(FATAL, __FILE__, __LINE__, "Unexpected CVODE return: %d", flag);
        if (now > stop) now = stop;
        // The nodes from the step's own state, not from CVODE's last trial evaluation.
        cvode_state_to_mf(r.mf, r.set, r.q, r.rec.changes());
        cvode_check_finite(r.mf, r.set);
        if (nctmNonTrace > 0) mf_node_gas_const();
      } else {
        now = nextList < stop ? nextList : stop;
      }
      runStats.timeSteps++;
      if (now >= nextShow) {
        while (nextShow <= now) nextShow += screenStep;
        showTime(simClock._dayofy, now, dayCount);
      }
      advanced = now != t0;
      if (advanced) {
        int32_t dt = now - t0;
        r.step = (float)dt;
        runStats.lastStep = r.step;
        simClock._stepEndTime = now;
        afterStep(r, (float)dt, output, species);
      }
      while (output && nextList <= now) {
        listingAt(r, nextList, now);
        nextList += listStep;
      }
      if (!output)
        while (nextList <= now) nextList += listStep;
      if (advanced) simClock.stepStart = now;
      t0 = now;
    }
    reinitAt(r, t0);
    poll = sim_poll_user();
  }
  collectStats(r);
  simClock._stepEndTime = t0;
  simClock.stepStart = t0;
  if (r.mem)
    xlog_printf("CVODE: %ld steps, %ld right-side evaluations, %ld linear set-ups, %ld solves, %ld error test "
                "failures, %ld Newton failures, %ld re-initialisations\n",
                cvodeRunStats.steps, cvodeRunStats.rhsEvals, cvodeRunStats.setups, cvodeRunStats.solves,
                cvodeRunStats.errTestFails, cvodeRunStats.nonlinFails, cvodeRunStats.reinits);
  if (output) {
    steadyAirflowAt(r, t0);
    airflowAt(r, t0);
    sim_end_run();
  }
  if (poll == 2) finish(1);
}

void sim_cvode_run(void) { simulate_cvode(1); }
