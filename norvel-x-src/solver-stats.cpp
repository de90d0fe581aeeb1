// solver-stats: the run's counters of linear solver calls and iterations.
// Owns the one process-wide instance; printing belongs to the run driver.
#include "solver-stats.h"

SolverStats solverStats = {};

void solver_stats_reset() { solverStats = SolverStats{}; }
