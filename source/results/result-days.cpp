// result-days: see result-days.h.
#include "result-days.h"

#include "display-state.h"
#include "sim-file.h"

// Lists the days of a plot and, when a ShownResultStep goes out of scope, puts the SIM file back
// on the day and step noted at its construction.
std::vector<int> ChartPlotDays(int from, int to) {
  std::vector<int> days;
  if (from < 1 || from > 365 || to < 1 || to > 365) return days;
  // Day 365 is followed by 1, so 364 to 2 gives 364, 365, 1, 2; equal ends give a single day.
  for (int d = from;; d = d % 365 + 1) {
    days.push_back(d);
    if (d == to) break;
  }
  return days;
}

ShownResultStep::ShownResultStep()
    : day(SimResults.day), ti(ResultsState.timeIndex), loaded(ResultsState.loaded) {}

ShownResultStep::~ShownResultStep() {
  if (SimResults.fd < 0 || day < 1) return;
  PositionResultDay(day);
  if (loaded) read_ambient_results(ti);
}
