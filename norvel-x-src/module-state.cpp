// module-state: the table of every module's reset, run in its order at a run's start; each
// module names its own state struct and its reset in its header.
#include "module-state.h"

#include "af-net.h"
#include "af-prep.h"
#include "cfd-couple.h"
#include "ctm-file.h"
#include "ctrl-vf.h"
#include "mem-report.h"
#include "restart.h"
#include "run-files.h"
#include "run-mode.h"
#include "run-phases.h"
#include "run-state.h"
#include "shell-env.h"
#include "sim-out.h"
#include "solver-stats.h"
#include "weather.h"
#include "wpc-file.h"

namespace {

void inputsReset(void) {
  weather_state_reset();
  ctm_close();
  cvf_close();
  dvf_close();
  wpc_state_reset();
}

/* The plan, the mode and the clock are settled anew by the next run's driver. */
void runPlanReset(void) {
  runPlan = RunPlan();
  runMode = RunMode();
  simClock = SimClock();
  simRc = nullptr;
}

/* The run's counters: the SIM file's trailer and the statistics report this run's alone. */
void countersReset(void) {
  runStats = RunStats{};
  simCounts = SimCounts{};
  solver_stats_reset();
  run_af_failures_reset();
  run_phase_reset();
  afSkipCounts = AfSkipCounts{};
}

struct ModuleReset {
  const char *module;
  void (*reset)(void);
};

// In this order: the inputs first (the WPC reader's links point into the network the
// preparation frees), the CFD coupling before the network its paths name.
const ModuleReset moduleResets[] = {
    {"weather, contaminant, value and WPC files", inputsReset},
    {"SIM file", sim_out_state_reset},
    {"CFD zone coupling", cfd_couple_free},
    {"network preparation", af_prep_free},
    {"restart counts", rst_counts_reset},
    {"shell's message boxes", nx_shell_run_reset},
    {"lost-result flag", run_result_lost_reset},
    {"input error count", run_input_errors_reset},
    {"run plan, mode and clock", runPlanReset},
    {"run counters", countersReset},
    {"memory report's counts", mem_report_restart},
};

}  // namespace

void run_modules_reset(void) {
  for (const ModuleReset &m : moduleResets) m.reset();
}
