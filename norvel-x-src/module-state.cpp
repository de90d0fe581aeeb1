// module-state: the modules' resets in one call; each module names its own state struct and
// its reset in its header.
#include "module-state.h"

#include "af-prep.h"
#include "ctm-file.h"
#include "ctrl-vf.h"
#include "shell-env.h"
#include "restart.h"
#include "run-files.h"
#include "sim-out.h"
#include "run-state.h"
#include "solver-stats.h"
#include "weather.h"
#include "wpc-file.h"

void run_modules_reset(void) {
  // Inputs first: the WPC reader's links point into the network the preparation frees.
  weather_state_reset();
  ctm_close();
  cvf_close();
  dvf_close();
  wpc_state_reset();
  sim_out_state_reset();
  af_prep_free();
  rst_counts_reset();
  nx_shell_run_reset();
  run_result_lost_reset();
  // The run's counters: the SIM file's trailer and the statistics report this run's alone.
  runStats = RunStats{};
  simCounts = SimCounts{};
  solver_stats_reset();
}
