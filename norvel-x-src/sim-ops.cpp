// sim-ops: every module's entry of the run's operation tables in one place. A null slot is a
// step the mode does not take.
#include "sim-ops.h"

#include "bridge.h"
#include "cex-srf.h"
#include "csm-file.h"
#include "ctrl-bind.h"
#include "expos.h"
#include "mf-system.h"
#include "sim-cvode.h"
#include "step-results.h"
#include "sts.h"
#include "summary.h"
#include "zone-detail.h"

static const SimMfOps SimMfOpsEmpty = {};
static const SimLoopOps SimLoopOpsEmpty = {};

const SimMfOps *simMfOps = &SimMfOpsEmpty;
const SimLoopOps *simLoopOps = &SimLoopOpsEmpty;

const SimMfOps SimMfOpsSteady = {
    mf_ops_nontrace_gas,     // nonTraceGas
    mf_ops_nontrace_steady,  // nonTraceSteady
    nullptr,                 // nonTraceInit
    mf_ops_trace_steady,     // traceSteady
    step_results_steady,     // steadyResults
    mf_ops_schedules,        // schedules
    ctrl_occupancy_step,     // occupancy
    sim_end_of_day_rest,     // endOfDay
    sim_restart_read,        // restartRead
    nullptr,                 // startMasses
};

const SimMfOps SimMfOpsTransient = {
    mf_ops_nontrace_gas,   // nonTraceGas
    nullptr,               // nonTraceSteady
    mf_ops_nontrace_init,  // nonTraceInit
    mf_ops_trace_steady,   // traceSteady
    step_results_steady,   // steadyResults
    mf_ops_schedules,      // schedules
    ctrl_occupancy_step,   // occupancy
    sim_end_of_day_rest,   // endOfDay
    sim_restart_read,      // restartRead
    mf_ops_start_masses,   // startMasses
};

const SimLoopOps SimLoopOpsDefault = {
    bridge_loop_state,        // bridgeState
    bridge_CheckForMessages,  // bridgeExchange
    nullptr,                // stsStep
    expos_count,            // exposureCount
    expos_dose_all,         // doseStep
    summary_envelope_step,  // envelopeStep
    cex_step,               // cexRow
    summary_day_lines,      // dayLines
    summary_run_finals,     // runFinals
    cex_sum_row,            // cexSum
    csm_write,              // csmWrite
    nullptr,                // stsSetup
    rxr_files,              // zoneFiles
    nullptr,                // cvodeRun
};

const SimLoopOps SimLoopOpsShortStep = {
    bridge_loop_state,        // bridgeState
    bridge_CheckForMessages,  // bridgeExchange
    sts_step,               // stsStep
    expos_count,            // exposureCount
    expos_dose_all,         // doseStep
    summary_envelope_step,  // envelopeStep
    cex_step,               // cexRow
    summary_day_lines,      // dayLines
    summary_run_finals,     // runFinals
    cex_sum_row,            // cexSum
    csm_write,              // csmWrite
    sts_setup,              // stsSetup
    rxr_files,              // zoneFiles
    nullptr,                // cvodeRun
};

const SimLoopOps SimLoopOpsCvode = {
    bridge_loop_state,        // bridgeState
    bridge_CheckForMessages,  // bridgeExchange
    nullptr,                // stsStep
    nullptr,                // exposureCount
    nullptr,                // doseStep
    summary_envelope_step,  // envelopeStep
    cex_step,               // cexRow
    summary_day_lines,      // dayLines
    summary_run_finals,     // runFinals
    cex_sum_row,            // cexSum
    csm_write,              // csmWrite
    nullptr,                // stsSetup
    rxr_files,              // zoneFiles
    sim_cvode_run,          // cvodeRun
};

void sim_ops_choose(const RunMode &mode) {
  simMfOps = mode.mfTransient ? &SimMfOpsTransient : &SimMfOpsSteady;
  simLoopOps = mode.solver == MfSolver::ShortStep ? &SimLoopOpsShortStep
               : mode.solver == MfSolver::Cvode   ? &SimLoopOpsCvode
                                                  : &SimLoopOpsDefault;
}
