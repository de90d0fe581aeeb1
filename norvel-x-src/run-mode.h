// run-mode: the run control's mode numbers (sim_af, sim_mf, mf_solver) settled once into
// named values (with the run plan of run-state, the driver's plan of the run). Everything
// past the reader asks runMode, never the numbers.
#ifndef NORVEL_RUN_MODE_H
#define NORVEL_RUN_MODE_H

#include "run-control-modes.h"

struct RunControl;

struct RunMode {
  AfMode af;
  MfMode mf;                   // as settled: None for balancing and pressurization, Steady
                               // (the one trace) for the building airflow test, None
                               // without contaminants
  MfSolver solver;             // as the run control has it; Default without contaminant modes
  bool afTransient;            // transient airflow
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
/* The mode a run of rc with that many contaminants takes: the test modes without
 * contaminants (the building airflow test with its one trace, steady), no contaminants
 * without species, and the default solver without contaminants. */
RunMode run_mode_settle(const RunControl *rc, int contaminants);
/* 0 when every mode number is in range, else the count of those that are not, each
 * reported as an ERROR naming the number and the project file. */
int run_mode_check(const RunControl *rc, const char *prjFile);

#endif
