// sim-ops: every module's entry of the run's operation tables in one place. A null slot is a
// step the mode does not take, or whose module is not in this build (the short time step
// and CVODE entries: the transient phase refuses those solvers without them).
#include "sim-ops.h"

#include "cex-srf.h"
#include "csm-file.h"
#include "ctrl-bind.h"
#include "mf-system.h"
#include "step-results.h"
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
};

const SimLoopOps SimLoopOpsDefault = {
    nullptr,                // bridgeState
    nullptr,                // bridgeExchange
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
    nullptr,                // cvodeRun
};

const SimLoopOps SimLoopOpsShortStep = {
    nullptr,                // bridgeState
    nullptr,                // bridgeExchange
    nullptr,                // stsStep: the short time step module
    nullptr,                // exposureCount
    nullptr,                // doseStep
    summary_envelope_step,  // envelopeStep
    cex_step,               // cexRow
    summary_day_lines,      // dayLines
    summary_run_finals,     // runFinals
    cex_sum_row,            // cexSum
    csm_write,              // csmWrite
    nullptr,                // stsSetup: the short time step module
    rxr_files,              // zoneFiles
    nullptr,                // cvodeRun
};

const SimLoopOps SimLoopOpsCvode = {
    nullptr,                // bridgeState
    nullptr,                // bridgeExchange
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
    nullptr,                // cvodeRun: the CVODE module
};

void sim_ops_choose(const RunMode &mode) {
  simMfOps = mode.mfTransient ? &SimMfOpsTransient : &SimMfOpsSteady;
  simLoopOps = mode.solver == MfSolver::ShortStep ? &SimLoopOpsShortStep
               : mode.solver == MfSolver::Cvode   ? &SimLoopOpsCvode
                                                  : &SimLoopOpsDefault;
}
