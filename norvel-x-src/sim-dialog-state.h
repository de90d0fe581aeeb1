// sim-dialog-state: what the run-control dialog shows and how it answers its buttons and
// the worker's two messages, as a state machine over a small UI interface. The Win32
// dialog (sim-dialog-win32.cpp) and the tests' fake UI both drive it.
#ifndef NORVEL_SIM_DIALOG_STATE_H
#define NORVEL_SIM_DIALOG_STATE_H

#include <atomic>

#include "resource.h"

/* Set by Stop (and by Close while running), read by the worker between steps. */
extern std::atomic<int> simQuitFlag;
/* The "Assume convergence at end of next day" check box, read by the cyclic loop. */
extern std::atomic<int> simAssumeConvergence;

/* What the worker shows once the project is prepared (from the run control). */
struct SimDlgSettings {
  int sim_af, sim_mf, mf_solver, cvode;
  int date_st, time_st, date_0, time_0, date_1, time_1, t_step;
  const char *wthFile, *ctmFile, *cvfFile, *dvfFile, *wpcFile;  // "null": none
  int wpcUsed;                                                   // a WPC file is used
};

/* "Steady state", "Transient", "Duct Balance", "Airflow analysis", "Pressurization test". */
const char *simdlg_airflow_text(int sim_af);
/* "Steady state", "Transient (STS)", "Cyclic (CVODE-AM)", ..., "None". */
const char *simdlg_contaminant_text(int sim_mf, int mf_solver, int cvode);
/* Steps of a transient run; the end day before the start day wraps over the year end. */
int simdlg_step_count(const SimDlgSettings *s);
/* Field 110 ("Jan01 00:00:00" or "From ... To ...") and field 111 ("00:10:00, 144 steps"
 * or "None") into out (size bytes). */
void simdlg_date_text(const SimDlgSettings *s, char *out, int size);
void simdlg_step_text(const SimDlgSettings *s, char *out, int size);

/* The dialog's controls as the state machine sees them. */
struct SimDlgUi {
  void *ctx;
  void (*setTitle)(void *ctx, const char *text);
  void (*setText)(void *ctx, int id, const char *text);
  void (*enable)(void *ctx, int id, int on);
  void (*setDefault)(void *ctx, int id, int on);  // default push-button style
  void (*focus)(void *ctx, int id);
  void (*check)(void *ctx, int id, int on);
  void (*beep)(void *ctx);
  void (*end)(void *ctx, int status);  // closes the dialog; status is the process status
};

/* The worker as the state machine sees it. */
struct SimDlgWorker {
  void *ctx;
  int (*start)(void *ctx);     // starts run_sim on its thread; 0 when started
  void (*release)(void *ctx);  // lets the worker past its wait after the prepared message
};

enum SimDlgPhase {
  SIMDLG_PREPARING,  // the worker reads and prepares the project
  SIMDLG_READY,      // prepared; the worker waits for Start
  SIMDLG_RUNNING,
  SIMDLG_STOPPING,   // stop asked; the worker ends the process through finish(1)
  SIMDLG_DONE,       // the run ended normally
  SIMDLG_CLOSED
};

struct SimDlg {
  SimDlgUi ui;
  SimDlgWorker worker;
  SimDlgPhase phase;
  int cyclic;  // the prepared run is cyclic: the check box is for cyclic runs only
  int status;  // the ended run's process status, which Close after Done passes on
};

/* Dialog opened: title, buttons, flags cleared, worker started. */
void simdlg_init(SimDlg *d, const char *prjName, const char *prjExt);
/* The worker's first message (project read and prepared): show the settings, offer Start. */
void simdlg_prepared(SimDlg *d, const SimDlgSettings *s);
/* A button: IDC_SIM_CLOSE (also the window's close box and Escape), IDC_SIM_START,
 * IDC_SIM_STOP, or IDC_SIM_ASSUME with its check state. */
void simdlg_command(SimDlg *d, int id, int checked);
/* The worker's last message: the run ended, with status 0, or 2 when it lost a result
 * file it was asked for; Close then ends the process with that status. */
void simdlg_done(SimDlg *d, int status);

#endif
