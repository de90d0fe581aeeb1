// result-days: see result-days.h.
#include "result-days.h"

#include <cstdint>
#include <new>
#include <stdexcept>

#include "display-modes.h"
#include "sim-file.h"

// Lists the days of a plot, puts the day and step on display back when a loader's scope ends, and
// turns a failed plot array allocation into a false return.
int (*CtmPlotAllocRefused)(size_t bytes) = nullptr;

std::vector<int> ChartPlotDays(int from, int to) {
  std::vector<int> days;
  if (from < 1 || from > 365 || to < 1 || to > 365) return days;
  // 365 % 365 + 1 is 1, so a plot from 364 to 2 gives 364, 365, 1, 2.
  for (int d = from;; d = d % 365 + 1) {
    days.push_back(d);
    if (d == to) break;
  }
  return days;
}

ShownResultStep::ShownResultStep()
    : day(SimResults.day), ti(ResultsState.timeIndex), loaded(ResultsState.loaded) {}

// The ambient step is read again only if one was loaded at construction.
ShownResultStep::~ShownResultStep() {
  if (SimResults.fd < 0 || day < 1) return;
  PositionResultDay(day);
  if (loaded) read_ambient_results(ti);
}

bool AllocatePlotArray(std::vector<double> &v, size_t count, double fill) {
  if (count > SIZE_MAX / sizeof(double)) return false;
  if (CtmPlotAllocRefused && CtmPlotAllocRefused(count * sizeof(double))) return false;
  try {
    v.assign(count, fill);
  } catch (const std::bad_alloc &) {
    return false;
  } catch (const std::length_error &) {   // more than a vector can hold
    return false;
  }
  return true;
}
