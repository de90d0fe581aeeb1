// run-phases: the phase clock of a run (steady clock, seconds).
#include "run-phases.h"

#include <chrono>

double runPhaseSeconds[RUN_PHASE_COUNT];

static RunPhase running = RUN_PHASE_NONE;
static std::chrono::steady_clock::time_point since;

void run_phase_reset(void) {
  for (double &s : runPhaseSeconds) s = 0.0;
  running = RUN_PHASE_NONE;
}

RunPhase run_phase_enter(RunPhase p) {
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  RunPhase left = running;
  if (left != RUN_PHASE_NONE) runPhaseSeconds[left] += std::chrono::duration<double>(now - since).count();
  running = p;
  since = now;
  return left;
}
