// sim-out: the engine's writer of the SIM results file (its layout and records' encoding:
// sim-format), the day extremes its summaries report and the per-step output driver of the
// transient loop.
#ifndef NORVEL_SIM_OUT_H
#define NORVEL_SIM_OUT_H

#include <cstdint>

#include "sim-format.h"
#include "step-changes.h"

struct RunControl;

/* Creates the project's SIM file (drive, folder and name of the run) as ".sim.tmp" and
 * writes the header and index tables; registers it with the run's result files. The close
 * that keeps it renames it to ".sim" over the last complete one. A file that cannot be
 * created is FATAL "Could not create SIM file " with its path. */
void writeSim_open(void);
/* As writeSim_open, written in place at the given path (tests). */
void writeSim_open_path(const char *path);
/* The index tables: node kinds and numbers (twice when concentrations are saved), then,
 * with links set, link kinds and numbers. */
void writeSim_index(int links);
/* One step record at time of day t (s); nothing when the file is closed or nothing is
 * saved. */
void writeSim_stepTime(int32_t t);
/* One day summary record from the day extremes, stamped with the clock's step end time. */
void writeSim_daySummary(void);
/* Writes the trailer and closes an open file; mode 1 then deletes the project's ".sim"
 * file, open or not. */
void writeSim_close(int mode);
/* The driver's choice: open when any of pfsave, zfsave, zcsave is set, else remove an old
 * file. */
void writeSim_open_or_remove(const RunControl *rc);
/* Start of a run: drops a file and scratch a run left and clears the day extremes. */
void sim_out_state_reset(void);
/* 1 while the file is open. */
int writeSim_is_open(void);
/* Bytes of one result record for the current network and switches. */
int32_t sim_record_size(void);

/* Day extremes: ambient temperature and wind speed, link |dP| and |flow|, node gage
 * pressures; the daily concentration maxima _Mfmax are cleared. */
void day_extremes_init(void);
/* Folds the current step into the day extremes (in the time loop a step whose airflow state
 * held still folds in only the ambient). */
void extremes_update(const StepChanges &ch = StepChanges::outside());
/* Link extremes from the current flows (all but the simple-AHS system links) and node
 * gage pressure extremes from the current pressures: the one state of a steady run. */
void extremes_set_steady(int nodes);
/* Ambient extremes of the day (K, m/s). */
struct DayAmbientExtremes {
  float Tmax, Tmin, Wmax, Wmin;
};
extern DayAmbientExtremes dayAmbient;

/* Per-step output of the transient loop at step end time t (s): the listing-step records,
 * then the extremes and the per-step summaries. */
void sim_output_step(int32_t t, float dt, const StepChanges &ch = StepChanges::outside());
/* Result writers of other modules that run with the SIM step records (database, zone
 * files, SRF, summary files); null when absent. listing is 1 on listing steps. */
extern void (*simStepOutputHook)(int32_t t, int listing);

#endif
