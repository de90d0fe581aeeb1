// run-mode: the run control's mode numbers (sim_af, sim_mf, mf_solver) decoded once into
// named values, after the run-mode adjustments have settled them. Everything past the
// reader asks runMode, never the numbers.
#ifndef NORVEL_RUN_MODE_H
#define NORVEL_RUN_MODE_H

#include "run-control-modes.h"

struct RunControl;

struct RunMode {
  AfMode af;
  MfMode mf;                   // as settled: None for balancing and pressurization, Steady
                               // (the one trace) for the building airflow test
  MfSolver solver;             // as the run control has it; Default once prep_run_mode has
                               // found no contaminants
  bool steady;                 // one set of results at the start date and time
  bool afTest;                 // duct balancing, building airflow or pressurization test
  bool mfTransient;            // transient or cyclic contaminants
  bool shortStep;              // the short time step method steps contaminants (solver and mf)
  bool cvode;                  // CVODE steps contaminants (solver and mf)
};
extern RunMode runMode;

/* The numbers as named values; a number out of range reads as the first mode of its kind
 * (the driver refuses such a run control: run_mode_check). */
RunMode run_mode_decode_numbers(int sim_af, int sim_mf, int mf_solver);
RunMode run_mode_decode(const RunControl *rc);
/* runMode from the run control; called wherever the driver adjusts the numbers. */
void run_mode_set(const RunControl *rc);
/* 0 when every mode number is in range, else the count of those that are not, each
 * reported as an ERROR naming the number and the project file. */
int run_mode_check(const RunControl *rc, const char *prjFile);

#endif
