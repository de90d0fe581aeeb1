// sim-common: clock roll-over, step controls, the driver's airflow solve (its report of a
// solve that did not converge) and steady initialisation. The steady solves pass a
// reciprocal time step of 0 to the airflow fill and the source terms: no storage.
#include "sim-common.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "air-value-rule.h"
#include "af-density.h"
#include "af-net.h"
#include "cfd-couple.h"
#include "ctm-file.h"
#include "ctrl-sim.h"
#include "ctrl-vf.h"
#include "shell-env.h"
#include "error-trap.h"
#include "mat-set.h"
#include "mf-system.h"
#include "msg-box.h"
#include "node-help.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-check.h"
#include "run-lists.h"
#include "run-log.h"
#include "run-mode.h"
#include "run-files.h"
#include "run-phases.h"
#include "sim-calendar.h"
#include "sim-dialog.h"
#include "sim-out.h"
#include "run-state.h"
#include "solv-af.h"
#include "string-util.h"
#include "time-convert.h"
#include "weather.h"
#include "wpc-file.h"
#include "cfd-state.h"

/* To the log and, outside dialog mode, to standard error. */
static void say(const char *text) {
  xlog_printf("%s", text);
  if (xlog) fflush(xlog);
  if (!Dialog) fputs(text, stderr);
}

/* ---- clock -------------------------------------------------------------------------- */

/* The year wrap reads every open time-series input again from its start. */
static void reopenInputs(void) {
  int last = simClock.endDay;
  ctrl_vf_new_year(last);   // the value files' nodes are bound again as well
  if (wth_is_open()) wth_open(1, last, 0);
  if (ctm_is_open()) ctm_open(1, last, 0);
  if (wpc_is_open()) wpc_open(1, last, 0);
}

unsigned sim_next_day(int output) {
  unsigned changes = 0;
  if (output) {
    writeSim_daySummary();
    if (simMfOps->endOfDay) simMfOps->endOfDay();
  }
  simClock.stepStart = 0;
  simClock._stepEndTime = 0;
  if (simClock._dayofy < 365) {
    simClock._dayofy++;
  } else {
    simClock._dayofy = 1;
    reopenInputs();
    changes = STEP_ALL;
  }
  // The weather reader sets the weekday and daylight saving of a day only when it reads that
  // day's first entry (the day's first step): until then they are the old day's, and the
  // step takes them over after its inputs (sim_calendar_weather).
  if (wth_is_open()) simCal.dayType = wth_day_type(simClock._dayofy);
  else simCal.dayType = simCal.dayType % 7 + 1;
  if (output) {
    writeSim_stepTime(0);
    if (simStepOutputHook) simStepOutputHook(0, 1);
  }
  day_extremes_init();
  return changes;
}

/* The nodes whose temperature a control, value file or schedule drives, in list order: the
 * drivers are bound as the network is made, so between the steps of the time loop the list
 * found at its first step holds; every other call looks at every node. */
static std::vector<AfNode *> drivenNodes;
static StepSeen drivenSeen;

static unsigned controlledTemperatures(const StepChanges &ch) {
  unsigned changes = 0;
  if (!step_still_holds(drivenSeen, ch, STEP_STRUCTURE)) {
    drivenNodes.clear();
    for (AfNode *n = afNodeList; n; n = n->next)
      if (n->tempSource) drivenNodes.push_back(n);
  }
  for (AfNode *n : drivenNodes) {
    float T = *n->tempSource;
    if (air_temperature_ok(T)) {
      n->T = T;
      if (simRc && simRc->densZP && n->R > 0.0) {
        n->rho = (n->P + afSim.Pb) / (n->R * T);
        changes = STEP_CONTROLS | STEP_DENSITIES;
      }
      continue;
    }
    if (n->kind == AFN_KIND_TERMINAL) continue;   // a terminal keeps its temperature without a report
    char buf[160];
    snprintf(buf, sizeof buf, "%s%d to %s K.",
             n->kind == AFN_KIND_ZONE ? "Control attempting to set temperature of zone " :
                            "Control attempting to set temperature of junction ",
             n->itemNr, fmtFloat(T, 2));
    // The run goes on with the node's last temperature, but its results rest on a refused
    // value: it ends as completed with input errors, never as a plain success.
    InputErrorScope refused;
    errorReport(ERROR_SEV, __FILE__, __LINE__, buf, "");
  }
  return changes;
}

/* The day type index (0-based) and time of day (*t) the schedules read at time of day *t of a
 * day of calendar cal. */
static int scheduleDay(const SimCalendar &cal, int32_t *t) {
  int d = cal.dayType - 1;
  if (cal.dst) {
    *t += 3600;
    if (*t > 86400) {
      *t -= 86400;
      d = cal.weekday % 7;  // the next weekday, 0-based
    }
  }
  return d;
}

void sim_step_schedules(const SimCalendar &cal, int32_t t) {
  int d = scheduleDay(cal, &t);
  if (simMfOps->schedules) simMfOps->schedules(d, t);
}

unsigned sim_step_controls(int32_t t, float dt, int output, const StepChanges &ch) {
  int d = scheduleDay(simCal, &t);
  if (simMfOps->schedules) simMfOps->schedules(d, t);
  ctrl_step((uint8_t)(output ? 1 : 0), dt);   // an empty control network does nothing
  if (simMfOps->occupancy) simMfOps->occupancy(d, t, dt);
  return controlledTemperatures(ch);
}

/* ---- steady initialisation ----------------------------------------------------------- */

int sim_gas_law_holds(void) {
  for (const AfNode *n = afNodeList; n; n = n->next) {
    double rRT = n->rho * n->R * n->T;
    if (fabs(rRT - (n->P + afSim.Pb)) > 2.220446049250313e-14 * rRT) return 0;
  }
  return 1;
}

static void checkGas(void) {
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (n->T == 0.0) errorReport(ERROR_SEV, __FILE__, __LINE__, "T = 0 K, node ", fmtInt(n->nr), "");
    if (n->R == 0.0) errorReport(ERROR_SEV, __FILE__, __LINE__, "R = 0, node ", fmtInt(n->nr), "");
  }
}

static void saveMassFractions(void) {
  if (nctm <= 0) return;
  for (AfNode *n = afNodeList; n; n = n->next)
    if (n->Mf && n->Mf0)
      for (int k = 0; k < nctm; k++) n->Mf0[k] = n->Mf[k];
}

/* The passes of step f: returns the largest iteration count of the passes. */
static int steadyPasses(AfMat *m, const RunControl *rc) {
  int passes = rc->cnvgSS ? rc->afmaxi : 1;
  if (passes < 1) passes = 1;
  m->relcnvg = rc->cnvgSS ? 0.001f : rc->afrcnvg;
  if (m->relcnvg < rc->afrcnvg) m->relcnvg = rc->afrcnvg;
  int it = rc->cnvgSS ? rc->afmaxi : 1, largest = 0;
  bool ended = false;
  for (int pass = 1; pass <= passes; pass++) {
    // A steady state has no storage: the reciprocal time step of the solves is 0.
    // Without unknowns (or without a method) nothing is solved: no iterations, so neither a
    // convergence failure nor a success can be reported.
    if (af_method_known(m)) it = sim_solve_af(m, 0.0f);
    else it = SolveAfNone(m, 0.0f);
    if (it > largest) largest = it;
    if (rc->afrcnvg >= m->relcnvg) {
      if (it <= 1 || sim_gas_law_holds()) {
        ended = true;
        break;
      }
    } else {
      m->relcnvg *= 0.1f;
      if (m->relcnvg < rc->afrcnvg) m->relcnvg = rc->afrcnvg;
    }
    if (simMfOps->nonTraceSteady) simMfOps->nonTraceSteady();
    if (rc->cnvgSS && pass < passes) af_density();
  }
  if (rc->cnvgSS) {
    if (!ended)
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Calculation of steady-state flows did not converge", "");
    else if (largest >= rc->afmaxi)
      errorReport(NOTE, __FILE__, __LINE__, "Calculation of steady-state flows did converge", "");
  }
  m->relcnvg = rc->afrcnvg;
  return largest;
}

void sim_init_steady(int steady) {
  const RunControl *rc = simRc;
  AfMat *m = afMat;
  char line[96];
  if (Dialog) SimRunDlgShowTime(simClock._dayofy, simClock._stepEndTime, 0, 0);
  say("Running steady-state initialization:\n");
  snprintf(line, sizeof line, " DATE: %s   time: %s\n", dayToDate(simClock._dayofy), secToTime(simClock._stepEndTime));
  say(line);
  int failuresBefore = afFailureCount;

  for (;;) {
    checkGas();
    if (simMfOps->nonTraceGas) simMfOps->nonTraceGas();
    mf_node_mass();
    saveMassFractions();
    // Before the first airflow solve, so that a steady airflow (solved here once for the
    // whole run) carries the air the non-trace sources add.
    mf_net_sources_now();
    af_wind_pressure();
    af_density();
    FillAfLinear(m);
    steadyPasses(m, rc);
    if (!cpl.cpl_active || !cfd_couple_af()) break;
  }
  if (simMfOps->nonTraceInit) simMfOps->nonTraceInit();
  for (;;) {
    if (cpl.cpl_active && cpl.cpl_ctm_mode != MfMode::None) cfd_zone_flags(9);
    int solved = simMfOps->traceSteady ? simMfOps->traceSteady() : 0;
    // A solved steady trace system goes to the CFD zone's contaminant pass.
    int again = solved && cpl.cpl_active ? cfd_couple_ctm() : 0;
    if (!again) break;
  }

  af_gage_pressure();
  // The masses above were taken before the gage pressures were known. A transient run's
  // first step starts from the air this state holds, (P + Pb) V / (R T) with them: were it
  // Pb V / (R T), the first step would scale every fraction by the ratio, a uniform
  // equilibrium included.
  if ((runMode.af == AfMode::Transient && rc->densZP) || simMfOps->startMasses) mf_node_mass();
  if (simMfOps->startMasses) simMfOps->startMasses();

  const char *end = runMode.af == AfMode::DuctBalance          ? "End Duct Balance Initialization\n"
                    : runMode.af == AfMode::BuildingFlowTest   ? "End Airflow Analysis Calculation\n"
                    : runMode.af == AfMode::PressurizationTest ? "End Pressurization Calculation\n"
                                                               : "End Steady-state Initialization\n";
  say(end);
  // Pressures of an unconverged solve must never pass for a solution.
  int failed = afFailureCount - failuresBefore;
  if (failed > 0)
    errorReportf(WARNING, __FILE__, __LINE__,
                 "Steady-state airflows did not converge (%d airflow solve(s) stopped at the iteration limit); "
                 "the results hold the last iterate",
                 failed);

  // The CFD zone's concentrations at the end of every steady initialisation, also the one
  // that starts a transient run.
  if (cpl.cpl_active && cpl.cpl_ctm_mode != MfMode::None) cfd_zone_conc(1);
  if (!steady) return;
  RunPhaseScope writing(RUN_PHASE_WRITE);
  writeSim_stepTime(simClock._stepEndTime);
  extremes_set_steady(1);
  writeSim_daySummary();
  if (simMfOps->steadyResults) simMfOps->steadyResults();
}

int sim_init_restart(void) {
  xlog_printf("sim_init_restart()\n");
  if (xlog) fflush(xlog);
  if (!simMfOps->restartRead) return 1;
  return simMfOps->restartRead();
}
