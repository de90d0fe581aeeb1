// cfd-flow: the run of the zonal CFD model: cfd_run (input, placement, the airflow drivers,
// contaminants, reports), the SIMPLE iteration with its per-variable solve steps, velocity
// correction, viscosity update and residual line, and the monitoring writers with the ".mon"
// file. The coefficient builders (cfd-momentum, cfd-energy) and the solvers (cfd-sweep,
// cfd-mg) are called from here; contaminant solves, field output, reports and the hand-back
// to a coupled network come in through CfdFlowHooks.
#ifndef NORVEL_CFD_FLOW_H
#define NORVEL_CFD_FLOW_H

#include <cstdio>

#include "mem-report.h"
#include "run-control-modes.h"

/* The engine's clock as the CFD model sees it, s: the start time of day of the run, the
 * engine's current time and its time step (the coupling time step); the day of the year now,
 * the run's last day and end time of day (s), its listing step (s) and its airflow and
 * contaminant modes, as the field output labels its frames. The coupling fills it before each
 * run of the model; all 0 (steady, no contaminants) in a standalone run. */
struct CfdClock {
  double start, now, step;
  int day, endDay;
  int32_t endTime, listStep;
  AfMode af;
  MfMode mf;
};
extern CfdClock cfdClock;

/* What the flow driver calls of the other CFD pieces; a null entry does nothing. */
struct CfdFlowHooks {
  /* Solves contaminant cfdSpecies on the frozen flow: 1 normally, 0 while still changing. */
  int (*ctmSolve)(const Idx3d<double> &C, const Idx3d<double> &COLD);
  /* The contaminant balance of the zone into the report. */
  void (*ctmReport)(void);
  /* The field writer: a Tecplot frame to the ".dat" stream (frame 1) or, with frame 0, only
   * the derived output fields and the contaminant balance. */
  void (*fieldWriter)(int frame);
  /* The ".ret" report after a run, the EWC file when asked, the hand-back of a coupled run. */
  void (*retReport)(void);
  void (*ewcWrite)(void);
  void (*outcfd)(int mode);
  /* Opens the ".ret" report when it is not open (base name without extension). */
  void (*openReports)(const char *base);
  /* Called before every iteration of the airflow and every sweep of a contaminant: a run
   * asked to stop ends there (it does not return). */
  void (*stopPoll)(void);
};
extern CfdFlowHooks cfdFlowHooks;

/* The residual sums of the current iteration and their references (see cfd_residual_line). */
struct CfdResiduals {
  double ratio;        // continuity ratio R_m / R_m0 (1e10 while R_m0 is 0)
  double pp;           // pressure-correction residual sum of the last solve
};
extern CfdResiduals cfdRes;

/* Switches that freeze U, V and W ([0..2]): the component is not solved, its faces are still
 * corrected. cfd_run sets them for the directions of a single cell. */
extern int cfdFreeze[3];

/* One run of the model: 0 after the run. mode 0 standalone (openings from the file), 1 a
 * coupled run. The input file is cfd_base_name + ".CFD", kept open between runs. */
int cfd_run(int mode);
/* After the input and the placement: the start of a run's iteration (frozen directions,
 * iteration count, the continuity reference of a first run, the fields and opening values
 * of a fresh start). cfd_run calls it; a case set up in memory calls it the same way. */
void cfd_run_prepare(void);
/* The input file of the next runs instead of cfd_base_name + ".CFD" (null or "": that). */
void cfd_run_input_path(const char *path);
/* Closes the input and the ".bal" log and clears the driver's state (the fields stay); the
 * log's close is checked, or with drop 1 the log is removed (a run that did not end). */
void cfd_run_close(int drop = 0);

/* The airflow drivers. */
int cfd_steady_flow(void);
void cfd_unsteady_flow(void);
int cfd_unsteady_ctm(void);
/* Solves every enabled contaminant once (nothing when n is 0). */
void cfd_ctm_all(int n);

/* One SIMPLE iteration: cfd_niter += 1, then the steps. */
void cfd_simple_iteration(void);
void cfd_solve_u(void);
void cfd_solve_v(void);
void cfd_solve_w(void);
void cfd_solve_pp(void);
void cfd_solve_t(void);
void cfd_vel_correct(void);
void cfd_viscosity(void);
void cfd_residual_line(void);
/* The continuity ratio of the last iteration. */
double cfd_mass_ratio(void);
/* The pressure the reference cell is held at without a pressure opening: the lowest
 * boundary pressure of the pressure openings, 0 when there is none, Pa. */
double cfd_pressure_level(void);

/* The ".mon" file: header (steady 1 or transient 0) and the writers after a coupled run. */
void cfd_monitor_header(int steady);
void cfd_monitor_out(void);
void cfd_monitor_var(void);

#endif
