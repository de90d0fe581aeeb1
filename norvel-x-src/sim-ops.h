// sim-ops: the constant operation tables of the steady initialisation (SimMfOps) and of the
// time loop (SimLoopOps), one per run mode, and the one place that chooses them from the
// decoded run mode. The slots and their meaning are sim-common's and sim-transient's.
#ifndef NORVEL_SIM_OPS_H
#define NORVEL_SIM_OPS_H

#include "run-mode.h"
#include "sim-common.h"
#include "sim-transient.h"

/* Contaminants steady (or none): the non-trace system solved in the steady passes. */
extern const SimMfOps SimMfOpsSteady;
/* Transient and cyclic contaminants: the non-trace system filled with the initial state. */
extern const SimMfOps SimMfOpsTransient;
/* The loops of the default (trapezoidal), short time step and CVODE solvers. */
extern const SimLoopOps SimLoopOpsDefault;
extern const SimLoopOps SimLoopOpsShortStep;
extern const SimLoopOps SimLoopOpsCvode;

/* simMfOps and simLoopOps for the mode (once per run, after the contaminant systems). */
void sim_ops_choose(const RunMode &mode);

#endif
