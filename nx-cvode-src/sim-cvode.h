// sim-cvode: the transient phase integrated by CVODE (contaminant solver 2). The run is cut
// into segments at every change of the equations (an input file's entry, a schedule point,
// midnight, the run's end and, when a control or summary needs them, the listing times);
// inside a segment CVODE takes its own steps in species masses, and the listing records are
// written from its interpolant. The right side is the combined system's assembly.
#ifndef NORVEL_SIM_CVODE_H
#define NORVEL_SIM_CVODE_H

/* The CVODE run of the transient phase; output 0 writes nothing. A refused run (see
 * cvode_exclusions) ends with FATAL "Please try another transport solver". A quit request
 * ends the process through finish(1) after the end-of-run outputs. */
void simulate_cvode(int output);

/* CVODE's statistics of the last run (tests, benchmarks and the run log). */
struct CvodeRunStats {
  long steps, rhsEvals, setups, solves, errTestFails, nonlinFails, reinits;
};
extern CvodeRunStats cvodeRunStats;

/* The CVODE transient phase: simulate_cvode from the run's start (the loop table's cvodeRun). */
void sim_cvode_run(void);

#endif
