// run-phases: the phase clock of a run (steady clock, seconds).
#include "run-phases.h"

#include <chrono>
#include <ctime>

// Charges wall-clock and processor time to the running phase. A switch reads both clocks once and
// uses those readings to end one phase and start the next, so no time is lost between them.
double runPhaseSeconds[RUN_PHASE_COUNT];
double runPhaseCpuSeconds[RUN_PHASE_COUNT];

static RunPhase running = RUN_PHASE_NONE;
static std::chrono::steady_clock::time_point since;
static std::clock_t cpuSince;

void run_phase_reset(void) {
  for (double &s : runPhaseSeconds) s = 0.0;
  for (double &s : runPhaseCpuSeconds) s = 0.0;
  running = RUN_PHASE_NONE;
}

RunPhase run_phase_enter(RunPhase p) {
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  std::clock_t cpuNow = std::clock();
  RunPhase left = running;
  if (left != RUN_PHASE_NONE) {
    runPhaseSeconds[left] += std::chrono::duration<double>(now - since).count();
    runPhaseCpuSeconds[left] += (double)(cpuNow - cpuSince) / CLOCKS_PER_SEC;
  }
  running = p;
  since = now;
  cpuSince = cpuNow;
  // Handed back so that RunPhaseScope can resume the outer phase when it ends.
  return left;
}
