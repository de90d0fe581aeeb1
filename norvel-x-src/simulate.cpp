// simulate: the run driver. Phases in order: read, clock, prepare, statistics header,
// matrices, dialog hand-shake, first inputs, input test exit, first control step, CFD
// set-up, result files, dispatch, close, statistics, release, dialog end, log end.
// A phase whose module is not in this build yet is a hook below that does nothing.
#include "simulate.h"

#include <cstdio>
#include <cstring>

#include "af-prep.h"
#include "balance.h"
#include "bridge.h"
#include "cex-srf.h"
#include "cfd-couple.h"
#include "ctm-file.h"
#include "ctrl-bind.h"
#include "ctrl-sim.h"
#include "ctrl-vf.h"
#include "shell-env.h"
#include "error-trap.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "mat-set.h"
#include "mem-report.h"
#include "mf-system.h"
#include "prj-read.h"
#include "prj-types.h"
#include "restart.h"
#include "species-rule.h"
#include "results-pending.h"
#include "run-clash.h"
#include "run-files.h"
#include "run-lists.h"
#include "run-mode.h"
#include "run-log.h"
#include "run-phases.h"
#include "module-state.h"
#include "schedules.h"
#include "sim-bldg-flow.h"
#include "sim-bldg-pres.h"
#include "sim-calendar.h"
#include "sim-common.h"
#include "sim-dialog.h"
#include "sim-ops.h"
#include "sim-out.h"
#include "sim-transient.h"
#include "solver-stats.h"
#include "step-results.h"
#include "string-util.h"
#include "summary.h"
#include "sts.h"
#include "expos.h"
#include "weather.h"
#include "wpc-file.h"


static BlockPool *simPool = nullptr;   // "ms-block"
static BlockPool *bldgPool = nullptr;  // "mb-block"

/* ---- reading -------------------------------------------------------------------- */

/* The project reader of the core library; its run control is the driver's. */
static int coreProjectReader(const char *path, RunControl **rc) {
  *rc = nullptr;
  // The building records go to "mb-block" so that they can be dropped once the network is
  // prepared; the hook is taken back so that a later read elsewhere keeps pools of its own.
  prjUsePools(&simPool, &bldgPool);
  int failed = readPrjFile(path);
  prjUsePools(nullptr, nullptr);
  if (failed != 0) return 1;
  *rc = &PrjRunControl;
  return 0;
}

int (*simProjectReader)(const char *path, RunControl **rc) = coreProjectReader;

int sim_read_project(const char *path) {
  RunControl *rc = nullptr;
  int failed = simProjectReader(path, &rc);
  if (failed || !rc) return 1;
  simRc = rc;
  return 0;
}

/* The project could not be opened or was refused: the editor must see a failure (it then
 * shows no results); an earlier run's complete results stay as they were. */
[[noreturn]] static void projectRefused() {
  run_refuse_read_input_clash(FATAL);
  if (nx_claim_run_files() != 0) finish(2);
  bldgPool = bldgPool ? blk_free(bldgPool, "mb-block") : nullptr;
  simPool = simPool ? blk_free(simPool, "ms-block") : nullptr;
  errorReport(FATAL, __FILE__, __LINE__, "Project file could not be read: ", _file_name, "");
  finish(2);  // not reached: the FATAL report leaves through finish
}

/* A project that names itself as one of its time-series inputs: refused before any file
 * is opened or removed (the weather reader would take the project for its data). */
static void refuseProjectAsInput(const RunControl *rc) {
  const char *const inputs[] = {rc->wthFile, rc->ctmFile, rc->cvfFile, rc->dvfFile, rc->wpcFile};
  for (const char *in : inputs)
    if (in && in[0] && strcmp(in, "null") != 0 && sameFile(_file_name, in))
      errorReport(FATAL, __FILE__, __LINE__, "The project file is also one of its own input files: ", in, "");
}

/* ---- clock and run mode --------------------------------------------------------- */

void sim_check_steps(int32_t t_step, int32_t t_list) {
  if (t_step <= 0 || 86400 % t_step != 0)
    errorReportf(FATAL, __FILE__, __LINE__,
                 "Time step (t_step) must be positive and divide 86400 s evenly: t_step = %d s", (int)t_step);
  if (t_list <= 0 || t_list % t_step != 0)
    errorReportf(FATAL, __FILE__, __LINE__,
                 "Listing time step (t_list) must be a positive multiple of the time step: t_list = %d s, "
                 "t_step = %d s",
                 (int)t_list, (int)t_step);
}

void sim_plan_run(RunControl *rc, RunPlan *plan, SimClock *c) {
  // A steady run: the test modes, and steady airflow unless the run control asks for
  // transient or cyclic contaminants (even a project without any then steps its days).
  const RunMode asRead = run_mode_decode(rc);
  plan->steady = asRead.afTest || (asRead.af == AfMode::Steady && !asRead.mfTransient);
  plan->step = rc->t_step;
  plan->listStep = rc->t_list;
  plan->screenStep = rc->t_scrn;
  plan->startDay = plan->steady ? rc->date_st : rc->date_0;
  plan->startTime = plan->steady ? rc->time_st : rc->time_0;
  runMode = run_mode_settle(rc, nctm);
  // The numbers themselves keep the run control's until preparation has read them (its
  // lists follow the solver asked for) and adjusted them to this mode (prep_run_mode).
  if (asRead.afTest) rc->sim_mf = 0;
  if (plan->steady) {
    c->_dayofy = c->endDay = rc->date_st;
    c->_stepEndTime = c->stepStart = c->endTime = rc->time_st;
  } else if (asRead.mf == MfMode::Cyclic) {
    c->_dayofy = c->endDay = rc->date_st;
    c->stepStart = 0;
    c->endTime = 86400;
    c->_stepEndTime = 0;
  } else {
    c->_dayofy = rc->date_0;
    c->_stepEndTime = c->stepStart = rc->time_0;
    c->endDay = rc->date_1;
    c->endTime = rc->time_1;
    // 00:00 of a later day is 24:00 of the day before: the inputs are opened for the days
    // up to this end, and need not hold the day after the run.
    sim_run_end(c->_dayofy, &c->endDay, &c->endTime);
  }
}

const char *sim_run_mode_text(const RunControl *rc, int steady) {
  RunMode m = run_mode_decode(rc);
  switch (m.af) {
    case AfMode::DuctBalance: return "duct balancing";
    case AfMode::BuildingFlowTest: return "building airflow test";
    case AfMode::PressurizationTest: return "pressurization test";
    default: break;
  }
  if (steady) return rc->restart ? "restart or steady initialisation, steady run" : "steady initialisation, steady run";
  const char *phase = m.solver == MfSolver::Cvode ? "CVODE transient run"
                      : m.mf == MfMode::Cyclic    ? "cyclic run"
                                                  : "transient run";
  static char text[128];
  snprintf(text, sizeof text, "%s, then %s", rc->restart ? "restart or steady initialisation" : "steady initialisation",
           phase);
  return text;
}

void sim_check_stop(void) {
  if (simQuitFlag) finish(1);
}

/* ---- phases of later modules (hooks) -------------------------------------------- */

/* The contaminant systems: the default solver's non-trace and trace ones, or CVODE's
 * combined one (kept in mfnMat). Never destroyed: a run that ends at a FATAL leaves them
 * set up, and the exit must not drop the species parts' list while its arrays are held. */
static MfMat &mfnMat = *new MfMat(), &mftMat = *new MfMat();
static int mfnMade, mftMade;

static bool named(const char *file) { return file && file[0] && strcmp(file, "null") != 0; }

/* CVF and DVF for the run's days, before preparation binds values to their columns. */
static void openControlValueFiles(void) {
  if (ctrl_uses_value_file(3)) cvf_open(simClock._dayofy, simClock.endDay, 1);
  if (ctrl_uses_value_file(4)) dvf_open(simClock._dayofy, simClock.endDay);
}
/* Nodes, links and bindings; the restart header's counts are noted before the reader's lists
 * are released. */
static void prepareNetwork(void) {
  prj_prepare();
  rst_take_counts();
}
/* Tests and balancing, or the bridge's start-up messages while the project lists exist. */
static void applyModeAdjustments(RunControl *rc) { bridge_startup(rc); }

/* Every time-series input at the start: the value files bound and stepped there, then the
 * weather (transient airflow without WPC wind or a bridge), contaminant (transient
 * contaminants without WPC concentrations) and WPC (no bridge) files opened for the run's
 * days and read to the start. */
static void readFirstInputs(RunControl *rc) {
  int day = simClock._dayofy, last = simClock.endDay;
  int32_t t = simClock._stepEndTime;
  if (cvf_is_open() || dvf_is_open()) ctrl_vf_start(day, t);
  bool bridge = bridge_state() == BRIDGE_CONNECTED;
  if (runMode.afTransient && rc->wp == 0 && !bridge && named(rc->wthFile)) {
    wth_open(day, last, 1);
    wth_read_step(day, t, 1);
  }
  if (runMode.mfTransient && rc->mf == 0 && named(rc->ctmFile)) {
    ctm_open(day, last, 1);
    ctm_read_step(day, t, 1);
  }
  if (!bridge && (rc->wp || rc->mf)) {
    wpc_open(day, last, 1);
    wpc_read_step(day, t, 1);
  } else {
    rc->wpctrig = 0;
  }
}
/* The start day's calendar, then schedules and controls at the start time. */
static void firstControlStep(void) {
  sim_calendar_start();
  sim_step_controls(simClock._stepEndTime, (float)runPlan.step, 0);
}

/* Each result file opened when its switches ask for it, else an old one removed. */
static void openResultFiles(RunControl *rc) {
  results_warn_pending(rc);
  writeSim_open_or_remove(rc);
  step_results_open(rc);
  if (CtrlLogs && CtrlLogs.count() > 0 && rc->log) ctrl_open_log();
  else ctrl_close_log(1, 0.0f);
  summary_files_open();   // ACH, CBW, AGE, SRF, CEX; an old CSM removed
  expos_open_or_remove(rc);   // EBW, and the exposures' dose in the loops
  extremes_reset();
  // The day extremes start with the transient loop; a steady run's summary keeps the
  // ambient extremes at 0, since no day went by.
}
static void setupAirflowMatrix(RunControl *rc) {
  run_af_failures_reset();
  af_mat_setup(rc, xlog);
}
static void markTwoWayLinks(void) { mark_two_way(); }

/* The sink lists of the system over species first .. end - 1 (see below). */
static void sinkListsOf(int first, int end, BlsNode **bls, DvrNode **dvr, bool *nonTrace) {
  bool combined = runMode.solver == MfSolver::Cvode;
  *nonTrace = !combined && first == 0 && simCounts.nonTrace > 0 && end == simCounts.nonTrace;
  *bls = combined ? cssLists.blsAll : *nonTrace ? cssLists.blsNonTrace : cssLists.blsTrace;
  *dvr = combined ? cssLists.dvrAll : *nonTrace ? cssLists.dvrNonTrace : cssLists.dvrTrace;
}
/* One contaminant system over species first .. end - 1: the combined one (CVODE), the
 * non-trace one (species 0 .. the non-trace count) or the trace one (the rest; it also
 * starts at 0 when every contaminant is a trace). */
static void setupContaminantMatrix(const RunControl *rc, int first, int end) {
  bool combined = runMode.solver == MfSolver::Cvode;
  BlsNode *bls;
  DvrNode *dvr;
  bool nonTrace;
  sinkListsOf(first, end, &bls, &dvr, &nonTrace);
  const RcSolver &s = combined ? rc->mfCvode : nonTrace ? rc->mfNonTrace : rc->mfTrace;
  MfMat *m = combined || nonTrace ? &mfnMat : &mftMat;
  *m = MfMat();
  mf_mat_setup(m, combined || nonTrace ? "MFn_mat" : "MFt_mat", bls, dvr, first, end, s.rs, runMode.mf,
               combined ? 1.0f : s.gamma, s.slae, s.maxi, s.relcnvg, s.abscnvg, s.relax, xlog);
  (m == &mfnMat ? mfnMade : mftMade) = 1;
}
/* After the systems: the schedule states, and the operation tables of the run's mode (once
 * per run, also without contaminants). */
static void attachSystems(void) {
  mf_attach(mfnMade && runMode.solver == MfSolver::Default ? &mfnMat : nullptr, mftMade ? &mftMat : nullptr,
            mfnMade && runMode.solver == MfSolver::Cvode ? &mfnMat : nullptr);
  sched_init();
  sim_ops_choose(runMode);
}
static void freeMatrices(void) {
  mf_attach(nullptr, nullptr);
  if (mfnMade) mf_mat_free(&mfnMat);
  if (mftMade) mf_mat_free(&mftMat);
  mfnMade = mftMade = 0;
  if (afMat) af_mat_free(afMat);
}
/* A balancing set-up that stopped with an ERROR is a failed run that keeps its report: the
 * editor reads it to list what failed. Every other result it began is dropped first (the
 * earlier ones stay, none removed), then the report takes its name alone, through the run's
 * batch and its record as any result does. */
static void runDuctBalance(void) {
  if (duct_balance(&bldgPool) == 0) return;
  sim_check_stop();
  run_results_close_all(1);
  balance_keep_report();
  run_results_close_all(0);
  sim_check_stop();
  finish(2);
}
static void runBuildingFlowTest(void) { sim_bldg_flow(); }
static void runPressurizationTest(void) { sim_bldg_pres(); }
static int runRestart(void) { return sim_init_restart(); }   // 1: no usable record
static void runSteadyInit(int steady) { sim_init_steady(steady); }
/* The restart file, the zone files and the CVODE, cyclic or transient loop. */
static void runTransientPhase(void) { sim_transient_phase(); }
static void freeNetwork(void) {
  freeMatrices();
  mf_free_run();
  ctrl_sim_free();
  af_prep_free();
}

/* ---- the driver ----------------------------------------------------------------- */

static void logCounts(const RunControl *rc) {
  const SimCounts &n = simCounts;
  xlog_printf("Number of --\n");
  xlog_printf("      contaminants: %4d\n", n.contaminants);
  xlog_printf("     day schedules: %4d\n", n.daySchedules);
  xlog_printf("    week schedules: %4d\n", n.weekSchedules);
  xlog_printf("           filters: %4d\n", n.filters);
  xlog_printf("         reactions: %4d\n", n.reactions);
  xlog_printf("     wind profiles: %4d\n", n.windProfiles);
  xlog_printf("   source elements: %4d\n", n.sourceElements);
  xlog_printf("     flow elements: %4d\n", n.flowElements);
  xlog_printf("     airflow nodes: %4d\n", n.airflowNodes);
  xlog_printf("     airflow paths: %4d\n", n.airflowPaths);
  xlog_printf("      source/sinks: %4d\n", n.sourceSinks);
  xlog_printf("Airflow control --\n");
  xlog_printf("   cnvgSS: %d\n", rc->cnvgSS);
  xlog_printf("   tsdens: %d\n", rc->tsdens);
  xlog_printf("   densZP: %d\n", rc->densZP);
  xlog_printf("   stackD: %d\n", rc->stackD);
  xlog_printf("   dodMdt: %d\n", rc->dodMdt);
  xlog_flush();
}

static void dialogSettings(const RunControl *rc, SimDlgSettings *s) {
  s->sim_af = rc->sim_af;
  s->sim_mf = rc->sim_mf;
  s->mf_solver = rc->mf_solver;
  s->cvode = rc->cvode;
  s->date_st = rc->date_st;
  s->time_st = rc->time_st;
  s->date_0 = rc->date_0;
  s->time_0 = rc->time_0;
  s->date_1 = rc->date_1;
  s->time_1 = rc->time_1;
  s->t_step = rc->t_step;
  s->wthFile = rc->wthFile;
  s->ctmFile = rc->ctmFile;
  s->cvfFile = rc->cvfFile;
  s->dvfFile = rc->dvfFile;
  s->wpcFile = rc->wpcFile;
  s->wpcUsed = rc->wpcUse != 0;
}

static void logNonZero(const char *format, int value) {
  if (value) xlog_printf(format, value);
}

static void dispatch(RunControl *rc) {
  int steady = runPlan.steady;
  xlog_printf("Run mode: %s\n", sim_run_mode_text(rc, steady));
  xlog_flush();
  switch (runMode.af) {
    case AfMode::DuctBalance: runDuctBalance(); return;
    case AfMode::BuildingFlowTest: runBuildingFlowTest(); return;
    case AfMode::PressurizationTest: runPressurizationTest(); return;
    default: break;
  }
  if (rc->restart == 0 || runRestart() != 0) runSteadyInit(steady);
  logNonZero("%8d calls to FillAf()\n", runStats.fillAf);
  logNonZero("%8d calls to luf_sky_s()\n", solverStats.lufSkyS);
  logNonZero("%8d calls to sa_pcg()\n", solverStats.saPcg);
  logNonZero("%8d sa_pcg() iterations\n", solverStats.saPcgIter);
  if (steady) return;
  static const char *const solverNames[] = {"trapezoidal", "STS", "vode/BDF", "vode/Adams-Moulton"};
  int k = runMode.solver == MfSolver::Cvode ? (rc->cvode == 0 ? 2 : 3) : runMode.solver == MfSolver::ShortStep ? 1 : 0;
  xlog_printf("\nSolving mass transport system with %s solver \n\n", solverNames[k]);
  sim_check_stop();
  runTransientPhase();
}

/* Block size of "mb-block" (zones, paths, junctions, duct segments) for the project file:
 * 8000 bytes for a project of less than a megabyte; for a larger one blocks of the file's
 * size (its records take about twice as many bytes as their text), at most 16 MB. Such
 * blocks come from the system zeroed, without a clearing pass, and in large pages
 * (mem-pages), where 8000-byte blocks cost a page fault and a clearing pass every 4 kB; the
 * unused tail of the last block is never touched, so it takes no memory. */
static size_t bldgBlockFor(const char *path) {
  const long small = 8000, large = 16L * 1024 * 1024, minFile = 1024L * 1024;
  FILE *f = fopen(path, "rb");
  if (!f) return (size_t)small;   // the reader reports it
  long bytes = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
  fclose(f);
  if (bytes < minFile) return (size_t)small;
  return (size_t)(((bytes < large ? bytes : large) + 7) & ~7L);
}

/* What a run's (or input test's) errors are called at its end: "input errors" when they
 * all were refused input values. */
static const char *errorsWord(int errors) { return errors == run_input_errors() ? "input errors" : "errors"; }

int run_sim(void) {
  run_modules_reset();   // whatever an earlier run in this process left
  simPool = blk_new(32000, "ms-block");
  run_phase_reset();
  run_phase_enter(RUN_PHASE_READ);
  if (PathMerge(_file_name, PRJ_PATH, _pdrive, _pdir, _prjname, _pext) < 0) projectRefused();
  bldgPool = blk_new(bldgBlockFor(_file_name), "mb-block");
  if (sim_read_project(_file_name) != 0) projectRefused();
  // Every ERROR from here on counts, those of the preparation that let the run go on (the
  // ambient humidity's temperature limits) too: none ends as a plain success.
  run_errors_begin();
  RunControl *rc = simRc;
  refuseProjectAsInput(rc);
  run_refuse_input_clash(rc);
  run_refuse_special_outputs(rc);
  if (nx_claim_run_files() != 0) finish(2);
  run_refuse_held_outputs(rc);
  if (int n = run_remove_stale_work_files(rc)) xlog_printf("Removed %d work file(s) a run that did not end left\n", n);
  if (run_mode_check(rc, _file_name) > 0)
    errorReport(FATAL, __FILE__, __LINE__, "The run control's modes are out of range: ", _file_name, "");
  run_phase_enter(RUN_PHASE_PREPARE);

  sim_plan_run(rc, &runPlan, &simClock);
  runStats.lastStep = (float)runPlan.step;
  // Only the transient and cyclic loops step and list by these; a steady run uses neither.
  if (!runPlan.steady) sim_check_steps(rc->t_step, rc->t_list);
  openControlValueFiles();
  prepareNetwork();
  applyModeAdjustments(rc);

  prj_free_sim_lists();
  freePrjLists();   // the library-type lists' index vectors
  bldgPool = blk_free(bldgPool, "mb-block");
  MemReport("Read PRJ ");
  logCounts(rc);

  if (simCounts.airflowNodes + simCounts.airflowPaths < 2) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, " Nothing to simulate", "");
    // The run ends before its result files are opened: an earlier run's SIM file would
    // otherwise be shown as the results of this (empty) project, so the earlier set goes,
    // whole. It made none, so it ends as a refused run does (status 2), never as a success
    // or with results.
    int n = run_results_remove_stale(_pdrive, _pdir, _prjname);
    if (n > 0) xlog_printf("Removed %d result file(s) of an earlier run of %s\n", n, _prjname);
    return 2;
  }

  run_phase_enter(RUN_PHASE_SETUP);
  mat_init();
  MemReport("Arrays");

  if (Dialog) {
    SimDlgSettings settings;
    dialogSettings(rc, &settings);
    sim_dialog_prepared(&settings);
  }
  sim_check_stop();

  readFirstInputs(rc);
  if (TestInput) {
    // Refused first input values and names not found end the test as they would the run.
    int errors = run_errors() + prjNamesNotFound();
    if (errors > 0) {
      char line[96];
      snprintf(line, sizeof line, "Input test completed with %d %s (see above)", errors, errorsWord(errors));
      errorReport(NOTE, __FILE__, __LINE__, line, "");
      finish(NX_STATUS_INPUT_ERRORS);
    }
    errorReport(NOTE, __FILE__, __LINE__, "Input test completed", "");
    finish(0);
  }
  firstControlStep();
  if (rc->cfd > 0) cfd_couple_init();
  run_phase_enter(RUN_PHASE_WRITE);
  // Every result closed from here on (the zone detail files at the loop's end too) waits in
  // the run's batch until the run's end keeps them all or none; its commit record lies
  // beside the project.
  {
    char record[PRJ_PATH + 8];
    if (PathMerge(record, (int)sizeof record, _pdrive, _pdir, _prjname, outputRecordName("").c_str()) < 0)
      record[0] = '\0';
    run_output_batch().setRecord(record);
  }
  openResultFiles(rc);
  MemReport("Start");

  run_phase_enter(RUN_PHASE_SOLVE);
  dispatch(rc);
  run_phase_enter(RUN_PHASE_WRITE);

  // A stop asked while no loop was polling still ends as a stop: the results are not
  // complete and must not be kept.
  sim_check_stop();
  ctrl_close_log(0, runStats.lastStep);   // its last line before the registry closes it
  run_results_close_all(0);
  // A stop that came while the results took their names is taken now: they are all in place,
  // and the run says so, as cfd-run does.
  if (simQuitFlag) {
    const char *text = "Run stopped by a signal while its results took their names: every result is this run's";
    fprintf(stderr, "%s\n", text);
    xlog_printf("%s\n", text);
  }
  sim_check_stop();
  run_inputs_close_all();

  rangeDWC();
  MemReport("End");
  cfd_couple_free();
  free_sim();
  if (MemReport("Final") != 0) MemList();

  run_phase_enter(RUN_PHASE_NONE);
  // A run that lost a result it was asked for keeps the others but is no success, in the
  // dialog too.
  // A run that reported an ERROR (a refused input value, a solver's), whose airflow solve
  // stopped short of convergence, or that dropped what named a species the project lacks,
  // went on to its end, but its results rest on that: it ends as completed with errors,
  // counted, and "input errors" when they all were refused input values.
  const char *lost = run_result_lost_path();
  int errors = run_errors() + afFailureCount + prjNamesNotFound();
  int status = lost ? 2 : errors > 0 ? NX_STATUS_INPUT_ERRORS : 0;
  if (lost) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Simulation completed without the result file ", lost,
                ", which could not be written whole and was removed; an earlier run's file of that name went with "
                "the earlier results", "");
  } else if (errors > 0) {
    // Said on the console too, where its ERRORs scrolled by among the steps.
    char line[96];
    snprintf(line, sizeof line, "Simulation completed with %d %s (see above)\n", errors, errorsWord(errors));
    xlog_printf("%s", line);
    if (!Dialog) fputs(line, stderr);
  } else {
    xlog_printf("Simulation completed successfully.\n");
  }
  if (Dialog) sim_dialog_done(status);
  if (xlog) fclose(xlog);
  xlog = nullptr;
  return status;
}

/* ---- equation systems ----------------------------------------------------------- */

/* Node and link numbering of the airflow system (list above 0). */
static void listAirflowEquations() {
  xlog_printf("\nAirflow calculation data:\n");
  xlog_printf(" Node | source | eqn\n");
  for (AfNode *n = afNodeList; n; n = n->next)
    xlog_printf("%5d : %4d%c : %4d\n", n->nr, n->itemNr, af_node_letter(n->kind), n->equation);
  xlog_printf("  [z = zone, j = junction, t = terminal]\n");
  xlog_printf(" Link numbers vs. path & duct numbers:");
  int i = 0;
  for (AfLink *l = afLinkList; l; l = l->next, i++) {
    if (i % 10 == 0) xlog_printf("\n%5d - %4d:", l->nr, l->nr + 9);
    xlog_printf(" %4d%c", l->itemNr, af_link_letter(l->kind));
  }
  xlog_printf("\n  [p = path, d = duct, t = terminal, l = leak]\n");
  xlog_flush();
}

/* One contaminant system: title, equations, and its table when the log asks for it. */
static void contaminantSystem(const RunControl *rc, const char *heading, const char *title, int first, int end) {
  xlog_printf("%s", heading);
  setupContaminantMatrix(rc, first, end);
  if (rc->list <= 0) return;
  BlsNode *bls;
  DvrNode *dvr;
  bool nonTrace;
  sinkListsOf(first, end, &bls, &dvr, &nonTrace);
  mat_list_eqns(title, bls, dvr, first, end);
}

void mat_init(void) {
  RunControl *rc = simRc;
  if (rc->list > 2) log_note("begin mat_init()", __FILE__, __LINE__);
  facBins = alc_v<int32_t>(0, rc->afmaxi + 1, "facBins");
  xlog_printf("\nAirflow Equations:\n");
  setupAirflowMatrix(rc);
  if (rc->list > 0) listAirflowEquations();
  markTwoWayLinks();

  int nctm = simCounts.contaminants, nonTrace = simCounts.nonTrace;
  if (runMode.mf != MfMode::None && runMode.solver != MfSolver::ShortStep) {
    if (species_one_non_trace_refused(nonTrace, runMode.mf, runMode.solver))
      errorReport(FATAL, __FILE__, __LINE__, SPECIES_ONE_NON_TRACE_TEXT, "");
    if (runMode.solver == MfSolver::Cvode) {
      contaminantSystem(rc, "\nCombined Mass Transfer Equations:\n", "Contaminants", 0, nctm);
    } else {
      if (nonTrace > 1)
        contaminantSystem(rc, "\nNon-trace Mass Transfer Equations:\n", "Non-trace contaminants", 0, nonTrace);
      if (nctm > nonTrace)
        contaminantSystem(rc, "\nTrace Species Mass Transfer Equations:\n", "Trace contaminants", nonTrace, nctm);
    }
  }
  attachSystems();
  xlog_flush();

  int nodes = simCounts.airflowNodes;
  if (nodes > 0 && nctm > 0) {
    if (runMode.mf == MfMode::Cyclic) _Mftst = alc_m<float>(1, nodes, 0, nctm - 1, "_Mftst");
    if (runMode.mf != MfMode::None) _Mfmax = alc_m<float>(1, nodes, 0, nctm - 1, "_Mfmax");
  }
  if (rc->list > 2) log_note("mat_init() complete", __FILE__, __LINE__);
}

void mat_list_eqns(const char *title, BlsNode *bls, DvrNode *dvr, int firstSpecies, int endSpecies) {
  xlog_printf("\n%s\n", title ? title : "");
  xlog_printf(" Node | source |");
  for (int s = firstSpecies; s < endSpecies; s++) xlog_printf(" %4.4s", Ctm[s] ? Ctm[s]->head.name : "");
  xlog_printf("\n");
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->speciesEqn || n->speciesEqn[firstSpecies] == 0) continue;
    xlog_printf("%5d : %4d%c :", n->nr, n->itemNr, af_node_letter(n->kind));
    for (int s = firstSpecies; s < endSpecies; s++) xlog_printf(" %4d", n->speciesEqn[s]);
    xlog_printf("\n");
  }
  xlog_printf("  [z = zone, j = junction, t = terminal]\n");
  xlog_flush();   // the sink tables go to the stream directly
  mat_list_sink_eqns(bls, dvr, xlog);
}

void free_sim(void) {
  sts_free();
  expos_free();
  _Mfmax = free_m(_Mfmax, "_Mfmax");
  _Mftst = free_m(_Mftst, "_Mftst");
  freeNetwork();
  if (bridgeTerminateHook) bridgeTerminateHook();
  facBins = free_v(facBins, "facBins");
  // What the reader keeps beside its records: the species table and its vectors, "cblock",
  // and the index vectors that the reader allocates even for empty sections (one spare
  // slot each). Without this every run ends with a non-zero "Final" balance. The inputs'
  // view of the species is emptied with it, so that nothing points into the freed table.
  resetPrjData();
  input_species_from_project();
  if (bldgPool) bldgPool = blk_free(bldgPool, "mb-block");
  if (simPool) simPool = blk_free(simPool, "ms-block");
}

template <class T> static void freeIndex(PrjList<T> &l, const char *name) {
  if (l.count > 0 && l.vec) l.vec = free_v(l.vec, name);
}

/* Only the index vectors go: the records stay in their pools (the building ones until the
 * driver frees "mb-block"), and the counts stay for the statistics and the restart header. */
void prj_free_sim_lists(void) {
  freeIndex(PxLst, "PxLst");
  freeIndex(DctLst, "DctLst");
  freeIndex(JctLst, "JctLst");
  freeIndex(ZnLst, "ZnLst");
  freeIndex(PthLst, "PthLst");
  freeIndex(FltLst, "FltLst");
  freeIndex(AhsLst, "AhsLst");
  freeIndex(CtLst, "CtLst");
}

/* ---- statistics ----------------------------------------------------------------- */

void rangeDWC(void) {
  const RunStats &r = runStats;
  const SolverStats &s = solverStats;
  if (r.afTime > 0) xlog_printf("\nTime to compute airflows: %.2f s\n", r.afTime);
  xlog_printf("\n%8d time steps\n", r.timeSteps);
  logNonZero("%8d time step iterations\n", r.stepIterations);
  logNonZero("%8d calls to SolveAf()\n", r.solveAf);
  logNonZero("%8d calls to FillAf()\n", r.fillAf);
  logNonZero("%8d calls to luf_sky_s()\n", s.lufSkyS);
  logNonZero("%8d calls to lus_sky_s()\n", s.lusSkyS);
  logNonZero("%8d calls to sa_pcg()\n", s.saPcg);
  logNonZero("%8d sa_pcg() iterations\n", s.saPcgIter);
  logNonZero("%8d calls to solve_Ht()\n", r.solveHt);
  logNonZero("%8d calls to solve_Mfn()\n", r.solveMfn);
  logNonZero("%8d calls to solve_Mft()\n", r.solveMft);
  if (r.solveSts) {
    xlog_printf("%8d calls to solve_STS()\n", r.solveSts);
    xlog_printf("%8.1f s - maximum stable time step\n", r.maxStableStep);
  }
  logNonZero("%8d calls to luf_sky_n()\n", s.lufSkyN);
  logNonZero("%8d calls to lus_sky_n()\n", s.lusSkyN);
  logNonZero("%8d calls to sa_bcg()\n", s.saBcg);
  logNonZero("%8d sa_bcg() iterations\n", s.saBcgIter);
  logNonZero("%8d sa_bcg() restarts after a breakdown\n", s.saBcgRestarts);
  logNonZero("%8d sa_bcg() breakdowns solved by the skyline\n", s.saBcgDirect);
  logNonZero("%8d calls to dc_set()\n", r.dcSet);
  logNonZero("%8d calls to sa_sor()\n", s.saSor);
  logNonZero("%8d sa_sor() iterations\n", s.saSorIter);
  logNonZero("%8d calls to luf_ge()\n", s.lufGe);
  logNonZero("%8d calls to lus_ge()\n", s.lusGe);
  logNonZero("%8d calls to cubic(A)\n", r.cubicA);
  logNonZero("%8d calls to cubic(N)\n", r.cubicN);
  logNonZero("%8d calls to CDZsim()\n", r.cdzSim);
  logNonZero("%8d ducts by Lagrangian\n", r.ductsLagrangian);
  logNonZero("%8d ducts by Eulerian\n", r.ductsEulerian);
  // Steps whose airflow stopped at the iteration limit carry the last iterate: say so.
  logNonZero("%8d airflow solves did not converge\n", afFailureCount);

  int top = 0;
  if (facBins)
    for (int i = facBins.lo; i <= facBins.hi; i++)
      if (facBins[i]) top = i;
  xlog_printf("\nNR its. :");
  for (int i = 0; i <= top; i++) xlog_printf(" %4d", i);
  xlog_printf("\nJfacBins:");
  for (int i = 0; i <= top; i++) xlog_printf(" %4d", facBins ? facBins[i] : 0);
  xlog_printf("\n\nrangeDWC: %d lam, %d trns, %d turbulent\n\n", r.ductLaminar, r.ductTransitional, r.ductTurbulent);
  xlog_flush();   // the sink stores' tables go to the stream directly
  mf_list_final_stores(xlog);   // before free_sim: the solver lists die with the network
  xlog_flush();
  if (runMode.afTransient) extremes_print(xlog);
}
