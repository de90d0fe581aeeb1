// sim-dialog-state: the run-control dialog's texts and its answers to buttons and to the
// worker's messages. A close while the run goes on is a stop: the dialog never lets the
// process end with status 0 while result files are half written.
#include "sim-dialog-state.h"

#include <cstdio>
#include <cstring>

#include "run-mode.h"
#include "run-state.h"
#include "time-convert.h"

std::atomic<int> simQuitFlag{0};
std::atomic<int> simAssumeConvergence{0};

const char *simdlg_airflow_text(int sim_af) {
  static const char *const texts[] = {"Steady state", "Transient", "Duct Balance", "Airflow analysis",
                                      "Pressurization test"};
  return texts[(int)run_mode_decode_numbers(sim_af, 0, 0).af];
}

const char *simdlg_contaminant_text(int sim_mf, int mf_solver, int cvode) {
  static const char *const transient[] = {"Transient", "Transient (STS)", "Transient (CVODE-BDF)",
                                          "Transient (CVODE-AM)"};
  static const char *const cyclic[] = {"Cyclic", "Cyclic (STS)", "Cyclic (CVODE-BDF)", "Cyclic (CVODE-AM)"};
  RunMode m = run_mode_decode_numbers(0, sim_mf, mf_solver);
  if (m.mf == MfMode::Steady) return "Steady state";
  if (!m.mfTransient) return "None";
  int k = m.solver == MfSolver::Cvode ? (cvode == 0 ? 2 : 3) : m.solver == MfSolver::ShortStep ? 1 : 0;
  return m.mf == MfMode::Transient ? transient[k] : cyclic[k];
}

int simdlg_step_count(const SimDlgSettings *s) {
  if (s->t_step <= 0) return 0;
  if (s->date_1 == s->date_0) return (s->time_1 - s->time_0) / s->t_step;
  int days = s->date_1 - s->date_0;
  if (s->date_1 < s->date_0) days += 365;
  return (int)(((long long)days * 86400 + s->time_1 - s->time_0) / s->t_step);
}

static RunMode modeOf(const SimDlgSettings *s) { return run_mode_decode_numbers(s->sim_af, s->sim_mf, s->mf_solver); }

/* One date and time on the run: cyclic runs, and steady airflow without transient
 * contaminants. */
static bool singleDate(const SimDlgSettings *s) {
  RunMode m = modeOf(s);
  return m.mf == MfMode::Cyclic || (m.af == AfMode::Steady && !m.mfTransient);
}

void simdlg_date_text(const SimDlgSettings *s, char *out, int size) {
  if (singleDate(s))
    snprintf(out, (size_t)size, "%s %s", dayToDate(s->date_st), secToTime(s->time_st));
  else
    snprintf(out, (size_t)size, "From %s %s To %s %s", dayToDate(s->date_0), secToTime(s->time_0),
             dayToDate(s->date_1), secToTime(s->time_1));
}

void simdlg_step_text(const SimDlgSettings *s, char *out, int size) {
  RunMode m = modeOf(s);
  if (m.af == AfMode::Transient || m.mfTransient)
    snprintf(out, (size_t)size, "%s, %d steps", secToTime(s->t_step), simdlg_step_count(s));
  else
    snprintf(out, (size_t)size, "None");
}

static bool named(const char *file) { return file && file[0] && strcmp(file, "null") != 0; }

/* Makes id the default button and gives it the focus. */
static void makeDefault(SimDlg *d, int id) {
  d->ui.enable(d->ui.ctx, id, 1);
  d->ui.setDefault(d->ui.ctx, id, 1);
  d->ui.focus(d->ui.ctx, id);
}

void simdlg_init(SimDlg *d, const char *prjName, const char *prjExt) {
  char title[600];
  snprintf(title, sizeof title, "%s - %s%s", "NORVELX3", prjName ? prjName : "", prjExt ? prjExt : "");
  d->ui.setTitle(d->ui.ctx, title);
  d->ui.enable(d->ui.ctx, IDC_SIM_START, 0);
  d->ui.enable(d->ui.ctx, IDC_SIM_STOP, 0);
  d->ui.enable(d->ui.ctx, IDC_SIM_ASSUME, 0);
  makeDefault(d, IDC_SIM_CLOSE);
  simQuitFlag = 0;
  simAssumeConvergence = 0;
  d->phase = SIMDLG_PREPARING;
  d->cyclic = 0;
  d->status = 0;
  if (d->worker.start(d->worker.ctx) != 0) {
    // Without a worker there is nothing to start: only Close is left.
    d->ui.setText(d->ui.ctx, IDC_SIM_STATUS, "The simulation could not be started");
  }
}

void simdlg_prepared(SimDlg *d, const SimDlgSettings *s) {
  char text[128];
  d->cyclic = modeOf(s).mf == MfMode::Cyclic;
  d->ui.setText(d->ui.ctx, IDC_SIM_AF, simdlg_airflow_text(s->sim_af));
  d->ui.setText(d->ui.ctx, IDC_SIM_CTM, simdlg_contaminant_text(s->sim_mf, s->mf_solver, s->cvode));
  simdlg_date_text(s, text, sizeof text);
  d->ui.setText(d->ui.ctx, IDC_SIM_SIMDATE, text);
  simdlg_step_text(s, text, sizeof text);
  d->ui.setText(d->ui.ctx, IDC_SIM_TSTEP, text);
  d->ui.check(d->ui.ctx, IDC_SIM_WTHFILE, modeOf(s).af == AfMode::Transient && named(s->wthFile));
  d->ui.check(d->ui.ctx, IDC_SIM_CTMFILE, modeOf(s).mfTransient && named(s->ctmFile));
  d->ui.check(d->ui.ctx, IDC_SIM_WPCFILE, s->wpcUsed && named(s->wpcFile));
  d->ui.check(d->ui.ctx, IDC_SIM_CVFFILE, named(s->cvfFile));
  d->ui.check(d->ui.ctx, IDC_SIM_DVFFILE, named(s->dvfFile));
  d->ui.setText(d->ui.ctx, IDC_SIM_STATUS, "Press \"Start Simulation\" to begin or \"Close\" to cancel");
  d->ui.beep(d->ui.ctx);
  d->ui.enable(d->ui.ctx, IDC_SIM_CLOSE, 1);
  d->ui.setDefault(d->ui.ctx, IDC_SIM_CLOSE, 0);
  makeDefault(d, IDC_SIM_START);
  d->phase = SIMDLG_READY;
}

static void onStart(SimDlg *d) {
  if (d->phase != SIMDLG_READY) return;  // Start means nothing before the prepared message
  simQuitFlag = 0;
  simAssumeConvergence = 0;
  d->ui.enable(d->ui.ctx, IDC_SIM_ASSUME, d->cyclic);
  d->ui.enable(d->ui.ctx, IDC_SIM_CLOSE, 0);
  d->ui.setDefault(d->ui.ctx, IDC_SIM_START, 0);
  d->ui.enable(d->ui.ctx, IDC_SIM_START, 0);
  makeDefault(d, IDC_SIM_STOP);
  d->ui.setText(d->ui.ctx, IDC_SIM_STATUS, "Performing simulation");
  d->phase = SIMDLG_RUNNING;
  d->worker.release(d->worker.ctx);
}

/* The worker sees the flag at its next poll and ends the process through finish(1),
 * which removes the unfinished result files; the dialog only waits for that. */
static void onStop(SimDlg *d) {
  if (d->phase != SIMDLG_RUNNING) return;
  d->ui.setText(d->ui.ctx, IDC_SIM_STATUS, "Terminating simulation");
  d->ui.setDefault(d->ui.ctx, IDC_SIM_STOP, 0);
  d->ui.enable(d->ui.ctx, IDC_SIM_STOP, 0);
  d->ui.enable(d->ui.ctx, IDC_SIM_ASSUME, 0);
  d->ui.enable(d->ui.ctx, IDC_SIM_CLOSE, 0);
  d->phase = SIMDLG_STOPPING;
  simQuitFlag = 1;
}

static void onClose(SimDlg *d) {
  switch (d->phase) {
    case SIMDLG_RUNNING:
      onStop(d);  // closing a running simulation stops it; the worker ends the process
      return;
    case SIMDLG_STOPPING:
    case SIMDLG_CLOSED:
      return;
    default: {
      // Nothing is simulated before Start and everything is kept after Done: the
      // process may end normally, with the status of the run that ended (a run that lost
      // a result file is no success).
      int status = d->phase == SIMDLG_DONE ? d->status : 0;
      d->phase = SIMDLG_CLOSED;
      d->ui.end(d->ui.ctx, status);
      return;
    }
  }
}

static void onAssume(SimDlg *d, int checked) {
  if (d->phase != SIMDLG_RUNNING) return;
  simAssumeConvergence = checked ? 1 : 0;
  if (checked) {
    d->ui.setText(d->ui.ctx, IDC_SIM_STATUS, "Assuming convergence.");
    d->ui.setDefault(d->ui.ctx, IDC_SIM_STOP, 0);
    d->ui.enable(d->ui.ctx, IDC_SIM_STOP, 0);
    d->ui.enable(d->ui.ctx, IDC_SIM_ASSUME, 0);
  } else {
    d->ui.setText(d->ui.ctx, IDC_SIM_STATUS, "Performing simulation.");
  }
}

void simdlg_command(SimDlg *d, int id, int checked) {
  switch (id) {
    case IDC_SIM_CLOSE: onClose(d); break;
    case IDC_SIM_START: onStart(d); break;
    case IDC_SIM_STOP: onStop(d); break;
    case IDC_SIM_ASSUME: onAssume(d, checked); break;
    default: break;
  }
}

void simdlg_done(SimDlg *d, int status) {
  d->status = status;
  const char *text = status == 0                        ? "Done."
                     : status == NX_STATUS_INPUT_ERRORS ? "Done, with errors: see the run log"
                                                        : "Done, without a result file: see the run log";
  d->ui.setText(d->ui.ctx, IDC_SIM_STATUS, text);
  d->ui.beep(d->ui.ctx);
  d->ui.enable(d->ui.ctx, IDC_SIM_START, 0);
  d->ui.setDefault(d->ui.ctx, IDC_SIM_STOP, 0);
  d->ui.enable(d->ui.ctx, IDC_SIM_STOP, 0);
  d->ui.enable(d->ui.ctx, IDC_SIM_ASSUME, 0);
  makeDefault(d, IDC_SIM_CLOSE);
  d->phase = SIMDLG_DONE;  // the results are complete and kept, whatever was asked last
}
