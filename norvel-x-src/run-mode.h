// run-mode: the run control's mode numbers (sim_af, sim_mf, mf_solver) decoded once into
// named values, after the run-mode adjustments have settled them. Everything past the
// reader asks runMode, never the numbers.
#ifndef NORVEL_RUN_MODE_H
#define NORVEL_RUN_MODE_H

struct RunControl;

enum class AfMode { Steady = 0, Transient = 1, DuctBalance = 2, BuildingFlowTest = 3, PressurizationTest = 4 };
enum class MfMode { None = 0, Steady = 1, Transient = 2, Cyclic = 3 };
enum class MfSolver { Default = 0, ShortStep = 1, Cvode = 2 };

struct RunMode {
  AfMode af;
  MfMode mf;
  MfSolver solver;             // Default whenever mf is None
  bool steady;                 // one set of results at the start date and time
  bool afTest;                 // duct balancing, building airflow or pressurization test
  bool mfTransient;            // transient or cyclic contaminants
};
extern RunMode runMode;

/* The run control's numbers as named values (numbers out of range read as the first mode). */
RunMode run_mode_decode(const RunControl *rc);
/* runMode from the run control; called wherever the driver adjusts the numbers. */
void run_mode_set(const RunControl *rc);

#endif
